/*
 * An in-process fake device driver plus the device tests' database fixture. The constructor fills
 * the driver interface record R with captureless lambdas. Callbacks that get a context pointer
 * reach their instance through it; the rest go through the static Biezacy, which the most recently
 * constructed fake sets. Scripted message lines wait in NastepneKomunikaty until a session opens
 * or the scale is polled, and then belong to that caller. UrzadzeniaNaBazie hands its driver list
 * to M, and Dodaj wraps a fake's record as a library in that list.
 */
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

#include <unistd.h>

#include <cstring>

#include "backoffice/framework/Dhlvwdwy.h"

// The dictionaries' test world is shared, not copied.
#include "tests/backoffice/dictionaries/SlowTestUtil.cpp"

namespace hlvtest {

FalszywySterownik* FalszywySterownik::Biezacy = nullptr;

namespace {

FalszywySterownik* S(void* k) { return static_cast<FalszywySterownik*>(k); }

void Pisz(char* bufor, const std::string& tekst) {
  // Zero-fills the buffer and copies at most HLV_DLUGOSC_BUFORA - 1 bytes, so the text is always
  // terminated and longer text is cut.
  std::memset(bufor, 0, HLV_DLUGOSC_BUFORA);
  std::memcpy(bufor, tekst.data(), std::min<size_t>(tekst.size(), HLV_DLUGOSC_BUFORA - 1));
}

// Leaves the scripted lines for the owner of the call.
void Zostaw(FalszywySterownik* s, void* w) {
  for (auto& K : s->NastepneKomunikaty) s->Komunikaty[w].push_back(K);
  s->NastepneKomunikaty.clear();
}

}  // namespace

FalszywySterownik::FalszywySterownik(int32_t rodzaj, const std::string& kod, const std::string& nazwa)
    : Kod(kod), Nazwa(nazwa) {
  // The last fake built wins. Callbacks without a context all use it, so only one fake can answer
  // those at a time.
  Biezacy = this;
  R.Wersja = HLV_WERSJA_INTERFEJSU;
  R.Rodzaj = rodzaj;
  // Points into the fake's own strings, so these stay valid only while the fake lives.
  R.NazwaKodowa = Kod.c_str();
  R.NazwaWyswietlana = Nazwa.c_str();
  R.Kontekst = this;
  R.HLVDLLKomunikat = [](void* k, void* w, int32_t i, char* b) -> int32_t {
    auto& L = S(k)->Komunikaty[w];
    // Returns 0 past the end of the owner's lines and 1 with the line written.
    if (i < 0 || static_cast<size_t>(i) >= L.size()) return 0;
    Pisz(b, L[static_cast<size_t>(i)]);
    return 1;
  };
  R.HLVDLLWyczyscKomunikaty = [](void* k, void* w) { S(k)->Komunikaty[w].clear(); };
  R.HLVDLLWlasciwosci = [](char* b, int32_t kod) -> int32_t {
    FalszywySterownik* s = Biezacy;
    // Raw mode copies the bytes as they are, up to the full buffer and without a terminator, to
    // feed malformed answers.
    if (s->SurowyBufor) {
      std::memcpy(b, s->SurowaOdpowiedz.data(), std::min<size_t>(s->SurowaOdpowiedz.size(), HLV_DLUGOSC_BUFORA));
      return 1;
    }
    auto I = s->Wlasciwosci.find(kod);
    Pisz(b, I == s->Wlasciwosci.end() ? "" : I->second);
    return 1;
  };
  R.HLVDLLParametr = [](int32_t zestaw, int32_t i, char* n, char* t, char* d, char* mn, char* mx,
                        int32_t* z) -> int32_t {
    // operator[] makes an empty list for an unknown set, so such a set answers 0 at once.
    auto& L = Biezacy->Parametry[zestaw];
    if (i < 0 || static_cast<size_t>(i) >= L.size()) return 0;
    const TDeklaracjaTestowa& D = L[static_cast<size_t>(i)];
    Pisz(n, D.Nazwa);
    Pisz(t, D.Tytul);
    Pisz(d, D.Domyslna);
    Pisz(mn, D.Minimum);
    Pisz(mx, D.Maksimum);
    *z = D.Znacznik;
    return D.Typ;
  };
  R.HLVDLLTekstListyParametru = [](const char* n, int32_t i, char* w) -> int32_t {
    auto& L = Biezacy->Listy[n];
    if (i < 0 || static_cast<size_t>(i) >= L.size()) return 0;
    Pisz(w, L[static_cast<size_t>(i)]);
    return 1;
  };
  R.HLVDLLDFOtworzSesje = [](void* k, void* e) -> intptr_t {
    Zostaw(S(k), e);
    return S(k)->Sesja;
  };
  R.HLVDLLDFZamknijSesje = [](intptr_t) { ++Biezacy->Zamkniete; };
  R.HLVDLLDFSciagnijStawki = [](intptr_t, int32_t* o, int16_t* st) -> int32_t {
    FalszywySterownik* s = Biezacy;
    if (!s->StawkiOk) return 0;
    for (size_t i = 0; i < s->Obecne.size(); ++i) o[i] = s->Obecne[i];
    for (size_t i = 0; i < s->Stawki.size(); ++i) st[i] = s->Stawki[i];
    return 1;
  };
  R.HLVDLLWPKOtworzSesje = [](void* k, void* w) -> intptr_t {
    S(k)->WlascicielWagi = w;
    return S(k)->Sesja;
  };
  R.HLVDLLWPKSprawdzOdpowiedz = [](intptr_t, double* w, char* b) -> int32_t {
    FalszywySterownik* s = Biezacy;
    ++s->Odpytania;
    // Each poll first hands any pending lines to the owner of the scale session.
    Zostaw(s, s->WlascicielWagi);
    // With a port open, reads one line byte by byte up to '\n' in the form answer;weight;code. For
    // example, "3;1.25;AB" returns 3 with weight 1.25 and code "AB". An empty line or end of input
    // returns 0.
    if (s->PortWagi >= 0) {
      std::string Linia;
      char C;
      while (::read(s->PortWagi, &C, 1) == 1 && C != '\n') Linia += C;
      if (Linia.empty()) return 0;
      const size_t A = Linia.find(';'), B = Linia.find(';', A + 1);
      *w = std::stod(Linia.substr(A + 1, B - A - 1));
      Pisz(b, Linia.substr(B + 1));
      return std::stoi(Linia.substr(0, A));
    }
    // Without a port, the scripted answers are used first to last, and then the fixed Waga,
    // KodWagi and Odpowiedz.
    if (!s->OdpowiedziWagi.empty()) {
      const TOdpowiedzWagi O = s->OdpowiedziWagi.front();
      s->OdpowiedziWagi.pop_front();
      *w = O.Waga;
      Pisz(b, O.Kod);
      return O.Odpowiedz;
    }
    *w = s->Waga;
    Pisz(b, s->KodWagi);
    return s->Odpowiedz;
  };
  // The comma operator counts the call and then returns 1.
  R.HLVDLLWPKZapytaj = [](intptr_t) -> int32_t { return ++Biezacy->Zapytania, 1; };
  R.HLVDLLWPKTrybJalowy = [](intptr_t) -> int32_t { return ++Biezacy->Jalowe, 1; };
  R.HLVDLLWSKZamknijSesje = [](intptr_t) { ++Biezacy->Zamkniete; };
  R.HLVDLLWPKZamknijSesje = [](intptr_t) { ++Biezacy->Zamkniete; };
  R.HLVDLLKolvNazwaZasobuDzielonego = [](void*, HLVUrzadzenieProgramu*, char* b) -> int32_t {
    Pisz(b, "ZASOB");
    return 1;
  };
  R.HLVDLLWlasciwosciUrzadzenia = [](void*, void*, char* b, int32_t kod) -> int32_t {
    Pisz(b, kod == 1102 ? " Kasa 3 " : "");
    return 1;
  };
  R.HLVDLLKolvOperacja = [](void* k, HLVUrzadzenieProgramu* u, HLVOperacjaKasy* r, char*, int32_t,
                            int32_t) -> int32_t { return S(k)->Operacja ? S(k)->Operacja(u, r) : 1; };
  R.IleStawek = 1;
}

FalszywySterownik::~FalszywySterownik() {
  // Clears Biezacy only if no later fake has replaced it.
  if (Biezacy == this) Biezacy = nullptr;
}

UrzadzeniaNaBazie::UrzadzeniaNaBazie() { M->Sterowniki = &Lista; }

THLVBibliotekaSterownika* UrzadzeniaNaBazie::Dodaj(FalszywySterownik& s) {
  // The library wraps s.R by address, so the fake must outlive the list entry.
  return Lista.Dodaj(std::make_unique<THLVBibliotekaSterownika>(&s.R));
}

}  // namespace hlvtest
