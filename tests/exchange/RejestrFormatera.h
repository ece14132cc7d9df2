/*
 * Records, in call order, the name of each operation the exporter calls on this formatter, and
 * keeps what that call received. Dictionary lists go through Zapisz, which turns each record into
 * one "|"-separated line filed under its operation name in Rekordy. Shop data, contractor ids,
 * product id sets, stock states, promotions and confirmations are copied into public fields. Every
 * operation first goes through Wywolanie, so its name is logged and an installed Blad is called
 * before any of that call's data is stored. The remaining operations store nothing and return
 * false. Tests read the fields directly, or use Lista for one operation's lines.
 */
#pragma once
// A formatter that only records what the exporter hands it: the operations
// in order, each dictionary record as one line of text ("-" first for a
// record to delete), and copies of the product and confirmation data.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "exchange/Iformate.h"
#include "library/core/Qellist.h"

namespace hlvtest {

// %.10g keeps up to ten significant digits and drops trailing zeros, so 23.0 prints as "23" and
// 0.1 as "0.1", giving stable text for rates and percentages.
inline std::string Liczba(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

class RejestrFormatera : public IFormaterEksportu {
public:
  // Holds every logged call, including one whose Blad threw before its data was stored.
  std::vector<std::string> Wywolania;
  // A repeated call appends to the same vector rather than replacing it, and a call with an empty
  // list still creates its entry.
  std::map<std::string, std::vector<std::string>> Rekordy;  // by operation
  std::vector<DaneSklepu> Sklep;
  // Contractor ids in the order of the list's positions.
  std::vector<int> Kontrahenci;
  // Values of the two product id sets in index order; each further DodajTowary call appends to
  // them.
  std::vector<int> DoWyslania, DoUsuniecia;
  // These three are overwritten on each call, so they hold only the last call's data.
  StanyWMagazynie Stany;
  PointerIndexIndex Promocje;
  MapaPotwierdzen Potwierdzenia;
  // Raised in every operation when set: a generator's error path.
  std::function<void()> Blad;

  void Inicjuj(DefinicjePol*, SkIntHLVKonfig*, DefinicjePol*) override { Wywolanie("Inicjuj"); }
  // The comma operator logs the call and then yields false, so each of these operations writes
  // nothing and reports failure.
  bool ZapiszPlikEksportu(TStringList*) override { return Wywolanie("ZapiszPlikEksportu"), false; }
  bool ZapiszPlikStanu(const std::string&) override { return Wywolanie("ZapiszPlikStanu"), false; }
  bool ZbudujDokument() override { return Wywolanie("ZbudujDokument"), false; }
  bool ZapiszPlikPotwierdzen(TStringList*) override { return Wywolanie("ZapiszPlikPotwierdzen"), false; }

  void DodajDaneSklepu(const DaneSklepu& d) override {
    Wywolanie("DodajDaneSklepu");
    Sklep.push_back(d);
  }
  void DodajJednostkiMiary(const ListaDanych<DaneJednostki>& l) override {
    Zapisz("DodajJednostkiMiary", l, [](const DaneJednostki& r) {
      // A line starts with "-" only when do_usuniecia is set; e.g. a kept unit with id 3, name szt
      // and precision 0 gives "3|szt|0".
      return Znak(r.do_usuniecia) + Id(r.jm_id) + "|" + r.jm_nazwa + "|" + Id(r.jm_precyzja);
    });
  }
  void DodajStawkiVat(const ListaDanych<DaneStawki>& l) override {
    Zapisz("DodajStawkiVat", l, [](const DaneStawki& r) {
      // The rate goes through Liczba, and the last field is "zw" or empty, so a kept plain rate
      // with id 1, name A and 23.0 gives "1|A|23|".
      return Znak(r.do_usuniecia) + Id(r.vat_id) + "|" + r.nazwa_vat + "|" + Liczba(r.procent_vat) + "|" +
             (r.czy_stawka_zw ? "zw" : "");
    });
  }
  void DodajFormyPlatnosci(const ListaDanych<DanePlatnosci>& l) override {
    Zapisz("DodajFormyPlatnosci", l, [](const DanePlatnosci& r) {
      return Znak(r.do_usuniecia) + Id(r.platnosc_id) + "|" + r.nazwa_platnosci + "|" + r.typ_platnosci + "|" +
             (r.reszta_dozwolona ? "reszta" : "");
    });
  }
  void DodajWaluty(const ListaDanych<DaneWaluty>& l) override {
    Zapisz("DodajWaluty", l, [](const DaneWaluty& r) {
      return Znak(r.do_usuniecia) + Id(r.waluta_id) + "|" + r.waluta_nazwa + "|" + r.waluta_symbol + "|" +
             Liczba(r.waluta_kurs);
    });
  }
  void DodajMagazyny(const ListaDanych<DaneMagazyn>& l) override {
    Zapisz("DodajMagazyny", l,
           [](const DaneMagazyn& r) { return Znak(r.do_usuniecia) + Id(r.magazyn_id) + "|" + r.magazyn_nazwa; });
  }
  void DodajUzytkownikow(const ListaDanych<DaneUzytkownika>& l) override {
    Zapisz("DodajUzytkownikow", l, [](const DaneUzytkownika& r) {
      return Znak(r.do_usuniecia) + Id(r.uzytkownik_id) + "|" + r.login + "|" + r.nazwa + "|" + r.nr_kasjera;
    });
  }
  void DodajAsortymenty(const ListaDanych<DaneAsortymentu>& l) override {
    Zapisz("DodajAsortymenty", l, [](const DaneAsortymentu& r) {
      std::string s = Znak(r.do_usuniecia) + Id(r.asortyment_id) + "|" + r.asortyment_nazwa + "|" + r.folder_zdjec +
                      "|" + r.asortyment_zdjecie + "|" + Id(r.kategoria_id) + "|";
      // Each sub-assortment is written as "id=name;", so an empty map leaves the line ending in
      // "|".
      for (const auto& [id, nazwa] : r.pod_asortymenty) s += Id(id) + "=" + nazwa + ";";
      return s;
    });
  }
  void DodajGrupyTowarowe(const ListaDanych<DaneGrupy>& l) override {
    Zapisz("DodajGrupyTowarowe", l, [](const DaneGrupy& r) {
      std::string s = Znak(r.do_usuniecia) + Id(r.grupa_id) + "|" + r.grupa_nazwa + "|" + r.grupa_opis + "|";
      for (int k : r.kategorie) s += Id(k) + ";";
      s += "|";
      for (const auto& [par, wartosci] : r.parametry) {
        s += Id(par) + "=";
        // A null values pointer is written "brak", unlike an empty list, which gives "5=;";
        // parameter 5 with values 1 and 2 gives "5=1,2,;".
        if (!wartosci)
          s += "brak";
        else
          for (int w : *wartosci) s += Id(w) + ",";
        s += ";";
      }
      return s;
    });
  }
  void DodajParametry(const ListaDanych<DaneParametru>& l) override {
    Zapisz("DodajParametry", l, [](const DaneParametru& r) {
      std::string s = Znak(r.do_usuniecia) + Id(r.parametr_id) + "|" + r.nazwa_parametru + "|" + Id(r.typ_parametru) +
                      "|" + Id(r.wartosc_min) + "|" + Id(r.wartosc_max) + "|";
      for (const auto& [klucz, w] : r.listy_wartosci)
        s += Id(klucz) + ":" + Id(w.kolejnosc) + "=" + w.tekst + "=" + Id(w.wartosc) + ";";
      return s;
    });
  }
  void DodajKategorie(const ListaDanych<DaneKategorii>& l) override {
    Zapisz("DodajKategorie", l, [](const DaneKategorii& r) {
      std::string s = Znak(r.do_usuniecia) + Id(r.kategoria_id) + "|" + r.nazwa_kategorii + "|" + r.folder_zdjec + "|" +
                      r.zdjecie_kategorii + "|";
      for (const auto& [klucz, par] : r.parametry_kategorii) s += Id(klucz) + "=" + Id(par) + ";";
      return s;
    });
  }
  void DodajArtykuly(const ListaDanych<DaneArtykulu>& l) override {
    // Article lines carry no "-" prefix and hold only the id and the name.
    Zapisz("DodajArtykuly", l, [](const DaneArtykulu& r) { return Id(r.artykul_id) + "|" + r.artykul_nazwa; });
  }
  void DodajKontrahentow(TDmHLVListaKontrahentow& l) override {
    Wywolanie("DodajKontrahentow");
    // The list is walked by moving its cursor to each index and reading the current id.
    for (int i = 0; i < l.GetLiczbaElementow(); ++i) {
      l.SetPozycja(i);
      Kontrahenci.push_back(l.GetBiezaceId());
    }
  }
  // Only the send and delete sets, the stock states and the promotions are kept; the module, the
  // third set and the rates are ignored.
  void DodajTowary(TDmHLVWDWykazy&, TQelSetOfIntegers& doWyslania, const StanyWMagazynie& stany,
                   const PointerIndexIndex& promocje, TQelSetOfIntegers& doUsuniecia, TQelSetOfIntegers&,
                   StawkiTowarow&) override {
    Wywolanie("DodajTowary");
    for (int i = 0; i < doWyslania.GetCount(); ++i) DoWyslania.push_back(doWyslania.GetValues(i));
    for (int i = 0; i < doUsuniecia.GetCount(); ++i) DoUsuniecia.push_back(doUsuniecia.GetValues(i));
    Stany = stany;
    Promocje = promocje;
  }
  void DodajPotwierdzenia(const MapaPotwierdzen& p) override {
    Wywolanie("DodajPotwierdzenia");
    Potwierdzenia = p;
  }

  // The records of an operation, or none when it was not called.
  std::vector<std::string> Lista(const std::string& operacja) const {
    const auto it = Rekordy.find(operacja);
    // find does not insert, unlike Rekordy[], and the vector is returned as a copy.
    return it == Rekordy.end() ? std::vector<std::string>{} : it->second;
  }

private:
  static std::string Id(int v) { return std::to_string(v); }
  static std::string Znak(bool doUsuniecia) { return doUsuniecia ? "-" : ""; }
  void Wywolanie(const std::string& nazwa) {
    Wywolania.push_back(nazwa);
    // Blad runs after the name is logged, so a Blad that throws leaves the operation in Wywolania
    // while the storing that follows in the caller is skipped.
    if (Blad) Blad();
  }
  template <class T, class F>
  void Zapisz(const std::string& operacja, const ListaDanych<T>& l, F tekst) {
    Wywolanie(operacja);
    // The entry is created even for an empty list.
    auto& W = Rekordy[operacja];
    // Only the mapped value is formatted, through a dereference; the key is dropped, and the lines
    // follow the list's iteration order.
    for (const auto& [id, r] : l) W.push_back(tekst(*r));
  }
};

}  // namespace hlvtest
