// The folder picker on real folders of the test: choosing, creating a
// missing path, creating a sub-folder and removing an empty folder.
#include "exchange/Fdirbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Fixture: each test gets a fresh dialog and a temporary folder that already holds a "dane"
// sub-folder. The message boxes recorded on Application and the answers queued there outlive a
// single test, so TearDown empties both.
class WyborFolderu : public ::testing::Test {
protected:
  void SetUp() override {
    // The dialog is built before it is pointed at any folder. Pokaz is the step that points it at
    // one.
    okno.reset(new TFrmDirBox(nullptr));
    fs::create_directories(dir.Path() + "/dane");
  }
  void TearDown() override {
    okno.reset();
    // An answer a test left unused would otherwise go to the first box of the next test.
    Application->MessageBoxAnswers.clear();
    Application->MessageBoxes.clear();
  }
  // Shown as a caller shows it: the folder in the edit, then the dialog.
  void Pokaz(const std::string& katalog) {
    // The text must be in the edit before Show, because the dialog picks its list's folder from
    // the edit while showing.
    okno->EdtDir->SetText(katalog);
    okno->Show();
  }
  // This is the most recent box. A caller must first make sure a box was shown, because back() on
  // an empty vector is undefined.
  static const TMessageBoxRecord& Ostatnie() { return Application->MessageBoxes.back(); }

  hlvtest::TempDir dir;
  std::unique_ptr<TFrmDirBox> okno;
};

// The trailing delimiter is dropped in both the list and the edit: "dane/" shows as ".../dane". An
// empty text and a path that does not exist both leave the list where it was and copy its folder
// into the edit.
TEST_F(WyborFolderu, ShownOnAnExistingFolderOrElseOnTheListsOwn) {
  EXPECT_EQ(okno->Caption(), "Wskaż folder źródłowy");
  EXPECT_EQ(okno->BorderStyle(), bsDialog);
  EXPECT_EQ(okno->Position(), poScreenCenter);
  EXPECT_EQ(okno->Label1->Caption(), "Dysk:");
  EXPECT_FALSE(okno->BtnPodFolder->Enabled());
  Pokaz(dir.Path() + "/dane/");
  EXPECT_EQ(okno->DirListBox->Directory(), dir.Path() + "/dane");
  EXPECT_EQ(okno->EdtDir->GetText(), dir.Path() + "/dane");
  okno->Hide();
  const std::string lista = okno->DirListBox->Directory();
  // The two fallback cases are compared with the list's folder, which was recorded while the
  // dialog was hidden.
  for (const std::string& katalog : {std::string(), dir.Path() + "/brak"}) {
    Pokaz(katalog);
    EXPECT_EQ(okno->EdtDir->GetText(), lista) << katalog;
    okno->Hide();
  }
  // Moving in the list shows its folder in the edit; the drive goes to the root.
  okno->DirListBox->SetDirectory(dir.Path());
  EXPECT_EQ(okno->EdtDir->GetText(), dir.Path());
  // The drive handler is called directly. It moves the list and the edit to the root, "/".
  okno->DriveComboBoxChange(okno->DriveComboBox);
  EXPECT_EQ(okno->EdtDir->GetText(), "/");
}

// The same missing path is tried twice. The first time the answer is No: nothing is created and
// the dialog stays open with mrNone. The second time the answer is Yes: every missing level
// a/b/nowy is created at once, the dialog closes with mrOk, and the list moves to the new folder.
TEST_F(WyborFolderu, OkOnAMissingNestedPathCreatesItOnYes) {
  const std::string nowy = dir.Path() + "/dane/a/b/nowy";
  Pokaz(dir.Path());
  okno->EdtDir->SetText(nowy);
  // Answers are queued before the click, because the box is shown inside Click and takes the
  // oldest queued answer.
  Application->MessageBoxAnswers.push_back(IDNO);
  okno->BtnOK->Click();
  EXPECT_EQ(Ostatnie().Text, "Podany katalog jeszcze nie istnieje. Czy chcesz, aby został założony ?");
  EXPECT_EQ(Ostatnie().Caption, "Uwaga");
  EXPECT_EQ(Ostatnie().Flags, UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(okno->ModalResult(), mrNone);
  // Since the first missing level is absent, the No answer created no part of the path.
  EXPECT_FALSE(fs::exists(dir.Path() + "/dane/a"));

  Application->MessageBoxAnswers.push_back(IDYES);
  okno->BtnOK->Click();
  EXPECT_TRUE(fs::is_directory(nowy));
  EXPECT_EQ(okno->ModalResult(), mrOk);
  EXPECT_EQ(okno->DirListBox->Directory(), nowy);
}

// An existing folder is accepted with no box at all. A path that cannot be created shows an error
// after the Yes answer and leaves the dialog open on the folder it accepted before.
TEST_F(WyborFolderu, OkOnAnExistingFolderClosesAndAPathThatCannotBeMadeStaysOpen) {
  Pokaz(dir.Path());
  okno->EdtDir->SetText(dir.Path() + "/dane/");
  okno->BtnOK->Click();
  EXPECT_EQ(okno->ModalResult(), mrOk);
  EXPECT_EQ(okno->DirListBox->Directory(), dir.Path() + "/dane");
  EXPECT_TRUE(Application->MessageBoxes.empty());

  // After the first click ModalResult is still mrOk. It is reset so that the result of the second
  // click can be seen.
  okno->SetModalResult(mrNone);
  // A regular file named plik makes plik/nowy impossible to create, whatever the answer to the
  // question.
  std::ofstream(dir.Path() + "/plik") << "x";
  okno->EdtDir->SetText(dir.Path() + "/plik/nowy");
  // Two answers are queued in order: Yes to the create question, then OK to the error box that
  // follows it.
  Application->MessageBoxAnswers.push_back(IDYES);
  Application->MessageBoxAnswers.push_back(IDOK);
  okno->BtnOK->Click();
  EXPECT_EQ(Ostatnie().Text, "Nie można założyć katalogu o takiej nazwie");
  EXPECT_EQ(Ostatnie().Flags, UINT(MB_OK));
  EXPECT_EQ(okno->ModalResult(), mrNone);
  // The list stays on the folder that the first click accepted.
  EXPECT_EQ(okno->DirListBox->Directory(), dir.Path() + "/dane");

  okno->BtnCancel->Click();
  EXPECT_EQ(okno->ModalResult(), mrCancel);
}

// A sub-folder is created under the edit's folder, and the name field controls whether the button
// is enabled. An existing name and a parent that is a file are both refused with an information
// box.
TEST_F(WyborFolderu, ASubFolderIsMadeUnderTheEditsFolder) {
  Pokaz(dir.Path() + "/dane/");
  // Typing a name enables the button. It was disabled while the name was empty.
  okno->EdPodFolder->SetText("x");
  EXPECT_TRUE(okno->BtnPodFolder->Enabled());
  okno->BtnPodFolder->Click();
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/dane/x"));
  // After creation the edit and the list both move into the new folder and the name is cleared,
  // which disables the button again.
  EXPECT_EQ(okno->EdtDir->GetText(), dir.Path() + "/dane/x");
  EXPECT_EQ(okno->DirListBox->Directory(), dir.Path() + "/dane/x");
  EXPECT_EQ(okno->EdPodFolder->GetText(), "");
  EXPECT_FALSE(okno->BtnPodFolder->Enabled());

  // The same name again: it exists already.
  okno->EdtDir->SetText(dir.Path() + "/dane");
  // The edit is moved back to dane, so the same name x now names an existing folder. When refused,
  // the name stays in its field.
  okno->EdPodFolder->SetText("x");
  Application->MessageBoxAnswers.push_back(IDOK);
  okno->BtnPodFolder->Click();
  EXPECT_EQ(Ostatnie().Text, "Wskazany folder już istnieje");
  EXPECT_EQ(Ostatnie().Caption, "Informacja");
  EXPECT_EQ(okno->EdPodFolder->GetText(), "x");

  // Under a file nothing can be made.
  std::ofstream(dir.Path() + "/plik") << "x";
  // With a file as the parent, the box quotes the full path it tried: the parent plus the name
  // still in the field.
  okno->EdtDir->SetText(dir.Path() + "/plik");
  Application->MessageBoxAnswers.push_back(IDOK);
  okno->BtnPodFolder->Click();
  EXPECT_EQ(Ostatnie().Text, "Błąd tworzenia folderu " + dir.Path() + "/plik/x");
  EXPECT_EQ(Ostatnie().Caption, "Informacja");
}

// A folder that holds a file is refused with a box that names only its last path part, and the
// dialog stays on it. Once the folder is emptied, it is removed with no box, and the list and the
// edit step up to the parent.
TEST_F(WyborFolderu, OnlyAnEmptyFolderIsRemoved) {
  fs::create_directories(dir.Path() + "/dane/pelny");
  std::ofstream(dir.Path() + "/dane/pelny/plik.txt") << "x";
  Pokaz(dir.Path() + "/dane/pelny");
  Application->MessageBoxAnswers.push_back(IDOK);
  okno->BtnUsun->Click();
  EXPECT_EQ(Ostatnie().Text, "Nie można usunąć podfolderu pelny");
  EXPECT_EQ(Ostatnie().Caption, "Informacja");
  EXPECT_EQ(Ostatnie().Flags, UINT(MB_OK));
  EXPECT_TRUE(fs::exists(dir.Path() + "/dane/pelny/plik.txt"));
  EXPECT_EQ(okno->DirListBox->Directory(), dir.Path() + "/dane/pelny");
  EXPECT_EQ(okno->EdtDir->GetText(), dir.Path() + "/dane/pelny");

  fs::remove(dir.Path() + "/dane/pelny/plik.txt");
  // The number of boxes shown so far. The later steps compare against it to prove they showed
  // none.
  const size_t pudla = Application->MessageBoxes.size();
  okno->BtnUsun->Click();
  EXPECT_FALSE(fs::exists(dir.Path() + "/dane/pelny"));
  EXPECT_EQ(okno->DirListBox->Directory(), dir.Path() + "/dane");
  EXPECT_EQ(okno->EdtDir->GetText(), dir.Path() + "/dane");
  EXPECT_EQ(Application->MessageBoxes.size(), pudla);
  // The removed folder must also be gone from the list's items, not only from the disk.
  for (int i = 0; i < okno->DirListBox->Count(); ++i)
    EXPECT_NE(okno->DirListBox->GetItemPath(i), dir.Path() + "/dane/pelny");

  // At the root nothing happens.
  okno->DirListBox->SetDirectory("/");
  // The root has no parent to step to, so the click changes nothing and shows no box.
  okno->BtnUsun->Click();
  EXPECT_EQ(okno->DirListBox->Directory(), "/");
  EXPECT_EQ(Application->MessageBoxes.size(), pudla);
}

// The list holds the folders down to the current one, then each of its
// sub-folders in name order: hidden ones and links to folders too, no file
// and no broken link.
TEST_F(WyborFolderu, TheListShowsThePathAndEverySubFolder) {
  const std::string d = dir.Path() + "/dane";
  fs::create_directories(fs::path(d) / fs::path(u8"Zażółć"));
  for (const char* n : {".ukryty", "b"}) fs::create_directories(d + "/" + n);
  // dowiazanie points at b and is listed. zepsute points at a folder that does not exist and is
  // left out, and so is the file plik.txt.
  fs::create_directory_symlink(d + "/b", d + "/dowiazanie");
  fs::create_directory_symlink(d + "/brak", d + "/zepsute");
  std::ofstream(d + "/plik.txt") << "x";
  Pokaz(d);
  std::vector<std::string> sciezki;
  for (int i = 0; i < okno->DirListBox->Count(); ++i) sciezki.push_back(okno->DirListBox->GetItemPath(i));
  std::vector<std::string> oczekiwane{"/"};
  // Builds each ancestor of d, starting below the root. For d = "/tmp/x/dane" the finds give 4 and
  // then 6, which yield "/tmp" and "/tmp/x". The next find returns npos, substr then takes the
  // whole d, and the loop stops.
  for (size_t k = d.find('/', 1);; k = d.find('/', k + 1)) {
    oczekiwane.push_back(d.substr(0, k));
    if (k == std::string::npos)
      break;
  }
  // poziom is the index of d itself in the list, which is also the selected item. For
  // "/tmp/x/dane" it is 3.
  const size_t poziom = oczekiwane.size() - 1;
  for (const char* n : {".ukryty", "b", "dowiazanie", "Zażółć"}) oczekiwane.push_back(d + "/" + n);
  EXPECT_EQ(sciezki, oczekiwane);
  EXPECT_EQ(okno->DirListBox->ItemIndex(), int(poziom));
  // poziom + 1 items form the path from the root to d, and the four listed sub-folders follow
  // them.
  ASSERT_EQ(okno->DirListBox->Count(), int(poziom) + 5);
  // Item text is indented by two blanks per level. At level 3, dane gets 6 blanks and each of its
  // sub-folders gets 8.
  EXPECT_EQ(okno->DirListBox->Items()->Strings(int(poziom)), std::string(2 * poziom, ' ') + "dane");
  EXPECT_EQ(okno->DirListBox->Items()->Strings(int(poziom) + 4), std::string(2 * poziom + 2, ' ') + "Zażółć");
}

// Two sub-folders and a typed name give the picture a filled list and an enabled button. GrabToPng
// writes the named image and reports whether it succeeded.
TEST_F(WyborFolderu, PictureOfTheDialog) {
  fs::create_directories(dir.Path() + "/dane/archiwum");
  fs::create_directories(dir.Path() + "/dane/wymiana");
  Pokaz(dir.Path() + "/dane");
  okno->EdPodFolder->SetText("nowy");
  EXPECT_TRUE(GrabToPng(okno.get(), "Hlv2www_wybor_folderu.png"));
}

}  // namespace
