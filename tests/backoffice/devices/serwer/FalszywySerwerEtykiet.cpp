/*
 * A DDE label server for tests. It registers under the given service name and accepts only the
 * topic ETYKIETY. Its request, poke and execute handlers log each transaction and answer from the
 * script the test sets up. Every field the handlers and the test's setters and readers share is
 * touched only under M.
 */
#include "tests/backoffice/devices/serwer/FalszywySerwerEtykiet.h"

#include "library/core/Qeldde.h"
#include "platform/rtl/SysUtils.h"

namespace hlvtest {

FalszywySerwerEtykiet::FalszywySerwerEtykiet(const std::string& usluga)
    : FSerwer(std::make_unique<TMDDEServer>(nullptr)) {
  FSerwer->SetServiceName(usluga);
  FSerwer->OnConnect = [](TMDDEServer*, bool& wynik, const std::string& temat) {
    // UpperCase makes the topic check case-blind, so "etykiety" connects too.
    wynik = UpperCase(temat) == "ETYKIETY";
  };
  FSerwer->OnRequest = [this](TMDDEServer*, bool& wynik, std::string& dane, const std::string&,
                              const std::string& pozycja) {
    std::lock_guard<std::mutex> G(M);
    FZapis.push_back("req " + pozycja);
    // operator[] makes an empty queue for an unscripted item, and the steady answer is used then.
    auto& Kolejka = FOdpowiedzi[pozycja];
    if (!Kolejka.empty()) {
      dane = Kolejka.front();
      Kolejka.pop_front();
    } else if (FStale.count(pozycja)) {
      dane = FStale[pozycja];
    } else {
      dane = pozycja == "ile_w_buf" ? "0" : "";
    }
    wynik = true;
  };
  FSerwer->OnPoke = [this](TMDDEServer*, EMDDEResult& wynik, const std::string&, const std::string& pozycja,
                           const std::string& dane) {
    std::lock_guard<std::mutex> G(M);
    FZapis.push_back("poke " + pozycja + "=" + dane);
    // Refused pokes are still logged before the refusal is returned.
    wynik = FOdrzucanePoke.count(pozycja) ? ddrNotProcessed : ddrAck;
  };
  FSerwer->OnExecute = [this](TMDDEServer*, EMDDEResult& wynik, const std::string&, const std::string& dane) {
    std::lock_guard<std::mutex> G(M);
    FZapis.push_back("exec " + dane);
    wynik = FOdrzucanePolecenia.count(dane) ? ddrNotProcessed : ddrAck;
    // Only an accepted "zamknij" marks the server closed; a refused one leaves it open.
    if (wynik == ddrAck && dane == "zamknij") FZamkniety = true;
  };
  FSerwer->SetRegistered(true);
}

// Unregisters the service before FSerwer is destroyed with the object.
FalszywySerwerEtykiet::~FalszywySerwerEtykiet() { FSerwer->SetRegistered(false); }

void FalszywySerwerEtykiet::Odpowiedz(const std::string& pozycja, const std::string& tekst) {
  std::lock_guard<std::mutex> G(M);
  FOdpowiedzi[pozycja].push_back(tekst);
}

void FalszywySerwerEtykiet::UstawStala(const std::string& pozycja, const std::string& tekst) {
  std::lock_guard<std::mutex> G(M);
  FStale[pozycja] = tekst;
}

void FalszywySerwerEtykiet::OdrzucPoke(const std::string& pozycja) {
  std::lock_guard<std::mutex> G(M);
  FOdrzucanePoke.insert(pozycja);
}

void FalszywySerwerEtykiet::OdrzucPolecenie(const std::string& polecenie) {
  std::lock_guard<std::mutex> G(M);
  FOdrzucanePolecenia.insert(polecenie);
}

std::vector<std::string> FalszywySerwerEtykiet::Zapis() const {
  std::lock_guard<std::mutex> G(M);
  return FZapis;
}

std::vector<std::string> FalszywySerwerEtykiet::Zapis(const std::string& poczatek) const {
  std::vector<std::string> W;
  // Copies the log under the lock, then filters the copy. rfind with position 0 tests whether the
  // line starts with the prefix.
  for (const std::string& L : Zapis())
    if (L.rfind(poczatek, 0) == 0) W.push_back(L);
  return W;
}

void FalszywySerwerEtykiet::Wyczysc() {
  std::lock_guard<std::mutex> G(M);
  FZapis.clear();
}

bool FalszywySerwerEtykiet::Zamkniety() const {
  std::lock_guard<std::mutex> G(M);
  return FZamkniety;
}

}  // namespace hlvtest
