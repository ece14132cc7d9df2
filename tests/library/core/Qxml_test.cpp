#include "library/core/Qxml.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

// Children as "name=text" (or "name{...}" for inner children), to compare trees.
std::string Opis(const TQXmlNode& n) {
  std::string s = n.GetName();
  if (n.GetChildCount() == 0) return s + "=" + n.GetText();
  s += "{";
  for (int i = 0; i < n.GetChildCount(); ++i) s += (i ? "," : "") + Opis(*n.ChildAt(i));
  return s + "}";
}

TEST(TQXmlNode, ParseCases) {
  struct Przypadek {
    std::string wej;
    std::string drzewo;  // Opis of the parsed node
    std::string reszta;  // what stays in the argument
  } przypadki[] = {
      {"", "=", ""},
      {" \r\n\t ", "=", ""},
      {"plain text", "=plain text", ""},
      {"<x/>rest", "x=", "rest"},
      {"<x />", "x =", ""},  // the blank belongs to the name
      {"<x></x>", "x=", ""},
      {"<dane><a>1</a>\r\n\t<b>2</b></dane>", "dane{a=1,b=2}", ""},
      {"<a>1</a><b>2</b>", "a=1", "<b>2</b>"},
      {"<a>lead<b>1</b></a>", "a{b=1}", ""},          // text before the first child is dropped
      {"<a><b>1</b>tail</a>", "a{b=1,=tail}", ""},    // text after a child: a nameless child
      {"<a><a>x</a></a>", "a=<a>x", "</a>"},          // same name nested: not matched
      {"<a>x &amp; y</a>", "a=x &amp; y", ""},        // no decoding
      {"  <a>  v  w  </a>  \r\n", "a=v  w", ""},
      {"<A>1</A>", "A=1", ""},
      {"<a><b/><c>2</c></a>", "a{b=,c=2}", ""},
      {"<a><b>1</a>", "a=<b>1", ""},                  // an unclosed inner tag stays text
  };
  for (const auto& p : przypadki) {
    TQXmlNode n;
    std::string s = p.wej;
    n.Parse(s);
    EXPECT_EQ(Opis(n), p.drzewo) << p.wej;
    EXPECT_EQ(s, p.reszta) << p.wej;
  }
}

TEST(TQXmlNode, ParseErrors) {
  struct Przypadek {
    std::string wej, komunikat;
  } przypadki[] = {
      {"<a>1", "Invalid XML format: '</a>' not found"},
      {"a > b", "Invalid XML format: single '>' found"},
      {"a < b", "Invalid XML format: single '<' found"},
      {"<a k=\"1\">v</a>", "Invalid XML format: '</a k=\"1\">' not found"},
      {"<?xml version=\"1.0\" ?><a>1</a>", "Invalid XML format: '</?xml version=\"1.0\" ?>' not found"},
      {"<a>1</A>", "Invalid XML format: '</a>' not found"},  // closing tags match exactly
      // A hostile file nested without end is refused instead of exhausting the stack.
      {[] {
         std::string deep = "v";
         for (int i = 1000; i > 0; --i) deep = "<e" + std::to_string(i) + ">" + deep + "</e" + std::to_string(i) + ">";
         return deep;
       }(),
       "Invalid XML format: elements nested too deeply"},
  };
  for (const auto& p : przypadki) {
    TQXmlNode n;
    std::string s = p.wej;
    try {
      n.Parse(s);
      ADD_FAILURE() << "no error for " << p.wej;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, p.komunikat);
      EXPECT_EQ(e.ClassName(), "Exception");
    }
    EXPECT_EQ(s, p.wej) << "the argument is kept on failure";
  }
}

// Every result the reader gives for malformed and odd input: the tree it
// built (also what it had built when it raised), the text it left in the
// argument, and its message. Taken from the reader that searched the rest of
// the text anew at every level; the indexed reader must give the same.
TEST(TQXmlNode, MalformedAndOddInputGiveTheReadersOwnResults) {
  struct Przypadek {
    std::string wej, drzewo, reszta, blad;
  } przypadki[] = {
      {"<a>1", "a=", "", "Invalid XML format: '</a>' not found"},
      {"a > b", "=", "", "Invalid XML format: single '>' found"},
      {"a < b", "=", "", "Invalid XML format: single '<' found"},
      {"<", "=", "", "Invalid XML format: single '<' found"},
      {">", "=", "", "Invalid XML format: single '>' found"},
      {"/>", "=", "", "Invalid XML format: single '>' found"},
      {"<>", "=", "", "Invalid XML format: '</>' not found"},
      {"<>x</>", "=x", "", ""},
      {"</a>", "/a=", "", "Invalid XML format: '<//a>' not found"},
      {"<a>x</a", "a=", "", "Invalid XML format: '</a>' not found"},
      {"<a k=\"1\">v</a>", "a k=\"1\"=", "", "Invalid XML format: '</a k=\"1\">' not found"},
      {"<?xml version=\"1.0\" ?><a>1</a>", "?xml version=\"1.0\" ?=", "", "Invalid XML format: '</?xml version=\"1.0\" ?>' not found"},
      {"<!-- c --><a>1</a>", "!-- c --=", "", "Invalid XML format: '</!-- c -->' not found"},
      {"<a>1</A>", "a=", "", "Invalid XML format: '</a>' not found"},
      {"><a>1</a>", "=", "", "Invalid XML format: '</>' not found"},
      {"x/><a>1</a>", "=", "<a>1</a>", ""},
      {"x/><", "=", "<", ""},
      {"<a/>", "a=", "", ""},
      {"<a x/>", "a x=", "", ""},
      {"<a></a></a>", "a=", "</a>", ""},
      {"<a>1</a>\r\n<b>", "a=1", "<b>", ""},
      {"<a><b>1</b><c>2</a>", "a{b=1,c=}", "", "Invalid XML format: '</c>' not found"},
      {"<a><b>1</b>x > y</a>", "a{b=1,=}", "", "Invalid XML format: single '>' found"},
      {"<a><b>1</b>x < y</a>", "a{b=1,=}", "", "Invalid XML format: single '<' found"},
      {"<a><b>1</b></b></a>", "a{b=1,/b=}", "", "Invalid XML format: '<//b>' not found"},
      {"<a><b>1</b>></a>", "a{b=1,=}", "", "Invalid XML format: single '>' found"},
      {"<a><b>1</b><</a>", "a{b=1,=}", "", "Invalid XML format: single '<' found"},
      {"<a><b></a></b></a>", "a=<b>", "</b></a>", ""},
      {"<a><x</a>y>", "a=<x", "y>", ""},
      {"<a>x</b></a>", "a=x</b>", "", ""},
      {"<a></b></a>", "a=</b>", "", ""},
      {"<a><b x/><c/></a>", "a{b x=,c=}", "", ""},
      {"<a><>x</></a>", "a{=x}", "", ""},
      {"<a><b/>tail</a>", "a{b=,=tail}", "", ""},
      {"<a>lead<b>1</b>mid<c>2</c>tail</a>", "a{b=1,c=2,=tail}", "", ""},
      {"<a><b>1</b><b><c>2</c></b></a>", "a{b=1,b{c=2}}", "", ""},
      {"<a><b><c>1</c></b><b><c>2</c><d>3</d></b></a>", "a{b{c=1},b{c=2,d=3}}", "", ""},
      {"<a><b><c>1</b></c></a>", "a{b=<c>1,/c=}", "", "Invalid XML format: '<//c>' not found"},
      {"<a><b><c>1</c></a>", "a=<b><c>1</c>", "", ""},
      {"<a><b><c>1</c><d>2</d></b><e>3</a>", "a{b{c=1,d=2},e=}", "", "Invalid XML format: '</e>' not found"},
      {"<a><b><c>1</c><d>2</b></d></a>", "a{b{c=1,d=}}", "", "Invalid XML format: '</d>' not found"},
      {"<a</b>x</a</b>", "a</b=x", "", ""},
      {"<b><a</b>x</a</b></b>", "b=<a", "x</a</b></b>", ""},
      {"<a><b></b></a>", "a{b=}", "", ""},
      {"<a><b>  </b></a>", "a{b=}", "", ""},
      {"<a>\r\n\t<b>1</b>\r\n\t<c>\r\n\t\t<d>2</d>\r\n\t</c>\r\n</a>\r\n", "a{b=1,c{d=2}}", "", ""},
      {"<a><a><a>1</a></a></a>", "a=<a><a>1", "</a></a>", ""},
      {"<a><b><a>1</a></b></a>", "a=<b><a>1", "</b></a>", ""},
      {"<a><b>1</b><b>2</b><b>3</a>", "a{b=1,b=2,b=}", "", "Invalid XML format: '</b>' not found"},
      {"<a><b>1</b><a>2</a></a>", "a{b=1,a=}", "", "Invalid XML format: '</a>' not found"},
      {"<a><b>x</b>y<c/>z</a>", "a{b=x,c=,=z}", "", ""},
      {"<a>< b>1</ b></a>", "a{ b=1}", "", ""},
      {"<a><b>1</b></c></a>", "a{b=1,/c=}", "", "Invalid XML format: '<//c>' not found"},
      {"<a><b>1</b>/></a>", "a{b=1,=}", "", "Invalid XML format: single '>' found"},
      {"<a><b>1</b>x/>y<c>2</c></a>", "a{b=1,=,c=2}", "", ""},
      {"<a><b>1</b>x/>y</a>", "a{b=1,=}", "", "Invalid XML format: single '>' found"},
      {"<a><b>1</b>></b></a>", "a{b=1,=}", "", "Invalid XML format: '</>' not found"},
      {"<a>></a>", "a=>", "", ""},
      {"<a><</a>", "a=<", "", ""},
      {"<a><b>1</b>\r\n<c>2</c>\r\n<d></a>", "a{b=1,c=2,d=}", "", "Invalid XML format: '</d>' not found"},
      {"<\xBF" "\xF3" "\xB3" "w>1</\xBF" "\xF3" "\xB3" "w>", "\xBF" "\xF3" "\xB3" "w=1", "", ""},
      {"<dane><x>1</x></dane>\t<Towary_wyslane>1,2</Towary_wyslane>", "dane{x=1}", "<Towary_wyslane>1,2</Towary_wyslane>", ""},
  };
  for (const auto& p : przypadki) {
    TQXmlNode n;
    std::string s = p.wej, blad;
    try {
      n.Parse(s);
    } catch (const Exception& e) {
      blad = e.Message;
      EXPECT_EQ(s, p.wej) << "the argument is kept on failure";
    }
    EXPECT_EQ(blad, p.blad) << p.wej;
    EXPECT_EQ(Opis(n), p.drzewo) << p.wej;
    if (blad.empty()) {
      EXPECT_EQ(s, p.reszta) << p.wej;
    }
  }
}

// n elements nested in one another around a text, each closed.
std::string Zagniezdzone(int n, const std::string& srodek) {
  std::string s = srodek;
  for (int i = n; i > 0; --i) s = "<e" + std::to_string(i) + ">" + s + "</e" + std::to_string(i) + ">";
  return s;
}

TEST(TQXmlNode, NestingIsRefusedOnePastTwoHundredLevelsUnderTheOutermost) {
  const std::string zaGleboko = "Invalid XML format: elements nested too deeply";
  struct Przypadek {
    std::string wej, blad;
  } przypadki[] = {
      {Zagniezdzone(201, "v"), ""},
      {Zagniezdzone(202, "v"), zaGleboko},
      // The innermost allowed level holding what is only text is no deeper.
      {Zagniezdzone(201, "<x>never closed"), ""},
      {Zagniezdzone(201, "<x/>"), zaGleboko},
      // An outer element that is never closed is reported first.
      {[] {
         std::string s;
         for (int i = 1; i <= 300; ++i) s += "<e" + std::to_string(i) + ">";
         return s;
       }(),
       "Invalid XML format: '</e1>' not found"},
      {Zagniezdzone(250, "v").substr(0, Zagniezdzone(250, "v").size() - 5), "Invalid XML format: '</e1>' not found"},
  };
  for (const auto& p : przypadki) {
    TQXmlNode n;
    std::string s = p.wej, blad;
    try {
      n.Parse(s);
    } catch (const Exception& e) {
      blad = e.Message;
    }
    EXPECT_EQ(blad, p.blad) << p.wej.substr(0, 60);
  }
  TQXmlNode n;
  std::string s = Zagniezdzone(201, "v");
  n.Parse(s);
  const TQXmlNode* w = &n;
  for (int i = 0; i < 200; ++i) w = w->ChildAt(0);
  EXPECT_EQ(w->GetName(), "e201");
  EXPECT_EQ(w->GetText(), "v");
}

// The reader as the format states it, searching the rest of the text anew for
// every closing tag: slow, and plainly right. Gives the tree as Opis does, the
// text left over and the message.
struct WynikWzorca {
  std::string drzewo, reszta, blad;
};

struct WezelWzorca {
  std::string nazwa, tekst;
  std::vector<WezelWzorca> dzieci;
  std::string Opis() const {
    if (dzieci.empty()) return nazwa + "=" + tekst;
    std::string s = nazwa + "{";
    for (size_t i = 0; i < dzieci.size(); ++i) s += (i ? "," : "") + dzieci[i].Opis();
    return s + "}";
  }
};

std::string PrzytnijWzorzec(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

bool ZawieraWzorzec(const std::string& t) {
  const size_t l = t.find('<'), g = t.find('>');
  if (l == std::string::npos || g == std::string::npos) return false;
  if (g >= 1 && t[g - 1] == '/') return true;
  const std::string nazwa = g > l ? t.substr(l + 1, g - l - 1) : "";
  return t.find("</" + nazwa + ">") != std::string::npos;
}

void ParsujWzorzec(WezelWzorca& w, std::string& s, int glebokosc) {
  if (glebokosc > 200) throw std::runtime_error("Invalid XML format: elements nested too deeply");
  w = WezelWzorca();
  s = PrzytnijWzorzec(s);
  const size_t l = s.find('<'), g = s.find('>');
  if (l == std::string::npos && g == std::string::npos) {
    w.tekst = s;
    s.clear();
    return;
  }
  if (l == std::string::npos) throw std::runtime_error("Invalid XML format: single '>' found");
  if (g == std::string::npos) throw std::runtime_error("Invalid XML format: single '<' found");
  std::string tresc;
  if (g >= 1 && s[g - 1] == '/') {
    w.nazwa = g >= l + 2 ? s.substr(l + 1, g - l - 2) : "";
    s = s.substr(g + 1);
  } else {
    w.nazwa = g > l ? s.substr(l + 1, g - l - 1) : "";
    const std::string zamkniecie = "</" + w.nazwa + ">";
    const size_t p = s.find(zamkniecie);
    if (p == std::string::npos) throw std::runtime_error("Invalid XML format: '" + zamkniecie + "' not found");
    tresc = PrzytnijWzorzec(p > g ? s.substr(g + 1, p - g - 1) : "");
    s = PrzytnijWzorzec(s.substr(p + zamkniecie.size()));
  }
  if (!ZawieraWzorzec(tresc)) {
    w.tekst = tresc;
    return;
  }
  while (!tresc.empty()) {
    w.dzieci.emplace_back();
    ParsujWzorzec(w.dzieci.back(), tresc, glebokosc + 1);
  }
}

WynikWzorca CzytajWzorcem(const std::string& wej) {
  WezelWzorca w;
  std::string s = wej;
  WynikWzorca wynik;
  try {
    ParsujWzorzec(w, s, 0);
    wynik.reszta = s;
  } catch (const std::runtime_error& e) {
    wynik.blad = e.what();
  }
  wynik.drzewo = w.Opis();
  return wynik;
}

// Random texts of tags that open, close, nest, repeat a name, lack a bracket
// or hide a "</" in a name, read by the reader and by the plain one.
TEST(TQXmlNode, RandomTextsReadAsThePlainReaderReadsThem) {
  const char* const kawalki[] = {"<a>", "</a>", "<b>", "</b>", "<a/>", "<b />", "<>",  "</>", "<",   ">",
                                 "/",   "x",    " ",   "\r\n", "<a</b>", "</a</b>", "<c>", "</c>", "/>",  "</"};
  std::mt19937 los(20241205);
  int bledy = 0, drzewa = 0;
  for (int i = 0; i < 30000; ++i) {
    std::string wej;
    const int ile = static_cast<int>(los() % 24);
    for (int k = 0; k < ile; ++k) wej += kawalki[los() % (sizeof kawalki / sizeof kawalki[0])];
    // Every third text is well nested around a random middle, so the deeper
    // paths are taken too.
    if (i % 3 == 0) wej = Zagniezdzone(static_cast<int>(los() % 4) + 1, wej);
    const WynikWzorca wzor = CzytajWzorcem(wej);
    TQXmlNode n;
    std::string s = wej, blad;
    try {
      n.Parse(s);
    } catch (const Exception& e) {
      blad = e.Message;
      s = "";
    }
    ASSERT_EQ(blad, wzor.blad) << wej;
    ASSERT_EQ(Opis(n), wzor.drzewo) << wej;
    ASSERT_EQ(s, wzor.reszta) << wej;
    (blad.empty() ? drzewa : bledy)++;
  }
  // Both kinds of outcome were met many times.
  EXPECT_GT(bledy, 3000);
  EXPECT_GT(drzewa, 3000);
}

TEST(TQXmlNode, LookupsIgnoreCaseIncludingPolishLetters) {
  TQXmlNode n;
  std::string s = "<dane><towar>1</towar><Żółw>2</Żółw><towar>3</towar></dane>";
  n.Parse(s);
  TQXmlNode cel;
  ASSERT_TRUE(n.GetChildByName("TOWAR", &cel));
  EXPECT_EQ(cel.GetText(), "1");
  EXPECT_EQ(n.GetChildText("żÓŁW"), "2");
  EXPECT_EQ(n.GetChildText("brak"), "");
  cel.SetName("x");
  EXPECT_FALSE(n.GetChildByName("brak", &cel));
  EXPECT_EQ(cel.GetName(), "x");
  EXPECT_FALSE(n.GetChild(-1, &cel));
  EXPECT_FALSE(n.GetChild(3, &cel));
  EXPECT_EQ(n.ChildAt(-1), nullptr);
  EXPECT_EQ(n.ChildAt(3), nullptr);
  ASSERT_TRUE(n.GetChild(2, &cel));
  EXPECT_EQ(cel.GetText(), "3");
}

TEST(TQXmlNode, ToStringAndZawieraElement) {
  TQXmlNode a, b, c;
  a.SetName("a");
  b.SetName("b");
  b.SetText("1");
  c.SetName("c");
  a.AddChild(b);
  a.AddChild(c);
  a.SetText("ignored");
  EXPECT_EQ(a.ToString(), "<a><b>1</b>\n<c></c>\n</a>");
  TQXmlNode pusty;
  pusty.SetText("x < y");
  EXPECT_EQ(pusty.ToString(), "<>x < y</>");

  EXPECT_TRUE(TQXmlNode::ZawieraElement("xx<a/>"));
  EXPECT_TRUE(TQXmlNode::ZawieraElement("<a>1</a>"));
  EXPECT_FALSE(TQXmlNode::ZawieraElement("<a>1"));
  EXPECT_FALSE(TQXmlNode::ZawieraElement("a > b"));
  EXPECT_FALSE(TQXmlNode::ZawieraElement(""));
}

TEST(TQXmlNode, CopiesAreDeepAndAttachTransfersOwnership) {
  TQXmlNode a, b;
  a.SetName("a");
  b.SetName("b");
  b.SetText("1");
  a.AddChild(b);
  b.SetText("2");
  EXPECT_EQ(a.ChildAt(0)->GetText(), "1");

  TQXmlNode kopia;
  kopia.Assign(a);
  a.ChildAt(0)->SetText("zmiana");
  EXPECT_EQ(Opis(kopia), "a{b=1}");

  // A node may be assigned from its own child and may add itself.
  kopia.AddChild(kopia);
  EXPECT_EQ(Opis(kopia), "a{b=1,a{b=1}}");
  kopia.Assign(*kopia.ChildAt(1));
  EXPECT_EQ(Opis(kopia), "a{b=1}");

  auto* dolaczony = new TQXmlNode;
  dolaczony->SetName("d");
  kopia.AttachChild(dolaczony);
  EXPECT_EQ(kopia.ChildAt(1), dolaczony);
  kopia.Clear();  // deletes the attached node (leak checkers see it)
  EXPECT_EQ(kopia.GetChildCount(), 0);
  EXPECT_EQ(kopia.GetName(), "");

  // The node can be parsed again after use.
  std::string s = "<x>1</x>";
  a.Parse(s);
  EXPECT_EQ(Opis(a), "x=1");

  // A node taken over leaves its source empty, to be used again.
  s = "<x><y>1</y><z>2</z></x>";
  a.Parse(s);
  TQXmlNode wziety(std::move(a));
  EXPECT_EQ(Opis(wziety), "x{y=1,z=2}");
  EXPECT_EQ(a.ToString(), "<></>");
  a.AddChild(wziety);
  EXPECT_EQ(a.GetChildCount(), 1);
}

// Nodes named alike share their name: renaming, clearing or deleting one
// leaves the others' names as they were, on any thread.
TEST(TQXmlNode, NamesStayWithTheirNodesWhileOthersChange) {
  TQXmlNode a;
  a.SetName("cena_detal_przed_prom");
  TQXmlNode kopia(a);
  a.SetName(a.GetName());  // its own name, the last holder of it but one
  a.SetName("inna");
  EXPECT_EQ(kopia.GetName(), "cena_detal_przed_prom");
  {
    TQXmlNode tymczasowy(kopia);
    tymczasowy.Clear();
  }
  EXPECT_EQ(kopia.GetName(), "cena_detal_przed_prom");
  kopia.SetName(a.GetName());
  kopia.SetName("cena_detal_przed_prom");  // back in the table after its last holder went
  EXPECT_EQ(kopia.GetName(), "cena_detal_przed_prom");
  a.SetName("");
  EXPECT_EQ(a.GetName(), "");
  EXPECT_EQ(a.ToString(), "<></>");

  auto buduj = [](int watek) {
    TQXmlNode lista;
    lista.SetName("towary");
    for (int i = 0; i < 2000; ++i) {
      auto* t = new TQXmlNode;
      t->SetName(i % 2 ? "towar" : "towar_" + std::to_string(watek) + "_" + std::to_string(i % 7));
      t->SetText(std::to_string(i));
      lista.AttachChild(t);
    }
    TQXmlNode druga(lista);
    lista.Clear();
    return druga.ToString();
  };
  const std::string oczekiwane[] = {buduj(0), buduj(1), buduj(2), buduj(3)};
  std::vector<std::string> wyniki(4);
  std::vector<std::thread> watki;
  for (int w = 0; w < 4; ++w)
    watki.emplace_back([&, w] {
      for (int n = 0; n < 20; ++n) wyniki[w] = buduj(w);
    });
  for (auto& w : watki) w.join();
  for (int w = 0; w < 4; ++w) EXPECT_EQ(wyniki[w], oczekiwane[w]) << w;
}

TEST(TQXmlNode, ParsesALargeListInLinearTime) {
  std::string s = "<dane><towary>";
  for (int i = 0; i < 50000; ++i) s += "<towar><kod>" + std::to_string(i) + "</kod></towar>\r\n";
  s += "</towary></dane>";
  TQXmlNode n;
  n.Parse(s);
  ASSERT_EQ(n.ChildAt(0)->GetChildCount(), 50000);
  EXPECT_EQ(n.ChildAt(0)->ChildAt(49999)->GetChildText("kod"), "49999");
}

}  // namespace
