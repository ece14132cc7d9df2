#pragma once
// Jobs for the till server in KasPar: the header row "_Z" + number with its
// ten fields, the parameter rows "_P", the messages "_K" and the result "_W";
// one job, and the job list of one till with its modes and cancellation.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class THLVBazaDanych;
class TMConfig;
class TQelSetOfIntegers;
class TMDataSet;
class TStringList;

struct THLVNaglowekZleceniaKolv {
  unsigned char Status = 6;
  unsigned char Typ = 0;
  int32_t Numer = -1;
  bool Alarm = false;
  TDateTime OstZmiana = 0;
  int32_t KodOperacji = 0;
  std::string NazwaOperacji;
  bool NieUsuwac = false;
  std::string Uwagi;
  int32_t Licznik = 0;
};

std::string OczyscTekstZlecenia64(const std::string& tekst);
std::string OczyscTekstZlecenia128(const std::string& tekst);
std::string ZlozNaglowekZleceniaKolv(unsigned char status, unsigned char typ, int32_t numer, bool alarm,
                                     TDateTime ostZmiana, int32_t kodOperacji, const std::string& nazwaOperacji,
                                     bool nieUsuwac, const std::string& uwagi, int32_t licznik);
THLVNaglowekZleceniaKolv RozbierzNaglowekZleceniaKolv(const std::string& naglowek);
bool UniewaznijZlecenieKolv(THLVBazaDanych* baza, int kasaId, const std::string& zlecId, unsigned char& typ);

struct THLVKomunikatZleceniaKolv {
  int Rodzaj = 0;  // 0 information, 1 warning, 2 error
  std::string Tekst;
};

class THLVZlecenieKolv {
 public:
  THLVZlecenieKolv(int kasaId, const std::string& nazwaOperacji, int kodOperacji, unsigned char typ);

  const int KasaId;
  std::string ZlecId;
  unsigned char Status = 0;
  unsigned char Typ = 0;
  int32_t KodOperacji = 0;
  std::string NazwaOperacji;
  int32_t Numer = -1;
  bool Alarm = false;
  std::string Uwagi;
  bool NieUsuwac = false;
  TDateTime OstZmiana = 0;
  int32_t Licznik = 0;
  std::vector<THLVKomunikatZleceniaKolv> Komunikaty;

  void Inicjuj(unsigned char typ, int kodOperacji, const std::string& nazwaOperacji);
  unsigned char GetStatus() const;
  void Zapisz(THLVBazaDanych* baza, unsigned char status, TMConfig* parametry);
  bool Wczytaj(THLVBazaDanych* baza, const std::string& zlecId, int* wynik, bool zKomunikatami);
  void WczytajKomunikaty(THLVBazaDanych* baza);
  void DodajKomunikat(int rodzaj, const std::string& tekst);
  void UsunKomunikaty() { Komunikaty.clear(); }
};

class THLVListaZlecenKolv {
 public:
  explicit THLVListaZlecenKolv(THLVBazaDanych* baza);
  ~THLVListaZlecenKolv();

  int KasaId = -1;
  unsigned char Tryb = 6;
  std::set<int> Operacje;
  TDateTime CzasOdniesienia = 0;
  int SekundNaPotwierdzenie = 60;
  int MinutNaRozpoczecie = 10;
  int MinutMaksymalnie = 60;

  // The kept rows: Naglowek, ZlecId, Status, Typ, Alarm, OstZmiana and
  // NieUsuwac.
  TMDataSet* Dane() const { return FDane.get(); }

  void Wczytaj();
  int Ilosc() const;
  std::string ZlecId(int i) const;
  void Wyczysc();
  TStringList* PominieteZlecenia();
  bool UniewaznijWszystkie();

 private:
  THLVBazaDanych* FBaza;
  std::unique_ptr<TMDataSet> FDane;
  std::unique_ptr<TStringList> FPominiete;
};

// Orders one operation on the devices from the till server: asks once what
// to do with jobs of the operation still waiting on them, then writes one
// waiting job per device in one transaction, each with its change-log row.
void ZlecOperacjeNaKasach(TDmHLVWDWykazy* wykazy, char operacja, TQelSetOfIntegers* kasy, TStringList* wyniki,
                          TMConfig* parametry, int kod, const std::string& tekst);
