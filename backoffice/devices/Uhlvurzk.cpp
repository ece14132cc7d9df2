/*
 * Builds the object a till driver receives as its device. Inicjuj fills a table of plain function
 * pointers. Each one casts the opaque pointer back and runs a virtual method through Przejscie,
 * which turns any exception into a return of 0 and keeps the first one for ZglosZaleglyBlad. The
 * constructor takes a snapshot of the device, with parameters merged from three sources, earlier
 * ones winning. The base methods throw, except PokazBlad; the two subclasses change how parameters
 * are set and errors shown.
 */
#include "backoffice/devices/Uhlvurzk.h"

#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qelerror.h"

namespace {

// A null C string from the driver becomes an empty string; building std::string from nullptr is
// undefined.
std::string Txt(const char* s) { return s ? std::string(s) : std::string(); }

// Every parameter of zrodlo whose name the device does not hold yet.
void Scal(TMConfig* cel, TMConfig* zrodlo) {
  // A null source adds nothing, which covers a null dodatkowa in the constructor.
  if (!zrodlo) return;
  for (int i = 0; i < zrodlo->Params()->Count(); ++i) {
    TMCfgParam* P = zrodlo->Params()->GetParams(i);
    const std::string Nazwa = Trim(P->Name());
    // Blank names are skipped, and a name already present is kept. So, across the constructor's
    // three calls, the first source that defines a name supplies its value.
    if (Nazwa.empty() || cel->FindParam(Nazwa)) continue;
    TMCfgParam* N = cel->Params()->Add();
    N->SetName(Nazwa);
    N->SetValue(P->Value());
  }
}

}  // namespace

template <class F>
int32_t THLVUrzadzenie::Przejscie(void* obiekt, F&& f) {
  // The void pointer is the Obiekt stored in FInterfejs, so it is this object or a subclass of it.
  auto* U = static_cast<THLVUrzadzenie*>(obiekt);
  try {
    return f(U);
  } catch (...) {
    // Nothing unwinds through the driver: the failure waits for its return.
    if (!U->FZaleglyBlad) U->FZaleglyBlad = std::current_exception();
    return 0;
  }
}

// Resets identity to defaults and creates fresh containers. Obiekt is set to this, which the
// callbacks cast back. The outer lambdas capture nothing, so they convert to the plain function
// pointers the table holds. The inner lambdas capture by reference safely because Przejscie calls
// them before returning.
void THLVUrzadzenie::Inicjuj(const THLVBibliotekaSterownika* biblioteka, const std::string& tekst) {
  Biblioteka = biblioteka;
  Tekst = tekst;
  Id = -1;
  Numer = 0;
  Rodzaj = 1;
  Nazwa.clear();
  Stanowisko.clear();
  NazwaZasobu.clear();
  Parametry = std::make_unique<TMConfig>(nullptr);
  FormatyKodowWazonych = std::make_unique<TStringList>();
  StawkiVat = std::make_unique<THLVStawkiVat>();
  FInterfejs.Obiekt = this;
  FInterfejs.WykonajOperacje = [](void* o, HLVOperacjaKasy* r, int32_t p, int32_t q) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->WykonajOperacje(r, p, q); });
  };
  FInterfejs.Funkcja2 = [](void* o) { return Przejscie(o, [](THLVUrzadzenie* U) { return U->Funkcja2(); }); };
  FInterfejs.Funkcja3 = [](void* o) { return Przejscie(o, [](THLVUrzadzenie* U) { return U->Funkcja3(); }); };
  FInterfejs.Funkcja4 = [](void* o) { return Przejscie(o, [](THLVUrzadzenie* U) { return U->Funkcja4(); }); };
  FInterfejs.Funkcja5 = [](void* o, int32_t a, int32_t b, int32_t c, int32_t d) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja5(a, b, c, d); });
  };
  FInterfejs.Funkcja6 = [](void* o, int32_t a, const char* t) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja6(a, Txt(t)); });
  };
  // The driver gets 1 for true. It gets 0 both for false and for a failed call, and a failure
  // surfaces only later through ZglosZaleglyBlad.
  FInterfejs.UstawParametr = [](void* o, const char* n, const char* w) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->UstawParametr(Txt(n), Txt(w)) ? 1 : 0; });
  };
  // Methods returning void report 1 to the driver on success, so 0 still means a failure.
  FInterfejs.Funkcja8 = [](void* o) {
    return Przejscie(o, [](THLVUrzadzenie* U) {
      U->Funkcja8();
      return 1;
    });
  };
  FInterfejs.Funkcja9 = [](void* o, const char* t) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja9(Txt(t)); });
  };
  FInterfejs.Funkcja10 = [](void* o, const char* t) {
    return Przejscie(o, [&](THLVUrzadzenie* U) {
      U->Funkcja10(Txt(t));
      return 1;
    });
  };
  FInterfejs.Funkcja11 = [](void* o, const char* t, int32_t a, const intptr_t* arg) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja11(Txt(t), a, arg); });
  };
  // The driver's text becomes an Exception and is converted to an EMException before the virtual
  // PokazBlad. The base version does nothing with it.
  FInterfejs.PokazBlad = [](void* o, const char* k) {
    return Przejscie(o, [&](THLVUrzadzenie* U) {
      const Exception E(Txt(k));
      auto Blad = EMException::ToEMExceptionPtr(&E);
      U->PokazBlad(Blad.get());
      return 1;
    });
  };
  FInterfejs.Funkcja13 = [](void* o, int32_t a, const char* t) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja13(a, Txt(t)); });
  };
  FInterfejs.Funkcja14 = [](void* o, int32_t a, const char* t) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja14(a, Txt(t)); });
  };
  FInterfejs.Funkcja15 = [](void* o) {
    return Przejscie(o, [](THLVUrzadzenie* U) {
      U->Funkcja15();
      return 1;
    });
  };
  FInterfejs.Funkcja16 = [](void* o, const char* t, int32_t a) {
    return Przejscie(o, [&](THLVUrzadzenie* U) { return U->Funkcja16(Txt(t), a); });
  };
  FInterfejs.Funkcja17 = [](void* o) { return Przejscie(o, [](THLVUrzadzenie* U) { return U->Funkcja17(); }); };
}

// Inicjuj runs first, then identity comes from the element. Parameters are merged in order: the
// element's own, then the Wykazy device configuration, then dodatkowa. NazwaZasobu is computed
// last, after the identity fields it may read through this.
THLVUrzadzenie::THLVUrzadzenie(TDmHLVKasa* element, const THLVBibliotekaSterownika* biblioteka,
                               const std::string& tekst, TMConfig* dodatkowa) {
  Inicjuj(biblioteka, tekst);
  Id = element->GetId();
  Numer = element->GetNumer();
  Nazwa = element->GetNazwa();
  Rodzaj = element->GetRodzaj();
  Stanowisko = element->GetStanowisko();
  Parametry->Params()->Clear();
  Scal(Parametry.get(), element->CfgWlasne);
  Scal(Parametry.get(), element->Wykazy->CfgUrzadzenia);
  Scal(Parametry.get(), dodatkowa);
  // VAT rates come from the element's database.
  StawkiVat->Clear();
  StawkiVat->Wczytaj(element->Wykazy->BazaDanych);
  FormatyKodowWazonych->Clear();
  {
    // The temporary list of weighted-code formats is walked by cursor, and each description is
    // copied. The list is freed at the end of the block.
    auto Formaty = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, element->Wykazy);
    Formaty->Odswiez();
    for (int i = 0; i < Formaty->GetLiczbaElementow(); ++i) {
      Formaty->SetPozycja(i);
      FormatyKodowWazonych->Add(Formaty->GetOpisBiezacego());
    }
  }
  NazwaZasobu = NazwaZasobuDzielonego(biblioteka, this);
}

THLVUrzadzenie::~THLVUrzadzenie() = default;

// The pointer is cleared before rethrowing, so a second call does nothing and the next driver call
// starts without a stored failure.
void THLVUrzadzenie::ZglosZaleglyBlad() {
  if (!FZaleglyBlad) return;
  std::exception_ptr B = FZaleglyBlad;
  FZaleglyBlad = nullptr;
  std::rethrow_exception(B);
}

// The handler is recorded only when the driver moved the record's status during this call. An
// operation that leaves the status as it was keeps the previous handler and description.
int32_t THLVUrzadzenie::WykonajOperacje(HLVOperacjaKasy* rekord, int32_t p, int32_t q) {
  const int32_t Status = rekord->Status;
  const int32_t Wynik = OperacjaBiblioteki(Biblioteka, this, rekord, p, q);
  if (rekord->Status != Status) {
    ObslugujacyOperacji = Biblioteka;
    OpisObslugujacegoOperacji = OpisObslugujacego();
  }
  return Wynik;
}

// Never returns. The error carries the runtime class name, so it names the subclass that lacks the
// method.
void THLVUrzadzenie::BrakImplementacji() { throw EHLVWDError(2029, ClassName()); }

// The base versions throw; a driver calling one through the table gets 0, and the error is raised
// after its call returns.
int32_t THLVUrzadzenie::Funkcja2() { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja3() { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja4() { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja5(int32_t, int32_t, int32_t, int32_t) { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja6(int32_t, const std::string&) { BrakImplementacji(); }
bool THLVUrzadzenie::UstawParametr(const std::string&, const std::string&) { BrakImplementacji(); }
void THLVUrzadzenie::Funkcja8() { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja9(const std::string&) { BrakImplementacji(); }
void THLVUrzadzenie::Funkcja10(const std::string&) { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja11(const std::string&, int32_t, const intptr_t*) { BrakImplementacji(); }
// The base version shows nothing; the two subclasses show the error at once.
void THLVUrzadzenie::PokazBlad(const EMException*) {}
int32_t THLVUrzadzenie::Funkcja13(int32_t, const std::string&) { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja14(int32_t, const std::string&) { BrakImplementacji(); }
void THLVUrzadzenie::Funkcja15() { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja16(const std::string&, int32_t) { BrakImplementacji(); }
int32_t THLVUrzadzenie::Funkcja17() { BrakImplementacji(); }

// Adds the parameter when missing, otherwise overwrites it, unlike Scal, which never overwrites.
void THLVUrzadzenie::UstawWartoscParametru(const std::string& nazwa, const std::string& wartosc) {
  TMCfgParam* P = Parametry->FindParam(nazwa);
  if (!P) {
    P = Parametry->Params()->Add();
    P->SetName(nazwa);
  }
  P->SetValue(wartosc);
}

// Reads property 1102 of the driver library for this device's interface and trims it.
std::string THLVUrzadzenie::OpisObslugujacego() {
  return Trim(WlasciwoscUrzadzeniaBiblioteki(Biblioteka, Interfejs(), 1102));
}

// Passes empty text and no extra configuration, so only the element's and the workstation's
// parameters are merged.
THLVOknoUrzadzeniaKolv::THLVOknoUrzadzeniaKolv(TDmHLVKasa* element, const THLVBibliotekaSterownika* biblioteka)
    : THLVUrzadzenie(element, biblioteka, "", nullptr), Element(element) {}

// The value goes both into the element's CfgWlasne and into the merged Parametry, so later reads
// on this object see it without a rebuild. It always returns true.
bool THLVOknoUrzadzeniaKolv::UstawParametr(const std::string& nazwa, const std::string& wartosc) {
  TMCfgParam* P = Element->CfgWlasne->FindParam(nazwa);
  if (!P) {
    P = Element->CfgWlasne->Params()->Add();
    P->SetName(nazwa);
  }
  P->SetValue(wartosc);
  UstawWartoscParametru(nazwa, wartosc);
  return true;
}

void THLVOknoUrzadzeniaKolv::PokazBlad(const EMException* blad) { EMException::ShowExceptionNow(blad); }

// kontekst is merged last, so it supplies only names that the element and the workstation do not
// define.
THLVKonwerterFiltrowParagonuKolv::THLVKonwerterFiltrowParagonuKolv(TDmHLVKasa* element,
                                                                   const THLVBibliotekaSterownika* biblioteka,
                                                                   TMConfig* kontekst)
    : THLVUrzadzenie(element, biblioteka, "", kontekst) {}

void THLVKonwerterFiltrowParagonuKolv::PokazBlad(const EMException* blad) { EMException::ShowExceptionNow(blad); }
