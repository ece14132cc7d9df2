#pragma once
// Structure changes of a 7.3 database that the program makes itself: one
// class per change number (ModId), run in ascending order when missing from
// Struktura_7_3 and recorded there once done.
#include <functional>
#include <string>

#include "library/core/Qellist.h"
#include "platform/rtl/System.h"

class THLVBazaDanych;

// On PostgreSQL: brings the database's functions, roles and rights up to the
// level of the script compiled in, under the structure changes' lock, when
// the database holds a lower level; says so in the session's log.
void DoprowadzZgodnoscBazy(THLVBazaDanych* Baza);
// On PostgreSQL, after the connect's check: what the session needs of a
// database that is not brought up (a program that brings up none, a
// standby), whose time functions are the earlier release's.
void DostosujSesjeDoZgodnosciBazy(THLVBazaDanych* Baza);
// The level of the compiled-in script, and the level a database holds (0
// for one made before the levels).
int PoziomZgodnosciProgramu();
int PoziomZgodnosciBazy(THLVBazaDanych* Baza);

class THLVZmianaStruktury_7_3 : public TObject {
 public:
  explicit THLVZmianaStruktury_7_3(THLVBazaDanych* ABaza) : Baza(ABaza) {}
  ~THLVZmianaStruktury_7_3() override = default;
  virtual void Wykonaj() = 0;

  THLVBazaDanych* Baza;  // not owned
};

class THLVZmianaStruktury_7_3_115_0 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_115_0(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_115_0() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_115_1 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_115_1(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_115_1() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_115_2 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_115_2(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_115_2() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_115_3 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_115_3(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_115_3() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_116_0 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_116_0(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_116_0() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_116_1 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_116_1(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_116_1() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_116_2 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_116_2(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_116_2() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_116_3 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_116_3(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_116_3() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_116_4 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_116_4(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_116_4() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_0 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_0(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_0() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_1 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_1(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_1() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_2 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_2(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_2() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_3 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_3(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_3() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_4 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_4(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_4() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_5 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_5(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_5() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_6 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_6(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_6() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_7 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_7(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_7() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_8 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_8(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_8() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_117_9 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_117_9(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_117_9() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_118_5 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_118_5(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_118_5() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_118_6 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_118_6(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_118_6() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_118_7 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_118_7(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_118_7() override = default;
  void Wykonaj() override;
};

class THLVZmianaStruktury_7_3_118_8 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_118_8(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_118_8() override = default;
  void Wykonaj() override;
};

// The index the save of every document reads its day's next number through.
class THLVZmianaStruktury_7_3_118_9 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_118_9(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_118_9() override = default;
  void Wykonaj() override;
};

// A PostgreSQL database made with an earlier script holds 1188's index a
// second time under the script's name: every write of Dok kept both.
class THLVZmianaStruktury_7_3_119_0 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_119_0(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_119_0() override = default;
  void Wykonaj() override;
};

// The finishing pass of earlier builds, which judged by a version text every
// build records alike; 1192 makes it now, and this one nothing.
class THLVZmianaStruktury_7_3_119_1 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_119_1(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_119_1() override = default;
  void Wykonaj() override;
};

// A database an earlier build brought up may hold a change recorded as made
// with a step of it half made (a table without a key, a column without its
// index, left by a kill or a refused lock between its statements).
class THLVZmianaStruktury_7_3_119_2 : public THLVZmianaStruktury_7_3 {
 public:
  explicit THLVZmianaStruktury_7_3_119_2(THLVBazaDanych* ABaza) : THLVZmianaStruktury_7_3(ABaza) {}
  ~THLVZmianaStruktury_7_3_119_2() override = default;
  void Wykonaj() override;
};

// Clears Zbior, reads every recorded ModId into it; the number of elements.
int WczytajWykonaneZmianyStruktury(THLVBazaDanych* Baza, TQelSetOfIntegers& Zbior);
// Records one ModId (replacing a leftover row of the same ModId).
void ZapiszWykonanaZmianeStruktury(THLVBazaDanych* Baza, int ModId);
// The ModIds of this build.
void ListaZmianStruktury_7_3(TQelSetOfIntegers& Zbior);
// A new change object for ModId, owned by the caller; null for an unknown ModId.
THLVZmianaStruktury_7_3* UtworzZmianeStruktury_7_3(THLVBazaDanych* Baza, int ModId);

// The create statement of the record table.
std::string TekstTworzeniaStruktury_7_3();
// A change statement as PostgreSQL takes it: no owner prefix, and integer ids
// (PostgreSQL keys an identity and a foreign key onto an integer id only
// with integer columns).
std::string DostosujZmianeDoPostgreSQL(const std::string& Tekst);
// Runs one statement of a structure change on the engine of Baza: on
// PostgreSQL a step of its own (KrokZmiany) unless one is open.
void WykonajPolecenieZmiany(THLVBazaDanych* Baza, const std::string& Tekst);
// Runs Cialo as one step of a structure change. On PostgreSQL the step is one
// transaction, made whole or not at all, in which every statement waits for
// its table's lock a moment only; a step refused a lock is taken back and run
// again whole after a pause that lets the sessions waiting behind it through,
// a few times, then fails saying why. Elsewhere, and inside a transaction
// already open, Cialo runs as it is.
void KrokZmiany(THLVBazaDanych* Baza, const std::function<void()>& Cialo);
