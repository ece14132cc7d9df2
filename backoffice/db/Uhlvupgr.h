#pragma once
// Database upgrades at connection: the structure level check, the external
// upgrade programs and the data migrations of a newer build. The members of
// the database object are declared in Uhlvdb.h.
#include <functional>
#include <string>

class THLVBazaDanych;

// The upgrade windows (Fhlvnoup, Fhlvunup), numer with its known or recorded
// name: true when the user ran the program (upgrade or downgrade) from the
// window, false when the user gave up.
bool PokazBrakUpgrade(int Numer, const std::string& Nazwa, const std::string& Polaczenie, bool DlaOpcji);
bool PokazNieznanyUpgrade(int Numer, const std::string& Nazwa, const std::string& Polaczenie);

// The data migrations of every build threshold T with Poprzednia < T <=
// Biezaca, in order; run inside the session start's transaction.
void WykonajUpgradeDanych(THLVBazaDanych* Baza, int Poprzednia, int Biezaca);

// The application-type sets of the check.
bool TypAplikacjiWZbiorzeA(int Typ);
bool TypAplikacjiWZbiorzeB(int Typ);

// Upgrade program command line: quoted path, " -u" or " -d", the quoted
// connection name, and " -a" with the quoted identifier when it is not blank.
// The program is given these pieces one by one, each whole.
std::string LiniaUpgrade(const std::string& Sciezka, bool Downgrade, const std::string& Polaczenie,
                         const std::string& AUzytkownik);
// Password hand-over command line.
std::string LiniaPrzekazaniaHasla(const std::string& Sciezka, const std::string& Polaczenie,
                                  const std::string& AUzytkownik, const std::string& ZakodowaneHaslo);
// The value of a hand-over switch ("-b", "-u", "-h") in a command line; false
// when the switch is missing or its value blank. Only a whole switch counts:
// one that starts the line or follows a blank, outside quoted values.
bool WartoscPrzelacznika(const std::string& Linia, const std::string& Przelacznik, std::string& Wartosc);
// The program's own command line as Windows would give it.
std::string LiniaWywolaniaProgramu();
