#pragma once
// The print project file: named bands, each stored as the band's component
// stream after a line of its 8-digit size and its name, under the header line
// "Do5DadidProject". Every operation opens the file for its own length only;
// readers share it, a writer has it alone.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/core/Ucstfile.h"
#include "platform/rtl/Classes.h"

class TMPrintBand;
class TMPrintProject;
struct TMPictureBudget;

class TMPrintProject : public TComponent
{
  HLV_CLASS(TMPrintProject, TComponent)
public:
  explicit TMPrintProject(TComponent *owner = nullptr);
  ~TMPrintProject() override;

  const std::string &GetPath() const { return FFile->GetPath(); }
  void SetPath(const std::string &path) { FFile->SetPath(path); }

  static std::string ValidateBandName(const std::string &name);

  // On the open file.
  void VerifyHeader();
  void WriteHeader();
  bool ReadBandDescription(int &size, std::string &name);
  void WriteBandDescription(int size, const std::string &name);

  int ReadBandNames(TStrings *names);
  bool ReadBand(TMPrintBand *band, const std::string &name, bool failWhenMissing);
  void WriteBand(TMPrintBand *band, const std::string &name);
  bool DeleteBand(const std::string &name);
  // Edits the band in the band designer; answers whether it changed.
  bool ShowBandEditor(TMPrintBand *band);
  // The band designer, installed by the library that has it: shows the
  // window modally for the band of this project. Without one, showing ends
  // in a silent abort.
  using TBandEditorRunner = std::function<void(TMPrintBand *band, TMPrintProject *project)>;
  static inline TBandEditorRunner BandEditorRunner;

  TMPrintBand *CreateBand();
  void DestroyBand(int index);
  void ClearBands();
  int GetBandCount() const { return static_cast<int>(FBands.size()); }
  TMPrintBand *GetBands(int index) const;
  std::string GetBandNames(int index) const;
  void SetBandNames(int index, const std::string &name);
  TMPrintBand *FindBand(const std::string &name) const;
  TMPrintBand *BandByName(const std::string &name) const;
  void ExchangeBands(int index1, int index2);
  void LoadAllBands();
  void SaveAllBands();

private:
  class TOpen;
  struct TRecord {
    uint64_t Start = 0;
    uint64_t Data = 0;
    int Size = 0;
    std::string Name;
  };
  // The next record at the file position; false (position back at the
  // record's start) when none can be read there.
  bool NextRecord(TRecord &record);
  bool ReadRecordData(const TRecord &record, std::string &data);
  std::string BandDescription(int size, const std::string &name) const;
  std::string ReadBytes(uint64_t from, uint64_t count);
  // The open file whole: its header line, its readable records (name and
  // stream) and, kept as it is, whatever follows the last of them.
  struct TContents {
    std::string Header;
    std::vector<std::pair<std::string, std::string>> Records;
    std::string Tail;
  };
  TContents ReadContents();
  // Writes the contents beside the file and renames them over it, so the
  // file is replaced whole or not at all.
  void StoreContents(const TContents &contents);
  void CheckIndex(int index) const;

  std::unique_ptr<TMFile> FFile;
  // While all bands are read together, the pixels their pictures may still
  // hold; otherwise null (each band's pictures on their own).
  TMPictureBudget *FPictureBudget = nullptr;
  std::vector<std::unique_ptr<TMPrintBand>> FBands;
  std::vector<std::string> FBandNames;
};
