// The comparison of a delivered file's lines with the products they were
// matched to, before the chosen lines go onto the target.
#include "backoffice/devices/Fhlvpedi.h"

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"

THLVStanyLiniiEDI::THLVStanyLiniiEDI(TDmHLVWDWykazy* wykazy, TMDataSet* linie, TQelSetOfIntegers* wybrane)
    : Niepowiazane(16), Usuniete(16), InneStawki(16), Wybrane(wybrane), FWykazy(wykazy), FLinie(linie) {}

void THLVStanyLiniiEDI::Przelicz() {
  Niepowiazane.Clear();
  Usuniete.Clear();
  InneStawki.Clear();
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  for (int I = 0; I < FLinie->GetCount(); ++I) {
    FLinie->SetPosition(I);
    TMField* Tow = FLinie->FindField("TowId");
    if (!Tow || Tow->GetIsNull()) {
      Niepowiazane.Add(I);
      Wybrane->Remove(I);
      continue;
    }
    bool Dobra;
    B->ZablokujNaTowarze(Tow->GetAsInteger());
    try {
      Dobra = B->Pole("Aktywny")->GetAsInteger() != 0;
      TMField* Stawka = FLinie->FindField("Stawka");
      if (Dobra && Stawka && !Stawka->GetIsNull() && StawkaVatZPola(Stawka) != StawkaVatZPola(B->Pole("Stawka")))
        InneStawki.Add(I);
    } catch (...) {
      B->Odblokuj();
      throw;
    }
    B->Odblokuj();
    if (!Dobra) {
      Usuniete.Add(I);
      Wybrane->Remove(I);
    }
  }
}

bool THLVStanyLiniiEDI::MoznaZaznaczyc(int linia) { return !Niepowiazane.Contains(linia) && !Usuniete.Contains(linia); }

void THLVStanyLiniiEDI::ZaznaczWszystkie() {
  Wybrane->Clear();
  for (int I = 0; I < FLinie->GetCount(); ++I)
    if (MoznaZaznaczyc(I)) Wybrane->Add(I);
}

void THLVStanyLiniiEDI::OdznaczWszystkie() { Wybrane->Clear(); }

void THLVStanyLiniiEDI::OdwrocZaznaczenie() {
  for (int I = 0; I < FLinie->GetCount(); ++I) {
    if (!MoznaZaznaczyc(I) || Wybrane->Contains(I))
      Wybrane->Remove(I);
    else
      Wybrane->Add(I);
  }
}

bool THLVStanyLiniiEDI::MoznaPominacOkno() {
  return Wybrane->GetCount() == FLinie->GetCount() && InneStawki.GetIsEmpty() &&
         FWykazy->ParametrKonfiguracji(300, true)->GetAsInteger() != 0;
}

std::function<bool(TDmHLVWDWykazy*, TDmHLVEDI*, TMDataSet*, const std::string&, uint8_t, THLVStanyLiniiEDI&)>
    HLVOknoPorownaniaEDI;

bool PokazPorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul, TMDataSet* linie, const std::string& plik,
                        uint8_t typ, TQelSetOfIntegers* wybrane) {
  THLVStanyLiniiEDI Stany(wykazy, linie, wybrane);
  Stany.Przelicz();
  Stany.ZaznaczWszystkie();
  bool Wynik = Stany.MoznaPominacOkno();
  if (!Wynik) {
    if (!HLVOknoPorownaniaEDI) throw Exception("Brak okna porównania EDI");
    Wynik = HLVOknoPorownaniaEDI(wykazy, modul, linie, plik, typ, Stany);
  }
  return Wynik && !wybrane->GetIsEmpty();
}
