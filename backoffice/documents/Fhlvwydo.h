#pragma once
// The document list window: the columns the list's kind has, a filter panel
// laid out from what the kind offers (warehouse, state, contractor, dates,
// till or payment form, option, product, shops), hidden status buttons that
// carry the filter keys, the sums row under the grid, the print hooks and
// the title; and the window of the list by kind with its settings keys.
#include <memory>
#include <string>
#include <vector>

#include "backoffice/documents/Dhlvlido.h"
#include "backoffice/framework/Fhlvwyk1.h"

class TBevel;
class TComboBox;
class TDmHLVKontrahent;
class TDmHLVListaDokumentow;
class TDmHLVListaKontrahentow;
class TDmHLVListaMagazynow;
class TDmHLVListaTowarow;
class TDmHLVTowar;
class TEdit;
class TLabel;
class THLVFormyPlatnosci;
class TSpeedButton;

class TFmHLVWykazDokumentowBase : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazDokumentowBase, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazDokumentowBase(TComponent* owner, char tryb, TDmHLVListaDokumentowBase* lista);
  ~TFmHLVWykazDokumentowBase() override;

  TZakresListyDokumentow Okres{0}, OkresDod{1}, OkresPom{2};
  std::unique_ptr<TDmHLVListaMagazynow> ListaMagazynow;
  bool MagazynyWczytane = false;
  std::unique_ptr<TDmHLVKontrahent> Kontrahent;
  std::unique_ptr<TDmHLVListaKontrahentow> WyborKontrahenta;
  std::unique_ptr<TDmHLVTowar> Towar;
  std::unique_ptr<TDmHLVListaTowarow> WyborTowaru;
  std::unique_ptr<TDmHLVListaElementow> WyborKasy;  // the devices' list
  std::unique_ptr<TDmHLVListaKontrahentow> ListaSklepow;
  std::unique_ptr<THLVFormyPlatnosci> FormyPlatnosci;
  TMField *PoleDoZaplaty = nullptr, *PoleZaplacono = nullptr, *PolePozostalo = nullptr;

  TLabel *LblFiltrMagazyn1, *LblFiltrMagazyn2, *LblFiltrAktywne1, *LblFiltrAktywne2, *LblFiltrSklepy1,
      *LblFiltrSklepy2, *LblFiltrKontrahent1, *LblFiltrKontrahent2, *LblOkres1, *LblOkres2, *LblFiltrKasa1,
      *LblFiltrKasa2, *LblOkresDod1, *LblOkresDod2, *LblOkresPom1, *LblOkresPom2, *LblOpcja, *LblOpcja2, *LblTowar,
      *LblTowar2;
  TComboBox *CbFiltrMagazyn, *CbFiltrAktywne, *CbFiltrFormaPlat, *CbFiltrOpcja;
  TEdit *EdFiltrSklepy, *EdFiltrKontrahent, *EdOkres, *EdFiltrKasa, *EdOkresDod, *EdOkresPom, *EdFiltrTowar;
  TSpeedButton *SbFiltrSklepy, *SbKasujSklepy, *SbFiltrKontrahent, *SbKasujKontrahenta, *SbOkres, *SbFiltrKasa,
      *SbKasujKase, *SbOkresDod, *SbOkresPom, *SbFiltrTowar, *SbKasujTowar;
  TBevel *Bv1, *Bevel1;
  TPanel* PanTowar;
  TMTextGrid* GrSumy;

  TDmHLVListaDokumentowBase* GetLista() const { return static_cast<TDmHLVListaDokumentowBase*>(Lista); }

  virtual void KolumnyRozliczen(bool& maDoZaplaty, bool& maZaplacono, bool& maPozostalo, std::string& tytulDoZaplaty,
                                std::string& tytulZaplacono, std::string& tytulPozostalo, bool& aktywne);
  virtual void KluczOkresu(std::string& klucz) { klucz = "Zwykle"; }
  virtual void KluczOkresuDod(std::string& klucz) { klucz = "ZwykleDod"; }
  virtual void KluczOkresuPom(std::string& klucz) { klucz = "ZwyklePom"; }
  virtual bool CzyOkresDlaRozliczen() { return false; }
  virtual bool RodzajKontrahentowFiltra(short& rodzaj) {
    rodzaj = 0;
    return true;
  }
  virtual bool CzyPokazacKolumnyKasy(uint8_t& rodzaj) { return GetLista()->CzyKolumnaKasy(rodzaj); }
  virtual bool CzyPokazacFiltrKasy(uint8_t& rodzaj) { return GetLista()->CzyFiltrKasy(rodzaj); }
  virtual bool CzyPokazacSklepy() { return GetLista()->CzyKopieSklepow(); }
  virtual bool CzyPokazacOkresDod() { return GetLista()->CzyZmianaOkresuDod(); }
  virtual bool CzyPokazacOkresPom() { return GetLista()->CzyZmianaOkresuPom(); }
  virtual bool CzyPokazacFiltrOpcji();
  virtual bool CzyPokazacFiltrTowaru() { return GetLista()->CzyFiltrTowaru(); }
  virtual void PobierzWidoczneKolumny(std::bitset<TDmHLVListaDokumentowBase::LiczbaKolumn>& kolumny);
  virtual void PobierzWidoczneTeksty(std::bitset<TDmHLVListaDokumentowBase::LiczbaTekstow + 1>& teksty);
  bool CzyPokazacFormyPlatnosci();
  bool CzyKolumnaWidoczna(const std::string& nazwa);
  // The sums row over all rows (or the printed ones), shown when a
  // visible column has a sum.
  void UstawPodsumowanie(bool pelne);
  void TekstSklepu(TDmHLVListaDokumentowBase* lista, std::string& tekst, int sklepId);

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void WczytajUstawieniaFiltru(const std::string& klucz) override;
  void IkonyWiersza(int& obrazek, int& maska) override;
  void UstawTytul(bool poOdswiezeniu) override;
  bool CzyMoznaSzczegoly() override { return false; }
  bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) override;
  void WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita,
                               long double& liczba, TDateTime& data) override;
  bool PrzedWydrukiem() override;
  void PoWydruku() override;
  void Odswiez(bool pelne) override;
  bool KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                        char tryb) override;
  bool KolumnaPodsumowaniaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                                    char tryb) override;
  bool CzyKolumnaPrzeszukiwana(const std::string& nazwa) override;
  void UstalKoloryKomorki(int kolumna, int wiersz, TColor& tlo, TColor& tekst, bool podswietlony) override;

  void SbFiltrKontrahentClick(TObject* Sender);
  void SbKasujKontrahentaClick(TObject* Sender);
  void SbFiltrTowarClick(TObject* Sender);
  void SbKasujTowarClick(TObject* Sender);
  void SbFiltrKasaClick(TObject* Sender);
  void SbKasujKaseClick(TObject* Sender);
  void SbOkresClick(TObject* Sender);
  void SbOkresDodClick(TObject* Sender);
  void SbOkresPomClick(TObject* Sender);
  void SbFiltrSklepyClick(TObject* Sender);
  void SbKasujSklepyClick(TObject* Sender);
  void GrSumyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrSumyGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);

 protected:
  // The shown sections' names in order.
  std::vector<std::string> WidoczneSekcje();
  void UsunSekcje(const char* nazwa);
  // The clear button next to the focused filter edit shows as marked.
  void UstawPrzyciskiKasowania();
  // Header sections and the filter panel from the list's answers; run by
  // the window that completes the class, once its answers are its own.
  void Uloz();

 private:
  void WypelnijMagazyny();
  void PrzygotujListeSklepow();
  void Zakres(TZakresListyDokumentow& zakres, const std::string& klucz, bool dlaRozliczen, TEdit* edit);
  void PoWyborze(TEdit* edit, bool zmiana);
};

// The window of the list by kind: its keys, contractor kinds, title,
// warehouse labels for transfers and the print subtitle.
class TFmHLVWykazDokumentow : public TFmHLVWykazDokumentowBase {
  HLV_CLASS(TFmHLVWykazDokumentow, TFmHLVWykazDokumentowBase)
 public:
  TFmHLVWykazDokumentow(TComponent* owner, char tryb, TDmHLVListaDokumentow* lista);

  TDmHLVListaDokumentow* GetListaKind() const;
  void KluczWykazu(std::string& klucz) override;
  void UstawTytul(bool poOdswiezeniu) override;
  bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) override;
  void KluczOkresu(std::string& klucz) override;
  void KluczOkresuDod(std::string& klucz) override;
  void KluczOkresuPom(std::string& klucz) override;
  bool RodzajKontrahentowFiltra(short& rodzaj) override;
};
