#pragma once
// Archiving scripts: ".arh" files in the programs folder, one command a line,
// that copy, move and delete files, start programs, change the current
// folder, connect and disconnect through the caller's handlers and run SQL
// that may only read.
#include <functional>
#include <string>

#include "library/core/Ucstfile.h"

class THLVBazaDanych;
class THLVSkrypt;
class TStrings;

// The caller-defined macros; only <PARAMETRY_BAZY> is one.
enum THLVSkryptMakro : int { smParametryBazy = 0 };

using THLVSkryptZdarzenie = std::function<void(THLVSkrypt*)>;
using THLVSkryptMakroZdarzenie = std::function<void(THLVSkrypt*, THLVSkryptMakro, std::string&)>;

// The codes ParsujLinie returns.
enum : int {
  slNieznane = 0,
  slPusta = 1,
  slOpis = 2,
  slKopiuj = 3,
  slPrzenies = 4,
  slUsun = 5,
  slWykonaj = 6,
  slPolacz = 7,
  slRozlacz = 8,
  slPrzejdz = 9,
  slSqlStart = 10,
  slSqlStop = 11,
};

class THLVSkrypt : public TMFile {
  HLV_CLASS(THLVSkrypt, TMFile)
public:
  explicit THLVSkrypt(TComponent* AOwner);
  ~THLVSkrypt() override;

  // Null when not connected; the SQL blocks run on it.
  THLVBazaDanych* Baza = nullptr;
  std::string NazwaBazy;
  THLVSkryptZdarzenie OnRozlacz;
  THLVSkryptZdarzenie OnPolacz;
  THLVSkryptMakroZdarzenie OnMakro;

  // Lets the user choose a script and runs it whole; an error ends the run
  // and is shown, a cancelled choice shows nothing.
  static void WykonajWszystko(THLVBazaDanych* ABaza, THLVSkryptZdarzenie AOnRozlacz, THLVSkryptZdarzenie AOnPolacz,
                              THLVSkryptMakroZdarzenie AOnMakro);
  // The arguments of the line into Slowa (cleared first) and its command code.
  static int ParsujLinie(TStrings* Slowa, const std::string& Linia);
  // Full paths of the scripts that have a description, and the descriptions.
  static int DostepnePliki(TStrings* Pliki, TStrings* Opisy);
  static bool CzyLiniaZaczynaSieOdSlowa(const std::string& Linia, const std::string& Slowo);
  static bool CzyLiniaZawieraSlowo(const std::string& Linia, const std::string& Slowo);

  // The chosen script becomes the file's path; a cancelled choice aborts.
  void Wypytaj();
  // Runs the next command; false at the end of the file.
  bool WykonajKolejnePolecenie();
  void Kopiuj(TStrings* Argumenty);
  void Przenies(TStrings* Argumenty);
  void Usun(TStrings* Argumenty);
  void Wykonaj(TStrings* Argumenty);
  void Polacz(TStrings* Argumenty);
  void Rozlacz(TStrings* Argumenty);
  void Przejdz(TStrings* Argumenty);
  void WykonajSQL(const std::string& SQL);
  void RozwinSlowaKluczowe(std::string& Tekst);
  void ProcesujParametry(TStrings* Argumenty);

private:
  void WykonajBlokSQL();
};
