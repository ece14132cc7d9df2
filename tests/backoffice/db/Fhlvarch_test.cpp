/*
 * Tests the choice of an archiving script. The fixture gives each test registry files of its own
 * and an empty Binaria folder, registered as the installation's binaries. Tests write scripts
 * there and call either THLVSkrypt::DostepnePliki or WybierzSkryptArchiwizacji. For the latter,
 * the dialog is answered in advance through AnswerModal or a scripted message-box answer.
 */
#include "backoffice/db/Fhlvarch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "backoffice/db/Uhlvarch.h"
#include "library/controls/Hlvcbox.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

namespace fs = std::filesystem;

struct ArchiwizacjaDialog : ::testing::Test {
  hlvtest::TempDir Dir;
  // Binaria ends in "/" because every expected path is Binaria plus a bare file name.
  std::string Binaria = Dir.Path() + "/binaria/";
  void SetUp() override {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry-user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/registry-machine").c_str(), 1);
    fs::create_directories(Binaria);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true);
    R.WriteString("Binaria", Binaria);
  }
  void Skrypt(const std::string& Nazwa, const std::string& Tresc) {
    std::ofstream(Binaria + Nazwa, std::ios::binary) << Tresc;
  }
};

TEST_F(ArchiwizacjaDialog, ListaOpisowSkryptow) {
  // The later, quoted OPIS wins, with quotes and surrounding spaces dropped and the text after ";"
  // ignored. b.arh has no OPIS and c.arh has only empty ones, so neither is listed.
  Skrypt("a.arh", "OPIS Pierwszy\r\nUSUN x\r\nopis \"  Drugi opis \" ; wins\r\n");
  Skrypt("b.arh", "USUN x\r\n");
  Skrypt("c.arh", "OPIS\r\nOPIS ;\r\n");
  // This tests an upper-case extension and a last line without a line end.
  Skrypt("d.ARH", "Opis \"Kopia <BAZA>\"");
  Skrypt("e.txt", "OPIS Inny\r\n");
  fs::create_directories(Binaria + "f.arh");
  TStringList Pliki, Opisy;
  // The entry already in the list must be gone: exactly two pairs remain.
  Pliki.Add("stare");
  ASSERT_EQ(THLVSkrypt::DostepnePliki(&Pliki, &Opisy), 2);
  ASSERT_EQ(Opisy.Count(), 2);
  // A set is used because the order of the files is not fixed.
  std::set<std::pair<std::string, std::string>> Wynik;
  for (int I = 0; I < 2; ++I) Wynik.insert({Pliki.Get(I), Opisy.Get(I)});
  const std::set<std::pair<std::string, std::string>> Oczekiwany = {{Binaria + "a.arh", "Drugi opis"},
                                                                     {Binaria + "d.ARH", "Kopia <BAZA>"}};
  EXPECT_EQ(Wynik, Oczekiwany);
}

TEST_F(ArchiwizacjaDialog, JedenSkryptJestWybrany) {
  Skrypt("a.arh", "OPIS Jedyny\r\n");
  bool OKDostepny = false;
  int Wybrany = -2;
  std::string Tytul;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVArchiwizacja>(F);
    Tytul = F->Caption();
    Wybrany = Okno->CbOpis->ItemIndex();
    OKDostepny = Okno->StatBar->FindButton("OK")->Enabled();
    // F2 accepts the choice; the hook's own return value of 0 does not close the dialog.
    SendKey(Okno, VK_F2);
    return 0;
  });
  std::string Sciezka;
  EXPECT_TRUE(WybierzSkryptArchiwizacji(Sciezka));
  EXPECT_EQ(Sciezka, Binaria + "a.arh");
  EXPECT_EQ(Tytul, "Archiwizacja - wybierz opcję");
  EXPECT_EQ(Wybrany, 0);
  EXPECT_TRUE(OKDostepny);
  TRegistry R;
  // Closing the dialog leaves its window settings in the registry.
  EXPECT_TRUE(R.KeyExists("SOFTWARE\\DRAVIK\\HLVWin\\Okna\\Archiwizacja"));
}

TEST_F(ArchiwizacjaDialog, KilkaSkryptowCzekaNaWybor) {
  Skrypt("a.arh", "OPIS A\r\n");
  Skrypt("b.arh", "OPIS B\r\n");
  std::vector<bool> OK;
  int PoF2 = -1;
  std::string Drugi;
  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVArchiwizacja>(F);
    TMStatusButton* B = Okno->StatBar->FindButton("OK");
    OK.push_back(B->Enabled());
    EXPECT_EQ(Okno->CbOpis->ItemIndex(), -1);
    // ModalResult stays 0 because no item is chosen yet.
    SendKey(Okno, VK_F2);  // nothing chosen: the dialog stays
    PoF2 = Okno->ModalResult();
    Okno->CbOpis->SetItemIndex(1);
    // The text is read back because the items' order need not follow the files'.
    Drugi = Okno->CbOpis->Items()->Get(1);
    // The list's close-up handler is called directly, as closing the list would; this enables OK.
    Okno->CbOpis->OnCloseUp(Okno->CbOpis);
    OK.push_back(B->Enabled());
    SendKey(Okno, VK_F2);
    return 0;
  });
  std::string Sciezka;
  EXPECT_TRUE(WybierzSkryptArchiwizacji(Sciezka));
  EXPECT_EQ(OK, (std::vector<bool>{false, true}));
  EXPECT_EQ(PoF2, 0);
  EXPECT_EQ(Sciezka, Binaria + (Drugi == "A" ? "a.arh" : "b.arh"));

  hlvtest::AnswerModal([&](TCustomForm* F) {
    auto* Okno = hlvtest::WindowAs<TFmHLVArchiwizacja>(F);
    Okno->CbOpis->SetItemIndex(0);
    // Escape cancels, so no path is given.
    SendKey(Okno, VK_ESCAPE);
    return 0;
  });
  Sciezka.clear();
  EXPECT_FALSE(WybierzSkryptArchiwizacji(Sciezka));
  EXPECT_EQ(Sciezka, "");
}

TEST_F(ArchiwizacjaDialog, BrakSkryptowToOstrzezenie) {
  Skrypt("a.arh", "USUN x\r\n");
  const size_t Przed = Application->MessageBoxes.size();
  // The warning box is answered in advance, since nothing else closes it.
  Application->MessageBoxAnswers.push_back(IDOK);
  std::string Sciezka;
  EXPECT_FALSE(WybierzSkryptArchiwizacji(Sciezka));
  ASSERT_EQ(Application->MessageBoxes.size(), Przed + 1);
  const TMessageBoxRecord& M = Application->MessageBoxes.back();
  EXPECT_EQ(M.Text, "Brak konfiguracji archiwizatora");
  EXPECT_EQ(M.Caption, "Archiwizacja");
  EXPECT_EQ(M.Flags & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
}

}  // namespace
