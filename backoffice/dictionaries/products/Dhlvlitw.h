#pragma once
// The product list: its query runs no SQL but is bound to the product buffer,
// and each refresh copies the list's filters into the conditions record that
// the buffer's result set reads (Uhlvtres). Every product list of the system
// goes through it, the catalogue export's walks included.
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/dictionaries/products/Uhlvtres.h"
#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "backoffice/framework/Dhlvlist.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVGrupa;
class TDmHLVListaAsortymentow;
class TDmHLVListaKategorii;
class TDmHLVListaParametrow;
class TDmHLVParametr;
class TFmHLVProgress;
class TMenuItem;
class TPopupMenu;
class TDmHLVTowar;
class TDmHLVListaArtykulow;

// The lot profiles' names, through the documents library's service.
std::unique_ptr<THLVNazwyProfiliPrtMag> HLVNazwyProfiliPrtMag(TDmHLVWDWykazy* wykazy);

// Accepts a sort field (trimmed, any case) and rewrites it as the list names
// it; the sort mode of the buffer goes to sposob (0 when refused).
// Display texts that the product and article lists share; each is empty for
// a null field.
std::string TekstStawkiPola(TMField* pole, bool displayText);
std::string TekstCenyPola(TMField* pole, bool displayText);
// A net sale price, shown gross at the row's VAT rate when the system works
// in gross prices.
std::string TekstCenySprzedazyPola(TMField* pole, TMField* stawka, bool cenyBrutto, bool displayText);
// A stored margin in the row's form (opcja), shown in the system's form.
std::string TekstMarzyPola(TMField* pole, TMField* opcja, int rachunekMarzy);
// The margin of the two prices; empty when one is missing or below 0.01.
std::string TekstMarzyEfektywnej(TMField* cenaEw, TMField* cenaDet, int rachunekMarzy);
std::string TekstJMPola(TMField* pole, TMField* precyzja);

bool CzyPoleSortowaniaTowarow(std::string& nazwa, THLVSposobSortowaniaTowarow& sposob, bool prawo13, bool prawo26,
                              bool wszystkieCenyOdZakupu, bool cenyBrutto);

class TDmHLVListaTowarow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaTowarow, TDmHLVListaElementow)
 public:
  TDmHLVListaTowarow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);
  ~TDmHLVListaTowarow() override;

  char FTrybListy = 0;
  bool FMoznaZmieniacStatus = true;
  bool FTylkoWysylaneNaKasy = false;
  int FAsId = -1;
  bool FBezPodasortymentow = false;
  bool FMoznaZmieniacAsortyment = true;
  int FArtId = -1;
  bool FTylkoCentralne = false;
  char FUkrycNaKasie = 0;
  bool FMoznaZmieniacUkrycNaKasie = true;
  TQelSetOfIntegers FRoboczeKategorie{100};
  TQelSetOfIntegers* FZbiorKategorii = nullptr;  // not owned
  std::string FFiltrNazwy;
  std::string FFiltrIndeksu2;
  std::string FFiltrKodu;
  bool FFiltrStawki = false;
  short FStawka = -1;
  TDateTime FZmienioneOd = TDateTime(0.0);
  int FIdDoUstawienia = -1;
  std::bitset<4> FTypyTowarow{0xF};
  std::bitset<4> FTypyTowarowDozwolone{0xF};
  bool FFiltrRodzajow = false;
  bool FRodzajZwykle = true, FRodzajPrasa = true, FRodzajPaliwa = true, FRodzajKartony = true,
       FRodzajWiniety = true, FRodzajZestawy = true, FRodzajReceptury = true;
  TKolumnyWynikuListyTowarow FZbiorKolumn;
  TMField *FPolePrecyzja = nullptr, *FPoleTypTowaru = nullptr, *FPoleOpcjaMarzy = nullptr,
          *FPoleOpcjaRabatu = nullptr, *FPoleOpcjaNarzutu = nullptr, *FPolePoziomCen = nullptr,
          *FPoleStareCeny = nullptr, *FPoleStawka = nullptr, *FPoleCenaEw = nullptr, *FPoleCenaDet = nullptr,
          *FPoleCenaHurt = nullptr, *FPoleCenaNoc = nullptr, *FPoleArtId = nullptr, *FPoleArtNazwa = nullptr;
  int FRachunekMarzy = 0, FRachunekRabatu = 0, FRachunekNarzutu = 0;
  bool FCenyBrutto = false;
  int FDostawca = -1;
  char FRodzajDostawcyWczytany = 0;
  TDateTime FCzasZbioruDostawcy = TDateTime(0.0);
  char FRodzajFiltraDostawcy = 1;
  int FSklepDostawcy = -1;
  int FProducent = -1;
  bool FMoznaZmieniacProducenta = true;
  std::unique_ptr<TDmHLVGrupa> FGrupa;
  bool FMoznaZmieniacGrupe = false;
  TQelSetOfIntegers FTowaryDostawcy{100};
  TQelSetOfIntegers FTowaryPozaGrupa{100};
  TQelSetOfIntegers* FDozwoloneAsortymenty = nullptr;  // not owned
  TQelSetOfIntegers* FTylkoTowary = nullptr;           // not owned
  TQelSetOfIntegers* FPominTowary = nullptr;           // not owned
  THLVWarunkiWynikuListyTowarow FWarunki;
  TDmHLVListaArtykulow* FListaArtykulow = nullptr;  // not owned
  bool FTrybArtykulow = false;
  char FRodzajOkna = 0;
  bool FWszystkieCenyOdZakupu = false;
  bool FUkrywac = false;
  int FRabatKlonow = 0;
  // A group operation: the marked products, the first of them in list
  // order, the window, and the pickers and targets kept for the next pick.
  TQelSetOfIntegers FZaznaczone{100};
  int FPierwszyZaznaczony = -1;
  // The marked products among the TowId rows the query returns.
  void ZaznaczoneWZapytaniu(const std::string& sql, TQelSetOfIntegers& wynik);
  TFmHLVWykazElementow* FOknoWykazu = nullptr;  // not owned
  std::unique_ptr<TDmHLVListaAsortymentow> FListaAsortymentow;
  std::unique_ptr<TDmHLVListaKategorii> FListaKategorii;
  std::unique_ptr<TDmHLVListaParametrow> FListaParametrow;
  int FNowyAsId = -1;
  int FNowaKatId = -1;
  int FParId = -1;
  TPopupMenu* PopMenAkcjeGrupowe = nullptr;  // owned as a component; made on first use
  TMenuItem *PMIAkcjaGrupowaZmianaAsortymentu = nullptr, *PMIAkcjaGrupowaZmianaKategorii = nullptr,
            *PMIAkcjaGrupowaZmianaParametru = nullptr, *PMIAkcjaGrupowaMarzaRabatNarzut = nullptr,
            *PMIAkcjaGrupowaZmianaStawkiVAT = nullptr, *PMIAkcjaGrupowaZmianaDrukarkiKuchennej = nullptr,
            *PMIAkcjaGrupowaZmianaProfiluPrtMag = nullptr, *PMIAkcjaGrupowaUkrycNaKasie = nullptr,
            *PMIAkcjaGrupowaKlonowanie = nullptr, *PMIAkcjaGrupowaDodRabatNaKasach = nullptr;
  std::array<std::unique_ptr<TDmHLVParametr>, 5> FParametry;

  char PobierzTrybListy() const;
  int PobierzProducenta() const { return FProducent; }
  int PobierzDostawce() const { return FDostawca; }
  void UstawDostawce(int kontrId);
  char PobierzRodzajFiltraDostawcy() const { return FDostawca < 0 ? 0 : FRodzajFiltraDostawcy; }
  bool CzyMoznaZmieniacProducenta() const { return FMoznaZmieniacProducenta; }
  bool CzyMoznaZmieniacGrupe() const { return FMoznaZmieniacGrupe; }
  int PobierzArtykul();
  bool CzySklepLubCentrala();
  bool CzyTylkoCentralne();
  std::string PobierzSpecjalneBlokadyWSklepie();
  // Null while lots are not in use; then asked again on the next call.
  THLVNazwyProfiliPrtMag* PobierzProfilePrtMag();
  // The progress window's third line shows the buffer's loading texts.
  void UstawOknoPostepu(void* okno);
  void WlaczFiltrRodzajowTowarow(bool wlacz);
  bool CzyFiltrTowaryZwykle() const { return FFiltrRodzajow ? FRodzajZwykle : FTypyTowarow.test(0); }
  bool CzyFiltrTowaryPrasa() const { return FFiltrRodzajow ? FRodzajPrasa : FTypyTowarow.test(0); }
  bool CzyFiltrTowaryPaliwa() const { return FFiltrRodzajow ? FRodzajPaliwa : FTypyTowarow.test(0); }
  bool CzyFiltrTowaryKartony() const { return FFiltrRodzajow ? FRodzajKartony : FTypyTowarow.test(0); }
  bool CzyFiltrTowaryWiniety() const { return FFiltrRodzajow ? FRodzajWiniety : FTypyTowarow.test(0); }
  bool CzyFiltrTowaryZestawy() const { return FFiltrRodzajow ? FRodzajZestawy : FTypyTowarow.test(0); }
  bool CzyFiltrTowaryReceptury() const { return FFiltrRodzajow ? FRodzajReceptury : FTypyTowarow.test(0); }
  short PobierzStawkeVat();
  int PobierzTypTowaru();
  bool CzyWysylanyNaKasy();
  bool CzyCenyPromocyjne();
  THLVSposobSortowaniaTowarow SortowanieBiezace();
  TDmHLVParametr* PobierzParametrKolumny(int i);
  // The id of every row in list order, as GetBiezaceId gives it row by row.
  // Rows the query has not changed are read from the result: a walk by
  // SetPozycja keeps a cached row of all the list's fields for each product.
  void DlaKazdegoId(const std::function<void(int id)>& f);
  // What ZbudujSQL filled the record with; the result set reads it.
  const THLVWarunkiWynikuListyTowarow& Warunki() const { return FWarunki; }

  // Group operations (Dhlvlitwg.cpp).
  void PMIAkcjaGrupowaZmianaAsortymentuClick(TObject* Sender);
  void PMIAkcjaGrupowaZmianaKategoriiClick(TObject* Sender);
  void PMIAkcjaGrupowaZmianaParametruClick(TObject* Sender);
  void PMIAkcjaGrupowaMarzaRabatNarzutClick(TObject* Sender);
  void PMIAkcjaGrupowaZmianaStawkiVATClick(TObject* Sender);
  void PMIAkcjaGrupowaZmianaDrukarkiKuchennejClick(TObject* Sender);
  void PMIAkcjaGrupowaZmianaProfiluPrtMagClick(TObject* Sender);
  void PMIAkcjaGrupowaUkrycNaKasieClick(TObject* Sender);
  void PMIAkcjaGrupowaKlonowanieClick(TObject* Sender);
  void PMIAkcjaGrupowaDodRabatNaKasachClick(TObject* Sender);
  void PrzenoszenieDoAsortymentu(TFmHLVProgress* okno);
  void PrzenoszenieDoKategorii(TFmHLVProgress* okno);
  void ZmianaUkryciaNaKasach(TFmHLVProgress* okno);

  // Overrides of the list base.
  bool ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) override;
  bool CzyPoleSortowania(std::string& nazwa) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void PowiazZapytanie() override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Towar"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "TowId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;

  // Display texts of the list's fields.
  void QueryFieldsObslugaPartiiGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsStawkaGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsCenaEwGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsCenaSprzedazyGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsMarzaGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsMarzaEfGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsHurtRabatGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsHurtRabatEfGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsNocNarzutGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsNocNarzutEfGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsZmianaGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsIloscGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsJMGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsPoziomCenGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsUkrycNaKasieGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsRabatZRekiGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsDodRabatNaKasachGetText(TMField* pole, std::string& tekst, bool displayText);
  void QueryFieldsWartParamGetText(TMField* pole, std::string& tekst, bool displayText);

 protected:
  // The fields are declared with the list; the buffer describes no SQL.
  bool PolaZOpisuSQL() const override { return false; }

 private:
  void UtworzMenuAkcjiGrupowych();
  // The shared body of the three batch changes.
  void ZmianaGrupowa(TFmHLVProgress* okno, const std::string& tytul, const std::string& warunek,
                     const std::string& ustaw, bool flagiSklepow);
  void WczytajParametrySystemowe();
  void WczytajZmianyCenDzisiaj(int akcja);
  void WczytajTowaryZNotatek(bool promocjaSprzedazy);
  void ZadeklarujPola();
  std::string FSpecjalneBlokady;
  bool FSpecjalneBlokadyWczytane = false;
  std::unique_ptr<THLVNazwyProfiliPrtMag> FProfilePrtMag;
};
