/*
 * Checks that TDmHLVWyswietlaczKasowy closes through its driver only when it has both a driver and
 * a handle, that a second Zamknij does nothing, and that destroying an open display closes it.
 */
#include "backoffice/devices/Dhlvwswk.h"

#include <gtest/gtest.h>

#include "tests/backoffice/devices/FalszywySterownik.h"

using namespace hlvtest;

namespace {

TEST(WyswietlaczKasowy, ClosesOnceAndOnlyWhatWasOpened) {
  FalszywySterownik S(10, "WS_TEST");
  // B wraps the fake driver's R; S.Zamkniete counts the closes that reach it.
  THLVBibliotekaSterownika B(&S.R);
  {
    auto W = TDmHLVWDBase::Utworz<TDmHLVWyswietlaczKasowy>();
    W->Sterownik = &B;  // a driver but no display open
  }
  EXPECT_EQ(S.Zamkniete, 0);
  {
    auto W = TDmHLVWDBase::Utworz<TDmHLVWyswietlaczKasowy>();
    W->Uchwyt = 5;  // an open handle but no driver
  }
  EXPECT_EQ(S.Zamkniete, 0);
  auto W = TDmHLVWDBase::Utworz<TDmHLVWyswietlaczKasowy>();
  W->Sterownik = &B;
  W->Uchwyt = 5;
  W->Obiekt = std::make_unique<TObject>();
  EXPECT_TRUE(W->CzyOtwarty());
  W->Zamknij();
  EXPECT_FALSE(W->CzyOtwarty());
  W->Zamknij();
  EXPECT_EQ(S.Zamkniete, 1);
  W->Uchwyt = 6;
  W.reset();
  EXPECT_EQ(S.Zamkniete, 2) << "destroying an open display closes it";
}

}  // namespace
