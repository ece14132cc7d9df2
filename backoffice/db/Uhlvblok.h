#pragma once
// TBlokadaBazy: the per-database locks of the jobs that one copy of a program
// at a time may do on a database (the shop import, the shop export, the
// structure changes), held by a scope object.

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "platform/rtl/DateTime.h"

// A job's lock: the number of its advisory lock (PostgreSQL) and the Konfig
// group of its holder's mark (the other engines).
struct TRodzajBlokady {
  const char* Klucz;
  const char* Grupa;
};
// Each number its own. Two copies importing would both store what each saw
// as new; two exporting would share the outbox and the state file; two
// changing the structure would both make what is missing. An export and an
// import may run side by side.
extern const TRodzajBlokady BlokadaImportu;
extern const TRodzajBlokady BlokadaEksportu;
extern const TRodzajBlokady BlokadaZmianStruktury;

// A lock of the database, held from the time it is taken to destruction.
class TBlokadaBazy {
public:
  // Tries to take it once; Wzieta tells.
  TBlokadaBazy(THLVBazaDanych* baza, const TRodzajBlokady& rodzaj);
  ~TBlokadaBazy();
  TBlokadaBazy(const TBlokadaBazy&) = delete;
  TBlokadaBazy& operator=(const TBlokadaBazy&) = delete;
  // Tries again while another holds it; true once this one holds it.
  bool Wez();
  bool Wzieta() const { return FWzieta; }

private:
  THLVBazaDanych* Baza;
  const TRodzajBlokady& Rodzaj;
  std::string Znacznik;
  bool FWzieta = false;
};

// The lock's statements for an engine: run in order to take it; the query
// whose "Wzieta" is 1 when this copy holds it; the one that gives it back.
// PostgreSQL holds an advisory lock of the session, which the server drops
// with the session. The other engines mark a row of Konfig with the holder's
// znacznik (its time first); a mark older than an hour is a copy that died
// holding it.
struct TSqlBlokady {
  std::vector<std::string> Wez;
  std::string Sprawdz;
  std::string Zwolnij;
};
TSqlBlokady SqlBlokady(const TRodzajBlokady& blokada, THLVRodzajBazyDanych rodzaj, const std::string& znacznik,
                       TDateTime teraz);
