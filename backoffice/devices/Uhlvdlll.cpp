/*
 * Wraps the records of device-driver libraries so the rest of the program calls them as ordinary
 * functions. ZaladujBibliotekeSterownika loads a library, asks it for its record and refuses a
 * record of another interface version. THLVBibliotekiUrzadzen keeps the loaded libraries, which
 * are then found by kind, by position within a kind, or by display or code name. Most calls follow
 * one order: clear the owner's messages, call the entry if present, then throw or show what the
 * library reported. Till calls end with urzadzenie->ZglosZaleglyBlad. Fiscal-printer and scale
 * sessions are opaque handles kept by the caller. THLVWalidatorParametru binds each parameter a
 * library declares to a TMCfgParam, converting and limiting values on every read and write.
 */
#include "backoffice/devices/Uhlvdlll.h"

#include <cmath>
#include <cstdio>

#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Uhlvurzk.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Uminedit.h"
#include "library/core/Qelerror.h"
#include "library/core/Qelfold.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DynLib.h"
#include "platform/registry/Registry.h"

namespace {

// A text buffer of one call. Whatever the library wrote, at most 300
// characters come back.
struct TBufor {
  // HLV_DLUGOSC_BUFORA bytes, the size the interface promises every returned text.
  char B[HLV_DLUGOSC_BUFORA];
  // Starts as an empty text, so a call that writes nothing yields "".
  TBufor() { B[0] = 0; }
  std::string Tekst() {
    // Written on every read, even after a short text, so reading stops at the first zero or at
    // byte 300.
    B[HLV_DLUGOSC_BUFORA - 1] = 0;
    return std::string(B);
  }
};

// A null pointer from the record reads as an empty text.
std::string Kopia(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

// ================================================================ records

THLVBibliotekaSterownika::THLVBibliotekaSterownika(const HLVRekordSterownika* rekord,
                                                   std::unique_ptr<TDynamicLibrary> plik)
    : ZajeteDrukarki(16), FRekord(rekord), FPlik(std::move(plik)) {}

THLVBibliotekaSterownika::~THLVBibliotekaSterownika() = default;

std::string THLVBibliotekaSterownika::NazwaWyswietlana() const { return Kopia(FRekord->NazwaWyswietlana); }
std::string THLVBibliotekaSterownika::NazwaKodowa() const { return Kopia(FRekord->NazwaKodowa); }

THLVBibliotekiUrzadzen::THLVBibliotekiUrzadzen() = default;
THLVBibliotekiUrzadzen::~THLVBibliotekiUrzadzen() = default;

// The list takes ownership. The returned pointer stays valid while the list lives, because each
// library sits in its own allocation and does not move when the vector grows.
THLVBibliotekaSterownika* THLVBibliotekiUrzadzen::Dodaj(std::unique_ptr<THLVBibliotekaSterownika> biblioteka) {
  FBiblioteki.push_back(std::move(biblioteka));
  return FBiblioteki.back().get();
}

// Opens the file, looks up the single exported entry and calls it with this program's interface
// version.
std::unique_ptr<THLVBibliotekaSterownika> ZaladujBibliotekeSterownika(const std::string& plik) {
  auto Plik = std::make_unique<TDynamicLibrary>(plik);
  auto Otworz = reinterpret_cast<HLVDLLOtworzFunkcja>(Plik->Symbol(HLV_SYMBOL_WEJSCIA));
  const HLVRekordSterownika* Rekord = Otworz(HLV_WERSJA_INTERFEJSU);
  // A library of another interface version would be called with the wrong
  // record layout.
  if (!Rekord || Rekord->Wersja != HLV_WERSJA_INTERFEJSU) throw EHLVWDError(2843, plik);
  // The record is kept together with the loaded file that provides it.
  return std::make_unique<THLVBibliotekaSterownika>(Rekord, std::move(Plik));
}

// ================================================================ lookups

int IleBibliotek(const THLVBibliotekiUrzadzen* lista) { return lista ? lista->Ile() : 0; }

// A null list behaves as an empty one.
THLVBibliotekaSterownika* Biblioteka(const THLVBibliotekiUrzadzen* lista, int i) {
  return lista ? lista->Biblioteka(i) : nullptr;
}

// Counts only libraries whose record declares this kind.
int IleBibliotekTypu(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj) {
  int N = 0;
  for (int i = 0; i < IleBibliotek(lista); ++i)
    if (lista->Biblioteka(i)->Rodzaj() == rodzaj) ++N;
  return N;
}

// n is zero-based among libraries of the kind. Example: kinds [1, 2, 1] and n = 1: the first
// kind-1 library turns n from 1 to 0 without matching, and the second is returned with n at 0.
THLVBibliotekaSterownika* BibliotekaTypu(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj, int n) {
  for (int i = 0; i < IleBibliotek(lista); ++i) {
    THLVBibliotekaSterownika* B = lista->Biblioteka(i);
    if (B->Rodzaj() == rodzaj && n-- == 0) return B;
  }
  return nullptr;
}

namespace {

// Compares trimmed, upper-cased names. pozycja, when given, counts matches of the kind from -1.
// Example: kinds [1, 1, 2] with the second one matching gives pozycja 1. When nothing matches,
// pozycja is the number of libraries of that kind minus one. A blank name returns at once with
// pozycja -1.
THLVBibliotekaSterownika* Znajdz(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj, const std::string& nazwa,
                                 int* pozycja, std::string (THLVBibliotekaSterownika::*Nazwa)() const) {
  if (pozycja) *pozycja = -1;
  const std::string Szukana = AnsiUpperCase(Trim(nazwa));
  if (Szukana.empty()) return nullptr;
  for (int i = 0; i < IleBibliotek(lista); ++i) {
    THLVBibliotekaSterownika* B = lista->Biblioteka(i);
    if (B->Rodzaj() != rodzaj) continue;
    if (pozycja) ++*pozycja;
    // Nazwa is a pointer to member, so one search serves both the display name and the code name.
    if (AnsiUpperCase(Trim((B->*Nazwa)())) == Szukana) return B;
  }
  return nullptr;
}

}  // namespace

// Matches on the display name.
THLVBibliotekaSterownika* ZnajdzBibliotekePoNazwie(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj,
                                                   const std::string& nazwa, int* pozycja) {
  return Znajdz(lista, rodzaj, nazwa, pozycja, &THLVBibliotekaSterownika::NazwaWyswietlana);
}

// Matches on the code name.
THLVBibliotekaSterownika* ZnajdzBibliotekePoKodzie(const THLVBibliotekiUrzadzen* lista, int32_t rodzaj,
                                                   const std::string& nazwa, int* pozycja) {
  return Znajdz(lista, rodzaj, nazwa, pozycja, &THLVBibliotekaSterownika::NazwaKodowa);
}

// ================================================================ information

std::string WlasciwoscBiblioteki(const THLVBibliotekaSterownika* b, int32_t kod) {
  // An absent entry gives "". The call's result is ignored; only the text in the buffer counts.
  if (!b->Rekord().HLVDLLWlasciwosci) return "";
  TBufor Buf;
  b->Rekord().HLVDLLWlasciwosci(Buf.B, kod);
  return Buf.Tekst();
}

int WlasciwoscBibliotekiLiczba(const THLVBibliotekaSterownika* b, int32_t kod) {
  // A property that is blank or not a whole number reads as 0.
  return StrToIntDef(Trim(WlasciwoscBiblioteki(b, kod)), 0);
}

std::string WlasciwoscUrzadzeniaBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel, int32_t kod) {
  // Without an owner there is no device to ask, so the library is not called.
  if (!b->Rekord().HLVDLLWlasciwosciUrzadzenia || !wlasciciel) return "";
  TBufor Buf;
  b->Rekord().HLVDLLWlasciwosciUrzadzenia(b->Kontekst(), wlasciciel, Buf.B, kod);
  return Buf.Tekst();
}

std::string OpisDodatkowyBiblioteki(const THLVBibliotekaSterownika* b) { return WlasciwoscBiblioteki(b, 3); }

bool CzyBibliotekaKasy(const THLVBibliotekaSterownika* b) { return b->Rodzaj() == 1; }
// Each of these flags is a numeric library property; any non-zero value sets the flag.
bool CzyKasaZCecha103(const THLVBibliotekaSterownika* b) {
  return b->Rodzaj() == 1 && WlasciwoscBibliotekiLiczba(b, 103) != 0;
}
bool CzyKasaZCecha102(const THLVBibliotekaSterownika* b) {
  return b->Rodzaj() == 1 && WlasciwoscBibliotekiLiczba(b, 102) != 0;
}
bool CzyKasaSzukaParagonow(const THLVBibliotekaSterownika* b) {
  // Also requires the entry itself, so JakSzukacParagonu can call it without checking again.
  return b->Rodzaj() == 1 && b->Rekord().HLVDLLKolvJakSzukacParagonu && WlasciwoscBibliotekiLiczba(b, 104) != 0;
}
bool CzyTestPolaczenia(const THLVBibliotekaSterownika*) { return true; }
bool CzyCecha601(const THLVBibliotekaSterownika* b) {
  // Only kinds 6 and 11 can have property 601 set.
  return (b->Rodzaj() == 6 || b->Rodzaj() == 11) && WlasciwoscBibliotekiLiczba(b, 601) != 0;
}
bool CzyBezCechy601(const THLVBibliotekaSterownika* b) {
  // The exact negation of CzyCecha601: every kind other than 6 and 11 counts as without it.
  return !(b->Rodzaj() == 6 || b->Rodzaj() == 11) || WlasciwoscBibliotekiLiczba(b, 601) == 0;
}
bool CzyCecha105(const THLVBibliotekaSterownika* b) { return WlasciwoscBibliotekiLiczba(b, 105) != 0; }

// ================================================================ messages

void WyczyscKomunikatyBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel) {
  // Libraries without this entry keep no messages to clear.
  if (b->Rekord().HLVDLLWyczyscKomunikaty) b->Rekord().HLVDLLWyczyscKomunikaty(b->Kontekst(), wlasciciel);
}

// Reads message lines from index 0 until the library returns 0. The first character of each line
// chooses the code: "w" or "W" gives kodOstrzezenia, anything else kodBledu. Without any usable
// line it returns normally; with one or more it throws.
void ZglosKomunikatyBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel, int kodBledu,
                               int kodOstrzezenia) {
  if (!b->Rekord().HLVDLLKomunikat) return;
  struct TKomunikat {
    int Kod;
    std::string Tekst;
  };
  std::vector<TKomunikat> Komunikaty;
  for (int32_t i = 0;; ++i) {
    TBufor Buf;
    if (!b->Rekord().HLVDLLKomunikat(b->Kontekst(), wlasciciel, i, Buf.B)) break;
    std::string Linia = Trim(Buf.Tekst());
    // Blank lines are skipped but still advance the index.
    if (Linia.empty()) continue;
    const char Pierwszy = Linia[0];
    // The first character is always removed as the marker. Example: "wPaper low" becomes a warning
    // "Paper low", and "xPaper out" an error "Paper out".
    Linia = Trim(Linia.substr(1));
    // A line that held only the marker carries no text and is skipped.
    if (Linia.empty()) continue;
    Komunikaty.push_back({Pierwszy == 'w' || Pierwszy == 'W' ? kodOstrzezenia : kodBledu, Linia});
  }
  // The last message comes on top; the earlier ones travel inside it.
  std::unique_ptr<EHLVWDError> Poprzedni;
  for (size_t i = 0; i < Komunikaty.size(); ++i) {
    // Example with lines A, B, C: A is built alone, B is built with A, and C is thrown with B, so
    // the last message is the outer one.
    if (i + 1 == Komunikaty.size()) throw EHLVWDError(Komunikaty[i].Kod, Komunikaty[i].Tekst, Poprzedni.get());
    Poprzedni = std::make_unique<EHLVWDError>(Komunikaty[i].Kod, Komunikaty[i].Tekst, Poprzedni.get());
  }
}

// The same messages, shown on the spot instead of thrown, so the caller carries on and decides
// from the library's result.
void PokazKomunikatyBiblioteki(const THLVBibliotekaSterownika* b, void* wlasciciel, int kodBledu,
                               int kodOstrzezenia) {
  try {
    ZglosKomunikatyBiblioteki(b, wlasciciel, kodBledu, kodOstrzezenia);
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
  } catch (...) {
    EMException::ShowExceptionNow(nullptr);
  }
}

// ================================================================ till

int IleOkienBiblioteki(const THLVBibliotekaSterownika* b) {
  // Without the description array the library has no windows, whatever IleOkien says.
  return b->Rekord().OpisyOkien ? b->Rekord().IleOkien : 0;
}

std::string OpisOknaBiblioteki(const THLVBibliotekaSterownika* b, int n) {
  // An index outside 0..IleOkien-1 gives "".
  if (n < 0 || n >= IleOkienBiblioteki(b)) return "";
  return Kopia(b->Rekord().OpisyOkien[n]);
}

// The outputs are cleared first, so they read 0 and "" whenever false is returned.
bool PokazOknoBiblioteki(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie, int n, bool edycja,
                         int32_t& wynik, std::string& tekst) {
  wynik = 0;
  tekst.clear();
  if (n < 0 || n >= IleOkienBiblioteki(b) || !b->Rekord().HLVDLLKolvPokazOkno) return false;
  int32_t Wartosc = 0;
  TBufor Buf;
  const int32_t R = b->Rekord().HLVDLLKolvPokazOkno(b->Kontekst(), urzadzenie->Interfejs(), n, edycja ? 1 : 0,
                                                    &Wartosc, Buf.B);
  // Called straight after the library returns and before its result is checked. A callback that
  // failed during the call is thus reported even when the library itself returned success.
  urzadzenie->ZglosZaleglyBlad();
  if (R == 0) return false;
  wynik = Wartosc;
  tekst = Buf.Tekst();
  return true;
}

bool JakSzukacParagonu(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie, int32_t& a, int32_t& bb,
                       int32_t& c) {
  // -1 in all three outputs means no search method.
  a = bb = c = -1;
  if (!CzyKasaSzukaParagonow(b)) return false;
  int32_t X = -1, Y = -1, Z = -1;
  const int32_t R = b->Rekord().HLVDLLKolvJakSzukacParagonu(b->Kontekst(), urzadzenie->Interfejs(), &X, &Y, &Z);
  urzadzenie->ZglosZaleglyBlad();
  // An answer with all three values negative counts as none.
  if (R == 0 || (X < 0 && Y < 0 && Z < 0)) return false;
  a = X;
  bb = Y;
  c = Z;
  return true;
}

std::string NazwaZasobuDzielonego(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie) {
  // Unlike the property calls, a missing entry here is an error (2029) naming the library's code.
  if (!b->Rekord().HLVDLLKolvNazwaZasobuDzielonego) throw EHLVWDError(2029, b->NazwaKodowa());
  TBufor Buf;
  b->Rekord().HLVDLLKolvNazwaZasobuDzielonego(b->Kontekst(), urzadzenie->Interfejs(), Buf.B);
  urzadzenie->ZglosZaleglyBlad();
  return Buf.Tekst();
}

int32_t OperacjaBiblioteki(const THLVBibliotekaSterownika* b, THLVUrzadzenie* urzadzenie, HLVOperacjaKasy* rekord,
                           int32_t p, int32_t q) {
  if (!b->Rekord().HLVDLLKolvOperacja) throw EHLVWDError(2029, b->NazwaKodowa());
  // The record's own Tekst is passed as the text buffer, so the library writes its text into the
  // record in place.
  const int32_t R = b->Rekord().HLVDLLKolvOperacja(b->Kontekst(), urzadzenie->Interfejs(), rekord, rekord->Tekst, p, q);
  rekord->Tekst[HLV_DLUGOSC_BUFORA - 1] = 0;
  urzadzenie->ZglosZaleglyBlad();
  return R;
}

// ================================================================ EDI

void EdiPrzedEksportem(const THLVBibliotekaSterownika* b, void* wlasciciel, std::string& plik, std::string& filtr,
                       std::string& dodatek, bool& znacznik, bool& ok, int dokId) {
  // ok stays false when the entry is absent or returns 0. The outputs are still filled from the
  // buffers in both cases.
  ok = false;
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  TBufor B1, B2, B3;
  // The first buffer carries the document id into the call, or starts empty for a negative id, and
  // comes back as the file.
  if (dokId >= 0) std::snprintf(B1.B, sizeof B1.B, "%d", dokId);
  int32_t F = 0;
  if (b->Rekord().HLVDLLEdiPrzedEksportem &&
      b->Rekord().HLVDLLEdiPrzedEksportem(b->Kontekst(), wlasciciel, B1.B, B2.B, B3.B, &F) != 0)
    ok = true;
  plik = B1.Tekst();
  filtr = B2.Tekst();
  dodatek = B3.Tekst();
  znacznik = F != 0;
  // Runs after the outputs are set, so they hold the library's values even when its messages are
  // thrown.
  ZglosKomunikatyBiblioteki(b, wlasciciel, 2306, 2356);
}

void EdiEksportujDokument(const THLVBibliotekaSterownika* b, void* wlasciciel, const std::string& zrodlo,
                          const std::string& cel, bool& ok) {
  ok = false;
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  if (b->Rekord().HLVDLLEdiEksportujDokument &&
      b->Rekord().HLVDLLEdiEksportujDokument(b->Kontekst(), wlasciciel, zrodlo.c_str(), cel.c_str()) != 0)
    ok = true;
  // Messages are thrown only after ok is set; a thrown error still leaves ok as the library left
  // it.
  ZglosKomunikatyBiblioteki(b, wlasciciel, 2306, 2356);
}

void EdiUtworzListeWyboruImportu(const THLVBibliotekaSterownika* b, void* wlasciciel, const std::string& plikListy) {
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  const int32_t R = b->Rekord().HLVDLLEdiUtworzListeWyboruImportu
                        ? b->Rekord().HLVDLLEdiUtworzListeWyboruImportu(b->Kontekst(), wlasciciel, plikListy.c_str())
                        : 0;
  // Messages come before the abort, so the library's own text wins over a silent stop.
  ZglosKomunikatyBiblioteki(b, wlasciciel, 2307, 2357);
  // An absent entry counts as a failure, the same as a result of 0.
  if (R == 0) Abort();
}

void EdiImportujDokument(const THLVBibliotekaSterownika* b, void* wlasciciel, const std::string& cel,
                         const std::string& zrodlo) {
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  const int32_t R = b->Rekord().HLVDLLEdiImportujDokument
                        ? b->Rekord().HLVDLLEdiImportujDokument(b->Kontekst(), wlasciciel, cel.c_str(), zrodlo.c_str())
                        : 0;
  ZglosKomunikatyBiblioteki(b, wlasciciel, 2308, 2358);
  if (R == 0) Abort();
}

// Property 1401 of the owner's device, trimmed. An empty text, including a missing entry, returns
// false.
bool EdiKodWaluty(const THLVBibliotekaSterownika* b, void* wlasciciel, std::string& kod) {
  kod = Trim(WlasciwoscUrzadzeniaBiblioteki(b, wlasciciel, 1401));
  return !kod.empty();
}

// ================================================================ fiscal printer

bool CzyDrukarkaZajeta(THLVBibliotekaSterownika* b, int id) { return b->ZajeteDrukarki.Contains(id); }

// A printer id already in ZajeteDrukarki is refused with 2847 before the library is called. The id
// is recorded only once a non-zero session exists, so a failed open leaves it free.
void DfOtworzSesje(THLVBibliotekaSterownika* b, TDmHLVKasa* element) {
  const int Id = element->GetId();
  if (CzyDrukarkaZajeta(b, Id)) throw EHLVWDError(2847);
  WyczyscKomunikatyBiblioteki(b, element);
  element->SesjaSterownika =
      b->Rekord().HLVDLLDFOtworzSesje ? b->Rekord().HLVDLLDFOtworzSesje(b->Kontekst(), element) : 0;
  // Shown rather than thrown, so the zero-session check below still runs.
  PokazKomunikatyBiblioteki(b, element, 2321, 2371);
  if (element->SesjaSterownika == 0) Abort();
  b->ZajeteDrukarki.Add(Id);
}

// The handle and the busy mark are cleared before the library is called, so a second call finds
// zero and does not close the session twice.
void DfZamknijSesje(THLVBibliotekaSterownika* b, TDmHLVKasa* element) {
  const intptr_t Sesja = element->SesjaSterownika;
  element->SesjaSterownika = 0;
  b->ZajeteDrukarki.Remove(element->GetId());
  if (Sesja != 0 && b->Rekord().HLVDLLDFZamknijSesje) b->Rekord().HLVDLLDFZamknijSesje(Sesja);
}

void DfSciagnijStawki(THLVBibliotekaSterownika* b, TDmHLVKasa* element) {
  // At least one slot, so the buffers are never empty even when the library declares zero rates.
  const int N = std::max<int32_t>(b->Rekord().IleStawek, 1);
  WyczyscKomunikatyBiblioteki(b, element);
  std::vector<int32_t> Obecne(static_cast<size_t>(N), 0);
  std::vector<int16_t> Stawki(static_cast<size_t>(N), 0);
  const bool Ok = b->Rekord().HLVDLLDFSciagnijStawki &&
                  b->Rekord().HLVDLLDFSciagnijStawki(element->SesjaSterownika, Obecne.data(), Stawki.data()) != 0;
  if (Ok) {
    int i = 0;
    for (; i < N; ++i) {
      // Only the first 30 slots are stored. Example: N = 5 sets slots 0..4 from the library and
      // the loop at the end clears 5..29; N = 40 sets 0..29 and skips the rest.
      if (i >= 30) continue;
      element->UstawJestKolejnoscStawek(i, Obecne[static_cast<size_t>(i)] != 0);
      // A rate is written only for a slot marked present, so absent slots keep their previous
      // rate.
      if (element->CzyJestKolejnoscStawek(i)) element->SetKolejnoscStawek(i, Stawki[static_cast<size_t>(i)]);
    }
    for (; i < 30; ++i) element->UstawJestKolejnoscStawek(i, false);
  }
  PokazKomunikatyBiblioteki(b, element, 2321, 2371);
  // On failure the order table is left as it was, and the abort comes after the messages are
  // shown.
  if (!Ok) Abort();
}

// ================================================================ scale at the till

bool WpkOtworzSesje(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t& sesja) {
  // Any session held in sesja is closed first, so reopening does not leave the old handle open.
  WpkZamknijSesje(b, sesja);
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  sesja = b->Rekord().HLVDLLWPKOtworzSesje ? b->Rekord().HLVDLLWPKOtworzSesje(b->Kontekst(), wlasciciel) : 0;
  PokazKomunikatyBiblioteki(b, wlasciciel, 2322, 2372);
  // A missing entry or a null handle gives false, with the library's messages already shown.
  return sesja != 0;
}

void WpkZapytaj(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t sesja) {
  // Without a session the operation stops before the library is called.
  if (sesja == 0) Abort();
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  const int32_t R = b->Rekord().HLVDLLWPKZapytaj ? b->Rekord().HLVDLLWPKZapytaj(sesja) : 0;
  PokazKomunikatyBiblioteki(b, wlasciciel, 2322, 2372);
  if (R == 0) Abort();
}

// The outputs are cleared first, so the false and abort paths leave no weight behind.
bool WpkSprawdzOdpowiedz(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t sesja, bool& stabilna,
                         long double& waga, std::string& kod) {
  stabilna = false;
  waga = 0;
  kod.clear();
  if (sesja == 0) Abort();
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  double W = 0;
  TBufor Buf;
  // -1 marks a missing entry and ends in the abort branch below.
  int32_t R = b->Rekord().HLVDLLWPKSprawdzOdpowiedz ? b->Rekord().HLVDLLWPKSprawdzOdpowiedz(sesja, &W, Buf.B) : -1;
  PokazKomunikatyBiblioteki(b, wlasciciel, 2322, 2372);
  // A stable answer without a positive weight is treated as unstable. Example: R = 2 with W = 0
  // returns true, unstable, weight 0, no code. A NaN weight is treated the same way, as NaN > 0 is
  // false.
  if (R == 2 && !(W > 0)) R = 1;
  switch (R) {
    case 2:
      stabilna = true;
      waga = W;
      kod = Buf.Tekst();
      return true;
    case 1:
      waga = W;
      return true;
    case 0:
      return false;
    // Any result other than 0, 1 or 2 stops the operation.
    default:
      Abort();
  }
}

void WpkTrybJalowy(const THLVBibliotekaSterownika* b, void* wlasciciel, intptr_t sesja) {
  // Unlike WpkZapytaj, a missing session is silently skipped, so this can run during cleanup
  // without a session.
  if (sesja == 0) return;
  WyczyscKomunikatyBiblioteki(b, wlasciciel);
  if (b->Rekord().HLVDLLWPKTrybJalowy) b->Rekord().HLVDLLWPKTrybJalowy(sesja);
  PokazKomunikatyBiblioteki(b, wlasciciel, 2322, 2372);
}

// The handle is zeroed before the library closes it, so the caller never keeps a closed handle.
void WpkZamknijSesje(const THLVBibliotekaSterownika* b, intptr_t& sesja) {
  const intptr_t S = sesja;
  sesja = 0;
  if (S != 0 && b->Rekord().HLVDLLWPKZamknijSesje) b->Rekord().HLVDLLWPKZamknijSesje(S);
}

// The same close-once rule for the customer display's session.
void WskZamknijSesje(const THLVBibliotekaSterownika* b, intptr_t& sesja) {
  const intptr_t S = sesja;
  sesja = 0;
  if (S != 0 && b->Rekord().HLVDLLWSKZamknijSesje) b->Rekord().HLVDLLWSKZamknijSesje(S);
}

// ================================================================ parameters

namespace {

// Every event below receives the TMCfgParam as Sender.
TMCfgParam* Parametr(TObject* Sender) { return static_cast<TMCfgParam*>(Sender); }

// Only the date part is kept. Any parse exception gives false and leaves data unchanged.
bool CzytajDate(const std::string& tekst, TDateTime& data) {
  try {
    data = TdtTools().FromString(tekst, fmtDateTimeCompressed).Date();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int32_t Zaokraglij(long double v) { return static_cast<int32_t>(TxfTools(v).Round(0)); }

// brak is returned for text that is not a whole number once trimmed.
int32_t Calkowita(const std::string& tekst, int32_t brak) {
  int32_t V = 0;
  return TryStrToInt(Trim(tekst), V) ? V : brak;
}

// A limit of type 8, "number|decimals", read in its two parts.
bool LiczbaGranicy(const std::string& granica, long double& liczba, int* miejsca) {
  // Without a bar, substr(0, npos) takes the whole text and miejsca is untouched. Example:
  // "10.5|2" gives 10.5 with 2 places; "|3" sets 3 places but fails as a number; a non-numeric
  // part after the bar keeps the current places.
  const size_t Bar = granica.find('|');
  if (miejsca && Bar != std::string::npos) *miejsca = Calkowita(granica.substr(Bar + 1), *miejsca);
  return TekstNaLiczbe(liczba, granica.substr(0, Bar));
}

}  // namespace

// On a failed parse wartosc keeps its previous value and false is returned.
bool TekstNaLiczbe(long double& wartosc, const std::string& tekst) {
  try {
    wartosc = TxfTools().FromString(Trim(tekst), 12, true).Value();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The default and the limits are trimmed once, here.
THLVWalidatorParametru::THLVWalidatorParametru(int32_t typ, const std::string& domyslna, const std::string& minimum,
                                               const std::string& maksimum)
    : Typ(typ), Domyslna(Trim(domyslna)), Minimum(Trim(minimum)), Maksimum(Trim(maksimum)) {}

// A blank or unreadable limit falls back to v itself, so that side does not clamp. Example:
// Minimum "" and Maksimum "10" with v = 15 give Min 15 and Max 10, so the result is 10.
int32_t THLVWalidatorParametru::OgraniczCalkowita(int32_t v) const {
  const int32_t Min = Calkowita(Minimum, v), Max = Calkowita(Maksimum, v);
  if (v < Min) return Min;
  if (v > Max) return Max;
  return v;
}

// Each unreadable date limit is ignored. Min is checked first, so a value below it never reaches
// the Max check.
TDateTime THLVWalidatorParametru::OgraniczDate(TDateTime d) const {
  TDateTime Min = 0, Max = 0;
  if (CzytajDate(Minimum, Min) && d < Min) return Min;
  if (CzytajDate(Maksimum, Max) && d > Max) return Max;
  return d;
}

// Defaults are 1 and 4 places; the limits' "|places" parts override them. Both are clamped to
// 0..12 and the maximum is raised to the minimum. Example: "0|6" and "100|2" give 6 and 6.
void THLVWalidatorParametru::Miejsca(int& najmniej, int& najwiecej) const {
  long double Pomin = 0;
  najmniej = 1;
  najwiecej = 4;
  LiczbaGranicy(Minimum, Pomin, &najmniej);
  LiczbaGranicy(Maksimum, Pomin, &najwiecej);
  najmniej = std::clamp(najmniej, 0, 12);
  najwiecej = std::clamp(najwiecej, 0, 12);
  if (najwiecej < najmniej) najwiecej = najmniej;
}

// Only the numeric part before any bar is compared.
long double THLVWalidatorParametru::OgraniczLiczbe(long double v) const {
  long double Granica = 0;
  if (LiczbaGranicy(Minimum, Granica, nullptr) && v < Granica) return Granica;
  if (LiczbaGranicy(Maksimum, Granica, nullptr) && v > Granica) return Granica;
  return v;
}

// Turns a typed value from the grid into the stored text of P for parameter types 4, 5, 8 and 9,
// and for type 6 when given text. Every other case goes to P's default encoding.
void THLVWalidatorParametru::Zakoduj(TObject* Sender, TMFieldType typ, const std::string& tekst, int32_t liczba,
                                     double rzeczywista, long double rozszerzona, TDateTime data) {
  TMCfgParam* P = Parametr(Sender);
  switch (Typ) {
    case 4: {
      int32_t V = 0;
      switch (typ) {
        case mftInteger: V = liczba; break;
        case mftFloat: V = Zaokraglij(rzeczywista); break;
        case mftExtended: V = Zaokraglij(rozszerzona); break;
        case mftDateTime: V = static_cast<int32_t>(std::trunc(data)); break;
        case mftString:
          // A blank text takes the default. An unreadable text keeps the current value, or 0 if
          // that too is not a number.
          V = Trim(tekst).empty() ? Calkowita(Domyslna, 0) : Calkowita(tekst, Calkowita(P->Value(), 0));
          break;
      }
      P->SetValue(IntToStr(OgraniczCalkowita(V)));
      return;
    }
    case 5: {
      TDateTime D = 0;
      switch (typ) {
        case mftInteger: D = liczba; break;
        case mftFloat: D = rzeczywista; break;
        case mftExtended: D = static_cast<double>(rozszerzona); break;
        case mftDateTime: D = data; break;
        case mftString:
          // An unreadable date becomes today.
          if (!CzytajDate(Trim(tekst), D)) D = TdtTools().Date();
          break;
      }
      // Stored as a date without time, clamped to the limits, in the compressed format.
      P->SetValue(TdtTools(OgraniczDate(TdtTools(D).Date())).ToString(fmtDateTimeCompressed));
      return;
    }
    case 6:
      if (typ == mftString) {
        std::string S = Trim(tekst);
        if (S.empty()) S = Domyslna;
        // The trailing delimiter of a folder is not kept.
        if (!S.empty() && (S.back() == '\\' || S.back() == PathDelim)) S.pop_back();
        P->SetValue(Trim(S));
        return;
      }
      break;
    case 8: {
      long double V = 0;
      switch (typ) {
        case mftInteger: V = liczba; break;
        case mftFloat: V = rzeczywista; break;
        case mftExtended: V = rozszerzona; break;
        case mftDateTime: V = data; break;
        case mftString:
          // The current value is read first. The next line overwrites it only when the text, or
          // the default for a blank text, parses, so an unreadable entry keeps the value already
          // stored.
          if (!TekstNaLiczbe(V, P->Value())) V = 0;
          TekstNaLiczbe(V, Trim(tekst).empty() ? Domyslna : tekst);
          break;
      }
      int Najmniej = 0, Najwiecej = 0;
      Miejsca(Najmniej, Najwiecej);
      // Clamped first, then written with as many places as Miejsca allows.
      P->SetValue(TxfTools(OgraniczLiczbe(V)).ToDBField(Najmniej, Najwiecej));
      return;
    }
    case 9: {
      int64_t V = 0;
      switch (typ) {
        case mftInteger: V = liczba; break;
        case mftFloat: V = static_cast<int64_t>(TfTools(rzeczywista).Round(0)); break;
        case mftExtended: V = static_cast<int64_t>(TxfTools(rozszerzona).Round(0)); break;
        case mftDateTime: V = static_cast<int64_t>(std::trunc(data)); break;
        case mftString: {
          int64_t T = 0;
          // A blank text means -1; unreadable text keeps the current value, or -1.
          if (Trim(tekst).empty())
            V = -1;
          else if (TryStrToInt64(Trim(tekst), T))
            V = T;
          else
            V = Calkowita(P->Value(), -1);
          break;
        }
      }
      // Clamped in 64 bits before narrowing. Example: 5000000000 becomes 999999999 rather than
      // wrapping.
      P->SetValue(IntToStr(static_cast<int32_t>(std::clamp<int64_t>(V, -1, 999999999))));
      return;
    }
    default:
      break;
  }
  // Also reached by type 6 with a non-text value.
  P->DefaultEncode(typ, tekst, liczba, rzeczywista, rozszerzona, data);
}

// The reverse of Zakoduj: reads the stored text and clamps it again on every read, so a stored
// value outside the limits is never handed out.
void THLVWalidatorParametru::Odkoduj(TObject* Sender, TMFieldType typ, std::string& tekst, int32_t& liczba,
                                     double& rzeczywista, long double& rozszerzona, TDateTime& data) {
  TMCfgParam* P = Parametr(Sender);
  // A whole number handed out in every typed form.
  auto Podaj = [&](long double V, const std::string& T) {
    switch (typ) {
      case mftInteger: liczba = static_cast<int32_t>(std::trunc(V)); break;
      case mftFloat: rzeczywista = static_cast<double>(V); break;
      case mftExtended: rozszerzona = V; break;
      // A value that is not finite, or whose magnitude reaches 2958466, is handed out as date 0.
      case mftDateTime: data = std::isfinite(V) && std::fabs(V) < 2958466 ? static_cast<double>(V) : 0; break;
      case mftString: tekst = T; break;
    }
  };
  switch (Typ) {
    case 4: {
      const int32_t V = OgraniczCalkowita(Calkowita(P->Value(), 0));
      Podaj(V, IntToStr(V));
      return;
    }
    case 5: {
      TDateTime D = 0;
      if (!CzytajDate(Trim(P->Value()), D)) D = TdtTools().Date();
      D = OgraniczDate(D);
      // The integer form of a date is its truncated day number.
      if (typ == mftInteger)
        liczba = static_cast<int32_t>(std::trunc(D));
      else
        Podaj(D, TdtTools(D).ToString(fmtDateTimeCompressed));
      return;
    }
    case 8: {
      long double V = 0;
      if (!TekstNaLiczbe(V, P->Value())) V = 0;
      V = OgraniczLiczbe(V);
      int Najmniej = 0, Najwiecej = 0;
      Miejsca(Najmniej, Najwiecej);
      Podaj(V, TxfTools(V).ToString(Najmniej, Najwiecej));
      return;
    }
    case 9: {
      const int32_t V = std::clamp(Calkowita(P->Value(), -1), -1, 999999999);
      // -1 reads back as an empty text, matching a blank entry in Zakoduj.
      Podaj(V, V == -1 ? std::string() : IntToStr(V));
      return;
    }
    default:
      P->DefaultDecode(typ, tekst, liczba, rzeczywista, rozszerzona, data);
  }
}

// The step buttons move type 4 by one, wcisniety meaning down, and type 8 to the next whole
// number. Type 6 opens a folder dialog.
void THLVWalidatorParametru::KliknieciePrzycisku(TObject* Sender, bool& wcisniety) {
  TMCfgParam* P = Parametr(Sender);
  switch (Typ) {
    case 4:
      P->SetAsInteger(P->GetAsInteger() + (wcisniety ? -1 : 1));
      break;
    case 8: {
      const long double V = P->GetAsExtended();
      // Example for type 8: 2.3 gives R 2 and F 0.3, so down gives 2 and up 3. 2.7 gives R 3 and F
      // -0.3, so down gives 2 and up 3. A whole 2 goes down to 1 and up to 3.
      const long double R = TxfTools(V).Round(0);
      const long double F = TxfTools(V - R).Round(6);
      long double Nowa = R;
      if (wcisniety) {
        if (!(F > 0)) Nowa = R - 1;
      } else if (F >= 0) {
        Nowa = R + 1;
      }
      P->SetAsExtended(Nowa);
      const long double Po = P->GetAsExtended();
      // A limit between two whole numbers stopped the step: keep the value.
      if (Po != std::trunc(Po)) P->SetAsExtended(V);
      break;
    }
    case 6: {
      TMFolderDialog Dialog(nullptr);
      std::string Folder = P->Value();
      // wcisniety comes back as whether the dialog was accepted; the folder is kept only then.
      wcisniety = Dialog.Execute(Folder);
      if (wcisniety) P->SetAsString(Trim(Folder));
      break;
    }
    default:
      break;
  }
}

void THLVWalidatorParametru::PrzygotujKalendarz(TObject* Sender, TMCalendarData& kalendarz) {
  // Only date parameters have a calendar. An unreadable limit leaves that bound of the calendar as
  // it was.
  if (Typ != 5) return;
  TDateTime D = 0;
  if (CzytajDate(Minimum, D)) kalendarz.MinDate = D;
  if (CzytajDate(Maksimum, D)) kalendarz.MaxDate = D;
  kalendarz.Date = Parametr(Sender)->GetAsDateTime();
}

void THLVWalidatorParametru::PobierzTekst(TObject* Sender, std::string& tekst, bool) {
  TMCfgParam* P = Parametr(Sender);
  switch (Typ) {
    case 5:
      // Date parameters show a four-digit-year date, not the stored compressed format.
      tekst = TdtTools(P->GetAsDateTime()).ToString(fmt4YDate);
      return;
    case 7: {
      const TStringList* Lista = P->DropList();
      if (!Lista || Lista->Count() == 0) {
        tekst.clear();
        return;
      }
      // The stored index is clamped into the list. Example: 7 with three entries shows the third.
      const int Poz = std::clamp(P->GetAsInteger(), 0, Lista->Count() - 1);
      tekst = Lista->Strings(Poz);
      return;
    }
    default:
      tekst = P->GetAsString();
  }
}

void THLVWalidatorParametru::UstawTekst(TObject* Sender, const std::string& tekst, int pozycja) {
  TMCfgParam* P = Parametr(Sender);
  switch (Typ) {
    case 5:
      P->SetAsDateTime(TdtTools().FromString(tekst, fmt4YDate).Value());
      return;
    case 7:
      // A position outside the list leaves the value unchanged.
      if (P->DropList() && pozycja >= 0 && pozycja < P->DropList()->Count()) P->SetAsInteger(pozycja);
      return;
    default:
      P->SetAsString(tekst);
  }
}

// Set as the config's OnDeleteData, so each parameter's validator in Data is deleted with it.
void UsunWalidator(TObject*, void* dane) { delete static_cast<THLVWalidatorParametru*>(dane); }

// After NoPl, every character other than ASCII letters, digits and underscore is dropped. A name
// that would start with a digit gets a leading underscore, so filtered text "9600" becomes
// "_9600".
std::string NazwaParametruBiblioteki(const std::string& tekst) {
  std::string N = Trim(TxTools(TxTools(tekst).NoPl())
                           .DelAnyOtherChar("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"));
  if (!N.empty() && N[0] >= '0' && N[0] <= '9') N = "_" + N;
  return N;
}

void DodajParametrBiblioteki(const void* token, TMConfig* config, const std::string& nazwa,
                             const std::string& tytul, const std::string& domyslna, const std::string& minimum,
                             const std::string& maksimum, int32_t typ, int32_t znacznik, const TStrings* wartosci) {
  const std::string Nazwa = NazwaParametruBiblioteki(nazwa);
  // Nothing is added without a token, for type 0, for a name that filters to empty, or when the
  // name already exists, so the first declaration wins.
  if (!token || typ == 0 || Nazwa.empty() || config->FindParam(Nazwa)) return;
  config->OnDeleteData = UsunWalidator;
  TMCfgParam* P = config->Params()->Add();
  P->SetName(Nazwa);
  if (!Trim(tytul).empty()) P->SetTitle(Trim(tytul));
  P->Tag = znacznik;
  // Owned through P->Data and deleted by UsunWalidator. The handlers capture the bare pointer and
  // rely on living no longer than P.
  auto* W = new THLVWalidatorParametru(typ, domyslna, minimum, maksimum);
  P->Data = W;
  // The default text is stored as given, before the handlers below are attached.
  P->SetValue(W->Domyslna);
  P->OnEncode = [W](TObject* S, TMFieldType T, const std::string& A, int32_t I, double F, long double E,
                    TDateTime D) { W->Zakoduj(S, T, A, I, F, E, D); };
  P->OnDecode = [W](TObject* S, TMFieldType T, std::string& A, int32_t& I, double& F, long double& E,
                    TDateTime& D) { W->Odkoduj(S, T, A, I, F, E, D); };
  P->OnBtnClick = [W](TObject* S, bool& Down) { W->KliknieciePrzycisku(S, Down); };
  P->OnPrepareCalendar = [W](TObject* S, TMCalendarData& C) { W->PrzygotujKalendarz(S, C); };
  P->OnGetText = [W](TObject* S, std::string& T, bool Wysw) { W->PobierzTekst(S, T, Wysw); };
  P->OnSetText = [W](TObject* S, const std::string& T, int Poz) { W->UstawTekst(S, T, Poz); };
  TStringList Lista;
  if (wartosci) Lista.AddStrings(wartosci);
  P->SetDropList(&Lista);
  // Types 2 and 7 are fixed lists, 3 an editable list, 4 and 8 up-down fields, 5 a calendar and 6
  // a button. Every other type is plain text.
  switch (typ) {
    case 2: P->SetEditStyle(mesDrop); P->SetAllowEdit(false); break;
    case 3: P->SetEditStyle(mesDrop); P->SetAllowEdit(true); break;
    case 4: P->SetEditStyle(mesUpDown); P->SetAllowEdit(true); break;
    case 5: P->SetEditStyle(mesCalendar); P->SetAllowEdit(true); break;
    case 6: P->SetEditStyle(mesButton); P->SetAllowEdit(true); break;
    case 7: P->SetEditStyle(mesDrop); P->SetAllowEdit(false); break;
    case 8: P->SetEditStyle(mesUpDown); P->SetAllowEdit(true); break;
    default: P->SetEditStyle(mesEdit); P->SetAllowEdit(true); break;
  }
}

namespace {

// The index-th declaration of a set, or type 0.
struct TDeklaracja {
  // Typ 0 ends the declarations of a set.
  int32_t Typ = 0, Znacznik = 0;
  std::string Nazwa, Tytul, Domyslna, Minimum, Maksimum;
};

TDeklaracja Deklaracja(const THLVBibliotekaSterownika* b, int32_t zestaw, int32_t indeks) {
  TBufor N, T, D, Mn, Mx;
  N.B[0] = T.B[0] = D.B[0] = Mn.B[0] = Mx.B[0] = 0;
  TDeklaracja W;
  // The returned value is the parameter's type; 0 means no declaration at this index.
  W.Typ = b->Rekord().HLVDLLParametr(zestaw, indeks, N.B, T.B, D.B, Mn.B, Mx.B, &W.Znacznik);
  W.Nazwa = N.Tekst();
  W.Tytul = T.Tekst();
  W.Domyslna = D.Tekst();
  W.Minimum = Mn.Tekst();
  W.Maksimum = Mx.Tekst();
  return W;
}

}  // namespace

// The tag and deleter are set even when the library declares nothing, so the config is prepared
// either way.
void DodajParametryBiblioteki(const THLVBibliotekaSterownika* b, TMConfig* config, int32_t zestaw) {
  config->Tag = zestaw;
  config->OnDeleteData = UsunWalidator;
  if (!b->Kontekst() || !b->Rekord().HLVDLLParametr) return;
  TStringList Wartosci;
  for (int32_t i = 0;; ++i) {
    const TDeklaracja D = Deklaracja(b, zestaw, i);
    if (D.Typ == 0) break;
    const std::string Nazwa = NazwaParametruBiblioteki(D.Nazwa);
    if (Nazwa.empty() || config->FindParam(Nazwa)) continue;
    // One list is reused for all parameters, so it is emptied each time and non-list types get an
    // empty list.
    Wartosci.Clear();
    if (D.Typ == 2 || D.Typ == 7 || D.Typ == 3) {
      // A list parameter whose values cannot be listed is not offered.
      if (!b->Rekord().HLVDLLTekstListyParametru) continue;
      for (int32_t j = 0;; ++j) {
        TBufor Wartosc;
        // List values are asked for under the declared name, not the filtered one.
        if (!b->Rekord().HLVDLLTekstListyParametru(D.Nazwa.c_str(), j, Wartosc.B)) break;
        Wartosci.Add(Wartosc.Tekst());
      }
    }
    // Duplicates were already skipped above, so DodajParametrBiblioteki sees each new filtered
    // name once.
    DodajParametrBiblioteki(b->Token(), config, D.Nazwa, D.Tytul, D.Domyslna, D.Minimum, D.Maksimum, D.Typ,
                            D.Znacznik, &Wartosci);
  }
}

// Only parameters already in the config are shown. A declaration without a parameter is passed
// over.
void PokazParametryBiblioteki(const THLVBibliotekaSterownika* b, TMConfig* config, int32_t zestaw) {
  if (!b->Kontekst() || !b->Rekord().HLVDLLParametr) return;
  for (int32_t i = 0;; ++i) {
    const TDeklaracja D = Deklaracja(b, zestaw, i);
    if (D.Typ == 0) break;
    // Looked up by the filtered name, the same key under which they were added.
    if (TMCfgParam* P = config->FindParam(NazwaParametruBiblioteki(D.Nazwa))) P->SetVisible(true);
  }
}

std::string CzytajTekstRejestru(TRegistry& r, const std::string& nazwa) {
  // A missing value or one that is not a string reads as empty.
  return r.ValueExists(nazwa) && r.GetDataType(nazwa) == rdString ? Trim(r.ReadString(nazwa)) : std::string();
}

void WczytajParametryBibliotekiZRejestru(TRegistry& r, const THLVBibliotekaSterownika* b, TMConfig* config,
                                        const std::string& klucz) {
  const std::string Nazwa = Trim(b->NazwaWyswietlana());
  // Values sit in a subkey named after the library's display name, or directly under klucz when
  // that name is blank. Without the key nothing changes.
  if (!r.OpenKeyReadOnly(Nazwa.empty() ? klucz : klucz + "\\" + Nazwa)) return;
  for (int i = 0; i < config->Params()->Count(); ++i) {
    TMCfgParam* P = config->Params()->GetParams(i);
    // Only string values are applied through SetAsString. Parameters without one keep what they
    // had.
    if (r.ValueExists(P->Name()) && r.GetDataType(P->Name()) == rdString) P->SetAsString(Trim(r.ReadString(P->Name())));
  }
  r.CloseKey();
}
