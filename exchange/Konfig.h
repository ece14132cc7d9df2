#pragma once
// SkIntHLVKonfig: the exchange configuration record and its helpers that turn
// values into the text of the exchange files and back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "exchange/Plkonwer.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class DefinicjePol;
class TDmHLVWDWykazy;

// The log callback of the exchange: a message and 1 for the exchange's own
// messages, 0 for the main window's.
using TZdarzenieLogu = std::function<void(const std::string& tekst, int flaga)>;

class SkIntHLVKonfig {
public:
  SkIntHLVKonfig();
  virtual ~SkIntHLVKonfig() = default;
  SkIntHLVKonfig(const SkIntHLVKonfig&) = delete;
  SkIntHLVKonfig& operator=(const SkIntHLVKonfig&) = delete;

  // The defaults of every stored setting; clears the force flags.
  void UstawDomyslne();

  // ------------------------------------------------ storage in Konfig
  // Loads every setting from the connected database of the module; errors
  // of the database layer pass on.
  void Wczytaj(TDmHLVWDWykazy* wykazy);
  // Saves the settings; does nothing without a connected database.
  void Zapisz(TDmHLVWDWykazy* wykazy);
  // The last-sent change times as stored, which another copy of the program
  // may have moved since.
  void WczytajDatyZmian(TDmHLVWDWykazy* wykazy);
  // Make the pending change times the last-sent ones, once stored.
  void ZapiszDateZmianyKontrahentow(TDmHLVWDWykazy* wykazy);
  void ZapiszDateZmianyTowarow(TDmHLVWDWykazy* wykazy);

  // ------------------------------------------------------------ helpers
  std::string KodujZnakiXml(const std::string& s) const;
  // The same appended to cel.
  void DopiszZnakiXml(std::string& cel, std::string_view s) const;
  // Whether a byte stands in an XML text as it is.
  static bool ZnakXmlBezZmian(char c);
  std::string DekodujZnakiXml(const std::string& s) const;
  std::string KodujPolskieZnaki(const std::string& s) const;
  std::string DekodujPolskieZnaki(const std::string& s) const;
  std::string FormatujCene(double wartosc, int miejsca) const;
  // The same appended to cel.
  void DopiszCene(std::string& cel, double wartosc, int miejsca) const;
  std::string FormatujLiczbe(double wartosc, int miejsca) const;
  double TekstNaLiczbe(const std::string& s) const;
  std::string KropkaNaPrzecinek(const std::string& s) const;
  std::string UstawSeparatorDziesietny(const std::string& s) const;
  // The decimal mark a formatted number carries.
  char ZnakDziesietny() const;
  std::string NazwaPlikuEksportu(const std::string& czas, bool zRozszerzeniem) const;
  std::string NazwaPlikuPotwierdzen(const std::string& czas, bool zRozszerzeniem) const;
  std::string WyodrebnijNumerDomu(const std::string& ulica) const;
  std::string NazwaRodzajuDokumentu(uint8_t rodzaj) const;
  bool RodzajDokumentuWgNazwy(const std::string& nazwa) const;
  std::string NaglowekXml() const;
  // Raises Exception "Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD".
  TDateTime TekstNaDate(const std::string& s) const;

  // ------------------------------------------------ format definitions
  void UtworzDefinicjeEksportu(DefinicjePol* drzewo);
  void ZbudujDefinicjeEksportu(DefinicjePol* drzewo);
  void UtworzDefinicjePotwierdzen(DefinicjePol* drzewo);
  void ZbudujDefinicjePotwierdzen(DefinicjePol* drzewo);

  // ------------------------------------------------------------ settings
  std::string NazwaPolacznia;
  std::string Uzytkownik;
  std::string KatImportu;
  std::string KatExportu;
  std::string KatArchiwum;
  int32_t NrSklepuFirmy = -1;
  std::string NrSeryjnyBazy;
  int32_t CoIle = 30;
  bool Rozlaczaj = false;
  bool WykonujImport = false;
  bool EksportTowarow = false;
  bool EksportKontrahentow = false;
  bool EkspTowTylkoAktywne = false;
  bool EkspKontrTylkoAktywne = false;
  bool EkspCenyNetto = true;
  bool EkspCeny2Miejsca = true;
  bool EkspPromocjeZawsze = false;
  int32_t CoIleEksport = 10;
  int32_t CoIleImport = 10;
  int32_t CoIleSprawdzWykazy = 5;
  char SeparatorD = '.';
  KodPolskichZnakow PolskieZnaki = kpzLatin2;
  bool KopiaDoArchiwum = false;
  bool UsunPlikiPoEksporcie = false;
  bool WyslijNaFTP = false;
  std::string KatalogPSCP;
  std::string FolderFTP;
  std::string HasloFTP;
  std::string UserFTP;
  std::string HostFTP;
  int32_t PortFTP = 21;
  bool TrybPasywnyFTP = false;
  bool WysylacDodKat = false;
  std::string DodKat;
  std::string DodKatFtp;
  std::string ZipDir;
  bool ZipEksport = false;
  bool ZipImport = false;
  int32_t LimitEksp = -1;
  int32_t LimitPotw = -1;
  int32_t LimitImp = -1;
  int32_t LimitImpErr = -1;
  int32_t RezerwacjaStanuZamOdb = 0;
  bool WysylacOdbiorcy = true;
  bool WysylacStali = true;
  bool WysylacProducenci = true;
  bool WysylacDostawcy = false;
  bool WysylacSklepy = false;
  bool WysylacPozostali = false;
  uint8_t RodzajWysylanychT = 0;
  uint8_t RodzWysPotw = 0;
  TQelSetOfIntegers Kategorie{100};
  TQelSetOfIntegers Asortymenty{100};
  int32_t FiltrGrupaId = -1;
  std::string FiltrGrupaNazwa;
  TDateTime DataCzasOstatniejZmianyKontr = 0;
  TDateTime DataCzasZmianyKontrDoZapisu = 0;
  TDateTime DataCzasOstatniejZmianyTow = 0;
  TDateTime DataCzasZmianyTowDoZapisu = 0;
  // What each chain's bound read leaves for the next, stored with the bound.
  std::string StanGranicyKontr, StanGranicyKontrDoZapisu;
  std::string StanGranicyTow, StanGranicyTowDoZapisu;
  std::string KatStanow;
  std::string PlikStanow = "Stan";
  TDateTime CzasWczytaniaParametrow = 0;
  bool BuforTowarowWczytany = false;
  std::string PrefiksEksportu = "exp_wyk_";
  std::string PrefiksPotwierdzen = "exp_dok_";
  std::string PrefiksImportu = "imp_dok_";
  bool WymusEksportTowarow = false;
  bool WymusEksportKontrahentow = false;
  bool OdwiedzStrone = false;
  std::string Strona;
  std::string TekstTak = "Y";
  std::string TekstNie = "N";

private:
  std::string NumerFirmy() const;
};
