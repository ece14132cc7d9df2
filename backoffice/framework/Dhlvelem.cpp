#include "backoffice/framework/Dhlvelem.h"

#include <memory>

#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/framework/Fhlvform.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"


TDmHLVElement::TDmHLVElement(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Query(new TKMQuery(this)), Wykazy(wykazy) {
  Query->SetName("Query");
  Query->SetCachedUpdates(true);
  Query->AutoUndo = true;
  Query->SetDelayLoad(false);
  OpisWczytany();
}

TDmHLVElement::~TDmHLVElement() {
  try {
    TDmHLVElement::ZwolnijSzczegoly();
    Query->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TDmHLVElement::AfterConstruction() {
  UtworzNowy();
  TDmHLVWDBase::AfterConstruction();
}

THLVBazaDanych* TDmHLVElement::BazaDanych() const { return Wykazy->BazaDanych; }

TMField* TDmHLVElement::PoleKlucza() {
  std::string Nazwa;
  NazwaPolaKlucza(Nazwa);
  return Query->FieldByName(Nazwa);
}

int TDmHLVElement::GetId() { return CzyNowy() ? -1 : PoleKlucza()->GetAsInteger(); }

bool TDmHLVElement::CzyZmieniony() { return Query->GetUpdatesPending(); }

void TDmHLVElement::ZwolnijSzczegoly() {}

void TDmHLVElement::UstawSQLOdczytuKopiiSklepu() { throw EHLVWDError(2032); }

void TDmHLVElement::PoWczytaniuKopiiSklepu(bool) {}

bool TDmHLVElement::Edytuj() {
  std::unique_ptr<TFmHLVFormularzElementu> Formularz(UtworzFormularz());
  if (!Formularz) Abort();
  Formularz->WczytajUstawieniaKarty();
  Formularz->DaneDoKontrolek();
  const int Wynik = Formularz->ShowModal();
  Formularz->ZapiszUstawieniaKarty();
  return Wynik == mrOk;
}

bool TDmHLVElement::CzyNowy() { return PoleKlucza()->GetIsNull(); }

bool TDmHLVElement::CzyNowyLubZmieniony() { return CzyNowy() || CzyZmieniony(); }

void TDmHLVElement::PrzygotujZapytanie(bool puste) {
  ZwolnijSzczegoly();
  Query->Close();
  BazaDanych()->PowiazQuery(Query);
  Query->SetOpenEmpty(puste);
}

void TDmHLVElement::UtworzNowy() {
  SklepId = SklepElementId = -1;
  PrzygotujZapytanie(true);
  if (!FPolaZOpisu) {
    UstawSQLOdczytu(-1);
    Wykazy->NadajPolaZOpisu(Query);
    FPolaZOpisu = true;
  }
  Query->Open();
  Query->Append();
  PoWczytaniu(true, -1);
}

// The element never stays half-read: the failure that ended a load reaches
// the caller with the element new and empty.
void TDmHLVElement::NowyPoBledzie() {
  try {
    UtworzNowy();
  } catch (...) {
    // Called on the way out of a failed load; that failure is the one reported.
  }
}

void TDmHLVElement::Wczytaj(int id) {
  PrzygotujZapytanie(false);
  SklepId = SklepElementId = -1;
  auto Sprzatanie = ScopeFail([&] { NowyPoBledzie(); });
  UstawSQLOdczytu(id);
  Query->Open();
  if (Query->GetIsEmpty()) throw EHLVWDError(2001);
  PoWczytaniu(false, id);
}

void TDmHLVElement::WczytajKopieZeSklepu(int sklepId, int sklepElementId, bool jakoNowy) {
  PrzygotujZapytanie(false);
  SklepId = sklepId;
  SklepElementId = sklepElementId;
  auto Sprzatanie = ScopeFail([&] { NowyPoBledzie(); });
  if (SklepId < 0) throw EHLVWDError(2034);
  UstawSQLOdczytuKopiiSklepu();
  Query->Open();
  if (Query->GetIsEmpty()) throw EHLVWDError(2031);
  PoWczytaniuKopiiSklepu(jakoNowy);
  if (jakoNowy) {
    SklepId = SklepElementId = -1;
    PoleKlucza()->SetNull();
  }
}

int TDmHLVElement::Zapisz() {
  if (CzyKopiaZeSklepu()) throw EHLVWDError(2033);
  // A key given by a commit whose outcome was not learnt is dropped here if
  // that commit stored nothing, so the element is saved as new.
  RozstrzygnijTransakcje(BazaDanych());
  // Only a transaction of this call is ended here; the caller's stays open
  // for the caller to decide.
  const bool Nowy = CzyNowy();
  int Id = -1;
  WTransakcji(
      BazaDanych(),
      [&] {
        if (CzyNowy()) {
          Id = WstawDoBazy();
        } else {
          Id = GetId();
          AktualizujWBazie(Id);
        }
        TMField* Klucz = PoleKlucza();
        if (Klucz->GetIsNull()) Klucz->SetAsInteger(Id);
      },
      Zycie.Guard([this, Nowy] {
        if (Nowy && !PoleKlucza()->GetIsNull()) PoleKlucza()->SetNull();
        PoNieudanymZapisie();
      }));
  return Id;
}
