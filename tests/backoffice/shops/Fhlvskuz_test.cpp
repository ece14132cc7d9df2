/*
 * Tests the dialog that sets which users are linked to a shop contractor at the head office. The
 * fixture saves a shop contractor, links ZOSIA through a direct insert and reloads the contractor.
 * Dialog queues the script for the dialog, and WyborAdama, called inside that script, queues the
 * answer for the user list that Zastosuj opens. The dialog changes only the contractor object:
 * Anuluj restores the earlier list, OK keeps the new one, and the link table is left as it was.
 */
#include "backoffice/shops/Fhlvskuz.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/backoffice/framework/ObrazekFormularzaTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// A shop at the head office with ZOSIA assigned; the user list, when asked,
// answers with ADAM alone.
struct UzytkownicySklepu : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<TDmHLVKontrahent> K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  int Adam = -1;
  UzytkownicySklepu() {
    // The head-office flag is set for these tests and cleared again in the destructor.
    B.Wykazy()->CentralaSieci = true;
    B.Prawo(0, true);
    K->UstawNazwe("Sklep");
    K->UstawJestSklepem(true);
    const int Id = K->Zapisz();
    B.Sql("insert into Uzytkownik (Identyfikator, Nazwisko) values ('ZOSIA', 'Zofia'), ('ADAM', 'Adam')");
    B.Sql("insert into PowiazanieSklep (SklepId, Id, Typ, Aktywny) select " + std::to_string(Id) +
          ", UzId, 1, 1 from Uzytkownik where Identyfikator = 'ZOSIA'");
    // Adam's id is read back so that the list answer and later checks can compare against it.
    Adam = B.Liczba("select UzId from Uzytkownik where Identyfikator = 'ADAM'");
    K->Wczytaj(Id);
  }
  ~UzytkownicySklepu() override { B.Wykazy()->CentralaSieci = false; }
  // The user list window the dialog's "Zastosuj" opens: ZOSIA comes
  // preselected, and the operator leaves ADAM alone marked.
  void WyborAdama() {
    hlvtest::AnswerModal([this](TCustomForm* F) {
      // Any other window fails the test and is cancelled instead of being answered.
      auto* O = dynamic_cast<TFmHLVWykazElementow*>(F);
      if (!O) {
        ADD_FAILURE() << "no user list";
        return static_cast<int>(mrCancel);
      }
      int Sklep = 0, Zaznaczony = 0;
      // The single preselected entry is ZOSIA. Its shop key is kept and the user is swapped for
      // Adam.
      EXPECT_TRUE(O->Zaznaczenie->GetFirst(Sklep, Zaznaczony));
      EXPECT_EQ(O->Zaznaczenie->GetCount(), 1);
      EXPECT_NE(Zaznaczony, Adam);
      O->Zaznaczenie->Clear();
      O->Zaznaczenie->Add(Sklep, Adam);
      return static_cast<int>(mrOk);
    });
  }
  static bool Klik(TFmHLVSklepPowUz* D, const char* N) {
    bool Handled = false;
    D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(N), Handled);
    return Handled;
  }
  static std::string Lista(TFmHLVSklepPowUz* D) {
    std::string W;
    for (int R = 0; R < D->GRSklepUz->Rows(); ++R) {
      std::string T;
      // Joins the names in the grid's first column with commas.
      D->GRSklepUzGetText(D->GRSklepUz, 0, R, T);
      W += (R ? "," : "") + T;
    }
    return W;
  }
  void Dialog(std::function<int(TFmHLVSklepPowUz*)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* D = dynamic_cast<TFmHLVSklepPowUz*>(F);
      if (!D) {
        ADD_FAILURE() << "unexpected window";
        return static_cast<int>(mrCancel);
      }
      return Praca(D);
    });
  }
};

TEST_F(UzytkownicySklepu, CancelRestoresTheListAndOkKeepsItWithoutWriting) {
  Dialog([this](TFmHLVSklepPowUz* D) {
    EXPECT_EQ(D->Caption(), "Ustaw użytkowników");
    EXPECT_EQ(Lista(D), "ZOSIA");
    WyborAdama();
    EXPECT_TRUE(Klik(D, "Zastosuj"));
    EXPECT_EQ(Lista(D), "ADAM");
    EXPECT_TRUE(GrabToPng(D, "Fhlvskuz.png"));
    // The card's picture stands clear of the label and the list.
    EXPECT_EQ(hlvtest::ObrazekFormularzaZakryty(D), "");
    // The current row, grey as every user here, stays readable as drawn.
    D->GRSklepUz->SetSelRow(0);
    D->GRSklepUz->SetFocus();
    Application->ProcessMessages();
    TBitmap Obraz;
    GrabToBitmap(D->GRSklepUz, &Obraz);
    TRect Komorka = D->GRSklepUz->CellRect(0, 0);
    // The bitmap includes the grid's border, so the cell is shifted by half the width difference
    // and shrunk by 2 pixels to leave out its edges. The result must reach a contrast of 4.5:1,
    // the usual minimum for normal text.
    const int Ramka = (D->GRSklepUz->Width() - D->GRSklepUz->ClientWidth()) / 2;
    OffsetRect(Komorka, Ramka, Ramka);
    InflateRect(Komorka, -2, -2);
    EXPECT_GE(TextContrast(&Obraz, Komorka), 4.5);
    EXPECT_TRUE(Klik(D, "Anuluj"));
    return static_cast<int>(D->ModalResult());
  });
  // Cancelling returns false, and the contractor again lists ZOSIA alone.
  EXPECT_FALSE(UstawUzytkownikowSklepu(K.get()));
  EXPECT_EQ(K->PobierzNazweUzytkownikaSklepu(0), "ZOSIA");
  EXPECT_EQ(K->PobierzLiczbeUzytkownikowSklepu(), 1);

  Dialog([this](TFmHLVSklepPowUz* D) {
    WyborAdama();
    EXPECT_TRUE(Klik(D, "Zastosuj"));
    D->GRSklepUz->SetSelRow(0);
    EXPECT_TRUE(Klik(D, "OK"));
    return static_cast<int>(D->ModalResult());
  });
  // OK returns true, and the contractor now holds Adam as its only user.
  EXPECT_TRUE(UstawUzytkownikowSklepu(K.get()));
  TQelSetOfIntegers Z(8);
  K->PobierzZbiorUzytkownikowSklepu(&Z);
  ASSERT_EQ(Z.GetCount(), 1);
  EXPECT_EQ(Z.GetValues(0), Adam);
  EXPECT_EQ(K->PobierzNazweUzytkownikaSklepu(0), "ADAM");
  // Only the contractor's save writes the links.
  EXPECT_EQ(B.Wartosc("select U.Identyfikator from PowiazanieSklep P join Uzytkownik U on U.UzId = P.Id "
                      "where P.Aktywny = 1"),
            "ZOSIA");
}

// Without right 0, Zastosuj and Delete are not handled and the grid is read-only. The result of
// the call is not checked here.
TEST_F(UzytkownicySklepu, WithoutTheRightNothingChanges) {
  B.Prawo(0, false);
  Dialog([](TFmHLVSklepPowUz* D) {
    EXPECT_FALSE(Klik(D, "Zastosuj"));
    D->GRSklepUz->SetSelRow(0);
    EXPECT_FALSE(Klik(D, "Delete"));
    EXPECT_EQ(Lista(D), "ZOSIA");
    EXPECT_TRUE(D->GRSklepUz->ReadOnly());
    return static_cast<int>(mrCancel);
  });
  UstawUzytkownikowSklepu(K.get());
}

}  // namespace
