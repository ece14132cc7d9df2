// The error dialog on the offscreen platform, driven through the
// application's modal seam.
#include "library/core/Qelerrdlg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/core/Mfierror.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace {

const bool Offscreen = (setenv("QT_QPA_PLATFORM", "offscreen", 0), true);

// A chain of three: a thread error caused by a port error caused by a
// conversion error of another family.
EMThreadError ThreeTopics() {
  EConvertError conversion("Wartość „abc” nie jest liczbą");
  EMPortError port(403, "COM2", &conversion);
  return EMThreadError(501, &port);
}

struct Seen {
  std::string caption, message, description, details, prev, next, ok;
  int height = 0;
  bool prevVisible = false, nextVisible = false, prevEnabled = false, nextEnabled = false;
  bool descriptionVisible = false;
  std::vector<std::string> images;
};

Seen Look(TFmQelErrorDetails* f) {
  Seen s;
  s.caption = f->Caption();
  s.message = f->MemoMessage->Text();
  s.description = f->MemoDescription->Text();
  s.details = f->BtnDetails->Caption();
  s.prev = f->BtnPrevious->Caption();
  s.next = f->BtnNext->Caption();
  s.ok = f->BtnOK->Caption();
  s.height = f->ClientHeight();
  s.prevVisible = f->BtnPrevious->Visible();
  s.nextVisible = f->BtnNext->Visible();
  s.prevEnabled = f->BtnPrevious->Enabled();
  s.nextEnabled = f->BtnNext->Enabled();
  s.descriptionVisible = f->MemoDescription->Visible();
  for (TImage* i : {f->ImageStop, f->ImageExclamation, f->ImageInfo, f->ImageQuestion})
    if (i->Visible()) s.images.push_back(i->Name());
  return s;
}

class ErrorDialog : public ::testing::Test {
protected:
  void SetUp() override {
    (void)Offscreen;
    Application->ModalAnswers.clear();
    Application->ModalForms.clear();
    Application->OnException = nullptr;
    EMException::Language = 0;
  }
  void TearDown() override {
    Application->ModalAnswers.clear();
    EMException::Language = 0;
  }
  // Runs the dialog for E; the script sees the window while it is modal.
  void Show(TMExceptionDialog& d, const std::exception& e,
            std::function<void(TFmQelErrorDetails*)> script) {
    hlvtest::AnswerModal([script](TCustomForm* f) {
      auto* form = dynamic_cast<TFmQelErrorDetails*>(f);
      EXPECT_NE(nullptr, form);
      if (form) script(form);
      return mrOk;
    });
    d.ShowException(&e);
    EXPECT_TRUE(Application->ModalAnswers.empty()) << "the dialog was not shown";
  }
};

TEST_F(ErrorDialog, ThreeTopicChainShowsItsPagesAndFlags) {
  TMExceptionDialog d(nullptr);
  std::vector<Seen> pages;
  Show(d, ThreeTopics(), [&](TFmQelErrorDetails* f) {
    pages.push_back(Look(f));  // compact
    ClickControl(f->BtnDetails);
    pages.push_back(Look(f));  // topic 0 with details
    GrabToPng(f, "Qelerrdlg_chain.png");
    ClickControl(f->BtnPrevious);
    ClickControl(f->BtnPrevious);
    pages.push_back(Look(f));  // the innermost cause
    GrabToPng(f, "Qelerrdlg_cause.png");
    ClickControl(f->BtnDetails);
    ClickControl(f->BtnDetails);
    pages.push_back(Look(f));  // back at topic 0
  });
  ASSERT_EQ(4u, pages.size());
  const Seen& compact = pages[0];
  EXPECT_EQ("Uwaga", compact.caption);
  EXPECT_EQ("[THR/501] Wykonywanie operacji zostało przerwane", compact.message);
  EXPECT_EQ(std::vector<std::string>{"ImageExclamation"}, compact.images);
  EXPECT_EQ(104, compact.height);
  EXPECT_FALSE(compact.prevVisible || compact.nextVisible || compact.descriptionVisible);
  EXPECT_EQ("&Szczegóły", compact.details);
  EXPECT_EQ("&OK", compact.ok);

  const Seen& top = pages[1];
  EXPECT_EQ(297, top.height);
  EXPECT_TRUE(top.prevVisible && top.nextVisible && top.descriptionVisible);
  EXPECT_TRUE(top.prevEnabled);
  EXPECT_FALSE(top.nextEnabled);
  EXPECT_EQ("Bez &szczegółów", top.details);
  EXPECT_EQ("&Poprzedni", top.prev);
  EXPECT_EQ("&Następny", top.next);
  EXPECT_EQ("W trakcie wykonywania operacji wystąpił błąd", top.description);

  const Seen& inner = pages[2];
  EXPECT_EQ("Wystąpił błąd", inner.caption);
  EXPECT_EQ(std::vector<std::string>{"ImageStop"}, inner.images);
  EXPECT_FALSE(inner.prevEnabled);
  EXPECT_TRUE(inner.nextEnabled);
  EXPECT_NE(std::string::npos, inner.message.find("Błąd aplikacji"));
  EXPECT_EQ("Wartość „abc” nie jest liczbą", inner.description);

  EXPECT_EQ(top.caption, pages[3].caption);
  EXPECT_EQ(top.message, pages[3].message);

  struct stat st {};
  ASSERT_EQ(0, stat(PicturePath("Qelerrdlg_chain.png").c_str(), &st));
  EXPECT_GT(st.st_size, 1000);
}

TEST_F(ErrorDialog, PagesAreServedWithCorrectedIndexesAndFlags) {
  TMExceptionDialog d(nullptr);
  struct Page {
    int asked, index;
    uint32_t flags;
    std::string title;
  };
  std::vector<Page> pages;
  auto fetch = [&](int asked) {
    int i = asked;
    char title[qeTitleSize + 1], message[qeMessageSize + 1], description[qeDescriptionSize + 1];
    uint32_t flags = 99;
    d.ShowSingleError(&i, title, message, description, &flags);
    pages.push_back({asked, i, flags, title});
  };
  Show(d, ThreeTopics(), [&](TFmQelErrorDetails*) {
    for (int asked : {-1, 0, 1, 2, 7}) fetch(asked);
  });
  ASSERT_EQ(5u, pages.size());
  const uint32_t warning = qefIconBit0;
  EXPECT_EQ(0, pages[0].index);
  EXPECT_EQ(warning | qefCauseFollows, pages[0].flags);
  EXPECT_EQ(warning | qefCauseFollows, pages[1].flags);
  EXPECT_EQ(warning | qefCauseFollows | qefEffectPrecedes, pages[2].flags);
  EXPECT_EQ(qefEffectPrecedes, pages[3].flags);  // error icon: no icon bits
  EXPECT_EQ(2, pages[4].index);
  EXPECT_EQ("Wystąpił błąd", pages[4].title);

  // Outside ShowException there is no page.
  int i = 1;
  char t[qeTitleSize + 1] = "x", m[qeMessageSize + 1] = "x", s[qeDescriptionSize + 1] = "x";
  uint32_t flags = 7;
  d.ShowSingleError(&i, t, m, s, &flags);
  EXPECT_EQ(0u, flags);
  EXPECT_EQ(1, i);
}

TEST_F(ErrorDialog, SingleDetailsShowsTheWholeChainOnOnePage) {
  TMExceptionDialog d(nullptr);
  d.SingleDetails = true;
  Seen page;
  Show(d, ThreeTopics(), [&](TFmQelErrorDetails* f) {
    ClickControl(f->BtnDetails);
    page = Look(f);
  });
  EXPECT_EQ(257, page.height);
  EXPECT_FALSE(page.prevVisible || page.nextVisible);
  EXPECT_EQ(0, page.description.find("W trakcie wykonywania operacji wystąpił błąd\r\n###\r\n[Uwaga]\r\n[COM/403]"));
  EXPECT_NE(std::string::npos, page.description.find("\r\n###\r\n[Wystąpił błąd]\r\n[EConvertError]"));
  EXPECT_EQ('(', page.description[page.description.rfind("\r\n(") + 2]);
}

TEST_F(ErrorDialog, SingleTopicLongMessageAndPlacement) {
  TMExceptionDialog d(nullptr);
  d.OnDlgShow = [](TMExceptionDialog*, int& x, int&, const EMException* e, bool& show) {
    EXPECT_EQ(1, e->GetTopicCount());
    x = 100;
    show = true;
  };
  EConvertError longOne(std::string(2000, 'x'));
  std::vector<Seen> pages;
  int left = 0, width = 0, messageLength = 0, grown = 0;
  std::string shown;
  Show(d, longOne, [&](TFmQelErrorDetails* f) {
    pages.push_back(Look(f));
    left = f->Left();
    width = f->Width();
    shown = ShownMemoText(f->MemoMessage);
    grown = f->MemoMessage->Height() - 49;
    EXPECT_EQ(f->BtnOK->Top(), 64 + grown);
    int i = 0;
    char t[qeTitleSize + 1], m[qeMessageSize + 1], s[qeDescriptionSize + 1];
    uint32_t flags;
    d.ShowSingleError(&i, t, m, s, &flags);
    messageLength = static_cast<int>(strlen(m));
    ClickControl(f->BtnDetails);
    pages.push_back(Look(f));
  });
  EXPECT_EQ(1024, messageLength);
  EXPECT_LE(pages[0].message.size(), 1024u);
  EXPECT_NE(std::string::npos, pages[0].message.find(std::string(900, 'x')));
  // The message shows whole: its box grew, and the window with it.
  EXPECT_EQ(shown, pages[0].message);
  EXPECT_GT(grown, 0);
  EXPECT_EQ(104 + grown, pages[0].height);
  EXPECT_EQ(257 + grown, pages[1].height);
  EXPECT_FALSE(pages[1].prevVisible || pages[1].nextVisible);
  EXPECT_NEAR(100, left + width / 2, 2);  // the frame may add a pixel or two
}

// A message of more lines than the screen holds grows the window only to the
// screen's height, with a scroll bar for the rest, and the window, its
// details shown, stays on the screen.
TEST_F(ErrorDialog, AMessageTallerThanTheScreenScrollsOnAWindowThatFitsIt) {
  TMExceptionDialog d(nullptr);
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += std::to_string(i) + "\r\n";
  EConvertError tall(lines);
  const TRect area = Screen->WorkAreaRect();
  Show(d, tall, [&](TFmQelErrorDetails* f) {
    ClickControl(f->BtnDetails);
    EXPECT_EQ(f->MemoMessage->ScrollBars(), ssVertical);
    EXPECT_NE(ShownMemoText(f->MemoMessage), f->MemoMessage->Text());
    EXPECT_GT(f->MemoMessage->Height(), 49);
    EXPECT_GE(f->Top(), area.Top);
    EXPECT_LE(f->Top() + f->Height(), area.Bottom);
    EXPECT_EQ(f->ClientHeight(), f->MemoDescription->Top() + f->MemoDescription->Height() + 8);
  });
}

TEST_F(ErrorDialog, AbortsAndRefusedShowsOpenNothing) {
  TMExceptionDialog d(nullptr);
  EAbort abort("cicho");
  d.ShowException(&abort);
  d.OnDlgShow = [](TMExceptionDialog*, int&, int&, const EMException*, bool& show) { show = false; };
  EConvertError e("x");
  d.ShowException(&e);
  EXPECT_TRUE(Application->ModalForms.empty());
}

TEST_F(ErrorDialog, MissingCaptionsAreEnglishAndLanguageOneIsEnglish) {
  Seen page;
  hlvtest::AnswerModal([&](TCustomForm* f) {
    auto* form = hlvtest::WindowAs<TFmQelErrorDetails>(f);
    ClickControl(form->BtnDetails);
    page = Look(form);
    return mrOk;
  });
  ShowErrorDetails(200, 200, "&Tak\r\n&Więcej",
                   [](void*, int*, char* title, char* message, char*, uint32_t* flags) {
                     strcpy(title, "T");
                     strcpy(message, "M");
                     *flags = qefIconBit0 | qefIconBit4 | qefCauseFollows;
                   },
                   nullptr);
  EXPECT_EQ("&Tak", page.ok);
  EXPECT_EQ("No &details", page.details);
  EXPECT_EQ("&Previous", page.prev);
  EXPECT_EQ("&Next", page.next);
  EXPECT_EQ(std::vector<std::string>{"ImageInfo"}, page.images);

  EMException::Language = 1;
  TMExceptionDialog d(nullptr);
  Seen english;
  EMToolsError tools(5, "tekst");  // built in English
  Show(d, tools, [&](TFmQelErrorDetails* f) { english = Look(f); });
  EXPECT_EQ("&Details", english.details);
  EXPECT_EQ("Warning", english.caption);
  EXPECT_EQ("[TOOLS/5] Basic tools error", english.message);
}

TEST_F(ErrorDialog, ShowExceptionNowUsesTheDialogOrTheApplicationsHandler) {
  InstallExceptionDialog();
  std::string shown;
  hlvtest::AnswerModal([&](TCustomForm* f) {
    shown = f->Caption();
    return mrOk;
  });
  EMPortError port(401, "COM1");
  EMException::ShowExceptionNow(&port);
  EXPECT_EQ("Uwaga", shown);
  EXPECT_EQ(std::vector<std::string>{"FmQelErrorDetails"}, Application->ModalForms);

  TMExceptionDialog d(nullptr);
  EXPECT_FALSE(d.GetUsed());
  d.SetUsed(true);
  EXPECT_TRUE(d.GetUsed());
  TMExceptionDialog other(nullptr);
  EXPECT_FALSE(other.GetUsed());
  std::vector<std::string> handled;
  Application->OnException = [&](TObject* sender, const std::exception& e) {
    EXPECT_EQ(nullptr, sender);
    handled.push_back(e.what());
  };
  EXPECT_FALSE(d.GetUsed());
  EMException::ShowExceptionNow(&port);
  EMException::ShowExceptionNow(nullptr);  // nothing for a missing exception
  ASSERT_EQ(1u, handled.size());
  d.SetUsed(false);
  EXPECT_FALSE(static_cast<bool>(Application->OnException));
  EXPECT_EQ(1u, Application->ModalForms.size());
}

}  // namespace
