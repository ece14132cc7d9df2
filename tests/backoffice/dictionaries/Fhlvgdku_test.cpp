// The group changes of the kitchen printer number and of the batch profile
// on the real server: the head office's locks, the window, the groups of
// 100 committed one by one, an abort between groups and the summaries.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/LoginScript.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/backoffice/dictionaries/UslugiTowarowTestowe.h"
#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"

using hlvtest::RekaKarty;

namespace {

// Tests the group changes of the kitchen printer number and of the batch profile against the live
// database. The fixture inserts products 1001 to 1300, and every fifth gets printer 3 and profile
// 2. Each test selects ids into Zaznaczone, then queues the window callback through DialogOkna
// together with the message and password answers. It then calls ZmianaDrukarkiKuchennej or
// ZmianaProfiluPrtMag, which open the window. After Wyczysc, the recorded SQL texts in Wykonane
// and Otwarte are checked: Aktualizacje keeps the product updates, and IleId counts the ids each
// one lists. RegulaPola writes a head-office rule for a replicated field into CfgReplTow.
const int IDYES = 6, IDNO = 7, IDOK = 1;

struct ZmianaGrupowa : ::testing::Test, hlvtest::SlownikiNaBazie {
  TQelSetOfIntegers Zaznaczone{100};
  // Within 1001 to 1230, 230 / 5 = 46 products start with printer 3. "overriding system value"
  // lets the explicit TowId go into the identity column.
  ZmianaGrupowa() {
    // Products 1001..1300; every fifth has kitchen printer 3, the rest none.
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, NrDrukarki, ObslugaPartii) overriding system value "
        "select g, 'T' || g, case when g % 5 = 0 then 3 end, case when g % 5 = 0 then 2 end "
        "from generate_series(1001, 1300) g");
  }
  ~ZmianaGrupowa() override {
  }
  // Both ends of the range are selected.
  void Zaznacz(int Od, int Do) {
    for (int i = Od; i <= Do; ++i) Zaznaczone.Add(i);
  }
  // The head office's rule for a replicated field: 1 locked with the
  // product's change block, 2 locked for all its products.
  void RegulaPola(int Pole, const char* Tryb) {
    // The rule is added when missing and then set, so a second call for the same field overwrites
    // the first.
    const std::string Klucz = OpisPolaReplikacjiTowaru(Pole, true);
    TMCfgParam* P = M->CfgReplTow->FindParam(Klucz);
    if (!P) {
      P = M->CfgReplTow->Params()->Add();
      P->SetName(Klucz);
    }
    P->SetValue(Tryb);
  }
  std::vector<std::string> Aktualizacje() {
    std::vector<std::string> A;
    for (const auto& S : Wykonane)
      if (S.rfind("update Towar set", 0) == 0) A.push_back(S);
    return A;
  }
  // IleId counts the ids in the first "in (" list as one plus each comma after it; with no list it
  // returns 0. For example, "in (1, 2, 3)" gives 1 + 2 = 3.
  static int IleId(const std::string& S) {
    const size_t Od = S.find("where TowId in (");
    int N = Od == std::string::npos ? 0 : 1;
    for (size_t i = Od; N && i < S.size(); ++i) N += S[i] == ',';
    return N;
  }
  std::string OstatniKomunikat() { return hlvtest::LastMessageBoxText(); }
};

TEST_F(ZmianaGrupowa, NothingSelectedIsRefusedBeforeAnyWindow) {
  hlvtest::AnswerMessageBox(IDOK);
  // With nothing selected the change is refused with a message before any window opens, and it
  // returns false.
  EXPECT_FALSE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, -1));
  EXPECT_EQ(OstatniKomunikat(), "Nie zaznaczono ani jednego towaru.");
  EXPECT_EQ(hlvtest::TytulKomunikatu(), "Grupowa zmiana nr drukarki kuchennej");
}

TEST_F(ZmianaGrupowa, KitchenPrinterChangesInCommittedGroupsOf100) {
  Zaznacz(1001, 1230);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Grupowa zmiana numeru drukarki kuchennej");
    EXPECT_EQ(K.Tekst("MEdTowarow"), "230");
    EXPECT_EQ(K.Tekst("MEdBezBlokady"), "230");
    // Index 0 is "nie wybrano", so index n of the list picks number n.
    EXPECT_EQ(K.Pozycje("CbNumer"), "nie wybrano|1|2|3|4|5|6|7|8");
    EXPECT_EQ(K.Tekst("CbNumer"), "1");
    EXPECT_EQ(K.TekstPrzycisku("OK"), "Wykonaj");
    K.Wybierz("CbNumer", 3);
    // No keeps the window; the refused password keeps it too.
    hlvtest::AnswerMessageBox(IDNO);
    // Answering no to the confirmation leaves the window open.
    K.Klik("OK");
    EXPECT_EQ(K.ModalResult(), 0);
    EXPECT_EQ(OstatniKomunikat(), "Czy ustawić teraz numer drukarki kuchennej na wartość \"3\"\r\ndla 230 towarów ?");
    // With no password answer given, the OK click does not close the window.
    hlvtest::AnswerServicePasswordWindow({});
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    EXPECT_EQ(K.ModalResult(), 0);
    hlvtest::AnswerServicePasswordWindow({""});
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    hlvtest::AnswerMessageBox(IDOK);  // the summary
  });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1001));
  // 46 of them had 3 already: 184 change, in groups of 100 and 84.
  const auto A = Aktualizacje();
  ASSERT_EQ(A.size(), 2u);
  EXPECT_EQ(IleId(A[0]), 100);
  EXPECT_EQ(IleId(A[1]), 84);
  // Each group writes the number and both change stamps.
  EXPECT_EQ(A[1].substr(0, A[1].find("where")),
            "update Towar set\r\n NrDrukarki = 3,\r\n Zmiana = getdate(), ZmianaIstotna = getdate()\r\n");
  // With up to 255 products selected, the select names them in a where clause.
  EXPECT_EQ(Otwarte.back().substr(0, 44), "select TowId, NrDrukarki\r\nfrom Towar\r\nwhere ");
  EXPECT_EQ(W.Count("select count(*) from Towar where NrDrukarki = 3 and TowId between 1001 and 1230"), 230);
  // Only the 184 changed products got stamps. The 46 that already had 3 and the unselected
  // products with 3 keep null stamps.
  EXPECT_EQ(W.Count("select count(*) from Towar where NrDrukarki = 3 and ZmianaIstotna is not null"), 184);
  EXPECT_EQ(OstatniKomunikat(),
            "Operacja zakończona.\r\nZmieniono numer drukarki na \"3\" dla tylu towarów: 184.\r\n"
            "Tyle towarów pominięto: 46 bo już miały taki numer drukarki kuchennej.\r\n");
  // No transaction is left open after the groups.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // All 230 to change: groups of 100, 100 and 30.
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wybierz("CbNumer", 4);
    hlvtest::AnswerServicePasswordWindow({""});
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    hlvtest::AnswerMessageBox(IDOK);
  });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1001));
  const auto A2 = Aktualizacje();
  ASSERT_EQ(A2.size(), 3u);
  EXPECT_EQ(IleId(A2[0]), 100);
  EXPECT_EQ(IleId(A2[1]), 100);
  EXPECT_EQ(IleId(A2[2]), 30);
  EXPECT_EQ(W.Count("select count(*) from Towar where NrDrukarki = 4"), 230);
  EXPECT_NE(OstatniKomunikat().find("dla tylu towarów: 230.\r\nTyle towarów pominięto: 0 "), std::string::npos);
}

TEST_F(ZmianaGrupowa, NoneWritesNullAndFromTheWholeTableAbove255) {
  // 260 products are more than 255, so the select reads the whole table in id order instead of
  // listing ids.
  Zaznacz(1001, 1260);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // Index 0 writes null as the printer number.
    K.Wybierz("CbNumer", 0);
    hlvtest::AnswerServicePasswordWindow({""});
    hlvtest::AnswerMessageBox(IDYES);
    EXPECT_TRUE(K.Klik("OK"));
    EXPECT_EQ(K.ModalResult(), 1);
    EXPECT_EQ(OstatniKomunikat(),
              "Czy ustawić teraz numer drukarki kuchennej na wartość \"nie wybrano\"\r\ndla 260 towarów ?");
    hlvtest::AnswerMessageBox(IDOK);
  });
  Wyczysc();
  EXPECT_TRUE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1001));
  ASSERT_FALSE(Otwarte.empty());
  EXPECT_EQ(Otwarte.back(), "select TowId, NrDrukarki\r\nfrom Towar\r\norder by TowId");
  EXPECT_EQ(W.Count("select count(*) from Towar where NrDrukarki is not null"), 8);  // 1265..1300, not selected
  // 260 / 5 = 52 selected products had printer 3 and are cleared; the other 208 were already null
  // and are skipped.
  EXPECT_NE(OstatniKomunikat().find("\"nie wybrano\" dla tylu towarów: 52.\r\nTyle towarów pominięto: 208 "),
            std::string::npos);
}

TEST_F(ZmianaGrupowa, ProductsLockedByTheHeadOfficeAreLeftOut) {
  // These two network settings make the head-office locks apply. The next test leaves them out and
  // reads no locks.
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  M->IleSklepowWSieci = 4;
  // With rule 2 on field 15, every centrally managed product is locked.
  RegulaPola(15, "2");
  // 40 of the 250 are managed centrally.
  W.Sql->Exec("update Towar set CKU = 'C' || TowId where TowId between 1011 and 1050");
  Zaznacz(1001, 1250);
  // This answer is for the message that lists the locked products before the window opens.
  hlvtest::AnswerMessageBox(IDOK);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("MEdTowarow"), "250");
    // 250 selected less 40 locked leaves 210.
    EXPECT_EQ(K.Tekst("MEdBezBlokady"), "210");
    K.Klik("Anuluj");
  });
  Wyczysc();
  EXPECT_FALSE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1001));
  EXPECT_EQ(hlvtest::TytulKomunikatu(), "Towary z centralną blokadą numeru drukarki kuchennej");
  EXPECT_TRUE(Aktualizacje().empty());
  ASSERT_FALSE(Otwarte.empty());
  // The first query reads the lock data of the selected products that have a CKU.
  EXPECT_EQ(Otwarte[0].substr(0, 79),
            "select TowId, BlokZmian from Towar where CKU <> ''\r\nand TowId in (\r\n 1001, 1002");
  // The whole selection locked: the second message and no window.
  Zaznaczone.Clear();
  Zaznacz(1011, 1050);
  // Both messages are answered. The change stops silently without a window, which CichoPrzerwana
  // reports as true.
  hlvtest::AnswerMessageBox(IDOK);
  hlvtest::AnswerMessageBox(IDOK);
  EXPECT_TRUE(hlvtest::CichoPrzerwana(hlvtest::ZmianaDrukarkiKuchennej, M.get(), &Zaznaczone, 1011));
  EXPECT_EQ(OstatniKomunikat(), "Wszystkie zaznaczone towary mają zablokowaną zmianę numeru drukarki.");
  // Locked only while the product's change block is set (set A).
  RegulaPola(15, "1");
  // Under rule 1 only the ten products with BlokZmian set are locked, which leaves 30 of the 40.
  W.Sql->Exec("update Towar set BlokZmian = 1 where TowId between 1011 and 1020");
  hlvtest::AnswerMessageBox(IDOK);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("MEdBezBlokady"), "30");
    K.Klik("Anuluj");
  });
  // A cancelled window returns false.
  EXPECT_FALSE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1011));
}

TEST_F(ZmianaGrupowa, NotANetworkShopReadsNoLocks) {
  W.Sql->Exec("update Towar set CKU = 'C' || TowId, BlokZmian = 1 where TowId between 1001 and 1010");
  Zaznacz(1001, 1010);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("MEdBezBlokady"), "10");
    K.Klik("Anuluj");
  });
  Wyczysc();
  EXPECT_FALSE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1001));
  // Without the network settings no lock query is opened at all.
  EXPECT_TRUE(Otwarte.empty());
}

// The progress window of the change is brought out by the clock and its
// abort pressed while the worker waits after its first group.
TEST_F(ZmianaGrupowa, AnAbortKeepsTheGroupsCommittedBeforeIt) {
  Zaznacz(1001, 1300);
  std::atomic<bool> Przerwane{false};
  // The previous handler is kept, chained first, and restored after the change.
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* S, std::string& T, TMParams* P, TMQueryContext K,
                                    const Exception* E) {
    Poprzedni(S, T, P, K, E);
    // After each product update executes, the worker waits until Przerwane is set. The abort
    // therefore comes after exactly the first group of 100.
    if (K == mqcAfterExecSQL && T.rfind("update Towar set", 0) == 0)
      while (!Przerwane) Sleep(5);
  };
  hlvtest::DialogOkna([&](RekaKarty& K) {
    K.Wybierz("CbNumer", 5);
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    hlvtest::AnswerMessageBox(IDOK);
  });
  // The password is asked before the progress window comes.
  hlvtest::AnswerServicePasswordWindow({""});
  // The progress window's abort is pressed and Przerwane is handed over so the waiting worker can
  // go on.
  hlvtest::PrzerwijPostep(&Przerwane);
  EXPECT_TRUE(hlvtest::ZmianaDrukarkiKuchennej(M.get(), &Zaznaczone, 1001));
  B->GetBaza()->OnQuery = Poprzedni;
  // Only the first group of 100 stays changed, and the summary reports the abort.
  EXPECT_EQ(W.Count("select count(*) from Towar where NrDrukarki = 5"), 100);
  EXPECT_EQ(OstatniKomunikat(),
            "Operacja została przerwana !\r\nZmieniono numer drukarki na \"5\" dla tylu towarów: "
            "100.\r\nTyle towarów pominięto: 0 bo już miały taki numer drukarki kuchennej.\r\n");
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(ZmianaGrupowa, BatchProfileChangeSkipsProductsWithTheProfile) {
  hlvtest::ZDokumentyWykazuTowarow Dokumenty;
  Dokumenty->Profile = [](TDmHLVWDWykazy*) { return hlvtest::NazwyProfili({"Domyślny", "Daty", "Serie"}); };
  Zaznacz(1001, 1010);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Grupowa zmiana profilu obsługi partii towarów");
    EXPECT_EQ(K.Tekst("MEdTowarow"), "10");
    EXPECT_EQ(K.Pozycje("CbProfil"), "Domyślny|Daty|Serie");
    EXPECT_EQ(K.Tekst("CbProfil"), "Domyślny");
    // Index 2 is the profile that 1005 and 1010 already have, so 2 of the 10 are skipped and 8
    // change.
    K.Wybierz("CbProfil", 2);
    hlvtest::AnswerServicePasswordWindow({""});
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    EXPECT_EQ(OstatniKomunikat(), "Czy dla zaznaczonych towarów ustawić teraz wybrany profil obsługi partii ?");
    hlvtest::AnswerMessageBox(IDOK);
  });
  EXPECT_TRUE(hlvtest::ZmianaProfiluPrtMag(M.get(), &Zaznaczone, 1001));
  EXPECT_EQ(OstatniKomunikat(),
            "Operacja zakończona.\r\nZmieniono profil dla tylu towarów: 8.\r\n"
            "Tyle towarów pominięto: 2 bo już wcześniej miały wybrany ten profil.\r\n");
  // Profile 0 is written as 0; with none skipped the summary has one line.
  Zaznaczone.Clear();
  // Both products have profile 2. The default choice at index 0 writes 0, so neither is skipped.
  Zaznaczone.Add(1015);
  Zaznaczone.Add(1020);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    hlvtest::AnswerServicePasswordWindow({""});
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    hlvtest::AnswerMessageBox(IDOK);  // the summary
  });
  EXPECT_TRUE(hlvtest::ZmianaProfiluPrtMag(M.get(), &Zaznaczone, 1015));
  EXPECT_EQ(OstatniKomunikat(), "Operacja zakończona.\r\nZmieniono profil dla tylu towarów: 2.\r\n");
  EXPECT_EQ(W.Scalar("select string_agg(ObslugaPartii::text, ',') from Towar where TowId in (1015, 1020)"), "0,0");
}

}  // namespace
