#include "backoffice/framework/Dhlvwdbs.h"

TDmHLVWDBase::TDmHLVWDBase(const TKlucz&, TComponent* owner) : TComponent(owner) {}

TDmHLVWDBase::~TDmHLVWDBase() {
  try {
    BeforeDestruction();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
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

// A module without owner belongs to the pointer Utworz gave its caller,
// which frees it: freed here too, it would be freed twice.
void TDmHLVWDBase::Zwolnij() {
  BeforeDestruction();
  if (Owner()) delete this;
}
