#pragma once
// The contractor's packed texts, byte for byte as other programs read them:
// the option texts of Rezerwa1 (purchase options, price level, loyalty
// points) and Rezerwa2 (delivery block, article counter), the settlement
// period, the FTP connection definition, the shop's head-office blocks, the
// dates kept as descriptions and the transfer lines derived from a name.
// Decoding never fails: what does not read gives the defaults.
#include <bitset>
#include <string>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;

struct THLVOpcjeKontrahenta {
  int KwotyZakupu = 2;     // 0 net, 1 gross, 2 by configuration
  int CenyZakupu = 2;      // 0 after rebate, 1 before rebate, 2 by configuration
  int PrzeliczanieVat = 2;  // 0 no, 1 yes, 2 by configuration
  int PoziomCen = 1;       // 1 retail, 2 wholesale, 3 night, 4 additional
  long double Punkty = 0;
};

std::string KodujOpcjeKontrahenta(int kwoty, int ceny, int vat, int poziom, long double punkty);
THLVOpcjeKontrahenta DekodujOpcjeKontrahenta(const std::string& tekst);
std::string KodujOpcjeDodatkoweKontrahenta(bool blokada, int licznik);
void DekodujOpcjeDodatkoweKontrahenta(const std::string& tekst, bool& blokada, int& licznik);
std::string KodujOkresRozliczeniowy(int rodzaj, int dlugosc);
void DekodujOkresRozliczeniowy(const std::string& tekst, int& rodzaj, int& dlugosc);
// The points as written into Rezerwa1 and the change log: within
// +-999999999.9999, 0 to 4 decimals, ".".
std::string PunktyNaTekst(long double punkty);

// Points of a contractor by id, for the loyalty engine.
long double PobierzPunktyKontrahenta(TDmHLVWDWykazy* wykazy, int id);
// Reads the stored option text inside the transaction that writes it (the
// caller's, or its own), so two additions at once both count.
void ZmienPunktyKontrahenta(TDmHLVWDWykazy* wykazy, int id, bool ustaw, long double punkty, bool loguj,
                            const std::string& opcje, bool logSzybki);
void ZmienPunktyPoczatkoweKontrahenta(TDmHLVWDWykazy* wykazy, int id, long double& zmiana, long double wartosc,
                                      const std::string& komentarz, int znaczenie, bool dodaj);
// Initial points (description 8) in the system's float text, read back by
// the matching conversion; "." and "," are both accepted on reading.
std::string PunktyPoczatkoweNaTekst(long double wartosc);
long double TekstNaPunktyPoczatkowe(const std::string& tekst, bool& ok);

// Contractor fields a head office may keep (indexes 0..37).
using THLVPolaReplikacjiKontrahenta = std::bitset<38>;
std::string NazwaPolaReplikacjiKontrahenta(int indeks, bool nazwaParametru);
bool CzyPoleKontrahentaWCentrali(int indeks, TDmHLVWDWykazy* wykazy, bool domyslnie);
THLVPolaReplikacjiKontrahenta WczytajPolaReplikacjiKontrahenta(TDmHLVWDWykazy* wykazy);

// Description 1.
bool RozbierzDefinicjePolaczeniaFTP(std::string& host, int& port, bool& pasywny, std::string& uzytkownik,
                                    std::string& haslo, const std::string& definicja);
std::string ZbudujDefinicjePolaczeniaFTP(const std::string& host, int port, bool pasywny,
                                         const std::string& uzytkownik, const std::string& haslo);
std::string UporzadkujKatalogLokalny(const std::string& tekst);
// Description 100.
std::string ZakodujBlokadyWSklepie(bool towary, bool prasa);
void DekodujBlokadyWSklepie(bool& towary, bool& prasa, const std::string& tekst);
// Description 12: yyyymmdd.
std::string DataNaTekstOpisu(TDateTime data);
TDateTime TekstOpisuNaDate(const std::string& tekst);

// The two transfer lines of a name: at most 27 characters each.
std::string WyliczNaPrzelewie1(const std::string& nazwa);
std::string WyliczNaPrzelewie2(const std::string& nazwa);
// The trimmed code without leading "0"s.
std::string NormalizujKodKarty(const std::string& kod);
