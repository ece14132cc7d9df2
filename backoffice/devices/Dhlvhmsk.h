#pragma once
// The till server's weekly schedule in Konfig, group 'HarmonogramKolv': one
// entry per weekday, time and type, with its header, devices and parameters.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TMConfig;
class TQelSetOfIntegers;

class TDmHLVHarmonogramKolv : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVHarmonogramKolv, TDmHLVWDBase)
 public:
  TDmHLVHarmonogramKolv(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);

  TDmHLVWDWykazy* Wykazy;  // not owned

  static std::string KluczWpisu(int dzien, int godzina, int minuta, int typ);
  static std::string NazwaWiersza(int rodzaj, const std::string& klucz, const std::string& przyrostek);
  static std::string WartoscWpisu(bool aktywny, TDateTime ostatnioUwzgledniony, TDateTime zmieniony);
  static void RozbierzWartoscWpisu(const std::string& wartosc, bool& aktywny, TDateTime& zmieniony,
                                   TDateTime& ostatnioUwzgledniony);
  TDateTime PobierzTeraz(int& dzien, int& godzina, int& minuta);
  bool WczytajWpis(int dzien, int godzina, int minuta, int typ, bool wyczysc, TMConfig* parametry,
                   TQelSetOfIntegers* urzadzenia, bool& uwzglednionyNiedawno, TDateTime& ostatnioUwzgledniony,
                   TDateTime& zmieniony, bool& aktywny);
  void DodajWpis(int dzien, int godzina, int minuta, int typ, TMConfig* parametry, TQelSetOfIntegers* urzadzenia,
                 bool aktywny);
  void ZmienWpis(int dzien, int godzina, int minuta, int typ, TMConfig* parametry, TQelSetOfIntegers* urzadzenia,
                 bool aktywny);
  void UsunWpis(int dzien, int godzina, int minuta, int typ, bool bezRejestru);
  void RejestrujZmianeWpisu(int kod, int dzien, int godzina, int minuta, int typ, int iluUrzadzen, bool aktywny,
                            TMConfig* parametry);

 private:
  void ZapiszUrzadzenia(const std::string& klucz, TQelSetOfIntegers* urzadzenia);
  void ZapiszParametry(const std::string& klucz, TMConfig* parametry);
  void Wstaw(const std::string& nazwa, const std::string& wartosc);
  void Usun(char litera, const std::string& klucz);
};

// The short texts of a context group's transmission kind and price level;
// empty without the group, the parameter or a known value.
std::string TekstRodzajuTransmisji(TMConfig* kontekst);
std::string TekstPoziomuCen(TMConfig* kontekst);
