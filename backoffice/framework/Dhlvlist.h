#pragma once
// The base of every list of the back office: one query of many rows of one
// kind of element. Derived lists build the SQL, name the key field, describe
// a row and make the element of a row; the base empties and refreshes,
// positions, keeps the element of a row until the row goes, sorts, adds and
// removes rows in memory, and exchanges identifier sets as text and through
// the clipboard ("HLV7_Lista", the kind, one identifier a line). Query's
// fields come from the columns its SQL describes (the SQL that ZbudujSQL
// gives when the list is first emptied, that is at its creation, so it must
// run with the list's initial filters); a derived list declares none:
//
//   class TDmHLVListaMagazynow : public TDmHLVListaElementow {
//     HLV_CLASS(TDmHLVListaMagazynow, TDmHLVListaElementow)
//    public:
//     using TDmHLVListaElementow::TDmHLVListaElementow;
//     void ZbudujSQL() override;  // select MagId, Nazwa, ... order by PoleSortowania
//     std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement*) override {
//       return TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);
//     }
//     ...
//   };
//   auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, Wykazy);  // open, empty
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVElement;
class TDmHLVListaElementow;
class TDmHLVWDWykazy;
class TFmHLVWykazElementow;
class TKMQuery;
class TMField;
class TQelSetOfCoords;
class TQelSetOfIntegers;

using THLVBudujSQLEvent = std::function<void(TDmHLVListaElementow* Sender, TKMQuery* Query)>;
using THLVZmianaListyEvent = std::function<void(TDmHLVListaElementow* Sender, bool Pelne)>;
using THLVOpisWierszaEvent = std::function<void(TDmHLVListaElementow* Sender, std::string& Opis)>;
using THLVWydrukListyEvent = std::function<void(TDmHLVListaElementow* Sender, TQelSetOfIntegers* Pozycje)>;

class TDmHLVListaElementow : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVListaElementow, TDmHLVWDBase)
 public:
  // Made by TDmHLVWDBase::Utworz<T>(bezBuforowania, wykazy) or
  // UtworzDla<T>(owner, ...), which leave it open and empty once all
  // constructors ran.
  TDmHLVListaElementow(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);
  ~TDmHLVListaElementow() override;

  TKMQuery* Query;         // owned
  TDmHLVWDWykazy* Wykazy;  // not owned
  int SklepIdDoUstawienia = -1;
  int IdDoUstawienia = -1;
  int IdDodanego = -1;
  bool Otwieranie = false;
  THLVBudujSQLEvent OnBudujSQL;
  THLVZmianaListyEvent OnZmiana;
  THLVOpisWierszaEvent OnOpis;
  THLVWydrukListyEvent OnWydruk;
  TMField* PoleKlucza = nullptr;  // not owned; looked up after every opening
  int MaksWierszy = 0;             // 0: no limit
  std::string PoleSortowania;
  bool SortowanieRosnace = true;
  std::string Tytul;

  virtual void WczytajElement(TDmHLVElement* element);
  virtual bool ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor);
  virtual bool CzyPoleSortowania(std::string& pole) = 0;
  virtual TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) = 0;
  virtual void PowiazZapytanie();
  virtual void ZbudujSQL() = 0;
  virtual void NazwaTypu(std::string& nazwa) = 0;
  virtual void NazwaPolaKlucza(std::string& nazwa) = 0;
  virtual void OpisWiersza(std::string& opis) = 0;
  virtual void KopiujZElementu(TDmHLVElement* element) = 0;
  virtual void PrzedOtwarciem(bool pelne);
  virtual bool CzyPonowicOdswiezanie(bool pelne);
  virtual void PoOtwarciu(bool pelne);
  virtual bool CzyMoznaOdswiezac();
  virtual void SetPoleSortowania(const std::string& pole);
  virtual void SetSortowanieRosnace(bool rosnaco);
  // Creates, unread, an element of the list's kind with the list's module;
  // wzor is the element a clone starts from.
  virtual std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) = 0;
  // Remove (or mark inactive) and make active again in the database; true
  // when the list should be refreshed. A refusal raises.
  virtual bool UsunElement(int id) = 0;
  virtual bool PrzywrocElement(int id) = 0;
  virtual bool GetIdentyfikatory(int& sklepId, int& id);

  void Wyczysc();
  void Odswiez();
  int GetPozycja();
  // An index outside the rows raises EHLVWDError 2003 with the index as text;
  // on an empty list a negative index is ignored.
  void SetPozycja(int i);
  int GetLiczbaElementow();
  int GetBiezaceId();
  bool CzyBiezaceIdPuste();
  std::string GetOpisBiezacego();
  // Made on first use and kept with the row; a failure raises 2004.
  TDmHLVElement* GetElement();
  bool UstawSieNaElemencie(int id, int sklepId);
  int DodajWiersz(int id);
  int DodajPustyWiersz();
  void UsunWiersz();

  // Selection through the list window; defined with the list window. A
  // null position asks for the id alone.
  void PokazWykaz();
  bool WybierzJeden(int* pozycja, int* id);
  bool WybierzJedenLubWszystkie(bool* wszystko, const std::string& tekstWszystko, int* pozycja, int* id);
  bool WybierzWiele(TQelSetOfIntegers* ids, bool pustyWyborDozwolony);
  bool WybierzWieleWspolrzednych(TQelSetOfCoords* wybor, bool pustyWyborDozwolony);

  int PobierzWszystkieId(TQelSetOfIntegers* ids);
  void KopiujDoSchowka(TQelSetOfIntegers* ids);
  bool CzySchowekMaTekst();
  // Reports bad clipboard data only through the result and komunikat.
  bool WklejZeSchowka(TQelSetOfIntegers* ids, std::string& komunikat);

 protected:
  // Runs Wyczysc before the creation event.
  void AfterConstruction() override;
  // False for a list whose query declares its fields and is bound to no
  // database, so that nothing asks the server to describe its text.
  virtual bool PolaZOpisuSQL() const { return true; }

 private:
  void BudujSQL();
  bool FPolaZOpisu = false;
  void ZnajdzPoleKlucza();
  void ZwolnijElementBezBufora();
  // Without cached updates a row carries no object: the element of the
  // current row is kept here until the row changes or the query closes.
  TDmHLVElement* FElementBezBufora = nullptr;
  int FPozycjaElementuBezBufora = -1;
};

bool IdentyfikatoryZTekstu(TQelSetOfIntegers* ids, const std::string& tekst);
std::string TekstZIdentyfikatorow(TQelSetOfIntegers* ids);
bool CzyTenSamElement(int sklepId1, int id1, int sklepId2, int id2);
