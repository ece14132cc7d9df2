// Shared resources of the system-parameter module.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/vcl/Graphics.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/framework/ElemTestUtil.h"
#include "tests/backoffice/framework/ListaMagazynowTestowa.h"

using hlvtest::KodBledu;

namespace {

// Copies the set's values in index order into a vector, so EXPECT_EQ can compare them with a
// literal list; an empty set gives an empty vector.
std::vector<int> Zbior(TQelSetOfIntegers& S) {
  std::vector<int> V;
  for (int i = 0; i < S.GetCount(); ++i) V.push_back(S.GetValues(i));
  return V;
}

// Fixture on the connected test database with the system-parameter module M; its helpers write a
// configuration parameter by number and replace the user's warehouse list in the database state.
struct ZasobyWykazow : ::testing::Test, hlvtest::ElementyNaBazie {
  // Stores the text as given, so cases such as "-2" or "" reach the module's own reading of the
  // parameter.
  void Parametr(short Numer, const std::string& Wartosc) { M->ParametrKonfiguracji(Numer, true)->SetValue(Wartosc); }
  void MagazynyUzytkownika(std::initializer_list<int> Ids) {
    // Cleared first, so each call replaces the list rather than adding to it; an empty list leaves
    // the user with no warehouses.
    hlvtest::StanBazy(B).MagazynyUzytkownika().Clear();
    for (int Id : Ids) hlvtest::StanBazy(B).MagazynyUzytkownika().Add(Id);
  }
};

TEST_F(ZasobyWykazow, NetworkRole) {
  // Each case gives the shop-number text for parameter 224, the shop count set on the module, the
  // expected answer and the number the check should report.
  struct {
    const char* NrSklepu;
    int Ile;
    bool Wynik;
    int Nr;
  } Przypadki[] = {
      {"5", 3, true, 3}, {"2", 3, true, 2}, {"5", 0, false, 0}, {"-2", 3, false, 0}, {"0", 3, false, 0},
  };
  // Traced: "5" with count 3 answers true and reports 3, "2" with count 3 reports 2, and a zero
  // count or a number of "-2" or "0" answers false with 0; the count always comes back unchanged.
  for (auto& P : Przypadki) {
    Parametr(224, P.NrSklepu);
    M->IleSklepowWSieci = P.Ile;
    // The -9 starting values show that both outputs are written even when the check answers false.
    int Nr = -9, Ile = -9;
    EXPECT_EQ(M->CzySklepWSieci(Nr, Ile, false), P.Wynik) << P.NrSklepu << "/" << P.Ile;
    EXPECT_EQ(Nr, P.Nr);
    EXPECT_EQ(Ile, P.Ile);
    // With its last argument true the same check raises instead of answering: no error code where
    // the case passes, 2863 where it fails.
    EXPECT_EQ(KodBledu([&] { M->CzySklepWSieci(Nr, Ile, true); }), P.Wynik ? 0 : 2863);
  }
  // A head office: its own number reads 0, so it is no shop, whatever the count.
  M->CentralaSieci = true;
  // A zero count and number "0" let the head-office check and the shop check run on the same
  // state.
  M->IleSklepowWSieci = 0;
  Parametr(224, "0");
  int Nr, Ile = -1;
  // With the head-office flag on, the check reports the count and raises nothing even with its
  // raising argument set.
  EXPECT_TRUE(M->CzyCentralaSieci(Ile, true));
  EXPECT_EQ(Ile, 0);
  EXPECT_FALSE(M->CzySklepWSieci(Nr, Ile, false));
  M->CentralaSieci = false;
  M->IleSklepowWSieci = 4;
  // With the flag off it answers false but still reports the count of 4; asked to raise, it gives
  // code 2862.
  EXPECT_FALSE(M->CzyCentralaSieci(Ile, false));
  EXPECT_EQ(Ile, 4);
  EXPECT_EQ(KodBledu([&] { M->CzyCentralaSieci(Ile, true); }), 2862);
}

TEST_F(ZasobyWykazow, DefaultWarehouse) {
  Parametr(28, "1");
  Parametr(29, "7");
  Parametr(51, "1");
  MagazynyUzytkownika({4, 7});
  // The expectations trace as: list {4, 7} gives 4 without the flag and 7 with it, list {7, 1}
  // gives 1, an empty list gives 1, and with parameter 51 at "0" the list {4, 7} gives 1.
  EXPECT_EQ(M->GetDomyslnyMagazyn(false), 4);
  EXPECT_EQ(M->GetDomyslnyMagazyn(true), 7);
  MagazynyUzytkownika({7, 1});
  EXPECT_EQ(M->GetDomyslnyMagazyn(false), 1);
  MagazynyUzytkownika({});
  EXPECT_EQ(M->GetDomyslnyMagazyn(false), 1);
  MagazynyUzytkownika({4, 7});
  Parametr(51, "0");
  EXPECT_EQ(M->GetDomyslnyMagazyn(false), 1);
}

TEST_F(ZasobyWykazow, UsersWarehouses) {
  // Only warehouses 1 and 4 exist, which is what makes the user's 7 drop out below.
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'Glowny'), (4, 'Drugi')");
  TQelSetOfIntegers S(100);
  Parametr(51, "1");
  MagazynyUzytkownika({4, 7});  // 7 no longer exists
  // With parameter 51 at "1" the call answers true and the set keeps only the user's warehouses
  // that exist; a null set is accepted too.
  EXPECT_TRUE(M->PobierzMagazynyUzytkownika(&S));
  EXPECT_EQ(Zbior(S), std::vector<int>{4});
  EXPECT_TRUE(M->PobierzMagazynyUzytkownika(nullptr));
  Parametr(51, "0");
  // With "0" the call answers false and the set holds every existing warehouse.
  EXPECT_FALSE(M->PobierzMagazynyUzytkownika(&S));
  EXPECT_EQ(Zbior(S), (std::vector<int>{1, 4}));
  // With the warehouse list's library registered, the rows of a list of
  // its own are the warehouses, and the list is freed after the call.
  int Id = Wstaw("Magazyn z listy");
  int Utworzone = 0;
  // The factory counts its calls, showing that the module creates the list once for this call.
  HLVZarejestrujCzlon<TDmHLVListaMagazynow>([&](TDmHLVWDWykazy* Wykazy) {
    ++Utworzone;
    return TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, Wykazy);
  });
  // The counter is static and shared by all tests, so it is reset before being checked.
  TDmHLVListaMagazynow::Zwolnione = 0;
  EXPECT_FALSE(M->PobierzMagazynyUzytkownika(&S));
  // Unregistered straight after the call, so later tests see the module without this list.
  HLVWyrejestrujCzlon<TDmHLVListaMagazynow>();
  EXPECT_EQ(Utworzone, 1);
  EXPECT_EQ(TDmHLVListaMagazynow::Zwolnione, 1);
  EXPECT_EQ(M->ListaMagazynow.Obiekt(), nullptr);
  EXPECT_EQ(Zbior(S), std::vector<int>{Id});
}

TEST_F(ZasobyWykazow, Upgrade117FollowsTheRecordedExternalUpgrades) {
  EXPECT_FALSE(M->CzyUpgrade117());
  // The module reads the upgrade from the same database object B, so recording it there turns the
  // answer to true.
  B->DodajWykrytyUpgrade(117, "Partie");
  EXPECT_TRUE(M->CzyUpgrade117());
}

// Fixture with a temporary folder holding a copy of a real JPEG and a file named as a JPEG but
// holding text; the folder goes into the connection's "Zdjecia" parameter padded with spaces.
struct ZasobyWykazowZdjecia : ZasobyWykazow {
  hlvtest::TempDir Zdjecia;
  void SetUp() override {
    std::filesystem::copy_file(HLV_FIXTURES_DIR "/backoffice/framework/zdjecie.jpg", Zdjecia.Path() + "/foto.jpg");
    std::ofstream(Zdjecia.Path() + "/zepsute.jpg") << "to nie jest JPEG";
    W.SetParam("Zdjecia", " " + Zdjecia.Path() + " ");
  }
};

TEST_F(ZasobyWykazowZdjecia, PhotoFolder) {
  // K starts as "x" to show that the call overwrites it with the trimmed folder.
  std::string K = "x";
  EXPECT_TRUE(M->PobierzKatalogZdjec(&K));
  EXPECT_EQ(K, Zdjecia.Path());
  EXPECT_TRUE(M->PobierzKatalogZdjec(nullptr));
  W.SetParam("Zdjecia", Zdjecia.Path() + "/brak");
  // A folder that does not exist answers false and empties K, as does a parameter of spaces only.
  EXPECT_FALSE(M->PobierzKatalogZdjec(&K));
  EXPECT_EQ(K, "");
  W.SetParam("Zdjecia", "  ");
  EXPECT_FALSE(M->PobierzKatalogZdjec(&K));
}

TEST_F(ZasobyWykazowZdjecia, LoadingARealJpeg) {
  TPicture Obraz;
  EXPECT_TRUE(M->WczytajZdjecie(" foto.jpg ", &Obraz, true, ""));
  // ASSERT rather than EXPECT, so the pixel reads below never run on a picture of another size.
  ASSERT_EQ(Obraz.Width(), 16);
  ASSERT_EQ(Obraz.Height(), 8);
  // Sampled at mid-height near each edge; TColor keeps red in its lowest byte and blue in its
  // third, hence the mask and the shift by 16.
  TColor Lewy = Obraz.Bitmap()->Canvas()->Pixels(2, 4), Prawy = Obraz.Bitmap()->Canvas()->Pixels(13, 4);
  EXPECT_GT(Lewy & 0xFF, 150u) << std::hex << Lewy;            // red on the left
  EXPECT_GT((Prawy >> 16) & 0xFF, 150u) << std::hex << Prawy;  // blue on the right

  // The folder given wins over the connection's.
  W.SetParam("Zdjecia", "");
  TPicture Drugi;
  EXPECT_FALSE(M->WczytajZdjecie("foto.jpg", &Drugi, false, ""));
  // The folder argument is trimmed the same way the parameter is.
  EXPECT_TRUE(M->WczytajZdjecie("foto.jpg", &Drugi, false, " " + Zdjecia.Path()));
  EXPECT_EQ(Drugi.Width(), 16);
}

TEST_F(ZasobyWykazowZdjecia, MissingEmptyAndBrokenFiles) {
  TPicture Obraz;
  // A name of spaces answers false without raising, even with the raising argument set.
  EXPECT_FALSE(M->WczytajZdjecie("   ", &Obraz, true, ""));
  EXPECT_FALSE(M->WczytajZdjecie("brak.jpg", &Obraz, false, ""));
  try {
    M->WczytajZdjecie("brak.jpg", &Obraz, true, "");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Nie znaleziono pliku zdjęcia");
  }
  // A null picture answers false without raising, even with the raising argument set.
  EXPECT_FALSE(M->WczytajZdjecie("foto.jpg", nullptr, true, ""));
  EXPECT_FALSE(M->WczytajZdjecie("zepsute.jpg", &Obraz, false, ""));
  // The text-filled file is only refused when raising is off; with it on, the load error
  // propagates.
  EXPECT_THROW(M->WczytajZdjecie("zepsute.jpg", &Obraz, true, ""), std::exception);
}

TEST_F(ZasobyWykazow, LocalFilesLock) {
  EXPECT_TRUE(M->ZablokujLokalnePliki(true, "Eksport"));
  M->OdblokujLokalnePliki();

  // The process id keeps the mutex name apart from other test processes running at the same time.
  const std::string Nazwa = "HlvTestLokalnePliki" + std::to_string(::getpid());
  M->MutexLokalnychPlikow = new TNamedMutex(Nazwa);
  EXPECT_TRUE(M->ZablokujLokalnePliki(true, "Eksport"));
  M->OdblokujLokalnePliki();

  TNamedMutex Inny(Nazwa);
  // Another holder takes the mutex at once, so the module's attempts below must wait.
  ASSERT_EQ(Inny.Acquire(0), wrSignaled);
  auto Start = std::chrono::steady_clock::now();
  // The non-raising attempt waits about a second, at least 900 ms as measured, before it gives up.
  EXPECT_FALSE(M->ZablokujLokalnePliki(false, "Eksport"));
  EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(900));
  try {
    // The raising attempt throws EHLVWDError with code 2929 and the operation's text it was given.
    M->ZablokujLokalnePliki(true, "Eksport katalogu");
    FAIL();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2929);
    EXPECT_EQ(E.Tekst, "Eksport katalogu");
  }
  Inny.Release();
  EXPECT_TRUE(M->ZablokujLokalnePliki(false, "Eksport"));
  M->OdblokujLokalnePliki();
}

struct ZasobyWykazowZmianaStawek : ZasobyWykazow {
  void SetUp() override {
    // "if not exists" lets SetUp run on a database whose tables already have these columns.
    for (const char* Sql : {"alter table Dok add column if not exists MagId integer",
                            "alter table Dok add column if not exists Aktywny smallint not null default 1",
                            "alter table PozDok add column if not exists TypPoz smallint not null default 0",
                            "alter table PozDok add column if not exists Stawka smallint",
                            "alter table PozDok add column if not exists CenaPoRab numeric(15,4)",
                            "alter table PozDok add column if not exists CenaDet numeric(15,4)"})
      W.Sql->Exec(Sql);
    // The rate-change document of 2026-07-01, lines for warehouses 1 and 2,
    // and one document of another kind the same day.
    Dokument(1, 100, 1, 1, "2300", "10.5", "12.99");
    Dokument(2, 100, 2, 1, "800", "20.25", "21.87");
    Dokument(3, 1, 3, 1, "500", "1", "1");
    // Four documents on the same day: rate-change lines for warehouses 1 and 2, one of type 1, and
    // one inactive.
    Dokument(4, 100, 3, 0, "0", "7", "7");  // inactive
    TDateTime Zmiana;
    TryEncodeDate(2026, 7, 1, Zmiana);
    DzienZmiany = Zmiana;
    // Stored as the change day plus half a day, so DzienZmiany - 0.2 lies before that moment and
    // DzienZmiany + 0.7 after it.
    M->ParametrDataZmianyStawekVAT->SetAsDateTime(Zmiana + 0.5);
  }
  void Dokument(int Kolejny, int Typ, int Mag, int Aktywny, const char* Stawka, const char* Zak, const char* Det) {
    // Inserts the header, takes its id from "returning", then adds one line for item 10 with the
    // given rate and prices as SQL literals.
    std::string Id = W.Scalar("insert into Dok (TypDok, Data, KolejnyWDniu, MagId, Aktywny) values (" +
                              std::to_string(Typ) + ", '2026-07-01 00:00:00', " + std::to_string(Kolejny) + ", " +
                              std::to_string(Mag) + ", " + std::to_string(Aktywny) + ") returning DokId");
    W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, Stawka, CenaPoRab, CenaDet) values (" + Id +
                ", 1, 10, 4, " + Stawka + ", " + Zak + ", " + Det + ")");
  }
  TDateTime DzienZmiany = 0;
};

TEST_F(ZasobyWykazowZmianaStawek, SalesDataOfTheVatChangeDay) {
  short Stawka = -9;
  long double Zak = -9, Det = -9;
  // Moments after the stored change moment answer false and leave the -9 sentinels untouched.
  EXPECT_FALSE(M->PobierzDaneSprzedZmianyStawekVat(10, -1, DzienZmiany + 0.7, &Stawka, &Zak, &Det));
  EXPECT_FALSE(M->PobierzDaneSprzedZmianyStawekVat(10, -1, DzienZmiany + 3, &Stawka, &Zak, &Det));
  EXPECT_EQ(Stawka, -9);

  // A zero date gives warehouse 1's line: rate 2300, prices 10.5 and 12.99.
  EXPECT_TRUE(M->PobierzDaneSprzedZmianyStawekVat(10, -1, 0, &Stawka, &Zak, &Det));
  EXPECT_EQ(Stawka, 2300);
  EXPECT_NEAR(static_cast<double>(Zak), 10.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(Det), 12.99, 1e-12);

  EXPECT_TRUE(M->PobierzDaneSprzedZmianyStawekVat(10, 2, DzienZmiany - 0.2, &Stawka, &Zak, &Det));
  EXPECT_EQ(Stawka, 800);
  EXPECT_NEAR(static_cast<double>(Zak), 20.25, 1e-12);
  EXPECT_NEAR(static_cast<double>(Det), 21.87, 1e-12);

  // Warehouse 5 has no document yet gets warehouse 1's values, and a null purchase-price pointer
  // is accepted.
  EXPECT_TRUE(M->PobierzDaneSprzedZmianyStawekVat(10, 5, 0, &Stawka, nullptr, &Det));
  EXPECT_EQ(Stawka, 2300);
  EXPECT_NEAR(static_cast<double>(Det), 12.99, 1e-12);

  // Item 11 has no line; an empty change-date parameter also answers false.
  EXPECT_FALSE(M->PobierzDaneSprzedZmianyStawekVat(11, -1, 0, &Stawka, &Zak, &Det));
  M->ParametrDataZmianyStawekVAT->SetValue("");
  EXPECT_FALSE(M->PobierzDaneSprzedZmianyStawekVat(10, -1, 0, &Stawka, &Zak, &Det));
}

}  // namespace
