#pragma once
// The base of every non-visual module of the back office: a container of
// components (queries, parameter groups, image lists) that a module builds
// in its constructor in place of a stored form description.
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rtl/Classes.h"
#include "platform/rtl/LifeGuard.h"

// Creating a module is two-phase: the constructors build its components,
// then AfterConstruction runs what needs the whole object (an element
// becomes a new row, a list opens empty, OnCreate fires). Only the creation
// functions below run both, so every module's constructor takes their key
// first, which nothing else can make: `new` of a module does not compile.
//
//   class TDmHLVMagazyn : public TDmHLVElement {
//     HLV_CLASS(TDmHLVMagazyn, TDmHLVElement)
//    public:
//     using TDmHLVElement::TDmHLVElement;   // (klucz, owner, wykazy)
//     ...
//   };
//   auto E = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(Wykazy);     // the caller's
//   auto* F = TDmHLVWDBase::UtworzDla<TDmHLVMagazyn>(*Okno, Wykazy);  // Okno's
class TDmHLVWDBase : public TComponent {
  HLV_CLASS(TDmHLVWDBase, TComponent)
 public:
  class TKlucz {
    friend class TDmHLVWDBase;
    TKlucz() {}

   public:
    TKlucz(const TKlucz&) = delete;
    TKlucz& operator=(const TKlucz&) = delete;
  };

  TDmHLVWDBase(const TKlucz& klucz, TComponent* owner);
  ~TDmHLVWDBase() override;

  // With the old creation order OnCreate would fire inside the base
  // constructor, before the derived constructors have built what it uses;
  // a module forces it off once its components exist (OpisWczytany).
  bool OldCreateOrder = false;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  // Guards the take-backs a save of this module leaves with its transaction:
  // a commit whose outcome is learnt later may run them after it is freed.
  TLifeGuard Zycie;

  // Fires OnDestroy once; the destructor calls it when nobody did earlier,
  // but by then the derived parts are gone, so a module whose handler uses
  // them calls it (or Zwolnij) first.
  virtual void BeforeDestruction();
  void Zwolnij();

  // A module without owner, held by the caller. A failure of either phase
  // frees what was made and reaches the caller.
  template <class T, class... A>
  static std::unique_ptr<T> Utworz(A&&... args) {
    return Zbuduj<T>(nullptr, std::forward<A>(args)...);
  }
  // A module that its owner frees with itself (or the caller earlier).
  template <class T, class... A>
  static T* UtworzDla(TComponent& owner, A&&... args) {
    return Zbuduj<T>(&owner, std::forward<A>(args)...).release();
  }

 protected:
  // The second phase, run by the creation functions once the most derived
  // constructor has run: fires OnCreate, once.
  virtual void AfterConstruction();
  // A derived constructor calls this after creating the components of its
  // description, whatever creation order the description asked for.
  void OpisWczytany() { OldCreateOrder = false; }

 private:
  template <class T, class... A>
  static std::unique_ptr<T> Zbuduj(TComponent* owner, A&&... args) {
    static_assert(std::is_base_of_v<TDmHLVWDBase, T>, "only modules are created here");
    std::unique_ptr<T> Modul(new T(TKlucz(), owner, std::forward<A>(args)...));
    static_cast<TDmHLVWDBase*>(Modul.get())->AfterConstruction();
    return Modul;
  }

  bool FUtworzony = false;
  bool FNiszczony = false;
};
