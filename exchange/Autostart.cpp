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

// One KEY=value argument in double quotes, by the rules the command line is
// split by: a quote inside the name is escaped, and so are the backslashes
// before it, else the name ends there and the rest becomes other arguments.
std::string ArgumentWiersza(const char* klucz, const std::string& wartosc) {
  // The program takes one pair of enclosing quotes off a value, so a name
  // that is itself enclosed in quotes needs a second pair to keep them.
  const bool wQuotach = wartosc.size() >= 2 && wartosc.front() == '"' && wartosc.back() == '"';
  const std::string w = wQuotach ? "\"" + wartosc + "\"" : wartosc;
  std::string out = std::string(klucz) + "\"";
  size_t ukosniki = 0;
  for (char c : w) {
    if (c == '\\') {
      ++ukosniki;
      out += c;
      continue;
    }
    if (c == '"') out.append(ukosniki + 1, '\\');
    ukosniki = 0;
    out += c;
  }
  out.append(ukosniki, '\\');  // before the closing quote
  return out + "\"";
}

}  // namespace

std::string NazwaAutostartu(const SkIntHLVKonfig& k) { return std::string(NazwaDawna) + "_" + k.NazwaPolacznia; }

void ZapiszAutostart(const SkIntHLVKonfig& k, int ileCzekac) {
  auto r = OtworzDoZapisu();
  const std::string nazwa = NazwaAutostartu(k);
  if (r->ValueExists(nazwa)) r->DeleteValue(nazwa);
  r->WriteString(nazwa, Format("\"%s\" %s %s CZEKAJ=%d", ExpandFileName(ParamStr(0)).c_str(),
                               ArgumentWiersza("BAZA=", k.NazwaPolacznia).c_str(),
                               ArgumentWiersza("IDENT=", k.Uzytkownik).c_str(), ileCzekac));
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
  // The delay is written last; a name holding "CZEKAJ=" must not be read for it.
  const size_t p = UpperCase(dane).rfind("CZEKAJ=");
  if (p != std::string::npos && p > 0) {
    const std::string reszta = Trim(dane.substr(p + 7));
    size_t cyfry = 0;
    while (cyfry < reszta.size() && reszta[cyfry] >= '0' && reszta[cyfry] <= '9') ++cyfry;
    if (cyfry > 0) ileCzekac = StrToIntDef(reszta.substr(0, cyfry), 30);
  }
  return true;
}
