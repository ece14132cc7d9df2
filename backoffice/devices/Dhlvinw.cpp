/*
 * Builds in code the stock-taking collector module: its configuration, four file components, two
 * cached queries, the import data set, a print band and a data set of document stock levels, all
 * owned by this module. WczytajUstawienia reads the collector settings from the machine-wide
 * registry and declares the selected driver's parameters. Each data set has a pair of ordering
 * handlers. The cache handler stores the current record's key in a private field, and the compare
 * handler compares a record with that stored key. A compare therefore depends on the key the cache
 * handler stored last.
 */
#include "backoffice/devices/Dhlvinw.h"

#include <utility>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Ucstfile.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/data/Qelfield.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "library/print/Mprnitem.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Registry path of the collector settings, opened under HKEY_LOCAL_MACHINE and also passed on when
// driver parameters are read.
const std::string KluczInwentaryzatora = "\\" + HLVKluczRejestru + "\\Inwentaryzator";

TMField* DodajPole(TMDataSet* d, const char* nazwa, TMFieldType typ) {
  TMField* F = d->Fields()->Add();
  F->SetName(nazwa);
  F->SetType(typ);
  return F;
}

TMDSCompareResult Porownanie(int r) { return r < 0 ? mdscrLess : (r == 0 ? mdscrEqual : mdscrGreater); }
// Three-way compare without subtraction, so extreme values cannot overflow as a - b could.
int Porownaj(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The one-line band the import's error report prints each line with.
void ZbudujPasekLinii(TMPrintBand* b) {
  TMPrintColumn* C = b->Columns()->Add();
  C->SetName("CLinia");
  C->SetTextWidth(124);
  C->SetWidth(1800);
  TMPrintRow* R = b->Rows()->Add();
  R->SetName("RLinia");
  R->SetHeight(50);
  TMPrintStyle* S = b->Styles()->Add();
  S->SetName("SLinia");
  S->Font()->SetName("Courier New");
  S->Font()->SetHeight(12);
  S->Font()->SetCharset(238);
  for (int i = 0; i < 4; ++i) S->SetMargin(i, 0.1);
  TMPrintField* F = b->Fields()->Add();
  F->SetName("Tekst");
  F->GetLines()->SetText("<tekst linii>");
  F->SetColBegin(C);
  F->SetColEnd(C);
  F->SetRowBegin(R);
  F->SetRowEnd(R);
  F->SetStyle(S);
  F->SetAlignmentV(maCenter);
  F->SetAdjustRows(true);
  F->SetAutoBreak(true);
  F->SetBackground(true);
  F->SetBackgroundColor(TColor(14737632));
  b->SetTextCondensed(true);
}

}  // namespace

// Every component gets this module as owner, and the default destructor relies on that owner to
// free them.
TDmHLVInwentaryzator::TDmHLVInwentaryzator(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy) {
  Config = new TMConfig(this);
  Config->SetName("Config");
  std::pair<TMFile**, const char*> Pliki[] = {
      {&PlikImp, "PlikImp"}, {&PlikArch, "PlikArch"}, {&PlikRozb, "PlikRozb"}, {&PlikExp, "PlikExp"}};
  for (auto [Plik, Nazwa] : Pliki) {
    *Plik = new TMFile(this);
    (*Plik)->SetName(Nazwa);
  }
  // The import file is only ever read.
  PlikImp->SetReadOnly(true);
  QDodKody = new TKMQuery(this);
  QDodKody->SetName("QDodKody");
  QDodKody->SetCachedUpdates(true);
  QDodKody->OnCacheCurrentValue = [this](TMCustomDataSet* D) { QDodKodyCacheCurrentValue(D); };
  QDodKody->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    QDodKodyCompareCurrentValue(D, W);
  };
  DSImport = new TMDataSet(this);
  DSImport->SetName("DSImport");
  for (auto [Nazwa, Typ] : {std::pair{"NrLinii", mftInteger}, {"Linia", mftString}, {"Kod", mftString},
                            {"Wazony", mftInteger}, {"IloscWKodzie", mftExtended}, {"WartoscWKodzie", mftExtended},
                            {"IloscZPliku", mftExtended}, {"Blad", mftInteger}, {"OpisBledu", mftString},
                            {"PierwszaLinia", mftInteger}, {"NastepnaLinia", mftInteger}, {"TowId", mftInteger},
                            {"Towar", mftString}})
    DodajPole(DSImport, Nazwa, Typ);
  DSImport->OnCacheCurrentValue = [this](TMCustomDataSet* D) { DSImportCacheCurrentValue(D); };
  DSImport->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    DSImportCompareCurrentValue(D, W);
  };
  QIlosci = new TKMQuery(this);
  QIlosci->SetName("QIlosci");
  QIlosci->SetCachedUpdates(true);
  QIlosci->OnCacheCurrentValue = [this](TMCustomDataSet* D) { QIlosciCacheCurrentValue(D); };
  QIlosci->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    QIlosciCompareCurrentValue(D, W);
  };
  BLinia = new TMPrintBand(this);
  BLinia->SetName("BLinia");
  ZbudujPasekLinii(BLinia);
  DSStanyDok = new TMDataSet(this);
  DSStanyDok->SetName("DSStanyDok");
  DodajPole(DSStanyDok, "TowId", mftInteger);
  DodajPole(DSStanyDok, "Stan", mftExtended);
  DSStanyDok->OnCacheCurrentValue = [this](TMCustomDataSet* D) { DSStanyDokCacheCurrentValue(D); };
  DSStanyDok->OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) {
    DSStanyDokCompareCurrentValue(D, W);
  };
  // Field pointers are looked up once, after the fields exist, so the ordering handlers avoid a
  // name lookup on each compare.
  FImportKod = DSImport->FieldByName("Kod");
  FImportNrLinii = DSImport->FieldByName("NrLinii");
  FStanyTowId = DSStanyDok->FieldByName("TowId");
}

TDmHLVInwentaryzator::~TDmHLVInwentaryzator() = default;

// With tylkoParametry only the driver parameters are re-read for the driver already chosen. If the
// key cannot be opened, the current settings stay.
void TDmHLVInwentaryzator::WczytajUstawienia(bool tylkoParametry) {
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (R.OpenKeyReadOnly(KluczInwentaryzatora)) {
    if (!tylkoParametry) {
      int Wartosc;
      // Any nonzero value turns on import from a file.
      if (R.TryReadInteger("ImportZPliku", Wartosc)) ImportZPliku = Wartosc != 0;
      // Values other than 0 and 1 fall back to 2.
      if (R.TryReadInteger("ZbijacPozycje", Wartosc)) ZbijacPozycje = Wartosc == 0 || Wartosc == 1 ? Wartosc : 2;
      // The driver is looked up by the stored name among kind-3 drivers and may become null when
      // none matches.
      Sterownik = ZnajdzBibliotekePoNazwie(Wykazy->Sterowniki, 3, CzytajTekstRejestru(R, "TypUrzadzenia"));
    }
    R.CloseKey();
  }
  // Parameters are re-declared even when the key is missing, so Config always matches the current
  // driver; values are read only when a driver is set.
  DeklarujParametry();
  if (Sterownik) WczytajParametryBibliotekiZRejestru(R, Sterownik, Config, KluczInwentaryzatora);
}

// Clears the parameter list and, when a driver is set, declares that driver's parameters afresh.
void TDmHLVInwentaryzator::DeklarujParametry() {
  Config->Params()->Clear();
  if (Sterownik) DodajParametryBiblioteki(Sterownik, Config, 301);
}

void TDmHLVInwentaryzator::DSImportCacheCurrentValue(TMCustomDataSet*) {
  FKod = Trim(FImportKod->GetAsString());
  FNrLinii = FImportNrLinii->GetAsInteger();
}

void TDmHLVInwentaryzator::DSImportCompareCurrentValue(TMCustomDataSet*, TMDSCompareResult& Wynik) {
  int R = PorownujPoKodzie ? AnsiCompareText(Trim(FImportKod->GetAsString()), FKod) : 0;
  if (R == 0) R = Porownaj(FImportNrLinii->GetAsInteger(), FNrLinii);
  Wynik = Porownanie(R);
}

void TDmHLVInwentaryzator::DSStanyDokCacheCurrentValue(TMCustomDataSet*) { FTowId = FStanyTowId->GetAsInteger(); }

void TDmHLVInwentaryzator::DSStanyDokCompareCurrentValue(TMCustomDataSet*, TMDSCompareResult& Wynik) {
  Wynik = Porownanie(Porownaj(FStanyTowId->GetAsInteger(), FTowId));
}

// The key column is named by PoleKluczaDodKody, which must be set before the query is ordered; it
// is looked up on each call.
void TDmHLVInwentaryzator::QDodKodyCacheCurrentValue(TMCustomDataSet* Sender) {
  FKluczDodKody = Sender->FieldByName(PoleKluczaDodKody)->GetAsInteger();
}

void TDmHLVInwentaryzator::QDodKodyCompareCurrentValue(TMCustomDataSet* Sender, TMDSCompareResult& Wynik) {
  Wynik = Porownanie(Porownaj(Sender->FieldByName(PoleKluczaDodKody)->GetAsInteger(), FKluczDodKody));
}

// Same scheme as QDodKody, keyed by the column named in PoleKluczaIlosci.
void TDmHLVInwentaryzator::QIlosciCacheCurrentValue(TMCustomDataSet* Sender) {
  FKluczIlosci = Sender->FieldByName(PoleKluczaIlosci)->GetAsInteger();
}

void TDmHLVInwentaryzator::QIlosciCompareCurrentValue(TMCustomDataSet* Sender, TMDSCompareResult& Wynik) {
  Wynik = Porownanie(Porownaj(Sender->FieldByName(PoleKluczaIlosci)->GetAsInteger(), FKluczIlosci));
}
