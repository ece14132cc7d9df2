#pragma once
// The loyalty discount rules of the ten card types (0..9): the rules that
// change a customer's discount when the customer buys, and what a card
// type may buy per day, week and month. The tills apply them; the back
// office loads them from configuration group "RabatyLojalnosciowe" and
// shows the card types' names.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TMDataSet;

class TDmHLVRabatyLojalnosciowe : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVRabatyLojalnosciowe, TDmHLVWDBase)
 public:
  TDmHLVRabatyLojalnosciowe(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVRabatyLojalnosciowe() override;

  // TypKarty, JakaZmiana, CzasZmiany, KwotaZmiany, RabatPoZmianie,
  // DataStartZmiany; one row a rule.
  TMDataSet* DSZmiany;
  // Indeks, Nazwa, LimitDzienny, LimitTygodniowy, LimitMiesieczny,
  // SztukWMiesiacu; always the ten card types in order.
  TMDataSet* DSTypyKart;
  TDmHLVWDWykazy* Wykazy;  // not owned
  bool BlokadaKonfiguracji = false;

  void Wczytaj();

  std::string PobierzNazweTypuKarty(int indeks);
  void UstawNazweTypuKarty(int indeks, const std::string& nazwa);
  void UstawLimitDzienny(int indeks, long double kwota);
  void UstawLimitTygodniowy(int indeks, long double kwota);
  void UstawLimitMiesieczny(int indeks, long double kwota);
  void UstawSztukWMiesiacu(int indeks, long double ilosc);

  int PobierzLiczbeZmian();
  int DodajZmiane();
  void UsunZmiane(int wiersz);
  void WyczyscZmiany();
  void UstawTypKarty(int wiersz, int typ);
  // 0 N new card, 1 P one-off, 2 O one-off and in the record, 3 S fixed,
  // 4 D after days, 5 M minimum after purchases.
  void UstawJakaZmiana(int wiersz, int rodzaj);
  void UstawCzasZmiany(int wiersz, int dni);
  void UstawKwoteZmiany(int wiersz, long double kwota);
  void UstawRabatPoZmianie(int wiersz, long double rabat);
  void UstawDateStartZmiany(int wiersz, TDateTime data);
  // "type;letter;days;amount in hundredths;discount in hundredths of a
  // percent;yyyymmddhhnnsszzz"; false when the letter is none of NPOSDM.
  bool UstawZmianeZTekstu(int wiersz, const std::string& linia);

 private:
  bool TypKarty(int indeks);
  bool Zmiana(int wiersz);
  void UstawLimit(int indeks, const char* pole, long double x, bool ilosc);
};
