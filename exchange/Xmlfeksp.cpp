/*
 * Builds the exchange's XML export, confirmation and state files from the format trees, and reads
 * products and contractors from the database in portions for them. Small dictionaries become
 * TQXmlNode lists through DodajListe, while products and contractors are streamed: the first
 * record opens the export file (RozpocznijStrumien writes the root's elements before the lists and
 * the lists already held), ZapisRekordu writes each record's text straight into the file's buffer,
 * and ZbudujDokument later closes the open list and writes what is left and the closing tags.
 * Lists must reach the file in their index order, which NastepnyRekord enforces. Every file is
 * written under a temporary name of its own, flushed and then renamed to its .xml name.
 * ZnacznikCzasu gives each file a stamp never earlier than the last one and not yet used in the
 * export or archive folder.
 */
#include "exchange/Xmlfeksp.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "exchange/Defpol.h"
#include "exchange/Konfig.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Mfierror.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Lines are gathered and written in pieces of about this size.
constexpr size_t kRozmiarBufora = 64 * 1024;
// Written bytes are sent on to the disk this many at a time.
constexpr uint64_t kPorcjaDoDysku = 8 * 1024 * 1024;

// Every line of both writers ends with it, so the streamed records and the node tree give the same
// bytes.
const std::string kKoniecLinii = "\r\n";

// Products and contractors are read this many at a time: an id list stays
// below 255 ids, as everywhere in the export.
constexpr size_t kPorcja = 254;
// Ids close together are read as a range, whose statement does not grow with
// the ids: a catalogue's products go this many at a time, in a few hundred
// statements instead of thousands.
constexpr size_t kPorcjaZakresu = 1024;

// The end of the next portion of the ascending ids from od: a range when the
// ids of a long portion lie close enough to be read as one.
size_t KoniecPorcji(const std::vector<int>& ids, size_t od) {
  // A long portion is taken only when its ids are dense by the same test WarunekId applies, so it
  // is always read as a range. Example: ids 1 to 2000 one by one, od 0: dlugi 1024, 1023 < 4096,
  // so 1024 ids go at once. Ids 0, 10, 20 and on: 10230 ≥ 4096, so only 254 go. The ids must be
  // ascending.
  const size_t dlugi = std::min(ids.size(), od + kPorcjaZakresu);
  if (dlugi - od > kPorcja &&
      static_cast<int64_t>(ids[dlugi - 1]) - ids[od] < 4 * static_cast<int64_t>(dlugi - od))
    return dlugi;
  return std::min(ids.size(), od + kPorcja);
}

std::string Tekst(int32_t x) { return IntToStr(x); }

// A stamp as whole seconds of the day count, and back as yyyymmddhhmmss.
int64_t Sekunda(TDateTime t) {
  // Milliseconds are dropped; 12:34:56 adds 45296 to the day number times 86400.
  uint16_t r, m, d, g, n, s, ms;
  DecodeDateTime(t, r, m, d, g, n, s, ms);
  return static_cast<int64_t>(static_cast<double>(EncodeDate(r, m, d))) * 86400 + g * 3600 + n * 60 + s;
}

std::string TekstZnacznika(int64_t sekunda) {
  uint16_t r, m, d;
  // The reverse of Sekunda: 45296 seconds into the day give 12, 34 and 56, so the text ends in
  // 123456.
  DecodeDate(TDateTime(static_cast<double>(sekunda / 86400)), r, m, d);
  const int w = static_cast<int>(sekunda % 86400);
  char bufor[32];
  std::snprintf(bufor, sizeof bufor, "%4d%02d%02d%02d%02d%02d", r, m, d, w / 3600, w / 60 % 60, w % 60);
  return bufor;
}

// The second of a stamp's text; -1 for one that names no second.
int64_t SekundaZnacznika(const std::string& tekst) {
  // Only 14 digits name a stamp, so the std::stoi calls below always get digits.
  if (tekst.size() != 14 || tekst.find_first_not_of("0123456789") != std::string::npos) return -1;
  auto liczba = [&](size_t od, size_t ile) { return static_cast<uint16_t>(std::stoi(tekst.substr(od, ile))); };
  const int g = liczba(8, 2), n = liczba(10, 2), s = liczba(12, 2);
  TDateTime dzien;
  // An hour, minute, second or date out of range gives -1 rather than a shifted second.
  if (g > 23 || n > 59 || s > 59 || !TryEncodeDate(liczba(0, 4), liczba(4, 2), liczba(6, 2), dzien)) return -1;
  return static_cast<int64_t>(static_cast<double>(dzien)) * 86400 + g * 3600 + n * 60 + s;
}

}  // namespace

// Zero or less stands for no stamp yet and is written empty: a fresh record gives ";".
std::string TZnacznikiPlikow::Tekst() const {
  auto tekst = [](int64_t s) { return s > 0 ? TekstZnacznika(s) : std::string(); };
  return tekst(Eksportu) + ";" + tekst(Potwierdzen);
}

// Exactly one semicolon is taken; anything else raises, as does a part that is no stamp.
void TZnacznikiPlikow::Dolacz(const std::string& tekst) {
  const size_t srednik = tekst.find(';');
  if (srednik == std::string::npos || tekst.find(';', srednik + 1) != std::string::npos)
    throw Exception("Niepoprawne znaczniki plików: " + tekst);
  auto dolacz = [&](const std::string& t, int64_t& ostatni) {
    if (t.empty()) return;
    const int64_t s = SekundaZnacznika(t);
    if (s < 0) throw Exception("Niepoprawny znacznik pliku: " + t);
    // The later stamp wins, so joining a saved text never moves a stamp back.
    ostatni = std::max(ostatni, s);
  };
  dolacz(Trim(tekst.substr(0, srednik)), Eksportu);
  dolacz(Trim(tekst.substr(srednik + 1)), Potwierdzen);
}

namespace {

// Any entry of the folder named nazwa + "." and anything: the file itself,
// its temporary or packed form, its archive copy, or a folder so named.
bool NazwaZajeta(const std::string& katalog, const std::string& nazwa) {
  const std::string k = Trim(katalog);
  // No folder set means nothing to look at there: the name counts as free.
  if (k.empty()) return false;
  TSearchRec r;
  // The pattern matches the temporary name too, which begins with the same base and a dot, so a
  // stamp whose file is still being written counts as taken.
  const bool jest = FindFirst(IncludeTrailingPathDelimiter(k) + nazwa + ".*", faAnyFile, r) == 0;
  FindClose(r);
  return jest;
}

// The system's reason for a failed file operation, from the error chain.
std::string PowodBledu(const EMException& e) {
  // The first topic that carries a nonzero system error gives the text; none gives an empty
  // reason.
  for (int i = 0; i < e.GetTopicCount(); ++i)
    if (const auto* s = dynamic_cast<const EMWin32LastError*>(e.GetTopics(i)); s && s->ErrorNumber != 0)
      return SysErrorMessage(s->ErrorNumber);
  return std::string();
}

// The file component's message names neither the file nor the system's
// reason, and the exchange log shows only the message: both are added.
template <class F>
void NaPliku(const std::string& sciezka, F&& operacja) {
  // Only EMFileError is extended; it is the same object that is raised again, so the added path
  // and reason travel on to whoever logs it.
  try {
    operacja();
  } catch (EMFileError& e) {
    e.Message += ": " + sciezka;
    if (const std::string powod = PowodBledu(e); !powod.empty()) e.Message += ": " + powod;
    throw;
  }
}

}  // namespace

// The readers begin as the two database readers of this file.
XmlEksport::XmlEksport() : CzytnikTowarow(CzytajTowary), CzytnikKontrahentow(CzytajKontrahentow) {}

void XmlEksport::Inicjuj(DefinicjePol* drzewoEksportu, SkIntHLVKonfig* konfig, DefinicjePol* drzewoPotwierdzen) {
  FDrzewo = drzewoEksportu;
  FKonfig = konfig;
  FDrzewoPotwierdzen = drzewoPotwierdzen;
  // The layouts are kept by the address of their group: trees of a new start may place other
  // groups at the same addresses, so the cache starts empty.
  FUklady.clear();
  FPotwierdzenia.Clear();
}

// ------------------------------------------------------------------ helpers

std::string XmlEksport::ZnacznikCzasu(bool potwierdzenia) {
  // Example: now is 10:00:05 and the last stamp is 10:00:05, so 10:00:06 is tried; if a file of
  // that name lies in the export or archive folder, 10:00:07. Export and confirmation stamps run
  // apart, each on its own counter.
  int64_t sekunda = Sekunda(Now());
  int64_t* ostatnia = Znaczniki ? (potwierdzenia ? &Znaczniki->Potwierdzen : &Znaczniki->Eksportu) : nullptr;
  if (ostatnia && sekunda <= *ostatnia) sekunda = *ostatnia + 1;
  // A file of the same name may still wait to be sent, or lie in the
  // archive: its name is never given to other records.
  auto nazwa = [&](int64_t s) {
    const std::string z = TekstZnacznika(s);
    return potwierdzenia ? FKonfig->NazwaPlikuPotwierdzen(z, false) : FKonfig->NazwaPlikuEksportu(z, false);
  };
  while (NazwaZajeta(FKonfig->KatExportu, nazwa(sekunda)) || NazwaZajeta(FKonfig->KatArchiwum, nazwa(sekunda)))
    ++sekunda;
  // The stamp given is stored, so the next call starts after it even within the same second.
  if (ostatnia) *ostatnia = sekunda;
  return TekstZnacznika(sekunda);
}

const std::string& XmlEksport::TakNie(bool b) const { return b ? FKonfig->TekstTak : FKonfig->TekstNie; }

std::string XmlEksport::Data(TDateTime dt) const { return TdtTools(dt).ToString(fmtDateTime); }

// The text is kept in one member: the reference returned changes at the next call with another
// time, so it is used at once.
const std::string& XmlEksport::DataRekordu(TDateTime dt) const {
  // Records of one list mostly share their change times: the last text serves
  // again. Its bits are compared, so even a NaN finds its own text.
  if (!FJestDataRekordu || std::memcmp(&dt, &FDataRekordu, sizeof dt) != 0) {
    FTekstDatyRekordu = Data(dt);
    FDataRekordu = dt;
    FJestDataRekordu = true;
  }
  return FTekstDatyRekordu;
}

// Built once per group: its elements in the order of their numbers from 0 to the highest, gaps
// passed over, with the tags made beforehand so records do not build them again.
const XmlEksport::UkladRekordu& XmlEksport::Uklad(const GrupaPol& grupa) const {
  const auto jest = FUklady.find(&grupa);
  if (jest != FUklady.end()) return jest->second;
  UkladRekordu& uklad = FUklady[&grupa];
  for (int32_t n = 0; n <= grupa.MaksymalnyNumer(); ++n)
    if (const IElement* e = grupa.ElementONumerze(n)) {
      const std::string z = e->GetZnacznik();
      ElementRekordu& r = uklad.emplace_back();
      r.Id = e->GetId();
      r.Znacznik = z;
      r.Otwarcie = "<" + z + ">";
      // The closing tag carries the line end, so ZapisRekordu appends one string to close an
      // element.
      r.Zamkniecie = "</" + z + ">" + kKoniecLinii;
    }
  return uklad;
}

// An element is attached only when the fill function returns true; otherwise the node is freed
// here and the record lacks that element.
void XmlEksport::DodajRekord(TQXmlNode& cel, const std::string& nazwa, const UkladRekordu& uklad,
                             const WypelnijElement& wypelnij) {
  auto rekord = std::make_unique<TQXmlNode>();
  rekord->SetName(nazwa);
  for (const ElementRekordu& e : uklad) {
    auto element = std::make_unique<TQXmlNode>();
    element->SetName(e.Znacznik);
    if (wypelnij(e.Id, *element)) rekord->AttachChild(element.release());
  }
  cel.AttachChild(rekord.release());
}

// The lines of records written straight into a file's text, byte for byte as
// ZapiszWezel writes the nodes of the same records. The innermost open element
// is the one a fill function fills. An element holds a text or sub-elements,
// never both.
class XmlEksport::ZapisRekordu {
public:
  // Fill functions call Otworz, SetText, SetCena and Zamknij in pairs; an element's name string
  // must live until it is closed, since only a pointer to it is kept.
  explicit ZapisRekordu(const SkIntHLVKonfig& konfig) : FKonfig(konfig) {}

  // Each record starts with an empty stack; the depth is that of the record's own tag.
  void Rozpocznij(std::string& cel, int glebokosc) {
    FCel = &cel;
    FGlebokosc = glebokosc;
    FOtwarte.clear();
  }
  void Otworz(const std::string& nazwa) { Otworz(nazwa, nullptr); }
  void Otworz(const ElementRekordu& e) { Otworz(e.Znacznik, &e); }
  // A second SetText replaces the first, as on a node: the text is cut back to its start first.
  void SetText(std::string_view tekst) {
    if (PoczatekTekstu()) FKonfig.DopiszZnakiXml(*FCel, tekst);
  }
  // A number's digits need no entities.
  void SetText(int32_t liczba) {
    if (!PoczatekTekstu()) return;
    char bufor[16];
    // 16 bytes hold any 32-bit number with its sign.
    FCel->append(bufor, static_cast<size_t>(std::to_chars(bufor, bufor + sizeof bufor, liczba).ptr - bufor));
  }
  void SetText(const char*) = delete;  // a text, or a number?
  // The text of FormatujCene.
  void SetCena(double wartosc, int miejsca) {
    if (!PoczatekTekstu()) return;
    // Digits and signs need no entities; only a decimal mark might.
    if (SkIntHLVKonfig::ZnakXmlBezZmian(FKonfig.ZnakDziesietny())) {
      FKonfig.DopiszCene(*FCel, wartosc, miejsca);
      return;
    }
    FLiczba.clear();
    FKonfig.DopiszCene(FLiczba, wartosc, miejsca);
    FKonfig.DopiszZnakiXml(*FCel, FLiczba);
  }
  // The innermost open element's name; DodajKontrahenta matches it against an address group's
  // first item.
  const std::string& GetName() const { return *FOtwarte.back().Nazwa; }
  void Zamknij() {
    std::string& cel = *FCel;
    const Otwarty& e = FOtwarte.back();
    // Only an element of several lines is indented before its closing tag, to its own depth: base
    // 3 and one open element give 3 tabs.
    if (e.Dzieci) cel.append(static_cast<size_t>(FGlebokosc) + FOtwarte.size() - 1, '\t');
    if (e.Element) {
      cel += e.Element->Zamkniecie;
    } else {
      cel += "</";
      cel += *e.Nazwa;
      cel += '>';
      cel += kKoniecLinii;
    }
    FOtwarte.pop_back();
  }
  // Takes back the open element, as a node never attached.
  void Porzuc() {
    // Copied, since the pop would leave a reference dangling.
    const Otwarty e = FOtwarte.back();
    FOtwarte.pop_back();
    // The cut also removes the line end that its opening added to the parent, so a parent left
    // without children is again one line.
    FCel->resize(e.Poczatek);
    if (e.PierwszeDziecko) FOtwarte.back().Dzieci = false;
  }

private:
  // One entry per open element, innermost last.
  struct Otwarty {
    const std::string* Nazwa;
    const ElementRekordu* Element;  // its tags made beforehand, or none
    size_t Poczatek;  // where its bytes begin
    size_t Tekst;     // where its text begins
    bool Dzieci;
    bool PierwszeDziecko;  // it ended its parent's line
  };

  // Clears the open element's text; false when it holds elements, as a
  // node with children, whose text is not written.
  bool PoczatekTekstu() {
    // A parent's text is not written once it has elements, as ZapiszWezel leaves out the text of a
    // node with children.
    const Otwarty& e = FOtwarte.back();
    if (e.Dzieci) return false;
    FCel->resize(e.Tekst);
    return true;
  }

  void Otworz(const std::string& nazwa, const ElementRekordu* element) {
    std::string& cel = *FCel;
    bool pierwsze = false;
    // The first child drops whatever text the parent was given and ends the parent's line.
    if (!FOtwarte.empty() && !FOtwarte.back().Dzieci) {
      // The parent's line ends here: it becomes an element of several lines.
      FOtwarte.back().Dzieci = pierwsze = true;
      cel.resize(FOtwarte.back().Tekst);
    }
    const size_t poczatek = cel.size();
    if (pierwsze) cel += kKoniecLinii;
    // The stack holds the open ancestors, so a record opened on an empty stack stands at the base
    // depth and its elements one deeper.
    const size_t wciecie = static_cast<size_t>(FGlebokosc) + FOtwarte.size();
    if (element) {
      // The tag with its indent, made once for the depth the element stands at.
      if (element->Wciecie != wciecie) {
        element->OtwarcieWiersza.assign(wciecie, '\t');
        element->OtwarcieWiersza += element->Otwarcie;
        element->Wciecie = wciecie;
      }
      cel += element->OtwarcieWiersza;
    } else {
      cel.append(wciecie, '\t');
      cel += '<';
      cel += nazwa;
      cel += '>';
    }
    // Poczatek lies before the line end added for a first child, so Porzuc removes both.
    FOtwarte.push_back({&nazwa, element, poczatek, cel.size(), false, pierwsze});
  }

  const SkIntHLVKonfig& FKonfig;
  std::string* FCel = nullptr;
  int FGlebokosc = 0;
  std::vector<Otwarty> FOtwarte;
  std::string FLiczba;  // a number's text, kept for its buffer
};

// The streaming twin of the node DodajRekord: an element the fill function refuses is taken back
// with Porzuc.
template <class F>
void XmlEksport::DodajRekord(ZapisRekordu& cel, const std::string& nazwa, const UkladRekordu& uklad, F&& wypelnij) {
  cel.Otworz(nazwa);
  for (const ElementRekordu& e : uklad) {
    cel.Otworz(e);
    if (wypelnij(e.Id, cel))
      cel.Zamknij();
    else
      cel.Porzuc();
  }
  cel.Zamknij();
}

// Works on a node or a stream; a group missing from the tree writes nothing.
template <class Cel, class F>
void XmlEksport::DodajGrupe(Cel& cel, DefinicjePol* drzewo, int32_t id, F&& wypelnij) const {
  if (const GrupaPol* g = drzewo->ZnajdzGrupe(id)) DodajRekord(cel, g->GetZnacznik(), Uklad(*g), wypelnij);
}

// One element per value, in the set's ascending order, under the tag of element id; an id missing
// from the tree adds nothing.
void XmlEksport::DodajWartosci(TQXmlNode& cel, int32_t id, const std::set<int32_t>& wartosci) const {
  const IElement* e = FDrzewo->ZnajdzElement(id);
  if (!e) return;
  const std::string znacznik = e->GetZnacznik();
  for (int32_t w : wartosci) {
    auto wezel = std::make_unique<TQXmlNode>();
    wezel->SetName(znacznik);
    wezel->SetText(Tekst(w));
    cel.AttachChild(wezel.release());
  }
}

template <class T, class F>
void XmlEksport::DodajListe(Lista lista, int32_t idListy, int32_t idRekordu, const ListaDanych<T>& rekordy, F pole) {
  // With the list group missing the list stays as it was; with the record group missing it stays
  // empty but named, and ZbudujDokument then leaves it out since it has no children.
  const GrupaPol* grupaListy = FDrzewo->ZnajdzGrupe(idListy);
  if (!grupaListy) return;
  TQXmlNode& wezel = FListy[lista];
  wezel.Clear();
  wezel.SetName(grupaListy->GetZnacznik());
  const GrupaPol* grupa = FDrzewo->ZnajdzGrupe(idRekordu);
  if (!grupa) return;
  const std::string nazwa = grupa->GetZnacznik();
  const UkladRekordu& uklad = Uklad(*grupa);
  // Records go in the container's order, one fill call per element of the layout.
  for (const auto& [id, rekord] : rekordy) {
    const T& r = *rekord;
    DodajRekord(wezel, nazwa, uklad, [&](int32_t e, TQXmlNode& el) { return pole(r, e, el); });
  }
}

// --------------------------------------------------------- the document

void XmlEksport::UstawTransmisjaId(bool potwierdzenia) {
  DefinicjePol* drzewo = potwierdzenia ? FDrzewoPotwierdzen : FDrzewo;
  const GrupaPol* grupa = drzewo ? drzewo->ZnajdzGrupe(0) : nullptr;
  const IElement* pole = drzewo ? drzewo->ZnajdzElement(1) : nullptr;
  // The element is set only when the chosen tree places it directly under its root group;
  // otherwise FTransmisjaId is left as it is.
  if (!grupa || !pole || pole->GetRodzic() != grupa) return;
  // Both formats name it alike; the export tree's tag is the one used.
  const IElement* nazwa = FDrzewo ? FDrzewo->ZnajdzElement(1) : nullptr;
  FTransmisjaId.Clear();
  FTransmisjaId.SetName((nazwa ? nazwa : pole)->GetZnacznik());
  // The text is the stamp in FZnacznikCzasu, so the stamp must be taken first.
  FTransmisjaId.SetText(FZnacznikCzasu);
}

bool XmlEksport::ZbudujDokument() {
  // Once a file is begun, this closes it: nothing here builds a tree.
  if (FStrumien) {
    // The file is begun: what is still held goes after the records, as
    // the document orders it.
    if (!FStrumienZakonczony) {
      ZamknijListe();
      // Lists from the first one not yet written up to the products, in index order; a streamed
      // list has no children in its node and is passed over.
      for (int i = FZapisaneListy; i <= lTowary; ++i)
        if (WezelListy(i).GetChildCount() > 0) ZapiszWezel(WezelListy(i), *FStrumien, 2);
      const GrupaPol* korzen = FDrzewo->ZnajdzGrupe(0);
      // Group 18 exists: RozpocznijStrumien begins no file without it.
      ZapiszZnacznik(*FStrumien, "</" + FDrzewo->ZnajdzGrupe(18)->GetZnacznik() + ">", 1);
      bool poWykazach = false;
      // Root elements after the lists element are written now; those before it went into the file
      // when it was begun.
      for (const ElementRekordu& e : Uklad(*korzen)) {
        if (poWykazach) ZapiszElementKorzenia(e);
        poWykazach = poWykazach || e.Id == 18;
      }
      ZapiszZnacznik(*FStrumien, "</" + korzen->GetZnacznik() + ">", 0);
      FStrumienZakonczony = true;
    }
    // The held lists and shop data are spent whichever path ran; the next call finds them empty.
    for (TQXmlNode& lista : FListy) lista.Clear();
    FTowary.reset();
    FDaneSklepu.Clear();
    return true;
  }
  bool wynik = false;
  try {
    // The stamp names the file and is the transmission id, so it is taken before the tree is
    // built.
    FZnacznikCzasu = ZnacznikCzasu(false);
    FWykazy = std::make_unique<TQXmlNode>();
    bool saWykazy = false;
    // Only lists with records go in; every list is cleared for the next run either way.
    for (TQXmlNode& lista : FListy) {
      if (lista.GetChildCount() > 0) {
        FWykazy->AddChild(lista);
        saWykazy = true;
      }
      lista.Clear();
    }
    if (FTowary && FTowary->GetChildCount() > 0) {
      FWykazy->AttachChild(FTowary.release());
      saWykazy = true;
    }
    const GrupaPol* grupa = FDrzewo->ZnajdzGrupe(0);
    // A document with neither lists nor shop data is not built, and false tells the caller there
    // is nothing to write.
    if (grupa && (saWykazy || FDaneSklepu.GetChildCount() > 0)) {
      FDokument.SetName(grupa->GetZnacznik());
      for (const ElementRekordu& e : Uklad(*grupa)) {
        // The root's elements are placed in the order of its layout; a transmission id alone does
        // not make the result true.
        if (e.Id == 1) {
          UstawTransmisjaId(false);
          FDokument.AddChild(FTransmisjaId);
          FTransmisjaId.Clear();
        } else if (e.Id == 2) {
          if (FDaneSklepu.GetChildCount() > 0) {
            FDokument.AddChild(FDaneSklepu);
            wynik = true;
          }
          FDaneSklepu.Clear();
        } else if (e.Id == 18 && saWykazy) {
          FWykazy->SetName(e.Znacznik);
          FDokument.AttachChild(FWykazy.release());
          wynik = true;
        }
      }
    }
  } catch (...) {
    // An assembly that fails leaves what it reached; the caller sees the result.
  }
  FWykazy.reset();
  return wynik;
}

// ----------------------------------------------------------- the printer

struct XmlEksport::PlikXml {
  // One file being written: a buffer of lines, the temporary name written to and the .xml name it
  // gets at the end.
  TMFile Plik;
  std::string Bufor;
  std::string Tymczasowa, Docelowa;
  // Whether lines are converted to the configured code page.
  bool Koduj = false;
  bool Zamkniety = false;

  uint64_t Zapisane = 0, DoDysku = 0;  // bytes written; of them, sent on to the disk

  // Writes the buffer, then closes the file flushed to the disk.
  void Zamknij();
  // Empties the buffer into the file; errors carry the temporary path through NaPliku.
  void Wypisz() {
    NaPliku(Tymczasowa, [&] { Plik.Write(Bufor.data(), static_cast<int>(Bufor.size())); });
    Zapisane += Bufor.size();
    Bufor.clear();
    // A catalogue's file goes to the disk while its records are made; the
    // flush that closes it, which the state file waits for, then finds it
    // mostly written.
    if (Zapisane - DoDysku >= kPorcjaDoDysku) {
      // Example: after 8 MiB and 64 KiB written since the last push, that whole range is handed on
      // and DoDysku moves to Zapisane.
      Plik.StartWriteback(DoDysku, Zapisane - DoDysku);
      DoDysku = Zapisane;
    }
  }
  // A file not closed (a write that raised) is closed and its temporary file deleted, so nothing
  // half written stays behind; close errors are swallowed here.
  ~PlikXml() {
    if (Zamkniety) return;
    try {
      Plik.Close();
    } catch (...) {
      // The handle goes with the component anyway.
    }
    DeleteFile(Tymczasowa);
  }
};

XmlEksport::~XmlEksport() = default;

std::string XmlEksport::NaglowekXml() const { return KodujLinie(FKonfig->NaglowekXml()); }

std::string XmlEksport::KodujLinie(const std::string& linia) const { return FKonfig->KodujPolskieZnaki(linia); }

// The .xml name is only taken at the rename; until then the data lies under the temporary name.
std::unique_ptr<XmlEksport::PlikXml> XmlEksport::OtworzPlik(const std::string& sciezka, bool koduj) const {
  auto p = std::make_unique<PlikXml>();
  p->Docelowa = sciezka + ".xml";
  p->Koduj = koduj;
  // The temporary name is this write's own, made by it: another copy's
  // file, or one an interrupted write left, is never opened, cut or taken
  // for it. A failure other than a taken name is raised by the open.
  static std::atomic<uint32_t> licznik{0};
  const std::string proces = IntToStr(static_cast<int64_t>(GetCurrentProcessId()));
  do {
    p->Tymczasowa = sciezka + "." + proces + "-" + IntToStr(static_cast<int64_t>(licznik++)) + ".temp";
    // CreateNew fails on an existing file, so another copy's temporary file is never opened or
    // cut; the loop tries the next number only while the failure is a taken name.
    const THandle h = FileOpenEx(p->Tymczasowa, true, TFileDisposition::CreateNew);
    if (h != INVALID_HANDLE_VALUE) {
      FileClose(h);
      break;
    }
  } while (GetLastError() == EEXIST);
  // The file made above is now empty and opened by the component under the same name.
  p->Plik.SetPath(p->Tymczasowa);
  NaPliku(p->Tymczasowa, [&] { p->Plik.Open(); });
  return p;
}

// Writes a node and its children at the given depth, each child one tab deeper, the same text
// ZapisRekordu streams for the same record.
void XmlEksport::ZapiszWezel(const TQXmlNode& wezel, PlikXml& plik, int glebokosc) const {
  // A line in the program's own code page goes straight into the buffer: a
  // catalogue has millions of them. Only another code page needs the line on
  // its own to convert it.
  std::string& bufor = plik.Bufor;
  // Conversion is needed only for a file to be converted whose configured code page is not the
  // program's own.
  const bool przekoduj = plik.Koduj && FKonfig->PolskieZnaki != kpzWindows;
  std::string linia;
  std::string& cel = przekoduj ? linia : bufor;
  auto KoniecLinii = [&] {
    if (przekoduj) {
      bufor += KodujLinie(linia);
      linia.clear();
    }
    bufor += kKoniecLinii;
  };
  auto Zamkniecie = [&] {
    cel += "</";
    cel += wezel.GetName();
    cel += '>';
  };
  cel.append(static_cast<size_t>(glebokosc), '\t');
  cel += '<';
  cel += wezel.GetName();
  cel += '>';
  // A node with children has no text written; one without closes on its own line.
  const int dzieci = wezel.GetChildCount();
  if (dzieci == 0) {
    cel += FKonfig->KodujZnakiXml(wezel.GetText());
    Zamkniecie();
  }
  KoniecLinii();
  if (dzieci > 0) {
    for (int i = 0; i < dzieci; ++i) ZapiszWezel(*wezel.ChildAt(i), plik, glebokosc + 1);
    cel.append(static_cast<size_t>(glebokosc), '\t');
    Zamkniecie();
    KoniecLinii();
  }
  // Checked after each node, so the buffer is written out about every 64 KiB.
  if (bufor.size() >= kRozmiarBufora) plik.Wypisz();
}

// A single tag line with its indent; it leaves the buffer for the next write to empty.
void XmlEksport::ZapiszZnacznik(PlikXml& plik, const std::string& znacznik, int glebokosc) const {
  std::string linia(static_cast<size_t>(glebokosc), '\t');
  linia += znacznik;
  plik.Bufor += plik.Koduj && FKonfig->PolskieZnaki != kpzWindows ? KodujLinie(linia) : linia;
  plik.Bufor += kKoniecLinii;
}

std::unique_ptr<XmlEksport::PlikXml> XmlEksport::OtworzPlikEksportu(const std::string& nazwaBazowa) const {
  auto p = OtworzPlik(FKonfig->KatExportu + PathDelim + nazwaBazowa, true);
  // The header line comes first, converted as the records are.
  p->Bufor = NaglowekXml() + kKoniecLinii;
  return p;
}

// The buffer is written first, so no record is lost at the close; Zamkniety is set only after a
// close that did not raise.
void XmlEksport::PlikXml::Zamknij() {
  Wypisz();
  NaPliku(Tymczasowa, [&] { Plik.Close(); });
  Zamkniety = true;
}

bool XmlEksport::ZamknijPlik(PlikXml& plik, TStringList* lista) {
  plik.Zamknij();
  // A temporary file gone after the close means nothing can be renamed: false.
  if (!FileExists(plik.Tymczasowa)) return false;
  // A file left under its temporary name would never be sent: the run must
  // fail, so that its records are sent again by the next one. A file that
  // took the name meanwhile is never replaced.
  if (!RenameFile(plik.Tymczasowa, plik.Docelowa)) {
    DeleteFile(plik.Tymczasowa);
    return false;
  }
  // The name is on disk before the state counts the records as sent.
  if (!SyncFileFolder(plik.Docelowa)) return false;
  // The list gets the .xml path only when every step worked.
  if (lista) lista->Add(plik.Docelowa);
  return true;
}

bool XmlEksport::ZapiszPlik(TQXmlNode& korzen, const std::string& nazwaBazowa, TStringList* pliki) {
  // Cleared first, so a write that fails leaves no stale path in the list.
  if (pliki) pliki->Clear();
  const std::unique_ptr<PlikXml> plik = OtworzPlikEksportu(nazwaBazowa);
  ZapiszWezel(korzen, *plik, 0);
  // The tree is emptied once it is in the buffer; the close then decides the result.
  korzen.Clear();
  return ZamknijPlik(*plik, pliki);
}

// ------------------------------------------------- records as they are made

const TQXmlNode& XmlEksport::WezelListy(int lista) const {
  // Indexes below IloscList are the dictionary lists; any other is the products node, or an empty
  // static node when there is none, so callers may ask it for its children.
  static const TQXmlNode pusty;
  if (lista < IloscList) return FListy[static_cast<size_t>(lista)];
  return FTowary ? *FTowary : pusty;
}

void XmlEksport::ZapiszElementKorzenia(const ElementRekordu& e) {
  // Only the transmission id and the shop data are written here; other root elements add nothing.
  if (e.Id == 1) {
    UstawTransmisjaId(false);
    ZapiszWezel(FTransmisjaId, *FStrumien, 1);
    FTransmisjaId.Clear();
  } else if (e.Id == 2 && FDaneSklepu.GetChildCount() > 0) {
    ZapiszWezel(FDaneSklepu, *FStrumien, 1);
  }
}

void XmlEksport::RozpocznijStrumien(int lista) {
  const GrupaPol* korzen = FDrzewo->ZnajdzGrupe(0);
  const GrupaPol* wykazy = FDrzewo->ZnajdzGrupe(18);
  // Without the root or the lists group no file is begun and FStrumien stays empty.
  if (!korzen || !wykazy) return;
  // The stamp names the file and is its transmission id: it is taken when
  // the file is begun.
  FZnacznikCzasu = ZnacznikCzasu(false);
  FStrumien = OtworzPlikEksportu(FKonfig->NazwaPlikuEksportu(FZnacznikCzasu, false));
  FStrumienZakonczony = false;
  ZapiszZnacznik(*FStrumien, "<" + korzen->GetZnacznik() + ">", 0);
  // Root elements that stand before the lists element go in now; shop data counts here only when
  // gathered before the first streamed record.
  for (const ElementRekordu& e : Uklad(*korzen)) {
    if (e.Id == 18) break;
    ZapiszElementKorzenia(e);
  }
  ZapiszZnacznik(*FStrumien, "<" + wykazy->GetZnacznik() + ">", 1);
  // Held lists with lower indexes precede the streamed list in the document, so they are written
  // first.
  for (int i = 0; i < lista; ++i)
    if (WezelListy(i).GetChildCount() > 0) ZapiszWezel(WezelListy(i), *FStrumien, 2);
  FZapisaneListy = lista;
}

void XmlEksport::ZamknijListe() {
  // -1 means no list is open.
  if (FOtwartaLista < 0) return;
  // The closing tag takes its name from the held node, which DodajTowary and DodajKontrahentow
  // named before streaming.
  ZapiszZnacznik(*FStrumien, "</" + WezelListy(FOtwartaLista).GetName() + ">", 2);
  // Everything up to the closed list is now in the file; a later record of it or of an earlier
  // list raises.
  FZapisaneListy = FOtwartaLista + 1;
  FOtwartaLista = -1;
}

XmlEksport::ZapisRekordu& XmlEksport::NastepnyRekord(int lista, const std::string& nazwaListy) {
  // The record writer is made once and serves every record of every list.
  if (!FZapis) FZapis = std::make_unique<ZapisRekordu>(*FKonfig);
  FRekord.clear();
  if (!FStrumien) RozpocznijStrumien(lista);
  // Without a file the record goes into FRekord, which the next call clears, so it is made and
  // dropped.
  if (!FStrumien) {
    // No document to hold it: it is made and left out, as before.
    FZapis->Rozpocznij(FRekord, 3);
    return *FZapis;
  }
  if (lista < FZapisaneListy || FStrumienZakonczony)
    throw std::logic_error("Xmlfeksp: records of a list behind the written part of the file");
  // A new list closes the open one and writes the held lists between them, keeping index order.
  if (FOtwartaLista != lista) {
    ZamknijListe();
    for (int i = FZapisaneListy; i < lista; ++i)
      if (WezelListy(i).GetChildCount() > 0) ZapiszWezel(WezelListy(i), *FStrumien, 2);
    ZapiszZnacznik(*FStrumien, "<" + nazwaListy + ">", 2);
    FOtwartaLista = lista;
  }
  // Another code page converts the whole record at once: the conversion
  // goes byte by byte, so it gives what line by line would.
  const bool przekoduj = FStrumien->Koduj && FKonfig->PolskieZnaki != kpzWindows;
  // Without conversion the record goes straight into the file buffer, with no copy.
  FZapis->Rozpocznij(przekoduj ? FRekord : FStrumien->Bufor, 3);
  return *FZapis;
}

void XmlEksport::ZakonczRekord() {
  if (!FStrumien) return;
  // A converted record joins the buffer only now, whole.
  if (FStrumien->Koduj && FKonfig->PolskieZnaki != kpzWindows) FStrumien->Bufor += KodujLinie(FRekord);
  FRekord.clear();
  // The buffer is emptied about every 64 KiB, as in ZapiszWezel.
  if (FStrumien->Bufor.size() >= kRozmiarBufora) FStrumien->Wypisz();
}

void XmlEksport::PorzucStrumien() {
  // Dropping the file object deletes its temporary file unless it was closed.
  FStrumien.reset();
  FStrumienZakonczony = false;
  FOtwartaLista = -1;
  FZapisaneListy = 0;
}

bool XmlEksport::ZapiszPlikEksportu(TStringList* pliki) {
  // Without a stream the tree from ZbudujDokument is written under the name of the stamp it took.
  if (!FStrumien) return ZapiszPlik(FDokument, FKonfig->NazwaPlikuEksportu(FZnacznikCzasu, false), pliki);
  if (!FStrumienZakonczony) ZbudujDokument();
  if (pliki) pliki->Clear();
  // The stream is taken out and the state reset before the close, so a close that raises still
  // leaves the exporter ready for a new file, and the local object deletes the temporary one.
  const std::unique_ptr<PlikXml> plik = std::move(FStrumien);
  PorzucStrumien();
  return ZamknijPlik(*plik, pliki);
}

bool XmlEksport::ZapiszPlikStanu(const std::string& dodatkowaLinia) {
  // The state file gets the same document as the export plus one line after it, with no code-page
  // conversion.
  const std::string sciezka = FKonfig->KatStanow + PathDelim + FKonfig->PlikStanow;
  const std::unique_ptr<PlikXml> plik = OtworzPlik(sciezka, false);
  ZapiszWezel(FDokument, *plik, 0);
  plik->Bufor += dodatkowaLinia;
  plik->Bufor += kKoniecLinii;
  plik->Zamknij();
  if (!FileExists(plik->Tymczasowa)) return false;
  // The state in one step: a crash leaves the last one whole, never none.
  return RenameFileReplacing(plik->Tymczasowa, plik->Docelowa);
}

bool XmlEksport::ZapiszPlikPotwierdzen(TStringList* pliki) {
  FPotwierdzeniaDokument.Clear();
  const GrupaPol* grupa = FDrzewoPotwierdzen ? FDrzewoPotwierdzen->ZnajdzGrupe(0) : nullptr;
  bool saPotwierdzenia = false;
  // The stamp is taken before it is known whether there is anything to write, so the confirmation
  // stamp moves on even when false comes back.
  FZnacznikCzasu = ZnacznikCzasu(true);
  if (grupa) {
    FPotwierdzeniaDokument.SetName(grupa->GetZnacznik());
    for (const ElementRekordu& e : Uklad(*grupa)) {
      if (e.Id == 1) {
        UstawTransmisjaId(true);
        FPotwierdzeniaDokument.AddChild(FTransmisjaId);
        FTransmisjaId.Clear();
      } else if (e.Id == 2 && FPotwierdzenia.GetChildCount() > 0) {
        FPotwierdzenia.SetName(e.Znacznik);
        FPotwierdzeniaDokument.AddChild(FPotwierdzenia);
        saPotwierdzenia = true;
      }
    }
  }
  // The gathered confirmations are spent whatever the result.
  FPotwierdzenia.Clear();
  if (!saPotwierdzenia) return false;
  return ZapiszPlik(FPotwierdzeniaDokument, FKonfig->NazwaPlikuPotwierdzen(FZnacznikCzasu, false), pliki);
}

// ------------------------------------------------ shop data and dictionaries

void XmlEksport::DodajDaneSklepu(const DaneSklepu& d) {
  // Every element of the group gets a node, also those with no source, which stay empty so the
  // shop's record keeps its shape.
  const GrupaPol* grupa = FDrzewo->ZnajdzGrupe(2);
  if (!grupa) return;
  FDaneSklepu.SetName(grupa->GetZnacznik());
  for (const ElementRekordu& e : Uklad(*grupa)) {
    auto element = std::make_unique<TQXmlNode>();
    element->SetName(e.Znacznik);
    switch (e.Id) {
      case 3: element->SetText(d.nazwa1); break;
      case 5: element->SetText(d.ulica); break;
      case 6: element->SetText(d.kod_pocztowy); break;
      case 7: element->SetText(d.miasto); break;
      case 8: element->SetText(d.email); break;
      case 9: element->SetText(d.telefon); break;
      case 10: element->SetText(d.fax); break;
      case 11: element->SetText(d.bank1); break;
      case 12: element->SetText(d.konto1); break;
      case 15: element->SetText(d.nip); break;
      case 16: element->SetText(Tekst(d.nr_sklepu)); break;
      case 17: element->SetText(d.nr_seryjny); break;
      default: break;  // nazwa2, bank2 and konto2 stay empty
    }
    FDaneSklepu.AttachChild(element.release());
  }
}

void XmlEksport::DodajJednostkiMiary(const ListaDanych<DaneJednostki>& lista) {
  // Each element id of the record group maps to one field; an id with no case returns false and
  // that element is left out of every record.
  DodajListe(lJednostki, 19, 20, lista, [this](const DaneJednostki& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 21: el.SetText(Tekst(r.jm_id)); return true;
      case 22: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 23: el.SetText(r.jm_nazwa); return true;
      case 24: el.SetText(Tekst(r.jm_precyzja)); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajStawkiVat(const ListaDanych<DaneStawki>& lista) {
  DodajListe(lStawki, 25, 26, lista, [this](const DaneStawki& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 27: el.SetText(Tekst(r.vat_id)); return true;
      case 28: el.SetText(TakNie(r.do_usuniecia)); return true;
      // Percentages are written with two decimal places.
      case 29: el.SetText(FKonfig->FormatujLiczbe(r.procent_vat, 2)); return true;
      case 30: el.SetText(r.nazwa_vat); return true;
      case 31: el.SetText(TakNie(r.czy_stawka_zw)); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajFormyPlatnosci(const ListaDanych<DanePlatnosci>& lista) {
  DodajListe(lPlatnosci, 32, 33, lista, [this](const DanePlatnosci& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 34: el.SetText(Tekst(r.platnosc_id)); return true;
      case 35: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 36: el.SetText(r.nazwa_platnosci); return true;
      case 37: el.SetText(r.typ_platnosci); return true;
      case 38: return true;  // the shop does not get the flag
      default: return false;
    }
  });
}

void XmlEksport::DodajWaluty(const ListaDanych<DaneWaluty>& lista) {
  DodajListe(lWaluty, 39, 40, lista, [this](const DaneWaluty& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 41: el.SetText(Tekst(r.waluta_id)); return true;
      case 42: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 43: el.SetText(r.waluta_nazwa); return true;
      case 44: el.SetText(r.waluta_symbol); return true;
      // Exchange rates keep four places, in price format.
      case 45: el.SetText(FKonfig->FormatujCene(r.waluta_kurs, 4)); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajMagazyny(const ListaDanych<DaneMagazyn>& lista) {
  DodajListe(lMagazyny, 46, 47, lista, [this](const DaneMagazyn& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 48: el.SetText(Tekst(r.magazyn_id)); return true;
      case 49: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 50: el.SetText(r.magazyn_nazwa); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajUzytkownikow(const ListaDanych<DaneUzytkownika>& lista) {
  DodajListe(lUzytkownicy, 51, 52, lista, [this](const DaneUzytkownika& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 53: el.SetText(Tekst(r.uzytkownik_id)); return true;
      case 54: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 55: el.SetText(r.login); return true;
      case 56: el.SetText(r.nazwa); return true;
      case 57: el.SetText(r.nr_kasjera); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajAsortymenty(const ListaDanych<DaneAsortymentu>& lista) {
  DodajListe(lAsortymenty, 58, 59, lista, [this](const DaneAsortymentu& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 60: el.SetText(Tekst(r.asortyment_id)); return true;
      case 61: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 62: el.SetText(r.asortyment_nazwa); return true;
      case 63: el.SetText(r.folder_zdjec); return true;
      case 64: el.SetText(r.asortyment_zdjecie); return true;
      case 65: el.SetText(Tekst(r.kategoria_id)); return true;
      case 66:
        // One sub-record per sub-assortment, in the map's order; with none the element stays,
        // empty.
        for (const auto& [podId, nazwa] : r.pod_asortymenty) {
          DodajGrupe(el, FDrzewo, 67, [&](int32_t e, TQXmlNode& p) {
            if (e == 68)
              p.SetText(Tekst(podId));
            else if (e == 69)
              p.SetText(nazwa);
            else
              return false;
            return true;
          });
        }
        return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajGrupyTowarowe(const ListaDanych<DaneGrupy>& lista) {
  DodajListe(lGrupy, 70, 71, lista, [this](const DaneGrupy& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 72: el.SetText(Tekst(r.grupa_id)); return true;
      case 73: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 74: el.SetText(r.grupa_nazwa); return true;
      case 75: el.SetText(r.grupa_opis); return true;
      // One value element per category in the set, ascending.
      case 76: DodajWartosci(el, 77, r.kategorie); return true;
      case 78:
        for (const auto& [parId, wartosci] : r.parametry) {
          DodajGrupe(el, FDrzewo, 79, [&](int32_t e, TQXmlNode& p) {
            if (e == 80) {
              p.SetText(Tekst(parId));
              return true;
            }
            // An entry without a set of values gets no "wartosci" at all.
            if (e != 81 || !wartosci) return false;
            DodajWartosci(p, 82, *wartosci);
            return true;
          });
        }
        return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajParametry(const ListaDanych<DaneParametru>& lista) {
  DodajListe(lParametry, 83, 84, lista, [this](const DaneParametru& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 85: el.SetText(Tekst(r.parametr_id)); return true;
      case 86: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 87: el.SetText(Tekst(r.typ_parametru)); return true;
      case 88: el.SetText(r.nazwa_parametru); return true;
      case 89: el.SetText(Tekst(r.wartosc_min)); return true;
      case 90: el.SetText(Tekst(r.wartosc_max)); return true;
      case 91:
        // Value lists go in the order of the map's keys.
        for (const auto& [kolejnosc, w] : r.listy_wartosci) {
          DodajGrupe(el, FDrzewo, 92, [&](int32_t e, TQXmlNode& p) {
            if (e == 93)
              p.SetText(Tekst(w.kolejnosc));
            else if (e == 94)
              p.SetText(Tekst(w.wartosc));
            else if (e == 95)
              p.SetText(w.tekst);
            else
              return false;
            return true;
          });
        }
        return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajKategorie(const ListaDanych<DaneKategorii>& lista) {
  DodajListe(lKategorie, 96, 97, lista, [this](const DaneKategorii& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 98: el.SetText(Tekst(r.kategoria_id)); return true;
      case 99: el.SetText(TakNie(r.do_usuniecia)); return true;
      case 100: el.SetText(r.nazwa_kategorii); return true;
      case 101: el.SetText(r.folder_zdjec); return true;
      case 102: el.SetText(r.zdjecie_kategorii); return true;
      case 103:
        // The map's key is the order and its value the parameter id: both are written.
        for (const auto& [kolejnosc, parId] : r.parametry_kategorii) {
          DodajGrupe(el, FDrzewo, 104, [&](int32_t e, TQXmlNode& p) {
            if (e == 105)
              p.SetText(Tekst(parId));
            else if (e == 106)
              p.SetText(Tekst(kolejnosc));
            else
              return false;
            return true;
          });
        }
        return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajArtykuly(const ListaDanych<DaneArtykulu>& lista) {
  DodajListe(lArtykuly, 107, 108, lista, [](const DaneArtykulu& r, int32_t id, TQXmlNode& el) {
    switch (id) {
      case 109: el.SetText(Tekst(r.artykul_id)); return true;
      case 110: el.SetText(r.artykul_nazwa); return true;
      default: return false;
    }
  });
}

// ------------------------------------------------------------ confirmations

void XmlEksport::DodajPotwierdzenia(const MapaPotwierdzen& potwierdzenia) {
  // The confirmation tree decides the list and record tags; without the list group nothing is
  // gathered and the last list stays.
  const GrupaPol* lista = FDrzewoPotwierdzen ? FDrzewoPotwierdzen->ZnajdzGrupe(2) : nullptr;
  if (!lista) return;
  FPotwierdzenia.Clear();
  FPotwierdzenia.SetName(lista->GetZnacznik());
  const GrupaPol* grupa = FDrzewoPotwierdzen->ZnajdzGrupe(3);
  if (!grupa) return;
  const std::string nazwa = grupa->GetZnacznik();
  const UkladRekordu& uklad = Uklad(*grupa);
  // Records go in the map's order, by document id.
  for (const auto& [dokId, p] : potwierdzenia) {
    DodajRekord(FPotwierdzenia, nazwa, uklad, [&](int32_t id, TQXmlNode& el) {
      switch (id) {
        case 4: el.SetText(p.IdZamowienia); return true;
        case 5: el.SetText(p.NrDok); return true;
        // The same shop number and database serial number stand in every confirmation.
        case 6: el.SetText(Tekst(FKonfig->NrSklepuFirmy)); return true;
        case 7: el.SetText(FKonfig->NrSeryjnyBazy); return true;
        case 8: el.SetText(Data(p.Data)); return true;
        case 9: el.SetText(Data(p.DataRealizacji)); return true;
        case 10: {
          // Whole days apart, fractions dropped first: realisation at 45000.75 and requested
          // 44998.2 give 2.
          const double dni = std::trunc(p.DataRealizacji) - std::trunc(p.DataZadana);
          el.SetText(Tekst(static_cast<int32_t>(dni)));
          return true;
        }
        case 11: el.SetText(p.TekstStatusu); return true;
        case 12: el.SetText(Tekst(p.UzId)); return true;
        case 13: el.SetText(p.DokRealizujacy); return true;
        case 14: {
          const GrupaPol* opis = FDrzewoPotwierdzen->ZnajdzGrupe(14);
          if (!opis) return true;
          // Of the description group's elements, 15 and 16 take the comment and document and 17 to
          // 26 take Teksty[0] to Teksty[9]; any other is left out.
          for (const ElementRekordu& e : Uklad(*opis)) {
            auto t = std::make_unique<TQXmlNode>();
            t->SetName(e.Znacznik);
            if (e.Id == 15)
              t->SetText(p.Komentarz);
            else if (e.Id == 16)
              t->SetText(p.DotyczyDok);
            else if (e.Id >= 17 && e.Id <= 26)
              t->SetText(p.Teksty[e.Id - 17]);
            else
              continue;
            el.AttachChild(t.release());
          }
          return true;
        }
        case 27: el.SetText(TakNie(p.Zgodnosc)); return true;
        case 28:
          for (const DanePotwierdzenia::TPozycja& poz : p.Pozycje) {
            DodajGrupe(el, FDrzewoPotwierdzen, 29, [&](int32_t e, TQXmlNode& x) {
              switch (e) {
                case 30: x.SetText(Tekst(poz.TowId)); return true;
                case 31: x.SetText(FKonfig->FormatujLiczbe(poz.Ilosc, 3)); return true;
                case 32: x.SetText(FKonfig->FormatujLiczbe(poz.IloscZbiorczych, 3)); return true;
                case 33: x.SetText(poz.Tekst1); return true;
                case 34: x.SetText(poz.Tekst2); return true;
                default: return false;
              }
            });
          }
          return true;
        case 35: el.SetText(Data(p.Zmiana)); return true;
        default: return false;
      }
    });
  }
}

// ------------------------------------------------------------- contractors

std::string KontrahentDoEksportu::Opis(int znaczenie) const {
  // A meaning with no description gives an empty text.
  const auto it = Opisy.find(znaczenie);
  return it != Opisy.end() ? it->second : std::string();
}

std::string KontrahentDoEksportu::DodatkowyOpis(int grupa, int pozycja) const {
  // Groups of 20 items from meaning 8000, as the contractor module keeps them.
  if (grupa < 0 || grupa > 99 || pozycja < 1 || pozycja > 20) return "";
  // Example: group 1, item 2 is meaning 8021; the range check keeps every meaning between 8000 and
  // 9999, the ones CzytajKontrahentow reads.
  return Opis(7999 + 20 * grupa + pozycja);
}

void XmlEksport::DodajKontrahenta(ZapisRekordu& lista, const std::string& nazwa, const UkladRekordu& uklad,
                                  const UkladRekordu& ukladDostawy, const UkladRekordu& ukladFaktury,
                                  const KontrahentDoEksportu& k) const {
  std::string host, uzytkownik, haslo;
  int port = 0;
  bool pasywny = false;
  // Description 1 holds the FTP definition; only host, user and password are written.
  RozbierzDefinicjePolaczeniaFTP(host, port, pasywny, uzytkownik, haslo, k.Opis(1));
  int ileGrup = -1;
  // A count that is no number gives -1: no address group is looked for.
  if (!TryStrToInt(k.Opis(61), ileGrup)) ileGrup = -1;
  // An address block: its group's items, and the contractor's own delivery
  // descriptions, only when the address group of that name exists.
  auto blok = [&](ZapisRekordu& el, const UkladRekordu& u) {
    int g = 0;
    while (g < ileGrup && k.DodatkowyOpis(g, 1) != el.GetName()) ++g;
    if (g >= ileGrup) return;
    // Only elements with a case get a sub-element, each written and closed at once in the layout's
    // order.
    for (const ElementRekordu& e : u) {
      std::string x;
      switch (e.Id) {
        case 160: x = k.Opis(71); break;
        case 161:
        case 174: x = k.DodatkowyOpis(g, 4); break;
        case 162:
        case 175: x = k.DodatkowyOpis(g, 2); break;
        case 163:
        case 176: x = FKonfig->WyodrebnijNumerDomu(k.DodatkowyOpis(g, 2)); break;
        case 164:
        case 177: x = k.DodatkowyOpis(g, 3); break;
        case 165: x = k.Opis(70); break;
        case 166: x = k.Opis(63); break;
        case 167: x = k.Opis(64); break;
        case 168: x = k.Opis(68); break;
        case 169: {
          const std::string p = Trim(k.Opis(65));
          // Only 0 and 1 map to the no and yes texts; anything else stays empty.
          x = p == "0" ? FKonfig->TekstNie : p == "1" ? FKonfig->TekstTak : std::string();
          break;
        }
        case 170: x = k.Opis(66); break;
        case 171: x = k.Opis(72); break;
        case 172: x = k.Opis(73); break;
        case 178: x = k.DodatkowyOpis(g, 8); break;
        default: continue;
      }
      el.Otworz(e);
      el.SetText(x);
      el.Zamknij();
    }
  };
  // The record's elements in layout order; an id with no case is left out with Porzuc.
  DodajRekord(lista, nazwa, uklad, [&](int32_t id, ZapisRekordu& el) {
    switch (id) {
      case 113: el.SetText(static_cast<int32_t>(k.Id)); return true;
      // The flag is inverted: an inactive contractor writes yes.
      case 114: el.SetText(TakNie(!k.Aktywny)); return true;
      case 115: return true;
      case 116: el.SetText(TakNie(k.Dostawca)); return true;
      case 117: el.SetText(TakNie(k.Producent)); return true;
      case 118: el.SetText(TakNie(k.Odbiorca)); return true;
      case 119: el.SetText(TakNie(!k.KodKarty.empty())); return true;
      // Values 1, 0 and 2 each set one of the three flags; any other value sets none.
      case 120: el.SetText(TakNie(k.Staly == 1)); return true;
      case 121: el.SetText(TakNie(k.Staly == 0)); return true;
      case 122: el.SetText(TakNie(k.Staly == 2)); return true;
      case 123: el.SetText(TakNie(k.JestSklepem)); return true;
      case 124: el.SetText(static_cast<int32_t>(k.NrSklepu)); return true;
      case 125: el.SetText(k.NrSeryjny); return true;
      case 126: el.SetText(k.Nazwa); return true;
      case 127: el.SetText(k.NaPrzelewie1); return true;
      case 128: el.SetText(k.NaPrzelewie2); return true;
      case 129: el.SetText(k.Skrot); return true;
      case 130: el.SetText(k.Ulica); return true;
      case 131: el.SetText(k.Kod); return true;
      case 132: el.SetText(k.Miasto); return true;
      case 133: el.SetText(k.NIP); return true;
      case 134: el.SetText(k.Bank); return true;
      case 135: el.SetText(k.Opis(7)); return true;
      case 136: el.SetText(k.Telefon); return true;
      case 137: el.SetText(k.Fax); return true;
      case 138: el.SetText(k.EMail); return true;
      case 139: el.SetText(k.KodKontr); return true;
      case 140: el.SetText(k.Opis(78)); return true;
      case 141: el.SetText(k.NrAnalityki); return true;
      case 142: el.SetText(k.KodKarty); return true;
      case 143: el.SetCena(static_cast<double>(k.Punkty), 3); return true;
      case 144: el.SetCena(static_cast<double>(k.RabatOdb), 2); return true;
      case 145: el.SetText(k.Opis(5)); return true;
      case 146: el.SetText(static_cast<int32_t>(k.PoziomCen)); return true;
      case 147: el.SetText(static_cast<int32_t>(k.FormaPlatOdb)); return true;
      case 148: el.SetText(static_cast<int32_t>(k.TermPlatOdb)); return true;
      case 149: {
        std::string osoby;
        // Names are joined with a comma and a blank, in the case-blind order CzytajKontrahentow
        // keeps.
        for (size_t i = 0; i < k.Osoby.size(); ++i) osoby += (i > 0 ? ", " : "") + k.Osoby[i];
        el.SetText(osoby);
        return true;
      }
      case 150: el.SetText(host); return true;
      case 151: el.SetText(uzytkownik); return true;
      case 152: el.SetText(haslo); return true;
      case 153: el.SetText(k.Opis(2)); return true;
      case 154: el.SetText(k.Opis(3)); return true;
      case 155: el.SetText(k.Opis(76)); return true;
      case 156: el.SetText(k.Opis(74)); return true;
      case 157: el.SetText(k.Opis(75)); return true;
      case 158: el.SetText(k.Opis(77)); return true;
      case 159: blok(el, ukladDostawy); return true;
      case 173: blok(el, ukladFaktury); return true;
      case 179: el.SetText(DataRekordu(k.Zmiana)); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajKontrahentow(TDmHLVListaKontrahentow& lista) {
  // The list node is cleared and named first, so a missing record group leaves an empty named
  // list.
  const GrupaPol* grupaListy = FDrzewo->ZnajdzGrupe(111);
  if (!grupaListy) return;
  TQXmlNode& wezel = FListy[lKontrahenci];
  wezel.Clear();
  wezel.SetName(grupaListy->GetZnacznik());
  const GrupaPol* grupa = FDrzewo->ZnajdzGrupe(112);
  if (!grupa) return;
  const std::string nazwa = grupa->GetZnacznik();
  const UkladRekordu& uklad = Uklad(*grupa);
  const GrupaPol* grupaDostawy = FDrzewo->ZnajdzGrupe(159);
  const GrupaPol* grupaFaktury = FDrzewo->ZnajdzGrupe(173);
  // A missing address group gives an empty layout, and blok then writes nothing into the element.
  const UkladRekordu ukladDostawy = grupaDostawy ? Uklad(*grupaDostawy) : UkladRekordu();
  const UkladRekordu ukladFaktury = grupaFaktury ? Uklad(*grupaFaktury) : UkladRekordu();
  FJestDataRekordu = false;
  // Only on an exception: the held list is emptied and the half-written file dropped with its
  // temporary file.
  auto Sprzatanie = ScopeFail([&] {
    wezel.Clear();
    PorzucStrumien();
  });
  std::vector<int> ids;
  // Ids go in the list's order, which need not be ascending, so portions are plain slices of 254
  // and never ranges.
  const int ile = lista.GetLiczbaElementow();
  for (int i = 0; i < ile; ++i) {
    lista.SetPozycja(i);
    ids.push_back(lista.GetBiezaceId());
  }
  std::vector<int> porcja;
  std::vector<KontrahentDoEksportu> kontrahenci;
  for (size_t od = 0; od < ids.size(); od += kPorcja) {
    porcja.assign(ids.begin() + static_cast<std::ptrdiff_t>(od),
                  ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), od + kPorcja)));
    kontrahenci.clear();
    // The reader gives the contractors in the portion's order and raises for one that is gone.
    CzytnikKontrahentow(*lista.Wykazy, porcja, kontrahenci);
    for (const KontrahentDoEksportu& k : kontrahenci) {
      DodajKontrahenta(NastepnyRekord(lKontrahenci, grupaListy->GetZnacznik()), nazwa, uklad, ukladDostawy,
                       ukladFaktury, k);
      ZakonczRekord();
    }
  }
}

// ---------------------------------------------------------------- products

void XmlEksport::CenaSprzedazy(ZapisRekordu& el, long double netto, short stawka) const {
  // Net or gross by the configuration, with 2 or 4 decimal places.
  const long double cena = FKonfig->EkspCenyNetto ? netto : NettoNaBrutto(stawka, netto);
  el.SetCena(static_cast<double>(cena), FKonfig->EkspCeny2Miejsca ? 2 : 4);
}

void XmlEksport::DodajTowar(ZapisRekordu& towary, const std::string& nazwa, const UkladRekordu& uklad,
                            const TowarDoEksportu& t, bool usuwany, const std::vector<int>& magazyny,
                            const StanyWMagazynie& stany, const PointerIndexIndex& promocje) const {
  // A product to delete whose row is gone is known by its id alone; its
  // record still carries every field, empty, so the file keeps its format.
  if (!t.Istnieje) {
    // Every element returns true and stays, only the id and the deletion flag carry text, so
    // elements with sub-records are written empty.
    DodajRekord(towary, nazwa, uklad, [&](int32_t id, ZapisRekordu& el) {
      if (id == 182)
        el.SetText(static_cast<int32_t>(t.Id));
      else if (id == 185)
        el.SetText(FKonfig->TekstTak);
      return true;
    });
    return;
  }
  DodajRekord(towary, nazwa, uklad, [&](int32_t id, ZapisRekordu& el) {
    switch (id) {
      case 182: el.SetText(static_cast<int32_t>(t.Id)); return true;
      case 183: el.SetText(t.Kod); return true;
      case 184: el.SetText(t.CKU); return true;
      // Deleted or switched off both read as a deletion to the shop.
      case 185: el.SetText(TakNie(usuwany || !t.Aktywny)); return true;
      case 186: el.SetText(TakNie(t.TypTowaru == 1)); return true;
      case 187: el.SetText(t.Nazwa); return true;
      case 188: el.SetText(t.Skrot); return true;
      case 189: el.SetText(static_cast<int32_t>(t.TypTowaru)); return true;
      case 190: el.SetText(static_cast<int32_t>(t.Stawka)); return true;
      case 191: el.SetText(t.Indeks2); return true;
      case 192: el.SetText(t.Indeks1); return true;
      case 193: el.SetText(static_cast<int32_t>(t.AsId)); return true;
      case 194: el.SetText(static_cast<int32_t>(t.JMId)); return true;
      case 195: el.SetText(static_cast<int32_t>(t.Waga)); return true;
      case 196: el.SetText(static_cast<int32_t>(t.Wysokosc)); return true;
      case 197: el.SetText(static_cast<int32_t>(t.Szerokosc)); return true;
      case 198: el.SetText(static_cast<int32_t>(t.Glebokosc)); return true;
      case 199: el.SetCena(static_cast<double>(t.IleWZgrzewce), 3); return true;
      case 200:
        // The pallet count goes to one of two elements by the storage kind; the other stays empty.
        if (t.Skladowanie == 0) el.SetCena(static_cast<double>(t.IleNaPalecie), 3);
        return true;
      case 201:
        if (t.Skladowanie == 2) el.SetCena(static_cast<double>(t.IleNaPalecie), 3);
        return true;
      case 202: el.SetCena(static_cast<double>(t.IleWCalosci), 3); return true;
      case 203: el.SetCena(static_cast<double>(t.CenaEw), 2); return true;
      case 204: CenaSprzedazy(el, t.CenaDet, t.Stawka); return true;
      case 205: CenaSprzedazy(el, t.CenaHurt, t.Stawka); return true;
      case 206: CenaSprzedazy(el, t.CenaNoc, t.Stawka); return true;
      case 207: CenaSprzedazy(el, t.CenaDod, t.Stawka); return true;
      case 208:
        if (t.StareCeny) CenaSprzedazy(el, t.StaraCenaDet, t.Stawka);
        return true;
      case 209:
        if (t.StareCeny) CenaSprzedazy(el, t.StaraCenaHurt, t.Stawka);
        return true;
      case 210:
        if (t.StareCeny) CenaSprzedazy(el, t.StaraCenaNoc, t.Stawka);
        return true;
      case 211:
        if (t.StareCeny) CenaSprzedazy(el, t.StaraCenaDod, t.Stawka);
        return true;
      case 212: el.SetCena(static_cast<double>(t.Marza), 2); return true;
      case 213: el.SetCena(static_cast<double>(t.NocNarzut), 2); return true;
      case 214: el.SetCena(static_cast<double>(t.HurtRabat), 2); return true;
      case 215: el.SetCena(static_cast<double>(t.RabatNaKasach), 2); return true;
      case 216: el.SetText(static_cast<int32_t>(t.CenaOtwarta)); return true;
      case 217: el.SetText(static_cast<int32_t>(t.OpakId)); return true;
      case 218: el.SetCena(static_cast<double>(t.IleWOpak), 3); return true;
      case 219: el.SetText(TakNie(t.Tandem)); return true;
      case 220: el.SetText(TakNie(t.SledzPartii == 3)); return true;
      case 221: el.SetText(TakNie(t.ArtId >= 0)); return true;
      case 222: el.SetText(static_cast<int32_t>(t.ArtId)); return true;
      case 223:
        if (t.KatId >= 0) el.SetText(static_cast<int32_t>(t.KatId));
        return true;
      case 224: el.SetText(static_cast<int32_t>(t.Producent)); return true;
      case 225: return true;
      case 226:
      case 227:
      case 228:
      // Elements 226 to 229 take Opis[0] to Opis[3].
      case 229: el.SetText(t.Opis[id - 226]); return true;
      case 230: el.SetText(t.Notatki); return true;
      case 231: el.SetText(t.UwagiDoDostaw); return true;
      case 232: el.SetText(static_cast<int32_t>(t.NrDrukarki)); return true;
      case 233: return true;
      case 234: el.SetText(t.Zdjecie); return true;
      case 235: {
        if (usuwany) return true;
        // One sub-record per warehouse of the list, also where the product has no stock row: then
        // only the warehouse id is filled and the five quantities stay empty.
        const StanyWMagazynie::Wewnetrzny* stanyTowaru = stany.Znajdz(t.Id);
        for (int magId : magazyny) {
          const DaneStanuMagazynu* s = nullptr;
          if (stanyTowaru) {
            const auto it = stanyTowaru->find(magId);
            if (it != stanyTowaru->end()) s = &it->second;
          }
          DodajGrupe(el, FDrzewo, 236, [&](int32_t e, ZapisRekordu& x) {
            if (e == 237) {
              x.SetText(static_cast<int32_t>(magId));
              return true;
            }
            if (e < 238 || e > 242) return false;
            if (!s) return true;
            // Elements 238 to 242 read this array in order: 240 gives stan_magazynu_max.
            const double w[] = {s->stan_magazynu, s->stan_magazynu_min, s->stan_magazynu_max, s->blokada_stanu,
                                s->rezerwacja_ilosci};
            x.SetCena(w[e - 238], 3);
            return true;
          });
        }
        return true;
      }
      case 243:
        for (const TowarDoEksportu::KodDodatkowy& k : t.KodyDodatkowe) {
          DodajGrupe(el, FDrzewo, 244, [&](int32_t e, ZapisRekordu& x) {
            switch (e) {
              case 245: x.SetText(k.Kod); return true;
              case 246: x.SetCena(static_cast<double>(k.IleWKodzie), 3); return true;
              case 247: x.SetText(k.Skrot); return true;
              case 248: x.SetText(static_cast<int32_t>(k.PoziomCen)); return true;
              default: return false;
            }
          });
        }
        return true;
      case 249:
        for (const auto& [parId, wartosc] : t.Parametry) {
          DodajGrupe(el, FDrzewo, 250, [&](int32_t e, ZapisRekordu& x) {
            if (e == 251)
              x.SetText(static_cast<int32_t>(parId));
            else if (e == 252)
              x.SetText(static_cast<int32_t>(wartosc));
            else
              return false;
            return true;
          });
        }
        return true;
      case 253: {
        const GrupaPol* grupaPromocji = FDrzewo->ZnajdzGrupe(254);
        // Deleted, or no promotion group in the format: the element stays, empty.
        if (usuwany || !grupaPromocji) return true;
        const PointerIndexIndex::Wewnetrzny* promocjeTowaru = promocje.Znajdz(t.Id);
        // A product with no promotion leaves the element out altogether.
        if (!promocjeTowaru) return false;
        for (const auto& [promId, p] : *promocjeTowaru) {
          DodajGrupe(el, FDrzewo, 254, [&](int32_t e, ZapisRekordu& x) {
            // An end known by its id alone keeps every field, empty, as a
            // product deleted outright does.
            if (p.TylkoKoniec && e > 256 && e <= 265) return true;
            switch (e) {
              case 255: x.SetText(static_cast<int32_t>(p.id_promocji)); return true;
              case 256: x.SetText(TakNie(p.do_usuniecia)); return true;
              case 257: x.SetText(static_cast<int32_t>(p.typ_promocji)); return true;
              case 258: x.SetText(p.opis_promocji); return true;
              case 259: x.SetText(DataRekordu(p.termin_prom_od)); return true;
              case 260: x.SetText(DataRekordu(p.termin_prom_do)); return true;
              case 261: CenaSprzedazy(x, p.cena_prom_detaliczna, t.Stawka); return true;
              case 262: CenaSprzedazy(x, p.cena_prom_hurtowa, t.Stawka); return true;
              case 263: CenaSprzedazy(x, p.cena_prom_nocna, t.Stawka); return true;
              case 264: CenaSprzedazy(x, p.cena_prom_dodatkowa, t.Stawka); return true;
              case 265: x.SetText(DataRekordu(p.data_aktualizacji)); return true;
              default: return false;
            }
          });
        }
        return true;
      }
      case 266: el.SetText(DataRekordu(t.Zmiana)); return true;
      default: return false;
    }
  });
}

void XmlEksport::DodajTowary(TDmHLVWDWykazy& wykazy, TQelSetOfIntegers& doWyslania, const StanyWMagazynie& stany,
                             const PointerIndexIndex& promocje, TQelSetOfIntegers& doUsuniecia,
                             TQelSetOfIntegers& wylaczone, StawkiTowarow& stawki) {
  // The products node is only a named container: its records are streamed, never attached.
  const GrupaPol* grupaListy = FDrzewo->ZnajdzGrupe(180);
  if (!grupaListy) return;
  FTowary = std::make_unique<TQXmlNode>();
  FTowary->SetName(grupaListy->GetZnacznik());
  const GrupaPol* grupa = FDrzewo->ZnajdzGrupe(181);
  if (!grupa) return;
  const std::string nazwa = grupa->GetZnacznik();
  const UkladRekordu& uklad = Uklad(*grupa);
  FJestDataRekordu = false;
  // On an exception the container is dropped with the half-written file.
  auto Sprzatanie = ScopeFail([&] {
    FTowary.reset();
    PorzucStrumien();
  });
  std::vector<int> magazyny;
  // Warehouses are read only when the format has the stock group.
  if (FDrzewo->ZnajdzElement(236)) {
    auto lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, &wykazy);
    lista->Odswiez();
    const int ile = lista->GetLiczbaElementow();
    for (int i = 0; i < ile; ++i) {
      lista->SetPozycja(i);
      magazyny.push_back(lista->GetBiezaceId());
    }
  }
  std::vector<int> ids, usuwane;
  int id;
  // The portions and the search below rely on the sets giving ids ascending.
  for (bool jest = doWyslania.GetFirst(id); jest; jest = doWyslania.GetNext(id)) ids.push_back(id);
  for (bool jest = doUsuniecia.GetFirst(id); jest; jest = doUsuniecia.GetNext(id)) usuwane.push_back(id);
  std::vector<int> porcja;
  std::vector<TowarDoEksportu> towary;
  for (size_t od = 0, doo = 0; od < ids.size(); od = doo) {
    doo = KoniecPorcji(ids, od);
    porcja.assign(ids.begin() + static_cast<std::ptrdiff_t>(od), ids.begin() + static_cast<std::ptrdiff_t>(doo));
    towary.clear();
    CzytnikTowarow(wykazy, porcja, towary);
    for (const TowarDoEksportu& t : towary) {
      // The deletions are a snapshot from before the loop: ids added to doUsuniecia here do not
      // change how this run writes them.
      const bool usuwany = std::binary_search(usuwane.begin(), usuwane.end(), t.Id);
      // A row deleted outright while the product was still to be sent: the
      // shop hears of it as of any deletion, and the other products go on.
      if (!t.Istnieje && !usuwany) doUsuniecia.Add(t.Id);
      // A row that reads switched off is written as a deletion too.
      if (t.Istnieje && !t.Aktywny) wylaczone.Add(t.Id);
      // Rates are kept only for live products that are not being deleted.
      if (t.Istnieje && t.Aktywny && !usuwany) stawki[t.Id] = t.Stawka;
      // Each product's record is begun, filled and ended before the next.
      DodajTowar(NastepnyRekord(lTowary, FTowary->GetName()), nazwa, uklad, t, usuwany, magazyny, stany, promocje);
      ZakonczRekord();
    }
  }
}

// ------------------------------------------------- products read in sets

namespace {

// Rows of Notatki by Kolejnosc, as the product module numbers them.
constexpr int kNotatkaPierwsza = 0, kNotatkaDruga = 22, kNotatkaUwagi = 1, kNotatkaStareCeny = 2, kNotatkaZdjecie = 3;

// A null field reads as an empty text and as 0, so those fallbacks need no
// question of their own: a catalogue's rows have dozens of fields.
int NieUjemnaPola(TMField* p) { return std::max(p->GetAsInteger(), 0); }
// Null reads as off, whatever the driver returns for it.
bool FlagaPola(TMField* p) { return !p->GetIsNull() && p->GetAsInteger() != 0; }

// The condition that picks the ids from column kolumna. A dense set is read
// as a range, a short statement (rows between the ids are passed over); only
// a sparse one spells its ids out.
std::string WarunekId(const std::string& kolumna, const std::vector<int>& ids) {
  // The ids must not be empty. Example: 100 to 353, 254 ids, span 253 < 1016, give between 100 and
  // 353; ids 5 and 5000, span 4995 ≥ 8, give in (5, 5000).
  const auto [najmniejszy, najwiekszy] = std::minmax_element(ids.begin(), ids.end());
  if (static_cast<int64_t>(*najwiekszy) - *najmniejszy < 4 * static_cast<int64_t>(ids.size()))
    return kolumna + " between " + IntToStr(*najmniejszy) + " and " + IntToStr(*najwiekszy);
  std::string lista;
  for (int id : ids) lista += (lista.empty() ? "" : ", ") + IntToStr(id);
  return kolumna + " in (" + lista + ")";
}

// Walks the rows of a statement ordered by TowId alongside the records.
template <class F>
void PrzypiszWiersze(TZapytanieSlownika& z, std::vector<TowarDoEksportu>& towary, F wiersz) {
  // Rows and records both ascend by id: rows of ids not asked for (from a range) are passed over,
  // and the walk stops once the records run out.
  TMField* towId = z.Pole("TowId");
  auto t = towary.begin();
  for (; !z.Koniec(); z.Dalej()) {
    const int id = towId->GetAsInteger();
    while (t != towary.end() && t->Id < id) ++t;
    if (t == towary.end()) break;
    if (t->Id == id) wiersz(*t);
  }
}

}  // namespace

// One record per id, in the given order, so the ids must ascend; each stays marked missing until a
// row is found.
void CzytajTowary(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids, std::vector<TowarDoEksportu>& towary) {
  towary.clear();
  if (ids.empty()) return;
  for (int id : ids) {
    towary.emplace_back();
    towary.back().Id = id;
    towary.back().Istnieje = false;
  }
  const std::string wTowarach = "where " + WarunekId("TowId", ids);
  // The three calculation switches are read once per portion.
  auto wlaczony = [&](short numer) { return wykazy.ParametrKonfiguracji(numer, true)->GetAsInteger() != 0; };
  const bool rachunekMarzy = wlaczony(1), rachunekRabatu = wlaczony(2), rachunekNarzutu = wlaczony(3);

  const THLVRodzajBazyDanych rodzaj = wykazy.BazaDanych->GetRodzajBazyDanych();
  // These two kinds get the older outer-join syntax, the others a left outer join.
  const bool staraSkladnia = rodzaj == rbdSybaseSQLAny5 || rodzaj == rbdSybaseASE;
  {
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    // Only the columns written: the driver converts every column of every row.
    z.Otworz(LinieSQL({"/* Eksport - towary */",
                       "select T.TowId, T.Kod, T.CKU, T.Aktywny, T.TypTowaru, T.Nazwa, T.Skrot, T.Stawka, T.Indeks1, "
                       "T.Indeks2, T.AsId, T.JMId, T.Waga, T.Wysokosc, T.Szerokosc, T.Glebokosc, T.IleWZgrzewce, "
                       "T.Rezerwa1, T.Rezerwa2, T.IleWCalosci, T.CenaEw, T.CenaDet, T.CenaHurt, T.CenaNoc, T.CenaDod, "
                       "T.Marza, T.OpcjaMarzy, T.HurtRabat, T.OpcjaRabatu, T.NocNarzut, T.OpcjaNarzutu, "
                       "T.CenaOtwarta, T.SledzPartii, T.ArtId, T.KatId, T.Producent, T.NrDrukarki, T.Zmiana, "
                       "T.Opis1, T.Opis2, T.Opis3, T.Opis4, P.OpakId, P.IleWOpak, P.Tandem",
                       staraSkladnia ? "from Towar T, Powiazanie P"
                                     : "from Towar T left outer join Powiazanie P on (T.TowId = P.TowId)",
                       staraSkladnia ? "where T.TowId *= P.TowId" : "where 1 = 1", "and   " + WarunekId("T.TowId", ids),
                       "order by T.TowId"}));
    auto P = [&](const char* n) { return z.Pole(n); };
    TMField *kod = P("Kod"), *cku = P("CKU"), *aktywny = P("Aktywny"), *typ = P("TypTowaru"), *nazwa = P("Nazwa"),
            *skrot = P("Skrot"), *stawka = P("Stawka"), *indeks1 = P("Indeks1"), *indeks2 = P("Indeks2"),
            *asId = P("AsId"), *jmId = P("JMId"), *waga = P("Waga"), *wysokosc = P("Wysokosc"),
            *szerokosc = P("Szerokosc"), *glebokosc = P("Glebokosc"), *ileWZgrzewce = P("IleWZgrzewce"),
            *rezerwa1 = P("Rezerwa1"), *rezerwa2 = P("Rezerwa2"), *ileWCalosci = P("IleWCalosci"),
            *cenaEw = P("CenaEw"), *cenaDet = P("CenaDet"), *cenaHurt = P("CenaHurt"), *cenaNoc = P("CenaNoc"),
            *cenaDod = P("CenaDod"), *marza = P("Marza"), *opcjaMarzy = P("OpcjaMarzy"), *hurtRabat = P("HurtRabat"),
            *opcjaRabatu = P("OpcjaRabatu"), *nocNarzut = P("NocNarzut"), *opcjaNarzutu = P("OpcjaNarzutu"),
            *cenaOtwarta = P("CenaOtwarta"), *opakId = P("OpakId"), *ileWOpak = P("IleWOpak"), *tandem = P("Tandem"),
            *sledzPartii = P("SledzPartii"), *artId = P("ArtId"), *katId = P("KatId"), *producent = P("Producent"),
            *nrDrukarki = P("NrDrukarki"), *zmiana = P("Zmiana");
    TMField* opis[4] = {P("Opis1"), P("Opis2"), P("Opis3"), P("Opis4")};
    PrzypiszWiersze(z, towary, [&](TowarDoEksportu& t) {
      t.Istnieje = true;
      t.Kod = kod->GetAsString();
      t.CKU = cku->GetAsString();
      t.Aktywny = FlagaPola(aktywny);
      const int typTowaru = typ->GetAsInteger();
      // An unknown type reads as 0, as does an unknown batch tracking value below.
      t.TypTowaru = typTowaru >= 0 && typTowaru <= 3 ? typTowaru : 0;
      t.Nazwa = nazwa->GetAsString();
      t.Skrot = skrot->GetAsString();
      t.Stawka = StawkaVatZPola(stawka);
      t.Indeks1 = indeks1->GetAsString();
      t.Indeks2 = indeks2->GetAsString();
      t.AsId = AsIntegerOr(asId, -1);
      t.JMId = AsIntegerOr(jmId, -1);
      t.Waga = NieUjemnaPola(waga);
      t.Wysokosc = NieUjemnaPola(wysokosc);
      t.Szerokosc = NieUjemnaPola(szerokosc);
      t.Glebokosc = NieUjemnaPola(glebokosc);
      t.IleWZgrzewce = IloscZPola(ileWZgrzewce, false);
      std::string kodZamowien;
      OdczytajDaneLogistyczne(rezerwa1, t.Skladowanie, t.IleNaPalecie, kodZamowien, false);
      t.IleWCalosci = IloscZPola(ileWCalosci, false);
      t.CenaEw = CenaZPola(cenaEw);
      t.CenaDet = CenaZPola(cenaDet);
      t.CenaHurt = CenaZPola(cenaHurt);
      t.CenaNoc = CenaZPola(cenaNoc);
      t.CenaDod = CenaZPola(cenaDod);
      t.Marza = OdczytajMarze(marza, opcjaMarzy, rachunekMarzy);
      t.HurtRabat = OdczytajRabatHurtowy(hurtRabat, opcjaRabatu, rachunekRabatu);
      t.NocNarzut = OdczytajNarzutNocny(nocNarzut, opcjaNarzutu, rachunekNarzutu);
      long double ubytki, minRabat, maxRabat;
      OdczytajRezerwa2(rezerwa2, ubytki, t.RabatNaKasach, minRabat, maxRabat, false);
      t.CenaOtwarta = CenaOtwartaZLiczby(cenaOtwarta->GetAsInteger());
      t.OpakId = AsIntegerOr(opakId, -1);
      t.Tandem = FlagaPola(tandem);
      // Tandem or a null count gives 1; otherwise at least 0.001.
      t.IleWOpak = t.Tandem || ileWOpak->GetIsNull() ? 1 : std::max<long double>(IloscZPola(ileWOpak, false), 0.001L);
      const int partie = sledzPartii->GetAsInteger();
      t.SledzPartii = partie >= 0 && partie <= 6 ? partie : 0;
      t.ArtId = AsIntegerOr(artId, -1);
      t.KatId = AsIntegerOr(katId, -1);
      t.Producent = AsIntegerOr(producent, -1);
      for (int i = 0; i < 4; ++i) t.Opis[i] = opis[i]->GetAsString();
      const int drukarka = nrDrukarki->GetAsInteger();
      // A printer number below 1 reads as 0.
      t.NrDrukarki = drukarka < 1 ? 0 : drukarka;
      t.Zmiana = AsDateTimeOr(zmiana, 0);
    });
  }
  {
    // Notes: the two rows of the notes joined, the other rows one each.
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    // Rows come by product and order, so the two note rows join as order 0 then 22.
    z.Otworz(LinieSQL({"/* Eksport - notatki towarow */", "select TowId, Kolejnosc, Tekst", "from Notatki", wTowarach,
                       "and   Kolejnosc in (" + IntToStr(kNotatkaPierwsza) + ", " + IntToStr(kNotatkaDruga) + ", " +
                           IntToStr(kNotatkaUwagi) + ", " + IntToStr(kNotatkaStareCeny) + ", " +
                           IntToStr(kNotatkaZdjecie) + ")",
                       "order by TowId, Kolejnosc"}));
    TMField *kolejnosc = z.Pole("Kolejnosc"), *tekst = z.Pole("Tekst");
    PrzypiszWiersze(z, towary, [&](TowarDoEksportu& t) {
      const std::string s = AsStringOr(tekst, "");
      switch (kolejnosc->GetAsInteger()) {
        case kNotatkaPierwsza:
        case kNotatkaDruga: t.Notatki += s; break;
        case kNotatkaUwagi: t.UwagiDoDostaw = Trim(s); break;
        case kNotatkaZdjecie: t.Zdjecie = Trim(s); break;
        case kNotatkaStareCeny: {
          THLVTowStareCeny stare;
          // An empty text leaves the old prices unset.
          if (const std::string k = Trim(s); !k.empty()) stare.Dekoduj(k);
          if (stare.CzyUstawione()) {
            t.StareCeny = true;
            t.StaraCenaDet = stare.CenaDet;
            t.StaraCenaHurt = stare.CenaHurt;
            t.StaraCenaNoc = stare.CenaNoc;
            t.StaraCenaDod = stare.CenaDod;
          }
          break;
        }
        default: break;
      }
    });
    // The joined notes are trimmed once every row is in.
    for (TowarDoEksportu& t : towary) t.Notatki = Trim(t.Notatki);
  }
  {
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    z.Otworz(LinieSQL({"/* Eksport - kody dodatkowe towarow */",
                       "select TowId, Kolejnosc, Skrot, Kod, PoziomCen, IleWKodzie", "from KodDod", wTowarach,
                       "order by TowId, Kolejnosc"}));
    TMField *kod = z.Pole("Kod"), *skrot = z.Pole("Skrot"), *poziom = z.Pole("PoziomCen"), *ile = z.Pole("IleWKodzie");
    PrzypiszWiersze(z, towary, [&](TowarDoEksportu& t) {
      // Only goods and weighed goods carry additional codes.
      if (t.TypTowaru != 0 && t.TypTowaru != 3) return;
      // A price level outside 2 to 4 reads as 1, and a quantity of zero or less as 1.
      const int p = AsIntegerOr(poziom, 1);
      const long double w = IloscZPola(ile, false);
      t.KodyDodatkowe.push_back(
          {Trim(AsStringOr(kod, "")), w > 0 ? w : 1, Trim(AsStringOr(skrot, "")), p >= 2 && p <= 4 ? p : 1});
    });
  }
  {
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    z.Otworz(LinieSQL({"/* Eksport - wartosci parametrow towarow */", "select TowId, ParId, Wartosc", "from TowWartosc",
                       wTowarach, "order by TowId, ParId"}));
    TMField *parId = z.Pole("ParId"), *wartosc = z.Pole("Wartosc");
    PrzypiszWiersze(z, towary, [&](TowarDoEksportu& t) {
      // A parameter repeated for one product keeps its first value.
      t.Parametry.try_emplace(parId->GetAsInteger(), wartosc->GetAsInteger());
    });
  }
}

// ---------------------------------------------- contractors read in sets

void CzytajKontrahentow(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids,
                        std::vector<KontrahentDoEksportu>& kontrahenci) {
  // Contractors go in the order of ids, gathered in a map while the rows ascend.
  kontrahenci.clear();
  if (ids.empty()) return;
  // The ids come in the list's order; the statements give them ascending.
  std::map<int, KontrahentDoEksportu> wczytani;
  // Rows a range brings in but nobody asked for are passed over with this set.
  const std::set<int> chciani(ids.begin(), ids.end());
  const std::string wKontrahentach = WarunekId("KontrId", ids);
  const THLVRodzajBazyDanych rodzaj = wykazy.BazaDanych->GetRodzajBazyDanych();
  // These three kinds get a left outer join; others use the older syntax.
  const bool zlaczenie = rodzaj == rbdMSSQLServer || rodzaj == rbdSybaseASAny || rodzaj == rbdPostgreSQL;
  {
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    z.Otworz(LinieSQL({"/* Eksport - kontrahenci */", "select K.*, S.SklepId, S.NrSklepu, S.NrSeryjny",
                       zlaczenie ? "from Kontrahent K left outer join Sklep S on (K.KontrId = S.SklepId)"
                                 : "from Kontrahent K, Sklep S",
                       zlaczenie ? "where 1 = 1" : "where K.KontrId *= S.SklepId", "and   K." + wKontrahentach,
                       "order by K.KontrId"}));
    auto T = [&](const char* n) { return z.Pole(n)->GetAsString(); };
    auto L = [&](const char* n) { return AsIntegerOr(z.Pole(n), 0); };
    auto rabat = [](long double x) {
      THLVRabatKontrahenta r;
      r.SetWartosc(x);
      return r.Wartosc;
    };
    // Clamps x into the range from od to doo.
    auto wZakresie = [](int x, int od, int doo) { return x < od ? od : x > doo ? doo : x; };
    for (TMField* id = z.Pole("KontrId"); !z.Koniec(); z.Dalej()) {
      if (!chciani.count(id->GetAsInteger())) continue;
      KontrahentDoEksportu& k = wczytani[id->GetAsInteger()];
      k.Id = id->GetAsInteger();
      k.Aktywny = L("Aktywny") != 0;
      k.Dostawca = L("Dostawca") != 0;
      k.Producent = L("Producent") != 0;
      k.Odbiorca = L("Odbiorca") != 0;
      k.KodKarty = T("KodKarty");
      k.Staly = L("Staly");
      k.JestSklepem = !z.Pole("SklepId")->GetIsNull();
      k.NrSklepu = L("NrSklepu");
      k.NrSeryjny = T("NrSeryjny");
      k.Nazwa = T("Nazwa");
      k.NaPrzelewie1 = T("NaPrzelewie1");
      k.NaPrzelewie2 = T("NaPrzelewie2");
      k.Skrot = T("Skrot");
      k.Ulica = T("Ulica");
      k.Kod = T("Kod");
      k.Miasto = T("Miasto");
      k.NIP = T("NIP");
      k.Bank = T("Bank");
      k.Telefon = T("Telefon");
      k.Fax = T("Fax");
      k.EMail = T("EMail");
      k.KodKontr = T("KodKontr");
      k.NrAnalityki = T("NrAnalityki");
      const THLVOpcjeKontrahenta opcje = DekodujOpcjeKontrahenta(Trim(T("Rezerwa1")));
      k.Punkty = opcje.Punkty;
      k.PoziomCen = opcje.PoziomCen;
      k.RabatOdb = rabat(z.Pole("RabatOdb")->GetAsExtended());
      // A negative payment form reads as 0, a term outside 0 to 9999 as its nearer end.
      k.FormaPlatOdb = std::max(0, L("FormaPlatOdb"));
      k.TermPlatOdb = wZakresie(L("TermPlatOdb"), 0, 9999);
      k.Zmiana = z.Pole("Zmiana")->GetAsDateTime();
    }
  }
  {
    // The first description of a meaning counts, as the contractor module reads them.
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    z.Otworz(LinieSQL({"/* Eksport - opisy kontrahentow */", "select KontrId, Znaczenie, Tekst", "from KontrOpis",
                       "where " + wKontrahentach, "and   Znaczenie <= 9999"}));
    TMField *id = z.Pole("KontrId"), *znaczenie = z.Pole("Znaczenie"), *tekst = z.Pole("Tekst");
    for (; !z.Koniec(); z.Dalej()) {
      const auto it = wczytani.find(id->GetAsInteger());
      // The first description of a meaning in the server's order stays; later ones are ignored.
      if (it != wczytani.end()) it->second.Opisy.try_emplace(znaczenie->GetAsInteger(), Trim(tekst->GetAsString()));
    }
  }
  {
    // Persons sorted by the Polish order, one of names alike but for letter case.
    TZapytanieSlownika z(wykazy.BazaDanych, true);
    z.Otworz(LinieSQL({"/* Eksport - osoby kontrahentow */", "select distinct KontrId, Nazwisko", "from Osoba",
                       "where " + wKontrahentach, "order by KontrId, Nazwisko"}));
    TMField *id = z.Pole("KontrId"), *nazwisko = z.Pole("Nazwisko");
    for (; !z.Koniec(); z.Dalej()) {
      const auto it = wczytani.find(id->GetAsInteger());
      const std::string n = Trim(nazwisko->GetAsString());
      if (it == wczytani.end() || n.empty()) continue;
      std::vector<std::string>& osoby = it->second.Osoby;
      // The list stays sorted case-blind, and a name equal but for letter case is dropped: after
      // Nowak, NOWAK is not added.
      const auto gdzie =
          std::lower_bound(osoby.begin(), osoby.end(), n,
                           [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
      if (gdzie == osoby.end() || AnsiCompareText(*gdzie, n) != 0) osoby.insert(gdzie, n);
    }
  }
  // The result follows the ids' order; one id not found raises for the whole portion.
  for (int id : ids) {
    const auto it = wczytani.find(id);
    // A contractor removed since the list was read cannot be written.
    if (it == wczytani.end()) throw EHLVWDError(2001, IntToStr(id));
    kontrahenci.push_back(it->second);
  }
}
