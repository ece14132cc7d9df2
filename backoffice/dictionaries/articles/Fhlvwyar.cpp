/*
 * Builds the article list window, one row per article showing the values its sizes share. The
 * constructor drops header sections for fields that are not common to all sizes. DostosujDoKolumn
 * turns the remaining active sections into the set of result column groups that the list's buffer
 * loads. Refreshes first pull in buffer changes, then hand the progress window to the list for the
 * base refresh. Adding and removing also depend on user rights, on management from the head office
 * and on the shop's special blocks, which are read once and cached.
 */
#include "backoffice/dictionaries/articles/Fhlvwyar.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/articles/Fhlvfmar.h"
#include "backoffice/dictionaries/articles/Fhlvpawt.h"
#include "backoffice/dictionaries/articles/Fhlvzdje.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Fhlvtwf9.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvpoce.h"
#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// Bit numbers in the user's rights set: 11 gates removing articles, and 13 gates the columns
// marked ZPrawem13 in the table below.
constexpr int PrawoZmianTowarow = 11;
constexpr int PrawoCenZakupu = 13;

// One header section of the list, with the result column group that it makes the buffer load.
struct TKolumnaArtykulu {
  const char* Nazwa;
  const char* Tytul;
  int Rozmiar;
  // True makes the section right-aligned; false aligns it left and top.
  bool Liczba;
  int Grupa;  // column group of the buffer's result, -1 none
  // The column is loaded only when the user holds right 13 (PrawoCenZakupu); without it the
  // section may still show, but its group is never requested.
  bool ZPrawem13;
};

// Sections are added in this order, so the table's order is the header's order.
const TKolumnaArtykulu Kolumny[] = {
    {"ArtId", "ID", 90, true, -1, false},
    {"ArtNazwa", "Nazwa", 400, false, -1, false},
    {"Indeks1", "SWW", 100, false, 1, false},
    {"Indeks2", "PKWiU", 100, false, 2, false},
    {"Marza", "Marża zał.", 70, true, 4, true},
    {"MarzaEf", "Marża rz.", 70, true, 5, true},
    {"CenaEw", "Cena ewidencyjna", 110, true, 10, true},
    {"CenaDet", "Cena detaliczna", 110, true, 11, false},
    {"CenaHurt", "Cena hurtowa", 110, true, 12, false},
    {"CenaDod", "Cena dodatkowa", 110, true, 14, false},
    {"CenaNoc", "Cena nocna", 110, true, 13, false},
    {"Stawka", "Stawka VAT", 100, true, -1, false},
    {"JM", "JM", 80, false, 18, false},
    {"Asortyment", "Asortyment", 100, false, 22, false},
    {"Kategoria", "Kategoria", 100, false, 21, false},
    {"Opis1", "Opis1", 250, false, 23, false},
    {"Opis2", "Opis2", 250, false, 24, false},
    {"Opis3", "Opis3", 250, false, 25, false},
    {"Opis4", "Opis4", 250, false, 26, false},
    {"NazwaProducenta", "Producent", 200, false, 27, false},
};

// The common-field index a section's values depend on; -1 always kept.
int PoleWspolne(const std::string& nazwa) {
  static const struct {
    const char* Nazwa;
    int Pole;
  } Pola[] = {{"Indeks1", 6},  {"Indeks2", 7},  {"CenaEw", 0},     {"CenaDet", 1},    {"CenaHurt", 2},
              {"CenaDod", 3},  {"CenaNoc", 4},  {"JM", 8},         {"Asortyment", 9}, {"Kategoria", 10},
              {"Opis1", 16},   {"Opis2", 17},   {"Opis3", 18},     {"Opis4", 19},     {"NazwaProducenta", 23}};
  for (const auto& P : Pola)
    if (nazwa == P.Nazwa) return P.Pole;
  return -1;
}

// Tests bit nr of the database's rights set.
bool Prawo(TDmHLVWDWykazy* w, int nr) { return w->BazaDanych->GetUprawnienia().test(size_t(nr)); }

bool TowaryZCentrali(TDmHLVWDWykazy* w) { return HLVCzyZarzadzaCentrala(w, THLVZarzadzanieCentralne::Towary); }

}  // namespace

TFmHLVWykazArtykulow::TFmHLVWykazArtykulow(TComponent* owner, char tryb, TDmHLVListaArtykulow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazArtykulow");
  // Bit n of Wspolne says whether common field n is shared by all sizes of the article;
  // PoleWspolne gives n for each section.
  const THLVPolaTowaru Wspolne = WczytajPolaWspolneArtykulu(GetWykazy());
  for (const TKolumnaArtykulu& K : Kolumny) {
    const std::string N = K.Nazwa;
    const int Pole = PoleWspolne(N);
    // For example, Opis1 maps to field 16 and is dropped when bit 16 is clear, while ArtId maps to
    // -1 and is always kept.
    bool Usun = Pole >= 0 && !Wspolne.test(size_t(Pole));
    // A margin needs both prices of the sizes alike; the rate either.
    if (N == "Marza" || N == "MarzaEf") Usun = !(Wspolne.test(0) && Wspolne.test(1));
    // The VAT rate is dropped only when neither field 0 nor field 1 is shared, whereas the margins
    // above need both.
    if (N == "Stawka") Usun = !Wspolne.test(0) && !Wspolne.test(1);
    if (Usun) continue;
    KolumnaWykazu(Header, K.Nazwa, K.Tytul, K.Rozmiar, K.Liczba ? maRightBottom : maLeftTop, N == "ArtNazwa");
  }
  // The article list has no filter bar; height 0 keeps the hidden panel from taking space.
  PanFiltry->SetHeight(0);
  PanFiltry->SetVisible(false);
}

TDmHLVListaArtykulow* TFmHLVWykazArtykulow::PobierzListeArtykulow() {
  return static_cast<TDmHLVListaArtykulow*>(Lista);
}

std::string TFmHLVWykazArtykulow::SpecjalneBlokady() {
  // The flag is set before reading, so a failed read is not retried and leaves an empty string.
  if (!FBlokadyWczytane) {
    FBlokadyWczytane = true;
    FBlokady.clear();
    int Nr = 0, Ile = 0;
    // Only a shop that is part of a network has head-office commands; any other shop caches an
    // empty string.
    if (GetWykazy()->CzySklepWSieci(Nr, Ile, false)) {
      THLVPoleceniaCentraliDlaSklepu Polecenia(GetWykazy());
      Polecenia.Wczytaj();
      FBlokady = Polecenia.SpecjalneBlokadyWSklepie;
    }
  }
  return FBlokady;
}

void TFmHLVWykazArtykulow::WykonajOdswiezanie(TFmHLVProgress* postep) {
  // Buffer changes are loaded before the base refresh so that the rows it reads are current.
  WczytajZmianyBufora(GetWykazy(), postep);
  TDmHLVListaArtykulow* L = PobierzListeArtykulow();
  L->UstawOknoPostepu(postep);
  // Detaches the progress window from the list even when the base refresh throws, so the list
  // never keeps a pointer to a closed window.
  auto Sprzatanie = ScopeExit([&] { L->UstawOknoPostepu(nullptr); });
  TFmHLVWykazZwykly::WykonajOdswiezanie(postep);
}

void TFmHLVWykazArtykulow::UstawTytul(bool pelny) {
  if (!pelny) {
    SetCaption("Artykuły");
    return;
  }
  // Tryb 0 is browsing, 1 and 2 pick one article and higher modes pick many; for example, Tryb 1
  // with filter mleko and 12 rows gives: Wybierz artykuł "mleko" / znaleziono: 12.
  std::string T = Tryb == 0 ? "Artykuły" : Tryb <= 2 ? "Wybierz artykuł" : "Wybierz artykuły";
  const std::string& Filtr = PobierzListeArtykulow()->FFiltrNazwy;
  if (!Filtr.empty()) T += " \"" + Filtr + "\"";
  SetCaption(T + " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow()));
}

bool TFmHLVWykazArtykulow::DostosujDoKolumn() {
  TDmHLVListaArtykulow* L = PobierzListeArtykulow();
  const bool Prawo13 = Prawo(GetWykazy(), PrawoCenZakupu);
  TKolumnyWynikuListyTowarow Nowe;
  for (const TKolumnaArtykulu& K : Kolumny) {
    TMSection* S = Header->Sections()->Find(K.Nazwa);
    // Missing or hidden sections, columns with no group and right-13 columns without that right
    // add no group.
    if (!S || !S->Active() || K.Grupa < 0 || (K.ZPrawem13 && !Prawo13)) continue;
    Nowe.set(size_t(K.Grupa));
  }
  // Returns true only when the group set changed, which tells the caller that the data must be
  // reloaded.
  if (Nowe == L->FZbiorKolumn) return false;
  L->FZbiorKolumn = Nowe;
  return true;
}

bool TFmHLVWykazArtykulow::EdytujKontekst() {
  TDmHLVListaArtykulow* L = PobierzListeArtykulow();
  std::string T = L->FFiltrNazwy;
  // When the editor is cancelled, the old name filter stays and false is returned.
  if (!EdytujFiltrNazwyTowaru(T, "Artykuly", 0)) return false;
  L->FFiltrNazwy = T;
  return true;
}

bool TFmHLVWykazArtykulow::CzyMoznaDodacTeraz() {
  // Adding needs the base's consent, articles not managed from the head office, and permission
  // given the shop's special blocks.
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && !TowaryZCentrali(GetWykazy()) &&
         CzyMoznaZakladacKartotekiTowarow(GetWykazy(), SpecjalneBlokady());
}

bool TFmHLVWykazArtykulow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && Prawo(GetWykazy(), PrawoZmianTowarow);
}

bool TFmHLVWykazArtykulow::Usun() {
  if (!PotwierdzWOknie("Czy na pewno chcesz usunąć ten artykuł ?", "Artykuły")) return false;
  // Replication is checked only after the user confirms; a replicated article is never handed to
  // the base removal.
  if (CzyArtykulZCentrali(GetWykazy(), Lista->GetBiezaceId())) {
    Application->MessageBox("To jest artykuł replikowany z centrali. Nie można usunąć.", "Artykuły",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  return TFmHLVWykazZwykly::Usun();
}

void TFmHLVWykazArtykulow::PrzedOdswiezeniem(int sklepId, int id) {
  // A row id is kept for repositioning only when no shop id is given (negative); otherwise -1
  // clears any pending position.
  PobierzListeArtykulow()->FIdDoUstawienia = sklepId < 0 ? id : -1;
}

int TFmHLVWykazArtykulow::PozycjaPoOdswiezeniu() { return PobierzListeArtykulow()->Warunki().PozycjaBiezacego; }

bool TFmHLVWykazArtykulow::CzyKolumnaPrzeszukiwana(const std::string& nazwa) {
  // Only text sections take part in searching; the ID, prices, margins and VAT rate do not.
  return JednaZKolumn(nazwa, {"ArtNazwa", "Indeks1", "Indeks2", "Opis1", "Opis2", "Opis3", "Opis4", "NazwaProducenta",
                              "Asortyment", "Kategoria"});
}
