#include "backoffice/documents/Uhlvbufs.h"

THLVBuforStanuMag::~THLVBuforStanuMag() {
  Licznik1 = 0;
  Licznik2 = 0;
  Dane.reset();
}

THLVBuforyStanowMag::THLVBuforyStanowMag(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy) { FIndeks.Clear(); }

THLVBuforyStanowMag::~THLVBuforyStanowMag() {
  FIndeks.Clear();
  // Last first, each out of the list before it goes.
  while (!FBufory.empty()) {
    std::unique_ptr<THLVBuforStanuMag> B = std::move(FBufory.back());
    FBufory.pop_back();
  }
}
