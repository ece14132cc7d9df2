// The folder dialog on the offscreen platform, answered through the
// application's dialog seam.
#include "library/core/Qelfold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/vcl/Dialogs.h"

namespace {

const bool Offscreen = (setenv("QT_QPA_PLATFORM", "offscreen", 0), true);

struct Opened {
  std::string directory, prompt;
  bool seen = false;
};

class FolderDialog : public ::testing::Test {
protected:
  void SetUp() override {
    (void)Offscreen;
    Application->DialogAnswers.clear();
  }
  void TearDown() override { Application->DialogAnswers.clear(); }

  // The browser opens; the answer chooses `choice` or cancels (empty).
  void Answer(Opened& opened, const std::string& choice) {
    Application->DialogAnswers.push_back([&opened, choice](TCommonDialog* d) {
      auto* b = dynamic_cast<TBrowseFolderDialog*>(d);
      EXPECT_NE(nullptr, b);
      if (!b) return false;
      opened.seen = true;
      opened.directory = b->Directory;
      opened.prompt = b->Prompt;
      if (choice.empty()) return false;
      b->Directory = choice;
      return true;
    });
  }
};

TEST_F(FolderDialog, OpensAtTheGivenFolderAndReturnsTheWholeChoice) {
  TMFolderDialog d(nullptr);
  d.Caption = "Wskaż katalog, w którym zapisywane są pliki PDF";
  std::string folder = "/srv/hlv/Zażółć";
  std::string deep = "/srv/" + std::string(300, 'k') + "/Głęboki";  // longer than 260
  Opened opened;
  Answer(opened, deep);
  EXPECT_TRUE(d.Execute(folder));
  EXPECT_TRUE(opened.seen);
  EXPECT_EQ("/srv/hlv/Zażółć", opened.directory);
  EXPECT_EQ("Wskaż katalog, w którym zapisywane są pliki PDF", opened.prompt);
  EXPECT_EQ(deep, folder);
}

TEST_F(FolderDialog, CancelLeavesTheFolderUnchangedAndBlankCaptionShowsNoPrompt) {
  TMFolderDialog d(nullptr);
  d.Caption = "  \t ";
  std::string folder = "/srv/hlv/Faktury";
  Opened opened;
  Answer(opened, "");
  EXPECT_FALSE(d.Execute(folder));
  EXPECT_TRUE(opened.seen);
  EXPECT_EQ("", opened.prompt);
  EXPECT_EQ("/srv/hlv/Faktury", folder);

  // Cancelled without a word from the dialog: the folder stays too.
  Application->DialogAnswers.push_back([](TCommonDialog*) { return false; });
  EXPECT_FALSE(d.Execute(folder));
  EXPECT_EQ("/srv/hlv/Faktury", folder);
}

}  // namespace
