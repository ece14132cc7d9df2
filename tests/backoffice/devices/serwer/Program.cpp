// A label-print server program for the tests: its service is its file name;
// it creates the file named by HLV_SERWER_ETYKIET_GOTOWY once it answers,
// appends its transcript to the file named by HLV_SERWER_ETYKIET_ZAPIS and
// ends on "zamknij" (or after a minute, so no test leaves it behind).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/backoffice/devices/serwer/FalszywySerwerEtykiet.h"

int main(int, char** argv) {
  std::string Nazwa = argv[0];
  const size_t P = Nazwa.find_last_of('/');
  if (P != std::string::npos) Nazwa = Nazwa.substr(P + 1);
  hlvtest::FalszywySerwerEtykiet Serwer(Nazwa);
  if (const char* Plik = std::getenv("HLV_SERWER_ETYKIET_GOTOWY")) std::ofstream(Plik) << "gotowy\n";
  const auto Koniec = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!Serwer.Zamkniety() && std::chrono::steady_clock::now() < Koniec)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (const char* Plik = std::getenv("HLV_SERWER_ETYKIET_ZAPIS")) {
    std::ofstream Z(Plik, std::ios::app);
    for (const std::string& L : Serwer.Zapis()) Z << L << "\n";
  }
  return 0;
}
