#pragma once
// The base of every element: one row of one table of the back office held in
// a query of its own, created new, read by its identifier or as a shop's
// replicated copy, saved inside the outermost caller's transaction and
// edited in its form. Derived elements supply the SQL, the key field's name
// and the writes; the base fixes the order of the calls. Query's fields
// come from the columns its read SQL describes (UstawSQLOdczytu with -1, an
// id no row has, once per element); a derived element declares none:
//
//   class TDmHLVMagazyn : public TDmHLVElement {
//     HLV_CLASS(TDmHLVMagazyn, TDmHLVElement)
//    public:
//     using TDmHLVElement::TDmHLVElement;
//     void UstawSQLOdczytu(int id) override;  // select MagId, Nazwa, ... where MagId = id
//     ...
//   };
//   auto Magazyn = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);  // a new empty row
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVWDWykazy;
class TFmHLVFormularzElementu;
class THLVBazaDanych;
class TKMQuery;
class TMField;

class TDmHLVElement : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVElement, TDmHLVWDBase)
 public:
  // Made by TDmHLVWDBase::Utworz<T>(wykazy) or UtworzDla<T>(owner,
  // wykazy), which make it a new empty row once all constructors ran.
  TDmHLVElement(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  // Runs the base ZwolnijSzczegoly only: an element with details frees them
  // in its own destructor too.
  ~TDmHLVElement() override;

  TKMQuery* Query;        // owned: cached updates and auto-undo on, loaded at once
  TDmHLVWDWykazy* Wykazy;  // not owned
  int SklepId = -1;
  int SklepElementId = -1;

  virtual int GetId();
  virtual TFmHLVFormularzElementu* UtworzFormularz() = 0;
  virtual void NazwaPolaKlucza(std::string& nazwa) = 0;
  virtual bool CzyZmieniony();
  virtual void UstawSQLOdczytu(int id) = 0;
  virtual void ZwolnijSzczegoly();
  virtual void PoWczytaniu(bool nowy, int id) = 0;
  // Both run inside the transaction Zapisz holds; they write, log the change
  // and need not set the key field.
  virtual int WstawDoBazy() = 0;
  virtual void AktualizujWBazie(int id) = 0;
  // After a failed WstawDoBazy or AktualizujWBazie (its transaction is
  // rolled back): takes back what it set on the element, so that the save
  // can run again from the start.
  virtual void PoNieudanymZapisie() {}
  // Raises EHLVWDError 2032: the kind has no shop copies.
  virtual void UstawSQLOdczytuKopiiSklepu();
  virtual void PoWczytaniuKopiiSklepu(bool jakoNowy);
  // Modal edit in the element's form (placement restored and saved); true
  // when left with OK. Without a form (UtworzFormularz gives none) it ends
  // with the silent abort.
  virtual bool Edytuj();

  bool CzyNowy();
  bool CzyNowyLubZmieniony();
  bool CzyKopiaZeSklepu() const { return SklepId >= 0; }
  void UtworzNowy();
  // A missing row raises EHLVWDError 2001; any failure leaves the element
  // new and empty before it reaches the caller.
  void Wczytaj(int id);
  void WczytajKopieZeSklepu(int sklepId, int sklepElementId, bool jakoNowy);
  // Joins the caller's transaction, or holds and commits its own, which runs
  // again when it lost to another workstation's (WTransakcji); a shop copy
  // refuses with EHLVWDError 2033. A save that is lost, now or with the
  // caller's transaction, leaves the element as it was before; one whose
  // commit's outcome was not learnt (1057) is settled before the next save.
  int Zapisz();

  THLVBazaDanych* BazaDanych() const;
  TMField* PoleKlucza();

 protected:
  // Runs UtworzNowy before the creation event.
  void AfterConstruction() override;

 private:
  void PrzygotujZapytanie(bool puste);
  void NowyPoBledzie();
  bool FPolaZOpisu = false;
};
