#include "backoffice/framework/Dhlvwdbs.h"

TDmHLVWDBase::TDmHLVWDBase(const TKlucz&, TComponent* owner) : TComponent(owner) {}

TDmHLVWDBase::~TDmHLVWDBase() {
  try {
    BeforeDestruction();
  } catch (...) {
  }
}

void TDmHLVWDBase::AfterConstruction() {
  if (FUtworzony) return;
  FUtworzony = true;
  if (OnCreate) OnCreate(this);
}

void TDmHLVWDBase::BeforeDestruction() {
  if (FNiszczony) return;
  FNiszczony = true;
  if (FUtworzony && OnDestroy) OnDestroy(this);
}

void TDmHLVWDBase::Zwolnij() {
  BeforeDestruction();
  delete this;
}
