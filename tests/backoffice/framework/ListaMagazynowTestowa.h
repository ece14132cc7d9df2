#pragma once
// Stands in for the basic dictionaries' warehouse list: a class of a later
// library that the framework knows by name only. The framework's tests share
// one program, and so this one definition.

#include "tests/backoffice/framework/ElemTestUtil.h"

class TDmHLVListaMagazynow : public hlvtest::TTestLista {
  HLV_CLASS(TDmHLVListaMagazynow, hlvtest::TTestLista)
 public:
  using hlvtest::TTestLista::TTestLista;
  ~TDmHLVListaMagazynow() override { ++Zwolnione; }
  static inline int Zwolnione = 0;
};
