#pragma once
// The lots of one product: the list read from PrtMag with its filters and
// sort order, and the window that browses it or chooses a lot from it.
#include <cstdint>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMField;
class TQelSetOfIntegers;
class TMCustomDataSet;

class THLVListaPrtMag {
 public:
  THLVListaPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId);
  ~THLVListaPrtMag();
  THLVListaPrtMag(const THLVListaPrtMag&) = delete;
  THLVListaPrtMag& operator=(const THLVListaPrtMag&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  int32_t TowId;
  int32_t FiltrMagId = -1;  // -1: every warehouse
  bool ZmianaMagazynuDozwolona = true;
  std::string FiltrNrPartii;  // used trimmed
  bool ZmianaStatusuDozwolona = true;
  uint8_t FiltrStatusu = 2;  // the texts of NazwaFiltruPrtMag
  TQelSetOfIntegers* Wybrane = nullptr;  // not owned
  bool UkryjWybrane = true;

  // The statement of a read with the filters in force.
  std::string TekstSQL(THLVRodzajBazyDanych rodzaj) const;
  void Odczytaj(uint8_t kolumna, bool rosnaco);
  void Sortuj(uint8_t kolumna, bool rosnaco);
  int LiczbaPartii();
  std::string TekstKolumny(uint8_t kolumna, int wiersz);

  int32_t GetPMId(int wiersz);
  int32_t GetMagId(int wiersz);
  std::string GetMagazyn(int wiersz);
  uint8_t GetStatus(int wiersz);
  TDateTime GetData(int wiersz);
  std::string GetNrDostawy(int wiersz);
  std::string GetNrPartii(int wiersz);
  TDateTime GetDataWazn(int wiersz);
  long double GetCenaZak(int wiersz);
  int16_t GetStawka(int wiersz);
  long double GetDostarczono(int wiersz);
  long double GetPozostalo(int wiersz);
  TDateTime GetZmiana(int wiersz);

  uint8_t KolumnaSortowania() const { return FKolumnaSortowania; }
  bool SortowanieRosnace() const { return FSortowanieRosnace; }

 private:
  bool NaWierszu(int wiersz);
  void ZapamietajWartosc(TMCustomDataSet* zbior);
  int PorownajKlucz();

  std::unique_ptr<TKMQuery> FZapytanie;
  // In the order of the columns: PMId, MagId, Magazyn, Status, Data,
  // KolejnyWDniu, NrPozycji, KontrId, NrDostawy, NrPartii, DataWazn, CenaZak,
  // Stawka, Dostarczono, Pozostalo, Zmiana.
  TMField* FPola[16] = {};
  uint8_t FKolumnaSortowania = 0;
  bool FSortowanieRosnace = false;
  int32_t FKluczInt = 0;
  std::string FKluczTekst;
  TDateTime FKluczData = 0;
  long double FKluczLiczba = 0;
  int32_t FKluczPMId = -1;
  int32_t FKluczMagId = -1;
};
