#include "backoffice/devices/Dhlvwswk.h"

#include "backoffice/devices/Uhlvdlll.h"
#include "library/controls/Cfgparam.h"

TDmHLVWyswietlaczKasowy::TDmHLVWyswietlaczKasowy(const TKlucz& klucz, TComponent* owner)
    : TDmHLVWDBase(klucz, owner), Config(new TMConfig(this)) {
  Config->SetName("Config");
}

TDmHLVWyswietlaczKasowy::~TDmHLVWyswietlaczKasowy() {
  Zamknij();  // the driver's close entry reports nothing, so nothing can leave here
  Obiekt.reset();
}

void TDmHLVWyswietlaczKasowy::Zamknij() {
  if (!Sterownik || Uchwyt == 0) return;
  WskZamknijSesje(Sterownik, Uchwyt);
}
