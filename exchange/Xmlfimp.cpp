#include "exchange/Xmlfimp.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <initializer_list>

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Import.h"
#include "library/core/Qelerror.h"
#include "library/core/Ucstfile.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const ZnacznikDane = "</dane>";

// Texts come decoded from the file only after parsing: a reference then
// always stands for one character of a text and can never turn into markup.
void DekodujTeksty(TQXmlNode& wezel, const SkIntHLVKonfig& konfig) {
  if (wezel.GetChildCount() == 0) {
    if (wezel.GetText().find('&') != std::string::npos) wezel.SetText(konfig.DekodujZnakiXml(wezel.GetText()));
    return;
  }
  for (int i = 0; i < wezel.GetChildCount(); ++i) DekodujTeksty(*wezel.ChildAt(i), konfig);
}

void Dopisz(std::string& lista, const std::string& nazwa) { lista += nazwa + " "; }

// Whether one of the eight bytes of v is b.
bool MaBajt(uint64_t v, unsigned char b) {
  const uint64_t x = v ^ (0x0101010101010101ull * b);
  return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}

// Where a UTF-8 sequence begun among the last bytes of tekst[od..] but not
// finished in it starts; its end when none is cut. A byte that does not
// continue a sequence always starts one in the decoding of the whole text.
size_t KoniecCalychZnakow(const std::string& tekst, size_t od) {
  const size_t koniec = tekst.size();
  for (size_t i = koniec; i > od && koniec - i < 4;) {
    const auto b = static_cast<unsigned char>(tekst[--i]);
    if ((b & 0xC0) == 0x80) continue;
    const size_t dlugosc = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return koniec - i < dlugosc ? i : koniec;
  }
  return koniec;
}

// The first wzor in [od, koniec), looked for by a character of it other than
// '<' and '>', which stand at every tag of the text.
const char* Szukaj(const char* od, const char* koniec, const std::string& wzor) {
  size_t k = 0;
  while (k + 1 < wzor.size() && (wzor[k] == '<' || wzor[k] == '>')) ++k;
  if (static_cast<size_t>(koniec - od) < wzor.size()) return nullptr;
  for (const char* p = od + k; p < koniec; ++p) {
    p = static_cast<const char*>(std::memchr(p, wzor[k], static_cast<size_t>(koniec - p)));
    if (p == nullptr) return nullptr;
    const char* s = p - k;
    if (static_cast<size_t>(koniec - s) >= wzor.size() && std::memcmp(s, wzor.data(), wzor.size()) == 0) return s;
  }
  return nullptr;
}

}  // namespace

// One pass in place: the part kept holds no whole mark, so a search looks
// only at its last few characters and the rest of the text.
void UsunBloki(std::string& tekst, const std::string& poczatek, const std::string& koniec) {
  if (poczatek.empty() || koniec.empty()) return;
  char* const t = tekst.data();
  const size_t rozmiar = tekst.size();
  size_t zachowane = 0;  // the text still to go is t[0..zachowane) + t[dalej..rozmiar)
  size_t dalej = 0;
  const size_t zakladka = std::max(poczatek.size(), koniec.size()) - 1;
  // The first place of wzor in the last ogon characters kept followed by
  // the rest, counted from the start of those characters.
  auto Znajdz = [&](const std::string& wzor, size_t ogon) -> size_t {
    const size_t poczatekOgona = zachowane - ogon;
    for (size_t p = 0; p < ogon; ++p) {
      size_t k = 0;
      for (; k < wzor.size(); ++k) {
        const size_t g = p + k;
        const size_t z = dalej + g - ogon;
        if (g >= ogon && z >= rozmiar) break;
        if ((g < ogon ? t[poczatekOgona + g] : t[z]) != wzor[k]) break;
      }
      if (k == wzor.size()) return p;
    }
    const char* w = Szukaj(t + dalej, t + rozmiar, wzor);
    return w == nullptr ? std::string::npos : ogon + static_cast<size_t>(w - t) - dalej;
  };
  for (;;) {
    const size_t ogon = std::min(zachowane, zakladka);
    const size_t s = Znajdz(poczatek, ogon);
    if (s == std::string::npos) break;
    const size_t e = Znajdz(koniec, ogon);
    if (e == std::string::npos || e <= s) break;
    if (s < ogon) {
      zachowane -= ogon - s;
    } else {
      std::memmove(t + zachowane, t + dalej, s - ogon);
      zachowane += s - ogon;
    }
    dalej += e + koniec.size() - ogon;
  }
  if (dalej == 0) return;
  std::memmove(t + zachowane, t + dalej, rozmiar - dalej);
  tekst.resize(zachowane + rozmiar - dalej);
}

int LiczbaCalkowita(const std::string& tekst) {
  int32_t wynik = -1;
  const char* p = tekst.data();
  const char* koniec = tekst.data() + tekst.size();
  if (p != koniec && *p == '+') ++p;
  const auto [gdzie, blad] = std::from_chars(p, koniec, wynik);
  if (tekst.empty() || blad != std::errc() || gdzie != koniec) return -1;
  return wynik;
}

bool CzyWarunekSerwera(const std::exception& blad) { return CzyBladSerwera(blad) && !CzyBladPolaczenia(blad); }

XmlImport::XmlImport(SkIntHLVKonfig* konfig, TDmHLVWDWykazy* wykazy, TZdarzenieLogu log)
    : Konfig(konfig), Wykazy(wykazy), Log(std::move(log)) {
  WczytajMagazyny();
  WczytajKontrahentow();
  WczytajUzytkownikow();
}

XmlImport::~XmlImport() = default;

namespace {

// Runs one preload query; its error is logged with the operation's texts.
template <class F>
void Wczytaj(XmlImport& import, THLVBazaDanych* baza, const std::string& sql, const char* zKomunikatem,
             const char* bezKomunikatu, F wiersz) {
  try {
    TZapytanieSlownika q(baza, true);
    for (q.Otworz(sql); !q.Koniec(); q.Dalej()) wiersz(q);
  } catch (const std::exception& e) {
    import.LogujWyjatek(&e, zKomunikatem);
    throw;
  } catch (...) {
    import.LogujWyjatek(nullptr, bezKomunikatu);
    throw;
  }
}

}  // namespace

void XmlImport::WczytajMagazyny() {
  Magazyny.Clear();
  Wczytaj(*this, Wykazy->BazaDanych, "select MagId from Magazyn", "UWAGA: Błąd podczas wyszukiwania wszystkich magazynów ",
          "UWAGA: Nieznany błąd podczas wyszukiwania wszystkich magazynów. ",
          [this](TZapytanieSlownika& q) { Magazyny.Add(q.Pole("MagId")->GetAsInteger()); });
}

void XmlImport::WczytajKontrahentow() {
  Kontrahenci.Clear();
  KontrahenciZewnetrzni.clear();
  Wczytaj(*this, Wykazy->BazaDanych,
          "select KontrId, (select tekst from KontrOpis where KontrId = K.KontrId and Znaczenie = " + std::string("78") +
              ") as ExId from Kontrahent K",
          "UWAGA: Błąd podczas wyszukiwania wszystkich kontrahentów ",
          "UWAGA: Błąd podczas wyszukiwania wszystkich kontrahentów.", [this](TZapytanieSlownika& q) {
            const int id = q.Pole("KontrId")->GetAsInteger();
            Kontrahenci.Add(id);
            TMField* ex = q.Pole("ExId");
            if (!ex->GetIsNull()) KontrahenciZewnetrzni[ex->GetAsString()] = id;
          });
}

void XmlImport::WczytajUzytkownikow() {
  Uzytkownicy.Clear();
  Wczytaj(*this, Wykazy->BazaDanych, "select UzId from Uzytkownik",
          "UWAGA: Błąd podczas wyszukiwania wszystkich użytkowników ",
          "UWAGA: Błąd podczas wyszukiwania wszystkich użytkowników.",
          [this](TZapytanieSlownika& q) { Uzytkownicy.Add(q.Pole("UzId")->GetAsInteger()); });
}

void XmlImport::WczytajMaxFormePlatnosci() {
  MaxFormaPlatnosci = 5;
  TZapytanieSlownika q(Wykazy->BazaDanych, true);
  q.Otworz("select max(FormaPlat) as FormaPlat from FormaPlatnosci");
  if (!q.Koniec() && !q.Pole("FormaPlat")->GetIsNull()) MaxFormaPlatnosci = q.Pole("FormaPlat")->GetAsInteger();
  if (MaxFormaPlatnosci < 5) MaxFormaPlatnosci = 5;
}

int XmlImport::ListaPlikow(TStrings* lista, const std::string& rozszerzenie, std::vector<std::string>* pominiete) {
  lista->Clear();
  if (pominiete) pominiete->clear();
  std::string folder = Trim(Konfig->KatImportu);
  if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
  TSearchRec r;
  if (FindFirst(folder + PrefiksPlikowImportu(*Konfig) + "*." + rozszerzenie, faReadOnly | faArchive, r, pominiete) ==
      0) {
    do lista->Add(folder + Trim(r.Name));
    while (FindNext(r) == 0);
    FindClose(r);
  }
  return lista->Count();
}

namespace {

// The file from its pointer to its end, its lines joined, in the program's
// code page.
std::string CzytajTekst(TMFile* plik, const SkIntHLVKonfig& konfig) {
  // The lines joined: line ends and NUL, which end a line too, go.
  static const auto Zostaje = [] {
    std::array<uint8_t, 256> z;
    z.fill(1);
    z['\r'] = z['\n'] = z[0] = 0;
    return z;
  }();
  constexpr size_t Blok = 64 * 1024;
  const uint64_t poczatek = plik->GetPointer(), rozmiar = plik->GetSize();
  std::string tekst;
  // One buffer for the whole text: read into its end, joined and decoded there.
  tekst.reserve(static_cast<size_t>(rozmiar > poczatek ? rozmiar - poczatek : 0) + Blok);
  size_t zdekodowane = 0;  // tekst[zdekodowane..] waits to be decoded
  for (;;) {
    const size_t stary = tekst.size();
    tekst.resize(stary + Blok);
    const int n = plik->Read(tekst.data() + stary, static_cast<int>(Blok));
    char* const t = tekst.data();
    size_t w = stary, i = stary;
    const size_t k = stary + static_cast<size_t>(n > 0 ? n : 0);
    uint64_t wysokie = 0;
    while (i < k) {
      // Eight bytes at a time while none of them goes.
      if (k - i >= 8) {
        uint64_t v;
        std::memcpy(&v, t + i, 8);
        if (!MaBajt(v, '\r') && !MaBajt(v, '\n') && !MaBajt(v, 0)) {
          std::memcpy(t + w, &v, 8);
          wysokie |= v;
          w += 8, i += 8;
          continue;
        }
      }
      for (const size_t d = std::min(k, i + 8); i < d; ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        t[w] = static_cast<char>(c);
        w += Zostaje[c];
        wysokie |= c;
      }
    }
    tekst.resize(w);
    const bool koniec = n <= 0;
    // A UTF-8 letter cut by the block's end waits for the rest of it; the
    // single-byte pages convert byte by byte, so holding bytes back is
    // harmless for them.
    const size_t calosc = koniec ? tekst.size() : KoniecCalychZnakow(tekst, zdekodowane);
    if ((wysokie & 0x8080808080808080ull) != 0 || zdekodowane != stary) {
      const std::string zdekodowany = konfig.DekodujPolskieZnaki(tekst.substr(zdekodowane, calosc - zdekodowane));
      tekst.replace(zdekodowane, calosc - zdekodowane, zdekodowany);
      zdekodowane += zdekodowany.size();
    } else {
      // Plain ASCII is the same text in every page.
      zdekodowane = calosc;
    }
    if (koniec) break;
  }
  return tekst;
}

}  // namespace

namespace {

// A document type declaration before the root names the root and declares
// nothing: it goes like a declaration. One with declarations of its own
// ("[...]") stays, and the parser refuses it.
void UsunTypDokumentu(std::string& tekst) {
  static const std::string Typ = "<!DOCTYPE";
  size_t od = 0;
  while (od < tekst.size() && static_cast<unsigned char>(tekst[od]) <= ' ') ++od;
  if (tekst.compare(od, Typ.size(), Typ) != 0) return;
  const size_t koniec = tekst.find('>', od);
  if (koniec == std::string::npos || tekst.find('[', od) < koniec) return;
  tekst.erase(od, koniec + 1 - od);
}

}  // namespace

bool CzytajDokumentZamowien(TMFile* plik, const SkIntHLVKonfig& konfig, TQXmlNode& drzewo, std::string& blad) {
  drzewo.Clear();
  blad.clear();
  std::string tekst = CzytajTekst(plik, konfig);
  // A file the shop's transfer has only just made holds nothing yet: read
  // as done, it would be deleted under the transfer.
  if (std::all_of(tekst.begin(), tekst.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
    blad = "Plik importu jest pusty, odrzucam taki plik.";
    return false;
  }
  // From the end, where the mark stands.
  if (tekst.rfind(ZnacznikDane) == std::string::npos) {
    blad = "Brak znacznika </dane> w pliku importowym, odrzucam taki plik.";
    return false;
  }
  UsunBloki(tekst, "<?", "?>");
  UsunBloki(tekst, "<!--", "-->");
  UsunTypDokumentu(tekst);

  // Without a '&' no text has a reference to decode.
  const bool zOdwolaniami = tekst.find('&') != std::string::npos;
  try {
    drzewo.Parse(tekst);
  } catch (const std::exception& e) {
    blad = OpisZPrefiksem(&e, "Nie udało się parsowanie pliku xml ");
    return false;
  } catch (...) {
    blad = OpisZPrefiksem(nullptr, "Nie udało się parsowanie pliku xml, plik zostaje pominięty.");
    return false;
  }
  // The tail of an upload resumed under another name, or a head with more
  // still to come, parses too, as its first element: it is not the shop's
  // file, and read as one it would answer nothing and lose its orders.
  if (Trim(drzewo.GetName()) != "dane") {
    blad = "Plik importu nie jest kompletny: jego głównym elementem nie jest <dane>.";
    drzewo.Clear();
    return false;
  }
  if (!std::all_of(tekst.begin(), tekst.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
    blad = "Plik importu nie jest kompletny: po elemencie <dane> są jeszcze inne dane.";
    drzewo.Clear();
    return false;
  }
  if (zOdwolaniami) DekodujTeksty(drzewo, konfig);
  return true;
}

bool XmlImport::CzytaSieCaly(TMFile* plik) {
  TQXmlNode drzewo;
  return CzytajDokumentZamowien(plik, *Konfig, drzewo, BladPliku);
}

bool XmlImport::WczytajPlik(TMFile* plik, bool& odrzucone) {
  Odrzucone.Clear();
  odrzucone = false;
  BladPliku.clear();
  if (plik == nullptr) return false;
  TQXmlNode drzewo;
  if (!CzytajDokumentZamowien(plik, *Konfig, drzewo, BladPliku)) return false;
  PrzetworzDokument(drzewo);
  odrzucone = Odrzucone.GetChildCount() > 0;
  return true;
}

bool XmlImport::PrzetworzDokument(TQXmlNode& drzewo) {
  TransmisjaId.clear();
  Odrzucone.Clear();
  PominieteZapisane = 0;
  // Logged also when the file stops half-way: a run read again after a stop
  // passes over hundreds of stored orders, one line each would bury the log.
  auto Pominiete = ScopeExit([&] {
    if (PominieteZapisane > 0)
      Loguj("Pominięto dokumentów zapisanych już w bazie: " + IntToStr(PominieteZapisane) + ".");
  });
  for (int i = 0; i < drzewo.GetChildCount(); ++i) {
    const TQXmlNode* dziecko = drzewo.ChildAt(i);
    // A walk over children matches names with their letter case.
    if (dziecko->GetName() == "transmisja_id") {
      TransmisjaId = dziecko->GetText();
    } else if (dziecko->GetName() == "dokumenty_zamowien") {
      WczytajDokIdZamowien(*dziecko);
      for (int j = 0; j < dziecko->GetChildCount(); ++j) {
        TQXmlNode* dokument = dziecko->ChildAt(j);
        if (dokument->GetName() != "dokument_zamowienia") continue;
        // Taken from the system's request, not consumed: the event loop
        // ends the program once the run has returned.
        if (StopSignalPending())
          throw EKoniecProgramu("Import przerwany na żądanie zakończenia programu przed dokumentem o exDokId: " +
                                Trim(dokument->GetChildText("dok_id")) + ".");
        // Nothing reads an order of the tree after it: it is taken, not copied.
        auto zamowienie = std::make_unique<TQXmlNode>(std::move(*dokument));
        if (!ZapiszZamowienie(*zamowienie)) Odrzucone.AttachChild(zamowienie.release());
      }
    }
  }
  DokIdZamowien.clear();
  return true;
}

bool XmlImport::ZapiszOdrzucone(TMFile* plik) {
  if (Odrzucone.GetChildCount() == 0 || plik == nullptr) return false;
  TQXmlNode dane;
  dane.SetName("dane");
  Odrzucone.SetName("dokumenty_zamowien");
  if (!TransmisjaId.empty()) {
    TQXmlNode id;
    id.SetName("transmisja_id");
    id.SetText(TransmisjaId);
    dane.AddChild(id);
  }
  dane.AddChild(Odrzucone);
  plik->WriteLine(Konfig->NaglowekXml(), "\r\n");
  ZapiszElement(plik, dane, 0);
  plik->SetEof();
  return true;
}

void XmlImport::ZapiszElement(TMFile* plik, const TQXmlNode& wezel, int glebokosc) {
  const std::string wciecie(static_cast<size_t>(glebokosc), '\t');
  if (wezel.GetChildCount() == 0) {
    plik->WriteLine(Konfig->KodujPolskieZnaki(wciecie + "<" + wezel.GetName() + ">" +
                                              Konfig->KodujZnakiXml(wezel.GetText()) + "</" + wezel.GetName() + ">"),
                    "\r\n");
    return;
  }
  plik->WriteLine(Konfig->KodujPolskieZnaki(wciecie + "<" + wezel.GetName() + ">"), "\r\n");
  for (int i = 0; i < wezel.GetChildCount(); ++i) ZapiszElement(plik, *wezel.ChildAt(i), glebokosc + 1);
  plik->WriteLine(Konfig->KodujPolskieZnaki(wciecie + "</" + wezel.GetName() + ">"), "\r\n");
}

void XmlImport::Loguj(const std::string& tekst) {
  if (Log) Log(tekst, 1);
}

std::string OpisWyjatku(const std::exception* blad) {
  // What the error window shows, the message the user read included (the
  // title is the window's caption, of the error's kind).
  if (const auto* em = dynamic_cast<const EMException*>(blad)) return em->ChainText();
  if (blad != nullptr) return ExceptionMessage(blad);
  return "Nieznany wyjątek";
}

std::string JednaLinia(const std::string& tekst) {
  std::string wynik;
  wynik.reserve(tekst.size());
  bool przerwa = false;
  for (const char c : tekst) {
    if (c == '\r' || c == '\n') {
      przerwa = !wynik.empty();
      continue;
    }
    if (przerwa) {
      // A part that ends a sentence or leads on (a colon, a comma) is
      // followed by a blank; any other gets its full stop first. A part that
      // begins with a blank goes on the one before it.
      const char k = wynik.back();
      if (c != ' ' && c != '\t' && k != ' ' && k != '\t') {
        if (std::string_view(".:;,!?-").find(k) == std::string_view::npos) wynik += '.';
        wynik += ' ';
      }
      przerwa = false;
    }
    wynik += c;
  }
  return wynik;
}

std::string OpisZPrefiksem(const std::exception* blad, const std::string& prefiks) {
  const std::string opis = OpisWyjatku(blad);
  return prefiks.empty() ? opis : prefiks + ": " + opis;
}

void XmlImport::LogujWyjatek(const std::exception* blad, const std::string& prefiks) {
  Loguj(OpisZPrefiksem(blad, prefiks));
}

bool XmlImport::CzyMagazyn(int id) { return Magazyny.Contains(id); }
bool XmlImport::CzyUzytkownik(int id) { return Uzytkownicy.Contains(id); }
bool XmlImport::CzyKontrahent(int id) { return Kontrahenci.Contains(id); }

bool XmlImport::CzyTowar(int id) { return Wykazy->BuforTowarow.Utworzony()->UstawSieNaTowarze(id); }

int XmlImport::KontrahentWgKodu(const std::string& kod) {
  if (kod.empty()) return -1;
  const auto it = KontrahenciZewnetrzni.find(kod);
  return it == KontrahenciZewnetrzni.end() ? -1 : it->second;
}

void XmlImport::DodajKontrahenta(int id, const std::string& kod) {
  Kontrahenci.Add(id);
  if (!kod.empty()) KontrahenciZewnetrzni[kod] = id;
}

std::string KodKontrahenta(const TQXmlNode& zamowienie) {
  std::string kod = zamowienie.GetChildText("kod");
  if (kod.empty()) {
    if (const TQXmlNode* klient = zamowienie.FindChild("nowy_kontrahent")) kod = klient->GetChildText("kod");
  }
  return kod;
}

bool XmlImport::SprawdzZamowienie(TQXmlNode& z) {
  int idZamowienia = -1;
  std::string braki1, braki2, braki3, inne;
  auto jest = [](const TQXmlNode& w, std::string_view nazwa) {
    const TQXmlNode* d = w.FindChild(nazwa);
    return d != nullptr && !d->GetText().empty();
  };
  auto data = [&](const char* nazwa) {
    if (!jest(z, nazwa)) return Dopisz(braki1, nazwa);
    try {
      Konfig->TekstNaDate(z.GetChildText(nazwa));
    } catch (const std::exception&) {
      inne += std::string(" Błędny format daty: ") + nazwa + " (wymagany format YYYY-MM-DD, w pliku data: " +
              z.GetChildText(nazwa) + ")";
    }
  };
  // A required element whose number must pass the test.
  auto liczba = [&](const char* nazwa, auto dobra, const char* blad) {
    if (!jest(z, nazwa)) return Dopisz(braki1, nazwa);
    const std::string t = z.GetChildText(nazwa);
    if (!dobra(LiczbaCalkowita(t))) inne += blad + t;
  };

  if (!jest(z, "dok_id")) Dopisz(braki1, "dok_id");
  else {
    idZamowienia = LiczbaCalkowita(z.GetChildText("dok_id"));
    if (idZamowienia < 0) inne += " Błędne id dokumentu: " + z.GetChildText("dok_id");
  }
  if (!jest(z, "numer_dokumentu")) Dopisz(braki1, "numer_dokumentu");
  if (!jest(z, "nr_seryjny_sklepu")) Dopisz(braki1, "nr_seryjny_sklepu");
  else if (z.GetChildText("nr_seryjny_sklepu") != Konfig->NrSeryjnyBazy)
    inne += " Dokument odrzucony - numer seryjny sklepu w pliku: " + z.GetChildText("nr_seryjny_sklepu") +
            " a w bazie: " + Konfig->NrSeryjnyBazy;
  data("data_zamowienia");
  data("data_realizacji_zamowienia");
  liczba("magazyn_id", [this](int n) { return n >= 0 && CzyMagazyn(n); }, " Błędne id magazynu: ");
  liczba("uzytkownik_id", [this](int n) { return n >= 0 && CzyUzytkownik(n); }, " Błędne id użytkownika: ");
  liczba("poziom_cen", [](int n) { return n >= 1 && n <= 4; }, " Błędny poziom Cen: ");
  // The storing takes the highest form too: one bound for both.
  liczba("platnosc_id", [this](int n) { return n >= 0 && n <= MaxFormaPlatnosci; }, " Błędne id form płatności: ");
  if (!jest(z, "dokument_finansowy")) Dopisz(braki1, "dokument_finansowy");
  else if (!Konfig->RodzajDokumentuWgNazwy(z.GetChildText("dokument_finansowy")))
    inne += " Błedny rodzaj dokumentu finansowego: " + z.GetChildText("dokument_finansowy");

  const std::string kontrahentId = z.GetChildText("kontrahent_id");
  auto sprawdzKontrahentaId = [&] {
    const int n = LiczbaCalkowita(kontrahentId);
    if (n < 0 || !CzyKontrahent(n)) inne += " Brak kontrahenta o id: " + kontrahentId;
  };
  if (!jest(z, "czy_nowy_kontrahent")) {
    Dopisz(braki1, "czy_nowy_kontrahent");
  } else if (z.GetChildText("czy_nowy_kontrahent") == Konfig->TekstTak) {
    const TQXmlNode* wezelKlienta = z.FindChild("nowy_kontrahent");
    if (wezelKlienta == nullptr) {
      Dopisz(braki2, "nowy_kontrahent");
    } else {
      const TQXmlNode& klient = *wezelKlienta;
      if (!jest(klient, "czy_odbiorca")) Dopisz(braki2, "czy_odbiorca");
      if (!jest(klient, "czy_kontakt_staly") && !jest(klient, "czy_kontakt_tymczasowy") &&
          !jest(klient, "czy_kontakt_umowa"))
        braki2 += "(czy_kontakt_staly lub czy_kontakt_tymczasowy lub czy_kontakt_umowa) ";
      for (const char* nazwa : {"nazwa", "ulica", "kod_pocztowy", "miejscowosc", "kod"})
        if (!jest(klient, nazwa)) Dopisz(braki2, nazwa);
    }
    // A new customer named by a contractor id is loaded by it: one that
    // does not exist is refused here, not in the middle of the storing.
    if (!kontrahentId.empty()) sprawdzKontrahentaId();
  } else if (!kontrahentId.empty()) {
    sprawdzKontrahentaId();
  } else {
    // The storing looks in both places, so the check does too.
    const std::string kod = KodKontrahenta(z);
    if (kod.empty())
      inne += " Brak <kontrahent_id> oraz <kod> gdy znacznik nowego kontrahenta ustawiony na nie. ";
    else if (KontrahentWgKodu(kod) == -1)
      inne += " Brak kontrahenta o ExtId: " + kod;
  }

  const TQXmlNode* wezelPozycji = z.FindChild("pozycje_zamowienia");
  if (wezelPozycji == nullptr) {
    Dopisz(braki1, "pozycje_zamowienia");
  } else if (const TQXmlNode& pozycje = *wezelPozycji; pozycje.GetChildCount() == 0) {
    Dopisz(braki3, "pozycja_zamowienia");
  } else {
    for (int i = 0; i < pozycje.GetChildCount(); ++i) {
      const TQXmlNode& p = *pozycje.ChildAt(i);
      if (!jest(p, "towar_id")) Dopisz(braki3, "towar_id");
      else {
        const int n = LiczbaCalkowita(p.GetChildText("towar_id"));
        if (n < 0 || !CzyTowar(n)) inne += " Brak towaru o id: " + p.GetChildText("towar_id");
      }
      if (!jest(p, "ilosc")) Dopisz(braki3, "ilosc");
      if (!jest(p, "cena_po_rabacie") && !jest(p, "wartosc_brutto")) braki3 += "(cena_po_rabacie lub wartosc_brutto) ";
    }
  }

  const bool dobre = braki1.empty() && braki2.empty() && braki3.empty() && inne.empty();
  if (!dobre && idZamowienia >= 0)
    Loguj("UWAGA: Dokument o id " + IntToStr(idZamowienia) + " zostaje odrzucony. Powody odrzucenia poniżej:");
  auto powod = [&](const std::string& lista, const char* element, const std::string& tekst) {
    if (lista.empty()) return;
    Loguj(tekst);
    TQXmlNode w;
    w.SetName(element);
    w.SetText(tekst);
    z.AddChild(w);
  };
  powod(braki1, "braki_dokument", "UWAGA: Brakujące wymagane tagi w dokumencie zamówienia: " + braki1);
  powod(braki2, "braki_kontrahent", "UWAGA: Brakujące wymagane tagi w kontrahencie: " + braki2);
  powod(braki3, "braki_pozycje", "UWAGA: Brakujące wymagane tagi w pozycjach dokumentu zamówienia: " + braki3);
  powod(inne, "braki_pozostale", inne);
  return dobre;
}
