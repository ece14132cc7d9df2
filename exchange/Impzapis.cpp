// The customer and the lines of an order being stored (XmlImport).
#include <cmath>
#include <functional>
#include <map>

#include "backoffice/db/Uhlvdber.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Uhlvdlog.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "exchange/Xmlfimp.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"

namespace {

// The shop reads the tags that set the text, the operator the field.
[[noreturn]] void ZaDlugaWartosc(const std::string& znaczniki, const std::string& pole, size_t dlugosc, size_t limit) {
  // Throws EOdrzucenieZamowienia, which ZapiszKontrahenta passes on without logging, so the
  // contractor is not saved with a cut text. The message gives the tag path, the field name, the
  // length found and the limit.
  throw EOdrzucenieZamowienia("UWAGA: Za długa wartość w " + znaczniki + " kontrahenta (pole " + pole + "): " +
                              IntToStr(static_cast<int64_t>(dlugosc)) + " znaków, dozwolone " +
                              IntToStr(static_cast<int64_t>(limit)) + ". Dokument zostaje odrzucony.");
}

// A description is cut to its column when set: cut, the customer's shop id
// would no longer find it, and every order of it would add the customer again.
void SprawdzOpis(const std::string& znaczniki, const std::string& pole, const std::string& tekst) {
  // The trimmed text is measured in bytes against TDmHLVKontrahent::DlugoscOpisu. A text exactly
  // at the limit passes, and one byte more throws.
  const size_t dlugosc = Trim(tekst).size();
  constexpr size_t limit = TDmHLVKontrahent::DlugoscOpisu;
  if (dlugosc > limit) ZaDlugaWartosc(znaczniki, pole, dlugosc, limit);
}

// Field label for the refusal message: description 78 gives "opis 78".
std::string PoleOpisu(int znaczenie) { return "opis " + IntToStr(znaczenie); }

using TUstawienie = std::function<void(TDmHLVKontrahent*, const std::string&, const SkIntHLVKonfig&)>;

// What each tag of "nowy_kontrahent" changes in the contractor.
const std::map<std::string, TUstawienie>& UstawieniaKontrahenta() {
  // Built once, by the lambda below, on the first call, and later calls return the same map. Each
  // entry takes the contractor, the trimmed tag text and the configuration. ZapiszKontrahenta
  // ignores any tag that is not in the map.
  static const std::map<std::string, TUstawienie> mapa = [] {
    auto flaga = [](void (TDmHLVKontrahent::*f)(bool)) {
      // Any text other than the configured yes word sets the flag to false, so an empty tag clears
      // it.
      return [f](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig& c) { (k->*f)(t == c.TekstTak); };
    };
    auto tekst = [](void (TDmHLVKontrahent::*f)(const std::string&)) {
      return [f](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig&) { (k->*f)(t); };
    };
    auto staly = [](int rodzaj) {
      return [rodzaj](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig& c) {
        // Unlike flaga, a text other than yes leaves the contact kind untouched. When several of
        // these tags say yes, the last one in the document wins.
        if (t == c.TekstTak) k->UstawStaly(rodzaj);
      };
    };
    // An integer within the bounds, else nothing.
    auto calkowita = [](int od, int doN, std::function<void(TDmHLVKontrahent*, int)> f) {
      return [=](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig&) {
        // A value outside [od, doN] leaves the field as it was: poziom_cen 8 or platnosc_id 5
        // changes nothing.
        const int n = LiczbaCalkowita(t);
        if (n >= od && n <= doN) f(k, n);
      };
    };
    std::map<std::string, TUstawienie> m{
        {"czy_dostawca", flaga(&TDmHLVKontrahent::UstawDostawca)},
        {"czy_producent", flaga(&TDmHLVKontrahent::UstawProducent)},
        {"czy_odbiorca", flaga(&TDmHLVKontrahent::UstawOdbiorca)},
        {"czy_kontakt_staly", staly(1)},
        {"czy_kontakt_tymczasowy", staly(0)},
        {"czy_kontakt_umowa", staly(2)},
        {"czy_sklep_w_sieci", flaga(&TDmHLVKontrahent::UstawJestSklepem)},
        {"nr_sklepu", calkowita(0, INT32_MAX, [](TDmHLVKontrahent* k, int n) { k->UstawNrSklepu(n); })},
        {"nr_seryjny_sklepu", tekst(&TDmHLVKontrahent::UstawNrSeryjny)},
        {"nazwa", tekst(&TDmHLVKontrahent::UstawNazwe)},
        {"skrot", tekst(&TDmHLVKontrahent::UstawSkrot)},
        {"nazwa_na_przelewie1", tekst(&TDmHLVKontrahent::UstawNaPrzelewie1)},
        {"nazwa_na_przelewie2", tekst(&TDmHLVKontrahent::UstawNaPrzelewie2)},
        {"ulica", tekst(&TDmHLVKontrahent::UstawUlice)},
        {"kod_pocztowy", tekst(&TDmHLVKontrahent::UstawKod)},
        {"miejscowosc", tekst(&TDmHLVKontrahent::UstawMiasto)},
        {"nip", tekst(&TDmHLVKontrahent::UstawNIP)},
        {"nr_konta", tekst(&TDmHLVKontrahent::UstawKonto)},
        {"telefon", tekst(&TDmHLVKontrahent::UstawTelefon)},
        {"fax", tekst(&TDmHLVKontrahent::UstawFax)},
        {"email", tekst(&TDmHLVKontrahent::UstawEMail)},
        {"kod_kth", tekst(&TDmHLVKontrahent::UstawKodKontr)},
        {"nr_analityki", tekst(&TDmHLVKontrahent::UstawNrAnalityki)},
        {"nr_karty_klienta", tekst(&TDmHLVKontrahent::UstawKodKarty)},
        {"stan_punktow",
         [](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig& c) { k->UstawPunkty(c.TekstNaLiczbe(t)); }},
        {"ma_u_nas_rabat",
         [](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig& c) { k->UstawRabatOdb(c.TekstNaLiczbe(t)); }},
        {"poziom_cen", calkowita(1, 7, [](TDmHLVKontrahent* k, int n) { k->UstawPoziomCenSprzedazy(n); })},
        {"platnosc_id", calkowita(0, 4, [](TDmHLVKontrahent* k, int n) { k->UstawFormePlatOdb(n); })},
        {"termin_platnosci",
         [](TDmHLVKontrahent* k, const std::string& t, const SkIntHLVKonfig&) {
           // A negative term is stored as 0 rather than ignored.
           k->UstawTermPlatOdb(std::max(LiczbaCalkowita(t), 0));
         }},
        {"realizuj_zam_przez", calkowita(0, 5, [](TDmHLVKontrahent* k, int n) { k->UstawOpis(77, IntToStr(n)); })},
    };
    // These tags are stored as numbered descriptions. Each is length-checked before it is set,
    // because a cut description loses what the shop matches on.
    const std::pair<const char*, int8_t> opisy[] = {{"kod", 78},           {"wiek", 5},     {"katalog_lokalny", 2},
                                                    {"katalog_zdalny", 3}, {"notatki", 76}, {"komentarz", 74},
                                                    {"uwagi", 75}};
    // emplace adds every one of these, since none of their tags is already in m. The tag is copied
    // into a std::string so it can be joined into the message.
    for (const auto& [tag, znaczenie] : opisy)
      m.emplace(tag, [tag = std::string(tag), znaczenie = znaczenie](TDmHLVKontrahent* k, const std::string& t,
                                                                     const SkIntHLVKonfig&) {
        SprawdzOpis("<" + tag + ">", PoleOpisu(znaczenie), t);
        k->UstawOpis(znaczenie, t);
      });
    return m;
  }();
  return mapa;
}

// One part of the contractor's FTP connection definition replaced.
void UstawCzescFtp(TDmHLVKontrahent* k, const std::string& tag, const std::string& tekst) {
  std::string host, uzytkownik, haslo;
  int port = -1;
  bool pasywny = false;
  // Description 1 holds the whole FTP definition, so each of the three tags parses it, replaces
  // its own part and writes it back, and the tags combine in any order. A definition that fails to
  // parse starts from empty texts, port -1 and active mode.
  if (!RozbierzDefinicjePolaczeniaFTP(host, port, pasywny, uzytkownik, haslo, k->PobierzOpis(1))) {
    host.clear(), uzytkownik.clear(), haslo.clear();
    port = -1;
    pasywny = false;
  }
  // Every tag other than these two sets the password; ZapiszKontrahenta passes only
  // haslo_do_serwera here.
  if (tag == "adres_serwera_ftp") host = tekst;
  else if (tag == "login_do_serwera") uzytkownik = tekst;
  else haslo = tekst;
  const std::string definicja = ZbudujDefinicjePolaczeniaFTP(host, port, pasywny, uzytkownik, haslo);
  // The rebuilt definition is checked rather than the single part, since all of it goes into
  // description 1.
  SprawdzOpis("<" + tag + ">", PoleOpisu(1), definicja);
  k->UstawOpis(1, definicja);
}

// The group of additional descriptions named so, added when missing.
int GrupaOpisow(TDmHLVKontrahent* k, const std::string& znacznik) {
  // Description 61 holds the number of groups, and item 1 of each group holds its name. A group
  // with the given name is reused, otherwise one is appended. Example: a count of 2 with no match
  // becomes 3, and group 2 gets the name.
  int n = LiczbaCalkowita(k->PobierzOpis(61));
  for (int g = 0; g < n; ++g)
    if (k->PobierzDodatkowyOpis(g, 1) == znacznik) return g;
  // std::max keeps a negative count from yielding a negative group: -1 gives a count of 1 and
  // group 0.
  n = std::max(n + 1, 1);
  k->UstawOpis(61, IntToStr(n));
  k->UstawDodatkowyOpis(n - 1, 1, znacznik);
  return n - 1;
}

// Item 2 of an address group: the street with the house number.
std::string UlicaZNumerem(const TQXmlNode& adres, const std::string& ulica) {
  TQXmlNode numer;
  // The house number is the element's raw text, joined with a space: street "Polna" and numer_domu
  // "5" give "Polna 5". Without numer_domu the street stands alone.
  return adres.GetChildByName("numer_domu", &numer) ? ulica + " " + numer.GetText() : ulica;
}

// A text longer than its column would fail the save with the server's
// words, which name no field: the shop reads the tag that set it.
void SprawdzDlugosci(TDmHLVKontrahent* k, const std::string& tag) {
  // Every string field with a positive edit limit is checked, not only the one the tag changed.
  // Because this runs after each setter, the refusal names the first tag that left a field too
  // long.
  for (int i = 0; i < k->Query->Fields()->Count(); ++i) {
    const TMField* f = (*k->Query->Fields())[i];
    if (f->DataType() != mftString || f->EditLimit() <= 0) continue;
    const size_t dlugosc = f->GetAsString().size();
    if (dlugosc > static_cast<size_t>(f->EditLimit()))
      ZaDlugaWartosc("<" + tag + ">", f->FieldName(), dlugosc, static_cast<size_t>(f->EditLimit()));
  }
}

// The texts one child of an address sets, each refused when too long.
class TTekstyAdresu {
 public:
  // Znaczniki is the path used in refusals: the parent element's name, then the child's, as in
  // "<x><miasto>".
  TTekstyAdresu(TDmHLVKontrahent* k, const std::string& adres, const std::string& tag, int grupa)
      : K(k), Znaczniki("<" + adres + "><" + tag + ">"), Grupa(grupa) {}
  // Only checks, so a caller can refuse a text before it is stored anywhere else.
  void Sprawdz(int8_t znaczenie, const std::string& tekst) const {
    SprawdzOpis(Znaczniki, PoleOpisu(znaczenie), tekst);
  }
  void Opis(int8_t znaczenie, const std::string& tekst) const {
    Sprawdz(znaczenie, tekst);
    K->UstawOpis(znaczenie, tekst);
  }
  // Items of the group Grupa share the description limit. The message names both the item and the
  // group, e.g. "pozycja 4 grupy 2".
  void Pozycja(int8_t pozycja, const std::string& tekst) const {
    SprawdzOpis(Znaczniki, "pozycja " + IntToStr(pozycja) + " grupy " + IntToStr(Grupa), tekst);
    K->UstawDodatkowyOpis(Grupa, pozycja, tekst);
  }

 private:
  TDmHLVKontrahent* K;
  std::string Znaczniki;
  int Grupa;
};

// True only when a bez_zmian child's raw text equals the configured yes word; the caller then
// leaves that whole address as stored.
bool BezZmian(const TQXmlNode& adres, const SkIntHLVKonfig& konfig) {
  TQXmlNode b;
  return adres.GetChildByName("bez_zmian", &b) && b.GetText() == konfig.TekstTak;
}

}  // namespace

// A negative kontrId starts a new contractor, and any other value loads that one. Customer tags
// are applied first, then the delivery and invoice addresses, and the record is saved only after
// all of them. A refusal thrown on the way therefore leaves the contractor unsaved. Returns the id
// that the save gives.
int XmlImport::ZapiszKontrahenta(int kontrId, const TQXmlNode* klient, const TQXmlNode* faktura,
                                 const TQXmlNode* dostawa) {
  try {
    auto k = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
    if (kontrId < 0) k->UtworzNowy();
    else k->Wczytaj(kontrId);
    if (klient != nullptr) {
      const auto& ustawienia = UstawieniaKontrahenta();
      for (int i = 0; i < klient->GetChildCount(); ++i) {
        const TQXmlNode& c = *klient->ChildAt(i);
        const std::string nazwa = Trim(c.GetName()), tekst = Trim(c.GetText());
        // The FTP tags share description 1 and are merged there rather than set from the map.
        if (nazwa == "adres_serwera_ftp" || nazwa == "login_do_serwera" || nazwa == "haslo_do_serwera") {
          UstawCzescFtp(k.get(), nazwa, tekst);
        } else if (const auto it = ustawienia.find(nazwa); it != ustawienia.end()) {
          it->second(k.get(), tekst, *Konfig);
          // Runs after each setter so that a text too long for its column is reported with the tag
          // that set it, and not by the save.
          SprawdzDlugosci(k.get(), nazwa);
        }
      }
    }
    // The group is found or added only when the address is to change, so bez_zmian leaves the
    // group count as it was.
    if (dostawa != nullptr && !BezZmian(*dostawa, *Konfig)) {
      const int g = GrupaOpisow(k.get(), ZnacznikDostawy);
      THLVDaneLogistyczne* logistyka = Wykazy->GetDaneLogistyczne();
      for (int i = 0; i < dostawa->GetChildCount(); ++i) {
        const TQXmlNode& c = *dostawa->ChildAt(i);
        const std::string nazwa = Trim(c.GetName()), tekst = Trim(c.GetText());
        const TTekstyAdresu a(k.get(), dostawa->GetName(), nazwa, g);
        if (nazwa == "osoba_kontaktowa") a.Opis(71, tekst);
        else if (nazwa == "miasto") a.Pozycja(4, tekst);
        else if (nazwa == "ulica") a.Pozycja(2, UlicaZNumerem(*dostawa, tekst));
        else if (nazwa == "kod_pocztowy") a.Pozycja(3, tekst);
        else if (nazwa == "kod_kraju") a.Opis(70, tekst);
        else if (nazwa == "rodzaj_dostawy") {
          // Checked before DodajRodzajWysylki, so an overlong text is refused before it reaches
          // the logistics data.
          a.Sprawdz(63, tekst);
          logistyka->DodajRodzajWysylki(tekst);
          a.Opis(63, tekst);
        } else if (nazwa == "kurier_dostawy") {
          a.Sprawdz(64, tekst);
          logistyka->DodajKuriera(tekst);
          a.Opis(64, tekst);
        } else if (nazwa == "koszt_dostawy") k->UstawOpis(68, FloatToStr(Konfig->TekstNaLiczbe(tekst)));
        else if (nazwa == "czy_pobranie") k->UstawOpis(65, tekst == Konfig->TekstTak ? "1" : "0");
        else if (nazwa == "nr_rozliczeniowy") a.Opis(66, tekst);
        else if (nazwa == "telefon_kontaktowy") a.Opis(72, tekst);
        else if (nazwa == "email_kontaktowy") a.Opis(73, tekst);
      }
    }
    if (faktura != nullptr && !BezZmian(*faktura, *Konfig)) {
      const int g = GrupaOpisow(k.get(), ZnacznikFaktury);
      for (int i = 0; i < faktura->GetChildCount(); ++i) {
        const TQXmlNode& c = *faktura->ChildAt(i);
        const std::string nazwa = Trim(c.GetName()), tekst = Trim(c.GetText());
        const TTekstyAdresu a(k.get(), faktura->GetName(), nazwa, g);
        // Same street, postcode and city items as the delivery address, plus the comment as item
        // 8, all in the invoice's own group.
        if (nazwa == "miasto") a.Pozycja(4, tekst);
        else if (nazwa == "ulica") a.Pozycja(2, UlicaZNumerem(*faktura, tekst));
        else if (nazwa == "kod_pocztowy") a.Pozycja(3, tekst);
        else if (nazwa == "komentarz") a.Pozycja(8, tekst);
      }
    }
    const int id = k->Zapisz();
    Loguj((kontrId < 0 ? "Zapisano nowego kontrahenta o id: " : "Zmieniono dane kontrahenta o id: ") + IntToStr(id));
    // Description 78 is what the "kod" tag set, or what the loaded contractor already held.
    DodajKontrahenta(id, k->PobierzOpis(78));
    return id;
  } catch (const EOdrzucenieZamowienia&) {
    throw;
  } catch (const std::exception& e) {
    LogujWyjatek(&e, "UWAGA: Błąd podczas impoprtu kontrahenta ");
    throw;
  } catch (...) {
    LogujWyjatek(nullptr, "UWAGA: Błąd podczas impoprtu kontrahenta.");
    throw;
  }
}

// Adds one document line per child of pozycje. A line with a negative product id, or with an id
// the database lacks, is logged and skipped. Returns true whenever it does not throw.
bool XmlImport::DodajPozycjeZamowienia(const TQXmlNode& pozycje, TDmHLVDokument* dokument) {
  THLVBuforTowarow* bufor = Wykazy->BuforTowarow.Utworzony();
  TDmHLVPozycjeDok* linie = dokument->GetPozycje();
  THLVRabatKontrahenta rabat;
  for (int i = 0; i < pozycje.GetChildCount(); ++i) {
    const TQXmlNode& x = *pozycje.ChildAt(i);
    const int towId = LiczbaCalkowita(x.GetChildText("towar_id"));
    if (towId < 0) {
      Loguj("UWAGA: W pozycji dokumentu zamówienia brak lub niepoprawny id towaru" +
            (x.GetText().empty() ? std::string() : ": " + x.GetText()) + ". Pomijam tą pozycje.");
      continue;
    }
    try {
      // The lock only tests that the product exists, and it is released at the end of the try
      // block, before the line is added.
      THLVBlokadaBufora Blokada = bufor->ZablokujNaTowarze(towId);
    } catch (const EHLVDBError& e) {
      // Only a product the database does not hold passes the line over; a
      // failed read of it is the order's handler's to judge.
      if (e.Code != 1016) throw;
      Loguj("UWAGA W pozycji dok. zamówienia przysłano id towaru który nie istnieje w bazie, pozycja dok. zostaje "
            "pominięta.");
      continue;
    }

    // Tags absent from the line leave these values at zero or empty.
    long double q = 0, paczki = 0, cena = 0, r = 0, brutto = 0;
    std::string k1, k2;
    bool zCena = false;
    linie->DodajPozycje(towId);
    linie->SetTypPoz(0);
    for (int j = 0; j < x.GetChildCount(); ++j) {
      const std::string& nazwa = x.ChildAt(j)->GetName();
      const std::string& tekst = x.ChildAt(j)->GetText();
      if (nazwa == "ilosc") q = Konfig->TekstNaLiczbe(tekst);
      else if (nazwa == "il_opak_zbiorczych") paczki = Konfig->TekstNaLiczbe(tekst);
      else if (nazwa == "cena_po_rabacie") {
        cena = Konfig->TekstNaLiczbe(tekst);
        // A discounted price counts only when it is given and not zero, so "0" or an unparsable
        // text leaves zCena false.
        zCena = !tekst.empty() && cena != 0;
      } else if (nazwa == "rabat_procentowy") r = Konfig->TekstNaLiczbe(tekst);
      else if (nazwa == "wartosc_brutto") brutto = Konfig->TekstNaLiczbe(tekst);
      else if (nazwa == "komentarz1") k1 = tekst;
      else if (nazwa == "komentarz2") k2 = tekst;
    }
    // A negative package count is taken as none.
    if (paczki < 0) paczki = 0;

    const int8_t poziomDok = dokument->GetPoziomCen();
    long double cenaKarty = 0;
    {
      THLVBlokadaBufora Blokada = bufor->ZablokujNaTowarze(towId);
      static const char* const kCeny[] = {"CenaDet", "CenaDet", "CenaHurt", "CenaNoc", "CenaDod"};
      // Document price levels 2 to 4 read CenaHurt, CenaNoc and CenaDod; any other level uses
      // CenaDet as level 1, so index 0 of kCeny is never read. Example: level 3 reads CenaNoc.
      const int8_t poziom = poziomDok >= 2 && poziomDok <= 4 ? poziomDok : 1;
      cenaKarty = bufor->Pole(kCeny[poziom])->GetAsExtended();
      linie->UstawCeneDomyslna(poziom, cenaKarty);
      linie->SetTypTowaru(static_cast<int8_t>(bufor->Pole("TypTowaru")->GetAsInteger()));
      linie->SetStawka(static_cast<short>(bufor->Pole("Stawka")->GetAsInteger()));
      linie->SetCenaDet(bufor->Pole("CenaDet")->GetAsExtended());
    }

    THLVDodatkoweDanePozycji* dane = linie->GetDodatkoweDane();
    dane->TypPartii = 3;
    // The line's two comment tags become its features.
    dane->Cecha1 = k1;
    dane->Cecha2 = k2;

    const short stawka = linie->GetStawka();
    // Without a usable discounted price, a gross value sets the line by value: the net comes from
    // the VAT rate, and the unit price is net over quantity rounded to 4 places. Example: a net of
    // 100 and a quantity of 3 give 33.3333, and a quantity of 0 gives price 0.
    if (!zCena && brutto != 0) {
      const long double netto = BruttoNaNetto(stawka, brutto);
      const long double cenaN = q != 0 ? TxfTools(netto / q).Round(4) : 0;
      linie->UstawPozycjeWartosc(cenaN, netto, q, paczki, 0);
    } else {
      rabat.SetWartosc(r);
      // The discounted gross price is turned net, then CenaPrzedRabatem gives the price before the
      // r percent discount, which is the price the line starts from.
      const long double przedRabatem = rabat.CenaPrzedRabatem(BruttoNaNetto(stawka, cena));
      // A difference from the card price beyond 0.00009 is only logged; the line keeps the price
      // the order sent.
      if (std::fabs(cenaKarty - przedRabatem) > 0.00009L)
        Loguj("INFO: Cena dla towaru o id: " + IntToStr(towId) + " otrzymana w pozycji dok inna niż w karcie towaru "
              "(pozycja:" + FloatToStr(TxfTools(przedRabatem).Round(4)) + ", karta tow: " + FloatToStr(cenaKarty) +
              ") - poziom cen: " + IntToStr(poziomDok));
      linie->UstawPozycjeCenaPrzedRabatem(przedRabatem, q, r, paczki, 0);
    }
  }
  return true;
}
