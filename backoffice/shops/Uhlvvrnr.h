#pragma once
// Head-office control: which dictionaries of a chain shop the head office
// maintains (configuration group "KontrolaCentralna", which also holds the
// system-parameter module's modem head-office flag), and the two compact
// texts the head office keeps with products and contractors.
#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;

class THLVKontrolaCentralna {
 public:
  explicit THLVKontrolaCentralna(TDmHLVWDWykazy* owner);
  THLVKontrolaCentralna(const THLVKontrolaCentralna&) = delete;
  THLVKontrolaCentralna& operator=(const THLVKontrolaCentralna&) = delete;

  void UstawDomyslne();
  // Reloads from the configuration group, and the module's modem
  // head-office flag with it. A database error leaves the fields as they
  // were; missing or unreadable values give the defaults.
  void Wczytaj();

  TDmHLVWDWykazy* Owner;
  bool ZarzDostK = false;
  bool ZarzOdbK = false;
  bool ZarzTowK = false;
  bool ZarzUzytK = false;
  bool ZarzZrDostK = false;
  int32_t IlDniTowarK = 0;  // never negative
  int32_t IlDniDostK = 0;   // never negative
  TDateTime OstZmiana = 0;
};

// "KCStatus": "O|D|Z;yyyymmdd;C|L;T|N;C|L" (purchase status, its date, origin
// of the status, yes/no flag, second origin flag).
std::string ZbudujKCStatus(int status, bool originC, bool yes, TDateTime date, bool secondC);
void OdczytajKCStatus(int& status, TDateTime& date, bool& originC, bool& yes, bool& secondC, const std::string& text);

// "KCCenySp": "kind;number;lower %;upper %;T|N;margin %;T|N"; the margins
// are fractions in memory and percentages in the text.
std::string ZbudujKCCenySp(int kind, bool yes5, bool yes7, long double number, long double lowerLimit,
                           long double upperLimit, long double margin);
void OdczytajKCCenySp(int& kind, long double& number, long double& lowerLimit, long double& upperLimit, bool& yes5,
                      long double& margin, bool& yes7, const std::string& text);

// The shops library's members of the system-parameter module, and its
// group change of a shop parameter for the contractor list, its
// comparison window for the product list and its shop groups for the
// schedule form. The program
// calls this once at start, before it creates the module.
void HLVZarejestrujSklepy();
