#include "backoffice/dictionaries/contractors/Uhlvpowp.h"

#include <vector>

#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

// ";" separates the fields and cannot be read back from inside one: a code
// keeping it would shift every later field. Card readers send it as the
// track's start mark, so it carries nothing of the code.
std::string PoleKodu(const std::string& kod) {
  std::string T;
  for (char c : kod)
    if (c != ';') T += c;
  return Trim(T);
}

}  // namespace

std::string ZbudujPowiazanieParagonu(const std::string& kodKarty, const std::string& kodKartyPunktow, int liczba,
                                     TDateTime data) {
  const std::string Karta = PoleKodu(kodKarty);
  if (Karta.empty()) return "";
  std::string T = Karta + ";" + PoleKodu(kodKartyPunktow) + ";" + IntToStr(liczba) + ";";
  if (data > 0.1) T += TdtTools(data).ToString(fmtDateTimeCompressed);
  return T;
}

bool OdczytajPowiazanieParagonu(const std::string& tekst, std::string& kodKarty, std::string& kodKartyPunktow,
                                int& liczba, TDateTime& data) {
  kodKarty.clear();
  kodKartyPunktow.clear();
  liczba = 0;
  data = 0;
  std::vector<std::string> Pola(1);
  for (char c : Trim(tekst)) {
    if (c == ';')
      Pola.emplace_back();
    else
      Pola.back() += c;
  }
  Pola.resize(std::max<size_t>(Pola.size(), 4));
  if (Trim(Pola[0]).empty()) return false;
  kodKarty = Trim(Pola[0]);
  kodKartyPunktow = Trim(Pola[1]).empty() ? kodKarty : Trim(Pola[1]);
  liczba = StrToIntDef(Trim(Pola[2]), 0);
  if (liczba < 0 || liczba > 9) liczba = 0;
  const std::string D = Trim(Pola[3]);
  if (!D.empty()) {
    try {
      data = TdtTools().FromString(D, fmtDateTimeCompressed).Value();
    } catch (...) {
      // A date that does not read is no date.
      data = 0;
    }
  }
  return true;
}
