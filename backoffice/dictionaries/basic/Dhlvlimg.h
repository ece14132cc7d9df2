#pragma once
// The list of warehouses: every row of Magazyn, or the logged-in user's
// warehouses, optionally those whose name holds a fragment.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaMagazynow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaMagazynow, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  bool TylkoMagazynyUzytkownika = false;
  std::string FiltrNazwy;

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Magazyn"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "MagId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }
};

// The restriction of a list to a set of ids: "where MagId in (" with the ids
// 16 to a line; a set of 256 or more ids does not fit such a list and is
// read from the user's links instead.
std::string WarunekMagazynowUzytkownika(TQelSetOfIntegers* magazyny, int uzId);

// The warehouse named so, letter case and surrounding blanks aside; when
// there is none and pytaj is set, the user picks one starting at magId.
bool WybierzMagazynWgNazwy(TDmHLVWDWykazy* wykazy, int& magId, const std::string& nazwa, bool pytaj);
