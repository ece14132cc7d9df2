/*
 * Checks the schedule store TDmHLVHarmonogramKolv against a test database, starting with its
 * static helpers for keys, row names and header values, then adding, reading, changing and
 * removing entries. An entry is a set of rows in the Konfig group 'HarmonogramKolv': an N header
 * row holding an active flag and two timestamps, numbered U rows for devices, and P rows for
 * parameters. Each add, change or removal leaves a text in Zmiana under its own action code. The
 * last test hooks the connection's query callback so that another connection writes between a
 * change's read and its write.
 */
#include "backoffice/devices/Dhlvhmsk.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using hlvtest::KodBledu;
using H = TDmHLVHarmonogramKolv;

namespace {

TEST(KluczeHarmonogramu, KeysRowNamesAndHeaderValues) {
  // Out-of-range arguments do not widen the key: 8, 25 and 61 come back as 1, 01 and 01, so the
  // key stays six characters.
  EXPECT_EQ(H::KluczWpisu(1, 8, 5, 3), "108053");
  EXPECT_EQ(H::KluczWpisu(8, 25, 61, 0), "101010");
  // The first argument picks the prefix, 1 giving U and 9 giving N. Both strings are trimmed
  // before they are joined, and an empty suffix adds nothing.
  EXPECT_EQ(H::NazwaWiersza(1, " 108053 ", " 0002 "), "U1080530002");
  EXPECT_EQ(H::NazwaWiersza(9, "108053", ""), "N108053");
  const TDateTime Zm = TdtTools().FromString("20240305083012345", fmtDateTimeCompressed).Value();
  // A zero time is written as an empty field, and milliseconds are dropped, so ...12345 is stored
  // as ...12.
  EXPECT_EQ(H::WartoscWpisu(true, 0, Zm), "1;20240305083012;");
  EXPECT_EQ(H::WartoscWpisu(false, Zm, Zm), "0;20240305083012;20240305083012");

  bool Aktywny = false;
  // Both times start at 1, so each expectation shows a value the parse wrote; an empty time field
  // parses as 0.
  TDateTime Z = 1, O = 1;
  H::RozbierzWartoscWpisu("1;;20240305083012", Aktywny, Z, O);
  EXPECT_TRUE(Aktywny);
  EXPECT_EQ(TdtTools(Z).ToString(fmtDateTimeCompressed), "20240305083012000");
  EXPECT_EQ(O, 0);
  H::RozbierzWartoscWpisu("1;2024030508;", Aktywny, Z, O);
  EXPECT_EQ(Z, 0);
  // Any flag other than '1' reads as inactive.
  H::RozbierzWartoscWpisu("x;20240305083012;2024x305083012", Aktywny, Z, O);
  EXPECT_FALSE(Aktywny);
  EXPECT_NE(Z, 0);
  EXPECT_EQ(O, 0);
}

// The fixture's configuration holds one visible and one hidden parameter, and its device set is
// filled out of order as 12, 3, 40.
struct Harmonogram : ::testing::Test, hlvtest::UrzadzeniaNaBazie {
  std::unique_ptr<TDmHLVHarmonogramKolv> Hm = TDmHLVWDBase::Utworz<TDmHLVHarmonogramKolv>(M.get());
  TMConfig Par{nullptr};
  TQelSetOfIntegers Urz{10};
  std::string Wartosc(const std::string& nazwa) {
    return W.Scalar("select ParWartosc from Konfig where ParGrupa = 'HarmonogramKolv' and ParNazwa = '" + nazwa + "'");
  }
  std::string Log(int akcja) {
    return W.Scalar("select Tekst from Zmiana where Akcja = " + std::to_string(akcja) + " order by ZmId desc limit 1");
  }
  Harmonogram() {
    TMCfgParam* P = Par.Params()->Add();
    P->SetName("RodzajTransmisji");
    P->SetValue("1");
    P = Par.Params()->Add();
    P->SetName("Ukryty");
    P->SetVisible(false);
    for (int U : {12, 3, 40}) Urz.Add(U);
  }
};

TEST_F(Harmonogram, AnEntryIsAddedWholeAndOnlyOnce) {
  Hm->DodajWpis(0, 8, 30, 3, &Par, &Urz, true);
  const std::string N = Wartosc("N008303");
  // Seventeen characters are '1;', a fourteen-digit change time and a closing ';', so the till
  // server's time field starts empty.
  ASSERT_EQ(N.size(), 17u);
  EXPECT_EQ(N.substr(0, 2), "1;");
  EXPECT_EQ(N.back(), ';');
  // Device rows are numbered from 0000 in ascending device order, not in the order the devices
  // were added.
  EXPECT_EQ(Wartosc("U0083030000"), "3");
  EXPECT_EQ(Wartosc("U0083030001"), "12");
  EXPECT_EQ(Wartosc("U0083030002"), "40");
  EXPECT_EQ(Wartosc("P008303RodzajTransmisji"), "1");
  // Only the visible parameter is stored; the hidden one gets no P row.
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParNazwa like 'P008303%'"), 1);
  EXPECT_EQ(Log(191), "pn:08:30/eksp. (ZAM_ZM_F)/3/T");

  Wyczysc();
  // Adding the same key again fails with 2912 before any statement runs, and it leaves no
  // transaction open.
  EXPECT_EQ(KodBledu([&] { Hm->DodajWpis(0, 8, 30, 3, &Par, &Urz, true); }), 2912);
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_FALSE(B->GetCzyWTransakcji());

  Hm->UsunWpis(0, 8, 30, 3, false);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'HarmonogramKolv'"), 0);
  EXPECT_EQ(Log(193), "pn:08:30/eksp.");
}

TEST_F(Harmonogram, ReadingAndChangingKeepTheTillServersTime) {
  Hm->DodajWpis(2, 23, 5, 4, nullptr, &Urz, false);
  // The header is marked inactive with an old change time and a till-server time. Rows are then
  // added that the reader must skip or take: non-numeric and negative device numbers, a padded
  // value, a parameter row with no name, one under another key and one foreign name.
  W.Sql->Exec("update Konfig set ParWartosc = '0;20240101000000;20240301101500' where ParNazwa = 'N223054'");
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('HarmonogramKolv', 'U2230540003', 'x'), "
              "('HarmonogramKolv', 'U2230540004', '-5'), ('HarmonogramKolv', 'P223054PoziomCen', ' 2 '), "
              "('HarmonogramKolv', 'P223054', '9'), ('HarmonogramKolv', 'P223055Inny', '9'), ('HarmonogramKolv', 'P223054Obcy', '8')");
  TMConfig Wczytane(nullptr);
  TQelSetOfIntegers Odczytane(10);
  bool Niedawno = true, Aktywny = true;
  TDateTime Ostatnio = 0, Zmieniony = 0;
  ASSERT_TRUE(Hm->WczytajWpis(2, 23, 5, 4, true, &Wczytane, &Odczytane, Niedawno, Ostatnio, Zmieniony, Aktywny));
  EXPECT_FALSE(Aktywny);
  EXPECT_FALSE(Niedawno);
  EXPECT_EQ(TdtTools(Ostatnio).ToString(fmtDateTimeCompressed), "20240301101500000");
  // The rows holding 'x' and '-5' are skipped, leaving the three devices written by DodajWpis.
  EXPECT_EQ(Odczytane.GetCount(), 3);
  ASSERT_EQ(Wczytane.Params()->Count(), 2);  // Obcy and PoziomCen, in name order
  EXPECT_EQ(Wczytane.FindParam("PoziomCen")->Value(), "2");
  // Dropping Obcy leaves PoziomCen as the only parameter the change below writes.
  delete Wczytane.FindParam("Obcy");
  // A key with no header row reads as false.
  EXPECT_FALSE(Hm->WczytajWpis(2, 23, 5, 3, true, nullptr, nullptr, Niedawno, Ostatnio, Zmieniony, Aktywny));

  // Without clearing, only what the group holds is filled.
  TMConfig Czesc(nullptr);
  TMCfgParam* Inny = Czesc.Params()->Add();
  Inny->SetName("Inny");
  Hm->WczytajWpis(2, 23, 5, 4, false, &Czesc, nullptr, Niedawno, Ostatnio, Zmieniony, Aktywny);
  EXPECT_EQ(Czesc.Params()->Count(), 1);
  EXPECT_EQ(Inny->Value(), "");

  Urz.Remove(40);
  // The change sets the active flag and refreshes the change time, but it keeps the till server's
  // time read earlier.
  Hm->ZmienWpis(2, 23, 5, 4, &Wczytane, &Urz, true);
  const std::string N = Wartosc("N223054");
  EXPECT_EQ(N.substr(0, 2), "1;");
  EXPECT_EQ(N.substr(16), ";20240301101500");
  EXPECT_NE(N.substr(2, 14), "20240101000000");
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParNazwa like 'U223054%'"), 2);
  EXPECT_EQ(Log(192), "śr:23:05/zm. poziomu cen (noc.)/2/T");
  // A missing entry is not changed.
  Wyczysc();
  Hm->ZmienWpis(3, 1, 1, 1, nullptr, &Urz, true);
  EXPECT_TRUE(Wykonane.empty());
}

// The till server records a run of the entry on another connection while the
// entry is changed here, between this change's read and its write: the change
// loses to it, runs again whole and keeps the recorded run's time.
TEST_F(Harmonogram, AChangeKeepsARunRecordedMeanwhile) {
  Hm->DodajWpis(2, 23, 5, 4, nullptr, &Urz, false);
  // The interleaved write reuses this entry's own change time, so only the flag and the
  // till-server field differ from what the change read.
  const std::string Zmiana = Wartosc("N223054").substr(2, 14);
  const auto Poprzedni = B->GetBaza()->OnQuery;
  // Restores the original hook even when a failed assertion ends the test early.
  auto Przywroc = ScopeExit([&] { B->GetBaza()->OnQuery = Poprzedni; });
  int Zapisy = 0;
  B->GetBaza()->OnQuery = [&](TMCustomDBLink* S, std::string& T, TMParams* Par, TMQueryContext K, const Exception* E) {
    // Only the first matching update triggers the interleaved write, so the repeated attempt runs
    // undisturbed.
    if (K == mqcBeforeExecSQL && T.rfind("update Konfig set ParWartosc", 0) == 0 && ++Zapisy == 1)
      W.Sql->Exec("update Konfig set ParWartosc = '0;" + Zmiana + ";20240301101500' where ParNazwa = 'N223054'");
    Poprzedni(S, T, Par, K, E);
  };
  Hm->ZmienWpis(2, 23, 5, 4, nullptr, &Urz, true);
  EXPECT_EQ(Zapisy, 2);
  const std::string N = Wartosc("N223054");
  EXPECT_EQ(N.substr(0, 2), "1;");
  EXPECT_EQ(N.substr(16), ";20240301101500");
  // The repeated attempt still leaves a single log text.
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 192"), 1);
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

}  // namespace
