#include "exchange/Eksport.h"

#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Defpol.h"
#include "backoffice/db/Uhlvblok.h"
#include "exchange/Import.h"
#include "library/core/Qxml.h"
#include "exchange/Xmlfeksp.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

SklIntEksporter::SklIntEksporter(TDmHLVWDWykazy* modulWykazow, SkIntHLVKonfig* konfiguracja,
                                 DefinicjePol* definicjePotwierdzen, DefinicjePol* definicjeEksportu,
                                 TZdarzenieLogu zdarzenieLogu)
    : ModulWykazow(modulWykazow), Konfiguracja(konfiguracja), ZdarzenieLogu(std::move(zdarzenieLogu)),
      DefinicjeEksportu(definicjeEksportu), DefinicjePotwierdzen(definicjePotwierdzen) {}

// The module and the record may already be gone: the lists own everything
// they need.
SklIntEksporter::~SklIntEksporter() = default;

void SklIntEksporter::Loguj(const std::string& tekst) {
  if (ZdarzenieLogu) ZdarzenieLogu(tekst, 1);
}

// ================================================================ the cycle

void SklIntEksporter::WyczyscAktualneListy() {
  WyczyscListe(AktualneMagazyny);
  WyczyscListe(AktualneWaluty);
  WyczyscListe(AktualneStawkiVat);
  WyczyscListe(AktualneFormyPlatnosci);
  WyczyscListe(AktualneJednostki);
  WyczyscListe(AktualneUzytkownicy);
  WyczyscListe(AktualneAsortymenty);
  WyczyscListe(AktualneGrupy);
  WyczyscListe(AktualneParametry);
  WyczyscListe(AktualneKategorie);
  WyczyscListe(AktualneArtykuly);
  TowaryWyslaneDodane.Clear();
  TowaryWyslaneUsuniete.Clear();
  PromocjeWyslaneDodane.clear();
  PromocjeWyslaneZakonczone.clear();
  PromocjeWyslaneUstalone = false;
  StawkiPromocjiDodane.clear();
}

namespace {
template <class T>
void Scal(ListaDanych<T>& aktualna, ListaDanych<T>& poprzednia) {
  if (!aktualna.Pusta()) ScalListy(aktualna, poprzednia, T::Rodzaj);
}
}  // namespace

// What the written file carries becomes the last-sent state.
void SklIntEksporter::ScalWyslane() {
  Scal(AktualneMagazyny, PoprzednieMagazyny);
  Scal(AktualneWaluty, PoprzednieWaluty);
  Scal(AktualneStawkiVat, PoprzednieStawkiVat);
  Scal(AktualneJednostki, PoprzednieJednostki);
  Scal(AktualneFormyPlatnosci, PoprzednieFormyPlatnosci);
  Scal(AktualneUzytkownicy, PoprzednieUzytkownicy);
  Scal(AktualneAsortymenty, PoprzednieAsortymenty);
  Scal(AktualneGrupy, PoprzednieGrupy);
  Scal(AktualneParametry, PoprzednieParametry);
  Scal(AktualneKategorie, PoprzednieKategorie);
  Scal(AktualneArtykuly, PoprzednieArtykuly);
  TowaryWyslane.AddSet(TowaryWyslaneDodane);
  TowaryWyslane.RemoveSet(TowaryWyslaneUsuniete);
  for (const auto& [TowId, Ids] : PromocjeWyslaneDodane) PromocjeWyslane[TowId].insert(Ids.begin(), Ids.end());
  for (const auto& [TowId, Ids] : PromocjeWyslaneZakonczone) {
    const auto it = PromocjeWyslane.find(TowId);
    if (it == PromocjeWyslane.end()) continue;
    for (const int32_t HarmId : Ids) it->second.erase(HarmId);
  }
  // A product deleted in the shop takes its promotions with it.
  std::erase_if(PromocjeWyslane, [this](const auto& p) { return p.second.empty() || !TowaryWyslane.Contains(p.first); });
  for (const auto& [TowId, Stawka] : StawkiPromocjiDodane) {
    if (Stawka)
      StawkiPromocji[TowId] = *Stawka;
    else
      StawkiPromocji.erase(TowId);
  }
  std::erase_if(StawkiPromocji, [this](const auto& p) { return !PromocjeWyslane.contains(p.first); });
  if (PromocjeWyslaneUstalone) PromocjeWyslaneZnane = TowaryWyslaneDokladne = true;
  TowaryWyslaneDodane.Clear();
  TowaryWyslaneUsuniete.Clear();
  PromocjeWyslaneDodane.clear();
  PromocjeWyslaneZakonczone.clear();
  PromocjeWyslaneUstalone = false;
  StawkiPromocjiDodane.clear();
}

void SklIntEksporter::Dostarcz(TStringList& pliki) {
  if (Konfiguracja->WyslijNaFTP) {
    Loguj("Wysyłanie plików na FTP");
    WyslijPlikiEksportu();
  } else if (Konfiguracja->KopiaDoArchiwum) {
    if (Konfiguracja->ZipEksport) SpakujPliki(&pliki);
    KopiujDoArchiwum(&pliki);
  }
}

bool SklIntEksporter::WyslijOdrzuconeIDodatkowe() {
  TStringList pliki;
  bool dodatkowe = false;
  {
    auto Sprzatanie = ScopeFail([&] { Loguj("Błąd podczasy odczytu i wysyłania plików błędów."); });
    if (ZnajdzPlikiDoWyslania(pliki, true, "xml") > 0) {
      Loguj("Rozpoczynam wysylanie plików błędów na serwer FTP.");
      if (Konfiguracja->ZipEksport && SpakujPliki(&pliki)) ZnajdzPlikiDoWyslania(pliki, true, "zip");
      WyslijNaFtp(pliki, true, false);
    }
    if (Konfiguracja->WysylacDodKat && ZnajdzPlikiDodatkowe(pliki, "*") > 0) {
      Loguj("Rozpoczynam wysylanie plików z katalogu dodatkowego na serwer FTP.");
      if (Konfiguracja->ZipEksport && SpakujPliki(&pliki)) ZnajdzPlikiDodatkowe(pliki, "zip");
      WyslijNaFtp(pliki, false, true);
      dodatkowe = true;
    }
  }
  return dodatkowe;
}

void SklIntEksporter::PotwierdzZamowienia() {
  TStringList pliki;
  MapaPotwierdzen potwierdzenia;
  if (!WczytajPotwierdzenia(potwierdzenia)) return;
  if (!Formater->ZapiszPlikPotwierdzen(&pliki)) {
    // Without the file the shop learns nothing: the statuses stay unsent and
    // the same orders are confirmed by the next cycle.
    Loguj("UWAGA: Nie udało się zapisać pliku potwierdzeń zamówień");
    return;
  }
  Loguj("Zapisano plik potwierdzeń zamówień: " + (pliki.Count() > 0 ? pliki[0] : std::string()));
  // Its stamp is kept before the file can go. Without a state file there is
  // none to keep it in: one written now would pass for the full export not
  // yet sent.
  if (FileExists(Konfiguracja->KatStanow + PathDelim + Konfiguracja->PlikStanow + ".xml") && !ZapiszStan())
    Loguj("UWAGA: Nie udało się zapisać pliku stanu w katalogu: " + Konfiguracja->KatStanow);
  Dostarcz(pliki);
  ZapiszWyslaneStatusy(potwierdzenia);
}

void SklIntEksporter::OgraniczArchiwa() {
  const SkIntHLVKonfig& k = *Konfiguracja;
  if (k.LimitEksp > 0) OgraniczArchiwum(k.LimitEksp, k.PrefiksEksportu);
  if (k.LimitPotw > 0) OgraniczArchiwum(k.LimitPotw, k.PrefiksPotwierdzen);
  if (k.LimitImp > 0) OgraniczArchiwum(k.LimitImp, k.PrefiksImportu);
  if (k.LimitImpErr > 0) OgraniczArchiwum(k.LimitImpErr, "err_" + k.PrefiksImportu);
}

bool SklIntEksporter::DostarczCzekajace() {
  if (!Konfiguracja->WyslijNaFTP) return false;
  TStringList czekajace;
  int ile = ZnajdzPlikiDoWyslania(czekajace, false, "xml");
  if (Konfiguracja->ZipEksport) ile += ZnajdzPlikiDoWyslania(czekajace, false, "zip");
  if (ile == 0) return false;
  Loguj("Wysyłanie plików czekających na FTP");
  return WyslijPlikiEksportu();
}

bool SklIntEksporter::WykonajEksport() {
  // The built-in root alone is no format.
  if (DefinicjeEksportu == nullptr || DefinicjeEksportu->IloscElementow() <= 1) {
    Loguj("UWAGA: nie można wykonać eksportu: brak lub źle zdefiniowany format pliku eksportu");
    return false;
  }
  // An empty setting would put the files at the root of the file system.
  for (const auto& [katalog, opis] : {std::pair{&Konfiguracja->KatExportu, "eksportu"},
                                      std::pair{&Konfiguracja->KatStanow, "stanów"}}) {
    if (Trim(*katalog).empty() || !DirectoryExists(*katalog)) {
      Loguj(std::string("UWAGA: nie można wykonać eksportu: katalog ") + opis +
            " nie jest ustawiony lub nie istnieje: " + *katalog);
      return false;
    }
  }
  TBlokadaBazy blokada(ModulWykazow->BazaDanych, BlokadaEksportu);
  if (!blokada.Wzieta()) {
    Loguj("Eksport pominięty: na tej bazie danych trwa eksport innej kopii programu.");
    return false;
  }
  // Another copy on this database may have exported since this one last
  // did: what was sent is what the stored bounds and the state file say now.
  Konfiguracja->WczytajDatyZmian(ModulWykazow);
  WczytajStan(false);
  Loguj("Rozpoczynam eksport");
  bool daneSklepu = false, kontrahenci = false, towary = false;
  bool wynik = false, zapisano = false;
  const bool bylBrakStanu = BrakStanu;
  {
    // Without the file nothing reached the outbox: the state stays as last
    // sent, so the next cycle sends the same changes again.
    auto Sprzatanie = ScopeFail([&] {


      if (!zapisano) BrakStanu = bylBrakStanu;
      WyczyscAktualneListy();
      Formater.reset();
    });
    UsunNiedokonczonePliki();
    // Files an earlier cycle could not upload go first, new data or not.
    if (DostarczCzekajace()) wynik = true;
    WyczyscAktualneListy();
    auto formater = std::make_unique<XmlEksport>();
    formater->Znaczniki = &ZnacznikiPlikow;
    Formater = std::move(formater);
    Formater->Inicjuj(DefinicjeEksportu, Konfiguracja, DefinicjePotwierdzen);

    const bool wykazy = LicznikCykli == 0;
    for (int32_t i = 0; i < DefinicjeEksportu->IloscElementow(); ++i) {
      const IndexElementu* wpis = DefinicjeEksportu->ElementListy(i);
      if (wpis == nullptr || wpis->Element == nullptr) continue;
      switch (wpis->Element->GetId()) {
        case 2:
          if (wykazy) {
            GenerujDaneSklepu();
            daneSklepu = true;
          }
          break;
        case 19: if (wykazy) GenerujJednostki(); break;
        case 25: if (wykazy) GenerujStawkiVat(); break;
        case 32: if (wykazy) GenerujFormyPlatnosci(); break;
        case 39: if (wykazy) GenerujWaluty(); break;
        case 46: if (wykazy) GenerujMagazyny(); break;
        case 51: if (wykazy) GenerujUzytkownikow(); break;
        case 58: if (wykazy) GenerujAsortymenty(); break;
        case 70: if (wykazy) GenerujGrupy(); break;
        case 83: if (wykazy) GenerujParametry(); break;
        case 96: if (wykazy) GenerujKategorie(); break;
        case 107: if (wykazy) GenerujArtykuly(); break;
        case 111:
          GenerujKontrahentow();
          kontrahenci = true;
          break;
        case 180:
          GenerujTowary();
          towary = true;
          break;
        default: break;
      }
    }
    BrakStanu = false;

    if (!Formater->ZbudujDokument()) {
      Loguj("Nie ma nowych danych do eksportu");
    } else {
      TStringList pliki;
      Loguj("Zapisywanie plików z danymi");
      if (!Formater->ZapiszPlikEksportu(&pliki))
        throw Exception("UWAGA: Nie udało się zapisać pliku eksportu w katalogu: " + Konfiguracja->KatExportu);
      zapisano = true;
      // Until a bound or the state is stored the file counts for nothing
      // sent: one a failure left in the folder would go with a later cycle
      // beside that cycle's own, made from the same unsent changes.
      bool utrwalono = false;
      auto Wycofanie = ScopeFail([&] {
        if (utrwalono) return;
        UsunPliki(&pliki);
        zapisano = false;
      });
      ScalWyslane();
      if (daneSklepu) KopiujDaneSklepu(AktualneDaneSklepu, PoprzednieDaneSklepu);
      if (kontrahenci) {
        Konfiguracja->ZapiszDateZmianyKontrahentow(ModulWykazow);
        utrwalono = true;
      }
      // The state before the products' bound: the promotions a product was
      // sent here are known from the state alone when it leaves them, and
      // until that bound is stored the next cycle sends them again.
      Loguj("Zapisywanie aktualnego stanu");
      if (!ZapiszStan())
        throw Exception("UWAGA: Nie udało się zapisać pliku stanu w katalogu: " + Konfiguracja->KatStanow);
      utrwalono = true;
      if (towary) Konfiguracja->ZapiszDateZmianyTowarow(ModulWykazow);
      Dostarcz(pliki);
      Loguj("Eksport zakończono");
      wynik = true;
    }

    if (Konfiguracja->WyslijNaFTP && WyslijOdrzuconeIDodatkowe()) wynik = true;
    WyczyscAktualneListy();
    if (Konfiguracja->WykonujImport && Konfiguracja->RodzWysPotw != 0) PotwierdzZamowienia();
  }
  Formater.reset();

  if (++LicznikCykli >= Konfiguracja->CoIleSprawdzWykazy) LicznikCykli = 0;
  if (Konfiguracja->KopiaDoArchiwum) OgraniczArchiwa();
  return wynik;
}

// =========================================================== the state file

namespace {

// The direct child named so, letter case ignored as the node's own lookups
// do; null for an empty name.
const TQXmlNode* Dziecko(const TQXmlNode& wezel, const std::string& nazwa) {
  if (nazwa.empty()) return nullptr;
  for (int i = 0; i < wezel.GetChildCount(); ++i) {
    const TQXmlNode* d = wezel.ChildAt(i);
    if (AnsiSameText(d->GetName(), nazwa)) return d;
  }
  return nullptr;
}

int32_t Calkowita(const std::string& tekst) { return StrToIntDef(Trim(tekst), -1); }

// "product:promotion,promotion;..." for every product with promotions.
std::string TekstPromocji(const SklIntEksporter::PromocjeTowarow& promocje) {
  std::string t;
  for (const auto& [towId, ids] : promocje) {
    if (!t.empty()) t += ';';
    t += IntToStr(towId) + ':';
    for (auto it = ids.begin(); it != ids.end(); ++it) t += (it == ids.begin() ? "" : ",") + IntToStr(*it);
  }
  return t;
}

// A pair that does not read would be an end never told: the whole state is
// refused as damaged.
SklIntEksporter::PromocjeTowarow CzytajPromocjeWyslane(const std::string& tekst) {
  SklIntEksporter::PromocjeTowarow w;
  auto Id = [](const std::string& t) {
    const int32_t id = StrToIntDef(t, -1);
    if (id < 0 || IntToStr(id) != t) throw Exception("Nie udało się odczytać promocji już wysłanych: " + t);
    return id;
  };
  TStringList towary, ids;
  TxTools(tekst).ParseLineFields(&towary, ';');
  for (int i = 0; i < towary.Count(); ++i) {
    const size_t dwukropek = towary[i].find(':');
    if (dwukropek == std::string::npos)
      throw Exception("Nie udało się odczytać promocji już wysłanych: " + towary[i]);
    std::set<int32_t>& p = w[Id(towary[i].substr(0, dwukropek))];
    TxTools(towary[i].substr(dwukropek + 1)).ParseLineFields(&ids, ',');
    for (int j = 0; j < ids.Count(); ++j) p.insert(Id(ids[j]));
    if (p.empty()) throw Exception("Nie udało się odczytać promocji już wysłanych: " + towary[i]);
  }
  return w;
}

std::string TekstStawek(const StawkiTowarow& stawki) {
  std::string t;
  for (const auto& [towId, stawka] : stawki) t += (t.empty() ? "" : ";") + IntToStr(towId) + ':' + IntToStr(stawka);
  return t;
}

// A rate that does not read would leave the promotions' prices in the shop
// at a rate not known: the whole state is refused as damaged.
StawkiTowarow CzytajStawkiPromocji(const std::string& tekst) {
  StawkiTowarow w;
  TStringList pary;
  TxTools(tekst).ParseLineFields(&pary, ';');
  for (int i = 0; i < pary.Count(); ++i) {
    const std::string& para = pary[i];
    const size_t dwukropek = para.find(':');
    const std::string id = para.substr(0, dwukropek);
    const std::string stawka = dwukropek == std::string::npos ? std::string() : para.substr(dwukropek + 1);
    const int32_t towId = StrToIntDef(id, -1), s = StrToIntDef(stawka, -10000);
    if (towId < 0 || IntToStr(towId) != id || s < -1 || s > 10000 || IntToStr(s) != stawka ||
        !w.emplace(towId, static_cast<short>(s)).second)
      throw Exception("Nie udało się odczytać stawek promocji: " + para);
  }
  return w;
}

// The decimal mark of the file is the configured one; either mark is taken,
// so a file written under another setting reads the same.
double Dziesietna(std::string tekst, double brak) {
  for (char& c : tekst)
    if (c == ',' || c == '.') c = FormatSettings.DecimalSeparator;
  double wartosc = 0;
  return TryStrToFloat(tekst, wartosc) ? wartosc : brak;
}

}  // namespace

std::string SklIntEksporter::TekstPola(const TQXmlNode& wezel, int32_t id) const {
  const IElement* element = DefinicjeEksportu != nullptr ? DefinicjeEksportu->ZnajdzElement(id) : nullptr;
  if (element == nullptr) return std::string();
  const TQXmlNode* pole = Dziecko(wezel, element->GetZnacznik());
  // References are decoded in the parsed text, so a decoded "<" or "&" is
  // never taken for markup.
  return pole != nullptr ? Konfiguracja->DekodujZnakiXml(pole->GetText()) : std::string();
}

bool SklIntEksporter::CzyPelnyDokument(const std::string& tekst) {
  return tekst.find("<dane>") != std::string::npos && tekst.find("</dane>") != std::string::npos;
}

void SklIntEksporter::WyczyscStan() {
  WyczyscListe(PoprzednieMagazyny);
  WyczyscListe(PoprzednieWaluty);
  WyczyscListe(PoprzednieStawkiVat);
  WyczyscListe(PoprzednieFormyPlatnosci);
  WyczyscListe(PoprzednieJednostki);
  WyczyscListe(PoprzednieUzytkownicy);
  WyczyscListe(PoprzednieAsortymenty);
  WyczyscListe(PoprzednieGrupy);
  WyczyscListe(PoprzednieParametry);
  WyczyscListe(PoprzednieKategorie);
  WyczyscListe(PoprzednieArtykuly);
  PoprzednieDaneSklepu = DaneSklepu{};
  TowaryWyslane.Clear();
  PromocjeWyslane.clear();
  PromocjeWyslaneZnane = false;
  TowaryWyslaneDokladne = true;
  StawkiPromocji.clear();
}

bool SklIntEksporter::WczytajStan(bool loguj) {
  const std::string sciezka = Konfiguracja->KatStanow + PathDelim + Konfiguracja->PlikStanow + ".xml";
  // The file alone is the state: nothing of an earlier reading is kept but
  // the file stamps, which only ever move on.
  WyczyscStan();
  // Without a state folder there is no state: no file at the root is taken for it.
  if (Trim(Konfiguracja->KatStanow).empty() || !FileExists(sciezka)) {
    BrakStanu = true;
    return false;
  }
  BrakStanu = false;
  // The lines joined without their ends, as one text.
  std::string tekst = ReadFileBytes(sciezka);
  std::erase_if(tekst, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
  // A state cut short or mangled, taken for "nothing sent", would send every
  // product again and lose for good the deletions since. The exchange does
  // not start; the file stays as it is for whoever mends or removes it.
  try {
    return ParsujStan(std::move(tekst), loguj);
  } catch (const std::exception& e) {
    throw Exception("Uszkodzony plik stanu " + sciezka + ": " + ExceptionMessage(&e));
  }
}

bool SklIntEksporter::ParsujStan(std::string tekst, bool loguj) {
  WyczyscStan();
  if (tekst.empty()) throw Exception("plik jest pusty");
  // Every state written ends with the sent products after the document.
  if (!CzyPelnyDokument(tekst)) throw Exception("plik jest niepełny");
  TQXmlNode korzen;
  korzen.Parse(tekst);

  std::string wyslane;
  if (Trim(tekst).empty()) throw Exception("brak danych towarów już wysłanych");
  try {
    TQXmlNode wezel;
    wezel.Parse(tekst);
    if (!AnsiSameText(wezel.GetName(), "Towary_wyslane")) throw Exception(wezel.GetName());
    wyslane = wezel.GetText();
  } catch (const std::exception& e) {
    throw Exception("Nie udało się sparsować danych towarów już wysłanych: " + ExceptionMessage(&e));
  }
  // A state written before the stamps were kept has none, and one written
  // before the promotions sent were kept has neither them: they are not
  // known.
  if (!Trim(tekst).empty()) {
    TQXmlNode wezel;
    wezel.Parse(tekst);
    if (AnsiSameText(wezel.GetName(), "Znaczniki_plikow")) ZnacznikiPlikow.Dolacz(wezel.GetText());
  }
  if (!Trim(tekst).empty()) {
    TQXmlNode wezel;
    wezel.Parse(tekst);
    if (!AnsiSameText(wezel.GetName(), "Promocje_wyslane") || wezel.GetChildCount() > 0)
      throw Exception("Nie udało się odczytać promocji już wysłanych: " + wezel.GetName());
    PromocjeWyslane = CzytajPromocjeWyslane(wezel.GetText());
    PromocjeWyslaneZnane = true;
  }
  // Written behind the promotions, where an earlier release passes over
  // them: the mark of an exact sent set, and the promotions' rates.
  TQXmlNode wezel;
  auto Nastepny = [&] {
    wezel.Clear();
    if (!Trim(tekst).empty()) wezel.Parse(tekst);
  };
  Nastepny();
  TowaryWyslaneDokladne = AnsiSameText(wezel.GetName(), "Towary_wyslane_dokladne");
  if (TowaryWyslaneDokladne) Nastepny();
  if (AnsiSameText(wezel.GetName(), "Stawki_promocji")) {
    if (wezel.GetChildCount() > 0) throw Exception("Nie udało się odczytać stawek promocji: " + wezel.GetName());
    StawkiPromocji = CzytajStawkiPromocji(wezel.GetText());
  }
  if (!wyslane.empty()) {
    TStringList pola;
    TxTools(wyslane).ParseLineFields(&pola, ';');
    for (int i = 0; i < pola.Count(); ++i) {
      const int32_t id = Calkowita(pola[i]);
      if (id >= 0) TowaryWyslane.Add(id);
    }
  }

  auto tekst_ = [this](const TQXmlNode& w, int32_t id) { return TekstPola(w, id); };
  auto liczba = [this](const TQXmlNode& w, int32_t id) { return Calkowita(TekstPola(w, id)); };
  auto flaga = [this](const TQXmlNode& w, int32_t id) { return TekstPola(w, id) == "Y"; };
  auto znacznik = [this](int32_t id) {
    const IElement* e = DefinicjeEksportu != nullptr ? DefinicjeEksportu->ZnajdzElement(id) : nullptr;
    return e != nullptr ? e->GetZnacznik() : std::string();
  };
  // Every child of the list element is one record; a record whose id is
  // below the limit is skipped, a repeated id keeps the first record.
  auto wczytaj = [&](const TQXmlNode& wykazy, int32_t idListy, auto& lista, int32_t idPola, int32_t minimum,
                     auto zbuduj) {
    const TQXmlNode* w = Dziecko(wykazy, znacznik(idListy));
    if (w == nullptr) return;
    for (int i = 0; i < w->GetChildCount(); ++i) {
      const TQXmlNode& r = *w->ChildAt(i);
      const int32_t id = liczba(r, idPola);
      if (id >= minimum) lista.Dodaj(id, zbuduj(r, id));
    }
  };

  bool wczytano = false;
  if (const TQXmlNode* s = Dziecko(korzen, znacznik(2))) {
    DaneSklepu& d = PoprzednieDaneSklepu;
    d.nazwa1 = tekst_(*s, 3);
    d.ulica = tekst_(*s, 5);
    d.kod_pocztowy = tekst_(*s, 6);
    d.miasto = tekst_(*s, 7);
    d.email = tekst_(*s, 8);
    d.telefon = tekst_(*s, 9);
    d.fax = tekst_(*s, 10);
    d.bank1 = tekst_(*s, 11);
    d.konto1 = tekst_(*s, 12);
    d.nip = tekst_(*s, 15);
    d.nr_sklepu = liczba(*s, 16);
    d.nr_seryjny = tekst_(*s, 17);
    wczytano = true;
  }

  if (const TQXmlNode* w = Dziecko(korzen, znacznik(18))) {
    wczytaj(*w, 19, PoprzednieJednostki, 21, 0, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DaneJednostki>(id, flaga(r, 22), tekst_(r, 23), liczba(r, 24));
    });
    wczytaj(*w, 25, PoprzednieStawkiVat, 27, -2, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DaneStawki>(id, flaga(r, 28), tekst_(r, 30), Dziesietna(tekst_(r, 29), -2.0),
                                          flaga(r, 31));
    });
    wczytaj(*w, 32, PoprzednieFormyPlatnosci, 34, 0, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DanePlatnosci>(id, flaga(r, 35), tekst_(r, 36), tekst_(r, 37), tekst_(r, 38) != "N");
    });
    wczytaj(*w, 39, PoprzednieWaluty, 41, 0, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DaneWaluty>(id, flaga(r, 42), tekst_(r, 43), tekst_(r, 44),
                                          Dziesietna(tekst_(r, 45), -1.0));
    });
    wczytaj(*w, 46, PoprzednieMagazyny, 48, 0, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DaneMagazyn>(id, flaga(r, 49), tekst_(r, 50));
    });
    wczytaj(*w, 51, PoprzednieUzytkownicy, 53, 0, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DaneUzytkownika>(id, flaga(r, 54), tekst_(r, 55), tekst_(r, 56), tekst_(r, 57));
    });
    wczytaj(*w, 58, PoprzednieAsortymenty, 60, 0, [&](const TQXmlNode& r, int32_t id) {
      DaneAsortymentu::Podasortymenty pod;
      if (const TQXmlNode* p = Dziecko(r, znacznik(66)))
        for (int i = 0; i < p->GetChildCount(); ++i) {
          const TQXmlNode& a = *p->ChildAt(i);
          const int32_t podId = liczba(a, 68);
          if (podId >= 0) pod.try_emplace(podId, tekst_(a, 69));
        }
      return std::make_unique<DaneAsortymentu>(id, flaga(r, 61), tekst_(r, 62), tekst_(r, 63), tekst_(r, 64),
                                               liczba(r, 65), &pod);
    });
    wczytaj(*w, 70, PoprzednieGrupy, 72, 0, [&](const TQXmlNode& r, int32_t id) {
      std::set<int32_t> kategorie;
      if (const TQXmlNode* k = Dziecko(r, znacznik(76)))
        for (int i = 0; i < k->GetChildCount(); ++i) {
          const int32_t kat = Calkowita(k->ChildAt(i)->GetText());
          if (kat >= 0) kategorie.insert(kat);
        }
      DaneGrupy::ParametryGrupy parametry;
      if (const TQXmlNode* p = Dziecko(r, znacznik(78)))
        for (int i = 0; i < p->GetChildCount(); ++i) {
          const TQXmlNode& par = *p->ChildAt(i);
          const int32_t parId = liczba(par, 80);
          if (parId < 0) continue;
          DaneGrupy::ZbiorWartosci wartosci;
          if (const TQXmlNode* wr = Dziecko(par, znacznik(81)))
            for (int j = 0; j < wr->GetChildCount(); ++j) {
              const int32_t v = Calkowita(wr->ChildAt(j)->GetText());
              if (v >= 0) wartosci.insert(v);
            }
          parametry.try_emplace(parId, std::move(wartosci));
        }
      return std::make_unique<DaneGrupy>(id, flaga(r, 73), tekst_(r, 74), tekst_(r, 75), &kategorie, &parametry);
    });
    wczytaj(*w, 83, PoprzednieParametry, 85, 0, [&](const TQXmlNode& r, int32_t id) {
      DaneParametru::ListyWartosci listy;
      if (const TQXmlNode* l = Dziecko(r, znacznik(91)))
        for (int i = 0; i < l->GetChildCount(); ++i) {
          const TQXmlNode& pozycja = *l->ChildAt(i);
          const int32_t kolejnosc = liczba(pozycja, 93);
          if (kolejnosc >= 0)
            listy.try_emplace(kolejnosc, kolejnosc, tekst_(pozycja, 95), liczba(pozycja, 94));
        }
      return std::make_unique<DaneParametru>(id, flaga(r, 86), tekst_(r, 88), liczba(r, 87), liczba(r, 89),
                                             liczba(r, 90), &listy);
    });
    wczytaj(*w, 96, PoprzednieKategorie, 98, 0, [&](const TQXmlNode& r, int32_t id) {
      DaneKategorii::ParametryKategorii parametry;
      if (const TQXmlNode* p = Dziecko(r, znacznik(103)))
        for (int i = 0; i < p->GetChildCount(); ++i) {
          const TQXmlNode& par = *p->ChildAt(i);
          const int32_t parId = liczba(par, 105), kolejnosc = liczba(par, 106);
          if (parId >= 0 && kolejnosc >= 0) parametry.try_emplace(kolejnosc, parId);
        }
      return std::make_unique<DaneKategorii>(id, flaga(r, 99), tekst_(r, 100), tekst_(r, 101), tekst_(r, 102),
                                             &parametry);
    });
    wczytaj(*w, 107, PoprzednieArtykuly, 109, 0, [&](const TQXmlNode& r, int32_t id) {
      return std::make_unique<DaneArtykulu>(id, tekst_(r, 110));
    });
    wczytano = true;
  }

  if (wczytano && loguj) Loguj("Wczytano stan z pliku");
  return true;
}

bool SklIntEksporter::ZapiszStan() {
  XmlEksport pisarz;
  pisarz.Inicjuj(DefinicjeEksportu, Konfiguracja, nullptr);

  std::string wyslane;
  for (int i = 0; i < TowaryWyslane.GetCount(); ++i) {
    if (i > 0) wyslane += ';';
    wyslane += IntToStr(TowaryWyslane.GetValues(i));
  }
  std::string linia = "<Towary_wyslane>" + wyslane + "</Towary_wyslane>\r\n<Znaczniki_plikow>" +
                      ZnacznikiPlikow.Tekst() + "</Znaczniki_plikow>";
  // What is not known is not written: read back it stays unknown.
  if (PromocjeWyslaneZnane) {
    linia += "\r\n<Promocje_wyslane>" + TekstPromocji(PromocjeWyslane) + "</Promocje_wyslane>";
    if (TowaryWyslaneDokladne) linia += "\r\n<Towary_wyslane_dokladne></Towary_wyslane_dokladne>";
    linia += "\r\n<Stawki_promocji>" + TekstStawek(StawkiPromocji) + "</Stawki_promocji>";
  }

  pisarz.DodajDaneSklepu(PoprzednieDaneSklepu);
  pisarz.DodajJednostkiMiary(PoprzednieJednostki);
  pisarz.DodajStawkiVat(PoprzednieStawkiVat);
  pisarz.DodajFormyPlatnosci(PoprzednieFormyPlatnosci);
  pisarz.DodajWaluty(PoprzednieWaluty);
  pisarz.DodajMagazyny(PoprzednieMagazyny);
  pisarz.DodajUzytkownikow(PoprzednieUzytkownicy);
  pisarz.DodajAsortymenty(PoprzednieAsortymenty);
  pisarz.DodajGrupyTowarowe(PoprzednieGrupy);
  pisarz.DodajParametry(PoprzednieParametry);
  pisarz.DodajKategorie(PoprzednieKategorie);
  pisarz.DodajArtykuly(PoprzednieArtykuly);
  pisarz.ZbudujDokument();
  return pisarz.ZapiszPlikStanu(linia);
}
