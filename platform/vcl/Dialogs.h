#pragma once
// File dialogs and the simple message dialogs. Each goes through the
// application's seams (scripted answers), see Forms.h.

#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"

class TCommonDialog : public TComponent {
    HLV_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // True when the user chose; false when cancelled.
    virtual bool Execute() = 0;
    std::string Title;
};

enum TOpenOption : unsigned {
    ofReadOnly = 0x1, ofOverwritePrompt = 0x2, ofHideReadOnly = 0x4, ofNoChangeDir = 0x8,
    ofAllowMultiSelect = 0x200, ofExtensionDifferent = 0x400, ofPathMustExist = 0x800,
    ofFileMustExist = 0x1000, ofCreatePrompt = 0x2000, ofNoReadOnlyReturn = 0x8000
};
using TOpenOptions = unsigned;

class TOpenDialog : public TCommonDialog {
    HLV_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    bool Execute() override;
    std::string FileName;
    std::string InitialDir;
    // "Description|*.ext;*.ext2|All|*.*"
    std::string Filter;
    int FilterIndex = 1;
    std::string DefaultExt;
    TOpenOptions Options = ofHideReadOnly;
    // The chosen files (several with ofAllowMultiSelect).
    TStrings* Files() const { return FFiles.get(); }

protected:
    virtual bool Saving() const { return false; }
    std::unique_ptr<TStringList> FFiles;
};

class TSaveDialog : public TOpenDialog {
    HLV_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
    bool Saving() const override { return true; }
};

// The platform's folder browser.
class TBrowseFolderDialog : public TCommonDialog {
    HLV_CLASS(TBrowseFolderDialog, TCommonDialog)
public:
    explicit TBrowseFolderDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    // True with Directory set when a folder was chosen; false when cancelled.
    bool Execute() override;
    // In: the folder selected when it opens (CP1250); out: the folder chosen.
    std::string Directory;
    // The line shown above the folders; none when empty.
    std::string Prompt;
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8, mbAbort = 0x10,
                             mbRetry = 0x20, mbIgnore = 0x40 };
using TMsgDlgButtons = unsigned;

// A box with the application's title and an OK button.
void ShowMessage(const std::string& Text);
// A box of the given kind; returns mrYes, mrNo, mrOk, mrCancel, ...
int MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpContext = 0);
