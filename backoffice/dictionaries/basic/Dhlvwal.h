#pragma once
// One currency of the currency dictionary with its dated exchange rates:
// validation of its code and default flag, its change-log rows, and the
// writer that stores the rate days changed since it was loaded.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvelem.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWaluta : public TDmHLVElement {
  HLV_CLASS(TDmHLVWaluta, TDmHLVElement)
 public:
  TDmHLVWaluta(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVWaluta() override;

  // The rate rows of the currency by date; cached, never applied: only the
  // rate writer's statements store rates.
  TKMQuery* QKursy;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "WalId"; }
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetKod();
  void SetKod(const std::string& kod);
  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  // The default currency has rates 1 and spreads 0 whatever is stored.
  long double GetKurs();
  void SetKurs(long double kurs);
  long double GetKursZak();
  void SetKursZak(long double kurs);
  long double GetSpread();
  void SetSpread(long double spread);
  long double GetSpreadZak();
  void SetSpreadZak(long double spread);
  bool CzyDomyslna() { return Bit(1); }
  void SetDomyslna(bool b) { UstawBit(1, b); }
  bool CzyResztaDozwolona() { return Bit(2); }
  void SetResztaDozwolona(bool b) { UstawBit(2, b); }
  bool CzyDlaSprzedazy() { return !Bit(4); }
  void SetDlaSprzedazy(bool b) { UstawBit(4, !b); }
  bool CzyDlaZakupu() { return !Bit(8); }
  void SetDlaZakupu(bool b) { UstawBit(8, !b); }
  bool CzyImportKursuSprzedazy() { return Bit(16); }
  void SetImportKursuSprzedazy(bool b) { UstawBit(16, b); }
  bool CzyImportKursuZakupu() { return Bit(32); }
  void SetImportKursuZakupu(bool b) { UstawBit(32, b); }
  bool GetAktywny();
  void SetAktywny(bool aktywny);

  // Called by the rate dialog after every change of a row of QKursy.
  void OznaczZmianeKursu(bool sprzedaz, TDateTime data);
  void ZapiszKursy(int walId, bool nowa);

  void QKursyFieldsDataGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
  void QKursyFieldsKursGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
  void QKursyFieldsSpreadGetText(TMField* pole, std::string& tekst, bool wyswietlanie);

  // "Kod/sales rate/purchase rate", 4 decimals and a point in any locale.
  std::string TekstKursow();

 private:
  bool Bit(int bit);
  void UstawBit(int bit, bool wlaczony);
  void Sprawdz(int pomijany);
  TQelSetOfIntegers FZmianyZakupu{100};
  TQelSetOfIntegers FZmianySprzedazy{100};
  bool FPolaKursow = false;
};

std::string OpisWaluty(int walId, bool aktywna, const std::string& nazwa, const std::string& kod);
bool SzukajInnejWalutyDomyslnej(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa,
                                std::string& kod, int pomijany);
bool SzukajWalutyPoKodzie(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa, std::string& kod,
                          const std::string& szukany, int pomijany);
bool SzukajWalutyPoNazwie(TDmHLVWDWykazy* wykazy, int& walId, bool& aktywna, std::string& nazwa, std::string& kod,
                          const std::string& szukany, int pomijany);
bool CzyPrawoKonfiguracji(TDmHLVWDWykazy* wykazy);
bool CzyPrawoZmianyKursow(TDmHLVWDWykazy* wykazy);
void UsunWalute(THLVBazaDanych* baza, int walId);
void PrzywrocWalute(THLVBazaDanych* baza, int walId);
