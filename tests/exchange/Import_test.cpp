// The order import against the real database: a file of orders becomes
// kind-49 customer-order documents with their customers, texts, lines and
// lot data, and the refused orders go to the reject file.
#include "exchange/Import.h"

#include <gtest/gtest.h>

#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Xmlfimp.h"
#include "tests/exchange/ImportTestUtil.h"

namespace {

using hlvtest::PlikZamowien;
using hlvtest::Zamowienie;

class ImportZamowien : public ::testing::Test, public hlvtest::SwiatImportu {
 protected:
  std::string Dok(const std::string& Kolumny, const std::string& Gdzie = "TypDok = 49") {
    return W.Scalar("select string_agg(concat_ws('|', " + Kolumny + "), ';' order by DokId) from Dok where " + Gdzie);
  }
  std::string Teksty(int DokId) {
    return W.Scalar("select string_agg(Znaczenie || '=' || Tekst, ';' order by Znaczenie) from TekstDok where DokId = " +
                    std::to_string(DokId) + " and Znaczenie <> 96");
  }
  int DokId(const std::string& IdSklepu) {
    return W.Count("select coalesce(max(DokId), -1) from TekstDok where Znaczenie = 16 and Tekst = '" + IdSklepu + "'");
  }
};

TEST_F(ImportZamowien, TheThreeOrderFileStoresTheGoodOrderAndWritesTheOthersToTheRejectFile) {
  K.PolskieZnaki = kpzLatin2;
  Zapisz("imp_dok_0001_trzy.xml", hlvtest::Fixture("imp_dok_0001_trzy.xml"));
  ASSERT_TRUE(Importer()->WykonajImport());

  // One order, kind 49 from the shop, waiting, never confirmed, no reservation;
  // its number is the numbering's and its sums are those of its lines.
  EXPECT_EQ(W.Count("select count(*) from Dok"), 1);
  const int Id = DokId("1001");
  EXPECT_EQ(Dok("TypDok, Opcja1, Opcja2, Opcja3, Opcja4, MagId, UzId, NrDok, FormaPlat, PoziomCen, Data, DataDod, "
                "Netto, Podatek, Razem, DoZaplaty, Aktywny"),
            "49|0|1|-1|0|1|1|ZAM/ODB/26/1|2|1|2026-05-07 00:00:00|2026-05-09 00:00:00|12.3900|1.7700|14.1600|14.1500|1");
  EXPECT_EQ(Teksty(Id), "8=Faktura sprzeda\xBFy;16=1001;17=Prosz\xEA dzwoni\xE6 & puka\xE6;28=FV 12/2026;"
                        "71=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1;80=dziesi\xB9ty;117=1");
  const std::string Linia = W.Scalar("select Tekst from TekstDok where Znaczenie = 96");
  EXPECT_NE(Linia.find("; Status: oczekuje; U\xBFytkownik:  o id = 1; Import ze sklepu internetowego"),
            std::string::npos)
      << Linia;
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', Kolejnosc, TowId, TypPoz, IloscPlus, Metoda, CenaDomyslna, "
                     "CenaPrzedRab, RabatProc, CenaPoRab, Wartosc, Stawka, CenaDet), ';' order by Kolejnosc) from PozDok"),
            "1|1|0|2.0000|3|3.2000|3.2000|0.0000|3.2000|6.4000|2300|3.2000;"
            "2|3|0|2.0000|4|2.9900|2.9900|0.0000|2.9900|5.9800|500|2.9900");
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', Kolejnosc, TypPartii, TowId, Cecha1, Cecha2), ';' order by "
                     "Kolejnosc) from Partia"),
            "1|3|1|krojony|;2|3|3||bez laktozy");

  // The new customer, with its delivery and invoice groups, shipping kind and courier.
  const std::string KontrId = W.Scalar("select KontrId from DokKontr");
  EXPECT_EQ(W.Scalar("select concat_ws('|', Nazwa, Ulica, Kod, Miasto) from Kontrahent where KontrId = " + KontrId),
            "Jan \xA3\xEA" "cki|D\xB3uga 5|90-001|\xA3\xF3" "d\x9F");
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
  EXPECT_EQ(Pliki(), std::vector<std::string>{"err_imp_dok_0001_trzy.xml"});
  EXPECT_TRUE(Zalogowano("UWAGA: Dokument o id 1002zostaje odrzucony. Powody odrzucenia poni\xBF" "ej:"));
}

}  // namespace
