#pragma once
// Shop groups: a named, ordered selection of the chain's shops, each shown
// or hidden, kept in the configuration table. Groups of the older per-user
// registry storage are moved into the table the first time names are listed.
#include <memory>
#include <string>

class TDmHLVWDWykazy;
class TMDataSet;
class TStrings;

// Polish letters folded, only [A-Za-z0-9_] kept, at most 32 characters;
// true when something is left.
bool NormalizujNazweGrupy(std::string& nazwa);

class THLVGrupaSklepow {
 public:
  explicit THLVGrupaSklepow(TDmHLVWDWykazy* wykazy);
  ~THLVGrupaSklepow();
  THLVGrupaSklepow(const THLVGrupaSklepow&) = delete;
  THLVGrupaSklepow& operator=(const THLVGrupaSklepow&) = delete;

  int IloscSklepow();
  int IloscWyswietlanych();
  // Counting shown rows only; -1 when there is no such row.
  int SklepIdWyswietlanego(int n);
  // All active shops by number, all shown.
  void WczytajSklepy();
  // Reorders the rows and sets their flags; true when an entry was read.
  bool WczytajGrupe(const std::string& nazwa);
  void ZapiszGrupe(const std::string& nazwa);
  bool WczytajGrupeZRejestru(const std::string& nazwa);
  static void UsunGrupe(TDmHLVWDWykazy* wykazy, const std::string& nazwa);
  static void UsunGrupeZRejestru(TDmHLVWDWykazy* wykazy, const std::string& nazwa);
  static int PobierzNazwyGrup(TDmHLVWDWykazy* wykazy, TStrings* lista);

  TDmHLVWDWykazy* Wykazy;
  // SklepId, NrSklepu, Nazwa, Skrot, Wyswietlany, in the group's order.
  std::unique_ptr<TMDataSet> Sklepy;

 private:
  // Moves the row of the shop found from position i on to i; false when the
  // shop is not held there.
  bool Zastosuj(int& i, int sklepId, bool wyswietlany);
};
