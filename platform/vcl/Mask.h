#pragma once
// The masked edit: a single-line edit whose text follows an edit mask.
//
// A mask is "body;keep;blank". In the body: L letter, l optional letter, A
// letter or digit, a optional one, C any character, c optional one, 0 digit,
// 9 optional digit, # optional digit or sign; > upper case and < lower case
// from there on, <> neither; \ takes the next character as it is; : and / are
// the time and date separators; _ is a blank; ! is accepted; anything else
// stands as written. keep "0" leaves the literals out of Text ("1" or no
// field keeps them); blank is the character shown in empty places ("_").

#include <string>

#include "platform/vcl/StdCtrls.h"

// A text that does not fill its mask.
class EDBEditError : public Exception {
    HLV_CLASS(EDBEditError, Exception)
public:
    using Exception::Exception;
};

class TCustomMaskEdit : public TEdit {
    HLV_CLASS(TCustomMaskEdit, TEdit)
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    std::string EditMask() const { return FEditMask; }
    void SetEditMask(const std::string& Value);
    bool IsMasked() const { return !FEditMask.empty(); }
    // The text as shown: literals in place, blanks where nothing was typed.
    std::string EditText() const;
    // Without a mask the edit's text; with one, the typed places (blanks as
    // spaces) and, when the mask keeps them, the literals.
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    // Raises EDBEditError when a required place of the mask is empty; the
    // caret goes to the first such place. Leaving a modified edit checks it.
    virtual void ValidateEdit();
    void DoExit() override;
    // The formatting rectangle (EM_SETRECT): the part of the client area
    // the text is shown and edited in; an empty rectangle gives all of it.
    TRect FormattingRect() const;
    void SetFormattingRect(const TRect& R);

private:
    std::string FEditMask;
    bool FKeepLiterals = true;
    char FBlank = '_';
};

class TMaskEdit : public TCustomMaskEdit {
    HLV_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
