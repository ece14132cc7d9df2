#pragma once
// The list of contractors: the one way the system reads many of them. The
// caller sets the filters below and refreshes; the rows are Kontrahent with
// its shop row, sorted by one of the list's columns.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvlist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVKthParam;
class TMField;
class TQelIntegerIndex;
class TQelSetOfIntegers;

class TDmHLVListaKontrahentow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaKontrahentow, TDmHLVListaElementow)
 public:
  TDmHLVListaKontrahentow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);
  ~TDmHLVListaKontrahentow() override;

  // 0 active only, 1 deleted only, anything else all.
  short FiltrAktywnych = 0;
  bool MoznaZmienicFiltrAktywnych = true;
  bool PokazDostawcow = true;
  bool PokazStalychKlientow = true;
  bool PokazOdbiorcow = true;
  bool PokazProducentow = true;
  bool PokazSklepy = true;
  bool PokazPozostalych = true;
  bool TylkoStaleKontakty = false;
  bool ZapamietujUstawienia = true;
  TQelSetOfIntegers* WybraneId = nullptr;  // not owned
  // Shop-parameter value id -> its parameter id; values of one parameter are
  // alternatives, every parameter must match.
  TQelIntegerIndex* FiltrParametrow;       // owned
  TQelSetOfIntegers* KolumnyParametrow;    // owned
  TDmHLVKthParam* UstawianyParametr = nullptr;  // not owned
  short RodzajKontrahentow = 0;
  std::string FiltrNazwy;
  std::string FiltrUlicy;
  std::string FiltrMiasta;  // the beginning of the city
  int TowarDostawcy = -1;
  bool BezDostawcowTowaru = false;
  TDateTime ZmienioneOd = 0;

  // 0 all, 1 suppliers, 2 customers, 3 card holders, 4 producers, 5 shops.
  void UstawRodzajKontrahentow(short rodzaj);

  bool ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) override;
  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Kontrahent"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KontrId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;

  void QueryFieldsStalyGetText(TMField* pole, std::string& tekst, bool wyswietlany);
  void QueryFieldsKontrahentGetText(TMField* pole, std::string& tekst, bool wyswietlany);
  void QueryFieldsAdresGetText(TMField* pole, std::string& tekst, bool wyswietlany);
  void QueryFieldsRezerwa2GetText(TMField* pole, std::string& tekst, bool wyswietlany);

 private:
  // The parameter id of a "KPWTekst" + id name, -1 when the name is not one
  // of the selected parameter columns.
  int ParametrKolumny(const std::string& pole);
};

// The most ids sent inside the statement; a bigger set is applied to the
// fetched rows (a list without cached updates sends them all).
constexpr int MaksIdWSQL = 255;

// A text searched with LIKE as the engine reads it: its wildcard characters
// stand for themselves.
std::string WzorzecLike(const std::string& tekst, bool postgreSQL);

// The user list window's shop picker: the active shops among sklepy, by
// name, in the list's select-one window opened on idSklepu; on OK with a
// row, true and idSklepu the shop chosen.
bool WybierzSklep(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* sklepy, int& idSklepu);
