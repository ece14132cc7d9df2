#include "library/core/Qelerrdlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

void CopyCut(char* dest, const std::string& text, int size) {
  size_t n = std::min(text.size(), static_cast<size_t>(size));
  memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

std::string Cut(const char* text, int size) { return std::string(text, strnlen(text, static_cast<size_t>(size))); }

void PageCallback(void* AContext, int* ATopicIndex, char* ATitle, char* AMessage,
                  char* ADescription, uint32_t* AFlags) {
  static_cast<TMExceptionDialog*>(AContext)->ShowSingleError(ATopicIndex, ATitle, AMessage,
                                                               ADescription, AFlags);
}

// The four 32 x 32 pictures, in the 16-colour palette, on a background that
// the image leaves transparent (its bottom-left pixel).
enum class Picture { Stop, Exclamation, Info, Question };

void DrawPicture(TImage* image, Picture kind) {
  TBitmap* bmp = image->Picture()->Bitmap();
  bmp->SetSize(32, 32);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(TRect(0, 0, 32, 32));
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  switch (kind) {
    case Picture::Stop:
      c->Brush()->SetColor(clRed);
      c->Pen()->SetColor(clMaroon);
      c->Ellipse(1, 1, 31, 31);
      c->Pen()->SetColor(clWhite);
      c->Pen()->SetWidth(4);
      c->MoveTo(10, 10);
      c->LineTo(22, 22);
      c->MoveTo(22, 10);
      c->LineTo(10, 22);
      break;
    case Picture::Exclamation:
      c->Brush()->SetColor(clYellow);
      c->Polygon({TPoint(16, 1), TPoint(31, 29), TPoint(1, 29)});
      c->Brush()->SetColor(clBlack);
      c->FillRect(TRect(15, 9, 18, 21));
      c->FillRect(TRect(15, 23, 18, 26));
      break;
    case Picture::Info:
    case Picture::Question: {
      c->Brush()->SetColor(clWhite);
      c->Ellipse(1, 1, 31, 25);
      c->Polygon({TPoint(8, 21), TPoint(6, 31), TPoint(15, 23)});
      c->Font()->SetName("Times New Roman");
      c->Font()->SetHeight(-20);
      c->Font()->SetStyle(fsBold);
      c->Font()->SetColor(clBlue);
      c->Brush()->SetStyle(bsClear);
      const char* letter = kind == Picture::Info ? "i" : "?";
      c->TextOut(16 - c->TextWidth(letter) / 2, 13 - c->TextHeight(letter) / 2, letter);
      break;
    }
  }
  bmp->SetTransparent(true);
  image->SetTransparent(true);
}

// The message box of the layout, and the tops of what stands below it.
constexpr int MessageHeight = 49;
constexpr int ButtonsTop = 64, DescriptionTop = 104, PagesTop = 256;

// A server's reason runs to several lines: the message box grows to show it
// whole, and what stands below it moves down. Only a window that would leave
// the screen keeps its growth to the screen and scrolls the rest.
void FitMessage(TFmQelErrorDetails* f) {
  TMemo* m = f->MemoMessage;
  m->SetScrollBars(ssNone);
  m->SetHeight(MessageHeight);
  int height = std::max(MessageHeight, HeightNeeded(m));
  const int frame = f->Height() - f->ClientHeight();
  const int room = Screen->WorkAreaRect().Height() - frame - (PagesTop + 33 + 8 - MessageHeight);
  if (height > room) {
    height = std::max(MessageHeight, room);
    m->SetScrollBars(ssVertical);
  }
  m->SetHeight(height);
  const int grown = height - MessageHeight;
  f->BtnOK->SetTop(ButtonsTop + grown);
  f->BtnDetails->SetTop(ButtonsTop + grown);
  f->MemoDescription->SetTop(DescriptionTop + grown);
  f->BtnPrevious->SetTop(PagesTop + grown);
  f->BtnNext->SetTop(PagesTop + grown);
}

// A window grown past the foot of the screen moves up onto it.
void KeepOnScreen(TForm* f) {
  const TRect area = Screen->WorkAreaRect();
  if (f->Top() + f->Height() > area.Bottom) f->SetTop(std::max<int>(area.Top, area.Bottom - f->Height()));
}

}  // namespace

// ---------------------------------------------------------------- component

TMExceptionDialog::TMExceptionDialog(TComponent* AOwner) : TComponent(AOwner) {}

TMExceptionDialog::~TMExceptionDialog() {
  if (GetUsed()) SetUsed(false);
}

void TMExceptionDialog::ShowException(const std::exception* E) {
  FCurrent.reset(EMException::ToEMException(E));
  try {
    int x = Screen ? Screen->Width() / 2 : 0;
    int y = Screen ? Screen->Height() / 2 : 0;
    bool show = !FCurrent->Aborted;
    if (OnDlgShow) OnDlgShow(this, x, y, FCurrent.get(), show);
    if (show) {
      // Nobody will read the window of an unattended run: its text is kept on stderr.
      if (Application && Application->Unattended && Application->ModalAnswers.empty()) {
        std::fprintf(stderr, "%s\n", Cp1250ToUtf8(FCurrent->ChainText()).c_str());
        std::fflush(stderr);
      }
      std::string captions = EMException::Language == 1
                                 ? "&OK\r\n&Details\r\nNo &details\r\n&Previous\r\n&Next"
                                 : "&OK\r\n&Szczegóły\r\nBez &szczegółów\r\n&Poprzedni\r\n&Następny";
      ShowErrorDetails(x, y, captions, &PageCallback, this);
    }
  } catch (...) {
    // Showing an error never raises another.
  }
  FCurrent.reset();
}

void TMExceptionDialog::ShowSingleError(int* ATopicIndex, char* ATitle, char* AMessage,
                                        char* ADescription, uint32_t* AFlags) {
  *AFlags = 0;
  if (!FCurrent) return;
  int count = FCurrent->GetTopicCount();
  int i = *ATopicIndex;
  if (SingleDetails || i < 0)
    i = 0;
  else if (i > count - 1)
    i = count - 1;
  *ATopicIndex = i;
  if (!SingleDetails && count > 1) {
    if (i > 0) *AFlags |= qefEffectPrecedes;
    if (i < count - 1) *AFlags |= qefCauseFollows;
  }
  const EMException* topic = FCurrent->GetTopics(i);
  switch (topic->QelIcon()) {
    case 1: *AFlags |= qefIconBit0; break;
    case 2: *AFlags |= qefIconBit0 | qefIconBit4; break;
    case 3: *AFlags |= qefIconBit4; break;
    default: break;
  }
  std::string title = topic->GetTitle();
  std::string message = topic->Message;
  std::string description = topic->GetDescription();
  if (SingleDetails) {
    for (int k = 1; k < count; ++k) {
      const EMException* t = FCurrent->GetTopics(k);
      description += "\r\n###\r\n[" + t->GetTitle() + "]\r\n" + t->Message + "\r\n(" +
                     t->GetDescription() + ")";
    }
  }
  CopyCut(ATitle, title, qeTitleSize);
  CopyCut(AMessage, message, qeMessageSize);
  CopyCut(ADescription, description, qeDescriptionSize);
}

namespace {
// The application's exception event pointing at one dialog; GetUsed
// recognises it.
struct DialogHandler {
  TMExceptionDialog* Dialog;
  void operator()(TObject* Sender, const std::exception& E) const { Dialog->ExceptionHandler(Sender, E); }
};
}  // namespace

void TMExceptionDialog::ExceptionHandler(TObject*, const std::exception& E) { ShowException(&E); }

bool TMExceptionDialog::GetUsed() const {
  if (!Application) return false;
  const DialogHandler* h = Application->OnException.target<DialogHandler>();
  return h && h->Dialog == this;
}

void TMExceptionDialog::SetUsed(bool Value) {
  if (!Application) return;
  if (Value)
    Application->OnException = DialogHandler{this};
  else
    Application->OnException = nullptr;
}

// -------------------------------------------------------------------- window

TFmQelErrorDetails::TFmQelErrorDetails(TComponent* AOwner)
    : TForm(AOwner), Captions(std::make_unique<TStringList>()) {}

TFmQelErrorDetails::~TFmQelErrorDetails() = default;

void TFmQelErrorDetails::BuildControls() {
  SetName("FmQelErrorDetails");
  SetCaption("Wystąpił błąd");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(355);
  SetClientHeight(297);
  SetColor(clBtnFace);
  Font()->SetName("Arial");
  Font()->SetHeight(-12);
  Font()->SetCharset(238);
  Font()->SetColor(clWindowText);

  auto memo = [this](const char* name, int l, int t, int w, int h) {
    auto* m = new TMemo(this);
    m->SetName(name);
    m->SetParent(this);
    m->SetBounds(l, t, w, h);
    m->SetReadOnly(true);
    m->SetTabStop(false);
    return m;
  };
  auto button = [this](const char* name, int l, int t, int w, int h, const char* caption,
                       const char* hint, int tabOrder) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(l, t, w, h);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetTabOrder(tabOrder);
    return b;
  };
  auto image = [this](const char* name, Picture kind) {
    auto* i = new TImage(this);
    i->SetName(name);
    i->SetParent(this);
    i->SetBounds(8, 16, 32, 32);
    DrawPicture(i, kind);
    return i;
  };

  MemoMessage = memo("MemoMessage", 48, 8, 297, 49);
  MemoMessage->SetParentColor(true);
  BtnOK = button("BtnOK", 48, 64, 97, 33, "&OK", "Wyjście", 1);
  BtnOK->SetDefault(true);
  BtnOK->Cancel = true;
  BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };
  BtnDetails = button("BtnDetails", 176, 64, 129, 33, "Bez &szczegółów",
                      "Pokaż / ukryj opis zdarzenia", 4);
  BtnDetails->OnClick = [this](TObject* s) { BtnDetailsClick(s); };
  MemoDescription = memo("MemoDescription", 8, 104, 337, 145);
  MemoDescription->SetScrollBars(ssVertical);
  MemoDescription->SetTabOrder(5);
  BtnPrevious = button("BtnPrevious", 48, 256, 113, 33, "&Poprzedni", "Przyczyna tego zdarzenia", 2);
  BtnPrevious->OnClick = [this](TObject* s) { BtnPreviousClick(s); };
  BtnNext = button("BtnNext", 192, 256, 113, 33, "&Następny", "Skutek tego zdarzenia", 3);
  BtnNext->OnClick = [this](TObject* s) { BtnNextClick(s); };
  ImageStop = image("ImageStop", Picture::Stop);
  ImageExclamation = image("ImageExclamation", Picture::Exclamation);
  ImageInfo = image("ImageInfo", Picture::Info);
  ImageQuestion = image("ImageQuestion", Picture::Question);
}

void TFmQelErrorDetails::ShowTopic() {
  if (!DetailsShown) TopicIndex = 0;
  char title[qeTitleSize + 1] = {0};
  char message[qeMessageSize + 1] = {0};
  static thread_local char description[qeDescriptionSize + 1];
  description[0] = '\0';
  uint32_t flags = 0;
  if (Callback) Callback(CallbackContext, &TopicIndex, title, message, description, &flags);
  SetCaption(Cut(title, qeTitleSize));
  MemoMessage->SetText(Cut(message, qeMessageSize));
  FitMessage(this);
  MemoDescription->SetText(Cut(description, qeDescriptionSize));

  uint32_t icon = flags & 0x1111u;
  ImageStop->SetVisible(icon == 0);
  ImageExclamation->SetVisible(icon == 0x1);
  ImageInfo->SetVisible(icon == 0x11);
  ImageQuestion->SetVisible(icon == 0x10);

  BtnOK->SetCaption(Captions->Strings(0));
  BtnPrevious->SetCaption(Captions->Strings(3));
  BtnNext->SetCaption(Captions->Strings(4));
  bool navigation = (flags & (qefCauseFollows | qefEffectPrecedes)) != 0;
  if (!DetailsShown) {
    BtnPrevious->SetVisible(false);
    BtnPrevious->SetEnabled(false);
    BtnNext->SetVisible(false);
    BtnNext->SetEnabled(false);
    MemoDescription->SetVisible(false);
    BtnDetails->SetCaption(Captions->Strings(1));
    SetClientHeight(MemoDescription->Top());
  } else if (navigation) {
    BtnPrevious->SetVisible(true);
    BtnNext->SetVisible(true);
    BtnPrevious->SetEnabled((flags & qefCauseFollows) != 0);
    BtnNext->SetEnabled((flags & qefEffectPrecedes) != 0);
    MemoDescription->SetVisible(true);
    BtnDetails->SetCaption(Captions->Strings(2));
    SetClientHeight(BtnPrevious->Top() + BtnPrevious->Height() + 8);
  } else {
    BtnPrevious->SetVisible(false);
    BtnPrevious->SetEnabled(false);
    BtnNext->SetVisible(false);
    BtnNext->SetEnabled(false);
    MemoDescription->SetVisible(true);
    BtnDetails->SetCaption(Captions->Strings(2));
    SetClientHeight(MemoDescription->Top() + MemoDescription->Height() + 8);
  }
  KeepOnScreen(this);
}

void TFmQelErrorDetails::BtnOKClick(TObject*) { SetModalResult(mrOk); }

void TFmQelErrorDetails::BtnPreviousClick(TObject*) {
  ++TopicIndex;
  ShowTopic();
}

void TFmQelErrorDetails::BtnNextClick(TObject*) {
  --TopicIndex;
  ShowTopic();
}

void TFmQelErrorDetails::BtnDetailsClick(TObject*) {
  DetailsShown = !DetailsShown;
  ShowTopic();
}

void ShowErrorDetails(int AX, int AY, const std::string& ACaptions, TQelErrorPageCallback ACallback,
                      void* AContext) {
  TFmQelErrorDetails* form = nullptr;
  try {
    form = new TFmQelErrorDetails(nullptr);
    form->BuildControls();
    form->SetLeft(AX - form->Width() / 2);
    form->SetTop(AY - form->Height() / 2);
    form->Captions->SetText(ACaptions);
    static const char* const defaults[] = {"&OK", "&Details", "No &details", "&Previous", "&Next"};
    for (int i = form->Captions->Count(); i < 5; ++i) form->Captions->Add(defaults[i]);
    form->Callback = ACallback;
    form->CallbackContext = AContext;
    form->TopicIndex = 0;
    form->DetailsShown = false;
    form->ShowTopic();
    form->ShowModal();
  } catch (...) {
    // swallowed: the error dialog must not fail its caller
  }
  if (form) {
    try {
      form->Free();
    } catch (...) {
      // The error dialog must not fail its caller.
    }
  }
}

void InstallExceptionDialog() {
  EMException::SetShowHandler([](const std::exception* e) {
    if (Application && Application->OnException) {
      if (e) Application->OnException(nullptr, *e);
      return;
    }
    TMExceptionDialog dialog(nullptr);
    dialog.ShowException(e);
  });
}
