#pragma once
// The base window of every list of elements: browsing, picking one, one or
// all, and marking many, over one list module. It holds no grid; derived
// windows show the rows and fill in the hooks (settings key, icons,
// caption, rights). A busy lock keeps a derived window's worker threads off
// the list while the window's own thread refreshes, edits or confirms.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SyncObjs.h"

class TDmHLVElement;
class TDmHLVListaElementow;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class THLVDaneKolumnyTabeli;
class THLVListaDanychKolumnyTabeli;
class THLVListaKolumnTabeli;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TQelSetOfCoords;
class TQelSetOfIntegers;

class TFmHLVWykazElementow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVWykazElementow, TFmHLVWDDlgBase)
 public:
  TFmHLVWykazElementow(TComponent* owner, TDmHLVListaElementow* lista, char tryb);
  ~TFmHLVWykazElementow() override;

  TPanel* PanFiltry;
  TPopupMenu* PopMen;
  TMenuItem* PMISzczegoly;
  TMenuItem* PMIDodaj;
  TMenuItem* PMIUsun;
  TMenuItem* PMIPrzywroc;
  TPopupMenu* PopMenDrukuj;
  TMenuItem* PMIDrukujNaDrukarce;
  TMenuItem* PMIDrukujDoExcel;
  TMenuItem* PMIDrukujDoPliku;
  TMenuItem* PMIDrukujDoOpenOffice;
  TMenuItem* PMIDrukujWgSzablonu;
  // The rows a print of marked rows takes, ascending; null outside a print
  // and when the whole list is printed.
  std::unique_ptr<TQelSetOfIntegers> WierszeDoWydruku;

  bool PustyWyborDozwolony = false;
  std::unique_ptr<TQelSetOfCoords> Zaznaczenie;
  TDmHLVListaElementow* Lista;  // not owned
  const char Tryb;

  virtual void KasujPrzeszukiwarke(bool) {}
  virtual bool PrzygotujNowyElement(TDmHLVElement*) { return true; }
  virtual void PoDodaniuElementu(TDmHLVElement*) {}
  virtual void OznaczPrzyciskEnter();
  virtual void WykonajOdswiezanie(TFmHLVProgress* postep);
  virtual void WczytajUstawieniaOkna(const std::string& klucz);
  virtual void ZapiszUstawieniaOkna(const std::string& klucz);
  virtual void WczytajUstawieniaFiltru(const std::string&) {}
  virtual void ZapiszUstawieniaFiltru(const std::string&) {}
  virtual bool CzyBiezacyZaznaczony();
  virtual void AkcjaNaWierszu(int wiersz, bool ctrl);
  virtual void UstawMenuKontekstowe(bool naWierszu);
  virtual void KluczWykazu(std::string& klucz) = 0;
  virtual void IkonyWiersza(int& obrazek, int& maska) = 0;
  virtual void IkonyDodatkoweWiersza(int& obrazekStatusu, int& maskaStatusu, bool podswietlony);
  virtual void UstawTytul(bool poOdswiezeniu) = 0;
  virtual bool DostosujDoKolumn() { return false; }
  virtual bool CzyJestKontekst() { return false; }
  virtual bool EdytujKontekst() { return false; }
  virtual bool CzyJestBiezacy();
  virtual bool CzyWybranoWszystko() { return false; }
  virtual bool CzyMoznaWybracWszystko() { return Tryb == 2 || Tryb == 4; }
  virtual void TekstSzczegolow(bool skrot, std::string& tekst);
  virtual bool CzyMoznaSzczegoly();
  virtual bool Szczegoly();
  virtual bool CzyMoznaDodawac() { return false; }
  virtual bool CzyMoznaKlonowac() { return false; }
  virtual bool CzyMoznaDodacTeraz() { return CzyWykazAktywny(); }
  virtual bool CzyMoznaKlonowacTeraz();
  virtual bool Dodaj();
  virtual bool Klonuj();
  virtual bool CzyMoznaUsuwac() { return false; }
  virtual bool CzyMoznaUsunacTeraz();
  virtual bool Usun();
  virtual bool CzyMoznaPrzywracac() { return false; }
  virtual bool CzyMoznaPrzywrocicTeraz();
  virtual bool Przywroc();
  virtual void PrzyZamknieciu() {}
  virtual void ZaznaczWszystkie();
  virtual void OdznaczWszystkie();
  virtual void OdwrocZaznaczenie();
  virtual void ZaznaczBiezacy(bool zaznacz);
  virtual void ZaznaczTylkoBiezacy();
  virtual bool CzyWykazAktywny() { return true; }
  virtual void PrzywrocAktywnaKontrolke() {}
  virtual void PrzedOdswiezeniem(int, int) {}
  virtual int PozycjaPoOdswiezeniu() { return -1; }
  virtual void OtworzWykaz(bool pelne);
  virtual void Odswiez(bool pelne);
  virtual bool CzyZaznaczanieDozwolone() { return true; }
  virtual bool CzyWyborPojedynczy() { return false; }
  virtual void ZmianaZaznaczenia(bool odswiezSiatke);
  virtual void PokazMenuKontekstowe(int wiersz, int x, int y);
  // Printing: false from ParametryWydruku means no table printout.
  virtual bool ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz);
  virtual bool CzyMoznaDrukowac() { return CzyDrukowanieDostepne(); }
  virtual void PrzygotujKolumnyDoWydruku(THLVListaDanychKolumnyTabeli*, THLVListaKolumnTabeli*, char) {}
  virtual void PowiazKolumneDoWydruku(THLVDaneKolumnyTabeli*) {}
  virtual void WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli*, std::string&, int&, long double&, TDateTime&) {}
  // Takes the busy lock and stops the query scrolling the window's rows.
  virtual bool PrzedWydrukiem();
  virtual void PoWydruku();

  TDmHLVWDWykazy* GetWykazy();
  void UstawTekstPrzyciskuWszystko(const std::string& tekst);
  void ZapiszUstawieniaWykazu();
  bool CzyDrukowanieDostepne();
  void PokazMenuDrukowania(TMStatusButton* przycisk);
  // tryb: 0 printer, 1 spreadsheet, 2 text file, 3 office suite. A refusal
  // of the user ends in the silent abort.
  void Drukuj(bool wgSzablonu, char tryb);
  // Output row nr becomes the list's current row.
  void UstawWierszDoWydruku(int nr);
  // Owner 0 is the window's own thread and waits; a worker uses its own
  // owner and never waits (it sleeps and tries again itself).
  bool Zablokuj(bool czekaj, int wlasciciel);
  void Odblokuj(int wlasciciel);

  void FormClose(TObject* Sender, TCloseAction& Action);
  void PMISzczegolyClick(TObject* Sender);
  void PMIDodajClick(TObject* Sender);
  void PMIUsunClick(TObject* Sender);
  void PMIPrzywrocClick(TObject* Sender);

  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 protected:
  bool CzyJestWiersz();
  // The button "OK" may confirm now.
  bool CzyMoznaZatwierdzic();
  void Zatwierdz();
  // Walks every row with scrolling suspended.
  template <class F>
  void DlaKazdegoWiersza(F f);

 private:
  TCriticalSection SekcjaBlokady;
  int LicznikBlokady = 0;
  int WlascicielBlokady = 0;
  bool Klik(const char* Nazwa);
};

// Holds the busy lock of owner 0 for a scope.
class THLVBlokadaWykazu {
 public:
  explicit THLVBlokadaWykazu(TFmHLVWykazElementow* okno) : Okno(okno) { Okno->Zablokuj(true, 0); }
  ~THLVBlokadaWykazu() { Okno->Odblokuj(0); }
  THLVBlokadaWykazu(const THLVBlokadaWykazu&) = delete;
  THLVBlokadaWykazu& operator=(const THLVBlokadaWykazu&) = delete;

 private:
  TFmHLVWykazElementow* Okno;
};
