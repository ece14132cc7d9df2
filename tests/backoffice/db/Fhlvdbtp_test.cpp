/*
 * Tests the wallpaper settings window for the start bitmap and the main window's desktop bitmap.
 * The Tapety fixture gives the registry roots a temporary directory, stores that directory as the
 * programs folder and writes the own bitmap file there. It also records each reported error code
 * in Bledy. Tests open the window through PokazKonfiguracjeTapety with a scripted answer, or build
 * it directly. They then check what the window shows, the error codes and what THLVBazaDanych's
 * static readers return for the stored paths.
 */
#include "backoffice/db/Fhlvdbtp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Registry roots of the test's own, a programs folder and one bitmap.
struct Tapety : ::testing::Test {
  // Declared first, because Bmp is built from its path during initialisation.
  hlvtest::TempDir Dir;
  std::string Bmp = Dir.Path() + "/moja.bmp";
  std::vector<int> Bledy;
  Tapety() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
    R.WriteString("Binaria", Dir.Path() + "/");
    // The window only checks that the file exists, so two bytes are enough.
    std::ofstream(Bmp) << "BM";
    // Each reported error's code goes into Bledy, or -1 for any other exception; the destructor
    // removes the handler again.
    Application->OnException = [this](TObject*, const std::exception& E) {
      const auto* D = dynamic_cast<const EHLVDBError*>(&E);
      Bledy.push_back(D ? D->Code : -1);
    };
  }
  ~Tapety() override { Application->OnException = nullptr; }
  // Whether the status bar's OK button is enabled, i.e. whether the window accepts the current
  // input.
  static bool OK(TFmHLVSciezkaTapety* F) { return F->StatBar->FindButton("OK")->Enabled(); }
};

TEST_F(Tapety, TitleNamesTheProgramType) {
  struct {
    int Typ;
    const char* Tytul;
  } Przypadki[] = {{3, "Ustawienia dla programu: Halvora"}, {5, "Ustawienia dla programu: Vendrix"},
                   {13, "Ustawienia dla programu: Kontrava"}, {7, "Ustawienia dla programu: ???"},
                   {4, "Ustawienia dla programu: ???"}};
  for (const auto& P : Przypadki)
    EXPECT_EQ(TFmHLVSciezkaTapety(nullptr, "Sklep", P.Typ).PanRodzajProgramu->Caption(), P.Tytul);
}

// An own file needs a path before OK; a path without a file keeps the
// window open with 1024 and stores nothing, also not the other picture.
TEST_F(Tapety, OwnFileNeedsAnExistingPathBeforeAnythingIsStored) {
  // Each flag starts at the opposite of its expected value, so every check must change it.
  bool PrzedWpisaniem = true, PoWpisaniu = false;
  int PoBledzie = -1;
  std::string PokazanaBaza, DomyslnaTapeta;
  bool TapetaWylaczona = false;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVSciezkaTapety>(Okno);
    PokazanaBaza = F->PanBaza->Caption();
    DomyslnaTapeta = F->EdPathTapeta->GetText();
    TapetaWylaczona = !F->EdPathTapeta->Enabled() && !F->SbPathTapeta->Enabled();
    F->RbUserStart->SetChecked(true);
    F->SetActiveControl(F->EdPathStart);
    // A blank path counts as empty and keeps OK disabled.
    F->EdPathStart->SetText("  ");
    PrzedWpisaniem = OK(F);
    // Any text enables OK; a path to a missing file is rejected only when OK is pressed, with
    // 1024.
    SendText(F->EdPathStart, Dir.Path() + "/brak.bmp");
    PoWpisaniu = OK(F);
    // The desktop's own file is set too, but the failed OK stores it no more than the start path.
    F->RbUserTapeta->SetChecked(true);
    F->EdPathTapeta->SetText(Bmp);
    EXPECT_TRUE(GrabToPng(F, "Fhlvdbtp_dialog.png"));
    SendKey(F, VK_F2);
    PoBledzie = F->ModalResult();
    // The padded path is trimmed before storing, as the read at the end shows.
    F->EdPathStart->SetText(" " + Bmp + " ");
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeTapety(3, "Sklep"));
  EXPECT_EQ(PokazanaBaza, "Sklep");
  // The default path appears in its display form with the "<BINARIA>" marker, not as a real path.
  EXPECT_EQ(DomyslnaTapeta, "<BINARIA>\\Tapeta.bmp");
  EXPECT_TRUE(TapetaWylaczona);
  EXPECT_FALSE(PrzedWpisaniem);
  EXPECT_TRUE(PoWpisaniu);
  EXPECT_EQ(PoBledzie, 0);
  EXPECT_EQ(Bledy, std::vector<int>{1024});
  bool Domyslna = true;
  // Domyslna enters true and leaves false, so the readers set it from what is stored.
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyStartowej(Domyslna, 3), Bmp);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, 3, "Sklep"), Bmp);
  EXPECT_FALSE(Domyslna);
}

// A stored own file loads as chosen; choosing the default stores the
// default, which then shows in its display form in a disabled edit.
TEST_F(Tapety, DefaultChosenAgainRemovesTheOwnFile) {
  // Stores an own start bitmap for type 5 first, so the window opens with the own-file choice.
  THLVBazaDanych::ZapiszSciezkeBitmapyStartowej(false, Bmp, 5);
  std::string Pokazana;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVSciezkaTapety>(Okno);
    EXPECT_TRUE(F->RbUserStart->Checked());
    Pokazana = F->EdPathStart->GetText();
    F->RbDefaultStart->SetChecked(true);
    SendKey(F, VK_F2);
    return 0;
  });
  EXPECT_TRUE(PokazKonfiguracjeTapety(5, "Sklep"));
  EXPECT_EQ(Pokazana, Bmp);
  // A fresh window built after the save shows what is stored now.
  TFmHLVSciezkaTapety F(nullptr, "Sklep", 5);
  F.WczytajSciezki();
  F.DaneDoKontrolek();
  EXPECT_TRUE(F.RbDefaultStart->Checked());
  EXPECT_EQ(F.EdPathStart->GetText(), "<BINARIA>\\Start.bmp");
  EXPECT_FALSE(F.EdPathStart->Enabled());
}

// Enter in an own file's path opens the file dialog; the file chosen there
// becomes the path.
TEST_F(Tapety, EnterInThePathChoosesTheFile) {
  std::string Tytul, Poczatkowy;
  // Records the dialog's title and start file name, then answers with Bmp as the file chosen.
  Application->DialogAnswers.push_back([&](TCommonDialog* D) {
    auto* O = static_cast<TOpenDialog*>(D);
    Tytul = O->Title;
    Poczatkowy = O->FileName;
    O->FileName = Bmp;
    return true;
  });
  std::string Sciezka;
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVSciezkaTapety>(Okno);
    F->RbUserTapeta->SetChecked(true);
    F->SetActiveControl(F->EdPathTapeta);
    // The trailing blank is trimmed from the file name the dialog is given.
    SendText(F->EdPathTapeta, "stara.bmp ");
    SendKey(F->EdPathTapeta, VK_RETURN);
    Sciezka = F->EdPathTapeta->GetText();
    EXPECT_EQ(F->ActiveControl(), F->EdPathTapeta);
    SendKey(F, VK_ESCAPE);
    return 0;
  });
  EXPECT_FALSE(PokazKonfiguracjeTapety(3, "Sklep"));
  EXPECT_EQ(Tytul, "Wskaż plik tapety okna głównego");
  EXPECT_EQ(Poczatkowy, "stara.bmp");
  EXPECT_EQ(Sciezka, Bmp);
  // Starts false so that a true result shows the reader found no own file.
  bool Domyslna = false;
  THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, 3, "Sklep");
  EXPECT_TRUE(Domyslna);  // Esc stored nothing
}

}  // namespace
