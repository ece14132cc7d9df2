// The order-file reader and the check of one order, on PostgreSQL (the check
// reads what the reader preloaded and the product buffer).
#include "exchange/Xmlfimp.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Ucstfile.h"
#include "library/data/Uodbcerr.h"
#include "tests/exchange/ImportTestUtil.h"

namespace {

using hlvtest::PlikZamowien;
using hlvtest::Zamowienie;

// Fixture for the order reader: the members used unqualified here (K, M, W, Log, Zapisz, Odczytaj,
// Importer, KatImportu) come from hlvtest::SwiatImportu, since ::testing::Test has none of them.
class CzytnikZamowien : public ::testing::Test, public hlvtest::SwiatImportu {
 protected:
  // Fills the product buffer before any test runs, because SprawdzZamowienie reads products from
  // it. It also stores contractor 50 with a KontrOpis text 'KL-50', so that cases switching the
  // order's code to KL-50 find a known contractor.
  CzytnikZamowien() {
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (50, 'Znany'); insert into KontrOpis (KontrId, "
                "Znaczenie, Tekst) values (50, 78, 'KL-50')");
  }
  // The reason elements the check adds to the order, as "name=text;".
  std::string Powody(std::string Tekst) {
    // Parses the order, remembers its child count, and runs the check. Only the children appended
    // from index Przed onward are collected. A check that appends one braki_pozostale child with
    // text " x" yields "braki_pozostale= x;". The EXPECT_EQ requires the check to return true
    // exactly when it appended nothing.
    XmlImport Czytnik(&K, M.get(), Loguj());
    TQXmlNode Z;
    Z.Parse(Tekst);
    const int Przed = Z.GetChildCount();
    const bool Dobre = Czytnik.SprawdzZamowienie(Z);
    std::string Wynik;
    for (int i = Przed; i < Z.GetChildCount(); ++i) Wynik += Z.ChildAt(i)->GetName() + "=" + Z.ChildAt(i)->GetText() + ";";
    EXPECT_EQ(Dobre, Wynik.empty());
    return Wynik;
  }
  // Replaces only the first occurrence of Co, and an empty Na deletes it. A Co that is absent
  // fails the test, naming Co, and returns Z unchanged, so a case that no longer matches the
  // template cannot pass silently.
  static std::string Zmien(std::string Z, const std::string& Co, const std::string& Na) {
    const size_t P = Z.find(Co);
    EXPECT_NE(P, std::string::npos) << Co;
    return P == std::string::npos ? Z : Z.replace(P, Co.size(), Na);
  }
  // The baseline order. The first case (empty Co) requires it to draw no reasons, so every other
  // case differs from a valid order by its one edit alone.
  const std::string Dobre = Zamowienie("1", "KL-1", {"1:1:3.936"});
};

TEST_F(CzytnikZamowien, TheCheckCollectsEveryFaultOfAnOrderIntoItsReasonElements) {
  const std::string Braki1 = "braki_dokument=UWAGA: Brakuj\xB9" "ce wymagane tagi w dokumencie zam\xF3wienia: ";
  const std::string Braki2 = "braki_kontrahent=UWAGA: Brakuj\xB9" "ce wymagane tagi w kontrahencie: ";
  const std::string Braki3 = "braki_pozycje=UWAGA: Brakuj\xB9" "ce wymagane tagi w pozycjach dokumentu zam\xF3wienia: ";
  // Co is replaced by Na in Dobre, or Dobre is used as it is when Co is empty. Powody is the exact
  // concatenation the check must append. The cases pin the accepted ranges: poziom_cen 4 passes
  // while 0 and 5 fail, and platnosc_id 5 passes while 6 and -1 fail.
  struct Przypadek {
    std::string Co, Na, Powody;
  } Przypadki[] = {
      {"", "", ""},
      {"<numer_dokumentu>WWW/1</numer_dokumentu>", "<numer_dokumentu> </numer_dokumentu>", Braki1 + "numer_dokumentu ;"},
      {"<dok_id>1</dok_id>", "<dok_id>abc</dok_id>", "braki_pozostale= B\xB3\xEA" "dne id dokumentu: abc;"},
      {"<poziom_cen>1", "<poziom_cen>0", "braki_pozostale= B\xB3\xEA" "dny poziom Cen: 0;"},
      {"<poziom_cen>1", "<poziom_cen>4", ""},
      {"<poziom_cen>1", "<poziom_cen>5", "braki_pozostale= B\xB3\xEA" "dny poziom Cen: 5;"},
      {"<platnosc_id>0", "<platnosc_id>5", ""},
      {"<platnosc_id>0", "<platnosc_id>6", "braki_pozostale= B\xB3\xEA" "dne id form p\xB3" "atno\x9C" "ci: 6;"},
      {"<platnosc_id>0", "<platnosc_id>-1", "braki_pozostale= B\xB3\xEA" "dne id form p\xB3" "atno\x9C" "ci: -1;"},
      {"<magazyn_id>1", "<magazyn_id>3", "braki_pozostale= B\xB3\xEA" "dne id magazynu: 3;"},
      {"<uzytkownik_id>1", "<uzytkownik_id>2", "braki_pozostale= B\xB3\xEA" "dne id u\xBFytkownika: 2;"},
      {"<nr_seryjny_sklepu>SKLEP-1", "<nr_seryjny_sklepu>sklep-1",
       "braki_pozostale= Dokument odrzucony - numer seryjny sklepu w pliku: sklep-1 a w bazie: SKLEP-1;"},
      {"<data_zamowienia>2026-05-07", "<data_zamowienia>2026-02-30",
       "braki_pozostale= B\xB3\xEA" "dny format daty: data_zamowienia (wymagany format YYYY-MM-DD, w pliku data: "
       "2026-02-30);"},
      {"Paragon", "Faktura sprzeda\xBFy", ""},
      {"Paragon", "faktura sprzeda\xBFy", "braki_pozostale= B\xB3" "edny rodzaj dokumentu finansowego: faktura sprzeda\xBFy;"},
      {"<czy_nowy_kontrahent>Y</czy_nowy_kontrahent>", "", Braki1 + "czy_nowy_kontrahent ;"},
      {"<czy_nowy_kontrahent>Y", "<czy_nowy_kontrahent>y",
       "braki_pozostale= Brak kontrahenta o ExtId: KL-1;"},
      {"<czy_nowy_kontrahent>Y", "<kod>KL-50</kod><czy_nowy_kontrahent>N", ""},
      {"<kod>KL-1</kod>", "<kod>KL-50</kod>", ""},
      {"<czy_odbiorca>Y</czy_odbiorca><czy_kontakt_staly>Y</czy_kontakt_staly>", "<czy_kontakt_umowa></czy_kontakt_umowa>",
       Braki2 + "czy_odbiorca (czy_kontakt_staly lub czy_kontakt_tymczasowy lub czy_kontakt_umowa) ;"},
      {"<ilosc>1</ilosc><cena_po_rabacie>3.936</cena_po_rabacie>", "<cena_po_rabacie></cena_po_rabacie>",
       Braki3 + "ilosc (cena_po_rabacie lub wartosc_brutto) ;"},
      {"<cena_po_rabacie>3.936</cena_po_rabacie>", "<wartosc_brutto>3</wartosc_brutto>", ""},
      {"<towar_id>1</towar_id><ilosc>1</ilosc>", "", Braki3 + "towar_id ilosc ;"},
      {"<towar_id>1</towar_id>", "<towar_id>555</towar_id>", "braki_pozostale= Brak towaru o id: 555;"},
      {"<pozycje_zamowienia>", "<pozycje_zamowienia><pozycja_zamowienia><towar_id>3</towar_id></pozycja_zamowienia>",
       Braki3 + "ilosc (cena_po_rabacie lub wartosc_brutto) ;"},
      {"<pozycje_zamowienia><pozycja_zamowienia><towar_id>1</towar_id><ilosc>1</ilosc><cena_po_rabacie>3.936"
       "</cena_po_rabacie></pozycja_zamowienia></pozycje_zamowienia>",
       "<pozycje_zamowienia></pozycje_zamowienia>", Braki3 + "pozycja_zamowienia ;"},
      {"<pozycje_zamowienia><pozycja_zamowienia><towar_id>1</towar_id><ilosc>1</ilosc><cena_po_rabacie>3.936"
       "</cena_po_rabacie></pozycja_zamowienia></pozycje_zamowienia>",
       "", Braki1 + "pozycje_zamowienia ;"},
  };
  for (const Przypadek& P : Przypadki) {
    // Names the edit, so that a failing case can be told apart among the table's rows.
    SCOPED_TRACE(P.Co + " -> " + P.Na);
    EXPECT_EQ(Powody(P.Co.empty() ? Dobre : Zmien(Dobre, P.Co, P.Na)), P.Powody);
  }
  // Renaming the nowy_kontrahent element reports it as missing in the contractor list, not as an
  // unknown element.
  EXPECT_EQ(Powody(Zmien(Zmien(Dobre, "<nowy_kontrahent>", "<klient>"), "</nowy_kontrahent>", "</klient>")),
            Braki2 + "nowy_kontrahent ;");
  // Every fault at once, in the order of the lists, each list logged.
  Log.clear();
  // Four faults from three lists plus an unknown product (7). The expected text runs document,
  // contractor, lines, others, whatever order the edits were made in.
  std::string Z = Zmien(Zmien(Zmien(Dobre, "<numer_dokumentu>WWW/1</numer_dokumentu>", ""), "<nazwa>Klient KL-1</nazwa>", ""),
                        "<towar_id>1</towar_id>", "<towar_id>7</towar_id>");
  Z = Zmien(Z, "<ilosc>1</ilosc>", "");
  EXPECT_EQ(Powody(Z), Braki1 + "numer_dokumentu ;" + Braki2 + "nazwa ;" + Braki3 + "ilosc ;" +
                           "braki_pozostale= Brak towaru o id: 7;");
  // Five lines: one heading, then one line for each of the four reason elements appended.
  EXPECT_EQ(Log.size(), 5u);
  EXPECT_EQ(Log[0], "UWAGA: Dokument o id 1 zostaje odrzucony. Powody odrzucenia poni\xBF" "ej:");
}

// Each case's text becomes the comment of its own order, and the stored comment must equal
// Zapisany. "&amp;lt;" stores "&lt;", showing references are decoded once. Unknown, empty, zero or
// out-of-range references ("&foo;", "&#;", "&#0;", "&#x110000;") stay as written.
TEST_F(CzytnikZamowien, ReferencesAreDecodedInTextsOnlyAfterParsingInOnePass) {
  struct Przypadek {
    std::string Plik, Zapisany;
  } Przypadki[] = {
      {"A&amp;B&amp;C", "A&B&C"},
      {"&amp;lt;", "&lt;"},
      {"&lt;b&gt;x&lt;/b&gt;", "<b>x</b>"},
      {"&lt;?x?&gt; &lt;!--y--&gt;", "<?x?> <!--y-->"},
      {"&quot;&apos;&#60;&#x141;", "\"'<\xA3"},
      {"&foo; &amp", "&foo; &amp"},
      {"&#65;&#x42;&#0;&#x110000;&#;&#x;", "AB&#0;&#x110000;&#;&#x;"},
      {"&#x20AC;&#x141;&#322;", "\x80\xA3\xB3"},
      {"&amp;amp;&amp;#60;", "&amp;&#60;"},
      {"&lt;/komentarz&gt;&lt;tekst1&gt;x&lt;/tekst1&gt;", "</komentarz><tekst1>x</tekst1>"},
      {"&lt;/dane&gt;&lt;?x?&gt;&lt;!--", "</dane><?x?><!--"},
  };
  // N counts from 1, so order i carries id i, the same number the query below joins back on.
  std::string Zamowienia;
  int N = 0;
  for (const Przypadek& P : Przypadki)
    Zamowienia += Zamowienie(std::to_string(++N), "KL-1", {"1:1:3.936"},
                             "<opis_zamowienia><komentarz>" + P.Plik + "</komentarz></opis_zamowienia>");
  // The whole run (Importer()->WykonajImport) is used rather than the check alone, so what is
  // compared is what was stored.
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia));
  ASSERT_TRUE(Importer()->WykonajImport());
  N = 0;
  for (const Przypadek& P : Przypadki)
    EXPECT_EQ(W.Scalar("select K.Tekst from TekstDok K join TekstDok I on I.DokId = K.DokId and I.Znaczenie = 16 where "
                       "K.Znaczenie = 17 and I.Tekst = '" + std::to_string(++N) + "'"),
              P.Zapisany)
        << P.Plik;
  EXPECT_EQ(W.Count("select count(*) from TekstDok where Znaczenie = 71"), 0);
}

TEST_F(CzytnikZamowien, DeclarationsCommentsAndLineBreaksCarryNoMeaning) {
  std::string Z = Zamowienie("1", "KL-1", {"1:1:3.936"}, "<opis_zamowienia><komentarz>pierwsza\r\ndruga\nlinia</komentarz>"
                                                         "<!-- <tekst1>nie</tekst1> --></opis_zamowienia>");
  // Another order element name, differing in letter case only, is skipped;
  // the second transmission id wins.
  std::string Pominiety = Zmien(Zamowienie("2", "KL-2", {"1:1:3.936"}), "dokument_zamowienia>", "Dokument_zamowienia>");
  Pominiety = Zmien(Pominiety, "</dokument_zamowienia>", "</Dokument_zamowienia>");
  std::string Odrzucony = Zmien(Zamowienie("3", "KL-3", {"1:1:3.936"}), "<magazyn_id>1", "<magazyn_id>9");
  Zapisz("imp_dok_0001_a.xml", "<?xml version=\"1.0\" encoding=\"Windows\" ?>\r\n<!-- x -->" +
                                   PlikZamowien("<?pi?>" + Z + Pominiety + Odrzucony, "T1<!--c-->") +
                                   "<!-- po -->");
  std::string P = Odczytaj("imp_dok_0001_a.xml");
  // A second transmisja_id, T2, goes in after T1 is already in the header. The err file's header
  // must carry T2, so the later one is the one used.
  P.insert(P.find("<dokumenty_zamowien>"), "<transmisja_id>T2</transmisja_id>\r\n");
  Zapisz("imp_dok_0001_a.xml", P);
  ASSERT_TRUE(Importer()->WykonajImport());
  // Only order 1 is stored: the differently cased element (order 2) is skipped, and order 3 is
  // refused for its magazyn_id.
  EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',') from TekstDok where Znaczenie = 16"), "1");
  // Both CRLF and LF vanish from the text, and the commented-out tekst1 inside opis_zamowienia
  // adds nothing.
  EXPECT_EQ(W.Scalar("select Tekst from TekstDok where Znaczenie = 17"), "pierwszadrugalinia");
  EXPECT_EQ(W.Count("select count(*) from TekstDok where Znaczenie = 71"), 0);
  const std::string R = Odczytaj("err_imp_dok_0001_a.xml");
  // rfind with position 0 matches only at the start, which makes this a starts-with check on the
  // err file.
  EXPECT_EQ(R.rfind("<?xml version=\"1.0\" encoding=\"Windows\" ?>\r\n<dane>\r\n\t<transmisja_id>T2</transmisja_id>\r\n"
                    "\t<dokumenty_zamowien>\r\n\t\t<dokument_zamowienia>\r\n\t\t\t<dok_id>3</dok_id>\r\n",
                    0),
            0u)
      << R;
  EXPECT_EQ(R.find("<dok_id>2</dok_id>"), std::string::npos);
}


// The file is read in blocks: a UTF-8 letter, a line end inside one, a
// comment or a declaration cut by a block's end reads as when whole.
TEST_F(CzytnikZamowien, WhatABlockBoundaryCutsReadsAsWhole) {
  // The padding below assumes the reader's blocks start at every multiple of Blok from the file's
  // first byte.
  constexpr size_t Blok = 64 * 1024;
  // The file is read as UTF-8. A character with no single-byte form reads as '?', and a lead byte
  // followed by a byte that cannot continue it reads as '?' before that byte.
  K.PolskieZnaki = kpzUtf8;
  struct Przypadek {
    std::string Plik, Odczytany;
  } Przypadki[] = {
      {"a\xC4\x85" "b", "a\xB9" "b"},     {"\xE2\x82\xAC", "\x80"},  {"\xF0\x9F\x98\x80", "?"},
      {"\xC4\r\n\x85", "\xB9"},         {"\xC4" "x", "?x"},         {"a<!--b-->c", "ac"},
      {"a<?b?>c", "ac"},
  };
  // Every cut of every case, each order refused (an unknown warehouse) so
  // that the read texts stay in the refused orders.
  std::string P = "<dane>\r\n<dokumenty_zamowien>\r\n";
  std::vector<std::string> Oczekiwane;
  for (const Przypadek& C : Przypadki)
    for (size_t Ciecie = 1; Ciecie < C.Plik.size(); ++Ciecie) {
      const std::string Z = Zmien(Zamowienie(std::to_string(Oczekiwane.size() + 1), "KL-1", {"1:1:3.936"},
                                             "<opis_zamowienia><komentarz>" + C.Plik + "</komentarz></opis_zamowienia>"),
                                  "<magazyn_id>1", "<magazyn_id>9");
      // Przed is the file offset of the byte at the cut once this order's padding comment ("<!--"
      // and "-->", 7 bytes) is in place. The padding fills up to the next multiple of Blok. With
      // Przed = 100, 65436 'x' are added, and the cut byte lands at offset 65536.
      const size_t Przed = P.size() + 7 + Z.find(C.Plik) + Ciecie;  // the bytes before the cut, with "<!---->"
      P += "<!--" + std::string((Przed / Blok + 1) * Blok - Przed, 'x') + "-->" + Z;
      Oczekiwane.push_back(C.Odczytany);
    }
  Zapisz("imp_dok_0001_a.xml", P + "</dokumenty_zamowien>\r\n</dane>\r\n");
  XmlImport Czytnik(&K, M.get(), Loguj());
  TMFile Plik(nullptr);
  Plik.SetPath(KatImportu + "/imp_dok_0001_a.xml");
  Plik.SetReadOnly(true);
  Plik.Open();
  bool Odrzucone = false;
  ASSERT_TRUE(Czytnik.WczytajPlik(&Plik, Odrzucone));
  // One refused order per cut, in file order; the warehouse 9 set above is what refuses each one.
  ASSERT_EQ(Czytnik.GetOdrzucone().GetChildCount(), static_cast<int>(Oczekiwane.size()));
  for (size_t i = 0; i < Oczekiwane.size(); ++i) {
    const TQXmlNode* Opis = Czytnik.GetOdrzucone().ChildAt(static_cast<int>(i))->FindChild("opis_zamowienia");
    ASSERT_NE(Opis, nullptr);
    EXPECT_EQ(Opis->GetChildText("komentarz"), Oczekiwane[i]) << "order " << i + 1;
  }
}

// A file reads only as one whole <dane> element. The tail of an upload
// resumed under another name (orders and the closing tags) used to be read
// as its first order, logged as imported with nothing stored and deleted;
// a head followed by more was read as its head alone.
TEST_F(CzytnikZamowien, AFileReadsOnlyAsOneWholeDaneElement) {
  // Ten orders, ids 11 to 20. The 10 expected below for a whole file counts these.
  std::string Zamowienia;
  for (int i = 11; i <= 20; ++i) Zamowienia += Zamowienie(std::to_string(i), "KL-1", {"1:1:3.936"});
  const std::string Caly = PlikZamowien(Zamowienia);
  // The file minus its opening tags, as an interrupted upload's remainder would be.
  const std::string Ogon = Zamowienia + "</dokumenty_zamowien>\r\n</dane>\r\n";
  const std::string NieDane = "Plik importu nie jest kompletny: jego g\xB3\xF3wnym elementem nie jest <dane>.";
  const std::string PoDane = "Plik importu nie jest kompletny: po elemencie <dane> s\xB9 jeszcze inne dane.";
  struct Przypadek {
    const char* Co;
    std::string Plik;
    std::string Blad;  // empty: the file reads
  } Przypadki[] = {
      {"the whole file", Caly, ""},
      {"the whole file, a comment and blanks after it", Caly + "<!-- koniec -->\r\n \t\r\n", ""},
      {"the tail of a resumed upload", Ogon, NieDane},
      {"an order as the root, the rest after it", Zamowienie("1", "KL-1", {"1:1:3.936"}) + "</dane>", NieDane},
      {"a second file after the first", Caly + Caly, PoDane},
      {"text after the root", Caly + "x", PoDane},
      {"an order after the root", Caly + Zamowienie("1", "KL-1", {"1:1:3.936"}), PoDane},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    Zapisz("imp_dok_0001_a.xml", P.Plik);
    XmlImport Czytnik(&K, M.get(), Loguj());
    TMFile Plik(nullptr);
    Plik.SetPath(KatImportu + "/imp_dok_0001_a.xml");
    Plik.SetReadOnly(true);
    Plik.Open();
    EXPECT_EQ(Czytnik.CzytaSieCaly(&Plik), P.Blad.empty());
    EXPECT_EQ(Czytnik.GetBladPliku(), P.Blad);
    // CzytaSieCaly has consumed the file, so it is rewound before WczytajPlik reads the same
    // bytes.
    Plik.SetPointer(0);
    bool Odrzucone = true;
    EXPECT_EQ(Czytnik.WczytajPlik(&Plik, Odrzucone), P.Blad.empty());
    EXPECT_EQ(Czytnik.GetBladPliku(), P.Blad);
    // Odrzucone starts true so that the check proves WczytajPlik sets it false even when the file
    // is refused.
    EXPECT_FALSE(Odrzucone);
    EXPECT_EQ(W.Count("select count(*) from Dok where TypDok = 49"), P.Blad.empty() ? 10 : 0);
    // Emptied between cases, so each case's count starts from zero.
    W.Sql->Exec("delete from PozDok; delete from TekstDok; delete from Dok");
  }
  // Through a run: the tail is neither read nor archived, and its bytes stay.
  Zapisz("imp_dok_0001_a.xml", Ogon);
  // The whole run, with its archiving and deleting, must leave a tail alone.
  Importer()->WykonajImport();
  EXPECT_EQ(W.Count("select count(*) from Dok where TypDok = 49"), 0);
  EXPECT_FALSE(Zalogowano("Zako\xF1" "czono import pliku"));
  // Beside it only the import's own hidden folder, whose record counts the
  // time the file has stood.
  std::vector<std::string> Zostaly = Pliki();
  // Entries starting with a dot are dropped, which leaves only the uploaded file itself, whose
  // bytes must be unchanged.
  std::erase_if(Zostaly, [](const std::string& N) { return N.starts_with("."); });
  ASSERT_EQ(Zostaly.size(), 1u) << ::testing::PrintToString(Zostaly);
  EXPECT_EQ(Odczytaj(Zostaly[0]), Ogon);
}

// The rule as it reads: take the first beginning and the first end of the
// text as it stands, delete between them, and again.
void UsunBlokiWprost(std::string& tekst, const std::string& poczatek, const std::string& koniec) {
  for (;;) {
    const size_t s = tekst.find(poczatek);
    if (s == std::string::npos) return;
    const size_t e = tekst.find(koniec);
    // Stops when the first end lies before the first beginning. "--> a <!-- b -->" therefore stays
    // whole, though it holds a complete block.
    if (e == std::string::npos || e <= s) return;
    tekst.erase(s, e + koniec.size() - s);
  }
}

// Blocks are deleted in one pass exactly as the rule deletes them, marks
// made by the text closing over a deleted block and an end before the first
// beginning included.
TEST(BlokiTekstu, OnePassDeletesWhatTheRuleDeletes) {
  // Both pairs of marks are run on every fixed text, the empty text included.
  const std::pair<const char*, const char*> Znaczniki[] = {{"<?", "?>"}, {"<!--", "-->"}};
  const char* Stale[] = {"a<!-- x -->b<!--y-->c", "<<!---->!-- z -->q", "--> a <!-- b -->", "<!-- bez konca",
                         "<?a?>?>", "<<?" "?>?x?>", "<!-<!---->- k -->", ""};
  for (const auto& [p, k] : Znaczniki)
    for (const char* t : Stale) {
      std::string a = t, b = t;
      UsunBloki(a, p, k);
      UsunBlokiWprost(b, p, k);
      EXPECT_EQ(a, b) << t << " " << p;
    }
  // Texts of the marks' own characters, where closing over a block makes new marks.
  uint32_t los = 12345;
  const std::string Litery = "<!-?>a";
  for (int n = 0; n < 20000; ++n) {
    std::string t;
    // Lengths cycle from 0 to 39. The alphabet holds only the marks' own characters plus 'a', so
    // accidental new marks are frequent.
    const int dlugosc = n % 40;
    for (int i = 0; i < dlugosc; ++i) {
      los = los * 1103515245u + 12345u;
      t += Litery[(los >> 16) % Litery.size()];
    }
    for (const auto& [p, k] : Znaczniki) {
      std::string a = t, b = t;
      UsunBloki(a, p, k);
      UsunBlokiWprost(b, p, k);
      ASSERT_EQ(a, b) << t << " " << p;
    }
  }
}

// Every state marked as a connection or transient failure is also a server failure. The last four
// rows are the data's own faults and are none of the three.
TEST(BledyBazy, TheRunStopsOnAConditionOfTheServerAndRefusesTheOrderOnlyForItsData) {
  struct Przypadek {
    const char* Stan;
    bool Polaczenie, Przejsciowy, Serwera;
  } Przypadki[] = {{"08S01", true, false, true},  {"57P01", true, false, true},  {"40001", false, true, true},
                   {"40P01", false, true, true},  {"53200", false, false, true}, {"55P03", false, false, true},
                   {"57014", false, false, true}, {"58030", false, false, true}, {"XX000", false, false, true},
                   {"42501", false, false, true}, {"42P01", false, false, true}, {"0A000", false, false, true},
                   {"P0002", false, false, true}, {"HYT00", false, false, true}, {"22001", false, false, false},
                   {"23505", false, false, false}, {"P0001", false, false, false}, {"01004", false, false, false}};
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Stan);
    // The state is carried by the inner driver error; the classifiers read it from there.
    EMOdbcError Blad(412, -1);
    Blad.SetInnerException(new EMOdbcDriverError(1, P.Stan, "tekst", 7));
    EXPECT_EQ(CzyBladPolaczenia(Blad), P.Polaczenie);
    EXPECT_EQ(CzyBladPrzejsciowy(Blad), P.Przejsciowy);
    EXPECT_EQ(CzyBladSerwera(Blad), P.Serwera);
  }
  // A record of the server's beside one of the data's: the server's counts.
  const EMOdbcDriverError Lacze(2, "08S01", "link", 7);
  EMOdbcError Oba(412, -1);
  Oba.SetInnerException(new EMOdbcDriverError(1, "23505", "klucz", 7, &Lacze));
  EXPECT_TRUE(CzyBladSerwera(Oba));
  // A plain std::runtime_error whose text looks like a state is not classified; only the state
  // carried by the inner driver error counts.
  EXPECT_FALSE(CzyBladSerwera(std::runtime_error("53200")));
  EXPECT_FALSE(CzyBladPolaczenia(std::runtime_error("08S01")));
}

}  // namespace
