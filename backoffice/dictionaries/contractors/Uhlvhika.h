#pragma once
// The history of a contractor's loyalty card, kept as descriptions
// 10000..19999 of the contractor, one entry a change; the newest 5000
// entries survive when the range runs out.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;

// Appends an entry when the card changed; runs in the caller's transaction.
void ZapiszZmianeKarty(TDmHLVWDWykazy* wykazy, int kontrId, const std::string& poprzKod, bool poprzAktywna,
                       TDateTime poprzTermin, const std::string& kod, bool aktywna, TDateTime termin,
                       const std::string& opis8, TDateTime czas);
std::string ZbudujWpisHistoriiKarty(TDateTime czas, const std::string& poprzKod, bool poprzAktywna,
                                    TDateTime poprzTermin, const std::string& kod, const std::string& opis8);
bool OdczytajWpisHistoriiKarty(const std::string& tekst, TDateTime& czas, std::string& poprzKod, bool& poprzAktywna,
                               TDateTime& poprzTermin);

class THLVHistoriaKarty {
 public:
  // sklepId -1: the own database; otherwise kontrId is the id in that shop.
  THLVHistoriaKarty(TDmHLVWDWykazy* wykazy, int kontrId, int sklepId);
  void Wczytaj();
  int PobierzLiczbeWpisow() const { return static_cast<int>(FWpisy.size()); }
  void UstawWpis(int indeks);
  TDateTime PobierzDataCzas() const;
  std::string PobierzPoprzKodKarty() const;

  TDmHLVWDWykazy* Wykazy;
  int KontrId;
  int SklepId;

 private:
  struct TWpis {
    int Znaczenie;
    TDateTime DataCzas;
    std::string PoprzKodKarty;
    bool PoprzKartaAktywna;
    TDateTime PoprzTermWaznKarty;
  };
  std::vector<TWpis> FWpisy;  // by time, then by meaning
  int FBiezacy = -1;
};

// The newest previous code that differs from kod, with the time of that
// change; "" and 0 when there is none.
TDateTime ZnajdzPoprzedniKodKarty(TDmHLVWDWykazy* wykazy, int sklepId, int kontrId, const std::string& kod,
                                  std::string& poprzedni);

// The password dialog (true on OK with the password).
bool PodajHasloFTP(std::string& haslo);
