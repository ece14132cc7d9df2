#pragma once
// The transaction scope of the database object, and the helper that runs
// work in it and runs it again when it lost to another workstation.
#include <cstdint>
#include <exception>
#include <functional>

#include "backoffice/db/Uhlvdb.h"

// Work that is committed or undone as one. It joins the transaction a
// caller has open (the caller commits it) or starts one of its own, which
// only Zatwierdz commits: leaving the scope without it rolls back. A failed
// rollback of the database object's own is logged, since the error already on
// its way matters more. Held by name it cannot run its code again: work that
// can lose to another transaction runs in WTransakcji.
class THLVTransakcja {
 public:
  enum TTryb : uint8_t {
    tDolacz,  // the caller's transaction, or one of its own
    tWlasna,  // always its own: one already open raises 1005
    // Its own on the link alone, without the isolation levels and the
    // count: the session rows and work the caller's transaction must not hold.
    tLacze
  };
  explicit THLVTransakcja(THLVBazaDanych* ABaza, TTryb ATryb = tDolacz);
  ~THLVTransakcja();
  THLVTransakcja(const THLVTransakcja&) = delete;
  THLVTransakcja& operator=(const THLVTransakcja&) = delete;

  // Commits a transaction of its own; in the caller's it does nothing. A
  // commit that reports a failure after the transaction wrote is asked of
  // the server (PostgreSQL) by the mark the transaction wrote just before
  // it: stored counts as done, not stored raises the commit's error, and an
  // outcome that cannot be learnt raises 1057.
  void Zatwierdz();
  // Commits the work so far and goes on in a new transaction of its own:
  // long group operations hold their locks a batch at a time.
  void ZatwierdzIKontynuuj();
  bool GetWlasna() const { return Wlasna; }

 private:
  THLVBazaDanych* B;
  TTryb Tryb;
  bool Wlasna = false;
  bool Zakonczona = false;
};

// Writes a failed rollback to the database object's log: it is swallowed
// where the caller's own error matters more.
void LogujBladWycofania(THLVBazaDanych* B, std::exception_ptr Blad) noexcept;

// How many times work runs before the user hears that it lost to another.
constexpr int LiczbaProbZapisu = 5;

// Runs Krok as one transaction. One of its own is run again from the start
// when it lost to another transaction (a serialization failure or a
// deadlock, SQL state class 40), LiczbaProbZapisu times in all, and then
// raises EHLVDBError 1056 (another workstation saved at the same moment)
// over the last failure. Inside the caller's transaction it runs once and
// its failure goes to the transaction's owner, which runs its own work
// again, this with it. Krok must therefore start from what it reads.
// PoNieudanym takes back what Krok set on its objects: after a failed run,
// and, joined, when the owner's transaction is lost after Krok succeeded,
// so it outlives this call and holds nothing of its caller's by reference.
// A commit whose outcome cannot be learnt (1057) takes nothing back until
// RozstrzygnijTransakcje learns it, maybe once its objects are gone (guard
// them with TLifeGuard); a link lost on the way raises 1002, objects kept.
void WTransakcji(THLVBazaDanych* Baza, const std::function<void()>& Krok,
                 const std::function<void()>& PoNieudanym = {});

// Asks the server what became of each commit whose outcome was not learnt
// (1057) and takes back what its work set where it was not stored; a commit
// still open in a session the link lost is ended first, where the role may.
// Raises 1058 while the server cannot tell; commits sent to another database
// than the one connected, or to another history of its server (a promoted
// standby), wait for it. A transaction of WTransakcji's own runs
// it first, as does an element's save, whose key may be of such a commit.
void RozstrzygnijTransakcje(THLVBazaDanych* Baza);

// Drops the marks of saves whose outcome is known (PostgreSQL), once a batch
// of them gathered or, Wszystkie, any: outside a transaction only, at the
// session's own level. A failure is logged and the marks wait: the saves
// stand whatever becomes of their marks.
void UsunZnacznikiZapisu(THLVBazaDanych* Baza, bool Wszystkie);

// WTransakcji for work that must be a transaction of its own: one already
// open raises 1005.
void WlasnaTransakcja(THLVBazaDanych* Baza, const std::function<void()>& Krok);
