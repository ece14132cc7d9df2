#pragma once
// The element of one device of the shop (till, scale, fiscal printer, price
// checker, customer counter, electronic shelf labels): its Kasa row, its
// assortments in Przydzial and its own parameter rows in KasPar, bound to
// the driver that serves it.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvelem.h"

class TMConfig;
class TQelSetOfCoords;
class THLVBibliotekaSterownika;

// Flags U O N R T S M V P A of a device's changes, in this order.
using THLVZmianyKasy = std::bitset<10>;

// The change-log table of devices.
constexpr THLVTabela TabelaKas = 6;

class TDmHLVKasa : public TDmHLVElement {
  HLV_CLASS(TDmHLVKasa, TDmHLVElement)
 public:
  TDmHLVKasa(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVKasa() override;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KasaId"; }
  void UstawSQLOdczytu(int id) override;
  void UstawSQLOdczytuKopiiSklepu() override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  bool CzyZmieniony() override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  int GetMagId();
  void SetMagId(int magId);
  int GetNumer();
  void SetNumer(int numer);
  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  unsigned char GetRodzaj();
  void SetRodzaj(unsigned char rodzaj);
  std::string GetTyp();
  void SetTyp(const std::string& kod);
  bool GetAktywny();
  void SetAktywny(bool aktywny);
  std::string GetStanowisko();
  void SetStanowisko(const std::string& stanowisko);
  std::string GetOpis();

  bool GetVavaRareDodawacSymbolStawki();
  void SetVavaRareDodawacSymbolStawki(bool wartosc);
  bool CzyJestKolejnoscStawek(int pozycja);
  void UstawJestKolejnoscStawek(int pozycja, bool jest);
  short GetKolejnoscStawek(int pozycja);
  void SetKolejnoscStawek(int pozycja, short stawka);

  THLVBibliotekaSterownika* PobierzSterownik(bool cicho);
  THLVZmianyKasy PobierzZmiany();
  std::string TekstZmiany(const THLVZmianyKasy& zmiany);

  TMConfig* CfgKasPar = nullptr;  // owned: every own KasPar row
  TMConfig* CfgWlasne = nullptr;  // owned: the current driver's parameters
  std::unique_ptr<TQelSetOfCoords> PrzydzialWczytany;
  std::unique_ptr<TQelSetOfCoords> PrzydzialBiezacy;
  bool ZmienionoUstawieniaFiskalne = false;
  // The fiscal printer's session while the driver holds one; never stored.
  intptr_t SesjaSterownika = 0;

 private:
  void ScalWlasneZKasPar();
  void ZapiszParametry(int id);
  void ZapiszPrzydzial(int id);
};

std::string NazwaRodzajuUrzadzenia(unsigned char rodzaj);
// The driver kind that serves a device kind; 0 for none.
int32_t RodzajSterownikaUrzadzenia(unsigned char rodzaj);
// A literal underscore in a LIKE pattern, before the pattern becomes an SQL
// literal: a backslash escape on PostgreSQL, brackets on the other engines.
std::string PodkreslenieLike(THLVBazaDanych* baza);
// The lines that leave out the rows of KasPar that are not the device's own.
std::string WykluczeniaKasPar(THLVBazaDanych* baza);
bool SprawdzStanowiskoUrzadzenia(TDmHLVWDWykazy* wykazy, const std::string& stanowisko, bool zglos);
void ZarejestrujZmianePoziomuCen(TDmHLVWDWykazy* wykazy, int kasaId, int poziom);
void DezaktywujUrzadzenie(THLVBazaDanych* baza, int kasaId);
void PrzywrocUrzadzenie(THLVBazaDanych* baza, int kasaId);
