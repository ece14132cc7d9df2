#pragma once
// One till receipt as the till server stored it: its Paragon row, its lines
// and its foreign-currency payments, read lazily; and the search for a
// till's receipt by its day and feature numbers.
#include <cstdint>
#include <string>

#include "backoffice/framework/Dhlvelem.h"
#include "platform/rtl/DateTime.h"

class TDmHLVPozycjePar;
class TDmHLVParWaluty;

class TDmHLVParagon : public TDmHLVElement {
  HLV_CLASS(TDmHLVParagon, TDmHLVElement)
 public:
  TDmHLVParagon(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVParagon() override;

  TFmHLVFormularzElementu* UtworzFormularz() override { return nullptr; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "ParId"; }
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  // Null for the kinds that carry no lines (1, 4 to 7).
  TDmHLVPozycjePar* GetPozycje();
  TDmHLVParWaluty* GetParWaluty();

  // A null time reads as now.
  TDateTime GetDataCzas();
  int GetTypPar();
  void SetTypPar(int8_t typ);
  void SetKasjer(const std::string& kasjer);
  std::string GetCechyPar();
  void SetCechyPar(const std::string& cechy);
  std::string GetKodKarty();
  void SetKodKarty(const std::string& kod);
  void SetAktywny(bool aktywny);
  int GetIloscPoz();
  void SetIloscPoz(int n);
  void SetBrutto(long double x);
  void SetOpakZwr(long double x);
  void SetOpakWyd(long double x);
  void SetRabat(long double x);
  void SetGotowka(long double x);
  void SetBony(long double x);
  void SetCzek(long double x);
  void SetKarta(long double x);
  void SetInneFPlat(long double x);
  void SetPrzelew(long double x);
  void SetDodFPlat(long double x);
  void SetWaluty(long double x);

 private:
  void UstawKwote(const char* kolumna, long double x);
  void ZapiszSzczegoly(int id);
  TDmHLVPozycjePar* Pozycje = nullptr;
  TDmHLVParWaluty* ParWaluty = nullptr;
};

// The ParId of the earliest active sale (kind 0 or 3) of the till on that
// day whose features hold every number given (a negative one is not
// searched), or -1; all three negative runs no query.
int ZnajdzParagon(TDmHLVWDWykazy* wykazy, int kasaId, int nrT, TDateTime dzien, int nrZ, int nrP);
