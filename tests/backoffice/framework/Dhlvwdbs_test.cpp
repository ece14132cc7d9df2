#include "backoffice/framework/Dhlvwdbs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::vector<std::string> Kolejnosc;

// A module whose description asks for the old creation order and whose
// creation event uses what only the derived constructor builds.
struct TDmPochodny : TDmHLVWDBase {
  TDmPochodny(const TKlucz& klucz, TComponent* owner) : TDmHLVWDBase(klucz, owner) {
    OldCreateOrder = true;
    OnCreate = [this](TObject*) { Kolejnosc.push_back("OnCreate:" + Skladnik); };
    OpisWczytany();
    Kolejnosc.push_back("TDmPochodny");
  }
  std::string Skladnik;
};

struct TDmWnuk : TDmPochodny {
  TDmWnuk(const TKlucz& klucz, TComponent* owner) : TDmPochodny(klucz, owner) {
    Skladnik = "gotowy";
    Kolejnosc.push_back("TDmWnuk");
  }
};

}  // namespace

TEST(TDmHLVWDBase, CreationEventRunsAfterAllConstructorsWhateverTheDescriptionAsks) {
  Kolejnosc.clear();
  auto M = TDmHLVWDBase::Utworz<TDmWnuk>();
  EXPECT_FALSE(M->OldCreateOrder);
  EXPECT_EQ(Kolejnosc, (std::vector<std::string>{"TDmPochodny", "TDmWnuk", "OnCreate:gotowy"}));
  int Zniszczenia = 0;
  M->OnDestroy = [&](TObject*) { ++Zniszczenia; };
  M->Zwolnij();
  EXPECT_EQ(Zniszczenia, 1);
  M.reset();
  EXPECT_EQ(Zniszczenia, 1);
}

namespace {
struct TDmLiczony : TDmHLVWDBase {
  using TDmHLVWDBase::TDmHLVWDBase;
  ~TDmLiczony() override { ++Zwolnione; }
  static inline int Zwolnione = 0;
};
}  // namespace

// Zwolnij on a module still held by Utworz's pointer leaves the freeing to
// that pointer; one held by an owner is freed at once and leaves the owner.
TEST(TDmHLVWDBase, ZwolnijFreesEveryModuleExactlyOnce) {
  TDmLiczony::Zwolnione = 0;
  {
    auto M = TDmHLVWDBase::Utworz<TDmLiczony>();
    M->Zwolnij();
    EXPECT_EQ(TDmLiczony::Zwolnione, 0);
  }
  EXPECT_EQ(TDmLiczony::Zwolnione, 1);
  TComponent Wlasciciel(nullptr);
  TDmLiczony* W = TDmHLVWDBase::UtworzDla<TDmLiczony>(Wlasciciel);
  W->Zwolnij();
  EXPECT_EQ(TDmLiczony::Zwolnione, 2);
  EXPECT_EQ(Wlasciciel.ComponentCount(), 0);
}

// Only the creation functions hold the key that every module constructor
// takes, so no module is ever without its second phase.
static_assert(!std::is_default_constructible_v<TDmHLVWDBase::TKlucz>);
static_assert(!std::is_copy_constructible_v<TDmHLVWDBase::TKlucz>);
static_assert(!std::is_constructible_v<TDmWnuk, TComponent*>);
static_assert(!std::is_constructible_v<TDmHLVWDBase, TComponent*>);

TEST(TDmHLVWDBase, OwnerFreesTheModule) {
  Kolejnosc.clear();
  {
    TComponent Wlasciciel(nullptr);
    TDmWnuk* M = TDmHLVWDBase::UtworzDla<TDmWnuk>(Wlasciciel);
    EXPECT_EQ(Wlasciciel.ComponentCount(), 1);
    EXPECT_EQ(M->Owner(), &Wlasciciel);
    M->OnDestroy = [](TObject*) { Kolejnosc.push_back("OnDestroy"); };
  }
  EXPECT_EQ(Kolejnosc.back(), "OnDestroy");
}

namespace {
struct TDmNieudany : TDmHLVWDBase {
  TDmNieudany(const TKlucz& klucz, TComponent* owner) : TDmHLVWDBase(klucz, owner) {
    OnCreate = [](TObject*) { throw std::runtime_error("drugi etap"); };
    ++Zywe;
  }
  ~TDmNieudany() override { --Zywe; }
  static inline int Zywe = 0;
};
}  // namespace

TEST(TDmHLVWDBase, AModuleWhoseSecondPhaseFailsIsFreedAndLeavesItsOwner) {
  TComponent Wlasciciel(nullptr);
  EXPECT_THROW(TDmHLVWDBase::UtworzDla<TDmNieudany>(Wlasciciel), std::runtime_error);
  EXPECT_THROW(TDmHLVWDBase::Utworz<TDmNieudany>(), std::runtime_error);
  EXPECT_EQ(TDmNieudany::Zywe, 0);
  EXPECT_EQ(Wlasciciel.ComponentCount(), 0);
}
