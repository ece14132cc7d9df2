// Hostile order files: each is refused with its reason or stored byte for
// byte, never crashes the run and never reaches SQL unescaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "exchange/Import.h"
#include "tests/exchange/ImportTestUtil.h"

namespace {

using hlvtest::PlikZamowien;
using hlvtest::Zamowienie;

class WrogiePliki : public ::testing::Test, public hlvtest::SwiatImportu {
 protected:
  WrogiePliki() {
    W.Sql->Exec("insert into Kontrahent (KontrId, Nazwa) values (50, 'Znany')");
  }
  // An order of customer 50 with the texts given.
  static std::string ZTekstem(const std::string& DokId, const std::string& Extra, const std::string& Linia = "") {
    std::string Z = Zamowienie(DokId, "", {"1:1:3.936"}, Extra + "<kontrahent_id>50</kontrahent_id>");
    Z.replace(Z.find("<czy_nowy_kontrahent>Y"), 22, "<czy_nowy_kontrahent>N");
    if (!Linia.empty()) Z.insert(Z.find("</pozycja_zamowienia>"), Linia);
    return Z;
  }
  // Escaped as the shop must write it: the markup characters as references.
  static std::string Koduj(const std::string& T) {
    std::string W;
    for (char C : T) W += C == '&' ? std::string("&amp;") : C == '<' ? std::string("&lt;") : std::string(1, C);
    return W;
  }
  std::string Tekst(const std::string& DokId, int Znaczenie) {
    return W.Scalar("select K.Tekst from TekstDok K join TekstDok I on I.DokId = K.DokId and I.Znaczenie = 16 where "
                    "K.Znaczenie = " + std::to_string(Znaczenie) + " and I.Tekst = '" + DokId + "'");
  }
  int Zamowien() { return W.Count("select count(*) from Dok"); }
};

TEST_F(WrogiePliki, EveryByteQuotesAndBackslashesAreStoredByteForByte) {
  // Bytes 1..255 but the line ends, which end a line of the file, between
  // two letters (blanks at the ends of a text are trimmed).
  std::string Wszystkie = "A";
  for (int B = 1; B <= 255; ++B)
    if (B != '\r' && B != '\n') Wszystkie += static_cast<char>(B);
  Wszystkie += "Z";
  ASSERT_EQ(Wszystkie.size(), 255u);
  // The five bytes Windows-1250 leaves undefined are stored as '?'.
  std::string Zapisane = Wszystkie;
  for (unsigned char B : {0x81, 0x83, 0x88, 0x90, 0x98}) Zapisane[Zapisane.find(static_cast<char>(B))] = '?';
  const std::string Wstrzykniecie = "x'); delete from Dok; -- \\' \\\\ \"q\" \\x41 ''";
  std::string Wysokie;
  for (int B = 160; B <= 255; ++B) Wysokie += static_cast<char>(B);
  std::string Z = Zamowienie("1", Wstrzykniecie, {"1:1:3.936"}, "<opis_zamowienia><komentarz>" + Koduj(Wszystkie) +
                                                                   "</komentarz><tekst2>" + Koduj(Wstrzykniecie) +
                                                                   "</tekst2></opis_zamowienia>");
  Z.replace(Z.find("<nazwa>"), Z.find("</nazwa>") - Z.find("<nazwa>"), "<nazwa>" + Koduj(Wstrzykniecie));
  Z.replace(Z.find("<kod>"), Z.find("</kod>") - Z.find("<kod>"), "<kod>" + Koduj(Wstrzykniecie));
  Z.insert(Z.find("</pozycja_zamowienia>"), "<komentarz1>" + Wysokie + "</komentarz1><komentarz2>" +
                                                Koduj(Wstrzykniecie) + "</komentarz2>");
  // A shop id is looked up before the check refuses it.
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Z + ZTekstem(Koduj(Wstrzykniecie), "")));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_NE(Odczytaj("err_imp_dok_0001_a.xml").find("<braki_pozostale> B\xB3\xEA" "dne id dokumentu: x&apos;); delete "),
            std::string::npos);
  EXPECT_EQ(Tekst("1", 17), Zapisane);
  EXPECT_EQ(Tekst("1", 72), Wstrzykniecie);
  EXPECT_EQ(W.Scalar("select Nazwa from Kontrahent where KontrId <> 50"), Wstrzykniecie);
  EXPECT_EQ(W.Scalar("select Tekst from KontrOpis where Znaczenie = 78"), Wstrzykniecie);
  EXPECT_EQ(W.Scalar("select Cecha1 || '|' || Cecha2 from Partia"), Wysokie + "|" + Wstrzykniecie);
  EXPECT_EQ(Zamowien(), 1);

  // Known by that shop id in the next run, the customer is not added again.
  Zapisz("imp_dok_0001_b.xml", PlikZamowien(Zamowienie("2", Koduj(Wstrzykniecie), {"1:1:3.936"})));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(W.Count("select count(*) from Kontrahent"), 2);
  EXPECT_EQ(Zamowien(), 2);
}

TEST_F(WrogiePliki, ForeignBytesOfACp852FileAreStoredAsQuestionMarksThatAUtf8ClientReads) {
  K.PolskieZnaki = kpzLatin2;
  // München, â, É, then ł and ś in CP852.
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(ZTekstem("1", "<opis_zamowienia><komentarz>M\x81nchen \x83 \x90 \x88\x98"
                                                          "</komentarz></opis_zamowienia>")));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Tekst("1", 17), "M?nchen ? ? \xB3\x9C");
  EXPECT_EQ(W.Scalar("select encode(convert_to(Tekst, 'UTF8'), 'hex') from TekstDok where Znaczenie = 17"),
            "4d3f6e6368656e203f203f20c582c59b");
}

TEST_F(WrogiePliki, DeclaredEntitiesAreNoPartOfTheFormatAndRefuseTheFile) {
  // (References in texts: CzytnikZamowien.ReferencesAreDecodedInTextsOnlyAfterParsingInOnePass.)
  Zapisz("imp_dok_0001_b.xml", "<!DOCTYPE dane [<!ENTITY a \"&amp;lt;\"><!ENTITY b \"&a;&a;&a;\">]>\r\n" +
                                   PlikZamowien(ZTekstem("9", "<opis_zamowienia><komentarz>&b;</komentarz>"
                                                              "</opis_zamowienia>")));
  EXPECT_TRUE(ImportujStojace());
  EXPECT_TRUE(Zalogowano("Nie uda\xB3o si\xEA parsowanie pliku xml : "));
  EXPECT_TRUE(Jest("err_imp_dok_0001_b.xml"));
  EXPECT_EQ(Zamowien(), 0);
}

TEST_F(WrogiePliki, ADocumentTypeThatOnlyNamesTheRootIsReadLikeADeclaration) {
  int N = 0;
  for (const std::string& Przed : {std::string("<!DOCTYPE dane>\r\n"),
                                   std::string("<?xml version=\"1.0\"?>\r\n<!DOCTYPE dane >\r\n<!-- z -->\r\n")}) {
    SCOPED_TRACE(Przed);
    const std::string Id = std::to_string(++N);
    Zapisz("imp_dok_0001_" + Id + ".xml", Przed + PlikZamowien(ZTekstem(Id, "")));
    EXPECT_TRUE(Importer()->WykonajImport());
    EXPECT_EQ(Zamowien(), N);
    EXPECT_TRUE(Pliki().empty());
  }
}

TEST_F(WrogiePliki, AnEmptyOrMissingImportFolderRefusesTheRun) {
  for (const std::string& Katalog : {std::string(), KatImportu + "/brak"}) {
    SCOPED_TRACE(Katalog);
    K.KatImportu = Katalog;
    Log.clear();
    EXPECT_FALSE(Importer()->WykonajImport());
    EXPECT_EQ(Log, std::vector<std::string>{
                       "UWAGA: nie mo\xBFna wykona\xE6 importu: katalog importu nie jest ustawiony lub nie istnieje: " +
                       Katalog});
  }
}

TEST_F(WrogiePliki, AFileThatDoesNotParseIsMovedAsideEvenWhenItsBadNameIsTaken) {
  // A bad file of the same name from an earlier day is still there.
  Zapisz("err_imp_dok_0001_z.xml", "stary");
  for (const char* Cel : {"err_imp_dok_0001_z_2.xml", "err_imp_dok_0001_z_3.xml"}) {
    SCOPED_TRACE(Cel);
    Log.clear();
    const std::string Zly = "<dane><dokumenty_zamowien></dokumenty_zamowien>\r\n<x></dane>\r\n";
    Zapisz("imp_dok_0001_z.xml", Zly);
    EXPECT_TRUE(ImportujStojace());
    EXPECT_FALSE(Jest("imp_dok_0001_z.xml"));
    EXPECT_EQ(Odczytaj(Cel), Zly);
    EXPECT_TRUE(Zalogowano("plik zaznaczony jako b\xB3\xEA" "dny: " + KatImportu + "/" + Cel));
  }
  EXPECT_EQ(Odczytaj("err_imp_dok_0001_z.xml"), "stary");
  // Nothing is left for the next run to fail on again.
  Log.clear();
  EXPECT_FALSE(Importer()->WykonajImport());
  EXPECT_FALSE(Zalogowano("Parsowanie pliku"));
}

TEST_F(WrogiePliki, TruncatedMalformedAndMisencodedFilesAreRefusedOrReadAsTheyStand) {
  const std::string Dobry = PlikZamowien(ZTekstem("1", "") + ZTekstem("2", ""));
  // Cut anywhere: refused for the missing "</dane>", nothing stored.
  for (size_t Dlugosc = 0; Dlugosc + 9 < Dobry.size(); Dlugosc += 97) {
    SCOPED_TRACE(Dlugosc);
    Zapisz("imp_dok_0001_a.xml", Dobry.substr(0, Dlugosc));
    ImportujStojace();
    EXPECT_EQ(Zamowien(), 0);
    EXPECT_TRUE(Pliki().empty() || Pliki() == std::vector<std::string>{"err_imp_dok_0001_a.xml"});
    std::filesystem::remove(KatImportu + "/err_imp_dok_0001_a.xml");
  }
  // Broken markup with "</dane>" present, and elements nested beyond reason.
  const std::string Zle[] = {
      "<dane><dokumenty_zamowien><dokument_zamowienia></dane>",
      "<dane>></dane>",
      "<dane><a></b></dane><",
      "<dane attr=\"1\"><dokumenty_zamowien></dokumenty_zamowien></dane>",
      std::string(1000, '<') + "</dane>",
      [] {
        std::string G;
        for (int i = 0; i < 400; ++i) G += "<a>";
        G += "x";
        for (int i = 0; i < 400; ++i) G += "</a>";
        return "<dane>" + G + "</dane>";
      }(),
  };
  for (const std::string& T : Zle) {
    Zapisz("imp_dok_0001_a.xml", T);
    EXPECT_NO_THROW(Importer()->WykonajImport());
    std::filesystem::remove(KatImportu + "/err_imp_dok_0001_a.xml");
    std::filesystem::remove(KatImportu + "/imp_dok_0001_a.xml");
  }
  EXPECT_EQ(Zamowien(), 0);

  // A file in UTF-8 read as code page 852: its bytes are converted as that
  // page says and stored as they come out.
  K.PolskieZnaki = kpzLatin2;
  const std::string Utf8 = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";  // "Zażółć"
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(ZTekstem("3", "<opis_zamowienia><komentarz>" + Utf8 +
                                                          "</komentarz></opis_zamowienia>")));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Tekst("3", 17), K.DekodujPolskieZnaki(Utf8));
  // And one in code page 852 read as UTF-8.
  K.PolskieZnaki = kpzUtf8;
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(ZTekstem("4", "<opis_zamowienia><komentarz>\xA5\xBE\x88"
                                                          "</komentarz></opis_zamowienia>")));
  EXPECT_NO_THROW(Importer()->WykonajImport());
  EXPECT_FALSE(Jest("imp_dok_0001_a.xml"));
}

TEST_F(WrogiePliki, OversizedValuesAreCutOrRefusedWithTheirReason) {
  std::string Dlugi(100000, 'k');
  std::string Z1 = ZTekstem("1", "<opis_zamowienia><komentarz>" + Dlugi + "</komentarz></opis_zamowienia>",
                            "<komentarz1>" + Dlugi + "</komentarz1>");
  std::string Z2 = ZTekstem("99999999999", "");
  std::string Z3 = ZTekstem("3", "");
  Z3.replace(Z3.find("WWW/3"), 5, std::string(5000, 'N'));
  std::string Z4 = Zamowienie("4", std::string(300, 'K'), {"1:1:3.936"});
  Z4.replace(Z4.find("Klient "), 7, std::string(5000, 'n'));
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Z1 + Z2 + Z3 + Z4));
  ASSERT_TRUE(Importer()->WykonajImport());
  // Texts of the document are cut to 255 characters; a line's lot text too
  // long for its column refuses the order with the server's reason.
  const std::string R = Odczytaj("err_imp_dok_0001_a.xml");
  EXPECT_NE(R.find("<przyczyna_bledu>Problem przy imporcie dokumentu: [MODBC/412]"), std::string::npos);
  EXPECT_NE(R.find("[22001] ERROR: value too long for type character varying(255)"), std::string::npos);
  Zapisz("imp_dok_0001_b.xml", PlikZamowien(ZTekstem("5", "<opis_zamowienia><komentarz>" + Dlugi +
                                                          "</komentarz></opis_zamowienia>")));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Tekst("5", 17), std::string(255, 'k'));
  EXPECT_NE(R.find("<braki_pozostale> B\xB3\xEA" "dne id dokumentu: 99999999999</braki_pozostale>"), std::string::npos);
  // Every order is either stored or refused with a reason.
  for (const char* Id : {"3", "4"}) {
    const bool Zapisany = W.Count(std::string("select count(*) from TekstDok where Znaczenie = 16 and Tekst = '") + Id +
                                  "'") == 1;
    const bool Odrzucony = R.find(std::string("<dok_id>") + Id + "</dok_id>") != std::string::npos;
    EXPECT_NE(Zapisany, Odrzucony) << Id;
  }
}

// A customer's text longer than its column used to refuse the order with the
// server's words, which name no field, logged twice over, and a description
// (the shop id "kod" among them) was cut to its column without a word. Each
// is refused once, naming the tags and the field; a text that just fits is
// stored whole, and no customer is added for a refused order.
TEST_F(WrogiePliki, ACustomerTextLongerThanItsColumnRefusesTheOrderOnceNamingTheField) {
  struct Przypadek {
    const char* Adres;  // the address element holding the tag, or none
    const char* Znacznik;
    size_t Kolumna;
    const char* Pole;
    size_t Dopisek;  // what the field holds beyond the tag's text
    bool Opis;       // a description, not a column of Kontrahent
  };
  const std::string Adresy =
      "<dane_dostawy><ulica>Polna</ulica><numer_domu>1</numer_domu><miasto>Lublin</miasto><rodzaj_dostawy>Kurier"
      "</rodzaj_dostawy></dane_dostawy><dane_faktury_vat><ulica>Lesna</ulica><numer_domu>12</numer_domu>"
      "<komentarz>k</komentarz></dane_faktury_vat>";
  int N = 0;
  for (const Przypadek& P : {Przypadek{"", "nazwa", 120, "nazwa", 0, false},
                             Przypadek{"", "ulica", 60, "ulica", 0, false},
                             Przypadek{"", "kod_pocztowy", 10, "kod", 0, false},
                             Przypadek{"", "kod", 255, "opis 78", 0, true},
                             Przypadek{"", "uwagi", 255, "opis 75", 0, true},
                             Przypadek{"dane_dostawy", "miasto", 255, "pozycja 4 grupy 0", 0, true},
                             Przypadek{"dane_dostawy", "rodzaj_dostawy", 255, "opis 63", 0, true},
                             Przypadek{"dane_faktury_vat", "ulica", 252, "pozycja 2 grupy 1", 3, true},
                             Przypadek{"dane_faktury_vat", "komentarz", 255, "pozycja 8 grupy 1", 0, true}}) {
    for (const size_t Dlugosc : {P.Kolumna, P.Kolumna + 1}) {
      SCOPED_TRACE(std::string(P.Adres) + " " + P.Znacznik + " " + std::to_string(Dlugosc));
      const std::string Id = std::to_string(++N);
      std::string Z = Zamowienie(Id, "KL-" + Id, {"1:1:3.936"}, Adresy);
      Z.insert(Z.find("</nowy_kontrahent>"), "<uwagi>u</uwagi>");
      const std::string Tag = std::string("<") + P.Znacznik + ">";
      const std::string Adres = *P.Adres ? std::string("<") + P.Adres + ">" : std::string("<nowy_kontrahent>");
      const size_t Od = Z.find(Tag, Z.find(Adres)) + Tag.size();
      Z.replace(Od, Z.find('<', Od) - Od, std::string(Dlugosc, 'x'));
      const int Kontrahentow = W.Count("select count(*) from Kontrahent");
      Log.clear();
      Zapisz("imp_dok_0001_a.xml", PlikZamowien(Z));
      ASSERT_TRUE(Importer()->WykonajImport());
      const bool Zapisany = W.Count("select count(*) from TekstDok where Znaczenie = 16 and Tekst = '" + Id + "'") == 1;
      EXPECT_EQ(Zapisany, Dlugosc == P.Kolumna);
      if (Zapisany) {
        EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
        if (P.Opis) {
          EXPECT_EQ(W.Count("select count(*) from KontrOpis O join DokKontr D on D.KontrId = O.KontrId join TekstDok T on "
                            "T.DokId = D.DokId and T.Znaczenie = 16 and T.Tekst = '" + Id + "' where length(O.Tekst) = " +
                            std::to_string(Dlugosc + P.Dopisek) + " and O.Tekst like '%" + std::string(Dlugosc, 'x') + "%'"),
                    1);
        }
        continue;
      }
      const std::string Znaczniki = (*P.Adres ? "<" + std::string(P.Adres) + ">" : std::string()) + Tag;
      const std::string Powod = "UWAGA: Za d\xB3uga warto\x9C\xE6 w " + Znaczniki + " kontrahenta (pole " + P.Pole +
                                "): " + std::to_string(Dlugosc + P.Dopisek) + " znak\xF3w, dozwolone " +
                                std::to_string(P.Kolumna + P.Dopisek) + ". Dokument zostaje odrzucony.";
      EXPECT_NE(Odczytaj("err_imp_dok_0001_a.xml").find("<przyczyna_bledu>" + K.KodujZnakiXml(Powod) + "</przyczyna_bledu>"),
                std::string::npos)
          << Odczytaj("err_imp_dok_0001_a.xml");
      EXPECT_EQ(std::count(Log.begin(), Log.end(), Powod), 1);
      EXPECT_FALSE(Zalogowano("Problem przy imporcie dokumentu"));
      EXPECT_FALSE(Zalogowano("impoprtu kontrahenta"));
      EXPECT_EQ(W.Count("select count(*) from Kontrahent"), Kontrahentow);
      std::filesystem::remove(KatImportu + "/err_imp_dok_0001_a.xml");
    }
  }
}

// A "kod" one character past its column used to be cut when stored, so the
// customer was never found by it again: each order added one more customer.
// Refused, it adds none; one that fills the column finds its customer.
TEST_F(WrogiePliki, EveryOrderOfACustomerWhoseKodIsTooLongIsRefusedAndAddsNoCustomer) {
  for (const size_t Dlugosc : {size_t{256}, size_t{255}}) {
    SCOPED_TRACE(Dlugosc);
    const std::string Kod(Dlugosc, static_cast<char>('0' + Dlugosc % 10));
    for (int Raz = 1; Raz <= 3; ++Raz) {
      const std::string Id = std::to_string(Dlugosc * 10 + static_cast<size_t>(Raz));
      std::string Z = Zamowienie(Id, Kod, {"1:1:3.936"});
      Z.replace(Z.find("<nazwa>") + 7, Z.find("</nazwa>") - Z.find("<nazwa>") - 7, "Klient");
      Zapisz("imp_dok_0001_a.xml", PlikZamowien(Z));
      ASSERT_TRUE(Importer()->WykonajImport());
      std::filesystem::remove(KatImportu + "/err_imp_dok_0001_a.xml");
    }
    EXPECT_EQ(W.Count("select count(*) from KontrOpis where Znaczenie = 78 and Tekst like '" + Kod.substr(0, 255) + "%'"),
              Dlugosc == 255 ? 1 : 0);
    EXPECT_EQ(W.Count("select count(distinct K.KontrId) from DokKontr K join TekstDok T on T.DokId = K.DokId and "
                      "T.Znaczenie = 16 where T.Tekst like '" + std::to_string(Dlugosc) + "_'"),
              Dlugosc == 255 ? 1 : 0);
  }
  EXPECT_EQ(W.Count("select count(*) from Kontrahent"), 2);  // 50 and the one of the fitting kod
}

// A file spanning three sets of ids is stored whole (the import benchmark
// stores files of thousands).
TEST_F(WrogiePliki, AFileOfSixHundredOrdersIsStoredWhole) {
  std::string Zamowienia;
  for (int i = 1; i <= 600; ++i) Zamowienia += ZTekstem(std::to_string(i), "");
  Zapisz("imp_dok_0001_a.xml", PlikZamowien(Zamowienia, "T"));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 600);
  EXPECT_EQ(W.Count("select count(distinct Tekst) from TekstDok where Znaczenie = 16"), 600);
  EXPECT_EQ(W.Count("select count(*) from PozDok"), 600);
  EXPECT_TRUE(Pliki().empty());
  // Found again in whichever set of ids they were read, and passed over.
  Zapisz("imp_dok_0001_b.xml", PlikZamowien(ZTekstem("1", "") + ZTekstem("300", "") + ZTekstem("600", "")));
  ASSERT_TRUE(Importer()->WykonajImport());
  EXPECT_EQ(Zamowien(), 600);
  EXPECT_TRUE(Pliki().empty());
  EXPECT_TRUE(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 3."));
}

}  // namespace
