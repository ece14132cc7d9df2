/*
 * Builds a folder-picker dialog entirely in code: a path edit box, a directory list, a drive
 * combo, and buttons to accept, cancel, delete an empty folder and create a subfolder. The edit
 * box and the list are kept in step: moving in the list writes its path to the edit box, and
 * showing the dialog moves the list to the edit box's path if that path exists. Accepting a path
 * that does not exist offers to create it and closes with mrOk only once it exists.
 */
#include "exchange/Fdirbox.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace {

// The control is owned by and parented to the dialog, so the form frees and shows it. Its name and
// bounds are set here.
template <class T>
T* Kontrolka(TFrmDirBox* okno, const char* nazwa, int x, int y, int w, int h)
{
    T* k = new T(okno);
    k->SetName(nazwa);
    k->SetParent(okno);
    k->SetBounds(x, y, w, h);
    return k;
}

// All buttons are 112 by 25. The handler captures the form and a member pointer, so a click calls
// that member on this dialog.
TButton* Przycisk(TFrmDirBox* okno, const char* nazwa, const char* tekst, int x, int y, void (TFrmDirBox::*klik)(TObject*))
{
    TButton* b = Kontrolka<TButton>(okno, nazwa, x, y, 112, 25);
    b->SetCaption(tekst);
    b->OnClick = [okno, klik](TObject* s) { (okno->*klik)(s); };
    return b;
}

}  // namespace

TFrmDirBox::TFrmDirBox(TComponent* AOwner) : TForm(AOwner)
{
    SetName("FrmDirBox");
    SetCaption("Wskaż folder źródłowy");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(372);
    SetClientHeight(324);
    OnShow = [this](TObject* s) { FormShow(s); };

    EdtDir = Kontrolka<TEdit>(this, "EdtDir", 8, 8, 356, 24);
    DirListBox = Kontrolka<TDirectoryListBox>(this, "DirListBox", 8, 40, 236, 214);
    DirListBox->OnChange = [this](TObject* s) { DirListBoxChange(s); };
    Label1 = Kontrolka<TLabel>(this, "Label1", 8, 266, 30, 16);
    Label1->SetCaption("Dysk:");
    DriveComboBox = Kontrolka<TDriveComboBox>(this, "DriveComboBox", 48, 262, 196, 24);
    DriveComboBox->OnChange = [this](TObject* s) { DriveComboBoxChange(s); };

    // Default and Cancel make Enter press OK and Esc press Anuluj.
    BtnOK = Przycisk(this, "BtnOK", "OK", 252, 40, &TFrmDirBox::BtnOKClick);
    BtnOK->SetDefault(true);
    BtnCancel = Przycisk(this, "BtnCancel", "Anuluj", 252, 72, &TFrmDirBox::BtnCancelClick);
    BtnCancel->Cancel = true;
    BtnUsun = Przycisk(this, "BtnUsun", "Usuń (pusty) folder", 252, 229, &TFrmDirBox::BtnUsunClick);

    EdPodFolder = Kontrolka<TEdit>(this, "EdPodFolder", 8, 292, 236, 24);
    EdPodFolder->OnChange = [this](TObject* s) { EdPodFolderChange(s); };
    BtnPodFolder = Przycisk(this, "BtnPodFolder", "Utwórz podfolder", 252, 291, &TFrmDirBox::BtnPodFolderClick);
    // This stays disabled until EdPodFolder holds text, and EdPodFolderChange re-enables it.
    BtnPodFolder->SetEnabled(false);
    SetActiveControl(EdtDir);
}

// If the typed path exists, the list moves there; otherwise the edit box takes the list's
// directory, so both agree when the dialog is shown.
void TFrmDirBox::FormShow(TObject*)
{
    if (DirectoryExists(EdtDir->GetText()))
        DirListBox->SetDirectory(EdtDir->GetText());
    else
        EdtDir->SetText(DirListBox->Directory());
}

void TFrmDirBox::DirListBoxChange(TObject*) { EdtDir->SetText(DirListBox->Directory()); }

// The list is given only the one-character drive string from Drive().
void TFrmDirBox::DriveComboBoxChange(TObject*) { DirListBox->SetDirectory(std::string(1, DriveComboBox->Drive())); }

// For a missing folder, answering No or a failure of ForceDirectories, which also creates
// intermediate folders, leaves the dialog open.
void TFrmDirBox::BtnOKClick(TObject*)
{
    const std::string katalog = EdtDir->GetText();
    if (!DirectoryExists(katalog)) {
        if (Application->MessageBox("Podany katalog jeszcze nie istnieje. Czy chcesz, aby został założony ?", "Uwaga",
                                    MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        if (!ForceDirectories(katalog)) {
            ShowMessage("Nie można założyć katalogu o takiej nazwie");
            return;
        }
    }
    DirListBox->SetDirectory(katalog);
    SetModalResult(mrOk);
}

void TFrmDirBox::BtnCancelClick(TObject*) { SetModalResult(mrCancel); }

void TFrmDirBox::EdPodFolderChange(TObject*) { BtnPodFolder->SetEnabled(!EdPodFolder->GetText().empty()); }

void TFrmDirBox::BtnPodFolderClick(TObject*)
{
    if (EdPodFolder->GetText().empty())
        return;
    // The subfolder is made under the edit box's path, not under the list's directory.
    const std::string sciezka = IncludeTrailingPathDelimiter(EdtDir->GetText()) + EdPodFolder->GetText();
    if (DirectoryExists(sciezka)) {
        Application->MessageBox("Wskazany folder już istnieje", "Informacja", MB_OK);
        return;
    }
    if (!ForceDirectories(sciezka)) {
        Application->MessageBox(Format("Błąd tworzenia folderu %s", sciezka.c_str()), "Informacja", MB_OK);
        return;
    }
    EdtDir->SetText(sciezka);
    DirListBox->SetDirectory(sciezka);
    EdPodFolder->SetText("");
    DirListBox->Update();
}

// The list steps to the parent before RemoveDir and returns to the folder if removal fails. For
// example, \a\b gives the parent \a and the name b, while \x, whose delimiter is at index 0, gives
// the root as parent.
void TFrmDirBox::BtnUsunClick(TObject*)
{
    const std::string folder = ExcludeTrailingPathDelimiter(DirListBox->Directory());
    const size_t ukosnik = folder.rfind(PathDelim);
    // The root has no parent to move to.
    if (folder.size() <= 1 || ukosnik == std::string::npos)
        return;
    const std::string rodzic = ukosnik == 0 ? std::string(1, PathDelim) : folder.substr(0, ukosnik);
    const std::string nazwa = folder.substr(ukosnik + 1);
    DirListBox->SetDirectory(rodzic);
    if (RemoveDir(IncludeTrailingPathDelimiter(rodzic) + nazwa)) {
        EdtDir->SetText(DirListBox->Directory());
        DirListBox->Update();
    } else {
        Application->MessageBox(Format("Nie można usunąć podfolderu %s", nazwa.c_str()), "Informacja", MB_OK);
        DirListBox->SetDirectory(folder);
    }
}
