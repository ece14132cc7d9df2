#pragma once
// A shared library loaded at run time (LoadLibrary/GetProcAddress/
// FreeLibrary): dlopen with every symbol bound at once and kept local, so
// two plug-ins may export the same names.
#include <string>

#include "platform/rtl/SysUtils.h"

// A library that cannot be loaded or lacks a symbol; Message carries the
// loader's reason.
class EDynLibError : public Exception {
    HLV_CLASS(EDynLibError, Exception)
public:
    using Exception::Exception;
};

class TDynamicLibrary {
public:
    // Raises EDynLibError naming the path and the loader's reason.
    explicit TDynamicLibrary(const std::string& path);
    ~TDynamicLibrary();
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    const std::string& Path() const { return FPath; }
    // The address of an exported symbol; null when the library lacks it.
    void* FindSymbol(const std::string& name) const;
    // The same, raising EDynLibError when it is missing.
    void* Symbol(const std::string& name) const;

private:
    std::string FPath;
    void* FHandle = nullptr;
};
