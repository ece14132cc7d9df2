#pragma once
// The database object's own state, for tests that set it up (an engine kind,
// the user's rights, a catalogue link) or check it where no caller of the
// object has a reader.
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"

namespace hlvtest {

class TStanBazy {
public:
  explicit TStanBazy(THLVBazaDanych& AB) : B(AB) {}

  THLVUprawnienia& Uprawnienia() const { return B.Uprawnienia; }
  THLVRodzajBazyDanych& RodzajBazyDanych() const { return B.RodzajBazyDanych; }
  int32_t& TypAplikacji() const { return B.TypAplikacji; }
  int32_t& StrategiaLadowania() const { return B.StrategiaLadowania; }
  bool& TylkoDoOdczytu() const { return B.TylkoDoOdczytu; }
  int32_t& UzId() const { return B.UzId; }
  int32_t& SesjaId() const { return B.SesjaId; }
  std::string& NazwaPolaczenia() const { return B.NazwaPolaczenia; }
  std::string& NazwaStanowiska() const { return B.NazwaStanowiska; }
  std::string& Identyfikator() const { return B.Identyfikator; }
  std::string& Nazwisko() const { return B.Nazwisko; }
  int32_t& NrKasjera() const { return B.NrKasjera; }
  std::string& WersjaStruktury() const { return B.WersjaStruktury; }
  TQelSetOfIntegers& WykonaneZmianyStruktury() const { return B.WykonaneZmianyStruktury; }
  TQelSetOfIntegers& MagazynyUzytkownika() const { return B.MagazynyUzytkownika; }
  TDateTime& CzasKontroliAgenta() const { return B.CzasKontroliAgenta; }
  int32_t& LiczbaTransakcji() const { return B.LiczbaTransakcji; }
  bool& TransakcjaWycofana() const { return B.TransakcjaWycofana; }
  THLVAktywnoscBazy* Aktywnosci() const { return B.Aktywnosci; }
  int32_t& StanDatyDok() const { return B.StanDatyDok; }
  TKMQuery* Zapytanie() const { return B.Zapytanie.get(); }
  TCriticalSection* Sekcja() const { return B.Sekcja.get(); }
  TMLogfile* Log() const { return B.Log.get(); }
  // The object takes the link over in place of its own.
  void ZamienLink(TMOdbcLink* Link) const { B.Baza.reset(Link); }

private:
  THLVBazaDanych& B;
};

inline TStanBazy StanBazy(THLVBazaDanych& B) { return TStanBazy(B); }
inline TStanBazy StanBazy(THLVBazaDanych* B) { return TStanBazy(*B); }
inline TStanBazy StanBazy(const std::unique_ptr<THLVBazaDanych>& B) { return TStanBazy(*B); }

}  // namespace hlvtest
