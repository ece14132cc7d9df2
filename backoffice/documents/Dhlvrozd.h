#pragma once
// A document's amounts per VAT rate, in its own and in retail prices; one
// row per rate, the highest rate first.
#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVWDWykazy;
class TKMQuery;

class TDmHLVRozbicieDok : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVRozbicieDok, TDmHLVWDBase)
 public:
  TDmHLVRozbicieDok(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVRozbicieDok() override;

  TKMQuery* QSumy;  // owned

  int GetIloscStawek();
  short GetStawka(int i);
  // Amounts are held with 6 decimals.
  long double GetNetto(int i);
  long double GetPodatek(int i);
  long double GetNettoDet(int i);
  long double GetPodatekDet(int i);
  void SetNetto(int i, long double x);
  void SetPodatek(int i, long double x);
  void SetNettoDet(int i, long double x);
  void SetPodatekDet(int i, long double x);
  // The row of the rate, made at its place when missing; -1 for a rate
  // outside -1..10000.
  int ZnajdzLubDodajStawke(short stawka);
  // Own-price amounts to 2 decimals with doGroszy, else 6; retail always 2.
  void DodajKwoty(short stawka, bool doGroszy, long double netto, long double podatek, long double nettoDet,
                  long double podatekDet);
  void Sumuj(long double& netto, long double& podatek, long double& nettoDet, long double& podatekDet, bool doGroszy);
  void Wyczysc();
  void Wczytaj(int dokId);
  void WczytajZeSklepu(int sklepId, int sklepDokId);
  void Zapisz(int dokId, bool nowy);

 private:
  long double Kwota(int i, const char* pole);
  void UstawKwote(int i, const char* pole, long double x);
  void Otworz(const std::string& sql, bool puste);

  TDmHLVWDWykazy* Wykazy;  // not owned
};
