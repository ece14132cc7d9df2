#pragma once
// A label printer: a queue of label lines and the DDE conversation with the
// label-print server program that owns the device. The printer never drives
// the device; it pokes one label record after another to the server, which
// lays them out from its format files and prints a page on "drukuj".
#include <cstdint>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "library/core/Qelport.h"
#include "platform/rtl/DateTime.h"

class TDmHLVDokument;
class TDmHLVKontrahent;
class TDmHLVTowar;
class TDmHLVWDWykazy;
class TFmHLVProgress;
class THLVEtykiety;
class TMCustomDataSet;
class TMDataSet;
class TMDDEClient;
class TStringList;

// The label data of a product element, for a line whose product is not
// stored yet or whose form holds unsaved changes.
class THLVTowarDlaEtykiety {
 public:
  explicit THLVTowarDlaEtykiety(TDmHLVTowar* towar);
  // Writes the snapshot through the element's setters; gives the snapshot's id.
  int PrzepiszDoTowaru(TDmHLVTowar* towar) const;

  int Id = -1;
  std::string Nazwa, Skrot, Indeks1, Indeks2, Kod;
  int Producent = -1, JMId = -1, AsId = -1;
  int16_t Stawka = 0;
  long double CenaEw = 0, CenaDet = 0, CenaHurt = 0, CenaDod = 0, CenaNoc = 0, IleWCalosci = 0;
  std::string Opis1, Opis2, Opis3, Opis4, Notatki;
};

class TDmHLVDrukarkaEtykiet : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVDrukarkaEtykiet, TDmHLVWDBase)
 public:
  // Made by its set (THLVEtykiety::DodajDrukarke), which owns it.
  TDmHLVDrukarkaEtykiet(const TKlucz& klucz, TComponent* owner, THLVEtykiety* etykiety);
  ~TDmHLVDrukarkaEtykiet() override;

  TMDataSet* DSKolejka;
  TMDDEClient* DDEClient;

  // Settings.
  std::string NazwaDrukarki;
  std::string Serwer;
  std::string KatalogFormatow;
  std::string DomyslnyFormat;
  int Buforowanie = 0;
  uint8_t RodzajPortu = 0;  // 0 system printer, 1 parallel port, 2 serial port
  std::string SterownikWindows;
  std::string PortLPT;
  std::string PortCOM;
  TMBaudRate BaudRate = br__9600;
  TMParity Parity = parNone;
  TMStopBits StopBits = sb1_0;
  TMByteSize ByteSize = bs8;

  // State.
  int IleWKolejce = 0;
  bool Zajety = false;
  int Wydrukowano = 0;
  int IleNaStronie = 0;
  std::string BiezacyFormat;
  bool Wymus = false;
  int Stan = -1;  // -1 start, 0 next row, 1 send a row, 2 page check
  long double KursEuro = 0;

  THLVEtykiety* GetEtykiety() const { return FEtykiety; }
  TDmHLVWDWykazy* GetWykazy() const;

  void Polacz(bool uruchom);
  void Rozlacz(bool zamknijSerwer);
  // False when nothing was started.
  bool Drukuj(bool wymus);
  std::string OpisPortu();
  void UstawZmienna(const std::string& wartosc, const std::string& nazwa, bool tolerancyjnie);
  void SprawdzBladIOstrzezenie(bool pytaj);

  void DodajDoKolejki(bool doIlosci, TDmHLVTowar* towar, int towId, int ileEtykiet, TDmHLVDokument* dokument,
                      TDateTime terminWazn, long double iloscTowaru, const std::string& opisPartii1,
                      const std::string& opisPartii2, const std::string& opisPartii3, const std::string& kod,
                      long double ileWKodzie, uint8_t poziomCen, long double cenaEw, bool jestCenaEw,
                      long double cenaDet, bool jestCenaDet, long double cenaHurt, bool jestCenaHurt,
                      long double cenaDod, bool jestCenaDod, long double cenaNoc, bool jestCenaNoc);
  void UstawDaneDokumentu(TDmHLVDokument* dokument, const std::string& nrFaktury);

  // The snapshot of the current line, null for a line with a product id.
  THLVTowarDlaEtykiety* TowarWiersza() const;
  // The document the current line was queued for, or null.
  TDmHLVDokument* DokumentWiersza() const;
  // Releases what a removed line carried.
  static void DSKolejkaDeleteData(TMCustomDataSet* Sender, void* D);

 private:
  void KrokWydruku(TFmHLVProgress* P, bool& Koniec);
  void KrokZamykania(TFmHLVProgress* P, bool& Koniec);
  // The server's "zajety" answer; a failed request counts as idle ("").
  std::string ZajetyTekst();
  void WyslijEtykiete(int k);
  void PobierzCenyIKod(std::string& kod, long double& cenaEw, long double& cenaDet, long double& cenaHurt,
                       long double& cenaNoc, long double& cenaDod, long double& cenaEtykiety);
  void PobierzProducenta(std::string& skrot, std::string& kod);
  void PobierzDaneDokumentu(TDateTime& dataDok, TDateTime& terminWazn);
  std::string SciezkaFormatu();
  TDmHLVTowar* Towar();

  THLVEtykiety* FEtykiety;
  std::unique_ptr<TDmHLVTowar> FTowar;
  std::unique_ptr<TDmHLVKontrahent> FProducent;
  std::unique_ptr<TStringList> ZgloszoneZmienne;
};
