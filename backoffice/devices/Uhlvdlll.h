#pragma once
// The program's side of the device-driver plug-ins: the loaded library
// records and their list, the loader, the calls into each kind of library
// with their text buffers and message rules, and the driver parameters that
// a library declares, each typed by its validator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/devices/Uhlvdlla.h"
#include "library/core/Qellist.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/DateTime.h"

#include "platform/rtl/DynLib.h"
class TMConfig;
class TRegistry;
class TMCfgParam;
class TStrings;
class TObject;
class TDmHLVKasa;
class THLVUrzadzenie;
struct TMCalendarData;

// One loaded driver library: its record and, when it came from a file, the
// loaded file, which lives as long as the record.
class THLVBibliotekaSterownika {
 public:
  // The record must outlive this object; an in-process driver passes none.
  THLVBibliotekaSterownika(const HLVRekordSterownika* rekord, std::unique_ptr<TDynamicLibrary> plik = nullptr);
  ~THLVBibliotekaSterownika();
  THLVBibliotekaSterownika(const THLVBibliotekaSterownika&) = delete;
  THLVBibliotekaSterownika& operator=(const THLVBibliotekaSterownika&) = delete;

  const HLVRekordSterownika& Rekord() const { return *FRekord; }
  int32_t Rodzaj() const { return FRekord->Rodzaj; }
  // Identity token of a loaded library: never null.
  const void* Token() const { return this; }
  std::string NazwaWyswietlana() const;
  std::string NazwaKodowa() const;
  void* Kontekst() const { return FRekord->Kontekst; }

  // Fiscal printers: the device elements that hold an open session.
  TQelSetOfIntegers ZajeteDrukarki;

 private:
  const HLVRekordSterownika* FRekord;
  std::unique_ptr<TDynamicLibrary> FPlik;
};

// The ordered list of loaded libraries (the system-parameter module holds
// it, not owned). It owns its records.
class THLVBibliotekiUrzadzen {
 public:
  THLVBibliotekiUrzadzen();
  ~THLVBibliotekiUrzadzen();
  THLVBibliotekaSterownika* Dodaj(std::unique_ptr<THLVBibliotekaSterownika> biblioteka);
  int Ile() const { return static_cast<int>(FBiblioteki.size()); }
  THLVBibliotekaSterownika* Biblioteka(int i) const { return FBiblioteki.at(static_cast<size_t>(i)).get(); }

 private:
  std::vector<std::unique_ptr<THLVBibliotekaSterownika>> FBiblioteki;
};

// Loads a driver file and asks it for its record through its entry symbol.
// Raises EDynLibError when the file or the symbol is missing, and
// EHLVWDError 2843 when the library refuses this interface version.
std::unique_ptr<THLVBibliotekaSterownika> ZaladujBibliotekeSterownika(const std::string& plik);

// ---- list lookups (an absent list counts as empty)
int IleBibliotek(const THLVBibliotekiUrzadzen* lista);
THLVBibliotekaSterownika* Biblioteka(const THLVBibliotekiUrzadzen* lista, int i);
int IleBibliotekTypu(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj);
THLVBibliotekaSterownika* BibliotekaTypu(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj, int n);
THLVBibliotekaSterownika* ZnajdzBibliotekePoNazwie(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj,
                                                   const std::string& nazwa, int* pozycja = nullptr);
THLVBibliotekaSterownika* ZnajdzBibliotekePoKodzie(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj,
                                                   const std::string& nazwa, int* pozycja = nullptr);

// ---- information and capabilities
std::string WlasciwoscBiblioteki(const THLVBibliotekaSterownika* b, int32_t kod);
int WlasciwoscBibliotekiLiczba(const THLVBibliotekaSterownika* b, int32_t kod);
std::string WlasciwoscUrzadzeniaBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel, int32_t kod);
std::string OpisDodatkowyBiblioteki(const THLVBibliotekaSterownika* b);
bool CzyBibliotekaKasy(const THLVBibliotekaSterownika* b);
bool CzyKasaZCecha103(const THLVBibliotekaSterownika* b);
bool CzyKasaZCecha102(const THLVBibliotekaSterownika* b);
bool CzyKasaSzukaParagonow(const THLVBibliotekaSterownika* b);
bool CzyTestPolaczenia(const THLVBibliotekaSterownika* b);
bool CzyCecha601(const THLVBibliotekaSterownika* b);
bool CzyBezCechy601(const THLVBibliotekaSterownika* b);
bool CzyCecha105(const THLVBibliotekaSterownika* b);

// ---- messages
void WyczyscKomunikatyBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel);
void ZglosKomunikatyBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel, int kodBledu,
                               int kodOstrzezenia);
void PokazKomunikatyBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel, int kodBledu,
                               int kodOstrzezenia);

// ---- till driver (kind 1)
int IleOkienBiblioteki(const THLVBibliotekaSterownika* b);
std::string OpisOknaBiblioteki(const THLVBibliotekaSterownika* b, int n);
bool PokazOknoBiblioteki(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie, int n, bool edycja,
                         int32_t& wynik, std::string& tekst);
bool JakSzukacParagonu(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie, int32_t& a, int32_t& bb,
                       int32_t& c);
std::string NazwaZasobuDzielonego(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie);
int32_t OperacjaBiblioteki(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie, HLVOperacjaKasy* rekord,
                           int32_t p, int32_t q);

// ---- EDI converter (kind 4)
void EdiPrzedEksportem(const THLVBibliotekaSterownika* b, void* wlasciciel, std::string& plik, std::string& filtr,
                       std::string& dodatek, bool& znacznik, bool& ok, int dokId);
void EdiEksportujDokument(const THLVBibliotekaSterownika* b, void* wlasciciel, const std::string& zrodlo,
                          const std::string& cel, bool& ok);
void EdiUtworzListeWyboruImportu(const THLVBibliotekaSterownika* b, void* wlasciciel, const std::string& plikListy);
void EdiImportujDokument(const THLVBibliotekaSterownika* b, void* wlasciciel, const std::string& cel,
                         const std::string& zrodlo);
bool EdiKodWaluty(const THLVBibliotekaSterownika* b, void* wlasciciel, std::string& kod);

// ---- fiscal printer (kind 5)
bool CzyDrukarkaZajeta(THLVBibliotekaSterownika* b, int id);
void DfOtworzSesje(THLVBibliotekaSterownika* b, TDmHLVKasa* element);
void DfZamknijSesje(THLVBibliotekaSterownika* b, TDmHLVKasa* element);
void DfSciagnijStawki(THLVBibliotekaSterownika* b, TDmHLVKasa* element);

// ---- scale at the till (kind 7); the owner keeps its session handle
bool WpkOtworzSesje(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t& sesja);
void WpkZapytaj(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t sesja);
bool WpkSprawdzOdpowiedz(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t sesja, bool& stabilna,
                         long double& waga, std::string& kod);
void WpkTrybJalowy(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t sesja);
void WpkZamknijSesje(const THLVBibliotekaSterownika* b, intptr_t& sesja);

// ---- customer display
void WskZamknijSesje(const THLVBibliotekaSterownika* b, intptr_t& sesja);

// ================================================================ parameters

// The type a declared parameter gets from its library, with its limits.
class THLVWalidatorParametru {
 public:
  THLVWalidatorParametru(int32_t typ, const std::string& domyslna, const std::string& minimum,
                         const std::string& maksimum);

  int32_t Typ;
  std::string Domyslna, Minimum, Maksimum;

  void Zakoduj(TObject* Sender, TMFieldType typ, const std::string& tekst, int32_t liczba, double rzeczywista,
               long double rozszerzona, TDateTime data);
  void Odkoduj(TObject* Sender, TMFieldType typ, std::string& tekst, int32_t& liczba, double& rzeczywista,
               long double& rozszerzona, TDateTime& data);
  void KliknieciePrzycisku(TObject* Sender, bool& wcisniety);
  void PrzygotujKalendarz(TObject* Sender, TMCalendarData& kalendarz);
  void PobierzTekst(TObject* Sender, std::string& tekst, bool doWyswietlenia);
  void UstawTekst(TObject* Sender, const std::string& tekst, int pozycja);

 private:
  // Type 4: the limits read as integers, or the value itself.
  int32_t OgraniczCalkowita(int32_t v) const;
  // Type 5: the limits as dates; a limit that cannot be read is no bound.
  TDateTime OgraniczDate(TDateTime d) const;
  // Type 8: the limits and the fewest and most decimals.
  long double OgraniczLiczbe(long double v) const;
  void Miejsca(int& najmniej, int& najwiecej) const;
};

std::string NazwaParametruBiblioteki(const std::string& tekst);
void DodajParametryBiblioteki(const THLVBibliotekaSterownika* b, TMConfig* config, int32_t zestaw);
void DodajParametrBiblioteki(const void* token, TMConfig* config, const std::string& nazwa,
                             const std::string& tytul, const std::string& domyslna, const std::string& minimum,
                             const std::string& maksimum, int32_t typ, int32_t znacznik, const TStrings* wartosci);
void PokazParametryBiblioteki(const THLVBibliotekaSterownika* b, TMConfig* config, int32_t zestaw);
void UsunWalidator(TObject* Sender, void* dane);
bool TekstNaLiczbe(long double& wartosc, const std::string& tekst);

// A workstation's driver settings in the machine-wide registry. Only string
// values count: a value of another type reads as missing ("").
std::string CzytajTekstRejestru(TRegistry& r, const std::string& nazwa);
// Opens klucz + "\" + the driver's display name (klucz itself when the name
// is empty) and gives every parameter of config named there the trimmed text.
void WczytajParametryBibliotekiZRejestru(TRegistry& r, const THLVBibliotekaSterownika* b, TMConfig* config,
                                        const std::string& klucz);
