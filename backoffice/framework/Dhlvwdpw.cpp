// Parameter editors that hold a dictionary element's identifier (its name
// shown, a list window to pick another) and the drop lists filled at run
// time: VAT rates and the data-collector import drivers.
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdpe.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

using namespace hlvedytory;


namespace {

// A list member of the module, made and filled once on first use. A picker
// (dlaWyboru) drops a list whose first fill failed and passes the error on;
// the name handlers go on with whatever rows the list has.
template <class T>
TDmHLVListaElementow* Lista(THLVCzlon<T>& Czlon, const char* Klasa, bool DlaWyboru) {
  // Nowa is taken before Utworzony, so it tells whether this call made the object; only then is
  // the list refreshed.
  bool Nowa = !Czlon.Obiekt();
  Czlon.Utworzony();
  auto* L = dynamic_cast<TDmHLVListaElementow*>(Czlon.JakoModul());
  // A member whose module is not a list of elements is released again and reported as error 2029
  // with the class name.
  if (!L) {
    Czlon.Zwolnij();
    throw EHLVWDError(2029, Klasa);
  }
  if (Nowa) {
    try {
      // The first fill runs once. When it fails for a picker, the member is released and the error
      // goes on, so the next press makes and fills it anew. For a name handler the error is
      // swallowed and the list stays as it is; later calls do not refill it, because the member
      // then already exists.
      L->Odswiez();
    } catch (...) {
      if (DlaWyboru) {
        Czlon.Zwolnij();
        throw;
      }
    }
  }
  return L;
}

// The description of element id in a list: empty for no element, "?" for
// one the list lacks.
std::string NazwaElementu(TDmHLVListaElementow* L, int Id) {
  // A negative id means no element and gives empty text without touching the list.
  if (Id < 0) return std::string();
  // UstawSieNaElemencie moves the list's current row, so the description read next belongs to the
  // element. An id the list lacks gives "?".
  return L->UstawSieNaElemencie(Id, -1) ? L->GetOpisBiezacego() : "?";
}

void WybierzJeden(TMCfgParam* P, TDmHLVListaElementow* L) {
  int Id = P->GetAsInteger();
  // The stored id, when there is one, is handed to the window as the row to start on.
  if (Id >= 0) L->IdDoUstawienia = Id;
  int Wybrany = -1;
  // The parameter changes only when the window reports a choice; a cancelled window leaves it as
  // it was.
  if (L->WybierzJeden(nullptr, &Wybrany)) P->SetAsInteger(Wybrany);
}

void WybierzJedenLubBrak(TMCfgParam* P, TDmHLVListaElementow* L, const std::string& TekstWszystko) {
  int Id = P->GetAsInteger();
  if (Id >= 0) L->IdDoUstawienia = Id;
  bool Wszystko = false;
  int Wybrany = -1;
  if (!L->WybierzJedenLubWszystkie(&Wszystko, TekstWszystko, nullptr, &Wybrany)) return;
  // Choosing the extra line labelled TekstWszystko stores -1, the value the name handlers show as
  // empty text.
  P->SetAsInteger(Wszystko ? -1 : Wybrany);
}

}  // namespace

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnyIdDecode(TObject* Sender, TMFieldType DataType, std::string& AString,
                                                      int32_t& AInteger, double& AFloat, long double& AExtended,
                                                      TDateTime& ADateTime) {
  TMCfgParam* P = Parametr(Sender);
  // The integer is read straight from the stored text with -1 as the default, bypassing the
  // default decoder. An empty value therefore means no element: "" reads as -1 and "17" as 17.
  if (DataType == mftInteger)
    AInteger = Liczba(P->Value(), -1);
  else
    P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

// -------------------------------------------------------- names of elements

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnaJMGetText(TObject* Sender, std::string& Text, bool) {
  int Id = Parametr(Sender)->GetAsInteger();
  // No element gives empty text without making the list. Otherwise the list is made with dlaWyboru
  // false, so a failed first fill shows "?" rather than an error.
  Text = Id < 0 ? std::string() : NazwaElementu(Lista(ListaJednostek, "TDmHLVListaJednostek", false), Id);
}

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnyAsortymentGetText(TObject* Sender, std::string& Text, bool) {
  int Id = Parametr(Sender)->GetAsInteger();
  Text = Id < 0 ? std::string() : NazwaElementu(Lista(ListaAsortymentow, "TDmHLVListaAsortymentow", false), Id);
}

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnyMagazynGetText(TObject* Sender, std::string& Text, bool) {
  int Id = Parametr(Sender)->GetAsInteger();
  Text = Id < 0 ? std::string() : NazwaElementu(Lista(ListaMagazynow, "TDmHLVListaMagazynow", false), Id);
}

void TDmHLVWDWykazy::CfgFirmaParamsCentralaDlaDrobnikaGetText(TObject* Sender, std::string& Text, bool) {
  int Id = Parametr(Sender)->GetAsInteger();
  if (Id < 0) {
    Text.clear();
    return;
  }
  // The contractor's name comes from the dictionaries service, not from a list member of this
  // module.
  Text = HLVUsluga<THLVUslugiSlownikowWykazow>().NazwaKontrahenta(this, Id);
}

// ------------------------------------------------------------------- pickers

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnaJMBtnClick(TObject* Sender, bool&) {
  // Pickers ask for the list with dlaWyboru true. A failed first fill then reaches the caller, and
  // the member is released for the next try.
  WybierzJeden(Parametr(Sender), Lista(ListaJednostek, "TDmHLVListaJednostek", true));
}

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnyAsortymentBtnClick(TObject* Sender, bool&) {
  WybierzJeden(Parametr(Sender), Lista(ListaAsortymentow, "TDmHLVListaAsortymentow", true));
}

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnyMagazynBtnClick(TObject* Sender, bool&) {
  // The "Brak domyślnego" line stores -1, which the name handler shows as empty.
  WybierzJedenLubBrak(Parametr(Sender), Lista(ListaMagazynow, "TDmHLVListaMagazynow", true), "Brak domyślnego");
}

void TDmHLVWDWykazy::CfgInneParamsJMSumowanaBtnClick(TObject* Sender, bool&) {
  WybierzJedenLubBrak(Parametr(Sender), Lista(ListaJednostek, "TDmHLVListaJednostek", true), "Wszystkie");
}

void TDmHLVWDWykazy::CfgFirmaParamsCentralaDlaDrobnikaBtnClick(TObject* Sender, bool&) {
  WybierzJedenLubBrak(Parametr(Sender), Lista(ListaKontrahentow, "TDmHLVListaKontrahentow", true),
                      "Brak powiązania");
}

// The button clears a chosen warehouse at once; the next press opens the
// window on the warehouse just cleared.
void TDmHLVWDWykazy::CfgSprzedazParamsZbijanieSpDetDoMagazynuBtnClick(TObject* Sender, bool&) {
  TMCfgParam* P = Parametr(Sender);
  TDmHLVListaElementow* L = Lista(ListaMagazynow, "TDmHLVListaMagazynow", true);
  int Id = P->GetAsInteger();
  // A warehouse that is set and known to the list is cleared to -1 on this press, and its id is
  // kept in IdDoUstawienia. On the next press Id is -1, WybierzJeden leaves IdDoUstawienia alone,
  // and the window opens on that warehouse: stored 5 becomes -1, then the window starts on 5. An
  // id the list lacks goes straight to the window.
  if (Id >= 0 && L->UstawSieNaElemencie(Id, -1)) {
    L->IdDoUstawienia = Id;
    P->SetAsInteger(-1);
    return;
  }
  WybierzJeden(P, L);
}

// ---------------------------------------------------------- weighed units

void TDmHLVWDWykazy::CfgWykazyParamsJMWazoneBtnClick(TObject* Sender, bool&) {
  TMCfgParam* P = Parametr(Sender);
  TDmHLVListaElementow* L = Lista(ListaJednostek, "TDmHLVListaJednostek", true);
  TQelSetOfIntegers Ids(100);
  // The set is filled from the stored text of identifiers and edited in place by the window. It is
  // written back as text only when the window confirms.
  IdentyfikatoryZTekstu(&Ids, P->GetAsString());
  if (L->WybierzWiele(&Ids, true)) P->SetAsString(TekstZIdentyfikatorow(&Ids));
}

void TDmHLVWDWykazy::CfgWykazyParamsJMWazoneGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  TMCfgParam* P = Parametr(Sender);
  Text.clear();
  // A blank value gives empty text before the list is made.
  if (Trim(P->GetAsString()).empty()) return;
  TQelSetOfIntegers Ids(100);
  IdentyfikatoryZTekstu(&Ids, P->GetAsString());
  TDmHLVListaElementow* L = Lista(ListaJednostek, "TDmHLVListaJednostek", false);
  for (int I = 0; I < Ids.GetCount(); ++I) {
    int Id = Ids.GetValues(I);
    std::string Nazwa = "?";
    if (L->UstawSieNaElemencie(Id, -1)) {
      // The unit's Nazwa field is used when the list's query has one; otherwise the list's
      // description of the current row is used.
      TMField* F = L->Query->FindField("Nazwa");
      Nazwa = F ? F->GetAsString() : L->GetOpisBiezacego();
    }
    // Names are joined with ";", and an id the list lacks shows as "?". Ids 3 and 9 with 9 missing
    // give the name of 3 followed by ";?".
    if (!Text.empty()) Text += ";";
    Text += Nazwa;
  }
  // Only with DisplayText does an empty result become a placeholder. This happens when the stored
  // text is not blank but yields no identifiers.
  if (Text.empty() && DisplayText) Text = "<nie wybrane>";
}

// ------------------------------------------------------------ default VAT rate

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnaStawkaPrepareDropList(TObject* Sender) {
  TMCfgParam* P = Parametr(Sender);
  // The list is rebuilt on every preparation from the rates currently read from the database, each
  // in its stored, not displayed, form.
  P->DropList()->Clear();
  THLVStawkiVat S;
  S.Wczytaj(BazaDanych);
  for (int I = 0; I < S.GetCount(); ++I) P->DropList()->Add(StawkaVatNaTekst(S.GetByIdx(I), false));
}

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnaStawkaGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  try {
    // A stored value that does not parse as a rate gives empty text instead of an exception.
    Text = StawkaVatNaTekst(TekstNaStawkeVat(Trim(Parametr(Sender)->Value()), true), DisplayText);
  } catch (const std::exception&) {
    Text.clear();
  }
}

void TDmHLVWDWykazy::CfgWykazyParamsDomyslnaStawkaSetText(TObject* Sender, const std::string& Text, int) {
  // The text is parsed and written back through the same formatter, so the stored form is the
  // formatter's. When parsing throws, nothing is stored and the exception leaves the handler.
  Parametr(Sender)->SetAsString(StawkaVatNaTekst(TekstNaStawkeVat(Text, true), false));
}

// ------------------------------------ default payment method of settlement

namespace {

// The first drop line, standing for the value 0.
const char* const ZPierwszegoDokumentu = "Pobierana z pierwszego dokumentu";

// The module's payment forms, which the documents' library keeps.
void NazwyForm(TDmHLVWDWykazy* W, bool Swieze, TStrings* Nazwy) {
  // The flag is passed on unchanged: the list preparation asks with true, the text and decoder
  // handlers with false.
  HLVUsluga<THLVUslugiDokumentowWykazow>().NazwyFormPlatnosci(W, Swieze, Nazwy);
}

}  // namespace

void TDmHLVWDWykazy::CfgInneParamsRozlDokDomyslnaMetodaZaplatyPrepareDropList(TObject* Sender) {
  TStringList* L = Parametr(Sender)->DropList();
  L->Clear();
  // With the extra line at index 0, form k of the service's list lies at line k, so a line index
  // is the stored value. With forms A and B the lines are the first-document text, A and B, and 2
  // means B.
  L->Add(ZPierwszegoDokumentu);
  NazwyForm(this, true, L);
}

void TDmHLVWDWykazy::CfgInneParamsRozlDokDomyslnaMetodaZaplatyGetText(TObject* Sender, std::string& Text, bool) {
  int V = Parametr(Sender)->GetAsInteger();
  // Zero and below show the first-document text. Above that, V-1 indexes the forms, and a value
  // beyond the last form gives empty text.
  if (V <= 0) {
    Text = ZPierwszegoDokumentu;
    return;
  }
  TStringList Nazwy;
  NazwyForm(this, false, &Nazwy);
  Text = V - 1 < Nazwy.Count() ? Nazwy.Get(V - 1) : std::string();
}

void TDmHLVWDWykazy::CfgInneParamsRozlDokDomyslnaMetodaZaplatyDecode(TObject* Sender, TMFieldType DataType,
                                                                      std::string& AString, int32_t& AInteger,
                                                                      double& AFloat, long double& AExtended,
                                                                      TDateTime& ADateTime) {
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  if (DataType != mftInteger) return;
  TStringList Nazwy;
  NazwyForm(this, false, &Nazwy);
  // Each integer decode reads the names again. A value outside 0 to the number of forms reads as
  // 0, so with two forms 2 stays and 3 becomes 0.
  if (AInteger < 0 || AInteger > Nazwy.Count()) AInteger = 0;
}

// --------------------------------------------------- data-collector import

// The drivers come with the device libraries; a module made without them
// (the exchange program) offers an empty list.
void TDmHLVWDWykazy::CfgInneParamsMetodaImportuZKolektoraTypEDIPrepareDropList(TObject* Sender) {
  // The list is only cleared, so this editor offers no driver to choose.
  Parametr(Sender)->DropList()->Clear();
}

void TDmHLVWDWykazy::CfgInneParamsImportZKolektoraTypEDIGetText(TObject* Sender, std::string& Text, bool) {
  Text = Trim(Parametr(Sender)->GetAsString());
}

void TDmHLVWDWykazy::CfgInneParamsImportZKolektoraTypEDISetText(TObject* Sender, const std::string& Text, int) {
  // The value is trimmed when stored, as it is when shown, so spaces typed around a name do not
  // reach storage through this editor.
  Parametr(Sender)->SetAsString(Trim(Text));
}
