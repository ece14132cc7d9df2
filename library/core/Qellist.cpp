#include "library/core/Qellist.h"

#include <climits>

namespace {

// Integers travel inside the item pointer itself: an item needs no record of
// its own, and the deque never looks at what an item points to.
inline void *IntItem(int v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }
inline int ItemInt(void *p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

inline int Cmp(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

// ---------------------------------------------------------------------------
// TQelSetOfIntegers

TQelSetOfIntegers::TQelSetOfIntegers(int blockSize) : FDeque(blockSize)
{
  FDeque.OnCompareAB = [](TQelDeque *, int &r, void *a, void *b) { r = Cmp(ItemInt(a), ItemInt(b)); };
}

TQelSetOfIntegers::~TQelSetOfIntegers() { DestroyTab(); }

int TQelSetOfIntegers::GetValues(int index)
{
  FDeque.SetCurrentPosition(index);
  return ItemInt(FDeque.GetCurrentData());
}

void TQelSetOfIntegers::Add(int value)
{
  DestroyTab();
  int r = FDeque.DoFindPosition(IntItem(value));
  if (r == 0 && !FDeque.GetIsEmpty()) return;
  if (r > 0)
    FDeque.DoInsertBeforeCurrent(IntItem(value));
  else
    FDeque.DoInsertAfterCurrent(IntItem(value));
}

void TQelSetOfIntegers::Remove(int value)
{
  DestroyTab();
  if (FDeque.GetIsEmpty()) return;
  if (FDeque.DoFindPosition(IntItem(value)) == 0) FDeque.DoDeleteCurrent();
}

int TQelSetOfIntegers::IndexOf(int value)
{
  if (FTab) {
    int pos = 0;
    return FindPositionInTab(pos, value) == 0 ? pos : -1;
  }
  if (FDeque.GetIsEmpty()) return -1;
  if (FDeque.DoFindPosition(IntItem(value)) == 0) return FDeque.GetCurrentPosition();
  return -1;
}

void TQelSetOfIntegers::Delete(int index)
{
  if (FDeque.GetIsEmpty()) return;
  Remove(GetValues(index));
}

void TQelSetOfIntegers::Clear()
{
  DestroyTab();
  FDeque.Clear();
}

bool TQelSetOfIntegers::GetFirst(int &value)
{
  if (FDeque.GetIsEmpty()) return false;
  value = GetValues(0);
  return true;
}

bool TQelSetOfIntegers::GetLast(int &value)
{
  if (FDeque.GetIsEmpty()) return false;
  value = GetValues(GetCount() - 1);
  return true;
}

bool TQelSetOfIntegers::GetNext(int &value)
{
  if (value == INT_MAX || FDeque.GetIsEmpty()) return false;
  int key = value + 1;
  if (FTab) {
    int pos = 0;
    if (FindPositionInTab(pos, key) == -1) ++pos;
    if (pos >= FTabCount) return false;
    value = FTab[pos];
    return true;
  }
  int r = FDeque.DoFindPosition(IntItem(key));
  if (r < 0) {
    int p = FDeque.GetCurrentPosition() + 1;
    if (p >= GetCount()) return false;
    FDeque.SetCurrentPosition(p);
  }
  value = ItemInt(FDeque.GetCurrentData());
  return true;
}

bool TQelSetOfIntegers::GetPrevious(int &value)
{
  if (value == INT_MIN || FDeque.GetIsEmpty()) return false;
  int key = value - 1;
  if (FTab) {
    int pos = 0;
    if (FindPositionInTab(pos, key) == 1) --pos;
    if (pos < 0) return false;
    value = FTab[pos];
    return true;
  }
  int r = FDeque.DoFindPosition(IntItem(key));
  if (r > 0) {
    int p = FDeque.GetCurrentPosition() - 1;
    if (p < 0) return false;
    FDeque.SetCurrentPosition(p);
  }
  value = ItemInt(FDeque.GetCurrentData());
  return true;
}

int TQelSetOfIntegers::CopySet(TQelSetOfIntegers &other)
{
  if (&other == this) return GetCount();
  Clear();
  return AddSet(other);
}

int TQelSetOfIntegers::AddSet(TQelSetOfIntegers &other)
{
  int n = other.GetCount();
  if (&other == this) return n;
  for (int i = 0; i < n; ++i) Add(other.GetValues(i));
  return n;
}

int TQelSetOfIntegers::RemoveSet(TQelSetOfIntegers &other)
{
  int n = other.GetCount();
  if (&other == this) {
    Clear();
    return n;
  }
  for (int i = 0; i < n; ++i) Remove(other.GetValues(i));
  return n;
}

void TQelSetOfIntegers::BuildTab()
{
  if (FTab || GetCount() < 2) return;
  int n = GetCount();
  FTab.reset(new int32_t[n]);
  for (int i = 0; i < n; ++i) FTab[i] = GetValues(i);
  FTabCount = n;
}

void TQelSetOfIntegers::DestroyTab()
{
  FTab.reset();
  FTabCount = 0;
}

int TQelSetOfIntegers::FindPositionInTab(int &position, int value) const
{
  int n = FTabCount;
  if (!FTab || n < 1) {
    position = 0;
    return 1;
  }
  int step = n / 2;
  position = step;
  int prev = -1;
  for (;;) {
    int e = FTab[position];
    if (e == value) return 0;
    step = step / 2 < 1 ? 1 : step / 2;
    if (e < value) {
      if (position + step == prev) return -1;
      prev = position;
      position += step;
      if (position > n - 1) {
        position = n - 1;
        return -1;
      }
    } else {
      if (position - step == prev) return 1;
      prev = position;
      position -= step;
      if (position < 0) {
        position = 0;
        return 1;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// TQelSetOfCoords

TQelSetOfCoords::TQelSetOfCoords(int blockSize) : FDeque(blockSize)
{
  FDeque.OnDeleteData = [](TQelDeque *, void *d) { delete static_cast<TCoord *>(d); };
  FDeque.OnCompareAB = [](TQelDeque *, int &r, void *a, void *b) {
    auto *pa = static_cast<TCoord *>(a);
    auto *pb = static_cast<TCoord *>(b);
    r = Cmp(pa->x, pb->x);
    if (r == 0) r = Cmp(pa->y, pb->y);
  };
}

TQelSetOfCoords::~TQelSetOfCoords() = default;

void TQelSetOfCoords::Add(int x, int y)
{
  TCoord key{x, y};
  int r = FDeque.DoFindPosition(&key);
  if (r == 0 && !FDeque.GetIsEmpty()) return;
  auto *item = new TCoord{x, y};
  if (r > 0)
    FDeque.DoInsertBeforeCurrent(item);
  else
    FDeque.DoInsertAfterCurrent(item);
}

void TQelSetOfCoords::Remove(int x, int y)
{
  if (FDeque.GetIsEmpty()) return;
  TCoord key{x, y};
  if (FDeque.DoFindPosition(&key) == 0) FDeque.DoDeleteCurrent();
}

int TQelSetOfCoords::IndexOf(int x, int y)
{
  if (FDeque.GetIsEmpty()) return -1;
  TCoord key{x, y};
  return FDeque.DoFindPosition(&key) == 0 ? FDeque.GetCurrentPosition() : -1;
}

bool TQelSetOfCoords::GetValues(int index, int &x, int &y)
{
  if (index < 0 || index >= GetCount()) return false;
  FDeque.SetCurrentPosition(index);
  auto *c = static_cast<TCoord *>(FDeque.GetCurrentData());
  x = c->x;
  y = c->y;
  return true;
}

bool TQelSetOfCoords::GetNext(int &x, int &y)
{
  if (FDeque.GetIsEmpty()) return false;
  // The pair after (x, MAX) is the first one of a greater x.
  TCoord key{x, y};
  if (y == INT_MAX) {
    if (x == INT_MAX) return false;
    key = TCoord{x + 1, INT_MIN};
  } else {
    key.y = y + 1;
  }
  int r = FDeque.DoFindPosition(&key);
  if (r < 0) {
    int p = FDeque.GetCurrentPosition() + 1;
    if (p >= GetCount()) return false;
    FDeque.SetCurrentPosition(p);
  }
  auto *c = static_cast<TCoord *>(FDeque.GetCurrentData());
  x = c->x;
  y = c->y;
  return true;
}

bool TQelSetOfCoords::GetPrevious(int &x, int &y)
{
  if (FDeque.GetIsEmpty()) return false;
  TCoord key{x, y};
  if (y == INT_MIN) {
    if (x == INT_MIN) return false;
    key = TCoord{x - 1, INT_MAX};
  } else {
    key.y = y - 1;
  }
  int r = FDeque.DoFindPosition(&key);
  if (r > 0) {
    int p = FDeque.GetCurrentPosition() - 1;
    if (p < 0) return false;
    FDeque.SetCurrentPosition(p);
  }
  auto *c = static_cast<TCoord *>(FDeque.GetCurrentData());
  x = c->x;
  y = c->y;
  return true;
}

void TQelSetOfCoords::Delete(int index)
{
  if (index < 0 || index >= GetCount()) return;
  FDeque.SetCurrentPosition(index);
  FDeque.DoDeleteCurrent();
}

void TQelSetOfCoords::Clear() { FDeque.Clear(); }

int TQelSetOfCoords::CopySet(TQelSetOfCoords &other)
{
  if (&other == this) return GetCount();
  Clear();
  return AddSet(other);
}

int TQelSetOfCoords::AddSet(TQelSetOfCoords &other)
{
  int n = other.GetCount();
  if (&other == this) return n;
  int x, y;
  for (int i = 0; i < n; ++i)
    if (other.GetValues(i, x, y)) Add(x, y);
  return n;
}

int TQelSetOfCoords::RemoveSet(TQelSetOfCoords &other)
{
  int n = other.GetCount();
  if (&other == this) {
    Clear();
    return n;
  }
  int x, y;
  for (int i = 0; i < n; ++i)
    if (other.GetValues(i, x, y)) Remove(x, y);
  return n;
}

int TQelSetOfCoords::AddSetOfX(TQelSetOfIntegers &xs, int y)
{
  int n = xs.GetCount();
  for (int i = 0; i < n; ++i) Add(xs.GetValues(i), y);
  return n;
}

int TQelSetOfCoords::AddSetOfY(int x, TQelSetOfIntegers &ys)
{
  int n = ys.GetCount();
  for (int i = 0; i < n; ++i) Add(x, ys.GetValues(i));
  return n;
}

int TQelSetOfCoords::ExtractSetOfX(TQelSetOfIntegers &xs, int y)
{
  xs.Clear();
  int n = GetCount(), x, yy;
  for (int i = 0; i < n; ++i)
    if (GetValues(i, x, yy) && yy == y) xs.Add(x);
  return xs.GetCount();
}

int TQelSetOfCoords::ExtractSetOfY(int x, TQelSetOfIntegers &ys)
{
  ys.Clear();
  if (FDeque.GetIsEmpty()) return 0;
  // Pairs of one x lie together: start at the first of them.
  TCoord key{x, INT_MIN};
  int r = FDeque.DoFindPosition(&key);
  int p = FDeque.GetCurrentPosition();
  if (r < 0) ++p;
  int n = GetCount(), xx, y;
  for (; p < n && GetValues(p, xx, y) && xx == x; ++p) ys.Add(y);
  return ys.GetCount();
}

// ---------------------------------------------------------------------------
// TQelListOfIntegers

TQelListOfIntegers::TQelListOfIntegers(int blockSize) : FDeque(blockSize) {}

TQelListOfIntegers::~TQelListOfIntegers() = default;

int TQelListOfIntegers::GetValues(int index)
{
  FDeque.SetCurrentPosition(index);
  return ItemInt(FDeque.GetCurrentData());
}

void TQelListOfIntegers::SetValues(int index, int value)
{
  FDeque.SetCurrentPosition(index);
  FDeque.SetCurrentData(IntItem(value));
}

namespace {
int InsertAt(TQelDeque &d, int index, void *item)
{
  d.SetCurrentPosition(index);
  if (d.GetIsEmpty() || d.GetCurrentPosition() < index)
    d.DoInsertAfterCurrent(item);
  else
    d.DoInsertBeforeCurrent(item);
  return d.GetCurrentPosition();
}
} // namespace

int TQelListOfIntegers::Insert(int index, int value) { return InsertAt(FDeque, index, IntItem(value)); }

int TQelListOfIntegers::Add(int value) { return InsertAt(FDeque, GetCount(), IntItem(value)); }

void TQelListOfIntegers::Delete(int index)
{
  FDeque.SetCurrentPosition(index);
  FDeque.DoDeleteCurrent();
}

int TQelListOfIntegers::CopyList(TQelListOfIntegers &other)
{
  if (&other == this) return GetCount();
  Clear();
  return AddList(other);
}

int TQelListOfIntegers::AddList(TQelListOfIntegers &other)
{
  int n = other.GetCount();
  for (int i = 0; i < n; ++i) Add(other.GetValues(i));
  return n;
}

// ---------------------------------------------------------------------------
// TQelIntegerIndex

TQelIntegerIndex::TQelIntegerIndex(int blockSize) : FDeque(blockSize)
{
  FDeque.OnDeleteData = [](TQelDeque *, void *d) { delete static_cast<TEntry *>(d); };
  FDeque.OnCompareAB = [](TQelDeque *, int &r, void *a, void *b) {
    r = Cmp(static_cast<TEntry *>(a)->key, static_cast<TEntry *>(b)->key);
  };
}

TQelIntegerIndex::~TQelIntegerIndex() { FDeque.Clear(); }

void TQelIntegerIndex::Add(int key, int value)
{
  TEntry k{key, 0};
  int r = FDeque.DoFindPosition(&k);
  if (r == 0 && !FDeque.GetIsEmpty()) return;
  auto *e = new TEntry{key, value};
  if (r > 0)
    FDeque.DoInsertBeforeCurrent(e);
  else
    FDeque.DoInsertAfterCurrent(e);
}

void TQelIntegerIndex::Remove(int key)
{
  if (FDeque.GetIsEmpty()) return;
  TEntry k{key, 0};
  if (FDeque.DoFindPosition(&k) == 0) FDeque.DoDeleteCurrent();
}

int TQelIntegerIndex::IndexOf(int key, int &value)
{
  value = -1;
  if (FDeque.GetIsEmpty()) return -1;
  TEntry k{key, 0};
  if (FDeque.DoFindPosition(&k) != 0) return -1;
  value = static_cast<TEntry *>(FDeque.GetCurrentData())->value;
  return FDeque.GetCurrentPosition();
}

int TQelIntegerIndex::GetKeys(int index)
{
  if (FDeque.GetIsEmpty()) return 0;
  FDeque.SetCurrentPosition(index);
  return static_cast<TEntry *>(FDeque.GetCurrentData())->key;
}

int TQelIntegerIndex::GetPointers(int index)
{
  if (FDeque.GetIsEmpty()) return 0;
  FDeque.SetCurrentPosition(index);
  return static_cast<TEntry *>(FDeque.GetCurrentData())->value;
}

void TQelIntegerIndex::SetPointers(int index, int value)
{
  if (FDeque.GetIsEmpty()) return;
  FDeque.SetCurrentPosition(index);
  static_cast<TEntry *>(FDeque.GetCurrentData())->value = value;
}

void TQelIntegerIndex::Delete(int index)
{
  if (FDeque.GetIsEmpty()) return;
  Remove(GetKeys(index));
}

// ---------------------------------------------------------------------------
// TQelPointerIndex

TQelPointerIndex::TQelPointerIndex(int blockSize) : FDeque(blockSize)
{
  FDeque.OnDeleteData = [](TQelDeque *, void *d) { delete static_cast<TEntry *>(d); };
  FDeque.OnCompareAB = [](TQelDeque *, int &r, void *a, void *b) {
    r = Cmp(static_cast<TEntry *>(a)->key, static_cast<TEntry *>(b)->key);
  };
}

TQelPointerIndex::~TQelPointerIndex() { FDeque.Clear(); }

void TQelPointerIndex::Add(int key, void *pointer)
{
  TEntry k{key, nullptr};
  int r = FDeque.DoFindPosition(&k);
  if (r == 0 && !FDeque.GetIsEmpty()) return;
  auto *e = new TEntry{key, pointer};
  if (r > 0)
    FDeque.DoInsertBeforeCurrent(e);
  else
    FDeque.DoInsertAfterCurrent(e);
}

void TQelPointerIndex::Remove(int key)
{
  if (FDeque.GetIsEmpty()) return;
  TEntry k{key, nullptr};
  if (FDeque.DoFindPosition(&k) == 0) FDeque.DoDeleteCurrent();
}

int TQelPointerIndex::IndexOf(int key, void **pointer)
{
  if (pointer) *pointer = nullptr;
  if (FDeque.GetIsEmpty()) return -1;
  TEntry k{key, nullptr};
  if (FDeque.DoFindPosition(&k) != 0) return -1;
  if (pointer) *pointer = static_cast<TEntry *>(FDeque.GetCurrentData())->pointer;
  return FDeque.GetCurrentPosition();
}

int TQelPointerIndex::GetKeys(int index)
{
  if (FDeque.GetIsEmpty()) return 0;
  FDeque.SetCurrentPosition(index);
  return static_cast<TEntry *>(FDeque.GetCurrentData())->key;
}

void *TQelPointerIndex::GetPointers(int index)
{
  if (FDeque.GetIsEmpty()) return nullptr;
  FDeque.SetCurrentPosition(index);
  return static_cast<TEntry *>(FDeque.GetCurrentData())->pointer;
}

void TQelPointerIndex::SetPointers(int index, void *pointer)
{
  if (FDeque.GetIsEmpty()) return;
  FDeque.SetCurrentPosition(index);
  static_cast<TEntry *>(FDeque.GetCurrentData())->pointer = pointer;
}

void TQelPointerIndex::Delete(int index)
{
  if (FDeque.GetIsEmpty()) return;
  Remove(GetKeys(index));
}

// ---------------------------------------------------------------------------
// TQelList

TQelList::TQelList(int blockSize) : FDeque(blockSize)
{
  FDeque.OnDeleteData = [this](TQelDeque *, void *d) {
    if (OnDeleteData) OnDeleteData(this, d);
  };
}

TQelList::~TQelList()
{
  try {
    FDeque.Clear();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void *TQelList::GetItems(int index)
{
  FDeque.SetCurrentPosition(index);
  return FDeque.GetCurrentData();
}

int TQelList::Insert(int index, void *item) { return InsertAt(FDeque, index, item); }

int TQelList::Add(void *item) { return InsertAt(FDeque, GetCount(), item); }

void TQelList::Delete(int index)
{
  if (FDeque.GetIsEmpty()) return;
  FDeque.SetCurrentPosition(index);
  FDeque.DoDeleteCurrent();
}

void TQelList::Exchange(int index1, int index2)
{
  if (FDeque.GetIsEmpty()) return;
  FDeque.SetCurrentPosition(index1);
  FDeque.Exchange(index2);
}
