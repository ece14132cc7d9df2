#pragma once
// The component library's non-visual classes: string lists, components with
// owners, collections, events, and the stream errors of file loading.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

// Events are bound functions; an empty one is "no handler".
using TNotifyEvent = std::function<void(TObject* Sender)>;

class EListError : public Exception {
    HLV_CLASS(EListError, Exception)
public:
    using Exception::Exception;
};
class EStringListError : public Exception {
    HLV_CLASS(EStringListError, Exception)
public:
    using Exception::Exception;
};
class EComponentError : public Exception {
    HLV_CLASS(EComponentError, Exception)
public:
    using Exception::Exception;
};
class EStreamError : public Exception {
    HLV_CLASS(EStreamError, Exception)
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
    HLV_CLASS(EFOpenError, EStreamError)
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
    HLV_CLASS(EFCreateError, EStreamError)
public:
    using EStreamError::EStreamError;
};

class TPersistent : public TObject {
    HLV_CLASS(TPersistent, TObject)
public:
    // Copies the source's state; the base raises EConvertError ("Cannot assign").
    virtual void Assign(const TPersistent* source);
};

// ------------------------------------------------------------- string lists

// The abstract list of texts with an object per text. Lines of Text end in
// CR LF; setting Text splits at CR, LF or CR LF and stops at a NUL.
class TStrings : public TPersistent {
    HLV_CLASS(TStrings, TPersistent)
public:
    ~TStrings() override = default;

    // What a descendant provides.
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* object);
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int IndexOf(const std::string& s) const;  // AnsiCompareText
    virtual int Add(const std::string& s);            // index of the new text
    virtual void BeginUpdate();
    virtual void EndUpdate();

    std::string Strings(int index) const { return Get(index); }
    std::string operator[](int index) const { return Get(index); }
    void SetStrings(int index, const std::string& s) { Put(index, s); }
    TObject* Objects(int index) const { return GetObject(index); }
    void SetObject(int index, TObject* object) { PutObject(index, object); }
    int AddObject(const std::string& s, TObject* object);
    void InsertObject(int index, const std::string& s, TObject* object);
    void AddStrings(const TStrings* strings);
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);
    int IndexOfObject(const TObject* object) const;
    void Assign(const TPersistent* source) override;

    // name=value lines; names compare with AnsiCompareText.
    char NameValueSeparator = '=';
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(const std::string& name) const;
    // An empty value deletes the line, as on the platform.
    void SetValue(const std::string& name, const std::string& value);
    int IndexOfName(const std::string& name) const;

    std::string Text() const;
    void SetText(const std::string& text);
    // Comma-separated form with "..." quoting of items holding blanks,
    // commas or quotes.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    // Raise EFOpenError / EFCreateError naming the path. Saving writes the
    // whole file or nothing.
    virtual void LoadFromFile(const std::string& path);
    virtual void SaveToFile(const std::string& path) const;

protected:
    int UpdateCount() const { return updateCount_; }
    virtual void SetUpdateState(bool /*updating*/) {}
    [[noreturn]] void Error(const std::string& message, int index) const;

private:
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };
using TStringListSortCompare = std::function<int(const class TStringList& list, int index1, int index2)>;

class TStringList : public TStrings {
    HLV_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    ~TStringList() override = default;

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;  // EStringListError when sorted
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Insert(int index, const std::string& s) override;  // EStringListError when sorted
    void Delete(int index) override;
    void Clear() override;
    int IndexOf(const std::string& s) const override;
    int Add(const std::string& s) override;

    // Sorted lists keep their order on Add and find by binary search;
    // Duplicates decides what Add does with a text already present.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates = dupIgnore;
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    // Binary search of a sorted list: true when found; index is the position
    // found or the place to insert.
    virtual bool Find(const std::string& s, int& index) const;
    virtual void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    virtual void Changed();
    virtual void Changing();
    int CompareStrings(const std::string& a, const std::string& b) const;

private:
    struct Item {
        std::string s;
        TObject* object = nullptr;
    };
    void InsertItem(int index, const std::string& s, TObject* object);
    void CheckIndex(int index) const;
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

// --------------------------------------------------------------- components

enum TOperation { opInsert, opRemove };

// A component with an owner: the owner frees what it owns when it is freed,
// and a component freed on its own leaves its owner's list.
class TComponent : public TPersistent {
    HLV_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // An identifier, unique (letter case ignored) among the owner's
    // components; raises EComponentError otherwise. Empty is allowed.
    virtual void SetName(const std::string& name);
    intptr_t Tag = 0;

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // By name, letter case ignored; null when none.
    TComponent* FindComponent(const std::string& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    // Asks to be told (Notification with opRemove) when component is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    bool Destroying() const { return destroying_; }

protected:
    virtual void Notification(TComponent* component, TOperation operation);

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    bool destroying_ = false;
};

// Checks a component name: a letter or "_" first, then letters, digits, "_".
bool IsValidIdent(const std::string& ident);

// --------------------------------------------------------------- collections

class TCollection;

class TCollectionItem : public TPersistent {
    HLV_CLASS(TCollectionItem, TPersistent)
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* Collection() const { return collection_; }
    void SetCollection(TCollection* collection);
    int Index() const;
    void SetIndex(int index);

protected:
    // Tells the collection that this item changed (allItems: every item).
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

// Owns its items; Add makes a new item through the factory given at
// construction.
class TCollection : public TPersistent {
    HLV_CLASS(TCollection, TPersistent)
public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
    explicit TCollection(TItemFactory factory);
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int index) const;  // EListError out of range
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

protected:
    // Called after a change: item is the changed item, or null for many.
    virtual void Update(TCollectionItem* item);
    virtual void Notify(TCollectionItem* item, TOperation operation);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void Changed();
    TItemFactory factory_;
    std::vector<TCollectionItem*> items_;
    int updateCount_ = 0;
};
