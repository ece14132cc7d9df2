/*
 * Turns an edit mask into Qt's input-mask syntax for the QLineEdit behind the edit, together with
 * one entry per shown character saying whether it is a literal and whether it must be filled.
 * SetEditMask hands the Qt form to the widget and stores the keep and blank fields. GetText and
 * ValidateEdit parse the mask again on each call and walk that list in step with the displayed
 * text.
 */
#include "platform/vcl/Mask.h"

#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vcl/QtPeer.h"

namespace {

// One place of the text a mask shows.
struct TPlace {
    bool Literal = false;
    bool Required = false;
};

struct TParsedMask {
    std::string InputMask;  // Qt's form
    std::vector<TPlace> Places;
    bool KeepLiterals = true;
    char Blank = '_';
};

// The nonzero test matters: strchr finds the terminating null, so '\0' would otherwise count as a
// meta character.
bool IsQtMeta(char C) { return C && std::strchr("AaNnXx90DdHhBb#<>!{}[]\\", C); }

// For "00-00;0;_" the fields are "00-00", "0" and "_", giving the Qt mask "99-99;_", places
// required, required, literal, required, required, and literals left out of Text.
TParsedMask ParseMask(const std::string& Mask)
{
    // The fields after the body are split at ';' not taken by a '\'.
    std::vector<std::string> Fields(1);
    for (size_t i = 0; i < Mask.size(); ++i) {
        // A backslash and the character after it stay together, so an escaped ';' remains in the
        // body instead of starting a field.
        if (Mask[i] == '\\' && i + 1 < Mask.size()) {
            Fields.back() += Mask.substr(i, 2);
            ++i;
        } else if (Mask[i] == ';') {
            Fields.emplace_back();
        } else {
            Fields.back() += Mask[i];
        }
    }
    TParsedMask P;
    if (Fields.size() > 1 && !Fields[1].empty())
        P.KeepLiterals = Fields[1][0] != '0';
    if (Fields.size() > 2 && !Fields[2].empty())
        P.Blank = Fields[2][0];
    const std::string& Body = Fields[0];
    auto Literal = [&](char C) {
        if (IsQtMeta(C))
            P.InputMask += '\\';
        P.InputMask += C;
        P.Places.push_back({true, false});
    };
    auto Input = [&](char Q, bool Required) {
        P.InputMask += Q;
        P.Places.push_back({false, Required});
    };
    for (size_t i = 0; i < Body.size(); ++i) {
        char C = Body[i];
        switch (C) {
        case 'L': Input('A', true); break;
        case 'l': Input('a', false); break;
        case 'A': Input('N', true); break;
        case 'a': Input('n', false); break;
        case 'C': Input('X', true); break;
        case 'c': Input('x', false); break;
        // The digit letters swap, since Qt's 9 is a required digit and its 0 an optional one.
        case '0': Input('9', true); break;
        case '9': Input('0', false); break;
        case '#': Input('#', false); break;
        // Case switches add to the Qt mask but push no place, keeping Places aligned index for
        // index with the displayed text.
        case '>': P.InputMask += '>'; break;
        case '<':
            if (i + 1 < Body.size() && Body[i + 1] == '>') {
                P.InputMask += '!';
                ++i;
            } else {
                P.InputMask += '<';
            }
            break;
        case '!': break;  // how optional places line up: the toolkit's own way
        case '\\':
            if (i + 1 < Body.size())
                Literal(Body[++i]);
            break;
        case ':': Literal(FormatSettings.TimeSeparator); break;
        case '/': Literal(FormatSettings.DateSeparator); break;
        case '_': Literal(' '); break;
        default: Literal(C); break;
        }
    }
    // Qt takes the blank character after a ';' at the end of its mask.
    P.InputMask += ';';
    P.InputMask += P.Blank;
    return P;
}

QLineEdit* Line(const TCustomMaskEdit* E) { return static_cast<QLineEdit*>(vclqt::WidgetOf(E)); }

}  // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& Value)
{
    if (Value == FEditMask)
        return;
    // Read under the old mask and set again afterwards, so the text carries over into the new one.
    std::string Old = GetText();
    FEditMask = Value;
    QLineEdit* L = Line(this);
    // Restored to its earlier value rather than cleared, so an enclosing change stays marked.
    bool Was = FInternalChange;
    FInternalChange = true;
    if (Value.empty()) {
        L->setInputMask(QString());
    } else {
        TParsedMask P = ParseMask(Value);
        FKeepLiterals = P.KeepLiterals;
        FBlank = P.Blank;
        L->setInputMask(vclqt::ToQ(P.InputMask));
    }
    FInternalChange = Was;
    SetText(Old);
}

std::string TCustomMaskEdit::EditText() const { return vclqt::FromQ(Line(this)->displayText()); }

std::string TCustomMaskEdit::GetText() const
{
    if (!IsMasked())
        return TEdit::GetText();
    TParsedMask P = ParseMask(FEditMask);
    std::string Shown = EditText();
    std::string Result;
    // For "00-00;0;_" showing "12-3_", this gives "123 ": the dash is dropped and the blank
    // becomes a space.
    for (size_t i = 0; i < P.Places.size() && i < Shown.size(); ++i) {
        if (P.Places[i].Literal) {
            if (FKeepLiterals)
                Result += Shown[i];
        } else {
            Result += Shown[i] == FBlank ? ' ' : Shown[i];
        }
    }
    return Result;
}

void TCustomMaskEdit::SetText(const std::string& Value)
{
    TEdit::SetText(Value);
    // Text put in by the program is no edit of the user's, and the caret
    // starts at the front, as after the platform's WM_SETTEXT.
    Modified = false;
    Line(this)->setCursorPosition(0);
}

void TCustomMaskEdit::ValidateEdit()
{
    // Text set by the program clears Modified, so it is not checked here.
    if (!IsMasked() || !Modified)
        return;
    TParsedMask P = ParseMask(FEditMask);
    std::string Shown = EditText();
    for (size_t i = 0; i < P.Places.size(); ++i) {
        if (P.Places[i].Required && (i >= Shown.size() || Shown[i] == FBlank)) {
            Line(this)->setCursorPosition(int(i));
            throw EDBEditError("Nieprawidłowa wartość. Naciśnij Esc, aby porzucić zmiany");
        }
    }
}

void TCustomMaskEdit::DoExit()
{
    // Runs first, so a failed check throws before the inherited exit handling.
    ValidateEdit();
    TEdit::DoExit();
}

TRect TCustomMaskEdit::FormattingRect() const
{
    QMargins M = Line(this)->textMargins();
    return TRect(M.left(), M.top(), ClientWidth() - M.right(), ClientHeight() - M.bottom());
}

void TCustomMaskEdit::SetFormattingRect(const TRect& R)
{
    QLineEdit* L = Line(this);
    // Edges beyond the client area give margins of zero, not negative ones.
    if (R.IsEmpty())
        L->setTextMargins(0, 0, 0, 0);
    else
        L->setTextMargins(std::max(0, R.Left), std::max(0, R.Top), std::max(0, ClientWidth() - R.Right),
                          std::max(0, ClientHeight() - R.Bottom));
    // The caret stays in sight.
    L->setCursorPosition(L->cursorPosition());
}
