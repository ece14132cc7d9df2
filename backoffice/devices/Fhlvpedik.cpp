// The comparison window's actions that give a file line its product: the
// product chosen by code, the linked product's card, and new cards made from
// the lines with the file's assortment and unit names learnt as aliases.
#include <functional>
#include <memory>

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Fhlvpedi.h"
#include "backoffice/dictionaries/articles/Fhlvfmar.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Fhlvnwkd.h"
#include "backoffice/dictionaries/products/Fhlvzmkd.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/dictionaries/products/Uhlvtowk.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelgrid.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int ParZakupyAutomatEDI = 95;
constexpr int ParEDIMarzeAsortNowyTowar = 366;

TMField* Pole(TMDataSet* linie, const char* nazwa) { return linie->FieldByName(nazwa); }

// Where the file's name of an assortment (unit) was not found.
struct TKomunikatAliasu {
  const char *Tytul, *Poczatek, *Wybierz, *Kolejne, *Koniec;
};

const TKomunikatAliasu KomunikatAsortymentu{
    "Nieznana nazwa asortymentu", "Nie znaleziono asortymentu o nazwie ",
    "W karcie towaru wybierz jeden z istniejących asortymentów albo załóż nowy.\r\n",
    "Kolejne towary z pliku EDI o nazwie asortymentu ",
    "zostaną automatycznie przypisane do wybranego / założonego asortymentu."};
const TKomunikatAliasu KomunikatJednostki{
    "Nieznana nazwa jednostki miary", "Nie znaleziono jednostki miary o nazwie ",
    "W karcie towaru wybierz jedną z istniejących jednostek albo załóż nową.\r\n",
    "Kolejne towary z pliku EDI o nazwie jednostki miary ",
    "zostaną automatycznie przypisane do wybranej / założonej jednostki miary."};

void PokazNieznanaNazwe(const std::string& nazwa, const TKomunikatAliasu& k) {
  const std::string N = Trim(nazwa);
  Application->MessageBox(std::string(k.Poczatek) + "\"" + N + "\".\r\n" + k.Wybierz + k.Kolejne + "\"" + N + "\"\r\n" +
                              k.Koniec,
                          k.Tytul, MB_OK | MB_ICONINFORMATION);
}

// Each row of a dictionary list under its own name.
void CzytajNazwy(TDmHLVListaElementow* lista, const char* klucz, const std::function<void(int, const std::string&)>& dodaj) {
  lista->Odswiez();
  for (lista->Query->First(); !lista->Query->Eof(); lista->Query->Next())
    dodaj(lista->Query->FieldByName(klucz)->GetAsInteger(), lista->Query->FieldByName("Nazwa")->GetAsString());
}

}  // namespace

// ================================================================ aliases

void TFmHLVPorownanieEDI::TAliasy::Dodaj(int id, const std::string& nazwa) {
  // A negative id is never stored, so a card saved without an assortment or unit teaches nothing.
  // A pair is skipped only when both the id and the name (trimmed, case ignored) match; the same
  // name under another id is kept, and because new pairs go to the front, Znajdz finds the newest
  // one. Adding the pending unknown name clears it, e.g. Nieznany " kg " and Dodaj(7, "KG").
  if (id < 0) return;
  const std::string N = Trim(nazwa), Duza = AnsiUpperCase(N);
  for (const auto& [Id, Alias] : Wiersze)
    if (Id == id && AnsiUpperCase(Trim(Alias)) == Duza) return;
  Wiersze.emplace_front(id, N);
  if (AnsiUpperCase(Trim(Nieznany)) == Duza) Nieznany.clear();
}

int TFmHLVPorownanieEDI::TAliasy::Znajdz(const std::string& nazwa) {
  // Nieznany is set before the search and cleared on a hit, so after a miss it holds the trimmed
  // name for the new-assortment (unit) hook to fill in.
  Nieznany = Trim(nazwa);
  const std::string Duza = AnsiUpperCase(Nieznany);
  for (const auto& [Id, Alias] : Wiersze)
    if (AnsiUpperCase(Trim(Alias)) == Duza) {
      Nieznany.clear();
      return Id;
    }
  return -1;
}

void TFmHLVPorownanieEDI::WczytajAliasyAsortymentow() {
  // The list lives only for this call; every row of the dictionary becomes an alias under its own
  // name.
  CzytajNazwy(TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, FWykazy).get(), "AsId",
              [this](int id, const std::string& nazwa) { DodajAliasAsortymentu(id, nazwa); });
  // Cleared so a name left over from an earlier run cannot prefill a new assortment.
  DSAsortymenty.Nieznany.clear();
}

void TFmHLVPorownanieEDI::WczytajAliasyJednostek() {
  CzytajNazwy(TDmHLVWDBase::Utworz<TDmHLVListaJednostek>(false, FWykazy).get(), "JMId",
              [this](int id, const std::string& nazwa) { DodajAliasJednostki(id, nazwa); });
  DSJM.Nieznany.clear();
}

// On a miss the message is shown and the name stays pending in DSAsortymenty.Nieznany until the
// card is done.
int TFmHLVPorownanieEDI::ZnajdzAsortymentWgAliasu(const std::string& nazwa) {
  const int Id = DSAsortymenty.Znajdz(nazwa);
  if (Id < 0) PokazNieznanaNazwe(nazwa, KomunikatAsortymentu);
  return Id;
}

int TFmHLVPorownanieEDI::ZnajdzJednostkeWgAliasu(const std::string& nazwa) {
  const int Id = DSJM.Znajdz(nazwa);
  if (Id < 0) PokazNieznanaNazwe(nazwa, KomunikatJednostki);
  return Id;
}

void TFmHLVPorownanieEDI::DodajAliasAsortymentu(int id, const std::string& nazwa) { DSAsortymenty.Dodaj(id, nazwa); }

void TFmHLVPorownanieEDI::DodajAliasJednostki(int id, const std::string& nazwa) { DSJM.Dodaj(id, nazwa); }

// A new assortment (unit) made from the card starts with the name the file
// gave; once stored, its name is learnt.
void TFmHLVPorownanieEDI::UzupelnijNowyAsortyment(TDmHLVTowar*, TDmHLVAsortyment* Asortyment) {
  // An empty pending name leaves the new assortment's name as the card gives it.
  if (!Trim(DSAsortymenty.Nieznany).empty()) Asortyment->SetNazwa(Trim(DSAsortymenty.Nieznany));
}

void TFmHLVPorownanieEDI::ZapamietajNowyAsortyment(TDmHLVTowar*, TDmHLVAsortyment* Asortyment) {
  // Called once the new assortment is stored, so later lines with this name find its id; a
  // matching name also clears the pending one.
  DodajAliasAsortymentu(Asortyment->GetId(), Asortyment->GetNazwa());
}

void TFmHLVPorownanieEDI::UzupelnijNowaJednostke(TDmHLVTowar*, TDmHLVJednostka* Jednostka) {
  if (!Trim(DSJM.Nieznany).empty()) Jednostka->SetNazwa(Trim(DSJM.Nieznany));
}

void TFmHLVPorownanieEDI::ZapamietajNowaJednostke(TDmHLVTowar*, TDmHLVJednostka* Jednostka) {
  DodajAliasJednostki(Jednostka->GetId(), Jednostka->GetNazwa());
}

// ================================================================ tools and rights

TDmHLVListaTowarow* TFmHLVPorownanieEDI::PobierzListeTowarow() {
  // Made once on first use and kept for the window's life, shared by the rights check, card making
  // and the code choice.
  if (!ListaTowarowWyboru) {
    ListaTowarowWyboru = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, FWykazy);
    ListaTowarowWyboru->WlaczFiltrRodzajowTowarow(true);
  }
  return ListaTowarowWyboru.get();
}

bool TFmHLVPorownanieEDI::CzyMoznaZakladacKarty() {
  // The central control flag forbids cards outright; otherwise either goods or press card rights
  // are enough, given the shop's special blocks.
  if (CzyFlagaKontroliCentralnej(FWykazy, "ZarzTowK")) return false;
  const std::string Blokady = PobierzListeTowarow()->PobierzSpecjalneBlokadyWSklepie();
  return CzyMoznaZakladacKartotekiTowarow(FWykazy, Blokady) || CzyMoznaZakladacKartotekiPrasy(FWykazy, Blokady);
}

void TFmHLVPorownanieEDI::ZwolnijNarzedziaKart() {
  // The card is released before the weighted codes list, because the card holds a plain pointer to
  // that list.
  TowarKarty.reset();
  KodyWazone.reset();
}

void TFmHLVPorownanieEDI::PrzygotujZakladanieKart() {
  // Each run starts from fresh tools: the weighted codes list is refreshed and handed to the card,
  // the card's hooks fill in and learn new assortments and units, the step counter restarts at
  // zero and the aliases are read again.
  ZwolnijNarzedziaKart();
  KodyWazone = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, FWykazy);
  KodyWazone->Odswiez();
  TowarKarty = TDmHLVWDBase::Utworz<TDmHLVTowar>(FWykazy);
  TowarKarty->ListaKodowWazonych = KodyWazone.get();
  TowarKarty->PrzedNowymAsortymentem = [this](TDmHLVTowar* T, TDmHLVAsortyment* A) { UzupelnijNowyAsortyment(T, A); };
  TowarKarty->PoNowymAsortymencie = [this](TDmHLVTowar* T, TDmHLVAsortyment* A) { ZapamietajNowyAsortyment(T, A); };
  TowarKarty->PrzedNowaJednostka = [this](TDmHLVTowar* T, TDmHLVJednostka* J) { UzupelnijNowaJednostke(T, J); };
  TowarKarty->PoNowejJednostce = [this](TDmHLVTowar* T, TDmHLVJednostka* J) { ZapamietajNowaJednostke(T, J); };
  LicznikKart = 0;
  WczytajAliasyAsortymentow();
  WczytajAliasyJednostek();
}

// ================================================================ a card from a line

int TFmHLVPorownanieEDI::ZalozKarteTowaru(int linia) {
  // Positions the dataset so every Pole read below comes from this line.
  FLinie->SetPosition(linia);
  TDmHLVTowar* T = TowarKarty.get();
  T->UtworzNowy();
  T->SetTypTowaru(0);
  const std::string Blokady = PobierzListeTowarow()->PobierzSpecjalneBlokadyWSklepie();
  // Batch tracking is on only when press cards are allowed and goods cards are not.
  T->SetSledzPartii(!CzyMoznaZakladacKartotekiTowarow(FWykazy, Blokady) &&
                            CzyMoznaZakladacKartotekiPrasy(FWykazy, Blokady)
                        ? 1
                        : 0);
  T->SetNazwa(Trim(Pole(FLinie, "Nazwa")->GetAsString()));
  T->SetIndeks1(Trim(Pole(FLinie, "Indeks1")->GetAsString()));
  T->SetIndeks2(Trim(Pole(FLinie, "Indeks2")->GetAsString()));

  const bool Centralne = CzyFlagaKontroliCentralnej(FWykazy, "ZarzTowK");
  // Empty codes are skipped, and under central control so are codes not allowed locally; the first
  // kept code becomes the main code and the rest are added as extra codes.
  for (const std::string& Surowy : KodyLiniiEDI(Pole(FLinie, "Kody")->GetAsString())) {
    const std::string Kod = Trim(Surowy);
    if (Kod.empty() || (Centralne && !CzyDozwolonyKodLokalny(Kod, false))) continue;
    if (Trim(T->GetKod()).empty())
      T->SetKod(Kod);
    else
      T->DodajKodDod(Kod, "");
  }

  const bool MaStawke = !Pole(FLinie, "Stawka")->GetIsNull();
  if (MaStawke) T->SetStawka(StawkaVatZPola(Pole(FLinie, "Stawka")));
  auto Ma = [this](const char* n) { return !Pole(FLinie, n)->GetIsNull(); };
  auto Kwota = [this](const char* n) { return KwotaZPola(Pole(FLinie, n), 2); };
  auto Brutto = [this](const char* n) { return Pole(FLinie, n)->GetAsInteger() != 0; };
  auto Netto = [T](long double k) { return BruttoNaNetto(T->GetStawka(), k); };
  // A net price is used as it is; a gross price is turned into a net one only when the line has a
  // rate; otherwise the price comes from value over quantity, rounded to 2 places, e.g. value
  // 25.00 over quantity 4 gives 6.25. A gross value with no rate leaves the purchase price unset.
  if (Ma("Cena") && !Brutto("CenaBrutto")) {
    T->SetCenaEw(Kwota("Cena"));
  } else if (Ma("Cena") && MaStawke) {
    T->SetCenaEw(Netto(Kwota("Cena")));
  } else {
    const long double Ilosc = IloscZPola(Pole(FLinie, "Ilosc"), false);
    if (Ma("Wartosc") && Ilosc > 0) {
      const long double Cena = TxfTools(Kwota("Wartosc") / Ilosc).Round(2);
      if (!Brutto("WartoscBrutto"))
        T->SetCenaEw(Cena);
      else if (MaStawke)
        T->SetCenaEw(Netto(Cena));
    }
  }
  // The retail price follows the same net or gross rule, with no fallback.
  if (Ma("CenaSp") && !Brutto("CenaSpBrutto"))
    T->SetCenaDet(Kwota("CenaSp"));
  else if (Ma("CenaSp") && MaStawke)
    T->SetCenaDet(Netto(Kwota("CenaSp")));

  const std::string NazwaAsortymentu = Trim(Pole(FLinie, "Asortyment")->GetAsString());
  const std::string NazwaJednostki = Trim(Pole(FLinie, "JM")->GetAsString());
  // Each lookup may show its message, and -1 goes onto the card when the name is unknown.
  const int AsId = ZnajdzAsortymentWgAliasu(NazwaAsortymentu);
  T->SetAsId(AsId);
  const int JMId = ZnajdzJednostkeWgAliasu(NazwaJednostki);
  T->SetJMId(JMId);

  int Wynik = -1;
  // The card is saved without its form only when the parameter is on, both ids are known, and the
  // card and the line both have a rate. A validation error is shown and Wynik stays -1, so the
  // form opens next.
  if (FWykazy->ParametrKonfiguracji(ParZakupyAutomatEDI, true)->GetAsInteger() != 0 && AsId >= 0 && JMId >= 0 &&
      T->CzyJestStawka() && MaStawke) {
    T->UstawMarzeZAsortymentu();
    std::string Tekst;
    if (const int Blad = T->SprawdzDane(Tekst))
      EHLVWDError(Blad, Tekst).ShowNow();
    else
      Wynik = T->Zapisz();
  }
  // Set after the direct save, so this affects only the card opened in the form.
  if (FWykazy->ParametrKonfiguracji(ParEDIMarzeAsortNowyTowar, true)->GetAsInteger() == 0 || RodzajEDI == 5 ||
      RodzajEDI == 6)
    T->MarzaZAsortymentu = false;
  // When the form is saved, a name that was not found is learnt under the file's name for the id
  // picked in the card; Dodaj ignores it if the card still has none.
  if (Wynik < 0 && T->Edytuj()) {
    Wynik = T->GetId();
    if (AsId < 0) DodajAliasAsortymentu(T->GetAsId(), NazwaAsortymentu);
    if (JMId < 0) DodajAliasJednostki(T->GetJMId(), NazwaJednostki);
  }
  // Only lines that got a product are ticked.
  if (Wynik >= 0) Stany.Wybrane->Add(linia);
  // Cleared so the next line's hooks do not prefill this line's names.
  DSAsortymenty.Nieznany.clear();
  DSJM.Nieznany.clear();
  return Wynik;
}

// ================================================================ actions

void TFmHLVPorownanieEDI::SbWyborClick(TObject*) {
  // Only an unlinked current line can be given a product; cancelling the code entry or choosing no
  // product leaves it unlinked.
  const int L = BiezacaLinia();
  if (L < 0 || !Stany.Niepowiazane.Contains(L)) return;
  TDmHLVListaTowarow* Lista = PobierzListeTowarow();
  auto Kody = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, FWykazy);
  Kody->Odswiez();
  int TowId = -1;
  std::string Kod;
  bool ZListy = false, PelnyKodWazony = false, IloscFlag = false;
  unsigned char RodzajWartosci = 0;
  long double WartoscZKodu = 0, Ilosc = 0;
  if (!WprowadzKodTowaru(TowId, Kod, Lista, Kody.get(), ZListy, 2, PelnyKodWazony, RodzajWartosci, WartoscZKodu,
                         Ilosc, IloscFlag, nullptr, nullptr, nullptr) ||
      TowId < 0)
    return;
  Lista->IdDoUstawienia = TowId;
  FLinie->SetPosition(L);
  std::string Pierwszy;
  int IleKodow = 0;
  // Counts the line's non-empty codes and keeps the first of them.
  for (const std::string& K : KodyLiniiEDI(Pole(FLinie, "Kody")->GetAsString()))
    if (!Trim(K).empty() && IleKodow++ == 0) Pierwszy = Trim(K);
  bool Powiaz = true;
  // The first code is offered to the chosen product only when products may be changed and the code
  // lookup returns 0.
  if (IleKodow > 0 && CzyMoznaZmieniacTowary()) {
    int Posiadacz;
    bool Aktywny;
    std::string Opis;
    if (Kody->ZnajdzTowarWgKodu(Pierwszy, Posiadacz, Aktywny, Opis, nullptr, nullptr, nullptr, nullptr) == 0) {
      // A pack quantity is passed only for a single-code line; a value that is not positive, or
      // that rounds to 1 at 3 places (e.g. 1.0004), is sent as 0.
      long double WZgrzewce = IleKodow == 1 ? IloscZPola(Pole(FLinie, "IleWZgrzewce"), false) : 0;
      if (WZgrzewce <= 0 || TxfTools(WZgrzewce).Round(3) == 1) WZgrzewce = 0;
      Powiaz = ZmienKodTowaru(FWykazy, TowId, Pierwszy, WZgrzewce);
    }
  }
  // If the code change was refused, the line stays unlinked and unticked.
  if (!Powiaz) return;
  // Positioned again so TowId is written to line L after the calls above.
  FLinie->SetPosition(L);
  Pole(FLinie, "TowId")->SetAsInteger(TowId);
  Stany.Wybrane->Add(L);
  PrzeliczStanyLinii();
  GrLinie->InvalidateRowEx(L);
}

void TFmHLVPorownanieEDI::SbKartaNowyClick(TObject*) {
  const int L = BiezacaLinia();
  if (L < 0) return;
  FLinie->SetPosition(L);
  THLVBuforTowarow* Bufor = FWykazy->BuforTowarow.Utworzony();
  // An unlinked line gets a new card and its product id; a linked line opens its product's card.
  // Either way the product is reloaded into the buffer, and nothing changes if the card is not
  // saved.
  if (Stany.Niepowiazane.Contains(L)) {
    if (!CzyMoznaZakladacKarty()) return;
    PrzygotujZakladanieKart();
    const int TowId = ZalozKarteTowaru(L);
    if (TowId < 0) return;
    FLinie->SetPosition(L);
    Pole(FLinie, "TowId")->SetAsInteger(TowId);
    Bufor->WczytajTowar(TowId, TDateTime(0.0));
  } else {
    const int TowId = Pole(FLinie, "TowId")->GetAsInteger();
    auto Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(FWykazy);
    Towar->Wczytaj(TowId);
    if (!Towar->Edytuj()) return;
    Bufor->WczytajTowar(TowId, TDateTime(0.0));
  }
  GrLinie->InvalidateRowEx(L);
  PrzeliczStanyLinii();
}

void TFmHLVPorownanieEDI::ZakladajKartyKrok(TFmHLVProgress* Postep, bool& Koniec) {
  // The texts are set only on the first step of a run.
  if (LicznikKart == 0) {
    UstawProgressTekst1(Postep, "Zakladanie nowych kart towarów");
    UstawProgressTekst2(Postep, "");
    UstawProgressTekst3(Postep, "");
  }
  if (Postep->GetPrzerwano()) {
    Koniec = true;
    return;
  }
  // Each step makes up to 5 cards, with LicznikKart indexing into Niepowiazane. With 12 unlinked
  // lines, the steps handle 0–4, 5–9 and 10–11 at 0%, 41% and 83%. With none, the run ends before
  // any division.
  const int Ile = Stany.Niepowiazane.GetCount();
  for (int I = 0; I < 5; ++I) {
    if (LicznikKart >= Ile) {
      Koniec = true;
      return;
    }
    if (I == 0) UstawProgress(Postep, LicznikKart * 100 / Ile);
    const int L = Stany.Niepowiazane.GetValues(LicznikKart);
    // A failed card only asks whether to stop; the counter still moves on, so that line is left
    // unlinked.
    const int TowId = ZalozKarteTowaru(L);
    if (TowId >= 0) {
      FLinie->SetPosition(L);
      Pole(FLinie, "TowId")->SetAsInteger(TowId);
    } else if (Tak("Czy przerwać operację zakładania kart towarów ?", "Zakladanie nowych kart towarów", false)) {
      Koniec = true;
    }
    ++LicznikKart;
    if (Koniec) return;
  }
}

void TFmHLVPorownanieEDI::SbNoweWszystkieClick(TObject*) {
  // Nothing happens without card rights or when the question is declined.
  if (!CzyMoznaZakladacKarty() ||
      !Tak("Czy zakładać karty towarów dla pozycji niepowiązanych ?", "Zakładanie nowych towarów", true))
    return;
  PrzygotujZakladanieKart();
  // Each card may open its form, so the run goes on the window's timer.
  BezOdswiezania([this] {
    WykonajCyklicznieZPostepem(
        FWykazy, true, 100, [this](TFmHLVProgress* P, bool& Koniec) { ZakladajKartyKrok(P, Koniec); }, nullptr);
  });
  // The new products reach the buffer once, before the lines are classified.
  PokazBledy([this] {
    FWykazy->OdswiezBuforTowarow(true);
  });
  // The whole grid is repainted, because any unlinked line may now have a product.
  GrLinie->Invalidate();
  PrzeliczStanyLinii();
}
