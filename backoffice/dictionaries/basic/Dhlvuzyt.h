#pragma once
// One user of the back office: the row of Uzytkownik with its rights, its
// cashier data and the tills, warehouses and shops it is linked to, and the
// password, stored only as the database object's encoding of it.
#include <functional>
#include <string>

#include "backoffice/db/Uhlvupr.h"
#include "backoffice/framework/Dhlvelem.h"

class TMDataSet;
class TQelSetOfIntegers;

class TDmHLVUzytkownik : public TDmHLVElement {
  HLV_CLASS(TDmHLVUzytkownik, TDmHLVElement)
 public:
  TDmHLVUzytkownik(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVUzytkownik() override;

  TMDataSet* DSKasy;     // owned: one row per active till
  TMDataSet* DSMagUz;    // owned: one row per warehouse
  TMDataSet* DSSklepUz;  // owned: one row per linked shop
  THLVUprawnienia UprawnieniaWczytane;
  THLVUprawnienia Uprawnienia;
  // The back-office login is off: only the till rights 57..59 are written.
  bool TylkoKasjer = false;
  // A new user's password; the insert encodes it and clears it.
  std::string HasloPoczatkowe;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "UzId"; }
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;
  void UstawSQLOdczytuKopiiSklepu() override;
  void PoWczytaniuKopiiSklepu(bool jakoNowy) override;

  std::string GetIdentyfikator();
  void SetIdentyfikator(const std::string& s);
  std::string GetNazwisko();
  void SetNazwisko(const std::string& s);
  bool GetAktywny();
  void SetAktywny(bool b);
  // 1..999: stored values outside read as the nearest end.
  int GetNrKasjera();
  void SetNrKasjera(int nr);
  std::string GetKodKasjera();
  void SetKodKasjera(const std::string& s);

  int GetLiczbaKas();
  bool CzyKasaPrzydzielona(int i);
  void SetKasaPrzydzielona(int i, bool b);
  int GetRodzajKasy(int i);
  int GetNrKasy(int i);
  std::string GetNazwaKasy(int i);
  int GetNrKasjeraDlaKasy(int i);
  void SetNrKasjeraDlaKasy(int i, int nr);
  int GetLiczbaMagazynow();
  bool CzyMagazynPrzydzielony(int i);
  void SetMagazynPrzydzielony(int i, bool b);
  std::string GetNazwaMagazynu(int i);
  int GetLiczbaSklepow();
  std::string GetNazwaSklepu(int i);
  void UsunSklep(int i);

  void WczytajKasy();
  void WczytajMagazyny();
  void WczytajSklepy();
  void ZamknijKasy();
  void ZamknijMagazyny();
  void ZapiszKasy(int uzId);
  void ZapiszMagazyny(int uzId);
  void ZapiszSklepy(int uzId);
  void UstawSklepy(TQelSetOfIntegers* ids);
  void WybierzSklepy();
  void PobierzSklepyUzytkownika(TQelSetOfIntegers* ids, int uzId);
  void PobierzPrzydzieloneSklepy(TQelSetOfIntegers* ids);
  // A stored user's new password, logged as an emergency change.
  void ZmienHasloAwaryjnie(const std::string& haslo);

 private:
  bool CzyWlasnaKarta();
  // Makes row i current; false when there is no such row.
  bool Wiersz(TMDataSet* ds, int i);
};

void UsunUzytkownika(THLVBazaDanych* baza, int uzId);
void PrzywrocUzytkownika(THLVBazaDanych* baza, int uzId);
bool ZnajdzKasjeraONumerze(TDmHLVWDWykazy* wykazy, int& uzId, std::string& identyfikator, std::string& nazwisko,
                           bool& aktywny, int nrKasjera, int pominUzId);
int PierwszyWolnyNrKasjera(TDmHLVWDWykazy* wykazy, int pominUzId);
std::string PobierzIdentyfikatorUzytkownika(TDmHLVWDWykazy* wykazy, int uzId);
void PowiazUzytkownikaZeSklepem(int uzId, int sklepId, TDmHLVWDWykazy* wykazy);
void PobierzUzytkownikowSklepu(TQelSetOfIntegers* ids, int sklepId, TDmHLVWDWykazy* wykazy);
void PobierzIdSklepow(TQelSetOfIntegers* ids, TDmHLVWDWykazy* wykazy);
void PobierzIdUzytkownikow(TQelSetOfIntegers* ids, TDmHLVWDWykazy* wykazy);
