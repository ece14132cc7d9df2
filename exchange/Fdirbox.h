#pragma once
// TFrmDirBox: the modal dialog in which the configuration pages let the user
// choose a local folder. It can also create a missing folder, create a
// sub-folder and remove an empty one. The caller puts the current folder into
// EdtDir before showing it and, after OK, takes DirListBox's folder.

#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TFrmDirBox : public TForm {
    HLV_CLASS(TFrmDirBox, TForm)
public:
    explicit TFrmDirBox(TComponent* AOwner);

    TEdit* EdtDir;
    TDirectoryListBox* DirListBox;
    TDriveComboBox* DriveComboBox;
    TLabel* Label1;
    TButton* BtnOK;
    TButton* BtnCancel;
    TEdit* EdPodFolder;
    TButton* BtnPodFolder;
    TButton* BtnUsun;

    void FormShow(TObject* Sender);
    void DirListBoxChange(TObject* Sender);
    void DriveComboBoxChange(TObject* Sender);
    void BtnOKClick(TObject* Sender);
    void BtnCancelClick(TObject* Sender);
    void EdPodFolderChange(TObject* Sender);
    void BtnPodFolderClick(TObject* Sender);
    void BtnUsunClick(TObject* Sender);
};
