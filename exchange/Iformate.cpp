/*
 * Builds, compares and merges the records the exchange keeps for the shop: payments, rates, units,
 * users, assortments, groups, parameters, categories, articles, currencies and warehouses. The
 * constructors copy each record's fields, and a nested collection is copied from a pointer only
 * when that pointer is not null. CzyRowne compares two records of one kind field by field, with
 * texts compared through Rowne. PorownajListy cuts a current list down to what differs from the
 * previous one. ScalListy then folds such a cut-down list back into the previous list. Both
 * templates act only when the rodzaj they are given matches the record type's own Rodzaj, so a
 * caller can pass one rodzaj to every instantiation and only the matching list changes.
 */
#include "exchange/Iformate.h"

#include <cstring>
#include <type_traits>

namespace {

// Texts compare byte by byte up to their terminating zero, letter case counts.
bool Rowne(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }

// No set and an empty set are the same to the shop: both mean the group has
// no values of that parameter.
bool RowneWartosci(const std::optional<DaneGrupy::ZbiorWartosci>& a,
                   const std::optional<DaneGrupy::ZbiorWartosci>& b) {
  // An absent set and a present but empty set count as the same "empty" value.
  const bool pustyA = !a || a->empty();
  const bool pustyB = !b || b->empty();
  // When either side is empty, they are equal only if both are, so an empty set never equals one
  // with values; when both have values, the sets are compared element by element.
  if (pustyA || pustyB) return pustyA == pustyB;
  return *a == *b;
}

}  // namespace

// True when any field compared here differs; a field not named in this expression never makes two
// records count as different.
bool CzyInneDaneSklepu(const DaneSklepu& a, const DaneSklepu& b) {
  return !(Rowne(a.nazwa1, b.nazwa1) && Rowne(a.ulica, b.ulica) && Rowne(a.kod_pocztowy, b.kod_pocztowy) &&
           Rowne(a.miasto, b.miasto) && Rowne(a.email, b.email) && Rowne(a.telefon, b.telefon) &&
           Rowne(a.fax, b.fax) && Rowne(a.bank1, b.bank1) && Rowne(a.konto1, b.konto1) && Rowne(a.nip, b.nip) &&
           a.nr_sklepu == b.nr_sklepu && Rowne(a.nr_seryjny, b.nr_seryjny));
}

// A plain copy assignment, so every field of the target is overwritten, not only the ones
// CzyInneDaneSklepu compares.
void KopiujDaneSklepu(const DaneSklepu& zrodlo, DaneSklepu& cel) { cel = zrodlo; }

// The precision comes in as a double and is stored truncated toward zero, so 2.9 becomes 2 and
// -0.5 becomes 0.
DaneJednostki::DaneJednostki(int32_t jm_id, bool do_usuniecia, const std::string& jm_nazwa, double jm_precyzja)
    : jm_id(jm_id), do_usuniecia(do_usuniecia), jm_nazwa(jm_nazwa), jm_precyzja(static_cast<int32_t>(jm_precyzja)) {}

DaneStawki::DaneStawki(int32_t vat_id, bool do_usuniecia, const std::string& nazwa_vat, double procent_vat,
                       bool czy_stawka_zw)
    : vat_id(vat_id), do_usuniecia(do_usuniecia), nazwa_vat(nazwa_vat), procent_vat(procent_vat),
      czy_stawka_zw(czy_stawka_zw) {}

DanePlatnosci::DanePlatnosci(int32_t platnosc_id, bool do_usuniecia, const std::string& nazwa_platnosci,
                             const std::string& typ_platnosci, bool reszta_dozwolona)
    : platnosc_id(platnosc_id), do_usuniecia(do_usuniecia), nazwa_platnosci(nazwa_platnosci),
      typ_platnosci(typ_platnosci), reszta_dozwolona(reszta_dozwolona) {}

DaneWaluty::DaneWaluty(int32_t waluta_id, bool do_usuniecia, const std::string& waluta_nazwa,
                       const std::string& waluta_symbol, double waluta_kurs)
    : waluta_id(waluta_id), do_usuniecia(do_usuniecia), waluta_nazwa(waluta_nazwa), waluta_symbol(waluta_symbol),
      waluta_kurs(waluta_kurs) {}

DaneMagazyn::DaneMagazyn(int32_t magazyn_id, bool do_usuniecia, const std::string& magazyn_nazwa)
    : magazyn_id(magazyn_id), do_usuniecia(do_usuniecia), magazyn_nazwa(magazyn_nazwa) {}

DaneUzytkownika::DaneUzytkownika(int32_t uzytkownik_id, bool do_usuniecia, const std::string& login,
                                 const std::string& nazwa, const std::string& nr_kasjera)
    : uzytkownik_id(uzytkownik_id), do_usuniecia(do_usuniecia), login(login), nazwa(nazwa), nr_kasjera(nr_kasjera) {}

// A null pod_asortymenty leaves the member as it was default-initialised; CzyRowne then compares
// it by size and content like any other.
DaneAsortymentu::DaneAsortymentu(int32_t asortyment_id, bool do_usuniecia, const std::string& asortyment_nazwa,
                                 const std::string& folder_zdjec, const std::string& asortyment_zdjecie,
                                 int32_t kategoria_id, const Podasortymenty* pod_asortymenty)
    : asortyment_id(asortyment_id), do_usuniecia(do_usuniecia), asortyment_nazwa(asortyment_nazwa),
      folder_zdjec(folder_zdjec), asortyment_zdjecie(asortyment_zdjecie), kategoria_id(kategoria_id) {
  if (pod_asortymenty != nullptr) this->pod_asortymenty = *pod_asortymenty;
}

// Either pointer may be null; that member then keeps its default value.
DaneGrupy::DaneGrupy(int32_t grupa_id, bool do_usuniecia, const std::string& grupa_nazwa,
                     const std::string& grupa_opis, const std::set<int32_t>* kategorie,
                     const ParametryGrupy* parametry)
    : grupa_id(grupa_id), do_usuniecia(do_usuniecia), grupa_nazwa(grupa_nazwa), grupa_opis(grupa_opis) {
  if (kategorie != nullptr) this->kategorie = *kategorie;
  if (parametry != nullptr) this->parametry = *parametry;
}

ListaWartosciParametru::ListaWartosciParametru(int32_t kolejnosc, const std::string& tekst, int32_t wartosc)
    : kolejnosc(kolejnosc), tekst(tekst), wartosc(wartosc) {}

// A null listy_wartosci leaves the value lists as they were default-initialised.
DaneParametru::DaneParametru(int32_t parametr_id, bool do_usuniecia, const std::string& nazwa_parametru,
                             int32_t typ_parametru, int32_t wartosc_min, int32_t wartosc_max,
                             const ListyWartosci* listy_wartosci)
    : parametr_id(parametr_id), do_usuniecia(do_usuniecia), nazwa_parametru(nazwa_parametru),
      typ_parametru(typ_parametru), wartosc_min(wartosc_min), wartosc_max(wartosc_max) {
  if (listy_wartosci != nullptr) this->listy_wartosci = *listy_wartosci;
}

// A null parametry_kategorii leaves that member at its default value.
DaneKategorii::DaneKategorii(int32_t kategoria_id, bool do_usuniecia, const std::string& nazwa_kategorii,
                             const std::string& folder_zdjec, const std::string& zdjecie_kategorii,
                             const ParametryKategorii* parametry_kategorii)
    : kategoria_id(kategoria_id), do_usuniecia(do_usuniecia), nazwa_kategorii(nazwa_kategorii),
      folder_zdjec(folder_zdjec), zdjecie_kategorii(zdjecie_kategorii) {
  if (parametry_kategorii != nullptr) this->parametry_kategorii = *parametry_kategorii;
}

DaneArtykulu::DaneArtykulu(int32_t artykul_id, const std::string& artykul_nazwa)
    : artykul_id(artykul_id), artykul_nazwa(artykul_nazwa) {}

DanePromocji::DanePromocji(int32_t id_promocji, bool do_usuniecia, int32_t typ_promocji,
                           const std::string& opis_promocji, TDateTime termin_prom_od, TDateTime termin_prom_do,
                           double cena_prom_detaliczna, double cena_prom_hurtowa, double cena_prom_nocna,
                           double cena_prom_dodatkowa, TDateTime data_aktualizacji)
    : id_promocji(id_promocji), do_usuniecia(do_usuniecia), typ_promocji(typ_promocji), opis_promocji(opis_promocji),
      termin_prom_od(termin_prom_od), termin_prom_do(termin_prom_do), cena_prom_detaliczna(cena_prom_detaliczna),
      cena_prom_hurtowa(cena_prom_hurtowa), cena_prom_nocna(cena_prom_nocna), cena_prom_dodatkowa(cena_prom_dodatkowa),
      data_aktualizacji(data_aktualizacji) {}

// Builds a record that only marks the end of a promotion: it is flagged for deletion, its dates
// are TDateTime(0.0), its prices are 0, and TylkoKoniec is set.
DanePromocji DanePromocji::Koniec(int32_t id_promocji) {
  DanePromocji d(id_promocji, true, 0, std::string(), TDateTime(0.0), TDateTime(0.0), 0, 0, 0, 0, TDateTime(0.0));
  d.TylkoKoniec = true;
  return d;
}

DaneStanuMagazynu::DaneStanuMagazynu(double stan_magazynu, double blokada_stanu, double cena_magazynowa,
                                     double stan_magazynu_min, double stan_magazynu_max, double rezerwacja_ilosci)
    : stan_magazynu(stan_magazynu), blokada_stanu(blokada_stanu), cena_magazynowa(cena_magazynowa),
      stan_magazynu_min(stan_magazynu_min), stan_magazynu_max(stan_magazynu_max),
      rezerwacja_ilosci(rezerwacja_ilosci) {}

// ------------------------------------------------------------------ equality

bool CzyRowne(const DaneJednostki& a, const DaneJednostki& b) {
  return a.jm_id == b.jm_id && a.do_usuniecia == b.do_usuniecia && Rowne(a.jm_nazwa, b.jm_nazwa) &&
         a.jm_precyzja == b.jm_precyzja;
}

bool CzyRowne(const DaneStawki& a, const DaneStawki& b) {
  // Doubles such as procent_vat are compared with ==, so the values must match exactly.
  return a.vat_id == b.vat_id && a.do_usuniecia == b.do_usuniecia && Rowne(a.nazwa_vat, b.nazwa_vat) &&
         a.procent_vat == b.procent_vat && a.czy_stawka_zw == b.czy_stawka_zw;
}

bool CzyRowne(const DanePlatnosci& a, const DanePlatnosci& b) {
  return a.platnosc_id == b.platnosc_id && a.do_usuniecia == b.do_usuniecia &&
         Rowne(a.nazwa_platnosci, b.nazwa_platnosci) && Rowne(a.typ_platnosci, b.typ_platnosci) &&
         a.reszta_dozwolona == b.reszta_dozwolona;
}

bool CzyRowne(const DaneWaluty& a, const DaneWaluty& b) {
  return a.waluta_id == b.waluta_id && a.do_usuniecia == b.do_usuniecia && Rowne(a.waluta_nazwa, b.waluta_nazwa) &&
         Rowne(a.waluta_symbol, b.waluta_symbol) && a.waluta_kurs == b.waluta_kurs;
}

bool CzyRowne(const DaneMagazyn& a, const DaneMagazyn& b) {
  return a.magazyn_id == b.magazyn_id && a.do_usuniecia == b.do_usuniecia && Rowne(a.magazyn_nazwa, b.magazyn_nazwa);
}

bool CzyRowne(const DaneUzytkownika& a, const DaneUzytkownika& b) {
  return a.uzytkownik_id == b.uzytkownik_id && a.do_usuniecia == b.do_usuniecia && Rowne(a.login, b.login) &&
         Rowne(a.nazwa, b.nazwa) && Rowne(a.nr_kasjera, b.nr_kasjera);
}

bool CzyRowne(const DaneAsortymentu& a, const DaneAsortymentu& b) {
  if (!(a.asortyment_id == b.asortyment_id && a.do_usuniecia == b.do_usuniecia &&
        Rowne(a.asortyment_nazwa, b.asortyment_nazwa) && Rowne(a.folder_zdjec, b.folder_zdjec) &&
        Rowne(a.asortyment_zdjecie, b.asortyment_zdjecie) && a.kategoria_id == b.kategoria_id))
    return false;
  // The sizes match and every id of a is found in b with the same name, so the two maps hold the
  // same ids with the same names.
  if (a.pod_asortymenty.size() != b.pod_asortymenty.size()) return false;
  for (const auto& [id, nazwa] : a.pod_asortymenty) {
    const auto it = b.pod_asortymenty.find(id);
    if (it == b.pod_asortymenty.end() || !Rowne(nazwa, it->second)) return false;
  }
  return true;
}

bool CzyRowne(const DaneGrupy& a, const DaneGrupy& b) {
  if (!(a.grupa_id == b.grupa_id && a.do_usuniecia == b.do_usuniecia && Rowne(a.grupa_opis, b.grupa_opis) &&
        Rowne(a.grupa_nazwa, b.grupa_nazwa)))
    return false;
  // The categories must be the same set; a category present in only one record makes the groups
  // differ.
  if (a.kategorie != b.kategorie) return false;
  if (a.parametry.size() != b.parametry.size()) return false;
  for (const auto& [id, wartosci] : a.parametry) {
    const auto it = b.parametry.find(id);
    // Parameter values go through RowneWartosci, so a parameter with no set on one side and an
    // empty set on the other does not make the groups differ.
    if (it == b.parametry.end() || !RowneWartosci(wartosci, it->second)) return false;
  }
  return true;
}

bool CzyRowne(const ListaWartosciParametru& a, const ListaWartosciParametru& b) {
  return a.kolejnosc == b.kolejnosc && Rowne(a.tekst, b.tekst) && a.wartosc == b.wartosc;
}

bool CzyRowne(const DaneParametru& a, const DaneParametru& b) {
  if (!(a.parametr_id == b.parametr_id && a.do_usuniecia == b.do_usuniecia &&
        Rowne(a.nazwa_parametru, b.nazwa_parametru) && a.typ_parametru == b.typ_parametru &&
        a.wartosc_min == b.wartosc_min && a.wartosc_max == b.wartosc_max))
    return false;
  if (a.listy_wartosci.size() != b.listy_wartosci.size()) return false;
  // The same size check and key lookup as for subassortments, with each entry compared by its
  // order, text and value.
  for (const auto& [klucz, pozycja] : a.listy_wartosci) {
    const auto it = b.listy_wartosci.find(klucz);
    if (it == b.listy_wartosci.end() || !CzyRowne(pozycja, it->second)) return false;
  }
  return true;
}

bool CzyRowne(const DaneKategorii& a, const DaneKategorii& b) {
  // parametry_kategorii uses its own ==, with none of the empty-set leniency that groups get.
  return a.kategoria_id == b.kategoria_id && a.do_usuniecia == b.do_usuniecia &&
         Rowne(a.nazwa_kategorii, b.nazwa_kategorii) && Rowne(a.folder_zdjec, b.folder_zdjec) &&
         Rowne(a.zdjecie_kategorii, b.zdjecie_kategorii) && a.parametry_kategorii == b.parametry_kategorii;
}

bool CzyRowne(const DaneArtykulu& a, const DaneArtykulu& b) {
  return a.artykul_id == b.artykul_id && Rowne(a.artykul_nazwa, b.artykul_nazwa);
}

// ------------------------------------------------------ comparison and merge

namespace {

// DaneArtykulu is the one type listed here without do_usuniecia; for it, the two templates below
// skip everything that reads or sets that flag.
template <class T>
constexpr bool kMaFlageUsuniecia = !std::is_same_v<T, DaneArtykulu>;

}  // namespace

template <class T>
void PorownajListy(ListaDanych<T>& aktualna, ListaDanych<T>& poprzednia, int32_t rodzaj) {
  // A list of another kind stays untouched.
  if (rodzaj != T::Rodzaj) return;
  std::set<int32_t> zniknione;
  if constexpr (kMaFlageUsuniecia<T>) {
    // Each record that is in the previous list but not in the current one is flagged do_usuniecia
    // in the previous list itself. A copy of it goes into the current list. For example, previous
    // {1:A, 2:B} and current {1:A, 3:C} give current {2:B flagged, 3:C}.
    for (const auto& [id, poprzedni] : poprzednia) {
      if (aktualna.Zawiera(id)) continue;
      poprzedni->do_usuniecia = true;
      zniknione.insert(id);
      // The copy is added after the flag is set, so it carries do_usuniecia.
      aktualna.Dodaj(id, std::make_unique<T>(*poprzedni));
    }
  }
  auto& rekordy = aktualna.Rekordy();
  for (auto it = rekordy.begin(); it != rekordy.end();) {
    // Records that equal their previous counterparts are erased, which leaves only new, changed
    // and vanished records. Articles have no deletion copies, so a vanished article does not
    // appear at all.
    const T* poprzedni = poprzednia.Znajdz(it->first);
    // Without the zniknione check, each deletion copy would equal its flagged original in the
    // previous list and be erased again.
    if (poprzedni != nullptr && zniknione.count(it->first) == 0 && CzyRowne(*it->second, *poprzedni))
      it = rekordy.erase(it);
    else
      ++it;
  }
}

template <class T>
void ScalListy(const ListaDanych<T>& aktualna, ListaDanych<T>& poprzednia, int32_t rodzaj) {
  if (rodzaj != T::Rodzaj) return;
  for (const auto& [id, rekord] : aktualna) {
    bool usuniety = false;
    // For articles, usuniety stays false, so they are only ever assigned or added.
    if constexpr (kMaFlageUsuniecia<T>) usuniety = rekord->do_usuniecia;
    if (T* poprzedni = poprzednia.Znajdz(id)) {
      // A flagged record that is also in the previous list is removed from it. A flagged record
      // that the previous list does not hold is simply ignored.
      if (usuniety)
        poprzednia.Usun(id);
      else
        Przypisz(*poprzedni, *rekord);
    } else if (!usuniety) {
      // A record the shop is to delete has no place in the sent state.
      poprzednia.Dodaj(id, std::make_unique<T>(*rekord));
    }
  }
}

// The templates are defined in this file, so these lines instantiate them for the eleven listed
// types; another record type needs its own line here.
#define HLV_LISTA(T)                                                                   \
  template void PorownajListy<T>(ListaDanych<T>&, ListaDanych<T>&, int32_t);          \
  template void ScalListy<T>(const ListaDanych<T>&, ListaDanych<T>&, int32_t);

HLV_LISTA(DanePlatnosci)
HLV_LISTA(DaneStawki)
HLV_LISTA(DaneJednostki)
HLV_LISTA(DaneUzytkownika)
HLV_LISTA(DaneAsortymentu)
HLV_LISTA(DaneGrupy)
HLV_LISTA(DaneParametru)
HLV_LISTA(DaneKategorii)
HLV_LISTA(DaneArtykulu)
HLV_LISTA(DaneWaluty)
HLV_LISTA(DaneMagazyn)
#undef HLV_LISTA

void DanePotwierdzenia::Wyczysc() {
  // Ids and statuses go back to -1, dates and Zmiana go to 0, texts are emptied, and Zgodnosc goes
  // back to true.
  DokId = -1;
  IdZamowienia.clear();
  Status = -1;
  StatusWyslany = -1;
  UzId = -1;
  DokIdRealizujacy = -1;
  TekstStatusu.clear();
  NrDok.clear();
  DokRealizujacy.clear();
  Data = 0;
  DataRealizacji = 0;
  DataZadana = 0;
  Komentarz.clear();
  DotyczyDok.clear();
  // Each element of Teksty is emptied in place, so the container keeps its element count.
  for (auto& t : Teksty) t.clear();
  Zgodnosc = true;
  Zmiana = 0;
  // The positions are emptied last; nothing else in this reset depends on them.
  Pozycje.clear();
}
