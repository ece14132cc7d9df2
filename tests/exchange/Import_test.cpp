// The order import against the real database: a file of orders becomes
// kind-49 customer-order documents with their customers, texts, lines and
// lot data, and the refused orders go to the reject file.
#include "exchange/Import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Xmlfimp.h"
#include "tests/exchange/ImportTestUtil.h"

namespace {

using hlvtest::PlikZamowien;
using hlvtest::Zamowienie;

// Each test gets its own import world, and the helpers fold query rows into one string so an
// expectation is a single string compare.
class ImportZamowien : public ::testing::Test, public hlvtest::SwiatImportu {
 protected:
  // Joins the chosen columns with | for each document and the documents with ;, in DokId order;
  // the default condition keeps only kind-49 documents.
  std::string Dok(const std::string& Kolumny, const std::string& Gdzie = "TypDok = 49") {
    return W.Scalar("select string_agg(concat_ws('|', " + Kolumny + "), ';' order by DokId) from Dok where " + Gdzie);
  }
  // Meaning 96 is left out; its line is checked apart, by substring.
  std::string Teksty(int DokId) {
    return W.Scalar("select string_agg(Znaczenie || '=' || Tekst, ';' order by Znaczenie) from TekstDok where DokId = " +
                    std::to_string(DokId) + " and Znaczenie <> 96");
  }
  // Finds the document by the shop id stored as meaning 16; coalesce gives -1 when none is stored,
  // which tests use to show an order was not saved. The document kind is not checked here.
  int DokId(const std::string& IdSklepu) {
    return W.Count("select coalesce(max(DokId), -1) from TekstDok where Znaczenie = 16 and Tekst = '" + IdSklepu + "'");
  }
};

TEST_F(ImportZamowien, TheThreeOrderFileStoresTheGoodOrderAndWritesTheOthersToTheRejectFile) {
  // The byte expectations below follow from this setting, so it is set before the importer is
  // built.
  K.PolskieZnaki = kpzLatin2;
  Zapisz("imp_dok_0001_trzy.xml", hlvtest::Fixture("imp_dok_0001_trzy.xml"));
  ASSERT_TRUE(Importer()->WykonajImport());

  // One order, kind 49 from the shop, waiting, never confirmed, no reservation;
  // its number is the numbering's and its sums are those of its lines.
  EXPECT_EQ(W.Count("select count(*) from Dok"), 1);
  const int Id = DokId("1001");
  // Of the file's three orders only 1001 is stored; Razem 14.1600 is Netto 12.3900 plus Podatek
  // 1.7700.
  EXPECT_EQ(Dok("TypDok, Opcja1, Opcja2, Opcja3, Opcja4, MagId, UzId, NrDok, FormaPlat, PoziomCen, Data, DataDod, "
                "Netto, Podatek, Razem, DoZaplaty, Aktywny"),
            "49|0|1|-1|0|1|1|ZAM/ODB/26/1|2|1|2026-05-07 00:00:00|2026-05-09 00:00:00|12.3900|1.7700|14.1600|14.1500|1");
  EXPECT_EQ(Teksty(Id), "8=Faktura sprzeda\xBFy;16=1001;17=Prosz\xEA dzwoni\xE6 & puka\xE6;28=FV 12/2026;"
                        "71=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1;80=dziesi\xB9ty;117=1");
  // Only one document exists, so the single meaning-96 line is its own; the search ignores what
  // precedes the status.
  const std::string Linia = W.Scalar("select Tekst from TekstDok where Znaczenie = 96");
  EXPECT_NE(Linia.find("; Status: oczekuje; U\xBFytkownik:  o id = 1; Import ze sklepu internetowego"),
            std::string::npos)
      << Linia;
  // Each Wartosc is quantity times CenaPoRab: 2 × 3.20 = 6.40 for product 1 at rate 2300, and 2 ×
  // 2.99 = 5.98 for product 3 at rate 500.
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', Kolejnosc, TowId, TypPoz, IloscPlus, Metoda, CenaDomyslna, "
                     "CenaPrzedRab, RabatProc, CenaPoRab, Wartosc, Stawka, CenaDet), ';' order by Kolejnosc) from PozDok"),
            "1|1|0|2.0000|3|3.2000|3.2000|0.0000|3.2000|6.4000|2300|3.2000;"
            "2|3|0|2.0000|4|2.9900|2.9900|0.0000|2.9900|5.9800|500|2.9900");
  // One lot row per line in line order: the first line's trait sits in Cecha1 and the second's in
  // Cecha2.
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', Kolejnosc, TypPartii, TowId, Cecha1, Cecha2), ';' order by "
                     "Kolejnosc) from Partia"),
            "1|3|1|krojony|;2|3|3||bez laktozy");

  // The new customer, with its delivery and invoice groups, shipping kind and courier.
  const std::string KontrId = W.Scalar("select KontrId from DokKontr");
  // The lone DokKontr row ties the document to the customer created for it.
  EXPECT_EQ(W.Scalar("select concat_ws('|', Nazwa, Ulica, Kod, Miasto) from Kontrahent where KontrId = " + KontrId),
            "Jan \xA3\xEA" "cki|D\xB3uga 5|90-001|\xA3\xF3" "d\x9F");
  // The 8000s hold the delivery group and the 8020s the invoice group, each led by the address
  // label the importer was given.
  EXPECT_EQ(W.Scalar("select string_agg(Znaczenie || '=' || Tekst, ';' order by Znaczenie) from KontrOpis where "
                     "KontrId = " + KontrId),
            "61=2;63=Kurier;64=DPD;65=1;68=15,5;71=Anna \xA3\xEA" "cka;78=KL-77;"
            "8000=dane_dostawy;8001=Morska 12;8002=80-001;8003=Gda\xF1sk;"
            "8020=dane_faktury_vat;8021=D\xB3uga 5;8022=90-001;8023=\xA3\xF3" "d\x9F;8027=NIP w mailu");
  EXPECT_NE(W.Scalar("select string_agg(ParWartosc, ';') from Konfig where ParGrupa = 'Dane_logistyczne_wysylki'")
                .find("Kurier"),
            std::string::npos);

  // The reject file: the other two orders as read, with their reasons.
  EXPECT_EQ(Odczytaj("err_imp_dok_0001_trzy.xml"), hlvtest::Fixture("err_imp_dok_0001_trzy.xml"));
  // After the run the order file itself no longer stands in the import folder; only its reject
  // file does.
  EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_trzy.xml"});
  EXPECT_TRUE(Zalogowano("UWAGA: Dokument o id 1002 zostaje odrzucony. Powody odrzucenia poni\xBF" "ej:"));
}


// Orders written by the tests themselves, in CP1250.
class ZamowieniaTestu : public ImportZamowien {
 protected:
  bool Importuj(const std::string& Zamowienia) {
    // Clearing the log and removing the last reject file makes Zalogowano, Jest and Odrzucone
    // report only this run; every run uses the same file name, so its reject name is fixed too.
    Log.clear();
    // The export sent the reject file of the run before.
    std::filesystem::remove(KatImportu + "/err_imp_dok_0001_t.xml");
    Zapisz("imp_dok_0001_t.xml", PlikZamowien(Zamowienia));
    return Importer()->WykonajImport();
  }
  std::string Linie() {
    return W.Scalar("select string_agg(concat_ws('|', TowId, Metoda, IloscPlus, CenaDomyslna, CenaPrzedRab, RabatProc, "
                    "CenaPoRab, Wartosc), ';' order by DokId, Kolejnosc) from PozDok");
  }
  std::string Odrzucone() { return Odczytaj("err_imp_dok_0001_t.xml"); }
  std::string Opisy(const std::string& KontrId) {
    return W.Scalar("select string_agg(Znaczenie || '=' || Tekst, ';' order by Znaczenie) from KontrOpis where "
                    "KontrId = " + KontrId);
  }
  static std::string Linia(const std::string& Towar, const std::string& Reszta) {
    return "<pozycja_zamowienia><towar_id>" + Towar + "</towar_id>" + Reszta + "</pozycja_zamowienia>";
  }
  // An order whose lines are written whole.
  static std::string ZLiniami(const std::string& DokId, const std::string& Linie, const std::string& Extra = "") {
    std::string Z = Zamowienie(DokId, "KL-" + DokId, {"1:1:1"}, Extra);
    const size_t A = Z.find("<pozycje_zamowienia>") + 20, B = Z.find("</pozycje_zamowienia>");
    return Z.replace(A, B - A, Linie);
  }
};

TEST_F(ZamowieniaTestu, LinesAreValuedByTheirPriceOrTheirGrossValue) {
  // Card prices become 10 for products 1 and 3 and 10.0001 for product 2, and product 3 gets rate
  // 0.
  W.Sql->Exec("update Towar set CenaDet = 10 where TowId = 1; update Towar set CenaDet = 10.0001 where TowId = 2;"
              "update Towar set Stawka = 0, CenaDet = 10 where TowId = 3");
  ASSERT_TRUE(Importuj(ZLiniami(
      "1", Linia("1", "<ilosc>2</ilosc><wartosc_brutto>123</wartosc_brutto>") +  // value rule
               Linia("1", "<ilosc>0</ilosc><wartosc_brutto>123</wartosc_brutto>") +
               Linia("1", "<ilosc>1</ilosc><cena_po_rabacie>12.30</cena_po_rabacie><wartosc_brutto>5</wartosc_brutto>") +
               Linia("2", "<ilosc>1</ilosc><cena_po_rabacie>12.30</cena_po_rabacie>") +
               Linia("3", "<ilosc>3</ilosc><cena_po_rabacie>9</cena_po_rabacie><rabat_procentowy>0.1</rabat_procentowy>"
                          "<il_opak_zbiorczych>-2</il_opak_zbiorczych>") +
               Linia("3", "<ilosc>1</ilosc><cena_po_rabacie>9</cena_po_rabacie><rabat_procentowy>5</rabat_procentowy>"))));
  // Gross 123 becomes 100 net at product 1's 2300 rate, so method 4 gives two units at 50; with
  // quantity 0 the value stays 100 and the price 0. A given price is taken gross under method 3:
  // 12.30 / 1.23 = 10. For product 3 at rate 0, price 9 with rebate 0.1 gives 9 / 0.9 = 10 before
  // it, and rebate 5 is held at 0.9999, so 9 / 0.0001 = 90000.
  EXPECT_EQ(Linie(),
            "1|4|2.0000|10.0000|50.0000|0.0000|50.0000|100.0000;"
            "1|4|0.0000|10.0000|0.0000|0.0000|0.0000|100.0000;"
            "1|3|1.0000|10.0000|10.0000|0.0000|10.0000|10.0000;"
            "2|3|1.0000|10.0001|10.0000|0.0000|10.0000|10.0000;"
            "3|3|3.0000|10.0000|10.0000|0.1000|9.0000|27.0000;"
            "3|3|1.0000|10.0000|90000.0000|0.9999|9.0000|9.0000");
  // A negative count of bulk packs leaves IleWZgrzewce at 0, the same as lines that give none.
  EXPECT_EQ(W.Scalar("select string_agg(IleWZgrzewce::text, ',' order by Kolejnosc) from PozDok"),
            "0.0000,0.0000,0.0000,0.0000,0.0000,0.0000");
  // Only the prices that differ from the card by more than 0.00009 are reported.
  std::vector<std::string> Info;
  // Only lines starting with INFO: are kept, since the run logs other notes as well.
  for (const std::string& L : Log)
    if (L.rfind("INFO:", 0) == 0) Info.push_back(L);
  // Product 2's 10 against 10.0001 differs by 0.0001, above the bound; product 1's 10 equals its
  // card and is not reported.
  EXPECT_EQ(Info, (std::vector<std::string>{
                      "INFO: Cena dla towaru o id: 2 otrzymana w pozycji dok inna ni\xBF w karcie towaru (pozycja:10, "
                      "karta tow: 10,0001) - poziom cen: 1",
                      "INFO: Cena dla towaru o id: 3 otrzymana w pozycji dok inna ni\xBF w karcie towaru (pozycja:90000, "
                      "karta tow: 10) - poziom cen: 1"}));
}

TEST_F(ZamowieniaTestu, ALineWithoutAKnownProductIsLeftOutAndTheOthersAreKept) {
  // The reader is driven directly, without a file, to test one list of lines.
  XmlImport Czytnik(&K, M.get(), Loguj());
  // The product buffer is filled before the lines are read, with a callback that does nothing.
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->UtworzNowy();
  // An empty id and x1 are not valid ids, 555 is a number with no product, and only product 3's
  // line remains.
  std::string Tekst = "<pozycje_zamowienia>" + Linia("", "<ilosc>1</ilosc>") + Linia("x1", "<ilosc>1</ilosc>") +
                      Linia("555", "<ilosc>1</ilosc>") + Linia("3", "<ilosc>2</ilosc><cena_po_rabacie>3.1395</cena_po_rabacie>") +
                      "</pozycje_zamowienia>";
  TQXmlNode Pozycje;
  Pozycje.Parse(Tekst);
  // The call still succeeds when lines are skipped.
  EXPECT_TRUE(Czytnik.DodajPozycjeZamowienia(Pozycje, D.get()));
  EXPECT_EQ(D->GetPozycje()->GetIloscPozycji(), 1);
  // Exactly these three warnings are logged: two for the bad ids and one for the unknown product.
  EXPECT_EQ(Log, (std::vector<std::string>{
                     "UWAGA: W pozycji dokumentu zam\xF3wienia brak lub niepoprawny id towaru. Pomijam t\xB9 pozycje.",
                     "UWAGA: W pozycji dokumentu zam\xF3wienia brak lub niepoprawny id towaru. Pomijam t\xB9 pozycje.",
                     "UWAGA W pozycji dok. zam\xF3wienia przys\xB3" "ano id towaru kt\xF3ry nie istnieje w bazie, pozycja dok. "
                     "zostaje pomini\xEAta."}));
}

TEST_F(ZamowieniaTestu, ACustomerKnownByItsShopIdIsChangedNotAddedAgain) {
  const std::string Dostawa =
      "<dane_dostawy><miasto>Pozna\xF1</miasto><ulica>Polna</ulica><rodzaj_dostawy>Poczta</rodzaj_dostawy>"
      "<czy_pobranie>y</czy_pobranie></dane_dostawy>";
  // Two orders of one run for one new customer: the second finds the first's.
  ASSERT_TRUE(Importuj(Zamowienie("1", "KL-1", {"1:1:3.936"}, Dostawa) + Zamowienie("2", "KL-1", {"1:1:3.936"}, Dostawa)));
  // One customer serves both orders: the first saves it and the second finds it by KL-1 and
  // changes it.
  EXPECT_EQ(W.Count("select count(*) from Kontrahent"), 1);
  EXPECT_EQ(W.Count("select count(*) from Dok"), 2);
  const std::string Id = W.Scalar("select KontrId from Kontrahent");
  EXPECT_TRUE(Zalogowano("Zapisano nowego kontrahenta o id: " + Id));
  EXPECT_TRUE(Zalogowano("Zmieniono dane kontrahenta o id: " + Id));
  // The lowercase y of czy_pobranie leaves 65 at 0; the shipping kind Poczta is also the only
  // logistics value in the configuration.
  EXPECT_EQ(Opisy(Id), "61=1;63=Poczta;65=0;78=KL-1;8000=dane_dostawy;8001=Polna;8003=Pozna\xF1");
  EXPECT_EQ(W.Scalar("select string_agg(ParWartosc, ';') from Konfig where ParGrupa = 'Dane_logistyczne_wysylki'"),
            "Poczta");

  // A later run: the invoice group is added after the delivery group, an
  // unchanged delivery group keeps its items, the rebate is a fraction.
  ASSERT_TRUE(Importuj(Zamowienie("3", "KL-1", {"1:1:3.936"},
                                  "<dane_dostawy><bez_zmian>Y</bez_zmian><miasto>Kalisz</miasto></dane_dostawy>"
                                  "<dane_faktury_vat><ulica>Kr\xF3tka</ulica><miasto>Kalisz</miasto></dane_faktury_vat>")));
  EXPECT_EQ(W.Count("select count(*) from Kontrahent"), 1);
  // With bez_zmian Y the stored street and city stay although Kalisz is sent; 61 moves from 1 to 2
  // once the invoice group follows the delivery group.
  EXPECT_EQ(Opisy(Id), "61=2;63=Poczta;65=0;78=KL-1;8000=dane_dostawy;8001=Polna;8003=Pozna\xF1;"
                       "8020=dane_faktury_vat;8021=Kr\xF3tka;8023=Kalisz");
  // All three orders of both runs point at the one customer.
  EXPECT_EQ(W.Count("select count(*) from DokKontr where KontrId = " + Id), 3);

}

TEST_F(ZamowieniaTestu, AnOrderOfAnExistingCustomerIsFoundByItsShopIdInEitherPlace) {
  ASSERT_TRUE(Importuj(Zamowienie("1", "KL-9", {"1:1:3.936"})));
  const std::string Id = W.Scalar("select KontrId from Kontrahent");
  auto Istniejacy = [](std::string Z, const std::string& Zamiast) {
    // 22 is the length of <czy_nowy_kontrahent>Y, which turns to N. A non-empty Zamiast replaces
    // the whole nowy_kontrahent element, 18 being the length of its closing tag; an empty one
    // keeps the element, so kod is found only inside it.
    Z.replace(Z.find("<czy_nowy_kontrahent>Y"), 22, "<czy_nowy_kontrahent>N");
    if (!Zamiast.empty()) Z.replace(Z.find("<nowy_kontrahent>"), Z.find("</nowy_kontrahent>") + 18 - Z.find("<nowy_kontrahent>"), Zamiast);
    return Z;
  };
  // kod directly in the order, or only inside nowy_kontrahent: both are found;
  // neither, or an unknown one, is refused by the check.
  ASSERT_TRUE(Importuj(Istniejacy(Zamowienie("2", "KL-9", {"1:1:3.936"}), "<kod>KL-9</kod>") +
                       Istniejacy(Zamowienie("3", "KL-9", {"1:1:3.936"}), "") +
                       Istniejacy(Zamowienie("4", "KL-9", {"1:1:3.936"}), "<kod>KL-0</kod>") +
                       Istniejacy(Zamowienie("5", "KL-9", {"1:1:3.936"}), "<x>1</x>") +
                       Istniejacy(Zamowienie("6", "KL-9", {"1:1:3.936"}), "<kontrahent_id>" + Id + "</kontrahent_id>")));
  // Orders 2, 3 and 6 join order 1's customer by kod in the order, kod inside nowy_kontrahent and
  // kontrahent_id; 4 with an unknown kod and 5 with neither are refused.
  EXPECT_EQ(W.Scalar("select string_agg(T.Tekst || ':' || K.KontrId, ',' order by T.Tekst) from TekstDok T join "
                     "DokKontr K on K.DokId = T.DokId where T.Znaczenie = 16"),
            "1:" + Id + ",2:" + Id + ",3:" + Id + ",6:" + Id);
  const std::string R = Odrzucone();
  EXPECT_NE(R.find("<braki_pozostale> Brak kontrahenta o ExtId: KL-0</braki_pozostale>"), std::string::npos);
  // Inside the reject XML the reason's angle brackets appear as &lt; and &gt;.
  EXPECT_NE(R.find("<braki_pozostale> Brak &lt;kontrahent_id&gt; oraz &lt;kod&gt; gdy znacznik nowego kontrahenta "
                   "ustawiony na nie. </braki_pozostale>"),
            std::string::npos);
  // A new customer named by a contractor id that does not exist is refused,
  // not stopping the file.
  std::string Z = Zamowienie("7", "KL-7", {"1:1:3.936"}, "<kontrahent_id>9999</kontrahent_id>");
  // Order 7's refusal does not stop order 8 of the same file.
  ASSERT_TRUE(Importuj(Z + Zamowienie("8", "KL-8", {"1:1:3.936"})));
  EXPECT_NE(Odrzucone().find("<braki_pozostale> Brak kontrahenta o id: 9999</braki_pozostale>"), std::string::npos);
  EXPECT_EQ(DokId("8") > 0, true);
}

TEST_F(ZamowieniaTestu, AnOrderIsFoundAgainByTheTextStoredAmongTheShopsOrdersOnly) {
  // A document of another kind with the same text of meaning 16 is no order.
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (900, 2); insert into TekstDok values (900, 16, '500')");
  ASSERT_TRUE(Importuj(Zamowienie("500", "KL-1", {"1:1:3.936"}) + Zamowienie("007", "KL-1", {"1:1:3.936"})));
  // Both 500 and 007 are stored, since the kind-2 document does not count as order 500.
  EXPECT_EQ(W.Count("select count(*) from Dok where TypDok = 49"), 2);
  EXPECT_FALSE(Jest("err_imp_dok_0001_t.xml"));
  // Sent again as it was stored, it is passed over, not refused: the shop
  // hears only of real refusals. "7" is another text.
  ASSERT_TRUE(Importuj(Zamowienie("007", "KL-1", {"1:1:3.936"}) + Zamowienie("7", "KL-1", {"1:2:3.936"})));
  // 007 sent unchanged is passed over without a reject file, while 7 is a different text and is
  // stored, making three orders.
  EXPECT_EQ(W.Count("select count(*) from Dok where TypDok = 49"), 3);
  EXPECT_FALSE(Jest("err_imp_dok_0001_t.xml"));
  EXPECT_TRUE(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 1."));
  // Twice in one file, the second is the shop's mistake and is refused.
  ASSERT_TRUE(Importuj(Zamowienie("8", "KL-1", {"1:2:3.936"}) + Zamowienie("8", "KL-1", {"1:3:3.936"})));
  // The first 8 is stored and the second copy of the same file is refused.
  EXPECT_EQ(W.Count("select count(*) from Dok where TypDok = 49"), 4);
  EXPECT_NE(Odrzucone().find("<przyczyna_bledu>UWAGA: Dokument o exDokId: 8 istnieje ju\xBF w bazie."), std::string::npos);
  // 500 appears twice: once for the kind-2 document and once for the order.
  EXPECT_EQ(W.Scalar("select string_agg(Tekst, ',' order by Tekst) from TekstDok where Znaczenie = 16"), "007,500,500,7,8");
}

// An order sent again used to be passed over whatever it held, so a changed
// one was lost without a word. Only the order stored, unchanged, is passed
// over (a file read again after a cut, or delivered twice); a changed one is
// refused, and a second copy in one file is refused even when the first was
// stored by an earlier run.
TEST_F(ZamowieniaTestu, AnOrderSentAgainIsPassedOverOnlyWhenItIsTheOrderStored) {
  const std::string Zapisane = Zamowienie("41", "KL-1", {"1:1:3.936"});
  ASSERT_TRUE(Importuj(Zapisane));
  const int Id = DokId("41");
  ASSERT_GT(Id, 0);
  const std::string Powod = "<przyczyna_bledu>UWAGA: Dokument o exDokId: 41 istnieje ju\xBF w bazie. Nie mo\xBFna "
                            "edytowa\xE6 dokument\xF3w ju\xBF zapisanych. Dokument zostaje odrzucony.</przyczyna_bledu>";
  struct Przypadek {
    const char* Co;
    std::string Plik;
    int Odrzuconych;
  };
  // Every case runs against the one order 41 stored first, so the order count and its line must
  // stay as stored. For two copies in one file the first is passed over and the second refused,
  // hence one.
  const Przypadek Przypadki[] = {
      {"the same order again", Zapisane, 0},
      {"quantity 5", Zamowienie("41", "KL-1", {"1:5:3.936"}), 1},
      {"another line", Zamowienie("41", "KL-1", {"1:1:3.936", "3:1:2.99"}), 1},
      {"a comment added", Zamowienie("41", "KL-1", {"1:1:3.936"}, "<opis_zamowienia><komentarz>x</komentarz>"
                                                                   "</opis_zamowienia>"), 1},
      {"another customer", Zamowienie("41", "KL-2", {"1:1:3.936"}), 1},
      {"the same order twice in one file", Zapisane + Zapisane, 1},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    ASSERT_TRUE(Importuj(P.Plik));
    EXPECT_EQ(W.Count("select count(*) from Dok where TypDok = 49"), 1);
    EXPECT_EQ(W.Scalar("select string_agg(TowId || ':' || IloscPlus, ';' order by Kolejnosc) from PozDok where DokId = " +
                       std::to_string(Id)),
              "1:1.0000");
    const std::string R = Odrzucone();
    size_t Ile = 0;
    // Counts each occurrence of the reason; the search restarts one byte on, so each match is
    // counted once.
    for (size_t P2 = R.find(Powod); P2 != std::string::npos; P2 = R.find(Powod, P2 + 1)) ++Ile;
    EXPECT_EQ(Ile, static_cast<size_t>(P.Odrzuconych)) << R;
    // The reject file exists exactly when at least one copy was refused.
    EXPECT_EQ(Jest("err_imp_dok_0001_t.xml"), P.Odrzuconych > 0);
  }
}

// An order the shop withdrew and then sent again unchanged used to be passed
// over as stored: it stayed inactive and the shop heard nothing. An order
// stored and still active is passed over whatever the back office saved
// since (a run stopped in the middle of its file, an edit, then the file read
// again used to refuse it as "istnieje już w bazie"); a withdrawn one is
// refused with the reason the shop reads.
TEST_F(ZamowieniaTestu, AnOrderSentAgainIsPassedOverWhileItsDocumentIsActiveWhateverWasSavedSince) {
  const std::string Usun = "<do_usuniecia>Y</do_usuniecia>";
  struct Przypadek {
    const char* Co;
    // What happens to the stored order of shop id Id before it comes again.
    std::function<void(const std::string& Id, int DokId)> Przedtem;
    bool WTymSamymPliku;  // withdrawn by the file that sends it again
    bool Pominiety;
    const char* Aktywny;
  };
  // The previous release wrote the document's change time after the fingerprint.
  auto LiniaPoprzedniejWersji = [&](int DokId) {
    // Appends a change time after the fingerprint in the meaning-96 line, so the fingerprint no
    // longer ends it.
    W.Sql->Exec("update TekstDok set Tekst = Tekst || '; Zmiana: 20250101120000000' where Znaczenie = 96 and DokId = " +
                std::to_string(DokId));
  };
  const Przypadek Przypadki[] = {
      {"unchanged", [](const std::string&, int) {}, false, true, "1"},
      {"its status confirmed to the shop",
       [&](const std::string&, int DokId) {
         // Opcja3 goes to 0 on the stored document; the resent order must still be passed over.
         W.Sql->Exec("update Dok set Opcja3 = 0 where DokId = " + std::to_string(DokId));
       },
       false, true, "1"},
      {"withdrawn by an earlier file",
       [&](const std::string& Id, int) { ASSERT_TRUE(Importuj(Zamowienie(Id, "KL-1", {"1:1:3.936"}, Usun))); }, false,
       false, "0"},
      {"withdrawn earlier in the same file", [](const std::string&, int) {}, true, false, "0"},
      {"saved in the back office",
       [&](const std::string&, int DokId) {
         // Loads the stored document and saves it with a new number through the document layer.
         auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
         D->Wczytaj(DokId);
         D->SetNrDok("ZAM/ZMIENIONY");
         D->Zapisz();
       },
       false, true, "1"},
      {"its document made into another", [&](const std::string&, int DokId) {
         // Moves only the document's change time, an hour on.
         W.Sql->Exec("update Dok set Zmiana = Zmiana + interval '1 hour' where DokId = " + std::to_string(DokId));
       }, false, true, "1"},
      {"stored by the previous release", [&](const std::string&, int DokId) { LiniaPoprzedniejWersji(DokId); }, false,
       true, "1"},
      {"stored by the previous release, then withdrawn",
       [&](const std::string&, int DokId) {
         LiniaPoprzedniejWersji(DokId);
         // The document is deactivated straight in the table after the older line form is written.
         W.Sql->Exec("update Dok set Aktywny = 0 where DokId = " + std::to_string(DokId));
       },
       false, false, "0"},
  };
  // Ids start at 61, so each case has its own order; DokId("61") below finds the first case's,
  // which was left unchanged.
  int N = 60;
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    const std::string Id = std::to_string(++N);
    const std::string Zapisane = Zamowienie(Id, "KL-1", {"1:1:3.936"});
    ASSERT_TRUE(Importuj(Zapisane));
    const int Dok = DokId(Id);
    ASSERT_GT(Dok, 0);
    P.Przedtem(Id, Dok);
    const int Dokumentow = W.Count("select count(*) from Dok");
    // When WTymSamymPliku holds, a withdrawal of the same id comes before the resent order in one
    // file.
    ASSERT_TRUE(Importuj((P.WTymSamymPliku ? Zamowienie(Id, "KL-1", {"1:1:3.936"}, Usun) : std::string()) + Zapisane));
    // No case adds a document: the resent order is either passed over or refused.
    EXPECT_EQ(W.Count("select count(*) from Dok"), Dokumentow);
    // In the withdrawn cases Aktywny stays 0; the resend does not bring the document back.
    EXPECT_EQ(W.Scalar("select Aktywny from Dok where DokId = " + std::to_string(Dok)), P.Aktywny);
    EXPECT_EQ(Zalogowano("Pomini\xEAto dokument\xF3w zapisanych ju\xBF w bazie: 1."), P.Pominiety);
    // The refusal reason appears exactly when the order is not passed over.
    EXPECT_EQ(Odrzucone().find("<przyczyna_bledu>UWAGA: Dokument o exDokId: " + Id + " istnieje ju\xBF w bazie. Nie "
                               "mo\xBFna edytowa\xE6 dokument\xF3w ju\xBF zapisanych. Dokument zostaje odrzucony."
                               "</przyczyna_bledu>") != std::string::npos,
              !P.Pominiety)
        << Odrzucone();
  }
  // The fingerprint ends the line.
  const std::string Linia = W.Scalar("select Tekst from TekstDok where Znaczenie = 96 and DokId = " +
                                     std::to_string(DokId("61")));
  // The marker is 52 bytes and must start 68 bytes before the end, which leaves 16 bytes of
  // fingerprint with nothing after it.
  EXPECT_EQ(Linia.find("; Import ze sklepu internetowego; Skr\xF3t zam\xF3wienia: "), Linia.size() - 68) << Linia;
}

TEST_F(ZamowieniaTestu, AnOrderMarkedForDeletionDeactivatesTheStoredOne) {
  const std::string Usun = "<do_usuniecia>Y</do_usuniecia>";
  ASSERT_TRUE(Importuj(Zamowienie("1", "KL-1", {"1:1:3.936"})));
  const int Id = DokId("1");
  // Withdrawing twice: each run deactivates the stored order and logs it without a reject file, so
  // a repeated withdrawal is not refused.
  for (int Raz = 0; Raz < 2; ++Raz) {
    ASSERT_TRUE(Importuj(Zamowienie("1", "KL-1", {"1:1:3.936"}, Usun)));
    EXPECT_EQ(W.Scalar("select Aktywny from Dok where DokId = " + std::to_string(Id)), "0");
    EXPECT_TRUE(Zalogowano("Dokument o id: " + std::to_string(Id) + " zosta\xB3 zapisany jako nie aktywny."));
    EXPECT_FALSE(Jest("err_imp_dok_0001_t.xml"));
  }
  // Order 2 was never stored, so its withdrawal is refused; order 3's lowercase y is no
  // withdrawal, and it is stored as a new order.
  ASSERT_TRUE(Importuj(Zamowienie("2", "KL-1", {"1:1:3.936"}, Usun) +
                       Zamowienie("3", "KL-1", {"1:1:3.936"}, "<do_usuniecia>y</do_usuniecia>")));
  EXPECT_NE(Odrzucone().find("<przyczyna_bledu>Importowany dokument jest oznaczony jako do usuni\xEA" "cia ale nie ma "
                             "dla niego odpowiedniego dokid w bazie (exDokId: 2), pomijam ten dokument</przyczyna_bledu>"),
            std::string::npos);
  EXPECT_GT(DokId("3"), 0);
}

TEST_F(ZamowieniaTestu, HeaderValuesFollowTheRecordAndTheHighestPaymentFormPassesBothChecks) {
  // With RezerwacjaStanuZamOdb 2 the order's reservation tag decides Opcja4 and the line kind: Y
  // gives 1 and kind 4, and lowercase y gives 0 and kind 0.
  K.RezerwacjaStanuZamOdb = 2;
  // Payment form 7 now exists; 8 does not.
  W.Sql->Exec("insert into FormaPlatnosci values (7, 'Karta')");
  auto Z = [](const std::string& Id, const std::string& Platnosc, const std::string& Extra) {
    std::string T = Zamowienie(Id, "KL-1", {"1:1:3.936"}, Extra);
    // 14 is the length of <platnosc_id>0, the payment id that Zamowienie writes.
    return T.replace(T.find("<platnosc_id>0"), 14, "<platnosc_id>" + Platnosc);
  };
  ASSERT_TRUE(Importuj(Z("1", "7", "<rezerwacja_stanu_towarow>Y</rezerwacja_stanu_towarow>") +
                       Z("2", "8", "") + Z("3", "4", "<rezerwacja_stanu_towarow>y</rezerwacja_stanu_towarow>"
                                                     "<rabat_procentowy>0.05</rabat_procentowy>")));
  // Order 2 with form 8 is refused, so two documents remain; order 3 takes its header rebate 0.05
  // as given.
  EXPECT_EQ(Dok("FormaPlat, Opcja4, RabatProc"), "7|1|0.0000;4|0|0.0500");
  EXPECT_EQ(W.Scalar("select string_agg(TypPoz::text, ',' order by DokId) from PozDok"), "4,0");
  EXPECT_NE(Odrzucone().find("<braki_pozostale> B\xB3\xEA" "dne id form p\xB3" "atno\x9C" "ci: 8</braki_pozostale>"),
            std::string::npos);
}

TEST_F(ZamowieniaTestu, AnOrderThatTheDatabaseRefusesIsRejectedAndTheNextIsStored) {
  // A quantity beyond the line's limits fails this order's save alone.
  ASSERT_TRUE(Importuj(Zamowienie("1", "KL-1", {"1:99999999999999999:3.936"}) + Zamowienie("2", "KL-2", {"1:1:3.936"})));
  // Order 1 leaves neither a document nor a line, and order 2 is stored with its one line.
  EXPECT_EQ(DokId("1"), -1);
  EXPECT_GT(DokId("2"), 0);
  EXPECT_EQ(W.Count("select count(*) from PozDok"), 1);
  EXPECT_NE(Odrzucone().find("<przyczyna_bledu>Problem przy imporcie dokumentu: "), std::string::npos) << Odrzucone();
  EXPECT_FALSE(B->GetCzyWTransakcji());
}


TEST_F(ZamowieniaTestu, TheCustomersTagsSetItsFieldsWithinTheirBounds) {
  XmlImport Czytnik(&K, M.get(), Loguj());
  Czytnik.ZnacznikDostawy = "dane_dostawy";
  auto Zapisany = [&](const std::string& Tagi) {
    TQXmlNode Klient;
    std::string T = "<nowy_kontrahent>" + Tagi + "</nowy_kontrahent>";
    Klient.Parse(T);
    // The returned id is read back through a fresh contractor object, so the checks see what was
    // stored.
    const int Id = Czytnik.ZapiszKontrahenta(-1, &Klient, nullptr, nullptr);
    auto Kth = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    Kth->Wczytaj(Id);
    return Kth;
  };
  auto A = Zapisany("<nazwa>A</nazwa><ma_u_nas_rabat>5</ma_u_nas_rabat><poziom_cen>3</poziom_cen>"
                    "<termin_platnosci>-5</termin_platnosci><czy_kontakt_umowa>Y</czy_kontakt_umowa>"
                    "<czy_odbiorca>Y</czy_odbiorca><realizuj_zam_przez>5</realizuj_zam_przez><wiek>40</wiek>"
                    "<adres_serwera_ftp>ftp.sklep.pl</adres_serwera_ftp><login_do_serwera>jan</login_do_serwera>");
  // Rebate 5 is held at 0.9999, a negative payment term gives 0, and czy_kontakt_umowa Y gives
  // Staly 2.
  EXPECT_EQ(A->PobierzRabatOdb(), 0.9999L);
  EXPECT_EQ(A->PobierzPoziomCenSprzedazy(), 3);
  EXPECT_EQ(A->PobierzTermPlatOdb(), 0);
  EXPECT_EQ(A->PobierzStaly(), 2);
  EXPECT_TRUE(A->CzyOdbiorca());
  // realizuj_zam_przez lands in description 77 and wiek in description 5.
  EXPECT_EQ(A->PobierzOpis(77), "5");
  EXPECT_EQ(A->PobierzOpis(5), "40");
  std::string Host, Uzytkownik, Haslo;
  int Port = 0;
  bool Pasywny = true;
  // The FTP address and login are kept in description 1 as one connection definition; with no
  // password tag the password is empty.
  ASSERT_TRUE(RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uzytkownik, Haslo, A->PobierzOpis(1)));
  EXPECT_EQ(Host + "|" + Uzytkownik + "|" + Haslo, "ftp.sklep.pl|jan|");
  // Out of their ranges, the numbers are passed over.
  auto B = Zapisany("<nazwa>B</nazwa><ma_u_nas_rabat>0.05</ma_u_nas_rabat><poziom_cen>8</poziom_cen>"
                    "<realizuj_zam_przez>6</realizuj_zam_przez><czy_odbiorca>y</czy_odbiorca>");
  // Rebate 0.05 is within its range and kept; price level 8 and realizuj_zam_przez 6 are out of
  // range and leave level 1 and an empty 77, and lowercase y is not taken as yes.
  EXPECT_EQ(B->PobierzRabatOdb(), 0.05L);
  EXPECT_EQ(B->PobierzPoziomCenSprzedazy(), 1);
  EXPECT_EQ(B->PobierzOpis(77), "");
  EXPECT_FALSE(B->CzyOdbiorca());
}

}  // namespace
