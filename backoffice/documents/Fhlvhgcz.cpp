/*
 * Builds the purchase-price group dialog on top of the shared group dialog base. The constructor
 * adds three methods (rebate, markup, one price for all), each with its own page and a single
 * editor. TekstEdytora fills an editor's text from Ceny and KontrolkaDoDanych writes the text
 * back; both hand any other control to the base. UstalGrupowoCenyZakupu is the entry point: it
 * passes the new dialog to PokazDialogGrupowy, which owns and frees it.
 */
#include "backoffice/documents/Fhlvhgcz.h"

#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Qeledit.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVHarmWpisGrupowaCenaZak::TFmHLVHarmWpisGrupowaCenaZak(TComponent* owner, TDmHLVHarmWpis* wpis,
                                                           TQelSetOfIntegers* zaznaczone)
    : TFmHLVHarmWpisGrupowaBase(owner, wpis, zaznaczone, "Nowa cena dla towaru:"), Ceny(wpis) {
  SetName("FmHLVHarmWpisGrupowaCenaZak");
  SetCaption("Ustalanie cen zakupu dla harmonogramu");
  SetClientWidth(490);
  SetClientHeight(210);
  // The order of these calls fixes each method's index in Radia and Strony. That index is the
  // value cast to THLVSposobCenyZakupu when settings are saved and prices are set.
  TsRabat = DodajSposob("RbRabat", "wg rabatu od aktualnej ceny zakupu", "TsRabat");
  TsNarzut = DodajSposob("RbNarzut", "wg narzutu do aktualnej ceny zakupu", "TsNarzut");
  TsCeny = DodajSposob("RbCeny", "jednakowa cena zakupu dla wszystkich zaznaczonych towarów", "TsCeny");
  MEdRabat = Edytor(TsRabat, "MEdRabat", 16, 36);
  Etykieta(TsRabat, "LblRabat", "Rabat od aktualnie obowiązującej ceny zakupu:", 16, 12, MEdRabat);
  MEdNarzut = Edytor(TsNarzut, "MEdNarzut", 16, 36);
  Etykieta(TsNarzut, "LblNarzut", "Narzut do aktualnie obowiązującej ceny zakupu:", 16, 12, MEdNarzut);
  MEdCenaZak = Edytor(TsCeny, "MEdCenaZak", 180, 36);
  // This heading gets no control, unlike the other labels, which are given the editor they name.
  Etykieta(TsCeny, "LblCeny", "Jednakowa cena zakupu dla wszystkich zaznaczonych towarów:", 16, 12, nullptr);
  Etykieta(TsCeny, "LblCenaZak", "Cena zakupu po zmianie:", 16, 39, MEdCenaZak);
  LblZakBrutto = Etykieta(TsCeny, "LblZakBrutto", "NETTO", 280, 39, nullptr);
  // Each page has one editor, so it is both the editor Dalej focuses and the one whose Enter
  // saves.
  PierwszeEdytory = OstatnieEdytory = {MEdRabat, MEdNarzut, MEdCenaZak};
}

void TFmHLVHarmWpisGrupowaCenaZak::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (edytor == MEdRabat || edytor == MEdNarzut) {
    // The static_cast gives both branches of the conditional the common base type, so one code
    // path serves the rebate and the markup.
    THLVModyfikatorBase& M = edytor == MEdRabat ? static_cast<THLVModyfikatorBase&>(Ceny.Rabat) : Ceny.Narzut;
    // For display the two-decimal text is used; for editing, the plain text.
    tekst = doWyswietlenia ? M.GetTekst2Miejsca() : M.GetTekst();
    return;
  }
  if (edytor == MEdCenaZak) {
    tekst = CenaNaTekst(doWyswietlenia, Ceny.CenaJednakowa);
    return;
  }
  TFmHLVHarmWpisGrupowaBase::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVHarmWpisGrupowaCenaZak::KontrolkaDoDanych(TWinControl* k) {
  if (k == MEdRabat) Ceny.Rabat.SetTekst(MEdRabat->GetText());
  if (k == MEdNarzut) Ceny.Narzut.SetTekst(MEdNarzut->GetText());
  if (k == MEdCenaZak) Ceny.CenaJednakowa = TekstNaCene(MEdCenaZak->GetText());
  // The base runs after the fields are stored, so it also sees these editors.
  TFmHLVHarmWpisGrupowaBase::KontrolkaDoDanych(k);
}

bool UstalGrupowoCenyZakupu(TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone) {
  // With nothing marked, no dialog is shown and the result is false, the same as a cancel.
  if (zaznaczone->GetIsEmpty()) return false;
  return PokazDialogGrupowy(new TFmHLVHarmWpisGrupowaCenaZak(nullptr, wpis, zaznaczone), "Okna\\GrupowaCenaZakHZC");
}
