#pragma once
// EDI: the module through which every exchange with a converter driver runs.
// It writes a price-schedule entry into the internal line format (EDI.exp)
// and has the driver convert it; it has the driver list and convert the
// delivered files, reads the converted file (Edi.imp) into its tables and
// matches the lines to products. The format's codecs live here too.
//
// A file is lines "key:rest" ended by CR LF; a record line ("Linia",
// "Partia", "Stawka") holds items Name{value} with nothing between them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/documents/Fhlvetd.h"
#include "backoffice/documents/Uhlvurdk.h"
#include "backoffice/framework/Dhlvwdbs.h"
#include "platform/rtl/CheckedFile.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TDmHLVDokument;
class TDmHLVHarmWpis;
class TDmHLVPozycjeDok;
class TDmHLVRozbicieDok;
class THLVPrtMag;
class TDmHLVListaKodowWazonych;
class TFmHLVProgress;
class THLVBibliotekaSterownika;
class TKMQuery;
class TMConfig;
class TMCustomDataSet;
class TMDataSet;
class TMField;
class TMFile;
class TOpenDialog;
class TQelListOfIntegers;
class TQelSetOfIntegers;
class TSaveDialog;
class TStringList;

// ---- kinds of the system's own documents and schedule entries
uint8_t TypDokEDIDokumentu(TDmHLVDokument* dokument);
uint8_t TypDokEDIWpisuHarmonogramu(TDmHLVHarmWpis* wpis);

// ---- value writers and readers of the line format
std::string StawkaNaTekstEDI(short stawka);
std::string IloscNaTekstEDI(long double ilosc);
// A text item's value: braces, CR and LF removed, trimmed.
std::string CzystyTekstEDI(const std::string& tekst);
// A line's codes: its trimmed Kody split at every ";", untrimmed, empty
// entries kept.
std::vector<std::string> KodyLiniiEDI(const std::string& kody);

// Product data of one imported line, from the product buffer.
struct THLVTowarEDI {
  int TowId = -1;  // -1: the product is not active, the line is skipped
  int AsId = -1;
  uint8_t TypTowaru = 0;
  std::string Nazwa;
  short Stawka = 0;
  long double CenaEw = 0, CenaMag = 0, CenaDet = 0, CenaHurt = 0, CenaNoc = 0, CenaDod = 0;
  bool BlokCenyZak = false, BlokCenSp = false;
  long double Marza = 0;
  int Producent = -1;
};

// One imported line; prices and values are net, each ...Podana flag says
// whether the file gave the item.
struct THLVPozycjaEDI {
  int IdxLinii = -1;
  short Stawka = 0;
  bool IloscPodana = false;
  long double Ilosc = 0, IleWZgrzewce = 0;
  bool CenaPodana = false, Brutto = false, WartoscPodana = false;
  long double Cena = 0, Wartosc = 0;
  bool CenaSpPodana = false, CenaSpBrutto = false;
  long double CenaSp = 0;
  bool StanPoczPodany = false;
  long double StanPocz = 0;
  int NrWyd = 0;
  std::string Dodatek;
  bool CenaHurtPodana = false, CenaHurtBrutto = false;
  long double CenaHurt = 0;
  bool CenaDodPodana = false, CenaDodBrutto = false;
  long double CenaDod = 0;
  bool CenaNocPodana = false, CenaNocBrutto = false;
  long double CenaNoc = 0;
};

class TDmHLVEDI;
// Returning takes the line; an exception rejects it.
using THLVPozycjaEDIZdarzenie = std::function<void(TDmHLVEDI* sender, THLVTowarEDI* towar, THLVPozycjaEDI* pozycja)>;

// One converter driver offered for EDI, with the parameters it declared.
class THLVSterownikEDI {
 public:
  explicit THLVSterownikEDI(THLVBibliotekaSterownika* biblioteka);
  ~THLVSterownikEDI();
  THLVSterownikEDI(const THLVSterownikEDI&) = delete;
  THLVSterownikEDI& operator=(const THLVSterownikEDI&) = delete;

  THLVBibliotekaSterownika* Biblioteka;
  std::unique_ptr<TMConfig> Parametry;
  std::string Identyfikator() const;
  std::string Nazwa() const;
};

class TDmHLVEDI : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVEDI, TDmHLVWDBase)
 public:
  TDmHLVEDI(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVEDI() override;

  // ---- components
  TMFile* PlikImp;
  TMFile* PlikExp;
  TMFile* PlikListy;
  TMDataSet* DSLista;
  TOpenDialog* OpenDlg;
  TSaveDialog* SaveDlg;
  TKMQuery* QCenyMag;
  TKMQuery* QIndeks1;
  TMDataSet* DSLinie;
  TMConfig* CfgParametry;
  TMDataSet* DSPartie;

  TDmHLVWDWykazy* Wykazy;

  // ---- settings and drivers
  std::string Konwerter;
  bool PokazacListe = false;
  int Usuwac = 0;
  std::string KatalogImpFTP;
  void WczytajUstawienia();
  void WczytajSterowniki();
  void UsunSterowniki();
  int GetIloscSterownikow() const { return static_cast<int>(FSterowniki.size()); }
  THLVSterownikEDI* GetSterownik(int i) const { return FSterowniki.at(static_cast<size_t>(i)).get(); }
  int IndeksWybranegoSterownika() const;
  void UstawWybranySterownik(int i);
  // EHLVWDError 2856 without drivers; without the list shown, 2855 when
  // Konwerter names none.
  void SprawdzSterowniki(bool pokazacListe);
  void UstawKatalogImpFTP(const std::string& katalog);
  // Makes the driver Konwerter names the one the next steps call.
  void UstawBiezacySterownik();
  THLVSterownikEDI* BiezacySterownik() const { return FBiezacy; }
  // Whether the current driver lets the user interrupt a step
  // (HLV_EDI_PRZERYWALNA_*).
  bool CzyPrzerywalny(int krok) const;

  // ---- codecs
  std::string DataNaTekst(TDateTime data);
  std::string KwotaNaTekst(int miejsc, long double wartosc);
  std::string KursNaTekstEDI(long double kurs);
  std::string KodWaluty(int walId);
  std::string NazwaPoziomuCen(int poziom);
  std::string TekstFormyPlatnosci(int forma);
  bool DataZTekstu(TDateTime& data, const std::string& tekst);
  bool StawkaZTekstu(short& stawka, const std::string& tekst);
  bool IloscZTekstu(long double& ilosc, const std::string& tekst, bool ujemna);
  bool CenaZTekstu(long double& cena, bool& brutto, const std::string& tekst, int miejsc);
  bool PoziomCenZNazwy(int& poziom, const std::string& tekst);

  // ---- export
  // The analysis step's answers.
  bool Kontynuowac = true;
  bool PytacOPlik = false;
  void EksportujWpisHZC(TDmHLVHarmWpis* wpisZak, TDmHLVHarmWpis* wpisSp, TQelListOfIntegers* towary);
  void AnalizaPrzedEksportem(TFmHLVProgress* okno);
  void ZapiszPlikEksportu(TFmHLVProgress* okno);
  void KonwersjaEksportu(TFmHLVProgress* okno);
  void ZapiszDaneKontrahenta(bool wystawca, int kontrId);
  void ZapiszLinieWpisu(int towId);
  // Document mode: no window starts it; a caller sets the document (which
  // drops the schedule entries), opens PlikExp and runs the steps.
  void UstawDokument(TDmHLVDokument* dokument);
  // The document's second party (central transfers and orders), -1 none.
  int DrugiKontrId = -1;
  std::function<void(TDmHLVPozycjeDok* pozycje, std::string& dodatek, int& nrWyd)> OnDaneDodatkoweLinii;
  void ZapiszLinieDokumentu(long double& netto, long double& vat, short& stawka, TDmHLVPozycjeDok* pozycje,
                            uint8_t typ, long double kosztyZagr, long double kosztyKraj, long double podstawa,
                            int indeks);
  void ZapiszPartie(int linia, int udzial, long double ilosc, THLVPrtMag* partia);
  void ZapiszStawke(TDmHLVRozbicieDok* rozbicie, int wiersz);
  // The product's line items up to the unit per package, and the code list.
  struct TDaneTowaru {
    std::string Nazwa, JM, Asortyment, Indeks1, Indeks2;
    std::vector<std::string> Kody;
    long double IleWZgrzewce = 0;
    short Stawka = 0;
  };
  TDaneTowaru PobierzDaneTowaru(int towId);

  // ---- reading
  bool WskazPlik = false;
  std::string Data, DataRealizacji, NrDok, DotyczyDok, TypDok, PoziomCen, NIPWystawcy, NazwaWystawcy,
      NazwaOdbiorcy, Magazyn;
  int NrWystawcyWSieciSklepow = -1;
  bool IndeksCentralny = false;
  bool CenyZakBrutto = false, WartosciBrutto = false, CenySpBrutto = true;
  void UtworzListePlikow(TFmHLVProgress* okno);
  void WczytajListePlikow();
  void WczytajPlikImportu(TFmHLVProgress* okno);
  bool WczytajPartie(const std::string& tekst);
  bool WartoscPola(std::string& wartosc, const std::string& nazwa, const std::string& tekst);
  // One header line of a read file (key trimmed, value trimmed).
  void WczytajNaglowek(const std::string& klucz, const std::string& wartosc);
  // Decodes the current DSLinie row's Linia; codes go through the recogniser.
  void DekodujLinie(TDmHLVListaKodowWazonych* kody);

  // ---- matching
  std::string SzukanyIndeks1;
  void WyszukajTowaryDlaLinii(TFmHLVProgress* okno);

  // ---- import onto a document or a schedule entry
  THLVPozycjaEDIZdarzenie OnPozycjaEDI;
  std::function<void(TDmHLVEDI* sender, TMConfig* parametry)> OnPoImporcie;
  int MagId = -1;
  // Rows of DSLinie chosen in the comparison, ascending.
  TQelSetOfIntegers* WybraneLinie() const { return FWybrane.get(); }
  int ZaimportowaneLinie() const { return FZaimportowane; }
  struct TNaglowekImportu {
    uint8_t Typ = 0;
    bool ZnanyTyp = false;
    TDateTime Data = 0, DataRealizacji = 0;
    std::string NrDok, DotyczyDok, NIPWystawcy, Magazyn;
    int NrWystawcyWSieciSklepow = -1;
  };
  bool ImportujPlikEDI(TStringList* lista, bool pytac, const THLVPozycjaEDIZdarzenie& zdarzenie, uint8_t typ,
                       int& magId, TDmHLVDokument* dokument, int kontrId, int poziomCen, TQelSetOfIntegers* sklepy,
                       const std::string& katalog, TNaglowekImportu& naglowek, std::string& raport);
  bool WybierzIWczytajPlik(int filtr, uint8_t typ, const std::string& katalog, TQelSetOfIntegers* sklepy,
                           TNaglowekImportu& naglowek);
  bool ImportujPozycje(uint8_t typ, TStringList* lista, const THLVPozycjaEDIZdarzenie& zdarzenie, bool pytac,
                       int magId, int kontrId, int poziomCen, std::string& raport);
  bool SprawdzIlosciUjemne();
  void UstawPlikiRobocze();
  void PrzygotujImportLinii(TFmHLVProgress* okno);
  void ImportujLinie(TFmHLVProgress* okno, bool& koniec);
  // The line record of the current DSLinie row for a product of the given
  // rate, package conversion included.
  void ZbudujPozycje(THLVPozycjaEDI& pozycja, short stawkaTowaru, int towId);

  // ---- removal
  bool UsunPlikiEDI(TStringList* nazwy, bool poImporcie, bool cicho);

  // ---- display and sort events
  int SzukanyTowId = 0;
  std::string SzukanaNazwaZb;
  int SzukanyIdxPoz = 0, SzukanyIdxPrt = 0;
  void DSListaFieldsDataGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsStawkaGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsIloscGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsCenaGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsKodyGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsWartoscGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsCenaSpGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsCenaHurtGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsCenaDodGetText(TMField* Sender, std::string& Text, bool DisplayText);
  void DSLinieFieldsCenaNocGetText(TMField* Sender, std::string& Text, bool DisplayText);

  // The progress window of the step that runs, null between steps.
  TFmHLVProgress* OknoPostepu() const { return FOkno; }

  // The EDI folder under the programs folder, without a trailing delimiter.
  static std::string KatalogEDI();
  // Whether a file the driver's list names lies in the EDI folder or in the
  // FTP import folder of the settings.
  bool CzyPlikWymiany(const std::string& sciezka) const;
  // Set when the file to read was chosen from the driver's list, not picked
  // by hand: it is read only as opened and checked inside those folders.
  bool PlikZListy = false;
  // Opens such a file into plik; the path the driver reads it by.
  std::string OtworzPlikWymiany(TCheckedFile& plik, const std::string& sciezka) const;

 private:
  std::vector<std::unique_ptr<THLVSterownikEDI>> FSterowniki;
  std::unique_ptr<TQelSetOfIntegers> FWybrane;
  int FZaimportowane = 0, FPozycja = 0;
  bool FSklepWSieci = false, FMarzaOd100 = false, FListaWczytana = false;
  THLVTowarEDI FTowar;
  THLVPozycjaEDI FLinia;
  THLVSterownikEDI* FBiezacy = nullptr;
  TFmHLVProgress* FOkno = nullptr;
  // Keeps the step's window in the module while the step runs.
  struct TKrok {
    TDmHLVEDI* M;
    TKrok(TDmHLVEDI* m, TFmHLVProgress* okno) : M(m) { M->FOkno = okno; }
    ~TKrok() { M->FOkno = nullptr; }
  };
  TDmHLVDokument* FDokument = nullptr;
  TDmHLVHarmWpis* FWpisZak = nullptr;
  TDmHLVHarmWpis* FWpisSp = nullptr;
  TQelListOfIntegers* FTowary = nullptr;
  std::string FPlikDocelowy;
  bool FCenaZakUstalona = false, FWartoscUstalona = false, FCenaSpUstalona = false;
  void Pisz(const std::string& linia);
  void ZapiszPlikDokumentu(TFmHLVProgress* okno);
  void ZapiszKursy(const std::string& przedrostek, int znaczenie, bool zKodem);
  bool CzyPakowany();
  std::string TekstCeny(TMField* cena, TMField* brutto, bool podstawaBrutto, bool zgrzewka, bool display);
};

// Settles the driver of the next step (Fhlvwedi): checks the drivers and,
// when the settings ask for the list, lets the user choose (cancel: silent
// abort).
void WybierzSterownikEDI(TDmHLVEDI* modul);

// The schedule-entry form's "Import EDI" (THLVUslugiUrzadzenDokumentow).
void ImportujHarmZEDI(TStringList* lista, bool dodaj, int typ, const THLVDodajTowarZEDI& dodajTowar,
                      std::string& komunikat);
