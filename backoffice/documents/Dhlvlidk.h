/*
 * Declares the document list whose behaviour depends entirely on TypDok, which every override
 * reads. The four option filters are owned here and read by ZbudujSQL when it builds conditions.
 * UtworzOknoWykazu sets PodsumowanieKwot, UstawPodsumowania fills FSumy in KolumnySum order, and
 * GetSuma and OpisPodsumowania read them back. Dokument is used only by ZatwierdzWybor, on the
 * receipt kind.
 */
#pragma once
// The list of the documents of one kind: which filters and columns the kind
// has and under which captions, the values of its option filter, the extra
// SQL its columns need, its own sort fields, the receipt import when a
// fiscal receipt is chosen, and the sums under the list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/documents/Dhlvlido.h"

class TDmHLVDokument;

class TDmHLVListaDokumentow : public TDmHLVListaDokumentowBase {
  HLV_CLASS(TDmHLVListaDokumentow, TDmHLVListaDokumentowBase)
 public:
  TDmHLVListaDokumentow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);
  ~TDmHLVListaDokumentow() override;

  // Must match the number of names in the source's KolumnySum table, which is declared with this
  // size.
  static constexpr int LiczbaSum = 16;

  // The kind shown by the list. PobierzTypy passes it on only when it is in 1..999.
  int16_t TypDok = 2;
  // The document that chosen receipts are imported into; while null, confirming a choice imports
  // nothing.
  TDmHLVDokument* Dokument = nullptr;  // not owned
  // Gates both computing and describing the sums. UtworzOknoWykazu resets it, and a failed sum
  // clears it.
  bool PodsumowanieKwot = false;

  // Filter 1 also limits the values that OpisFiltraOpcji offers for kind 39.
  TQelSetOfIntegers* GetFiltrOpcji1() { return FFiltrOpcji[0].get(); }
  TQelSetOfIntegers* GetFiltrOpcji2() { return FFiltrOpcji[1].get(); }
  TQelSetOfIntegers* GetFiltrOpcji3() { return FFiltrOpcji[2].get(); }
  TQelSetOfIntegers* GetFiltrOpcji4() { return FFiltrOpcji[3].get(); }
  bool CzyListaParagonowFiskalnych() const { return TypDok == 21; }
  // i must be in 0..LiczbaSum-1, in KolumnySum order; the index is not checked.
  long double GetSuma(int i) const { return FSumy[i]; }

  bool ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) override;
  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  bool CzyWszystkieTypy() override { return false; }
  void PobierzTypy(TQelSetOfIntegers& typy) override;
  int GetFiltrKontrahenta() override;
  bool CzyZmianaFiltraKontrahenta() override;
  bool CzyFiltrTowaru() override { return TypDok == 25; }
  bool CzyKolumnaKasy(uint8_t& rodzaj) override;
  // The register filter exists exactly where the register column does, with the same register
  // kind.
  bool CzyFiltrKasy(uint8_t& rodzaj) override { return CzyKolumnaKasy(rodzaj); }
  bool CzyFiltrFormyPlatnosci() override;
  bool CzyZmianaOkresuDod() override;
  bool CzyZmianaOkresuPom() override;
  bool OpisFiltraOpcji(std::string& etykieta, TStrings* wartosci, int& nrOpcji) override;
  bool NazwyKolumnRozliczen(std::string& doZaplaty, std::string& zaplacono, uint8_t& rodzaj) override;
  void NazwyKolumnKwot(bool tylkoDomyslne, std::string& przychBrutto, std::string& rozchBrutto, std::string& netto,
                       std::string& brutto, std::string& nettoDet, std::string& bruttoDet,
                       bool& nettoPoNastepnym) override;
  bool KolumnaPowiazan(int n, bool& domyslnieWidoczna, THLVKolumnaPowiazan& kolumna) override;
  bool CzyPrzecena() override { return TypDok == 18 || TypDok == 19; }
  void NazwyKolumnDat(bool tylkoDomyslne, std::string& dataDod, std::string& dataPom) override;
  void NazwyKolumnRekl(bool tylkoDomyslne, std::string& dniDoZak, std::string& ileDniZak) override;
  bool CzyKolumnaTerminu(bool tylkoDomyslne) override;
  void PolaCzasuDat(int& data, int& dataDod, int& dataPom) override;
  bool CzyKolumnaKasjera(int& typDok) override;
  void NazwaKolumnyOpcji(int n, bool& domyslnieWidoczna, std::string& nazwa) override;
  void TekstOpcji(TMField* pole, int n, std::string& tekst, bool doWyswietlenia) override;
  void NazwaKolumnyTekstu(int n, bool& domyslnieWidoczna, std::string& nazwa) override;
  void TekstTekstu(int n, const std::string& tekst, std::string& wynik, bool pusty) override;
  void NazwaKolumnyRazem(bool& domyslnieWidoczna, std::string& nazwa) override;
  bool CzyKolumnaNrFaktury() override;
  void UstawPodsumowania(bool, TQelSetOfIntegers* pozycje, const std::vector<std::string>* sekcje) override;
  bool OpisPodsumowania(std::string& opis, const std::string& kolumna, bool format) override;
  bool KolumnaKwotyDodatkowej(int n, bool& domyslnieWidoczna, THLVKolumnaKwoty& kolumna) override;
  bool CzyDokumentyRozliczane(bool& zakup, bool tylkoDomyslne) override;

 private:
  bool CzyCentrala();
  // Created in the constructor and never null afterwards; filter N becomes the Opcja<N+1>
  // condition.
  std::unique_ptr<TQelSetOfIntegers> FFiltrOpcji[4];
  // Rounded to two places at each step, and zero whenever summing is off.
  long double FSumy[LiczbaSum] = {};
};
