#pragma once
// The lines of one document: rows of QLinie kept in memory (cached updates)
// until the document is saved, their texts and extra data, the valuation of
// one line and the recomputation of the document's sums from its lines.
// Prices and values in a row are net amounts; whether a document counts its
// prices as gross only changes how a line's net amount and VAT come out.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/documents/Uhlvwerp.h"
#include "backoffice/framework/Dhlvwdbs.h"
#include "platform/rtl/DateTime.h"

class TDmHLVDokument;
class TDmHLVTowar;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class TKMQuery;
class TMField;
class TQelSetOfIntegers;

// One line text, keyed by the line's Kolejnosc and a meaning.
struct THLVTekstPoz {
  int32_t Kolejnosc = 0;
  int8_t Znaczenie = 0;
  std::string Tekst;
};
// Sorted by (Kolejnosc, Znaczenie), the meaning compared signed; at most one
// entry per pair, never an empty text.
using THLVListaTekstowPoz = std::vector<THLVTekstPoz>;

// The meaning whose text refers to a line of an earlier document.
constexpr int8_t ZnaczenieOdwolaniaDoPozycji = 5;

// Binary search between the positions od and doPozycji (both included).
// Mode 0 looks for the pair, and on a miss pozycja is where it belongs; mode
// 1 finds any entry of the line.
bool ZnajdzTekstPozycji(const THLVListaTekstowPoz& lista, int& pozycja, int od, int doPozycji, int kolejnosc,
                        int8_t znaczenie, int8_t tryb);
// Trimmed and cut to 255 characters; an empty text removes the entry unless
// zachowajPusty.
void UstawTekstPozycji(THLVListaTekstowPoz& lista, int kolejnosc, int8_t znaczenie, const std::string& tekst,
                       bool zachowajPusty);
std::string PobierzTekstPozycji(const THLVListaTekstowPoz& lista, int kolejnosc, int8_t znaczenie,
                                bool* znaleziony = nullptr);
bool PobierzTekstPozycjiWgIndeksu(const THLVListaTekstowPoz& lista, int indeks, int& kolejnosc, int8_t& znaczenie,
                                  std::string& tekst);
void UsunTekstyPozycji(THLVListaTekstowPoz& lista, int kolejnosc);
void WyczyscTekstyPozycji(THLVListaTekstowPoz& lista);
// Reloads the list of a stored document (sklepId < 0) or a shop copy; a
// negative dokId reads nothing. Returns the count.
int WczytajTekstyPozycji(THLVListaTekstowPoz& lista, TDmHLVWDWykazy* wykazy, int sklepId, int dokId,
                         bool zachowajPuste);
// "DokId;Kolejnosc": true when both read as numbers of 0 or more.
bool OdczytajOdwolanieDoPozycji(int& dokId, int& kolejnosc, const std::string& tekst);

// A lot-settlement entry of a line.
struct THLVRozliczeniePozycji {
  int32_t PrtDokId = -1;
  int32_t PrtKolejnosc = -1;
  long double Rozliczenie = 0;
};

// Extra data of one cached row of QLinie, freed with the row.
class THLVDodatkoweDanePozycji {
 public:
  std::unique_ptr<std::vector<THLVRozliczeniePozycji>> Rozliczenia;
  int32_t Identyfikator1 = -1;
  // The receipt import keeps the returned quantity here, in thousandths.
  int32_t Identyfikator2 = -1;
  // -1: the line has no lot data.
  int8_t TypPartii = -1;
  std::string Cecha1;
  std::string Cecha2;
  TDateTime DataWazn = 0;
  // The line's links with warehouse lots.
  std::unique_ptr<THLVRozbiciaPozycji> RozbiciaPrtMag;

  int IloscRozliczen() const;
  int GetPrtDokId(int i) const;
  int GetPrtKolejnosc(int i) const;
  long double GetRozliczenie(int i) const;
  void WyczyscRozliczenia();
};

class TDmHLVPozycjeDok : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVPozycjeDok, TDmHLVWDBase)
 public:
  // dokument may be null: the owner then fills QLinie through PrzygotujSQL.
  TDmHLVPozycjeDok(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, TDmHLVDokument* dokument);
  ~TDmHLVPozycjeDok() override;

  TKMQuery* QLinie;  // owned
  TDmHLVWDWykazy* const Wykazy;
  TDmHLVDokument* const Dokument;
  std::function<void(TDmHLVPozycjeDok*, TKMQuery*)> PrzygotujSQL;
  // Parameter 318, read at construction and by PrzeliczDokument.
  bool ZaokraglacCenyMag = true;

  // ---- loading and moving ----
  void WczytajPozycje();
  void OtworzPuste(const std::function<void(void*, TDmHLVPozycjeDok*, TKMQuery*)>& zwrotna = nullptr,
                   void* dane = nullptr);
  void ZerujPolaLinii();
  int GetIloscPozycji();
  int GetNumerBiezacejPozycji();
  // EHLVWDError 2009 outside 0..count-1.
  void PrzejdzDoPozycji(int n);
  int32_t GetNastepnaKolejnosc() const { return NastepnaKolejnosc; }

  // ---- changing lines ----
  void DodajPozycje(int towId);
  // Before row pozycja, or at the end; the new row is current.
  void WstawPozycje(int towId, int pozycja);
  // The current row and its texts.
  void UsunPozycje();

  // ---- the current line ----
  bool CzyNowaPozycja();
  int32_t GetKolejnosc();
  int32_t GetTowId();
  int8_t GetTypPoz();
  void SetTypPoz(int8_t v);
  long double GetIloscPlus();
  long double GetIloscMinus();
  long double GetIlosc();
  int8_t GetPoziomCen();
  int8_t GetMetoda();
  long double GetCenaDomyslna();
  long double GetCenaPrzedRab();
  long double GetRabatProc();
  long double GetCenaPoRab();
  long double GetWartosc();
  long double GetCenaDet();
  void SetCenaDet(long double v);
  long double GetCenaMag();
  void SetCenaMag(long double v);
  short GetStawka();
  void SetStawka(short v);
  int8_t GetTypTowaru();
  void SetTypTowaru(int8_t v);
  long double GetIleWZgrzewce();
  int32_t GetSklepTowId();
  // Null without upgrade 117 or without the column.
  TMField* PoleNetto();
  TMField* PolePodatek();

  // ---- document fields the lines read ----
  bool CzyCenyZakBrutto();
  bool CzyCenySpBrutto();
  // TypDok as stored, a marked kind not unfolded.
  int32_t GetTypDokumentu(bool wymagany, int32_t domyslny);
  int32_t GetOpcja1Dokumentu();
  int32_t GetOpcja3Dokumentu();
  int32_t GetOpcja4Dokumentu();
  int32_t GetParam2Dokumentu();

  // ---- texts and extra data ----
  // Creates the list on first use when there is a document; fills it unless
  // pusta.
  void WczytajTekstyPozycjiDokumentu(bool pusta);
  THLVListaTekstowPoz* GetTekstyPozycji() { return TekstyPozycji.get(); }
  // Null when QLinie is closed, empty or not caching.
  THLVDodatkoweDanePozycji* GetDodatkoweDane();
  bool CzyMaDodatkoweDane();

  // ---- lot links (Dhlvpozz.cpp) ----
  // Made on first use; null when lots are not in use.
  THLVProfilePrtMag* GetProfilePrtMag();
  // Whether the profiles were read during the document's save under way
  // (which clears it as it begins), and so in its transaction.
  bool ProfileZTegoZapisu = false;
  // The current line's breakdown; with utworz made when missing.
  THLVRozbiciaPozycji* PobierzRozbiciaPrtMag(bool utworz);
  // Reads the stored links of the lines into their breakdowns, once per module.
  void WczytajPowiazaniaZPartiami();
  // Fits the breakdowns before a save: entries of lots the line cannot use
  // go, the rest is trimmed to the line's signed quantity.
  void WeryfikujRozbiciaPrtMag(bool aktywny, bool oznaczony, short typDok, int opcja1, int magId);

  // ---- stock effects and lot data (Dhlvpozz.cpp) ----
  // Opens the stock and open-quantity change tables empty.
  void PrzygotujZmianyStanow(bool weryfikuj);
  void ZamknijZmianyStanow();
  void DodajZmianyZapisanychPozycji(int dokId, bool odwroc);
  void ZapiszZmianyStanow(int magId, std::set<int32_t>& zmienione);
  void OznaczZmianeTowarow(const std::set<int32_t>& zmienione);
  // Marks every line not yet marked (TypPoz + 100, as a marked document
  // stores it), or takes the mark off every marked line.
  void OznaczTypPoz(bool oznacz);
  void WczytajPartie();
  void DodajZmianePozostalo(int prtDokId, int prtKolejnosc, long double zmiana);
  // Queues the reversal of the document's stored settlements, of the
  // settling lines linie only when given; gives the lines it took back.
  std::set<int32_t> CofnijRozliczeniaPartii(int dokId, const std::set<int32_t>* linie = nullptr);
  void ZapiszZmianyPozostalo(std::set<int32_t>& dokumenty);
  void OznaczZmianeDokumentow(const std::set<int32_t>& dokumenty);
  // Moves the current line's product's purchase and warehouse prices by the
  // incoming lines from here on (moving average), writing and logging what changed.
  void AktualizujCenyTowaru(int magId, bool aktualizujCeneEw, bool pomijajRozchody, bool centralaSieci);
  // The products of the lines with a purchase-price block (only in a shop
  // of a network); with sprawdzMargines only those whose line price passes
  // the head office's allowed margin above the purchase price.
  int PobierzTowaryZBlokadaCenZakupu(std::set<int32_t>& wynik, bool sprawdzMargines);
  // The lines' products (-1 for a line without one), or of the new lines only.
  int PobierzTowaryPozycji(TQelSetOfIntegers& wynik, bool tylkoNowe);
  // The lines' products with a supplier block (only in a shop of a network),
  // without those the contractor (when 0 or more) already supplies.
  int PobierzTowaryZBlokadaDostawcow(TQelSetOfIntegers& wynik, int kontrId);
  // Records the lines' goods as supplied by the document's contractor.
  void DopiszTowaryDostawcy();
  // The product's stock in the warehouse when first asked, kept for later
  // calls (true when it came from what was kept). magId -1 only looks.
  bool PobierzStanPoczatkowy(int towId, long double& stan, int magId);
  void PrzygotujStanyPoczatkowe();
  // The stock change of the current line by its TypPoz (0 for services).
  long double ZmianaStanuPozycji();
  // Writes the lines as a difference against the stored rows, with their
  // texts, lot data, settlements and stock, then settles the document
  // against lots. bylAktywny and poprzedniMagId are the stored row's.
  void ZapiszPozycje(int dokId, bool bylAktywny, int poprzedniMagId);
  // Products changed by the last ZapiszZmianyStanow calls of a save.
  const std::map<int32_t, long double>& GetZmianyStanow() const { return ZmianyStanow; }

  // ---- valuation of the current line ----
  // rodzaj 0..8: quantity net/in/out (by threes) times the document, retail
  // or warehouse price. tryb: +2 VAT from the value, +1 gross prices.
  void ObliczNettoIPodatek(long double& netto, long double& podatek, int8_t rodzaj);
  void ObliczNettoIPodatekWgTrybu(long double& netto, long double& podatek, int8_t tryb, int8_t rodzaj);
  bool CzyVatOdWartosci();
  bool CzyVatDetOdWartosci();
  bool CzyVatMagOdWartosci();
  bool CzyCenyDokumentuBrutto();
  bool CzyCenyDetBrutto();
  bool PobierzWymuszonaStawke(short& stawka);

  // ---- filling the current line ----
  void UstawCeneDomyslna(int8_t poziomCen, long double cena);
  void UstawPozycjeCena(long double cena, long double iloscPlus, long double iloscMinus);
  void UstawPozycjeCenaPoRabacie(long double cenaPoRab, long double iloscPlus, long double rabat,
                                 long double iloscMinus);
  void UstawPozycjeCenaPrzedRabatem(long double cenaPrzedRab, long double iloscPlus, long double rabat,
                                    long double ileWZgrzewce, long double iloscMinus);
  void UstawPozycjeWartosc(long double cena, long double wartosc, long double iloscPlus, long double ileWZgrzewce,
                           long double iloscMinus);
  void UstawPozycjeCeny(long double cenaPrzedRab, long double iloscPlus, long double iloscMinus,
                        long double cenaPoRab);
  void UstawPozycjeCenyPlus(long double cenaPrzedRab, long double iloscPlus, long double cenaPoRab);
  void UstawDaneTowaru(TDmHLVTowar* towar, int magId, bool cenaSprzedPromocji);

  // ---- recomputation ----
  // The header's sums, Kwota fields and VAT breakdown from the lines; with
  // tylkoMag the warehouse values only. Nothing without a document.
  void PrzeliczDokument(bool tylkoMag, TFmHLVProgress* okno, int odPozycji);

 private:
  TMField* Pole(const char* nazwa);
  TMField* PoleDokumentu(const char* nazwa);
  int32_t IntDokumentu(const char* nazwa);
  TMField* PoleOpcjonalne(const char* nazwa);
  void UstawIlosci(long double ileWZgrzewce, long double iloscPlus, long double iloscMinus, int8_t metoda);
  void Wartosciuj(long double& netto, long double& podatek, int8_t tryb, int8_t rodzaj);
  void QLinieDeleteData(void* dane);
  // The save's lot links: (Kolejnosc, entry) pairs whose stored link is kept
  // as it is or with another quantity, and (TowId, PMId) lots to recompute.
  struct TPowiazaniaZapisu {
    std::set<std::pair<int32_t, int>> Niezmienione, Zmienione;
    std::set<std::pair<int32_t, int32_t>> DoPrzeliczenia;
  };
  // Deletes the stored links no breakdown keeps and sorts the kept ones.
  void PorownajPowiazaniaPrtMag(int dokId, const std::map<int32_t, int>& linie, TPowiazaniaZapisu& p);
  // Writes the breakdowns: new lots, changed and new links.
  void ZapiszRozbiciaPrtMag(int dokId, uint8_t klasa, bool bezStanu, TPowiazaniaZapisu& p);

  int32_t NastepnaKolejnosc = 0;
  int32_t ZapamietanaKolejnosc = 0;
  bool BrakNettoPodatku = true;
  std::unique_ptr<THLVListaTekstowPoz> TekstyPozycji;
  std::unique_ptr<THLVProfilePrtMag> FProfile;
  bool FProfileWczytane = false;
  bool PowiazaniaWczytane = false;
  // Stock change per product, and open-quantity change per lot line, of one save.
  std::map<int32_t, long double> ZmianyStanow;
  std::map<std::pair<int32_t, int32_t>, long double> ZmianyPozostalo;
  bool ZmianyOtwarte = false;
  // Lives from PrzygotujZmianyStanow to ZamknijZmianyStanow when checking is on.
  std::unique_ptr<THLVWeryfikacjaPozycji> Weryfikacja;
  // Opening stock per product; a product without a value yet has none.
  std::unique_ptr<std::map<int32_t, std::optional<long double>>> StanyPoczatkowe;
  void DodajZmianeStanu(int32_t towId, long double zmiana);
};
