/*
 * Implements sections and the master/slave links that keep several controls in step with one
 * section list. A TMSection's setters clamp and cross-link values and then call Changed. Through
 * TMSections::Update this reaches the owning TMMaster's SectionChanged, which re-clamps the first
 * visible section, redraws, and tells every attached slave. A TMSlave wraps a control and may
 * follow one header, which sizes by widths, and one leader, which sizes by heights. TMCustomHeader
 * and TMCustomLeader differ only in which link and which dimension they use. A master can follow
 * another master of its kind through its own slave, copying its sections and passing scrolls and
 * resizes both ways.
 */
#include "library/controls/Msection.h"

#include <algorithm>

#include "library/controls/Mctrlerr.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Messages.h"

namespace {

const char NameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

bool StartsWithDigit(const std::string &s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

}  // namespace

// ---------------------------------------------------------------------------
// TMSection

TMSection::TMSection(TCollection *collection) : TCollectionItem(collection) {}

// Same rules as ValidateControlName, with the codes fixed at 511 and 512. The exception carries
// the untrimmed name.
std::string TMSection::ValidateName(const std::string &name)
{
  std::string trimmed = Trim(name);
  if (TxTools(trimmed).ContainsAnyOtherChar(NameChars)) throw EMCtrlsError(511, name);
  if (StartsWithDigit(trimmed)) throw EMCtrlsError(512, name);
  return trimmed;
}

bool TMSection::IsTheSameName(const std::string &a, const std::string &b)
{
  std::string ta = Trim(a), tb = Trim(b);
  if (ta.empty() || tb.empty()) return false;
  return AnsiSameText(ta, tb);
}

void TMSection::SetName(const std::string &name)
{
  // The comparison uses the trimmed input. For example, " A " for a section already named "A"
  // returns without validation or notification.
  if (Trim(name) == FName) return;
  std::string validated = ValidateName(name);
  // An empty name skips the uniqueness check, so any number of sections may be unnamed. A
  // case-blind duplicate raises 513 before any field changes.
  if (!validated.empty())
    if (TMSections *sections = GetSections())
      for (int i = 0; i < sections->Count(); ++i) {
        TMSection *other = sections->GetSections(i);
        if (other != this && IsTheSameName(other->FName, validated)) throw EMCtrlsError(513, name);
      }
  // The title follows the name while both are empty or while they are equal ignoring case. For
  // example, with name "Col" and title "col", renaming to "Price" changes both.
  if ((FTitle.empty() && FName.empty()) || IsTheSameName(FName, FTitle)) FTitle = validated;
  FName = validated;
  Changed(false);
}

void TMSection::SetTitle(const std::string &title)
{
  if (title == FTitle) return;
  FTitle = title;
  if (FName.empty()) {
    // Only an unnamed section gets a name from its title. For example, "12 Qty" gives "_12Qty",
    // and the title keeps its own text because it differs from the empty name.
    std::string derived = TxTools(TxTools(title).NoPl()).DelAnyOtherChar(NameChars);
    if (StartsWithDigit(derived)) derived = "_" + derived;
    try {
      SetName(derived);
    } catch (const EMCtrlsError &) {
      // A title whose name is taken leaves the section unnamed.
    }
  }
  Changed(false);
}

void TMSection::SetAlignment(TMAlignment value)
{
  if (value == FAlignment) return;
  FAlignment = value;
  // While titles are not floating, the two alignments are kept equal; without a master they are
  // independent.
  if (TMMaster *master = GetMaster(); master && !master->FloatingTitles()) FTitleAlignment = value;
  Changed(false);
}

void TMSection::SetTitleAlignment(TMAlignment value)
{
  if (value == FTitleAlignment) return;
  FTitleAlignment = value;
  if (TMMaster *master = GetMaster(); master && !master->FloatingTitles()) FAlignment = value;
  Changed(false);
}

void TMSection::SetFirstImageIndex(int value)
{
  if (value == FFirstImageIndex) return;
  FFirstImageIndex = value;
  Changed(false);
}

void TMSection::SetSecondImageIndex(int value)
{
  if (value == FSecondImageIndex) return;
  FSecondImageIndex = value;
  Changed(false);
}

void TMSection::SetAllowClick(bool value)
{
  if (value == FAllowClick) return;
  FAllowClick = value;
  Changed(false);
}

void TMSection::SetOwnerDraw(bool value)
{
  if (value == FOwnerDraw) return;
  FOwnerDraw = value;
  Changed(false);
}

void TMSection::SetMinSize(int value)
{
  // Clamped to 0..MaxSize. The size is pushed up when it falls below the new minimum, and only
  // then is the change reported as affecting layout.
  value = std::min(std::max(value, 0), FMaxSize);
  if (value == FMinSize) return;
  FMinSize = value;
  bool moved = FSize < value;
  if (moved) FSize = value;
  Changed(moved);
}

void TMSection::SetMaxSize(int value)
{
  // Capped at MaxSectionSize and never below the minimum. The size is pulled down to fit.
  value = std::max(std::min(value, MaxSectionSize), FMinSize);
  if (value == FMaxSize) return;
  FMaxSize = value;
  bool moved = FSize > value;
  if (moved) FSize = value;
  Changed(moved);
}

void TMSection::SetSize(int value)
{
  // The size always stays within MinSize..MaxSize. Changed(true) reports a change to the whole
  // collection, since later sections move.
  value = std::min(std::max(value, FMinSize), FMaxSize);
  if (value == FSize) return;
  FSize = value;
  Changed(true);
}

void TMSection::SetActive(bool value)
{
  if (value == FActive) return;
  FActive = value;
  Changed(true);
}

int TMSection::GetRealSize() const
{
  if (!FActive) return 0;
  TMMaster *master = GetMaster();
  // Inactive sections take no room. With a master, the size may be capped at the visible extent or
  // stretched to fill it.
  return master ? master->GetRealSectionSize(Index()) : FSize;
}

TMSections *TMSection::GetSections() const { return dynamic_cast<TMSections *>(Collection()); }

TMMaster *TMSection::GetMaster() const
{
  TMSections *sections = GetSections();
  return sections ? sections->GetOwner() : nullptr;
}

std::string TMSection::GetDisplayName() const { return FName.empty() ? ClassName() : FName; }

std::string TMSection::GetNamePath() const
{
  TMSections *sections = GetSections();
  std::string collectionPath;
  if (sections) {
    TMMaster *master = sections->GetOwner();
    collectionPath = (master ? master->Name() : std::string()) + ".Sections";
  }
  // Named sections read as "Owner.Sections.Name", others as "Owner.Sections[3]". Without a
  // collection only "[3]" remains.
  if (!FName.empty() && sections) return collectionPath + "." + FName;
  return collectionPath + "[" + std::to_string(Index()) + "]";
}

void TMSection::Assign(const TPersistent *source)
{
  auto *src = dynamic_cast<const TMSection *>(source);
  if (!src) {
    TCollectionItem::Assign(source);
    return;
  }
  TCollection *collection = Collection();
  // All copied fields are reported as one change. A name already used in this collection leaves
  // the section unnamed instead of failing the copy.
  TUpdateGuard Aktualizacja(collection);
  try {
    SetName(src->FName);
  } catch (const EMCtrlsError &) {
    SetName("");
  }
  SetTitle(src->FTitle);
  SetAlignment(src->FAlignment);
  SetTitleAlignment(src->FTitleAlignment);
  SetFirstImageIndex(src->FFirstImageIndex);
  SetSecondImageIndex(src->FSecondImageIndex);
  SetAllowClick(src->FAllowClick);
  SetOwnerDraw(src->FOwnerDraw);
  // Raising the maximum first lets any minimum be taken.
  SetMaxSize(MaxSectionSize);
  // Without the raised maximum, a source with minimum 50 copied into a section with maximum 40
  // would have its minimum cut to 40.
  SetMinSize(src->FMinSize);
  SetMaxSize(src->FMaxSize);
  SetSize(src->FSize);
  Param = src->Param;
  SetActive(src->FActive);
}

// ---------------------------------------------------------------------------
// TMSections

TMSections::TMSections(TMMaster *master)
    : TCollection([](TCollection *c) { return new TMSection(c); }), FMaster(master)
{
}

TMSections::~TMSections()
{
  // The owner is cleared first so removing the items does not call back into a master that is
  // being destroyed.
  FMaster = nullptr;
  Clear();
}

TMSection *TMSections::GetSections(int index) const
{
  // A bad index raises 515 with the index as text.
  if (index < 0 || index >= Count()) throw EMCtrlsError(515, IntToStr(index));
  return static_cast<TMSection *>(Items(index));
}

void TMSections::SetSections(int index, const TMSection *section) { GetSections(index)->Assign(section); }

TMSection *TMSections::Add()
{
  auto *section = dynamic_cast<TMSection *>(TCollection::Add());
  // 514 is raised when the collection's item factory does not produce a TMSection.
  if (!section) throw EMCtrlsError(514, "");
  return section;
}

TMSection *TMSections::Find(const std::string &name) const
{
  for (int i = 0; i < Count(); ++i) {
    auto *s = static_cast<TMSection *>(Items(i));
    if (s->HasName(name)) return s;
  }
  return nullptr;
}

TMSection *TMSections::ByName(const std::string &name) const
{
  TMSection *s = Find(name);
  // ByName raises 516 with the requested name where Find returns null.
  if (!s) throw EMCtrlsError(516, name);
  return s;
}

void TMSections::Assign(const TPersistent *source)
{
  auto *src = dynamic_cast<const TMSections *>(source);
  if (!src) {
    TCollection::Assign(source);
    return;
  }
  // Replaces every item with copies under one update. Copying from itself does nothing.
  CopyItems(this, src);
}

void TMSections::Update(TCollectionItem *item)
{
  // A null item, meaning a whole-collection change, is passed on as -1.
  if (FMaster) FMaster->SectionChanged(item ? item->Index() : -1);
}

// ---------------------------------------------------------------------------
// TMSlave

TMSlave::TMSlave(TComponent *owner, TWinControl *control) : TComponent(owner), FControl(control) {}

TMSlave::~TMSlave()
{
  // The events are cleared first, so detaching below notifies no handler of an owner that is going
  // away.
  OnNotify = nullptr;
  OnGetSize = nullptr;
  SetHeader(nullptr);
  SetLeader(nullptr);
  FControl = nullptr;
}

void TMSlave::Notify(TMSlaveNotification notification, int index)
{
  if (OnNotify) OnNotify(this, notification, index);
}

void TMSlave::SetHeader(TMCustomHeader *header)
{
  if (header == FHeader) return;
  // One level of chaining: a header that follows another cannot be followed.
  if (header && header->Header()) return;
  if (TMCustomHeader *old = FHeader) {
    // The slave is told before it leaves. The old header recomputes after FHeader is cleared, so
    // this slave no longer limits it.
    Notify(msnHeaderDetached, -1);
    auto &list = old->FSlaves;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FHeader = nullptr;
    old->SizeChanged();
  }
  FHeader = header;
  if (header) {
    // The slave joins the list before it is notified and before the header recomputes its size.
    header->FSlaves.push_back(this);
    Notify(msnHeaderAttached, -1);
    header->SizeChanged();
  }
}

void TMSlave::SetLeader(TMCustomLeader *leader)
{
  if (leader == FLeader) return;
  // The same one-level rule applies to leaders.
  if (leader && leader->Leader()) return;
  if (TMCustomLeader *old = FLeader) {
    Notify(msnLeaderDetached, -1);
    auto &list = old->FSlaves;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FLeader = nullptr;
    old->SizeChanged();
  }
  FLeader = leader;
  if (leader) {
    leader->FSlaves.push_back(this);
    Notify(msnLeaderAttached, -1);
    leader->SizeChanged();
  }
}

void TMSlave::GetSize(int &width, int &height)
{
  // The screen size is the default, so a slave with no size handler or no shown control never
  // narrows a master's GetMaxSize.
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
  if (FInSizeQuery || !OnGetSize || !FControl || !FControl->Showing()) return;
  // Guards against OnGetSize re-entering a size query on this slave.
  FInSizeQuery = true;
  auto Sprzatanie = ScopeExit([&] { FInSizeQuery = false; });
  OnGetSize(this, width, height);
}

void TMSlave::SizeChanged()
{
  if (FHeader) FHeader->SizeChanged();
  if (FLeader) FLeader->SizeChanged();
}

// ---------------------------------------------------------------------------
// TMMaster

TMMaster::TMMaster(TComponent *owner)
    : TCustomControl(owner), FOwnSlave(std::make_unique<TMSlave>(nullptr, this)),
      FSections(std::make_unique<TMSections>(this))
{
  // The master's own ownerless slave is how it follows another master. Its events are routed to
  // the virtual LocalSlave methods.
  FOwnSlave->OnNotify = [this](TMSlave *s, TMSlaveNotification n, int i) { LocalSlaveNotify(s, n, i); };
  FOwnSlave->OnGetSize = [this](TMSlave *s, int &w, int &h) { LocalSlaveGetSize(s, w, h); };
}

TMMaster::~TMMaster() { ReleaseSlaves(); }

void TMMaster::ReleaseSlaves()
{
  // An ownerless section collection marks the release as done; SectionChanged checks the same
  // thing.
  if (!FSections->GetOwner()) return;  // released already
  if (FOwnSlave) {
    // The handlers are cleared so destroying the own slave does not call back into this master.
    FOwnSlave->OnNotify = nullptr;
    FOwnSlave->OnGetSize = nullptr;
    FOwnSlave.reset();
  }
  // From here on the master no longer answers its slaves' size changes.
  FSections = std::make_unique<TMSections>(nullptr);
  // Each slave is detached from this master as header and as leader. If that left it at the front
  // of the list, it is erased so the loop still ends.
  while (!FSlaves.empty()) {
    TMSlave *slave = FSlaves.front();
    if (static_cast<TMMaster *>(slave->Header()) == this) slave->SetHeader(nullptr);
    if (static_cast<TMMaster *>(slave->Leader()) == this) slave->SetLeader(nullptr);
    if (!FSlaves.empty() && FSlaves.front() == slave) FSlaves.erase(FSlaves.begin());
  }
}

void TMMaster::SetSections(const TMSections *value)
{
  // A null value is ignored.
  if (value) FSections->Assign(value);
}

void TMMaster::SetLastSectionAdjust(bool value)
{
  if (value == FLastSectionAdjust) return;
  FLastSectionAdjust = value;
  SectionChanged(-1);
}

void TMMaster::SetFloatingTitles(bool value)
{
  if (value == FFloatingTitles) return;
  FFloatingTitles = value;
  // Switching floating titles on changes no section. Switching it off aligns every title with its
  // section under one update.
  if (value) return;
  TUpdateGuard Aktualizacja(FSections.get());
  for (int i = 0; i < FSections->Count(); ++i) {
    TMSection *s = FSections->GetSections(i);
    s->SetTitleAlignment(s->Alignment());
  }
}

void TMMaster::SetImages(TImageList *value)
{
  if (value == FImages) return;
  FImages = value;
  SectionChanged(-1);
}

void TMMaster::SetFocusControl(TWinControl *value)
{
  // A master cannot name itself as its focus control.
  if (value != this) FFocusControl = value;
}

void TMMaster::SetDragReorder(bool value)
{
  if (value == FDragReorder) return;
  FDragReorder = value;
  SectionChanged(-1);
}

void TMMaster::SetFullDrag(bool value)
{
  if (value == FFullDrag) return;
  FFullDrag = value;
  SectionChanged(-1);
}

void TMMaster::SetFlat(bool value)
{
  if (value == FFlat) return;
  FFlat = value;
  SectionChanged(-1);
}

int TMMaster::GetActiveSectionCount() const
{
  int n = 0;
  for (int i = 0; i < FSections->Count(); ++i)
    if (FSections->GetSections(i)->Active()) ++n;
  return n;
}

int TMMaster::GetActiveSectionIndexes(int n) const
{
  if (n < 0) return -1;
  // Maps the n-th active section, counting from 0, to its collection index. For example, with
  // active flags [on, off, on, on], n = 1 gives 2. An n that is out of range gives -1.
  for (int i = 0; i < FSections->Count(); ++i)
    if (FSections->GetSections(i)->Active() && n-- == 0) return i;
  return -1;
}

int TMMaster::GetActiveIndexOfSection(int index) const
{
  // The inverse mapping: index 3 in that example gives 2, and an inactive or out-of-range index
  // gives -1.
  if (index < 0 || index >= FSections->Count() || !FSections->GetSections(index)->Active()) return -1;
  int n = 0;
  for (int i = 0; i < index; ++i)
    if (FSections->GetSections(i)->Active()) ++n;
  return n;
}

// An n that is out of range becomes index -1, and GetSections then raises 515.
TMSection *TMMaster::GetActiveSections(int n) const { return FSections->GetSections(GetActiveSectionIndexes(n)); }

int TMMaster::GetFirstVisibleActiveSection()
{
  int first = FirstVisibleSection();
  int n = 0;
  // Counts the active sections before the first visible one.
  for (int i = 0; i < first && i < FSections->Count(); ++i)
    if (FSections->GetSections(i)->Active()) ++n;
  return n;
}

void TMMaster::SetFirstVisibleActiveSection(int n) { SetFirstVisibleSection(GetActiveSectionIndexes(n)); }

int TMMaster::GetMaxSize()
{
  // The visible extent is the master's own size, reduced to the smallest size any slave reports.
  int m = GetFullSize();
  for (TMSlave *slave : FSlaves) {
    int size = 0;
    GetSlaveSize(slave, size);
    m = std::min(m, size);
  }
  return m;
}

int TMMaster::GetMaxFirstVisibleSection()
{
  const int count = FSections->Count();
  if (count == 0) return 0;
  const int m = GetMaxSize();
  int sum = 0, i = count - 1;
  // Walks back from the end, summing capped active sizes until the sum passes the extent. The
  // first active section after that point is returned. For example, with extent 100 and sizes [60,
  // 50, 40] the sum passes 100 at index 0, so the maximum is 1.
  for (; i >= 0; --i) {
    TMSection *s = FSections->GetSections(i);
    if (s->Active()) sum += std::min(s->Size(), m);
    if (sum > m) break;
  }
  for (int j = i + 1; j < count; ++j)
    if (FSections->GetSections(j)->Active()) return j;
  return i;
}

int TMMaster::FirstVisibleSection()
{
  int g = GetMaxFirstVisibleSection();
  // The stored value is lowered to the current maximum when sections grew or the view shrank.
  if (g < FFirstVisibleSection) return g;
  return std::max(FFirstVisibleSection, 0);
}

void TMMaster::SetFirstVisibleSection(int index)
{
  // Clamped to 0..maximum. An unchanged effective value is only stored; a real change fires the
  // event, redraws, and scrolls the slaves.
  index = std::max(std::min(index, GetMaxFirstVisibleSection()), 0);
  if (index == FirstVisibleSection()) {
    FFirstVisibleSection = index;
    return;
  }
  FFirstVisibleSection = index;
  if (OnSectionScroll) OnSectionScroll(this);
  RedrawSection(-1);
  ScrollSlaves();
}

int TMMaster::GetLastVisibleSection()
{
  const int count = FSections->Count();
  const int m = GetMaxSize();
  int sum = 0;
  // Returns the section at which the capped sum reaches the extent, or the last index when the
  // sections never fill it.
  for (int i = std::max(FirstVisibleSection(), 0); i < count; ++i) {
    TMSection *s = FSections->GetSections(i);
    if (s->Active()) sum += std::min(s->Size(), m);
    if (sum >= m) return i;
  }
  return count - 1;
}

bool TMMaster::IsIndexOfLastVisibleSection(int index) const
{
  for (int i = FSections->Count() - 1; i >= 0; --i)
    if (FSections->GetSections(i)->Active()) return i == index;
  return false;
}

int TMMaster::GetRealSectionSize(int index)
{
  TMSection *section = FSections->GetSections(index);
  if (!section->Active()) return 0;
  const int m = GetMaxSize();
  int s = std::min(section->Size(), m);
  // The last active section grows to fill whatever the sections from the first visible one leave.
  // For example, with extent 300, sizes 100 and 80 before it, and its own size 50, the remainder
  // is 120, so it becomes 120. It never shrinks below its capped size.
  if (FLastSectionAdjust && IsIndexOfLastVisibleSection(index)) {
    int rest = m;
    for (int i = std::max(FirstVisibleSection(), 0); i < index; ++i) {
      TMSection *before = FSections->GetSections(i);
      if (before->Active()) rest -= std::min(before->Size(), m);
    }
    s = std::max(s, rest);
  }
  return s;
}

int TMMaster::GetSectionPositions(int index)
{
  const int count = FSections->Count();
  if (count == 0) return 0;
  // Offset from the first visible section's edge, using real sizes. Sections before it get
  // negative values: with real sizes [50, 60, 70] and first 1, index 0 gives -50 and index 2 gives
  // 60.
  index = std::min(std::max(index, 0), count - 1);
  int first = std::max(std::min(FirstVisibleSection(), count - 1), 0);
  int pos = 0;
  if (index < first) {
    for (int i = index; i < first; ++i) pos -= FSections->GetSections(i)->GetRealSize();
  } else {
    for (int i = first; i < index; ++i) pos += FSections->GetSections(i)->GetRealSize();
  }
  return pos;
}

TMSection *TMMaster::PositionToSection(int x)
{
  if (x < 0) return nullptr;
  const int first = FirstVisibleSection();
  if (first < 0) return nullptr;
  const int last = std::min(GetLastVisibleSection(), FSections->Count() - 1);
  for (int i = first; i <= last; ++i) {
    int pos = GetSectionPositions(i);
    TMSection *s = FSections->GetSections(i);
    // Points within 4 pixels of either edge match no section. For example, a section at position
    // 60 with size 70 is hit only from 64 to 126.
    if (pos + 4 <= x && x <= pos + s->GetRealSize() - 4) return s;
  }
  return nullptr;
}

void TMMaster::SectionChanged(int index)
{
  if (!FSections->GetOwner()) return;  // going away
  // A first visible section moved by the new sizes is stored and reported as a scroll.
  int effective = FirstVisibleSection();
  if (effective >= 0 && effective != FFirstVisibleSection) {
    FFirstVisibleSection = effective;
    if (OnSectionScroll) OnSectionScroll(this);
  }
  RedrawSection(index);
  UpdateSlaves(index);
}

void TMMaster::UpdateSlaves(int index)
{
  // A slave may leave while it is told; walk a copy.
  std::vector<TMSlave *> slaves = FSlaves;
  for (TMSlave *slave : slaves) UpdateSlave(slave, index);
}

void TMMaster::ScrollSlaves()
{
  std::vector<TMSlave *> slaves = FSlaves;
  // Iterates over a copy for the same reason as UpdateSlaves.
  for (TMSlave *slave : slaves) ScrollSlave(slave);
}

void TMMaster::FreeAllSlaves()
{
  while (!FSlaves.empty()) {
    TMSlave *slave = FSlaves.front();
    // FreeSlave detaches the slave, which removes it from the list. The erase only stops the loop
    // from repeating on a slave that stayed.
    FreeSlave(slave);
    if (!FSlaves.empty() && FSlaves.front() == slave) FSlaves.erase(FSlaves.begin());
  }
}

// vector::at throws for an index outside the list.
TWinControl *TMMaster::SlaveControls(int i) const { return FSlaves.at(static_cast<size_t>(i))->Control(); }

bool TMMaster::ChainedMasterDiffers(TMMaster *master)
{
  TMSections *other = master->Sections();
  // A different count or any differing field, including Param and Active, counts as a difference.
  if (other->Count() != FSections->Count()) return true;
  for (int i = 0; i < other->Count(); ++i) {
    const TMSection *a = FSections->GetSections(i), *b = other->GetSections(i);
    if (a->Name() != b->Name() || a->Title() != b->Title() || a->Alignment() != b->Alignment() ||
        a->TitleAlignment() != b->TitleAlignment() || a->FirstImageIndex() != b->FirstImageIndex() ||
        a->SecondImageIndex() != b->SecondImageIndex() || a->AllowClick() != b->AllowClick() ||
        a->OwnerDraw() != b->OwnerDraw() || a->MinSize() != b->MinSize() || a->MaxSize() != b->MaxSize() ||
        a->Size() != b->Size() || a->Param != b->Param || a->Active() != b->Active())
      return true;
  }
  return false;
}

void TMMaster::AdjustToChainedMaster(TMMaster *master) { FSections->Assign(master->Sections()); }

void TMMaster::AdjustChainedMasterSection(TMMaster *master, int index)
{
  // -1 copies this whole list into the followed master. Otherwise only that section's size is
  // copied, and an index that either list lacks is ignored.
  if (index == -1) {
    master->Sections()->Assign(FSections.get());
    return;
  }
  if (index < 0 || index >= FSections->Count() || index >= master->Sections()->Count()) return;
  master->Sections()->GetSections(index)->SetSize(FSections->GetSections(index)->Size());
}

void TMMaster::LocalSlaveGetSize(TMSlave *, int &width, int &height)
{
  // The own slave reports this control's size, so a following master limits the followed master's
  // extent like any slave.
  width = Width();
  height = Height();
}

void TMMaster::DoSectionResize(int index, int size)
{
  // Indexes out of range are ignored. SetSize clamps the size before OnSectionResize sees the
  // section.
  if (index < 0 || index >= FSections->Count()) return;
  TMSection *section = FSections->GetSections(index);
  section->SetSize(size);
  if (OnSectionResize) OnSectionResize(this, section);
}

// ---------------------------------------------------------------------------
// TMCustomHeader

TMCustomHeader::TMCustomHeader(TComponent *owner) : TMMaster(owner) {}

void TMCustomHeader::SetAutoHeight(bool value)
{
  if (value == FAutoHeight) return;
  FAutoHeight = value;
  SectionChanged(-1);
}

void TMCustomHeader::SetHeader(TMCustomHeader *value)
{
  // Once released, or when set to itself, nothing happens. A header that starts following another
  // first sheds its own slaves, keeping chains one level deep.
  if (value == this || !FOwnSlave) return;
  if (value) FreeAllSlaves();
  FOwnSlave->SetHeader(value);
}

void TMCustomHeader::SetFirstVisibleSection(int index)
{
  // The followed header moves first, within its own maximum. Its scroll notice returns here
  // through the own slave as msnHeaderScrolled.
  if (TMCustomHeader *h = Header()) {
    index = std::min(std::max(index, 0), std::max(h->GetMaxFirstVisibleSection(), 0));
    h->SetFirstVisibleSection(index);
  }
  TMMaster::SetFirstVisibleSection(index);
}

void TMCustomHeader::LocalSlaveNotify(TMSlave *, TMSlaveNotification notification, int index)
{
  TMCustomHeader *h = Header();
  if (!h) return;
  switch (notification) {
  case msnHeaderAttached:
    SetBounds(Left(), Top(), Width(), Height());
    break;
  case msnHeaderScrolled:
    SetFirstVisibleSection(h->FirstVisibleSection());
    break;
  case msnHeaderSectionChanged:
    // A whole-list change, or any difference, copies the followed header's sections. An echo of a
    // resize already passed up finds no difference and copies nothing.
    if (index < 0 || ChainedMasterDiffers(h)) AdjustToChainedMaster(h);
    break;
  default:
    break;
  }
}

void TMCustomHeader::UpdateSlave(TMSlave *slave, int index)
{
  // Only slaves attached as headers are told, and only if they handle notifications.
  if (slave->Header() == this && slave->OnNotify) slave->OnNotify(slave, msnHeaderSectionChanged, index);
}

void TMCustomHeader::ScrollSlave(TMSlave *slave)
{
  if (slave->Header() == this && slave->OnNotify) slave->OnNotify(slave, msnHeaderScrolled, -1);
}

void TMCustomHeader::FreeSlave(TMSlave *slave) { slave->SetHeader(nullptr); }

void TMCustomHeader::GetSlaveSize(TMSlave *slave, int &size)
{
  if (slave->Header() != this) {
    size = 0;
    return;
  }
  int width = 0, height = 0;
  slave->GetSize(width, height);
  // Headers are limited by slave widths. A slave attached elsewhere reports 0.
  size = width;
}

void TMCustomHeader::DoSectionResize(int index, int size)
{
  TMMaster::DoSectionResize(index, size);
  // A resize made here is passed up to the followed header, which then notifies its slaves.
  if (TMCustomHeader *h = Header()) AdjustChainedMasterSection(h, index);
}

// ---------------------------------------------------------------------------
// TMCustomLeader

TMCustomLeader::TMCustomLeader(TComponent *owner) : TMMaster(owner) {}

void TMCustomLeader::SetLeader(TMCustomLeader *value)
{
  if (value == this || !FOwnSlave) return;
  // As with headers: a leader that starts following another sheds its own slaves first.
  if (value) FreeAllSlaves();
  FOwnSlave->SetLeader(value);
}

void TMCustomLeader::SetFirstVisibleSection(int index)
{
  if (TMCustomLeader *l = Leader()) {
    // The followed leader moves first. Its notice returns through the own slave as
    // msnLeaderScrolled.
    index = std::min(std::max(index, 0), std::max(l->GetMaxFirstVisibleSection(), 0));
    l->SetFirstVisibleSection(index);
  }
  TMMaster::SetFirstVisibleSection(index);
}

void TMCustomLeader::LocalSlaveNotify(TMSlave *, TMSlaveNotification notification, int index)
{
  TMCustomLeader *l = Leader();
  if (!l) return;
  switch (notification) {
  case msnLeaderAttached:
    SetBounds(Left(), Top(), Width(), Height());
    break;
  case msnLeaderScrolled:
    SetFirstVisibleSection(l->FirstVisibleSection());
    break;
  case msnLeaderSectionChanged:
    // The same copy rule as msnHeaderSectionChanged, applied to leaders.
    if (index < 0 || ChainedMasterDiffers(l)) AdjustToChainedMaster(l);
    break;
  default:
    break;
  }
}

void TMCustomLeader::UpdateSlave(TMSlave *slave, int index)
{
  if (slave->Leader() == this && slave->OnNotify) slave->OnNotify(slave, msnLeaderSectionChanged, index);
}

void TMCustomLeader::ScrollSlave(TMSlave *slave)
{
  if (slave->Leader() == this && slave->OnNotify) slave->OnNotify(slave, msnLeaderScrolled, -1);
}

void TMCustomLeader::FreeSlave(TMSlave *slave) { slave->SetLeader(nullptr); }

void TMCustomLeader::GetSlaveSize(TMSlave *slave, int &size)
{
  if (slave->Leader() != this) {
    size = 0;
    return;
  }
  int width = 0, height = 0;
  slave->GetSize(width, height);
  // Leaders are limited by slave heights rather than widths.
  size = height;
}

void TMCustomLeader::DoSectionResize(int index, int size)
{
  TMMaster::DoSectionResize(index, size);
  // A resize made here is passed up to the followed leader.
  if (TMCustomLeader *l = Leader()) AdjustChainedMasterSection(l, index);
}
