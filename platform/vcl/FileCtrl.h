#pragma once
// The folder list and the drive chooser of folder dialogs. Paths are CP1250
// with PathDelim; this platform has one drive, the root "/".

#include <string>

#include "platform/vcl/StdCtrls.h"

class TDirectoryListBox;

// The folders from the root down to the current one, then its sub-folders.
class TDirectoryListBox : public TListBox {
    HLV_CLASS(TDirectoryListBox, TListBox)
public:
    explicit TDirectoryListBox(TComponent* AOwner);
    // Starts at the process's current folder.
    std::string Directory() const { return FDirectory; }
    // Moves to a folder (OnChange); a folder that does not exist raises.
    void SetDirectory(const std::string& Value);
    char Drive() const { return '/'; }
    // The full path of a line of the list.
    std::string GetItemPath(int Index) const;
    // Reads the folder again.
    void Update();
    // Opens the line (as a double click does).
    void OpenCurrent();
    TNotifyEvent OnChange;
    void DblClick() override;
    void KeyPress(char& Key) override;

private:
    void Fill();
    std::string FDirectory;
    std::vector<std::string> FPaths;
};

class TDriveComboBox : public TComboBox {
    HLV_CLASS(TDriveComboBox, TComboBox)
public:
    explicit TDriveComboBox(TComponent* AOwner);
    char Drive() const { return FDrive; }
    void SetDrive(char Value);
    TDirectoryListBox* DirList = nullptr;

private:
    char FDrive = '/';
};

// Raised for a folder that cannot be shown.
class EInOutError : public Exception {
    HLV_CLASS(EInOutError, Exception)
public:
    using Exception::Exception;
};
