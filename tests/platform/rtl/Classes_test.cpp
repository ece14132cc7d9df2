#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

namespace {

std::vector<std::string> Items(const TStrings& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i)
        v.push_back(l[i]);
    return v;
}

TEST(StringList, EditingAndBounds)
{
    TStringList l;
    EXPECT_EQ(0, l.Add("b"));
    EXPECT_EQ(1, l.Add("c"));
    l.Insert(0, "a");
    l.Insert(3, "d");
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), Items(l));
    l.Delete(1);
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), Items(l));
    l.SetStrings(0, "A");
    EXPECT_EQ("A", l.Strings(0));
    EXPECT_EQ(1, l.IndexOf("C"));  // letter case ignored
    EXPECT_EQ(-1, l.IndexOf("x"));
    EXPECT_THROW(l.Get(3), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    EXPECT_THROW(l.Insert(5, "x"), EStringListError);
    l.Move(0, 2);
    EXPECT_EQ((std::vector<std::string>{"c", "d", "A"}), Items(l));
    l.Exchange(0, 2);
    EXPECT_EQ((std::vector<std::string>{"A", "d", "c"}), Items(l));
    TObject marker;
    l.SetObject(1, &marker);
    EXPECT_EQ(1, l.IndexOfObject(&marker));
    l.SetCaseSensitive(true);
    EXPECT_EQ(-1, l.IndexOf("a"));
}

TEST(StringList, SortedWithDuplicateRules)
{
    struct Case {
        TDuplicates dup;
        std::vector<std::string> expected;
        bool raises;
    } cases[] = {
        {dupIgnore, {"a", "B", "ć", "x"}, false},
        {dupAccept, {"a", "b", "B", "ć", "x"}, false},  // a new equal text goes first
        {dupError, {"a", "B", "ć", "x"}, true},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetSorted(true);
        l.Duplicates = c.dup;
        for (const char* s : {"x", "B", "a", "ć"})
            l.Add(s);
        bool raised = false;
        try {
            l.Add("b");
        } catch (const EStringListError&) {
            raised = true;
        }
        EXPECT_EQ(c.raises, raised);
        EXPECT_EQ(c.expected, Items(l));
        int index;
        EXPECT_TRUE(l.Find("B", index));
        EXPECT_EQ(1, index);
        EXPECT_FALSE(l.Find("c", index));
        EXPECT_EQ(c.dup == dupAccept ? 3 : 2, index);
        EXPECT_THROW(l.Insert(0, "z"), EStringListError);
    }
    TStringList l;
    for (const char* s : {"b", "c", "a"})
        l.Add(s);
    l.SetSorted(true);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Items(l));
}

TEST(StringList, NamesAndValues)
{
    TStringList l;
    l.SetText("Host=ftp.example\r\nPort=21\r\nbare\r\nEmpty=");
    EXPECT_EQ("Host", l.Names(0));
    EXPECT_EQ("", l.Names(2));
    EXPECT_EQ("21", l.Values("port"));
    EXPECT_EQ("", l.Values("none"));
    EXPECT_EQ("", l.ValueFromIndex(3));
    l.SetValue("Port", "2121");
    EXPECT_EQ("Port=2121", l[1]);
    l.SetValue("New", "x");
    EXPECT_EQ("New=x", l[4]);
    l.SetValue("Host", "");  // an empty value removes the line
    EXPECT_EQ(-1, l.IndexOfName("Host"));
}

TEST(StringList, TextSplitsAtEveryLineEnd)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {std::string("a\0b", 3), {"a"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetText(c.text);
        EXPECT_EQ(c.lines, Items(l)) << c.text;
    }
    TStringList l;
    l.Add("x");
    l.Add("");
    EXPECT_EQ("x\r\n\r\n", l.Text());
}

TEST(StringList, CommaText)
{
    TStringList l;
    l.SetCommaText("a, \"b c\",\"d\"\"e\",,f");
    EXPECT_EQ((std::vector<std::string>{"a", "b c", "d\"e", "", "f"}), Items(l));
    EXPECT_EQ("a,\"b c\",\"d\"\"e\",\"\",f", l.CommaText());
}

TEST(StringList, FilesAndChangeEvents)
{
    hlvtest::TempDir dir;
    const std::string path = dir.Path() + "/lista ą.txt";
    TStringList l;
    int changes = 0;
    l.OnChange = [&](TObject* sender) {
        EXPECT_EQ(&l, sender);
        ++changes;
    };
    l.BeginUpdate();
    l.Add("zażółć");
    l.Add("x");
    l.EndUpdate();
    EXPECT_EQ(1, changes);
    l.SaveToFile(path);
    EXPECT_EQ("zażółć\r\nx\r\n", ReadFileBytes(path));
    TStringList r;
    r.LoadFromFile(path);
    EXPECT_EQ(Items(l), Items(r));
    try {
        r.LoadFromFile(dir.Path() + "/none.txt");
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string::npos, e.Message.find(dir.Path() + "/none.txt"));
    }
    EXPECT_EQ(2, r.Count());  // a failed load keeps the list
    EXPECT_THROW(l.SaveToFile(dir.Path() + "/no/x.txt"), EFCreateError);
    TStringList copy;
    copy.Assign(&l);
    EXPECT_EQ(Items(l), Items(copy));
}

// Counts its own destruction.
class Probe : public TComponent {
    HLV_CLASS(Probe, TComponent)
public:
    Probe(TComponent* owner, int* deaths) : TComponent(owner), deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    std::vector<TComponent*> removed;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove)
            removed.push_back(c);
    }

private:
    int* deaths_;
};

TEST(Component, OwnerFreesWhatItOwns)
{
    int deaths = 0;
    auto* owner = new Probe(nullptr, &deaths);
    auto* a = new Probe(owner, &deaths);
    auto* b = new Probe(owner, &deaths);
    new Probe(a, &deaths);  // owned by a grandchild chain
    a->SetName("EdNazwa");
    b->SetName("Timer1");
    b->Tag = 42;
    EXPECT_EQ(2, owner->ComponentCount());
    EXPECT_EQ(b, owner->Components(1));
    EXPECT_EQ(1, b->ComponentIndex());
    EXPECT_EQ(a, owner->FindComponent("ednazwa"));
    EXPECT_EQ(nullptr, owner->FindComponent("none"));
    EXPECT_EQ(nullptr, owner->FindComponent(""));
    EXPECT_THROW(b->SetName("EDNAZWA"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_EQ("Timer1", b->Name());
    EXPECT_EQ("Probe", b->ClassName());
    EXPECT_TRUE(b->InheritsFrom("TComponent"));

    delete b;  // leaves its owner's list
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(1, owner->ComponentCount());
    delete owner;
    EXPECT_EQ(4, deaths);
}

TEST(Component, FreeNotificationTellsTheOtherSide)
{
    int deaths = 0;
    Probe watcher(nullptr, &deaths);
    auto* watched = new Probe(nullptr, &deaths);
    watched->FreeNotification(&watcher);
    delete watched;
    ASSERT_EQ(1u, watcher.removed.size());
    EXPECT_EQ(watched, watcher.removed[0]);
}

class Param : public TCollectionItem {
    HLV_CLASS(Param, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    void Touch() { Changed(false); }
};

class Params : public TCollection {
    HLV_CLASS(Params, TCollection)
public:
    Params() : TCollection([](TCollection* c) { return new Param(c); }) {}
    int updates = 0;

protected:
    void Update(TCollectionItem*) override { ++updates; }
};

TEST(Collection, OwnsItemsAndReportsChanges)
{
    Params params;
    auto* p0 = static_cast<Param*>(params.Add());
    auto* p1 = static_cast<Param*>(params.Add());
    EXPECT_EQ(2, params.Count());
    EXPECT_EQ(1, p1->Index());
    const int before = params.updates;
    p0->Touch();
    EXPECT_EQ(before + 1, params.updates);
    p1->SetIndex(0);
    EXPECT_EQ(p1, params.Items(0));
    params.BeginUpdate();
    p0->Touch();
    p0->Touch();
    const int during = params.updates;
    params.EndUpdate();
    EXPECT_EQ(during + 1, params.updates);
    params.Delete(0);
    EXPECT_EQ(1, params.Count());
    EXPECT_THROW(params.Items(1), EListError);
    delete p0;
    EXPECT_EQ(0, params.Count());
}

}  // namespace
