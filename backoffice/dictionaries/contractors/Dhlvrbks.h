#pragma once
// The tills' special rules of this client, loaded once, and the check of a
// customer-card code typed or scanned anywhere a code is entered: the card
// formats switched on in the system parameters, each a 13-digit code with an
// EAN-13 check digit, and the card holder among the contractors.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TMConfig;

class TDmHLVRabatyKasowe : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVRabatyKasowe, TDmHLVWDBase)
 public:
  TDmHLVRabatyKasowe(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);

  TDmHLVWDWykazy* Wykazy;  // not owned

  // ---- special rules ----
  bool ZasadySpecjalne = false;
  bool SprawdzacLimit = false;
  bool WymuszacKarte = false;
  // Price levels 1 retail, 2 wholesale, 3 night, 4 additional.
  int PozCenBezKarty = 1, PozCenPrac = 1, PozCenCzas = 1, PozCenKontr = 1, PozCenWydz = 1;
  // 1 staff, 2 by time, 3 customer, 4 department.
  TQelSetOfIntegers ZakazaneSprzedaze{100};
  int WZKontrId = -1;
  TDateTime OkresOd = 0, OkresDo = 0;
  long double LimitP = 0, LimitK = 0, LimitW = 0;
  std::string PortCzytnika;

  // ---- the last classified card ----
  std::string NumerKarty;
  int PoziomRabatu = 0;
  TDateTime WaznoscKarty = 0;  // below 0.1: no limit
  int KontrId = -1;
  std::string NazwaKlienta;

  void WczytajZasady();
  static int PobierzPoziomCen(TMConfig* cfg, const std::string& klucz);
  static TDateTime PobierzDateOkresu(TMConfig* cfg, const std::string& klucz);
  static long double PobierzLimit(TMConfig* cfg, const std::string& klucz);
  bool CzySkanKartyWszedzie();
  void WyczyscWynikKarty();
  // 0 valid, 1 expired, 2 blocked, 3 network not allowed, 4 wrong check
  // digit, 5 no card code, 6 no registered holder. Trims kod.
  int KlasyfikujKodKarty(std::string& kod, bool dowolnaKarta);
  // True for a valid card, false for no card code when none is required;
  // anything else raises (2888-2892) or ends in the silent abort after
  // showing 2898, possibly after the user registered a new holder, whose
  // code then comes back in kod.
  bool SprawdzKodKarty(std::string& kod, bool wymaganaKarta, bool pozwolZalozyc);

 private:
  int Parametr(short nr);
  void DekodujWaznosc(const std::string& kod, int pozycjaRoku);
  int SprawdzPosiadacza();
};
