/*
 * Loads, saves, extends and edits the two logistic lists, shipping kinds and couriers, and checks
 * whether an entry is still set on any contractor. A list is read by joining its numbered
 * configuration pieces in number order and splitting the result on ";". It is written by joining
 * the entries with ";" and cutting the text with CzesciTekstuKonfiguracji. Dodaj and Konfiguruj
 * both reload before they change anything and save afterwards, so the copy they edit is the stored
 * one.
 */
#include "backoffice/dictionaries/contractors/Uhlvdlog.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Fhlvklt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Where one list is stored: its configuration group, the name prefix of its pieces, and the
// contractor description meaning that holds a contractor's chosen entry.
struct TRodzajListy {
  const char* Grupa;
  const char* Prefiks;
  int Znaczenie;
};

const TRodzajListy Wysylki{"Dane_logistyczne_wysylki", "Rodzaje_wysylki_", 63};
const TRodzajListy Kurierzy{"Dane_logistyczne_kurierzy", "Kurierzy_", 64};

// Spaces and control characters count as blank; the cast to unsigned keeps bytes above 127 from
// counting as blank.
bool Pusty(char c) { return static_cast<unsigned char>(c) <= ' '; }

void WczytajListe(THLVBazaDanych* Baza, const TRodzajListy& R, TStringList* Lista) {
  TMConfig Cfg(nullptr);
  Baza->WczytajKonfiguracje(&Cfg, R.Grupa);
  // The pieces join in the order they were cut, whatever order the rows
  // come in; a name without its number goes after them.
  std::vector<std::pair<int, std::string>> Czesci;
  const std::string Prefiks = R.Prefiks;
  for (int i = 0; i < Cfg.Params()->Count(); ++i) {
    TMCfgParam* P = (*Cfg.Params())[i];
    const std::string Nazwa = P->Name();
    // A piece named prefix plus number, with the prefix compared without case, sorts by that
    // number; e.g. "kurierzy_2" gives 2. Any other name, or a tail that is not a number, gives -1,
    // and -1 goes last below.
    int n = Nazwa.size() > Prefiks.size() && CompareText(Nazwa.substr(0, Prefiks.size()), Prefiks) == 0
                ? StrToIntDef(Nazwa.substr(Prefiks.size()), -1)
                : -1;
    Czesci.emplace_back(n < 0 ? INT32_MAX : n, P->GetAsString());
  }
  // The sort is stable, so pieces without a number keep the order in which the rows came.
  std::stable_sort(Czesci.begin(), Czesci.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::string Tekst;
  for (const auto& C : Czesci) Tekst += C.second;
  TStringList Pola;
  TxTools(Tekst).ParseLineFields(&Pola, ';');
  // Each field is trimmed again, so blanks around ";" never become part of an entry.
  for (int i = 0; i < Pola.Count(); ++i) Lista->Add(Trim(Pola[i]));
}

void ZapiszListe(THLVBazaDanych* Baza, const TRodzajListy& R, TStringList* Lista) {
  std::string Tekst;
  // The entries are joined with ";" between them; e.g. {"A", "B"} gives "A;B".
  for (int i = 0; i < Lista->Count(); ++i) Tekst += (i ? ";" : "") + (*Lista)[i];
  TMConfig Cfg(nullptr);
  const std::vector<std::string> Czesci = CzesciTekstuKonfiguracji(Tekst);
  // Pieces are numbered from 0 in cut order, which is the order WczytajListe joins them back in.
  for (size_t n = 0; n < Czesci.size(); ++n) {
    TMCfgParam* P = Cfg.Params()->Add();
    P->SetName(R.Prefiks + IntToStr(int(n)));
    P->SetValue(Czesci[n]);
  }
  Baza->ZapiszKonfiguracje(&Cfg, R.Grupa);
}

bool CzyUzywany(THLVBazaDanych* Baza, const TRodzajListy& R, const std::string& Tekst, std::string& Komunikat,
                const std::string& Poczatek, const std::string& Koniec) {
  // An empty entry is never reported as used, and no query runs for it.
  if (Tekst.empty()) return false;
  // The entry's own characters only: quotes and wildcards stand for themselves.
  TZapytanieSlownika Z(Baza, true);
  std::string Ids;
  int Licznik = 0;
  // Finds the contractors whose description of the list's meaning matches the entry; the pattern
  // is built for the database kind.
  for (Z.Otworz("select KontrId from KontrOpis where Znaczenie = " + IntToStr(R.Znaczenie) + " and Tekst like " +
                LiteralSQL(WzorzecLike(Tekst, Baza->GetRodzajBazyDanych() == rbdPostgreSQL)));
       !Z.Koniec(); Z.Dalej()) {
    // Collects 11 ids at most: the 12th row adds "..." and stops the loop.
    if (Licznik > 10) {
      Ids += "...";
      break;
    }
    if (Licznik > 0) Ids += ", ";
    Ids += IntToStr(Z.Pole("KontrId")->GetAsInteger());
    ++Licznik;
  }
  if (Licznik == 0) return false;
  // E.g. "Kurier: X jest wybrany na kontrahentach o id: 5, 9", a line break, and then the ending.
  Komunikat = Poczatek + Tekst + " jest wybrany na kontrahentach o id: " + Ids + "\n" + Koniec;
  return true;
}

}  // namespace

// While more than 256 characters remain, a piece of 255 is cut. The cut then steps back past
// blanks on either side of it. E.g. 600 characters without blanks give pieces of 255, 255 and 90.
std::vector<std::string> CzesciTekstuKonfiguracji(const std::string& tekst) {
  std::vector<std::string> Czesci;
  size_t Od = 0;
  while (tekst.size() - Od > 256) {
    size_t Dl = 255;
    while (Dl > 1 && (Pusty(tekst[Od + Dl - 1]) || Pusty(tekst[Od + Dl]))) --Dl;
    Czesci.push_back(tekst.substr(Od, Dl));
    Od += Dl;
  }
  // The rest is at most 256 characters; an empty text gives no pieces at all.
  if (Od < tekst.size()) Czesci.push_back(tekst.substr(Od));
  return Czesci;
}

THLVDaneLogistyczne::THLVDaneLogistyczne(TDmHLVWDWykazy* wykazy)
    : Wykazy(wykazy), FRodzajeWysylki(std::make_unique<TStringList>()), FKurierzy(std::make_unique<TStringList>()) {}

THLVDaneLogistyczne::~THLVDaneLogistyczne() = default;

void THLVDaneLogistyczne::Wczytaj() {
  // Cleared first because WczytajListe only appends.
  FRodzajeWysylki->Clear();
  FKurierzy->Clear();
  WczytajListe(Wykazy->BazaDanych, Wysylki, FRodzajeWysylki.get());
  WczytajListe(Wykazy->BazaDanych, Kurierzy, FKurierzy.get());
}

void THLVDaneLogistyczne::Zapisz() {
  ZapiszListe(Wykazy->BazaDanych, Wysylki, FRodzajeWysylki.get());
  ZapiszListe(Wykazy->BazaDanych, Kurierzy, FKurierzy.get());
}

int THLVDaneLogistyczne::GetLiczbaRodzajowWysylki() const { return FRodzajeWysylki->Count(); }
int THLVDaneLogistyczne::GetLiczbaKurierow() const { return FKurierzy->Count(); }

std::string THLVDaneLogistyczne::GetRodzajWysylki(int indeks) const {
  return indeks >= 0 && indeks < FRodzajeWysylki->Count() ? (*FRodzajeWysylki)[indeks] : "";
}

std::string THLVDaneLogistyczne::GetKurier(int indeks) const {
  return indeks >= 0 && indeks < FKurierzy->Count() ? (*FKurierzy)[indeks] : "";
}

bool THLVDaneLogistyczne::CzyRodzajWysylkiUzywany(const std::string& tekst, std::string& komunikat) {
  return CzyUzywany(Wykazy->BazaDanych, Wysylki, tekst, komunikat, "Rodzaj wysyłki: ",
                    "Nie można usunąć tego rodzaju wysyłki dopóki jest on ustawiony na dowolnym kontrahencie.");
}

bool THLVDaneLogistyczne::CzyKurierUzywany(const std::string& tekst, std::string& komunikat) {
  return CzyUzywany(Wykazy->BazaDanych, Kurierzy, tekst, komunikat, "Kurier: ",
                    "Nie można usunąć tego kuriera dopóki jest on ustawiony na dowolnym kontrahencie.");
}

bool THLVDaneLogistyczne::Dodaj(TStringList* lista, const std::string& tekst) {
  // Stored as the list's own entries are read back, so that a second add
  // finds it and it never splits in two.
  std::string T = Trim(tekst);
  // Semicolons are removed because ";" separates stored entries, and the text is trimmed again for
  // blanks they left; e.g. " A ; " gives "A".
  T.erase(std::remove(T.begin(), T.end(), ';'), T.end());
  T = Trim(T);
  if (T.empty()) return false;
  // Another workstation's additions are kept: the lists are read afresh.
  Wczytaj();
  for (int i = 0; i < lista->Count(); ++i)
    if (TxTools((*lista)[i]).Compare(T, false) == 0) return false;
  lista->Add(T);
  // Both lists are written, even though only one of them changed.
  Zapisz();
  return true;
}

bool THLVDaneLogistyczne::DodajRodzajWysylki(const std::string& tekst) { return Dodaj(FRodzajeWysylki.get(), tekst); }
bool THLVDaneLogistyczne::DodajKuriera(const std::string& tekst) { return Dodaj(FKurierzy.get(), tekst); }

bool THLVDaneLogistyczne::Konfiguruj(bool rodzajeWysylki, bool edycja) {
  // Reloaded so that the editor starts from what is stored now.
  Wczytaj();
  TStringList* Lista = rodzajeWysylki ? FRodzajeWysylki.get() : FKurierzy.get();
  // Given to the editor as the removal check; it picks the query by the same flag that chose the
  // list.
  THLVSprawdzenieUsuniecia Sprawdz = [this, rodzajeWysylki](const std::string& t, std::string& k) {
    return rodzajeWysylki ? CzyRodzajWysylkiUzywany(t, k) : CzyKurierUzywany(t, k);
  };
  // Nothing is written when the editor returns false.
  if (!TFmHLVKonfiguracjaListyTekstow::Wykonaj(
          Lista, rodzajeWysylki ? "Rodzaje wysyłki - konfiguracja" : "Kurierzy - konfiguracja",
          rodzajeWysylki ? "Rodzaj wysyłki" : "Kurier", Sprawdz, edycja))
    return false;
  Zapisz();
  return true;
}
