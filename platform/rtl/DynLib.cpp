/*
 * Wraps dlopen, dlsym and dlclose: the constructor loads the library or throws, the destructor
 * unloads it, and each lookup clears the loader's pending error first.
 */
#include "platform/rtl/DynLib.h"

#include <dlfcn.h>

#include "platform/rtl/CodePage.h"

namespace {

std::string DlError()
{
    const char* e = dlerror();
    return e ? std::string(e) : std::string("nieznany błąd");
}

}  // namespace

TDynamicLibrary::TDynamicLibrary(const std::string& path) : FPath(path)
{
    // Clears any earlier loader error, so the text DlError reads after a failure belongs to this
    // dlopen.
    dlerror();
    FHandle = dlopen(Cp1250ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) throw EDynLibError("Nie można załadować biblioteki " + path + ": " + Utf8ToCp1250(DlError()));
}

TDynamicLibrary::~TDynamicLibrary()
{
    if (FHandle) dlclose(FHandle);
}

void* TDynamicLibrary::FindSymbol(const std::string& name) const
{
    // As in the constructor, an error left by an earlier call is cleared; a null result alone
    // marks a missing symbol.
    dlerror();
    return dlsym(FHandle, name.c_str());
}

void* TDynamicLibrary::Symbol(const std::string& name) const
{
    void* p = FindSymbol(name);
    if (!p) throw EDynLibError("Biblioteka " + FPath + " nie udostępnia funkcji " + name);
    return p;
}
