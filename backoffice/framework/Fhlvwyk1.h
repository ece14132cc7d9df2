#pragma once
// The list window that nearly every list derives from: the rows in a data
// grid under a header whose sections are the columns (each named after the
// query's field it shows), sorting by a click on a title or Ctrl with the
// column's digit, and the column layout kept per list in the registry: each
// column's position, size and shown state under the window's settings key,
// the list's sort field and order beside them, and the search-clearing time
// shared by every list.
#include <initializer_list>
#include <string>

#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Ucstgrid.h"
#include "library/data/Mctltypes.h"

class TMCustomDataSet;
class TMDataGrid;
class TMField;
class TMHeader;
class TMMaster;
class TMCustomGrid;
class TMSection;
class TMTextGrid;
class TQelSetOfIntegers;
class TTimer;

class TFmHLVWykazZwykly : public TFmHLVWykazElementow {
  HLV_CLASS(TFmHLVWykazZwykly, TFmHLVWykazElementow)
 public:
  TFmHLVWykazZwykly(TComponent* owner, TDmHLVListaElementow* lista, char tryb);

  TPanel* PanWszystko;
  TPanel* PanDane;
  TMHeader* Header;
  TMTextGrid* GrZnajdz;  // the search line, one cell a column
  TMDataGrid* GrDane;
  TTimer* TimerKasowaniePrzeszukiwarki;

  // The search as the user types: the searched column's index among the
  // shown ones (-1: none), the text typed (only matched, significant
  // characters), when it last changed and when the marks last changed.
  int IndeksKolumnyWyszukiwania = -1;
  std::string TekstWyszukiwania;
  TDateTime CzasOstatniegoZnaku = 0;
  TDateTime CzasZmianyZaznaczenia = 0;
  bool KursorWidoczny = false;
  // While a keystroke moves the grid, its cell selection keeps the text.
  bool TrwaWyszukiwanie = false;
  TWinControl* ZapamietanaKontrolka;

  virtual void OdswiezPrzeszukiwarke();
  // With sprawdzFokus and the grid the active control: whether the grid
  // has the keyboard focus; otherwise true.
  virtual bool CzyPrzeszukiwarkaAktywna(bool sprawdzFokus);
  // Whether the column of the field may be searched; none by default.
  virtual bool CzyKolumnaPrzeszukiwana(const std::string&) { return false; }
  // The windows' answer: the field is one of kolumny, compared as field
  // names are (trimmed, without regard to case).
  static bool JednaZKolumn(const std::string& nazwa, std::initializer_list<const char*> kolumny);
  virtual bool CzyUkrywacPustaPrzeszukiwarke() { return true; }

  virtual TWinControl* ZapamietajAktywnaKontrolke();
  virtual void UstawObrazki();
  virtual bool CzyZapisywacKolumne(const std::string&) { return true; }
  virtual void ZmianaBiezacegoWiersza(TObject*) {}
  // A derived window does slow work for the row the user stopped on after
  // the grid's event is over: when this answers true, the window posts
  // itself WM_KOMUNIKAT_ODROCZONY with parametr, handled by
  // ObsluzKomunikatOdroczony.
  virtual bool CzyWyslacKomunikatOdroczony(int& parametr, TObject*) {
    parametr = 0;
    return false;
  }
  virtual void ObsluzKomunikatOdroczony(int) {}
  // After a move in the grid: the old and new left and current columns.
  virtual void NawigacjaWSiatce(TMCustomGrid*, TMGridNavigation, int, int, int, int) {}
  virtual void OdswiezWiersz(int wiersz);
  // A column's heading, value kind and alignment in a printout; false
  // leaves the column out.
  virtual bool KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie, char tryb);
  // The same for the column's sum; false: no sum.
  virtual bool KolumnaPodsumowaniaDoWydruku(TMSection*, std::string&, char&, char&, char) { return false; }

  void OdswiezStan() override;
  void KasujPrzeszukiwarke(bool pelne) override;
  void ZmianaZaznaczenia(bool odswiezSiatke) override;
  void PrzyZamknieciu() override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ZaznaczWszystkie() override;
  void OdznaczWszystkie() override;
  void OdwrocZaznaczenie() override;
  void ZaznaczTylkoBiezacy() override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void WczytajUstawieniaOkna(const std::string& klucz) override;
  void ZapiszUstawieniaOkna(const std::string& klucz) override;
  bool CzyWykazAktywny() override;
  void PrzywrocAktywnaKontrolke() override;
  void Odswiez(bool pelne) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void PrzygotujKolumnyDoWydruku(THLVListaDanychKolumnyTabeli* pula, THLVListaKolumnTabeli* kolumny,
                                 char tryb) override;
  void PowiazKolumneDoWydruku(THLVDaneKolumnyTabeli* dane) override;
  void WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita, long double& liczba,
                               TDateTime& data) override;
  bool PrzedWydrukiem() override;
  void PoWydruku() override;

  // The characters the database skips when it sorts (system parameter 50),
  // read on the window's first call: 256 entries, 1 = skipped. A window
  // whose list sorts in memory gives none (null).
  virtual const char* ZnakiPomijanePrzySortowaniu();

  void HeaderSectionClick(TMMaster* Sender, TMSection* Section, TMouseButton Button, TShiftState Shift);
  void GrDaneCellClick(TObject* Sender, int ACol, int ARow, int X, int Y, TMouseButton Button, TShiftState Shift);
  void GrDaneKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void GrDaneGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrDaneGetCheckState(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled);
  void GrDaneButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrDaneGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GrDaneKeyPress(TObject* Sender, char& Key);
  void GrDaneCanProcessKeyDown(TObject* Sender, bool& AResult, WORD AKey, TShiftState AShift);
  void GrDaneExit(TObject* Sender);
  void GrDaneSelectCell(TObject* Sender);
  void GrZnajdzGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrZnajdzGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void TimerKasowaniePrzeszukiwarkiTimer(TObject* Sender);
  void FormShow(TObject* Sender);
  void GrDaneNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol, int& ATopRow,
                        bool& EdMode, bool& Handled);
  void GrDaneGetImages(TObject* Sender, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask,
                       bool Highlighted);
  void GrDaneTopLeftChanged(TObject* Sender);
  void Dispatch(TMessage& Message) override;
  // Derived windows colour cells of the grid.
  virtual void UstalKoloryKomorki(int, int, TColor&, TColor&, bool) {}

 private:
  bool ZnakiPomijaneGotowe = false;
  char ZnakiPomijane[256] = {};
  // The shown section that can sort and has the name; null when none.
  TMSection* KolumnaSortowania(const std::string& nazwa);
  void WyslijKomunikatOdroczony(TObject* Sender);
  // Scrolls the header one column at a time until the column is in view.
  void PokazKolumne(TMSection* Kolumna);
};

constexpr UINT WM_KOMUNIKAT_ODROCZONY = WM_USER + 499;

// Seconds after which a list's search line clears; 1..59 once read.
extern int CzasKasowaniaPrzeszukiwarki;

// Columns the registry does not know keep their relative order after the
// stored ones; values of another type are skipped. With wymusAktywna a
// header left with no shown column shows its first.
void WczytajUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, std::string& poleSortowania,
                               bool& rosnaco, bool wymusAktywna);
// bezStanu: section indices whose shown state is not written (null: none).
void ZapiszUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, const std::string& poleSortowania,
                              bool rosnaco, TQelSetOfIntegers* bezStanu);

// Incremental search over a list already sorted by the database: the typed
// text narrows a range of rows one significant character at a time, jumping
// over runs of equal characters 64, 8 and 1 rows at a time. pominiete is a
// 256-entry table (1: the collation ignores the character) or null.
// The comparison weight: a letter weighs as its other case, a Polish letter
// just above its base letter.
int WartoscZnakuPrzeszukiwarki(char znak);
// The significant character number indeks (0-based); 0 past the end.
char ZnakNaPozycji(const std::string& tekst, int indeks, const char* pominiete);
bool ZawezZakresWyszukiwania(TMCustomDataSet* zbior, int& od, int& do_, TMField* pole, int indeks, char znak,
                             const char* pominiete);
// The first row the text leads to; the text keeps only its matched
// characters. A field the set lacks leaves text and position unchanged.
int SzukajPrzyrostowo(TMCustomDataSet* zbior, const std::string& nazwaPola, std::string& tekst,
                      const char* pominiete);
void ZapiszCzasKasowaniaPrzeszukiwarki();
