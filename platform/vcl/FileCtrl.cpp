/*
 * Implements the folder list and the drive chooser. Folder paths are kept in CP1250 and converted
 * to UTF-8 only for std::filesystem calls, then converted back. SetDirectory normalises and
 * validates a path, then calls Fill. Fill rebuilds two parallel arrays: FPaths holds the full path
 * of each line, and the list items hold the indented display text. Opening a line by double click
 * or Enter maps its index through FPaths back into SetDirectory. The drive combo holds only the
 * root and, when linked through DirList, sends the list there.
 */
#include "platform/vcl/FileCtrl.h"

#include <algorithm>
#include <filesystem>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner)
{
    // Uses the error_code overload so a failing current_path does not throw. On failure it yields
    // an empty path, and Fill then shows only the root line with no sub-folders.
    std::error_code Ec;
    FDirectory = Utf8ToCp1250(fs::current_path(Ec).string());
    Fill();
}

// Strips trailing delimiters but keeps a lone one, and maps an empty string to the root. For
// example, "/home/a//" becomes "/home/a" and "///" becomes "/".
static std::string Normal(const std::string& Path)
{
    std::string P = Path;
    while (P.size() > 1 && P.back() == PathDelim)
        P.pop_back();
    return P.empty() ? std::string(1, PathDelim) : P;
}

void TDirectoryListBox::SetDirectory(const std::string& Value)
{
    std::string P = Normal(Value);
    // The check runs on the path as given, so a relative path is tested against the process's
    // current folder.
    if (!DirectoryExists(P))
        throw EInOutError("Nie można otworzyć folderu " + Value);
    std::error_code Ec;
    // absolute plus lexically_normal folds "." and ".." segments. For example, "/a/b/.." becomes
    // "/a/", and Normal then trims that to "/a".
    fs::path Abs = fs::absolute(fs::path(Cp1250ToUtf8(P)), Ec).lexically_normal();
    std::string New = Normal(Utf8ToCp1250(Abs.string()));
    // Because both sides are normalised, choosing the folder already shown neither refills the
    // list nor fires OnChange.
    if (New == FDirectory)
        return;
    FDirectory = New;
    Fill();
    if (OnChange)
        OnChange(this);
}

void TDirectoryListBox::Update() { Fill(); }

void TDirectoryListBox::Fill()
{
    FPaths.clear();
    std::vector<std::string> Lines;
    // The chain of folders down to the current one.
    std::string Acc;
    size_t Pos = 0;
    // The root line always comes first, at index 0, with no indentation.
    FPaths.push_back(std::string(1, PathDelim));
    Lines.push_back(std::string(1, PathDelim));
    // For "/home/ann" the loop adds "/home" with a 2-space indent, then "/home/ann" with a 4-space
    // indent. Empty segments from doubled delimiters are skipped.
    while (Pos < FDirectory.size()) {
        size_t Next = FDirectory.find(PathDelim, Pos);
        if (Next == std::string::npos)
            Next = FDirectory.size();
        std::string Part = FDirectory.substr(Pos, Next - Pos);
        if (!Part.empty()) {
            Acc += PathDelim + Part;
            FPaths.push_back(Acc);
            Lines.push_back(std::string(2 * (FPaths.size() - 1), ' ') + Part);
        }
        Pos = Next + 1;
    }
    // The index of the last chain entry, which is the current folder; for "/home/ann" this is 2.
    int Current = int(FPaths.size()) - 1;
    std::vector<std::string> Subs;
    std::error_code Ec;
    // The error_code forms make an unreadable folder end the listing quietly instead of throwing.
    // is_directory follows symbolic links, so links to folders are listed too.
    for (auto It = fs::directory_iterator(fs::path(Cp1250ToUtf8(FDirectory)), Ec);
         !Ec && It != fs::directory_iterator(); It.increment(Ec))
        if (It->is_directory(Ec))
            Subs.push_back(Utf8ToCp1250(It->path().filename().string()));
    std::sort(Subs.begin(), Subs.end(), [](const std::string& A, const std::string& B) {
        return AnsiCompareText(A, B) < 0;
    });
    // At the root the base is empty, so children come out as "/x" rather than "//x".
    std::string Base = FDirectory == std::string(1, PathDelim) ? std::string() : FDirectory;
    for (const std::string& S : Subs) {
        FPaths.push_back(Base + PathDelim + S);
        // Sub-folders are indented one level deeper than the current folder; under "/home/ann"
        // that is 6 spaces.
        Lines.push_back(std::string(2 * (Current + 1), ' ') + S);
    }
    {
        // The guard's scope closes before SetItemIndex, so the selection is made on the finished
        // list.
        TUpdateGuard Aktualizacja(Items());
        Items()->Clear();
        for (const std::string& L : Lines)
            Items()->Add(L);
    }
    SetItemIndex(Current);
}

std::string TDirectoryListBox::GetItemPath(int Index) const
{
    // An out-of-range index yields an empty string instead of throwing.
    return Index >= 0 && Index < int(FPaths.size()) ? FPaths[size_t(Index)] : std::string();
}

void TDirectoryListBox::OpenCurrent()
{
    int I = ItemIndex();
    // SetDirectory can still raise EInOutError here if the folder has vanished since the list was
    // filled.
    if (I >= 0)
        SetDirectory(GetItemPath(I));
}

void TDirectoryListBox::DblClick()
{
    // The folder changes before the inherited double-click handling runs.
    OpenCurrent();
    TListBox::DblClick();
}

void TDirectoryListBox::KeyPress(char& Key)
{
    TListBox::KeyPress(Key);
    // The Enter check runs after the inherited handling. Clearing Key consumes the keystroke once
    // the line is opened.
    if (Key == '\r') {
        OpenCurrent();
        Key = 0;
    }
}

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TComboBox(AOwner)
{
    SetStyle(csDropDownList);
    Items()->Add(std::string(1, PathDelim));
    SetItemIndex(0);
}

void TDriveComboBox::SetDrive(char Value)
{
    // Only '/' or '\\' is accepted; any other letter is ignored silently, with no event.
    if (Value != '/' && Value != '\\')
        return;
    FDrive = '/';
    // DirList is optional; when set, the list jumps to the root.
    if (DirList)
        DirList->SetDirectory(std::string(1, PathDelim));
    if (OnChange)
        OnChange(this);
}
