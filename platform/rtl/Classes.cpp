/*
 * Implements the string lists, owned components and collections. TStrings builds Add, Put, Move,
 * Exchange, the name=value access, Text and CommaText on a few virtuals a descendant supplies, and
 * TStringList stores texts with objects in a vector, firing OnChanging and OnChange around each
 * edit unless an update is in progress. TComponent keeps its owner's list and a two-way list of
 * free-notification partners in step on every insert, remove and destruction. TCollection and
 * TCollectionItem keep both ends of the item link together, and the collection calls Update only
 * while its update count is zero.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"

// ---------------------------------------------------------------- TPersistent

void TPersistent::Assign(const TPersistent* source)
{
    // A null source is named "nil" in the message; any source not handled by a descendant's
    // override ends here, so the base always raises.
    const std::string from = source ? source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

// ------------------------------------------------------------------- TStrings

void TStrings::Error(const std::string& message, int index) const
{
    // The message is a format with one %d for the index: "List index out of bounds (%d)" with 7
    // gives "List index out of bounds (7)".
    throw EStringListError(Format(message.c_str(), index));
}

// The base keeps the object at the index by deleting the text and reinserting it together with
// that object.
void TStrings::Put(int index, const std::string& s)
{
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

TObject* TStrings::GetObject(int) const
{
    return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

// A linear search with letter case ignored; the first match wins, -1 when there is none.
int TStrings::IndexOf(const std::string& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(Get(i), s) == 0)
            return i;
    return -1;
}

// Appends by inserting at Count, so a descendant needs only Insert.
int TStrings::Add(const std::string& s)
{
    const int index = Count();
    Insert(index, s);
    return index;
}

// On the base PutObject does nothing, so a descendant that keeps no objects drops them.
int TStrings::AddObject(const std::string& s, TObject* object)
{
    const int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object)
{
    Insert(index, s);
    PutObject(index, object);
}

// Only the outermost BeginUpdate calls SetUpdateState(true) and only its matching EndUpdate calls
// SetUpdateState(false); an EndUpdate with the count already at zero is ignored.
void TStrings::BeginUpdate()
{
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::AddStrings(const TStrings* strings)
{
    if (!strings)
        return;
    TUpdateGuard Aktualizacja(this);
    for (int i = 0; i < strings->Count(); ++i)
        AddObject(strings->Get(i), strings->GetObject(i));
}

void TStrings::Assign(const TPersistent* source)
{
    if (const auto* strings = dynamic_cast<const TStrings*>(source)) {
        // Returning on self-assignment matters: Clear would otherwise empty the source before it
        // is copied.
        if (strings == this)
            return;
        {
            TUpdateGuard Aktualizacja(this);
            Clear();
            // The separator is copied along with the lines, so name=value lookups behave as in the
            // source.
            NameValueSeparator = strings->NameValueSeparator;
            AddStrings(strings);
        }
        return;
    }
    TPersistent::Assign(source);
}

void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    // Text and object are taken before Delete; newIndex is then a position in the list without the
    // moved line.
    const std::string s = Get(curIndex);
    TObject* object = GetObject(curIndex);
    TUpdateGuard Aktualizacja(this);
    Delete(curIndex);
    InsertObject(newIndex, s, object);
}

void TStrings::Exchange(int index1, int index2)
{
    const std::string s1 = Get(index1), s2 = Get(index2);
    TObject* o1 = GetObject(index1);
    TObject* o2 = GetObject(index2);
    TUpdateGuard Aktualizacja(this);
    // Put reinserts each text with the object already at that index, so the objects are swapped
    // afterwards by PutObject.
    Put(index1, s2);
    PutObject(index1, o2);
    Put(index2, s1);
    PutObject(index2, o1);
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

std::string TStrings::Names(int index) const
{
    const std::string s = Get(index);
    // The first separator splits, so "a=b=c" has name "a" and value "b=c"; a line without one has
    // an empty name and an empty value.
    const size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::ValueFromIndex(int index) const
{
    const std::string s = Get(index);
    const size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TStrings::IndexOfName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        const size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && AnsiCompareText(s.substr(0, p), name) == 0)
            return i;
    }
    return -1;
}

std::string TStrings::Values(const std::string& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(const std::string& name, const std::string& value)
{
    const int i = IndexOfName(name);
    // An empty value removes the first matching line, or does nothing when there is none;
    // otherwise that line is replaced, or a new one is added, with the name as given here.
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const std::string line = name + NameValueSeparator + value;
    if (i >= 0)
        Put(i, line);
    else
        Add(line);
}

std::string TStrings::Text() const
{
    // Every line ends with CR LF, the last one too: "a" and "b" give "a\r\nb\r\n", and an empty
    // list gives "".
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        out += Get(i);
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(const std::string& text)
{
    TUpdateGuard Aktualizacja(this);
    Clear();
    size_t i = 0;
    // With no NUL, find gives npos and min keeps the whole text.
    const size_t end = std::min(text.size(), text.find('\0'));
    while (i < end) {
        size_t j = i;
        while (j < end && text[j] != '\r' && text[j] != '\n')
            ++j;
        // CR LF is one break, LF CR two; a trailing break adds no empty line, so "a\r\nb" and
        // "a\r\nb\r\n" both give two lines, while "a\n\nb" gives three.
        Add(text.substr(i, j - i));
        if (j < end && text[j] == '\r')
            ++j;
        if (j < end && text[j] == '\n')
            ++j;
        i = j;
    }
}

std::string TStrings::CommaText() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        if (i > 0)
            out += ',';
        // An item is quoted when empty or holding a control character, blank, comma or quote, and
        // inner quotes are doubled: "a b", "c" and "" give "a b" in quotes, then c, then a pair of
        // quotes.
        bool quote = s.empty();
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
                quote = true;
        if (quote) {
            out += '"';
            for (char c : s) {
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        } else {
            out += s;
        }
    }
    return out;
}

void TStrings::SetCommaText(const std::string& text)
{
    TUpdateGuard Aktualizacja(this);
    Clear();
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i])
            ++i;
    };
    skipBlanks();
    while (i < text.size() && text[i]) {
        std::string item;
        // A quoted item runs to its closing quote, with a doubled quote standing for one; an
        // unclosed quote takes the rest of the text.
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item stops at a blank as well as a comma, so "a b" gives the two items
            // "a" and "b", and ",a" begins with an empty item.
            while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != ',')
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            // A comma with nothing after it adds a final empty item: "a," gives "a" and "".
            if (i >= text.size())
                Add(std::string());
        }
    }
}

void TStrings::LoadFromFile(const std::string& path)
{
    std::string data;
    try {
        data = ReadFileBytes(path);
    } catch (const EOSError& e) {
        throw EFOpenError("Cannot open file \"" + path + "\". " +
                          SysErrorMessage(e.ErrorCode));
    }
    SetText(data);
}

void TStrings::SaveToFile(const std::string& path) const
{
    try {
        // The lines are written as Text gives them, each ending in CR LF.
        WriteFileAtomic(path, Text());
    } catch (const EOSError& e) {
        throw EFCreateError("Cannot create file \"" + path + "\". " +
                            SysErrorMessage(e.ErrorCode));
    }
}

// ---------------------------------------------------------------- TStringList

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        Error("List index out of bounds (%d)", index);
}

std::string TStringList::Get(int index) const
{
    CheckIndex(index);
    return items_[index].s;
}

void TStringList::Put(int index, const std::string& s)
{
    // Put on a sorted list is refused before the index is even checked, since a new text could
    // break the order.
    if (sorted_)
        Error("Operation not allowed on sorted list", index);
    CheckIndex(index);
    Changing();
    items_[index].s = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const
{
    CheckIndex(index);
    return items_[index].object;
}

void TStringList::PutObject(int index, TObject* object)
{
    CheckIndex(index);
    Changing();
    items_[index].object = object;
    Changed();
}

// No bounds check here: Insert checks 0..Count and Add uses Count or a position from Find.
void TStringList::InsertItem(int index, const std::string& s, TObject* object)
{
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Insert(int index, const std::string& s)
{
    if (sorted_)
        Error("Operation not allowed on sorted list", index);
    // Count itself is allowed and appends.
    if (index < 0 || index > Count())
        Error("List index out of bounds (%d)", index);
    InsertItem(index, s, nullptr);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires no events.
    if (items_.empty())
        return;
    Changing();
    items_.clear();
    Changed();
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const
{
    return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

bool TStringList::Find(const std::string& s, int& index) const
{
    // Binary search over a list assumed sorted by CompareStrings; when nothing matches, lo ends at
    // the insertion point.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(items_[mid].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // With dupAccept the search goes on leftwards, so lo ends on the first equal text;
            // otherwise lo = mid ends the loop on the match hit.
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::IndexOf(const std::string& s) const
{
    // Unlike the base, comparison follows CaseSensitive.
    if (!sorted_) {
        for (int i = 0; i < Count(); ++i)
            if (CompareStrings(items_[i].s, s) == 0)
                return i;
        return -1;
    }
    int index;
    return Find(s, index) ? index : -1;
}

int TStringList::Add(const std::string& s)
{
    int index;
    if (!sorted_) {
        // Unsorted lists append; sorted ones insert where Find points, and dupIgnore returns the
        // existing index without adding anything.
        index = Count();
    } else if (Find(s, index)) {
        switch (Duplicates) {
        case dupIgnore:
            return index;
        case dupError:
            throw EStringListError("String list does not allow duplicates");
        case dupAccept:
            break;
        }
    }
    InsertItem(index, s, nullptr);
    return index;
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted_ == sorted)
        return;
    // The list is sorted before the flag is set; turning sorting off keeps the current order.
    if (sorted)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (caseSensitive_ == value)
        return;
    caseSensitive_ = value;
    // A changed comparison can reorder a sorted list, so it is sorted again.
    if (sorted_)
        Sort();
}

void TStringList::Sort()
{
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.items_[a].s, list.items_[b].s);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    // Fewer than two items fire no events at all.
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation with the caller's index-based comparison, keeping
    // equal texts in their order.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // The caller's comparison takes indices into items_, so items_ must stay unmoved while the
    // index permutation is sorted, and is rebuilt only afterwards.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(items_[i]);
    items_.swap(sorted);
    Changed();
}

void TStringList::SetUpdateState(bool updating)
{
    // When the outermost EndUpdate has brought the count back to zero, Changed fires OnChange once
    // for all edits made in between.
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing()
{
    // Events stay quiet while an update is in progress; an empty handler does nothing.
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

// ----------------------------------------------------------------- TComponent

bool IsValidIdent(const std::string& ident)
{
    // ASCII only: "_1" passes, "1a" and names with accented letters fail.
    if (ident.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(ident[0]))
        return false;
    for (char c : ident)
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

TComponent::TComponent(TComponent* owner)
{
    // A new component has no name yet, so InsertComponent cannot hit a name clash here.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    // Tell those who asked that this one goes away.
    std::vector<TComponent*> notifies;
    // The list is swapped out and this is erased from each partner's list, so the partner's
    // Notification cannot modify the list being walked or reach back into this object.
    notifies.swap(freeNotifies_);
    for (TComponent* c : notifies) {
        auto& back = c->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        c->Notification(this, opRemove);
    }
    // Owned components go before this one leaves its own owner.
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    // Last created goes first.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Remove clears the child's owner_ first, so the child's destructor does not call
        // RemoveComponent on this one, and no opRemove notice is sent for it.
        Remove(c);
        delete c;
    }
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return components_[index];
}

int TComponent::ComponentIndex() const
{
    if (!owner_)
        return -1;
    const auto& list = owner_->components_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    // An empty name never matches, so unnamed components cannot be found.
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (AnsiSameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::SetName(const std::string& name)
{
    // Exact comparison: a change of letter case only still goes through the checks, where finding
    // this same component is allowed.
    if (name == name_)
        return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("''" + name + "'' is not a valid component name");
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    name_ = name;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->owner_ == this)
        return;
    // A name clash raises before anything changes, so the component keeps its previous owner.
    if (!component->name_.empty() && FindComponent(component->name_))
        throw EComponentError("A component named " + component->name_ + " already exists");
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->owner_ != this)
        return;
    // The owner is notified while the component is still in its list.
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component)
{
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component)
{
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
    component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component)
{
    // The link is made in both directions, so whichever is freed first tells the other and leaves
    // no stale pointer behind.
    if (!component || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                        freeNotifies_.end());
    auto& back = component->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    // Drops a removed component from the partners so this one never reaches it later.
    if (operation == opRemove && component) {
        freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                            freeNotifies_.end());
    }
}

// --------------------------------------------------------------- collections

TCollectionItem::TCollectionItem(TCollection* collection)
{
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem()
{
    if (collection_)
        collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection)
{
    // Moving first takes the item out of the old collection (opRemove notice, then Update) and
    // then adds it to the new one with an opInsert notice; a null collection only detaches it.
    if (collection_ == collection)
        return;
    if (collection_)
        collection_->RemoveItem(this);
    if (collection)
        collection->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (!collection_)
        return -1;
    const auto& items = collection_->items_;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int index)
{
    const int cur = Index();
    // Ignored for a detached item, a negative index or no move; an index past the end is clamped,
    // so with three items SetIndex(5) moves the item to position 2.
    if (cur < 0 || index < 0 || cur == index)
        return;
    auto& items = collection_->items_;
    if (index >= static_cast<int>(items.size()))
        index = static_cast<int>(items.size()) - 1;
    items.erase(items.begin() + cur);
    items.insert(items.begin() + index, this);
    Changed(true);
}

void TCollectionItem::Changed(bool allItems)
{
    // A null item passed to Update means every item changed.
    if (collection_ && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory factory) : factory_(std::move(factory)) {}

TCollection::~TCollection()
{
    // Each item destructor calls RemoveItem, which would otherwise call Update for every item
    // removed.
    updateCount_ = 1;  // no notices while going away
    // Each deleted item takes itself out of items_, which shrinks the list until the loop ends.
    while (!items_.empty())
        delete items_.back();
}

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    return items_[index];
}

TCollectionItem* TCollection::Add()
{
    if (!factory_)
        throw EListError("Collection has no item class");
    TCollectionItem* item = factory_(this);
    // The factory may already have placed the item in this collection; otherwise it is attached
    // here.
    if (item && item->collection_ != this)
        item->SetCollection(this);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int index)
{
    // The item is appended and then moved, so an index past the end leaves it last.
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index)
{
    TCollectionItem* item = Items(index);
    // The destructor removes the item from the list and calls Changed.
    delete item;
}

void TCollection::Clear()
{
    if (items_.empty())
        return;
    TUpdateGuard Aktualizacja(this);
    // Deleting from the back; each destructor takes its item out of items_.
    while (!items_.empty())
        delete items_.back();
}

void TCollection::BeginUpdate()
{
    ++updateCount_;
}

void TCollection::EndUpdate()
{
    // Only the outermost EndUpdate calls Changed, which then calls Update(nullptr) once; an
    // EndUpdate at zero is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TOperation) {}

void TCollection::InsertItem(TCollectionItem* item)
{
    items_.push_back(item);
    item->collection_ = this;
    // No Changed here; Add calls it after the item is in place.
    Notify(item, opInsert);
}

void TCollection::RemoveItem(TCollectionItem* item)
{
    // The notice comes while the item is still in the list and still linked to this collection.
    Notify(item, opRemove);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
    Changed();
}

void TCollection::Changed()
{
    if (updateCount_ == 0)
        Update(nullptr);
}
