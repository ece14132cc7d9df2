/*
 * Provides the file, folder and message dialogs on top of Qt's QFileDialog and the application's
 * MessageBox. Each Execute first takes a queued scripted answer from Application->DialogAnswers
 * when one is waiting. Otherwise it asks Application->Unanswered whether to refuse without showing
 * anything, and only then opens the real dialog. Paths cross between the CP1250 strings kept in
 * the dialogs and the UTF-8 that Qt is given.
 */
#include "platform/vcl/Dialogs.h"

#include <QtWidgets/QFileDialog>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/private/QtPeer.h"

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

// "Pliki XML|*.xml;*.XML|Wszystkie|*.*" -> "Pliki XML (*.xml *.XML);;Wszystkie (*)"
static QString QtFilter(const std::string& Filter)
{
    // Parts come in description/pattern pairs, and an unpaired last part is dropped: "A|*.a|B"
    // gives only "A (*.a)".
    QStringList Parts = vclqt::ToQ(Filter).split('|');
    QStringList Out;
    for (int i = 0; i + 1 < Parts.size(); i += 2) {
        QString Pat = Parts[i + 1];
        Pat.replace(';', ' ');
        Pat.replace("*.*", "*");
        Out << Parts[i] + " (" + Pat + ")";
    }
    return Out.join(";;");
}

bool TOpenDialog::Execute()
{
    vclqt::EnsureApplication();
    // A scripted answer gets the dialog itself and sets FileName or Files. If it succeeds with
    // Files empty but FileName set, that name becomes the only file.
    if (!Application->DialogAnswers.empty()) {
        auto Answer = std::move(Application->DialogAnswers.front());
        Application->DialogAnswers.pop_front();
        bool Ok = Answer(this);
        if (Ok && FFiles->Count() == 0 && !FileName.empty())
            FFiles->Add(FileName);
        return Ok;
    }
    // When Unanswered returns true, no dialog is shown and the result is a cancel.
    if (Application->Unanswered("Unanswered file dialog \"" + Title + "\""))
        return false;
    // The dialog opens on FileName when one is set, otherwise on InitialDir.
    QString Dir = QString::fromUtf8(Cp1250ToUtf8(FileName.empty() ? InitialDir : FileName).c_str());
    QStringList Names;
    QString Selected;
    QString Caption = vclqt::ToQ(Title);
    QString F = QtFilter(Filter);
    if (Saving()) {
        QFileDialog::Options O;
        // Qt asks before overwriting unless told not to, so the prompt stays only when
        // ofOverwritePrompt is in Options.
        if (!(Options & ofOverwritePrompt))
            O |= QFileDialog::DontConfirmOverwrite;
        QString N = QFileDialog::getSaveFileName(nullptr, Caption, Dir, F, &Selected, O);
        if (!N.isEmpty())
            Names << N;
    } else if (Options & ofAllowMultiSelect) {
        Names = QFileDialog::getOpenFileNames(nullptr, Caption, Dir, F, &Selected);
    } else {
        QString N = QFileDialog::getOpenFileName(nullptr, Caption, Dir, F, &Selected);
        if (!N.isEmpty())
            Names << N;
    }
    // A cancel leaves Files and FileName as they were.
    if (Names.isEmpty())
        return false;
    FFiles->Clear();
    for (const QString& N : Names)
        FFiles->Add(Utf8ToCp1250(N.toStdString()));
    FileName = FFiles->Get(0);
    // The default extension is added only when saving and the chosen name has none: "raport" with
    // DefaultExt "xml" becomes "raport.xml".
    if (Saving() && !DefaultExt.empty() && ExtractFileExt(FileName).empty())
        FileName += "." + DefaultExt;
    return true;
}

bool TBrowseFolderDialog::Execute()
{
    vclqt::EnsureApplication();
    if (!Application->DialogAnswers.empty()) {
        auto Answer = std::move(Application->DialogAnswers.front());
        Application->DialogAnswers.pop_front();
        return Answer(this);
    }
    if (Application->Unanswered("Unanswered folder dialog \"" + (Title.empty() ? Prompt : Title) + "\""))
        return false;
    // The caption falls back to Prompt when Title is empty.
    QFileDialog Dlg(nullptr, vclqt::ToQ(Title.empty() ? Prompt : Title),
                    QString::fromUtf8(Cp1250ToUtf8(Directory).c_str()));
    Dlg.setFileMode(QFileDialog::Directory);
    Dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (!Prompt.empty())
        Dlg.setLabelText(QFileDialog::LookIn, vclqt::ToQ(Prompt));
    // A cancel or an empty selection returns false and leaves Directory unchanged.
    if (Dlg.exec() != QDialog::Accepted || Dlg.selectedFiles().isEmpty())
        return false;
    Directory = Utf8ToCp1250(Dlg.selectedFiles().front().toStdString());
    return true;
}

void ShowMessage(const std::string& Text) { Application->MessageBox(Text, Application->Title(), MB_OK); }

// The first matching pair of buttons picks the box. mbYes|mbNo|mbCancel gives MB_YESNOCANCEL, and
// mbAbort|mbRetry gives MB_ABORTRETRYIGNORE even without mbIgnore. Any other set, such as mbOK or
// mbIgnore alone, falls back to MB_OK.
int MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int)
{
    UINT Flags = MB_OK;
    if ((Buttons & mbYes) && (Buttons & mbNo))
        Flags = (Buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    else if ((Buttons & mbAbort) && (Buttons & mbRetry))
        Flags = MB_ABORTRETRYIGNORE;
    else if ((Buttons & mbRetry) && (Buttons & mbCancel))
        Flags = MB_RETRYCANCEL;
    else if ((Buttons & mbOK) && (Buttons & mbCancel))
        Flags = MB_OKCANCEL;
    const char* Caption = "";
    // Each kind adds its icon and a fixed caption. mtCustom gets no icon and the application's
    // title as its caption.
    switch (Type) {
    case mtWarning: Flags |= MB_ICONWARNING; Caption = "Ostrzeżenie"; break;
    case mtError: Flags |= MB_ICONERROR; Caption = "Błąd"; break;
    case mtInformation: Flags |= MB_ICONINFORMATION; Caption = "Informacja"; break;
    case mtConfirmation: Flags |= MB_ICONQUESTION; Caption = "Potwierdź"; break;
    default: break;
    }
    int R = Application->MessageBox(Text, Type == mtCustom ? Application->Title() : Caption, Flags);
    // The box's IDxxx answer is turned into the matching modal result, and any other value becomes
    // mrNone.
    switch (R) {
    case IDOK: return mrOk;
    case IDCANCEL: return mrCancel;
    case IDABORT: return mrAbort;
    case IDRETRY: return mrRetry;
    case IDIGNORE: return mrIgnore;
    case IDYES: return mrYes;
    case IDNO: return mrNo;
    default: return mrNone;
    }
}
