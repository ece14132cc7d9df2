#pragma once
// Named sections and the master/slave layout: the column model of every list.
// A master (the header) owns the sections; slaves (the grids) follow its
// active sections as their columns and tell it how wide they are.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/data/Mctltypes.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

class TMSections;
class TMMaster;
class TMSlave;
class TMCustomHeader;
class TMCustomLeader;
class TImageList;

enum TMSlaveNotification : uint8_t {
  msnHeaderAttached,
  msnHeaderDetached,
  msnHeaderScrolled,
  msnHeaderSectionChanged,
  msnLeaderAttached,
  msnLeaderDetached,
  msnLeaderScrolled,
  msnLeaderSectionChanged
};

class TMSection : public TCollectionItem
{
  HLV_CLASS(TMSection, TCollectionItem)
public:
  explicit TMSection(TCollection *collection);

  // Letters A-Z, a-z, digits and "_", not a digit first; unique in the list
  // under a trimmed comparison that ignores case. Empty is allowed.
  static std::string ValidateName(const std::string &name);
  static bool IsTheSameName(const std::string &a, const std::string &b);
  bool HasName(const std::string &name) const { return IsTheSameName(FName, name); }

  const std::string &Name() const { return FName; }
  void SetName(const std::string &name);
  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &title);
  TMAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TMAlignment value);
  TMAlignment TitleAlignment() const { return FTitleAlignment; }
  void SetTitleAlignment(TMAlignment value);
  int FirstImageIndex() const { return FFirstImageIndex; }
  void SetFirstImageIndex(int value);
  int SecondImageIndex() const { return FSecondImageIndex; }
  void SetSecondImageIndex(int value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool value);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int value);
  int MaxSize() const { return FMaxSize; }
  void SetMaxSize(int value);
  int Size() const { return FSize; }
  void SetSize(int value);
  int Param = 0;
  bool Active() const { return FActive; }
  void SetActive(bool value);

  // The width drawn: 0 when inactive, else the master's real size of it.
  int GetRealSize() const;
  TMSections *GetSections() const;
  TMMaster *GetMaster() const;
  std::string GetDisplayName() const;
  std::string GetNamePath() const;
  void Assign(const TPersistent *source) override;

  static constexpr int MaxSectionSize = 10000;

private:
  std::string FName;
  std::string FTitle;
  TMAlignment FAlignment = maLeftTop;
  TMAlignment FTitleAlignment = maLeftTop;
  int FFirstImageIndex = -1;
  int FSecondImageIndex = -1;
  bool FAllowClick = true;
  bool FOwnerDraw = false;
  int FMinSize = 0;
  int FMaxSize = MaxSectionSize;
  int FSize = 50;
  bool FActive = true;
};

class TMSections : public TCollection
{
  HLV_CLASS(TMSections, TCollection)
public:
  explicit TMSections(TMMaster *master);
  ~TMSections() override;

  TMMaster *GetOwner() const { return FMaster; }
  TMSection *GetSections(int index) const;
  void SetSections(int index, const TMSection *section);
  TMSection *operator[](int index) const { return GetSections(index); }
  TMSection *Add();
  TMSection *Find(const std::string &name) const;
  TMSection *ByName(const std::string &name) const;
  // Replaces the sections by copies of another list's.
  void Assign(const TPersistent *source) override;

protected:
  void Update(TCollectionItem *item) override;

private:
  TMMaster *FMaster;
};

using TMSlaveNotifyEvent = std::function<void(TMSlave *Sender, TMSlaveNotification Notification, int Index)>;
using TMSlaveGetSizeEvent = std::function<void(TMSlave *Sender, int &Width, int &Height)>;

// The link a following control owns.
class TMSlave : public TComponent
{
  HLV_CLASS(TMSlave, TComponent)
public:
  TMSlave(TComponent *owner, TWinControl *control);
  ~TMSlave() override;

  TWinControl *Control() const { return FControl; }
  TMCustomHeader *Header() const { return FHeader; }
  void SetHeader(TMCustomHeader *header);
  TMCustomLeader *Leader() const { return FLeader; }
  void SetLeader(TMCustomLeader *leader);
  // The follower's usable width and height; the screen's while it is hidden.
  void GetSize(int &width, int &height);
  void SizeChanged();
  void Notify(TMSlaveNotification notification, int index);

  TMSlaveNotifyEvent OnNotify;
  TMSlaveGetSizeEvent OnGetSize;

private:
  TWinControl *FControl;
  bool FInSizeQuery = false;
  TMCustomHeader *FHeader = nullptr;
  TMCustomLeader *FLeader = nullptr;
};

using TMSectionEvent = std::function<void(TMMaster *Sender, TMSection *Section)>;

// The base of headers: owns the sections and lays them out for its slaves.
class TMMaster : public TCustomControl
{
  HLV_CLASS(TMMaster, TCustomControl)
public:
  explicit TMMaster(TComponent *owner);
  ~TMMaster() override;

  TMSections *Sections() const { return FSections.get(); }
  void SetSections(const TMSections *value);
  TMSection *FindSection(const std::string &name) const { return FSections->Find(name); }
  TMSection *SectionByName(const std::string &name) const { return FSections->ByName(name); }

  bool LastSectionAdjust() const { return FLastSectionAdjust; }
  void SetLastSectionAdjust(bool value);
  bool FloatingTitles() const { return FFloatingTitles; }
  void SetFloatingTitles(bool value);
  TImageList *Images() const { return FImages; }
  void SetImages(TImageList *value);
  TWinControl *FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl *value);
  bool DragReorder() const { return FDragReorder; }
  void SetDragReorder(bool value);
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);

  // Active sections in collection order are the slaves' columns.
  int GetActiveSectionCount() const;
  int GetActiveSectionIndexes(int n) const;
  int GetActiveIndexOfSection(int index) const;
  TMSection *GetActiveSections(int n) const;
  int GetFirstVisibleActiveSection();
  void SetFirstVisibleActiveSection(int n);

  // Layout along the sections.
  int GetMaxSize();
  int GetMaxFirstVisibleSection();
  int FirstVisibleSection();
  virtual void SetFirstVisibleSection(int index);
  int GetLastVisibleSection();
  bool IsIndexOfLastVisibleSection(int index) const;
  int GetRealSectionSize(int index);
  int GetSectionPositions(int index);
  // The section under x; the 4 pixels at each edge of a section belong to none.
  TMSection *PositionToSection(int x);

  void SectionChanged(int index);
  void SizeChanged() { SectionChanged(-1); }
  void UpdateSlaves(int index);
  void ScrollSlaves();
  void FreeAllSlaves();
  int SlaveControlCount() const { return static_cast<int>(FSlaves.size()); }
  TWinControl *SlaveControls(int i) const;

  TNotifyEvent OnSectionScroll;
  TMSectionEvent OnSectionResize;

protected:
  friend class TMSlave;
  virtual bool ChainedMasterDiffers(TMMaster *master);
  virtual void AdjustToChainedMaster(TMMaster *master);
  virtual void AdjustChainedMasterSection(TMMaster *master, int index);
  virtual void LocalSlaveNotify(TMSlave *slave, TMSlaveNotification notification, int index) = 0;
  virtual void LocalSlaveGetSize(TMSlave *slave, int &width, int &height);
  virtual void UpdateSlave(TMSlave *slave, int index) = 0;
  virtual void ScrollSlave(TMSlave *slave) = 0;
  virtual void FreeSlave(TMSlave *slave) = 0;
  virtual void GetSlaveSize(TMSlave *slave, int &size) = 0;
  virtual int GetBeginPos() = 0;
  virtual int GetFullSize() = 0;
  virtual void DoSectionResize(int index, int size);
  virtual void RedrawSection(int index) = 0;
  // What the destructor of the most derived master runs first: it leaves the
  // header it follows and lets every slave go.
  void ReleaseSlaves();

  std::unique_ptr<TMSlave> FOwnSlave;
  std::vector<TMSlave *> FSlaves;

private:
  bool FLastSectionAdjust = true;
  bool FFloatingTitles = false;
  int FFirstVisibleSection = 0;
  std::unique_ptr<TMSections> FSections;
  TImageList *FImages = nullptr;
  TWinControl *FFocusControl = nullptr;
  bool FDragReorder = false;
  bool FFullDrag = false;
  bool FFlat = false;
};

// The horizontal master.
class TMCustomHeader : public TMMaster
{
  HLV_CLASS(TMCustomHeader, TMMaster)
public:
  explicit TMCustomHeader(TComponent *owner);

  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool value);
  // The header this header follows (one level of chaining only).
  TMCustomHeader *Header() const { return FOwnSlave ? FOwnSlave->Header() : nullptr; }
  void SetHeader(TMCustomHeader *value);
  void SetFirstVisibleSection(int index) override;

protected:
  void LocalSlaveNotify(TMSlave *slave, TMSlaveNotification notification, int index) override;
  void UpdateSlave(TMSlave *slave, int index) override;
  void ScrollSlave(TMSlave *slave) override;
  void FreeSlave(TMSlave *slave) override;
  void GetSlaveSize(TMSlave *slave, int &size) override;
  void DoSectionResize(int index, int size) override;

private:
  bool FAutoHeight = true;
};

// The vertical twin of the header: its sections are rows and its slaves
// follow it by their heights. The system has no concrete leader.
class TMCustomLeader : public TMMaster
{
  HLV_CLASS(TMCustomLeader, TMMaster)
public:
  explicit TMCustomLeader(TComponent *owner);

  // The leader this leader follows (one level of chaining only).
  TMCustomLeader *Leader() const { return FOwnSlave ? FOwnSlave->Leader() : nullptr; }
  void SetLeader(TMCustomLeader *value);
  void SetFirstVisibleSection(int index) override;

protected:
  void LocalSlaveNotify(TMSlave *slave, TMSlaveNotification notification, int index) override;
  void UpdateSlave(TMSlave *slave, int index) override;
  void ScrollSlave(TMSlave *slave) override;
  void FreeSlave(TMSlave *slave) override;
  void GetSlaveSize(TMSlave *slave, int &size) override;
  void DoSectionResize(int index, int size) override;
};
