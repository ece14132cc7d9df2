// The error dialog: any exception shown in one modal window with its title,
// icon and message, on request its description, and page by page each cause
// of its chain. TMExceptionDialog converts the exception and serves the pages;
// the window TFmQelErrorDetails is built in code and asks for its page
// through a callback.
//
// A program opens the dialog from EMException::ShowExceptionNow by calling
// InstallExceptionDialog at start-up; linking this unit alone does nothing.
// In an unattended run (Application->Unattended) the modal window returns at
// once, so showing an error never blocks, and the error's text goes to
// stderr as well, where the run's operator finds it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "library/core/Qelerror.h"
#include "platform/vcl/Forms.h"

class TMExceptionDialog;
class TMemo;
class TButton;
class TImage;

using TMDlgShowEvent = std::function<void(TMExceptionDialog* Sender, int& XCenter, int& YCenter,
                                          const EMException* E, bool& ShowDialog)>;

// Page flags of ShowSingleError.
constexpr uint32_t qefIconBit0 = 1u << 0;
constexpr uint32_t qefIconBit4 = 1u << 4;
constexpr uint32_t qefCauseFollows = 1u << 20;
constexpr uint32_t qefEffectPrecedes = 1u << 24;

// Buffer sizes of a page, in characters.
constexpr int qeTitleSize = 256;
constexpr int qeMessageSize = 1024;
constexpr int qeDescriptionSize = 8192;

class TMExceptionDialog : public TComponent {
  HLV_CLASS(TMExceptionDialog, TComponent)
public:
  explicit TMExceptionDialog(TComponent* AOwner);
  ~TMExceptionDialog() override;

  void ShowException(const std::exception* E);
  // Fills one page: the buffers hold at least qeTitleSize, qeMessageSize and
  // qeDescriptionSize characters plus a terminating zero.
  void ShowSingleError(int* ATopicIndex, char* ATitle, char* AMessage, char* ADescription,
                       uint32_t* AFlags);
  void ExceptionHandler(TObject* Sender, const std::exception& E);
  bool GetUsed() const;
  void SetUsed(bool Value);

  TMDlgShowEvent OnDlgShow;
  bool SingleDetails = false;

private:
  std::unique_ptr<EMException> FCurrent;
};

using TQelErrorPageCallback = void (*)(void* AContext, int* ATopicIndex, char* ATitle,
                                       char* AMessage, char* ADescription, uint32_t* AFlags);

class TFmQelErrorDetails : public TForm {
  HLV_CLASS(TFmQelErrorDetails, TForm)
public:
  explicit TFmQelErrorDetails(TComponent* AOwner);
  ~TFmQelErrorDetails() override;

  void BuildControls();
  void ShowTopic();
  void BtnOKClick(TObject* Sender);
  void BtnPreviousClick(TObject* Sender);
  void BtnNextClick(TObject* Sender);
  void BtnDetailsClick(TObject* Sender);

  TMemo* MemoMessage = nullptr;
  TButton* BtnOK = nullptr;
  TButton* BtnPrevious = nullptr;
  TButton* BtnNext = nullptr;
  TButton* BtnDetails = nullptr;
  TMemo* MemoDescription = nullptr;
  TImage* ImageStop = nullptr;
  TImage* ImageExclamation = nullptr;
  TImage* ImageInfo = nullptr;
  TImage* ImageQuestion = nullptr;
  std::unique_ptr<TStringList> Captions;
  TQelErrorPageCallback Callback = nullptr;
  void* CallbackContext = nullptr;
  int TopicIndex = 0;
  bool DetailsShown = false;
};

// Builds the window centred on (AX, AY), shows it modally and frees it.
// Failures are swallowed: showing an error never raises another.
void ShowErrorDetails(int AX, int AY, const std::string& ACaptions, TQelErrorPageCallback ACallback,
                      void* AContext);

// Routes EMException::ShowExceptionNow to the application's exception event
// when one is set, else to a new TMExceptionDialog.
void InstallExceptionDialog();
