/*
 * Computes GS1 modulo-10 check digits for EAN-8, EAN-13 and UPC-A codes, and sorts scanned codes
 * into kinds. The setters first keep only the digits of the text, then size the data part and
 * append the check digit. SprawdzKodEAN checks a code by rebuilding it through those setters and
 * comparing the result with the original.
 */
#include "backoffice/dictionaries/products/Uhlvean.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

namespace {

bool Cyfra(char c) { return c >= '0' && c <= '9'; }

bool SameCyfry(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), Cyfra); }

std::string TylkoCyfry(const std::string& kod) {
  std::string W;
  for (char C : kod)
    if (Cyfra(C)) W += C;
  return W;
}

char CyfraKontrolna(const std::string& dane) {
  int Suma = 0;
  // Weights count from the right: the last data digit is taken ×3, the one before ×1, and so on.
  // For "1234567" the sum is 21+6+15+4+9+2+3 = 60, and the outer % 10 turns 10-0 into the check
  // digit 0.
  for (size_t I = 0; I < dane.size(); ++I) Suma += (dane[dane.size() - 1 - I] - '0') * (I % 2 == 0 ? 3 : 1);
  return static_cast<char>('0' + (10 - Suma % 10) % 10);
}

void UstawEAN(std::string& kod, size_t dane) {
  std::string C = TylkoCyfry(kod);
  C.resize(dane, '0');
  kod = C + CyfraKontrolna(C);
}

}  // namespace

void UstawCyfreKontrolnaEAN8(std::string& kod) { UstawEAN(kod, 7); }

void UstawCyfreKontrolnaEAN13(std::string& kod) { UstawEAN(kod, 12); }

void UstawCyfreKontrolnaUPCA(std::string& kod) {
  std::string C = TylkoCyfry(kod);
  if (C.size() < 12) {
    C = C.substr(0, 10);
    C.insert(0, 10 - C.size(), '0');
    kod = C + CyfraKontrolna("0" + C);
  } else {
    C = C.substr(0, 11);
    kod = C + CyfraKontrolna(C);
  }
}

int SprawdzKodEAN(const std::string& kod) {
  if ((kod.size() != 8 && kod.size() != 13) || !SameCyfry(kod)) return 4;
  std::string K = kod;
  if (kod.size() == 8) {
    UstawCyfreKontrolnaEAN8(K);
    return K == kod ? 0 : 1;
  }
  UstawCyfreKontrolnaEAN13(K);
  return K == kod ? 2 : 3;
}

unsigned char RodzajKoduKreskowego(std::string& kod, bool bezPrefiksu) {
  kod = Trim(kod);
  size_t P = kod.find('?');
  if (P != std::string::npos && kod.size() == 13 && kod[0] == '2' &&
      std::all_of(kod.begin(), kod.end(), [](char c) { return Cyfra(c) || c == '?'; }) && P >= 3) {
    kod = kod.substr(0, P);
    if (bezPrefiksu) {
      kod.erase(0, 2);
      size_t Z = kod.find_first_not_of('0');
      // An all-zero item number stays as it is.
      if (Z != std::string::npos) kod.erase(0, Z);
    }
    return 5;
  }
  if (!SameCyfry(kod)) return 0;
  switch (kod.size()) {
    case 8:
      return 1;
    case 11:
      kod.insert(0, "0");
      return 3;
    case 12:
      return 3;
    case 13:
      return 2;
    default:
      return 0;
  }
}
