#include "exchange/Autostart.h"

#include <memory>

#include "platform/registry/Registry.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const KluczRun = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// The value of earlier versions, one for all connections.
const char* const NazwaDawna = "Hlv2www";

std::unique_ptr<TRegistry> OtworzDoZapisu() {
  auto r = std::make_unique<TRegistry>();
  r->SetRootKey(HKEY_CURRENT_USER);
  if (!r->OpenKey(KluczRun, true)) throw ERegistryException(std::string("Nie można otworzyć klucza ") + KluczRun);
  return r;
}

}  // namespace

std::string NazwaAutostartu(const SkIntHLVKonfig& k) { return std::string(NazwaDawna) + "_" + k.NazwaPolacznia; }

void ZapiszAutostart(const SkIntHLVKonfig& k, int ileCzekac) {
  auto r = OtworzDoZapisu();
  const std::string nazwa = NazwaAutostartu(k);
  if (r->ValueExists(nazwa)) r->DeleteValue(nazwa);
  r->WriteString(nazwa, Format("\"%s\" BAZA=\"%s\" IDENT=\"%s\" CZEKAJ=%d", ExpandFileName(ParamStr(0)).c_str(),
                               k.NazwaPolacznia.c_str(), k.Uzytkownik.c_str(), ileCzekac));
  if (r->ValueExists(NazwaDawna)) r->DeleteValue(NazwaDawna);
}

void UsunAutostart(const SkIntHLVKonfig& k) {
  auto r = OtworzDoZapisu();
  const std::string nazwa = NazwaAutostartu(k);
  if (r->ValueExists(nazwa)) r->DeleteValue(nazwa);
  if (r->ValueExists(NazwaDawna)) r->DeleteValue(NazwaDawna);
}

bool CzyAutostart(const SkIntHLVKonfig& k, int& ileCzekac) {
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_CURRENT_USER);
  if (!r.OpenKeyReadOnly(KluczRun)) return false;
  const std::string nazwa = NazwaAutostartu(k);
  if (!r.ValueExists(nazwa)) return false;
  const std::string dane = r.ReadString(nazwa);
  const size_t p = UpperCase(dane).find("CZEKAJ=");
  if (p != std::string::npos && p > 0) {
    const std::string reszta = Trim(dane.substr(p + 7));
    size_t cyfry = 0;
    while (cyfry < reszta.size() && reszta[cyfry] >= '0' && reszta[cyfry] <= '9') ++cyfry;
    if (cyfry > 0) ileCzekac = StrToIntDef(reszta.substr(0, cyfry), 30);
  }
  return true;
}
