#pragma once
// The root of the class hierarchy that the rest of the program takes from the
// component library: TObject with a class name and a parent chain, so that
// code can ask an object for its class name and ancestors by name, as the
// library's error classes do.

#include <string>

// Our texts are CP1250 byte strings.
using AnsiString = std::string;

struct TClassInfo {
    const char* Name;
    const TClassInfo* Parent;  // null for TObject
};

// Put HLV_CLASS(Name, Parent) first in the body of every class whose name is
// asked for (exceptions, components). It leaves the access at private, as in
// a class body without it, so each class states its own public section.
#define HLV_CLASS(ClassName_, Parent_)                                        \
public:                                                                       \
    static const TClassInfo* StaticClassInfo()                                \
    {                                                                         \
        static const TClassInfo info{#ClassName_, Parent_::StaticClassInfo()}; \
        return &info;                                                         \
    }                                                                         \
    const TClassInfo* ClassInfo() const override { return StaticClassInfo(); } \
                                                                              \
private:

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;

    static const TClassInfo* StaticClassInfo()
    {
        static const TClassInfo info{"TObject", nullptr};
        return &info;
    }
    virtual const TClassInfo* ClassInfo() const { return StaticClassInfo(); }

    // Name of the most derived class that declares HLV_CLASS.
    std::string ClassName() const { return ClassInfo()->Name; }
    const TClassInfo* ClassParent() const { return ClassInfo()->Parent; }
    // True when the object's class or one of its ancestors bears the name
    // (exact comparison).
    bool InheritsFrom(const std::string& className) const
    {
        for (const TClassInfo* c = ClassInfo(); c; c = c->Parent)
            if (className == c->Name)
                return true;
        return false;
    }
};
