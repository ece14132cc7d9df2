/*
 * Builds the sale-price group dialog on the shared base with four methods: margin, rebate, markup
 * and equal prices. The margin page holds three editors and the equal-prices page holds four, one
 * per price level. Modyfikator maps the modifier editors to fields of Ceny, and PoziomEdytora maps
 * the price editors to slots of Ceny.CenyJednakowe. TekstEdytora and KontrolkaDoDanych use both
 * maps to show and store values and leave any other control to the base. UstalGrupowoCenySprzedazy
 * shows the dialog under its own window key.
 */
#include "backoffice/documents/Fhlvhgmz.h"

#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Qeledit.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// CenyJednakowe keeps levels 1, 2, 3, 4; the editors go retail, wholesale, additional, night.
constexpr int IndeksCeny[] = {0, 1, 3, 2};

}  // namespace

TFmHLVHarmWpisGrupowaMarza::TFmHLVHarmWpisGrupowaMarza(TComponent* owner, TDmHLVHarmWpis* wpisSprzedazy,
                                                       TQelSetOfIntegers* zaznaczone, TDmHLVHarmWpis* wpisZakupu)
    : TFmHLVHarmWpisGrupowaBase(owner, wpisSprzedazy, zaznaczone, "Nowe ceny dla towaru:"),
      Ceny(wpisSprzedazy, wpisZakupu) {
  SetName("FmHLVHarmWpisGrupowaMarza");
  SetCaption("Ustalanie cen sprzedazy dla harmonogramu");
  SetClientWidth(490);
  SetClientHeight(210);
  // Whether sale prices follow purchase prices changes the margin method's radio text, two of its
  // labels and the Ceny fields its second and third editors edit.
  const bool OdZakupu = wpisSprzedazy->CenySpOdCenyZak;
  TTabSheet* TsMarza = DodajSposob("RbMarza",
                                   OdZakupu ? "wg odpowiedniej marży (detalicznej, hurtowej, nocnej) od cen zakupu"
                                            : "wg marży od cen zakupu, oraz rabatu hurtowego i narzutu nocnego od ceny det.",
                                   "TsMarza");
  // The order of the DodajSposob calls gives the method indexes 0 to 3 that are cast to
  // THLVSposobCenSprzedazy.
  TTabSheet* TsRabat = DodajSposob("RbRabat", "wg rabatu od cen aktualnych, we wszystkich 4 poziomach", "TsRabat");
  TTabSheet* TsNarzut = DodajSposob("RbNarzut", "wg narzutu do cen aktualnych, we wszystkich 4 poziomach", "TsNarzut");
  TTabSheet* TsCeny = DodajSposob("RbCeny", "jednakowe ceny dla wszystkich zaznaczonych towarów", "TsCeny");
  MEdMarza = Edytor(TsMarza, "MEdMarza", 150, 8);
  Etykieta(TsMarza, "LblMarza", "Marża:", 16, 11, MEdMarza);
  MEdHurtRabat = Edytor(TsMarza, "MEdHurtRabat", 150, 36);
  Etykieta(TsMarza, "LblHurtRabat", TekstHurtRabat(OdZakupu), 16, 39, MEdHurtRabat);
  MEdNocNarzut = Edytor(TsMarza, "MEdNocNarzut", 150, 64);
  Etykieta(TsMarza, "LblNocNarzut", TekstNocNarzut(OdZakupu), 16, 67, MEdNocNarzut);
  MEdRabat = Edytor(TsRabat, "MEdRabat", 16, 36);
  Etykieta(TsRabat, "LblRabat", "Rabat we wszystkkich 4 poziomach od cen aktualnych:", 16, 12, MEdRabat);
  MEdNarzut = Edytor(TsNarzut, "MEdNarzut", 16, 36);
  Etykieta(TsNarzut, "LblNarzut", "Narzut we wszystkkich 4 poziomach do cen aktualnych:", 16, 12, MEdNarzut);
  Etykieta(TsCeny, "LblCeny", "Jednakowe ceny dla wszystkich zaznaczonych towarów:", 16, 4, nullptr);
  const char* Nazwy[] = {"MEdCenaDet", "MEdCenaHurt", "MEdCenaDod", "MEdCenaNoc"};
  const char* Etykiety[] = {"LblCenaDet", "LblCenaHurt", "LblCenaDod", "LblCenaNoc"};
  const char* Teksty[] = {"Cena de&taliczna:", "Cena hurtowa:", "Cena dodatkowa:", "Cena nocna:"};
  const char* Brutto[] = {"LblDetBrutto", "LblHurtBrutto", "LblDodBrutto", "LblNocBrutto"};
  for (int I = 0; I < 4; ++I) {
    // Price editors step down 24 pixels from y = 24, so the night editor (I = 3) sits at y = 96.
    // Its labels sit 3 pixels lower.
    MEdCeny[I] = Edytor(TsCeny, Nazwy[I], 150, 24 + 24 * I);
    Etykieta(TsCeny, Etykiety[I], Teksty[I], 16, 27 + 24 * I, MEdCeny[I]);
    // Every price label shows BRUTTO or NETTO according to Ceny.CenyBrutto.
    Etykieta(TsCeny, Brutto[I], Ceny.CenyBrutto ? "BRUTTO" : "NETTO", 250, 27 + 24 * I, nullptr);
  }
  // The margin page opens at MEdMarza, but only MEdNocNarzut saves on Enter. The price page runs
  // from the retail editor to the night editor. The single-editor pages use the same editor for
  // both.
  PierwszeEdytory = {MEdMarza, MEdRabat, MEdNarzut, MEdCeny[0]};
  OstatnieEdytory = {MEdNocNarzut, MEdRabat, MEdNarzut, MEdCeny[3]};
}

THLVModyfikatorBase* TFmHLVHarmWpisGrupowaMarza::Modyfikator(TMEditor* e) {
  const bool OdZakupu = Ceny.WpisSprzedazy->CenySpOdCenyZak;
  if (e == MEdMarza) return &Ceny.MarzaDetaliczna;
  // With OdZakupu, the wholesale and night editors edit margins; otherwise they edit RabatHurtowy
  // and NarzutNocny.
  if (e == MEdHurtRabat) return OdZakupu ? static_cast<THLVModyfikatorBase*>(&Ceny.MarzaHurtowa) : &Ceny.RabatHurtowy;
  if (e == MEdNocNarzut) return OdZakupu ? static_cast<THLVModyfikatorBase*>(&Ceny.MarzaNocna) : &Ceny.NarzutNocny;
  if (e == MEdRabat) return &Ceny.RabatPoziomow;
  if (e == MEdNarzut) return &Ceny.NarzutPoziomow;
  // The price editors and non-editors get null, which sends callers on to PoziomEdytora or the
  // base.
  return nullptr;
}

int TFmHLVHarmWpisGrupowaMarza::PoziomEdytora(TMEditor* e) {
  for (int I = 0; I < 4; ++I)
    if (e == MEdCeny[I]) return IndeksCeny[I];
  return -1;
}

void TFmHLVHarmWpisGrupowaMarza::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (THLVModyfikatorBase* M = Modyfikator(edytor)) {
    tekst = doWyswietlenia ? M->GetTekst2Miejsca() : M->GetTekst();
    return;
  }
  if (const int P = PoziomEdytora(edytor); P >= 0) {
    tekst = CenaNaTekst(doWyswietlenia, Ceny.CenyJednakowe[P]);
    return;
  }
  TFmHLVHarmWpisGrupowaBase::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVHarmWpisGrupowaMarza::KontrolkaDoDanych(TWinControl* k) {
  // For a control that is not an editor, E is null. Modyfikator then returns null and
  // PoziomEdytora returns -1, so only the base handles it.
  auto* E = dynamic_cast<TMEditor*>(k);
  if (THLVModyfikatorBase* M = Modyfikator(E)) M->SetTekst(E->GetText());
  // The typed text is parsed as a price into the level's slot.
  if (const int P = PoziomEdytora(E); P >= 0) Ceny.CenyJednakowe[P] = TekstNaCene(E->GetText());
  TFmHLVHarmWpisGrupowaBase::KontrolkaDoDanych(k);
}

bool UstalGrupowoCenySprzedazy(TDmHLVHarmWpis* wpisSprzedazy, TQelSetOfIntegers* zaznaczone,
                               TDmHLVHarmWpis* wpisZakupu) {
  // With nothing marked, no dialog is shown and the result is false.
  if (zaznaczone->GetIsEmpty()) return false;
  return PokazDialogGrupowy(new TFmHLVHarmWpisGrupowaMarza(nullptr, wpisSprzedazy, zaznaczone, wpisZakupu),
                            "Okna\\GrupowaMarzaHZC");
}
