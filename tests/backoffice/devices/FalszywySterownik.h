#pragma once
// An in-process driver whose answers a test scripts (information codes,
// message lines per owner, parameters, VAT slots, scale answers). Free of
// the database headers, so window tests can use it too.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backoffice/devices/Uhlvdlll.h"

namespace hlvtest {

struct TDeklaracjaTestowa {
  std::string Nazwa, Tytul, Domyslna, Minimum, Maksimum;
  int32_t Typ = 1, Znacznik = 0;
};

class FalszywySterownik {
 public:
  FalszywySterownik(int32_t rodzaj, const std::string& kod, const std::string& nazwa = "");
  ~FalszywySterownik();
  FalszywySterownik(const FalszywySterownik&) = delete;
  FalszywySterownik& operator=(const FalszywySterownik&) = delete;

  HLVRekordSterownika R{};
  std::string Kod, Nazwa;
  // Answers of HLVDLLWlasciwosci by code; a code not here gets "".
  std::map<int32_t, std::string> Wlasciwosci;
  // Bytes written into the buffer as they are (no terminating zero added).
  std::string SurowaOdpowiedz;
  bool SurowyBufor = false;
  // Messages the next reporting call leaves, for any owner.
  std::vector<std::string> NastepneKomunikaty;
  std::map<void*, std::vector<std::string>> Komunikaty;
  std::map<int32_t, std::vector<TDeklaracjaTestowa>> Parametry;
  std::map<std::string, std::vector<std::string>> Listy;
  // Fiscal printer: presence flags and rates the download returns.
  std::vector<int32_t> Obecne;
  std::vector<int16_t> Stawki;
  bool StawkiOk = true;
  intptr_t Sesja = 7;
  int Zamkniete = 0;
  // Scale: the answer, weight and code of the next poll; a queued answer
  // goes first, one a poll.
  int32_t Odpowiedz = 0;
  double Waga = 0;
  std::string KodWagi;
  struct TOdpowiedzWagi {
    int32_t Odpowiedz;
    double Waga;
    std::string Kod;
  };
  std::deque<TOdpowiedzWagi> OdpowiedziWagi;
  int Zapytania = 0, Jalowe = 0, Odpytania = 0;
  void* WlascicielWagi = nullptr;  // the owner that opened the scale session
  // A scale on a serial line: when set, each poll reads one line
  // "answer;weight;code" from this descriptor (none waiting: no answer yet).
  int PortWagi = -1;
  // Till: what an operation does with its record.
  std::function<int32_t(HLVUrzadzenieProgramu*, HLVOperacjaKasy*)> Operacja;

  // The driver that answers HLVDLLWlasciwosci (it takes no context).
  static FalszywySterownik* Biezacy;
};

}  // namespace hlvtest
