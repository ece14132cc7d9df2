#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "exchange/Konfig.h"
#include "library/core/Qeltools.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using hlvtest::SlownikiNaBazie;

class KonfigNaBazie : public ::testing::Test {
protected:
  SlownikiNaBazie S;
  SkIntHLVKonfig k;

  void Wiersz(const std::string& grupa, const std::string& nazwa, const std::string& wartosc) {
    S.W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + grupa + "', '" + nazwa + "', '" +
                  wartosc + "')");
  }
  void Ustawienie(const std::string& nazwa, const std::string& wartosc) { Wiersz("SklepInternetowy", nazwa, wartosc); }
  std::string Wartosc(const std::string& nazwa) {
    return S.W.Scalar("select coalesce(max(ParWartosc), '<brak>') from Konfig where ParGrupa = 'SklepInternetowy' and "
                      "ParNazwa = '" + nazwa + "'");
  }
  int Wierszy(const std::string& wzorzec) {
    return S.W.Count("select count(*) from Konfig where ParGrupa = 'SklepInternetowy' and ParNazwa like '" + wzorzec +
                     "'");
  }
  static std::vector<int> Ids(TQelSetOfIntegers& z) {
    std::vector<int> w;
    for (int i = 0; i < z.GetCount(); ++i) w.push_back(z.GetValues(i));
    return w;
  }
};

TEST_F(KonfigNaBazie, EmptyGroupKeepsDefaultsAndStillReadsChangeTimes) {
  Wiersz("SklepInternetowy_Towar", "DataCzasOstatniejZmianyTow", "20240507123456789");
  Wiersz("SklepInternetowy_Kontrahnet", "DataCzasOstatniejZmianyKontr", "nie-data");
  k.Wczytaj(S.M.get());
  EXPECT_EQ(k.CoIleEksport, 10);
  EXPECT_TRUE(k.WysylacStali);
  EXPECT_EQ(k.SeparatorD, '.');
  EXPECT_EQ(k.Kategorie.GetCount(), 0);
  EXPECT_EQ(TdtTools(k.DataCzasOstatniejZmianyTow).ToString(fmtDateTimeCompressed), "20240507123456789");
  EXPECT_EQ(k.DataCzasZmianyTowDoZapisu, k.DataCzasOstatniejZmianyTow);
  EXPECT_EQ(k.DataCzasOstatniejZmianyKontr, 0);
  EXPECT_EQ(k.DataCzasZmianyKontrDoZapisu, 0);
}

TEST_F(KonfigNaBazie, TheDatabasesSerialNumberComesFromItsOwnGroup) {
  k.Wczytaj(S.M.get());
  EXPECT_EQ(k.NrSeryjnyBazy, "");
  Wiersz("BazaDanych", "NrSeryjny", " SKLEP-7 ");
  k.Wczytaj(S.M.get());
  EXPECT_EQ(k.NrSeryjnyBazy, "SKLEP-7");
}

TEST_F(KonfigNaBazie, StoredTextsReadByTheKindOfEachField) {
  const std::pair<const char*, const char*> wiersze[] = {
      {"Rozlaczaj", "2"},        {"WyslijNaFTP", "2"},          {"WysylacStali", "abc"},
      {"EkspCenyNetto", "abc"},  {"CoIleEksport", "x"},         {"CoIleImport", "7"},
      {"PortFTP", "-"},          {"LimitImp", "?"},             {"SeparatorD", ";"},
      {"RezerwacjaStanuZamOdb", "5"}, {"FolderFTP", "./out"},   {"RodzWysPotw", "258"},
      {"PolskieZnaki", "7"},     {"Nieznany", "x"}};
  for (const auto& [n, w] : wiersze) Ustawienie(n, w);
  k.Wczytaj(S.M.get());
  EXPECT_FALSE(k.Rozlaczaj);
  EXPECT_TRUE(k.WyslijNaFTP);
  EXPECT_FALSE(k.WysylacStali);   // unreadable: 0, whatever the default
  EXPECT_TRUE(k.WysylacOdbiorcy); // missing: the default
  EXPECT_TRUE(k.EkspCenyNetto);   // its fall-back number is 1
  EXPECT_EQ(k.CoIleEksport, 10);
  EXPECT_EQ(k.CoIleImport, 7);
  EXPECT_EQ(k.PortFTP, 21);
  EXPECT_EQ(k.LimitImp, -1);
  EXPECT_EQ(k.SeparatorD, '.');
  EXPECT_EQ(k.RezerwacjaStanuZamOdb, 0);
  EXPECT_EQ(k.DodKatFtp, "./out");
  EXPECT_EQ(k.RodzWysPotw, 2);  // the low 8 bits
  EXPECT_EQ(k.PolskieZnaki, 7);
}

TEST_F(KonfigNaBazie, IdListsAreCutIntoPiecesAndComeBackWhole) {
  k.Wczytaj(S.M.get());
  for (int id = 100; id < 200; ++id) k.Kategorie.Add(id);
  k.Asortymenty.Add(5);
  k.SeparatorD = ',';
  k.Zapisz(S.M.get());
  EXPECT_EQ(Wartosc("Kategorie_0").size(), 255u);
  EXPECT_EQ(Wartosc("Kategorie_1").size(), 144u);
  EXPECT_EQ(Wierszy("Kategorie%"), 2);
  EXPECT_EQ(Wartosc("Asortymenty_0"), "5");
  EXPECT_EQ(Wartosc("Rozlaczaj"), "0");
  EXPECT_EQ(Wartosc("EkspCenyNetto"), "1");
  EXPECT_EQ(Wartosc("SeparatorD"), ",");

  SkIntHLVKonfig drugi;
  drugi.Wczytaj(S.M.get());
  std::vector<int> oczekiwane;
  for (int id = 100; id < 200; ++id) oczekiwane.push_back(id);
  EXPECT_EQ(Ids(drugi.Kategorie), oczekiwane);
  EXPECT_EQ(Ids(drugi.Asortymenty), std::vector<int>{5});
  EXPECT_EQ(drugi.SeparatorD, ',');

  drugi.Kategorie.Clear();
  drugi.Zapisz(S.M.get());
  EXPECT_EQ(Wierszy("Kategorie%"), 0);
}

TEST_F(KonfigNaBazie, LegacySingleRowIsReadAndReplacedBySave) {
  Ustawienie("Kategorie", "3; 17;x;-4;250;");
  Ustawienie("Kategorie_0", "99");  // the single row wins
  k.Wczytaj(S.M.get());
  EXPECT_EQ(Ids(k.Kategorie), (std::vector<int>{3, 17, 250}));
  k.Zapisz(S.M.get());
  EXPECT_EQ(Wartosc("Kategorie"), "<brak>");
  EXPECT_EQ(Wartosc("Kategorie_0"), "3;17;250");
  EXPECT_EQ(Wartosc("Nieznany"), "<brak>");
}

TEST_F(KonfigNaBazie, ChangeTimeBecomesLastSentOnlyOnceStored) {
  k.DataCzasZmianyKontrDoZapisu = TdtTools().FromString("20240102030405006", fmtDateTimeCompressed).Value();
  k.ZapiszDateZmianyKontrahentow(nullptr);
  EXPECT_EQ(k.DataCzasOstatniejZmianyKontr, 0);
  k.ZapiszDateZmianyKontrahentow(S.M.get());
  EXPECT_EQ(k.DataCzasOstatniejZmianyKontr, k.DataCzasZmianyKontrDoZapisu);
  EXPECT_EQ(S.W.Scalar("select ParWartosc from Konfig where ParGrupa = 'SklepInternetowy_Kontrahnet' and "
                       "ParNazwa = 'DataCzasOstatniejZmianyKontr'"),
            "20240102030405006");
}

// What the bound's read left is stored with the bound and read with it; a
// bound stored by an earlier release, without it, reads with none.
TEST_F(KonfigNaBazie, BoundStateIsStoredAndReadWithTheBound) {
  k.DataCzasZmianyTowDoZapisu = TdtTools().FromString("20240102030405006", fmtDateTimeCompressed).Value();
  k.StanGranicyTowDoZapisu = "1200 45293.5 1190:45293.25";
  k.ZapiszDateZmianyTowarow(S.M.get());
  EXPECT_EQ(k.StanGranicyTow, "1200 45293.5 1190:45293.25");
  SkIntHLVKonfig Inna;
  Inna.WczytajDatyZmian(S.M.get());
  EXPECT_EQ(Inna.DataCzasOstatniejZmianyTow, k.DataCzasZmianyTowDoZapisu);
  EXPECT_EQ(Inna.StanGranicyTow, "1200 45293.5 1190:45293.25");
  EXPECT_EQ(Inna.StanGranicyTowDoZapisu, Inna.StanGranicyTow);
  EXPECT_EQ(Inna.StanGranicyKontr, "");
  S.W.Sql->Exec("delete from Konfig where ParNazwa = 'StanGranicy'");
  Inna.WczytajDatyZmian(S.M.get());
  EXPECT_EQ(Inna.StanGranicyTow, "");
}

// The state vouches for the bound to its millisecond, as the bound is
// stored: beside the bound another copy reads back, it reads as known.
TEST_F(KonfigNaBazie, ABoundStateReadsBesideItsBoundAsAnotherCopyReadsItBack) {
  THLVStanGranicy Stan;
  Stan.Xmax = "1200";
  Stan.Czas = 45293.5;
  for (const double Ulamek : {0.0, 0.3, 0.5, 0.7}) {
    k.DataCzasZmianyTowDoZapisu = 45293.4 + Ulamek / MSecsPerDay;
    k.StanGranicyTowDoZapisu = Stan.Tekst(k.DataCzasZmianyTowDoZapisu);
    k.ZapiszDateZmianyTowarow(S.M.get());
    SkIntHLVKonfig Inna;
    Inna.WczytajDatyZmian(S.M.get());
    EXPECT_FALSE(THLVStanGranicy::ZTekstu(Inna.StanGranicyTow, Inna.DataCzasOstatniejZmianyTow).Nieznany) << Ulamek;
  }
}

}  // namespace
