// The main code change dialog on the real server: which options a product
// allows, how keys move between them, and what OK writes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "tests/backoffice/dictionaries/DialogiTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;

namespace {

const char* const Opcje[] = {"RbGlownyNadpisac", "RbGlownyDoDodatkowych", "RbNowyDoDodatkowych", "RbNieZmieniac"};

struct ZmianaKodu : ::testing::Test, hlvtest::SlownikiNaBazie {
  ZmianaKodu() {
    WczytajTowary();
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo')");
    W.Sql->Exec("update Towar set AsId = 11");
    // Loading the element reloads by change time, older than the buffer
    // here; the dialog's own reload has none.
    WczytajBufor();
  }

  // The options enabled, as "1" or "0" each.
  static std::string Wlaczone(RekaKarty& K) {
    std::string S;
    for (const char* O : Opcje) S += K.Wlaczona(O) ? '1' : '0';
    return S;
  }
  static int Wybrana(RekaKarty& K) {
    for (int I = 0; I < 4; ++I)
      if (hlvtest::OpcjaWybrana(K, Opcje[I])) return I + 1;
    return 0;
  }
  std::string Kod(int TowId) { return W.Scalar("select Kod from Towar where TowId = " + std::to_string(TowId)); }
  std::string KodyDod(int TowId) {
    return W.Scalar("select coalesce(string_agg(Kod || '/' || IleWKodzie::integer, ' ' order by Kolejnosc), '') "
                    "from KodDod where TowId = " + std::to_string(TowId));
  }
};

TEST_F(ZmianaKodu, TheOptionsFollowTheTypeAndTheTills) {
  struct {
    int TowId;
    const char *Status, *Wlaczone;
    unsigned Kolor;
  } Przypadki[] = {
      {1, "towar", "0011", 16773087},                   // on a till
      {2, "opakowanie zwrotne", "1001", 16773087},      // returnable packaging
      {3, "towar", "1111", 16773087},
      {4, "usunięty towar", "1111", 14672895},          // deleted
  };
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.TowId);
    hlvtest::DialogOkna([&](RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), "Nowy kod towaru");
      EXPECT_EQ(K.Tekst("PanNowyKod"), "NOWY1");
      EXPECT_EQ(K.Tekst("PanStatus"), P.Status);
      EXPECT_EQ(K.Tekst("PanStaryKod"), Kod(P.TowId));
      for (const char* N : {"PanTowar", "PanStatus", "PanStaryKod"}) EXPECT_EQ(hlvtest::KolorTla(K, N), P.Kolor);
      EXPECT_EQ(Wlaczone(K), P.Wlaczone);
      EXPECT_EQ(Wybrana(K), 4);
      if (P.TowId == 3) {
        EXPECT_TRUE(K.ZrzutPng("zmiana_kodu.png"));
      }
      if (P.TowId == 4) {
        EXPECT_TRUE(K.ZrzutPng("zmiana_kodu_usuniety.png"));
      }
      K.Klik("Anuluj");
    });
    EXPECT_FALSE(hlvtest::ZmienKod(M.get(), P.TowId, "NOWY1", 0));
  }
  EXPECT_EQ(hlvtest::KodBledu([&] { hlvtest::ZmienKod(M.get(), 999, "NOWY1", 0); }), 2001);
}

TEST_F(ZmianaKodu, KeysMoveBetweenEnabledOptionsWithoutWrapping) {
  W.Sql->Exec("insert into KasTow (KasaId, TowId, KodWyslany, FlagaExp) values (1, 3, '5900000000031', 0)");
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // Product 3 is on a till: the keys of options 1 and 2 do nothing.
    K.Klik("GlownyNadpisac");
    K.Klik("GlownyDoDodatkowych");
    EXPECT_EQ(Wybrana(K), 4);
    K.Klik("NowyDoDodatkowych");
    EXPECT_EQ(Wybrana(K), 3);
    EXPECT_TRUE(K.Aktywna("RbNowyDoDodatkowych"));
    K.Klik("PrevCtrl");  // option 2 is disabled: the focus stays
    EXPECT_TRUE(K.Aktywna("RbNowyDoDodatkowych"));
    K.Klik("NextCtrl");
    EXPECT_TRUE(K.Aktywna("RbNieZmieniac"));
    EXPECT_EQ(Wybrana(K), 4);
    K.Klik("NextCtrl");  // no wrap
    EXPECT_TRUE(K.Aktywna("RbNieZmieniac"));
    K.Klik("PrevCtrl");
    EXPECT_EQ(Wybrana(K), 3);
    // Ctrl+Enter on an option only stays; Enter confirms.
    K.Klik("CtrlEnter");
    EXPECT_EQ(K.ModalResult(), 0);
    EXPECT_TRUE(K.Aktywna("RbNowyDoDodatkowych"));
    EXPECT_EQ(K.TekstPrzycisku("OK"), "OK");
    K.Klik("Enter");
    EXPECT_EQ(K.ModalResult(), 1);
  });
  NazwaZaBuforem(3, "Nowy kod");
  EXPECT_TRUE(hlvtest::ZmienKod(M.get(), 3, "2900000000080", 0));
  EXPECT_EQ(Kod(3), "5900000000031");
  EXPECT_EQ(KodyDod(3), "5900000000062/6 2900000000080/1");
  EXPECT_EQ(NazwaWBuforze(3), "Nowy kod");  // read again into the buffer
}

TEST_F(ZmianaKodu, OkCarriesOutTheCheckedOptionInTheDatabase) {
  struct {
    int TowId;
    const char* Klawisz;
    long double IleWKodzie;
    const char *Kod, *KodyDod;
  } Przypadki[] = {
      {3, "GlownyNadpisac", 6, "2900000000011", "5900000000062/6"},
      {3, "GlownyDoDodatkowych", 6, "2900000000028", "5900000000062/6 2900000000011/1"},
      {3, "NowyDoDodatkowych", 6, "2900000000028", "5900000000062/6 2900000000011/1 2900000000035/6"},
      {3, "NowyDoDodatkowych", 0, "2900000000028",
       "5900000000062/6 2900000000011/1 2900000000035/6 2900000000042/1"},
      {3, "NieZmieniac", 6, "2900000000028",
       "5900000000062/6 2900000000011/1 2900000000035/6 2900000000042/1"},
      {2, "GlownyNadpisac", 0, "2900000000059", ""},
      {2, "NowyDoDodatkowych", 0, "2900000000059", ""},  // not for packaging: nothing
  };
  const char* Nowe[] = {"2900000000011", "2900000000028", "2900000000035", "2900000000042",
                        "2900000000066", "2900000000059", "2900000000073"};
  int I = 0;
  for (auto& P : Przypadki) {
    SCOPED_TRACE(I);
    hlvtest::DialogOkna([&](RekaKarty& K) {
      K.Klik(P.Klawisz);
      K.Klik("OK");
    });
    EXPECT_TRUE(hlvtest::ZmienKod(M.get(), P.TowId, Nowe[I++], P.IleWKodzie));
    EXPECT_EQ(Kod(P.TowId), P.Kod);
    EXPECT_EQ(KodyDod(P.TowId), P.KodyDod);
  }
  // OK with nothing to change still reloads the product; Anuluj does not.
  WczytajBufor();  // the cases above changed the product after the buffer was read
  NazwaZaBuforem(3, "Bez zmian");
  hlvtest::DialogOkna([&](RekaKarty& K) { K.Klik("Anuluj"); });
  EXPECT_FALSE(hlvtest::ZmienKod(M.get(), 3, "2900000000097", 0));
  EXPECT_NE(NazwaWBuforze(3), "Bez zmian");
  hlvtest::DialogOkna([&](RekaKarty& K) { K.Klik("OK"); });
  EXPECT_TRUE(hlvtest::ZmienKod(M.get(), 3, "2900000000097", 0));
  EXPECT_EQ(NazwaWBuforze(3), "Bez zmian");
  // A short name was made for every new additional code.
  EXPECT_EQ(Liczba("select count(*) from KodDod where TowId = 3 and coalesce(trim(Skrot), '') = ''"), 0);
}

}  // namespace
