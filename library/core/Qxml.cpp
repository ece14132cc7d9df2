#include "library/core/Qxml.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Blanks, tabs, line ends and the other control characters.
bool Pusty(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Przytnij(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && Pusty(s[b])) ++b;
  size_t e = s.size();
  while (e > b && Pusty(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Part of s from position `od` with `ile` characters; out-of-range or
// negative counts give an empty text, as the positions may cross.
std::string_view Wycinek(std::string_view s, std::ptrdiff_t od, std::ptrdiff_t ile) {
  if (ile <= 0 || od < 0 || static_cast<size_t>(od) >= s.size()) return {};
  return s.substr(static_cast<size_t>(od), static_cast<size_t>(ile));
}

}  // namespace

// The searches the reader makes at every level: the first '<' or '>' of a
// text and the first closing tag of a name in it. Each level's text lies
// inside its parent's, so searching it anew costs the depth times the file's
// size (a 20 MB file nested 250 deep took tens of seconds). Inside the
// outermost element the searches go through what one pass over it found: the
// next '<' and '>' are remembered, as the reader moves only forward, and every
// "</...>" is indexed by a hash of the name it closes.
class TQXmlNode::Szukacz {
 public:
  // Plain searches of each text.
  Szukacz() = default;
  // Indexed searches of texts that lie inside obszar.
  explicit Szukacz(std::string_view obszar);

  bool Indeksowany() const { return FIndeksowany; }
  // Position of the first c in s, or npos.
  size_t Znak(std::string_view s, char c);
  // Position of the first "</" + nazwa + ">" lying wholly in s, or npos;
  // the caller knows that none begins before position od of s.
  size_t Zamkniecie(std::string_view s, size_t od, std::string_view nazwa);

 private:
  // An index entry: the name's hash bucket above the tag's position.
  static constexpr int BityPozycji = 40;
  static constexpr uint64_t MaskaPozycji = (uint64_t(1) << BityPozycji) - 1;

  struct Zapamietany {
    size_t od = std::string_view::npos;  // no c in [od, wynik)
    size_t wynik = std::string_view::npos;
  };

  uint64_t Hasz(std::string_view nazwa) const;
  static uint64_t Dolacz(uint64_t h, char c, uint64_t podstawa);
  static uint32_t Kubelek(uint64_t h, size_t dlugosc);
  size_t Nastepny(Zapamietany& z, char c, size_t od);

  bool FIndeksowany = false;
  uint64_t FPodstawa = 0;  // of the hash, read once: each character of a closing tag is hashed
  std::string_view FObszar;
  std::vector<uint64_t> FWpisy;  // by bucket, then by position
  std::unordered_map<uint32_t, size_t> FKursory;  // per bucket, where its last search began
  Zapamietany FMniejszy, FWiekszy;
};

namespace {

// Polynomial hash modulo 2^61-1 with a base drawn at start, so no file can be
// made to collide on purpose; it is built from the name's end, the way the
// index walks back from each '>'.
constexpr uint64_t ModulHasza = (uint64_t(1) << 61) - 1;

uint64_t PodstawaHasza() {
  static const uint64_t podstawa = [] {
    std::random_device los;
    const uint64_t r = (uint64_t(los()) << 32) ^ los();
    return 1000003 + r % (ModulHasza - 2000006);
  }();
  return podstawa;
}

}  // namespace

uint64_t TQXmlNode::Szukacz::Dolacz(uint64_t h, char c, uint64_t podstawa) {
  const unsigned __int128 x = static_cast<unsigned __int128>(h) * podstawa + static_cast<unsigned char>(c) + 1;
  uint64_t r = static_cast<uint64_t>(x & ModulHasza) + static_cast<uint64_t>(x >> 61);
  if (r >= ModulHasza) r -= ModulHasza;
  return r;
}

uint64_t TQXmlNode::Szukacz::Hasz(std::string_view nazwa) const {
  uint64_t h = 0;
  for (size_t i = nazwa.size(); i > 0; --i) h = Dolacz(h, nazwa[i - 1], FPodstawa);
  return h;
}

uint32_t TQXmlNode::Szukacz::Kubelek(uint64_t h, size_t dlugosc) {
  uint64_t z = h ^ (static_cast<uint64_t>(dlugosc) * 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z >> BityPozycji);
}

TQXmlNode::Szukacz::Szukacz(std::string_view obszar) : FObszar(obszar) {
  if (obszar.size() > MaskaPozycji) return;  // stays with plain searches
  FIndeksowany = true;
  FPodstawa = PodstawaHasza();
  // A closing tag takes four characters at least; reserved pages that stay
  // unused are never touched, while growing would copy the entries.
  FWpisy.reserve(obszar.size() / 4);
  const char* const t = obszar.data();
  size_t pierwszy = obszar.find("</");
  // Between two '>' every "</" is closed by the second one, if by any.
  for (size_t bieg = 0, q = obszar.find('>'); q != std::string_view::npos; bieg = q + 1, q = obszar.find('>', bieg)) {
    if (pierwszy != std::string_view::npos && pierwszy < bieg) pierwszy = obszar.find("</", bieg);
    if (pierwszy == std::string_view::npos) break;
    if (pierwszy + 2 > q) continue;
    // Walking back from the '>' hashes the text after each "</" of the run.
    const size_t przed = FWpisy.size();
    uint64_t h = 0;
    for (size_t i = q;; --i) {
      if (i >= 2 && t[i - 2] == '<' && t[i - 1] == '/')
        FWpisy.push_back((uint64_t(Kubelek(h, q - i)) << BityPozycji) | (i - 2));
      if (i == pierwszy + 2) break;
      h = Dolacz(h, t[i - 1], FPodstawa);
    }
    std::reverse(FWpisy.begin() + static_cast<std::ptrdiff_t>(przed), FWpisy.end());
  }
  // Two stable passes of 12 bits group the entries by bucket and keep each
  // bucket's positions in order.
  std::vector<uint64_t> pomoc(FWpisy.size());
  for (int przesuniecie : {BityPozycji, BityPozycji + 12}) {
    std::vector<size_t> licznik(4097, 0);
    for (uint64_t w : FWpisy) ++licznik[((w >> przesuniecie) & 4095) + 1];
    for (size_t i = 1; i < licznik.size(); ++i) licznik[i] += licznik[i - 1];
    for (uint64_t w : FWpisy) pomoc[licznik[(w >> przesuniecie) & 4095]++] = w;
    FWpisy.swap(pomoc);
  }
}

size_t TQXmlNode::Szukacz::Nastepny(Zapamietany& z, char c, size_t od) {
  if (z.od != std::string_view::npos && od >= z.od && od <= z.wynik) return z.wynik;
  z.od = od;
  z.wynik = FObszar.find(c, od);
  return z.wynik;
}

size_t TQXmlNode::Szukacz::Znak(std::string_view s, char c) {
  if (!FIndeksowany) return s.find(c);
  const size_t od = static_cast<size_t>(s.data() - FObszar.data());
  const size_t p = Nastepny(c == '<' ? FMniejszy : FWiekszy, c, od);
  if (p == std::string_view::npos || p >= od + s.size()) return std::string_view::npos;
  return p - od;
}

size_t TQXmlNode::Szukacz::Zamkniecie(std::string_view s, size_t odS, std::string_view nazwa) {
  auto zamyka = [&](size_t p) {
    return p + nazwa.size() + 3 <= s.size() && s[p + 1] == '/' && s.compare(p + 2, nazwa.size(), nazwa) == 0 &&
           s[p + 2 + nazwa.size()] == '>';
  };
  if (!FIndeksowany) {
    std::string zamkniecie = "</";
    zamkniecie.append(nazwa);
    zamkniecie += '>';
    return s.find(zamkniecie, odS);
  }
  // Most often the next tag closes the element: a text leaf.
  const size_t nastepny = odS < s.size() ? Znak(s.substr(odS), '<') : std::string_view::npos;
  if (nastepny == std::string_view::npos) return std::string_view::npos;
  if (zamyka(odS + nastepny)) return odS + nastepny;

  const size_t od = static_cast<size_t>(s.data() - FObszar.data()) + odS + nastepny;
  const size_t koniec = static_cast<size_t>(s.data() - FObszar.data()) + s.size();
  const uint64_t kubelek = Kubelek(Hasz(nazwa), nazwa.size());
  const uint64_t szukany = (kubelek << BityPozycji) | od;
  auto pozycja = [](uint64_t w) { return static_cast<size_t>(w & MaskaPozycji); };
  auto zKubelka = [&](size_t i) { return i < FWpisy.size() && (FWpisy[i] >> BityPozycji) == kubelek; };

  auto [kursor, nowy] = FKursory.try_emplace(static_cast<uint32_t>(kubelek), 0);
  size_t i = kursor->second;
  if (nowy || (i > 0 && zKubelka(i - 1) && pozycja(FWpisy[i - 1]) >= od))
    i = static_cast<size_t>(std::lower_bound(FWpisy.begin(), FWpisy.end(), szukany) - FWpisy.begin());
  while (zKubelka(i) && pozycja(FWpisy[i]) < od) ++i;
  kursor->second = i;

  // Another name may share the bucket: each candidate is compared whole.
  const size_t poczatekS = static_cast<size_t>(s.data() - FObszar.data());
  for (; zKubelka(i); ++i) {
    const size_t p = pozycja(FWpisy[i]);
    if (p + nazwa.size() + 3 > koniec) break;
    if (zamyka(p - poczatekS)) return p - poczatekS;
  }
  return std::string_view::npos;
}

bool TQXmlNode::ZawieraElementView(std::string_view t, Szukacz& szukacz) {
  const size_t l = szukacz.Znak(t, '<');
  const size_t g = szukacz.Znak(t, '>');
  if (l == std::string_view::npos || g == std::string_view::npos) return false;
  if (g >= 1 && t[g - 1] == '/') return true;
  const std::string_view name = Wycinek(t, std::ptrdiff_t(l) + 1, std::ptrdiff_t(g) - std::ptrdiff_t(l) - 1);
  return szukacz.Zamkniecie(t, g + 1, name) != std::string_view::npos;
}

// The table of names: each name once, with the count of the nodes that bear
// it, so a name leaves the table with its last node. Nodes may be made on any
// thread.
class TQXmlNode::Nazwa {
 public:
  // A name read from a file is looked up as it stands there: most are too
  // long to be copied without an allocation.
  static const Nazwa* Wez(std::string_view tekst) {
    if (tekst.empty()) return nullptr;
    std::lock_guard<std::mutex> blokada(Blokada());
    auto wpis = Tabela().find(tekst);
    if (wpis == Tabela().end()) {
      wpis = Tabela().try_emplace(std::string(tekst)).first;
      wpis->second.FWpis = &*wpis;
    }
    ++wpis->second.FWezly;
    return &wpis->second;
  }
  static const Nazwa* Wez(const Nazwa* n) {
    if (n == nullptr) return nullptr;
    std::lock_guard<std::mutex> blokada(Blokada());
    ++n->FWezly;
    return n;
  }
  static void Oddaj(const Nazwa* n) {
    if (n == nullptr) return;
    std::lock_guard<std::mutex> blokada(Blokada());
    if (--n->FWezly == 0) Tabela().erase(Tabela().find(n->FWpis->first));
  }
  const std::string& Tekst() const { return FWpis->first; }

 private:
  struct Hasz {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TTabela = std::unordered_map<std::string, Nazwa, Hasz, std::equal_to<>>;
  // Never destroyed: a node may outlive the other statics.
  static TTabela& Tabela() {
    static TTabela& tabela = *new TTabela;
    return tabela;
  }
  static std::mutex& Blokada() {
    static std::mutex& blokada = *new std::mutex;
    return blokada;
  }
  const TTabela::value_type* FWpis = nullptr;
  mutable size_t FWezly = 0;
};

TQXmlNode::TQXmlNode() = default;

TQXmlNode::TQXmlNode(const TQXmlNode& other) : FName(Nazwa::Wez(other.FName)) {
  auto Sprzatanie = ScopeFail([&] { Nazwa::Oddaj(FName); });
  FText = other.FText;
  if (other.GetChildCount() == 0) return;
  Dzieci& dzieci = DoDopisania();
  dzieci.reserve(other.FChildren->size());
  for (const auto& child : *other.FChildren) dzieci.push_back(std::make_unique<TQXmlNode>(*child));
}

TQXmlNode& TQXmlNode::operator=(const TQXmlNode& other) {
  Assign(other);
  return *this;
}

TQXmlNode::TQXmlNode(TQXmlNode&& other) noexcept
    : FName(std::exchange(other.FName, nullptr)), FText(std::move(other.FText)), FChildren(std::move(other.FChildren)) {
  other.FText.clear();
}

TQXmlNode::~TQXmlNode() { Nazwa::Oddaj(FName); }

const std::string& TQXmlNode::GetName() const {
  static const std::string bezNazwy;
  return FName ? FName->Tekst() : bezNazwy;
}

void TQXmlNode::SetName(const std::string& name) { UstawNazwe(name); }

void TQXmlNode::UstawNazwe(std::string_view name) {
  // Taken before the old one is given back: name may be this node's own.
  const Nazwa* nowa = Nazwa::Wez(name);
  Nazwa::Oddaj(FName);
  FName = nowa;
}

TQXmlNode::Dzieci& TQXmlNode::DoDopisania() {
  if (!FChildren) FChildren = std::make_unique<Dzieci>();
  return *FChildren;
}

const TQXmlNode::Dzieci& TQXmlNode::Wszystkie() const {
  static const Dzieci brak;
  return FChildren ? *FChildren : brak;
}

void TQXmlNode::Clear() {
  FChildren.reset();
  Nazwa::Oddaj(FName);
  FName = nullptr;
  FText.clear();
}

void TQXmlNode::Parse(std::string& s) {
  std::string_view reszta(s);
  Szukacz szukacz;
  ParseView(reszta, 0, szukacz);
  s = std::string(reszta);
}

// Exchange files nest a few levels; a file nested deeper than this is
// refused rather than allowed to exhaust the stack.
constexpr int MaxXmlDepth = 200;

void TQXmlNode::ParseView(std::string_view& s, int depth, Szukacz& szukacz) {
  if (depth > MaxXmlDepth) throw Exception("Invalid XML format: elements nested too deeply");
  Clear();
  s = Przytnij(s);
  const size_t l = szukacz.Znak(s, '<');
  const size_t g = szukacz.Znak(s, '>');
  if (l == std::string_view::npos && g == std::string_view::npos) {
    FText = std::string(s);
    s = {};
    return;
  }
  if (l == std::string_view::npos) throw Exception("Invalid XML format: single '>' found");
  if (g == std::string_view::npos) throw Exception("Invalid XML format: single '<' found");

  const auto L = std::ptrdiff_t(l), G = std::ptrdiff_t(g);
  std::string_view tresc;
  if (g >= 1 && s[g - 1] == '/') {
    // "<x />" keeps the blank before the slash in its name.
    UstawNazwe(Wycinek(s, L + 1, G - L - 2));
    s.remove_prefix(g + 1);
  } else {
    UstawNazwe(Wycinek(s, L + 1, G - L - 1));
    const std::string& nazwa = GetName();
    // No closing tag can begin before the end of the opening one.
    const size_t p = szukacz.Zamkniecie(s, g + 1, nazwa);
    if (p == std::string_view::npos) throw Exception("Invalid XML format: '</" + nazwa + ">' not found");
    tresc = Przytnij(Wycinek(s, G + 1, std::ptrdiff_t(p) - G - 1));
    s = Przytnij(s.substr(p + nazwa.size() + 3));
  }

  // The outermost element's content is indexed once for every level below.
  std::optional<Szukacz> indeks;
  Szukacz* wewnatrz = &szukacz;
  if (!szukacz.Indeksowany() && !tresc.empty()) wewnatrz = &indeks.emplace(tresc);

  if (ZawieraElementView(tresc, *wewnatrz)) {
    while (!tresc.empty()) {
      auto dziecko = std::make_unique<TQXmlNode>();
      TQXmlNode* wezel = dziecko.get();
      // Appended before parsing, so a failure leaves what was read so far.
      DoDopisania().push_back(std::move(dziecko));
      wezel->ParseView(tresc, depth + 1, *wewnatrz);
    }
  } else {
    FText = std::string(tresc);
  }
}

std::string TQXmlNode::ToString() const {
  std::string out;
  AppendTo(out);
  return out;
}

void TQXmlNode::AppendTo(std::string& out) const {
  out += '<';
  out += GetName();
  out += '>';
  if (GetChildCount() == 0) {
    out += FText;
  } else {
    for (const auto& child : *FChildren) {
      child->AppendTo(out);
      out += '\n';
    }
  }
  out += "</";
  out += GetName();
  out += '>';
}

TQXmlNode* TQXmlNode::ChildAt(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return (*FChildren)[static_cast<size_t>(index)].get();
}

bool TQXmlNode::GetChild(int index, TQXmlNode* target) const {
  const TQXmlNode* child = ChildAt(index);
  if (child == nullptr || target == nullptr) return false;
  target->Assign(*child);
  return true;
}

const TQXmlNode* TQXmlNode::FindChild(std::string_view name) const {
  // Most names are asked for as the file spells them; the text comparison
  // needs the same length.
  for (const auto& child : Wszystkie()) {
    const std::string& nazwa = child->GetName();
    if (nazwa.size() != name.size()) continue;
    if (nazwa == name || AnsiSameText(nazwa, std::string(name))) return child.get();
  }
  return nullptr;
}

bool TQXmlNode::GetChildByName(const std::string& name, TQXmlNode* target) const {
  const TQXmlNode* child = FindChild(name);
  if (child == nullptr || target == nullptr) return false;
  target->Assign(*child);
  return true;
}

std::string TQXmlNode::GetChildText(std::string_view name) const {
  const TQXmlNode* child = FindChild(name);
  return child != nullptr ? child->FText : std::string();
}

void TQXmlNode::AddChild(const TQXmlNode& node) {
  // Copied first: node may be this node or one of its descendants.
  auto kopia = std::make_unique<TQXmlNode>(node);
  DoDopisania().push_back(std::move(kopia));
}

void TQXmlNode::AttachChild(TQXmlNode* node) {
  if (node == nullptr || node == this) return;
  DoDopisania().emplace_back(node);
}

void TQXmlNode::Assign(const TQXmlNode& other) {
  if (&other == this) return;
  // Copied first: other may live inside this node's subtree.
  TQXmlNode kopia(other);
  std::swap(FName, kopia.FName);
  FText = std::move(kopia.FText);
  FChildren = std::move(kopia.FChildren);
}

bool TQXmlNode::ZawieraElement(const std::string& text) {
  Szukacz szukacz;
  return ZawieraElementView(text, szukacz);
}
