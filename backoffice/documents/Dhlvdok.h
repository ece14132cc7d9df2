#pragma once
// One document header of any kind: a row of Dok with its till (DokKasa),
// contractor (DokKontr) and previous document (Zaleznosc). What the option
// columns and some amounts mean depends on the kind; the accessors keep
// every column inside the range the rest of the system relies on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvelem.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

class TDmHLVDokKursy;
class TDmHLVDokWaluty;
class TDmHLVListaDokumentowRozliczanych;
class TDmHLVPozycjeDok;
class TDmHLVRegulyDok;
class TDmHLVRozbicieDok;
class TKMQuery;
class TQelSetOfIntegers;

class TDmHLVDokument : public TDmHLVElement {
  HLV_CLASS(TDmHLVDokument, TDmHLVElement)
 public:
  TDmHLVDokument(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVDokument() override;

  // A document has no edit form of its own.
  TFmHLVFormularzElementu* UtworzFormularz() override { return nullptr; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "DokId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  // Refuses with EHLVWDError 2957 when the stored document changed since this
  // element read it (its Zmiana differs).
  void AktualizujWBazie(int id) override;
  void PoNieudanymZapisie() override;
  void UstawSQLOdczytuKopiiSklepu() override;
  void PoWczytaniuKopiiSklepu(bool jakoNowy) override;

  // The texts by meaning, opened on first use; changes stay cached until
  // the save.
  TKMQuery* QTeksty;  // owned
  bool PomijajZaplacono = false;
  bool CzesciowaAktualizacja = false;
  int32_t KolejnyWDniuZadany = 0;
  std::string NrDokZadany;
  uint8_t TrybZapisu = 0;
  std::string WyroznikNumeru;
  bool NumerZTekstu = true;
  TNotifyEvent OnZmianaNumeru;
  // 4 with the structure upgrade 117, else 2; fixed at construction.
  const int32_t MiejscaKwot;

  int32_t GetIdDodatkowe() const { return IdDodatkowe; }

  int32_t GetUzId();
  void SetUzId(int32_t v);
  int32_t GetMagId();
  void SetMagId(int32_t v);
  TDateTime GetData();
  void SetData(TDateTime v);
  int32_t GetKolejnyWDniu();
  TDateTime GetDataDod();
  void SetDataDod(TDateTime v);
  TDateTime GetDataPom();
  void SetDataPom(TDateTime v);
  std::string GetNrDok();
  // Trimmed; blanks on a stored document bring the stored number back.
  // Fires OnZmianaNumeru when the number changed.
  void SetNrDok(const std::string& v);
  // Proposes the number again while a new document is filled in and a
  // window shows it (OnZmianaNumeru assigned); the id place shows "?".
  void OdswiezNumer();
  void SetWyroznikNumeru(const std::string& v);
  void OtworzTeksty();
  std::string GetTekst(uint8_t znaczenie);
  // Sets, replaces or (with an empty text) deletes the text of a meaning;
  // at most 255 characters are kept.
  void UstawTekst(uint8_t znaczenie, const std::string& tekst);
  // From the text of meaning 119: none 0, "0" 2, anything else 1.
  int GetTryb119();
  // The document's rules and rates, made and loaded on first use; owned.
  TDmHLVRegulyDok* GetReguly();
  TDmHLVDokKursy* GetKursy();
  TDmHLVRozbicieDok* GetRozbicie();
  // For a recomputation that rebuilds the breakdown whole: the stored one
  // is not read.
  TDmHLVRozbicieDok* GetRozbicieDoPrzeliczenia();
  TDmHLVDokWaluty* GetWaluty();
  TDmHLVPozycjeDok* GetPozycje();
  // The documents this one settles, read once on first use.
  TDmHLVListaDokumentowRozliczanych* GetListaRozliczanych();
  // Owned by the header; null for a shop copy without valid ids.
  TQelSetOfIntegers* GetDodatkowiKontrahenci();
  // 999 for a marked document.
  int16_t GetTypDok();
  // The decoded kind even when marked; true when marked.
  bool GetTypDokIOznaczenie(int16_t& typ);
  // Keeps the mark of the stored value; the kind is not range-checked.
  void SetTypDok(int16_t v);
  bool GetAktywny();
  void SetAktywny(bool v);
  int32_t GetOpcja1();
  int32_t GetOpcja2();
  int32_t GetOpcja3();
  int32_t GetOpcja4();
  void SetOpcja1(int32_t v);
  void SetOpcja2(int32_t v);
  void SetOpcja3(int32_t v);
  void SetOpcja4(int32_t v);
  bool GetCenyZakBrutto();
  void SetCenyZakBrutto(bool v);
  bool GetCenySpBrutto();
  void SetCenySpBrutto(bool v);
  int32_t GetFormaPlat();
  void SetFormaPlat(int32_t v);
  int32_t GetTerminPlat();
  void SetTerminPlat(int32_t v);
  int8_t GetPoziomCen();
  // The level as a save stores it, unchecked.
  int8_t GetPoziomCenZapisu();
  void SetPoziomCen(int8_t v);
  long double GetRabatProc();
  // Writes only when the column is null or the normalised values differ.
  void SetRabatProc(long double v);

  long double GetNetto();
  long double GetPodatek();
  long double GetNettoUslugi();
  long double GetPodatekUslugi();
  long double GetNettoDet();
  long double GetPodatekDet();
  long double GetNettoDetUslugi();
  long double GetPodatekDetUslugi();
  long double GetNettoMag();
  long double GetPodatekMag();
  long double GetNettoMagUslugi();
  long double GetPodatekMagUslugi();
  long double GetRazem();
  void SetNetto(long double v);
  void SetPodatek(long double v);
  void SetNettoUslugi(long double v);
  void SetPodatekUslugi(long double v);
  void SetNettoDet(long double v);
  void SetPodatekDet(long double v);
  void SetNettoDetUslugi(long double v);
  void SetPodatekDetUslugi(long double v);
  void SetNettoMag(long double v);
  void SetPodatekMag(long double v);
  void SetNettoMagUslugi(long double v);
  void SetPodatekMagUslugi(long double v);
  void SetRazem(long double v);
  long double GetDoZaplaty();
  void SetDoZaplaty(long double v);
  long double GetZaplacono();
  void SetZaplacono(long double v);
  long double GetKwota1() { return Kwota("Kwota1"); }
  long double GetKwota2() { return Kwota("Kwota2"); }
  long double GetKwota3() { return Kwota("Kwota3"); }
  long double GetKwota4() { return Kwota("Kwota4"); }
  long double GetKwota5() { return Kwota("Kwota5"); }
  long double GetKwota6() { return Kwota("Kwota6"); }
  long double GetKwota7() { return Kwota("Kwota7"); }
  long double GetKwota8() { return Kwota("Kwota8"); }
  long double GetKwota9() { return Kwota("Kwota9"); }
  long double GetKwota10() { return Kwota("Kwota10"); }
  long double GetKwota11() { return Kwota("Kwota11"); }
  long double GetKwota12() { return Kwota("Kwota12"); }
  void SetKwota1(long double v) { UstawKwote("Kwota1", v); }
  void SetKwota2(long double v) { UstawKwote("Kwota2", v); }
  void SetKwota3(long double v) { UstawKwote("Kwota3", v); }
  void SetKwota4(long double v) { UstawKwote("Kwota4", v); }
  void SetKwota5(long double v) { UstawKwote("Kwota5", v); }
  void SetKwota6(long double v) { UstawKwote("Kwota6", v); }
  void SetKwota7(long double v) { UstawKwote("Kwota7", v); }
  void SetKwota8(long double v) { UstawKwote("Kwota8", v); }
  void SetKwota9(long double v) { UstawKwote("Kwota9", v); }
  void SetKwota10(long double v) { UstawKwote("Kwota10", v); }
  void SetKwota11(long double v) { UstawKwote("Kwota11", v); }
  void SetKwota12(long double v) { UstawKwote("Kwota12", v); }
  long double GetKwota10JakoKurs();
  void SetParam1(int32_t v) { UstawInt("Param1", v); }
  void SetParam2(int32_t v) { UstawInt("Param2", v); }
  void SetParam3(int32_t v) { UstawInt("Param3", v); }
  void SetParam4(int32_t v) { UstawInt("Param4", v); }
  void SetParam5(int32_t v) { UstawInt("Param5", v); }
  void SetParam6(int32_t v) { UstawInt("Param6", v); }
  void SetEksportLedvo(int32_t v);
  int32_t GetKasaId();
  void SetKasaId(int32_t v);
  int32_t GetKontrId();
  void SetKontrId(int32_t v);
  int32_t GetPoprzedniDokId();
  void SetPoprzedniDokId(int32_t v);

  uint8_t GetRodzajVatZakupu();
  uint8_t GetRodzajVatSprzedazy();
  bool GetWCenachZakupu();
  void SetWCenachZakupu(bool v);
  int32_t GetRodzajZwrotu() { return GetOpcja1(); }
  bool GetBladWydruku() { return GetOpcja1() != 0; }
  uint8_t GetOpcja1Do6();
  uint8_t GetStatusZamowienia();
  uint8_t GetOpcja2Do4();
  bool GetOpcja2Flaga() { return GetOpcja2() != 0; }
  void SetOpcja2Flaga(bool v) { SetOpcja2(v ? 1 : 0); }
  void SetOpcja2Import(bool v) { SetOpcja2(v ? 1 : 0); }
  void SetOpcja2Wartosc(int8_t v) { SetOpcja2(v); }
  bool GetOpcja3Flaga() { return GetOpcja3() != 0; }
  bool GetOpcja3FlagaWyceny() { return GetOpcja3() != 0; }
  bool GetWydaniePrezentu() { return GetOpcja3() != 0; }
  void SetOpcja3Flaga(bool v) { SetOpcja3(v ? 1 : 0); }
  void SetOpcja3Wartosc(int32_t v) { SetOpcja3(v); }
  bool GetOpcja4Flaga() { return GetOpcja4() != 0; }
  void SetOpcja4Flaga(bool v) { SetOpcja4(v ? 1 : 0); }
  void SetVatOdWartosci(bool v) { SetOpcja4(v ? 1 : 0); }

  // ---- the save path (Dhlvdokz.cpp) ----
  // Refuses (2841, 2842, 2945) before anything is written.
  void SprawdzPrzedZapisem();
  void UstawDatyPomocnicze();
  // Numbers and expiry dates for the lots the lines still have to make.
  void NadajNumeryPartii();
  // The warehouse prices and totals the lot settlement set in memory,
  // written straight to a stored active document; false when nothing was
  // written (a new, inactive or shop copy document).
  bool ZapiszWartosciMagazynowe(bool zPozycjami, TDateTime zmiana);
  // Takes over the stored amounts of the header and the prices and values of
  // the lines, which the lot settlement of a save rewrites behind this object.
  // zLiniami false: the lines' values were taken by PrzejmijWartosciLinii.
  void PrzejmijWartosciZBazy(int id, bool zLiniami = true);
  // The lines' prices and values from another element of the same document,
  // loaded after the settlement last wrote them.
  void PrzejmijWartosciLinii(TDmHLVDokument* zrodlo);
  std::string OpisDoRejestruZmian();
  bool CzyMaPozycje() const { return Pozycje != nullptr; }
  bool CzyMaRozbicie() const { return Rozbicie != nullptr; }
  bool CzyMaReguly() const { return Reguly != nullptr; }
  bool CzyMaKursy() const { return Kursy != nullptr; }
  bool CzyMaWaluty() const { return Waluty != nullptr; }
  bool CzyMaDodatkowychKontrahentow() const { return DodatkowiKontrahenci != nullptr; }

  // Zaplacono with the shop's part of a network and, at the head office,
  // the shops' payments of a settlement; computed on every call.
  long double GetZaplaconoRazem(bool flaga);

 private:
  // Texts (all but the kept meanings), additional contractors and the
  // satellites the document holds, as the insert and the update write them.
  void ZapiszTeksty(const std::string& id, bool aktualizacja, bool czesciowo);
  void ZapiszDodatkowychKontrahentow(const std::string& id);
  void ZapiszSatelity(int id, bool nowy);
  // The warehouse and purchase prices a receipt moves, once per product.
  void AktualizujCenyPozycji(bool centralaSieci);
  TMField* Pole(const char* nazwa);
  int32_t IdLubMinus1(const char* nazwa);
  void UstawIdLubNull(const char* nazwa, int32_t v);
  TDateTime DataLubDzis(const char* nazwa);
  // What a save sets on the element, kept from its start so that a failed
  // save leaves the element as it found it.
  void ZapamietajPrzedZapisem();
  // The stored change time into the element after its own write stamped it,
  // so that its next save compares against what it wrote.
  void OdczytajZmiane(const std::string& id);
  long double Kwota(const char* nazwa);
  void UstawKwote(const char* nazwa, long double v);
  void UstawInt(const char* nazwa, int32_t v);
  // A satellite made on first use: the shop's copy for a shop copy, the
  // stored rows for a stored document, nothing for a new one.
  template <class T, class F>
  T* Satelita(std::unique_ptr<T>& satelita, F wczytajZeSklepu);

  std::unique_ptr<TQelSetOfIntegers> DodatkowiKontrahenci;
  std::unique_ptr<TDmHLVRegulyDok> Reguly;
  std::unique_ptr<TDmHLVDokKursy> Kursy;
  std::unique_ptr<TDmHLVRozbicieDok> Rozbicie;
  std::unique_ptr<TDmHLVDokWaluty> Waluty;
  std::unique_ptr<TDmHLVPozycjeDok> Pozycje;
  std::unique_ptr<TDmHLVListaDokumentowRozliczanych> ListaRozliczanych;
  bool FPolaTekstow = false;
  struct TStanPrzedZapisem {
    int32_t KolejnyWDniuZadany = 0;
    bool KolejnyWDniuPusty = true, ZmianaPusta = true;
    int32_t KolejnyWDniu = 0;
    TDateTime Zmiana = 0;
    std::string NrDok;
    // The new lots NadajNumeryPartii numbered in this save, by line and
    // split: its counter goes back with the transaction, so do their numbers
    // (and no number the user gave that happens to be the same).
    struct TNadanyNumer {
      int Pozycja, Rozbicie;
      std::string Numer;
    };
    std::vector<TNadanyNumer> NumeryPartii;
  } PrzedZapisem;
  const int32_t IdDodatkowe = -1;
  long double ZaplaconoRazem = 0;
};

// Splits "date-time;text" (the date in the compressed form); false when
// there is no ";" or the date does not read.
bool RozbierzDateITekst(TDateTime& data, std::string& tekst, const std::string& wejscie);
// The value when it is 0 or 1, else 0.
int32_t Wartosc01(int32_t v);
