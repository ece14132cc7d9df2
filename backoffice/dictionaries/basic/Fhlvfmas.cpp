/*
 * Builds and drives the assortment card: the constructor lays out a read-only parent field, a name
 * edit, three modifier editors told apart by Tag 2, 3 and 4, a category button and three note
 * labels. The anonymous helpers map an editor's Tag to a modifier object, a getter and a setter on
 * TDmHLVAsortyment, and switch the discount and surcharge to their margin forms when
 * ModyfikatoryJakoMarze is set. TekstEdytora formats stored values for the editors, and
 * KontrolkaDoDanych parses edited text back through the same modifier class. DaneDoKontrolki
 * refreshes each control and its enabled state from CzyMoznaEdytowac. The category dialog changes
 * only the element in memory.
 */
#include "backoffice/dictionaries/basic/Fhlvfmas.h"

#include <memory>

#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Right number passed to CzyMoznaZmieniacSlownikiTowarow; it decides whether the card is editable.
const int PrawoAsortymentow = 7;
// Configuration parameter read once in the constructor; any non-zero value enables the category
// controls and the Ctrl+K shortcut.
const int ParametrPrzydzialu = 61;

// The modifier an editor edits, in the form configured now.
std::unique_ptr<THLVModyfikatorBase> Modyfikator(TDmHLVAsortyment* a, int tag) {
  // Tag 2 always yields a margin. With ModyfikatoryJakoMarze set, tags 3 and 4 become margins too,
  // and all three then use CzyMarzaOd100 instead of their own flags.
  if (tag == 2 || a->ModyfikatoryJakoMarze) return std::make_unique<THLVMarza>(a->CzyMarzaOd100());
  // Tag 3 is the wholesale discount; any other tag (4 here) falls through to the night surcharge.
  if (tag == 3) return std::make_unique<THLVRabatHurtowy>(a->CzyRabatHurtowyOd100());
  return std::make_unique<THLVNarzutNocny>(a->CzyNarzutNocnyOd100());
}

// Reads the value in the same form Modyfikator chose. Tag 2 is always the plain margin, while tags
// 3 and 4 switch to the ...JakoMarza getters in margin mode, so the text and the stored field
// agree.
long double Wartosc(TDmHLVAsortyment* a, int tag) {
  if (tag == 2) return a->GetMarza();
  if (tag == 3) return a->ModyfikatoryJakoMarze ? a->GetHurtRabatJakoMarza() : a->GetHurtRabat();
  return a->ModyfikatoryJakoMarze ? a->GetNocNarzutJakoMarza() : a->GetNocNarzut();
}

// Mirror of Wartosc for writing: the setter matches the getter for the same tag and mode, and any
// tag other than 2 or 3 lands on the night surcharge.
void UstawWartosc(TDmHLVAsortyment* a, int tag, long double w) {
  if (tag == 2)
    a->SetMarza(w);
  else if (tag == 3)
    a->ModyfikatoryJakoMarze ? a->SetHurtRabatJakoMarza(w) : a->SetHurtRabat(w);
  else
    a->ModyfikatoryJakoMarze ? a->SetNocNarzutJakoMarza(w) : a->SetNocNarzut(w);
}

}  // namespace

// Controls sit at fixed pixel positions in a 420x262 client area, and leaving each edit is routed
// to ZmianaKontrolki.
TFmHLVFormularzAsortymentu::TFmHLVFormularzAsortymentu(TComponent* owner, TDmHLVAsortyment* element)
    : TFmHLVFormularzElementu(owner, element) {
  SetName("FmHLVFormularzAsortymentu");
  SetClientWidth(420);
  SetClientHeight(262);
  EdRodzic = new TEdit(this);
  EdRodzic->SetParent(this);
  EdRodzic->SetName("EdRodzic");
  EdRodzic->SetBounds(200, 8, 212, 21);
  // The parent is display-only: read-only, skipped by Tab and given its own colours.
  // DaneDoKontrolki hides it for top-level assortments.
  EdRodzic->SetReadOnly(true);
  EdRodzic->SetTabStop(false);
  EdRodzic->SetColor(TColor(12058623));
  EdRodzic->Font()->SetColor(TColor(5197647));
  EdRodzic->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblRodzic = EtykietaOkna(this, this, "LblRodzic", "W asortymencie:", 48, 11, EdRodzic);
  BvRodzic = new TBevel(this);
  BvRodzic->SetParent(this);
  BvRodzic->SetName("BvRodzic");
  BvRodzic->SetBounds(10, 35, 401, 2);
  EdNazwa = new TEdit(this);
  EdNazwa->SetParent(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetBounds(200, 44, 212, 21);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa = EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 48, 47, EdNazwa);
  // The second argument is the Tag that TekstEdytora, KontrolkaDoDanych and the helpers dispatch
  // on: 2 margin, 3 wholesale discount, 4 night surcharge, stacked 28 pixels apart.
  MEdMarza = Edytor("MEdMarza", 2, 72);
  LblMarza = EtykietaOkna(this, this, "LblMarza", "Domyślna marża:", 48, 75, MEdMarza);
  MEdHurtRabat = Edytor("MEdHurtRabat", 3, 100);
  LblHurtRabat = EtykietaOkna(this, this, "LblHurtRabat", "Domyślny rabat hurtowy:", 48, 103, MEdHurtRabat);
  MEdNocNarzut = Edytor("MEdNocNarzut", 4, 128);
  LblNocNarzut = EtykietaOkna(this, this, "LblNocNarzut", "Domyślny narzut nocny:", 48, 131, MEdNocNarzut);
  SbPrzydzialKategorii = new TSpeedButton(this);
  SbPrzydzialKategorii->SetParent(this);
  SbPrzydzialKategorii->SetName("SbPrzydzialKategorii");
  SbPrzydzialKategorii->SetCaption("Ctrl+K");
  SbPrzydzialKategorii->Font()->SetStyle(TFontStyles() << fsBold);
  SbPrzydzialKategorii->SetBounds(300, 160, 70, 22);
  SbPrzydzialKategorii->OnClick = [this](TObject* S) { SbPrzydzialKategoriiClick(S); };
  LblPrzydzialKategorii = EtykietaOkna(this, this, "LblPrzydzialKategorii",
                                       "Przydział kategorii do tego asortymentu:", 48, 164, nullptr);
  int Y = 192;
  // The three italic navy note lines start at y=192 and step by 14, landing at 192, 206 and 220.
  for (auto [Nazwa, Tekst] : {std::pair{"LblUwaga1", "Operacje narzucania marży (rabatu, narzutu) na towary z asortymentu"},
                              {"LblUwaga2", "dawniej uruchamiane z tego okna, od wersji 7.2.111.150 są dostępne"},
                              {"LblUwaga3", "w menu głównym programu: Towary -> Grupowe operacje na towarach."}}) {
    TLabel* L = EtykietaOkna(this, this, Nazwa, Tekst, 8, Y, nullptr);
    L->Font()->SetColor(clNavy);
    L->Font()->SetStyle(TFontStyles() << fsItalic);
    Y += 14;
  }
  // Hidden status-bar button that exists only for Ctrl+K; PrzyciskKlikniety recognises it by name
  // and presses SbPrzydzialKategorii.
  DodajPrzycisk(StatBar, "PrzydzialKategorii", "PrzydzialKategorii", ShortCut('K', TShiftState() << ssCtrl))
      ->SetVisible(false);
  // Read once here, so a configuration change affects only cards opened afterwards.
  PrzydzialWlaczony = Wykazy->ParametrKonfiguracji(ParametrPrzydzialu, true)->GetAsInteger() != 0;
  // In margin mode the wholesale and night editors hold margins (see Wartosc), so their labels are
  // renamed to match.
  if (element->ModyfikatoryJakoMarze) {
    LblHurtRabat->SetCaption("Domyślna marża hurtowa:");
    LblNocNarzut->SetCaption("Domyślna marża nocna:");
  }
}

// Creates a right-aligned editor 90 pixels wide at x=200 and wires its three text events to the
// form's handlers; the Tag set here is what the handlers dispatch on.
TMEditor* TFmHLVFormularzAsortymentu::Edytor(const char* nazwa, int tag, int y) {
  auto* E = new TMEditor(this);
  E->SetParent(this);
  E->SetName(nazwa);
  E->Tag = tag;
  E->SetAlignment(maRightBottom);
  E->SetBounds(200, y, 90, 21);
  E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) { MEditorAcceptText(S, C, R, V, I); };
  E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  return E;
}

// Relies on the constructor having handed the base class a TDmHLVAsortyment.
TDmHLVAsortyment* TFmHLVFormularzAsortymentu::Asortyment() { return static_cast<TDmHLVAsortyment*>(Element); }

// Builds a fresh modifier for the editor's tag and loads the stored value into it. With
// doWyswietlenia false it returns the full edit text, which KontrolkaDoDanych uses for comparison;
// otherwise it returns two decimals, and zero shows as an empty cell.
void TFmHLVFormularzAsortymentu::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (edytor == MEdMarza || edytor == MEdHurtRabat || edytor == MEdNocNarzut) {
    auto M = Modyfikator(Asortyment(), edytor->Tag);
    M->SetWartosc(Wartosc(Asortyment(), edytor->Tag));
    if (!doWyswietlenia)
      tekst = M->GetTekst();
    else
      tekst = M->GetWartosc() != 0 ? M->GetTekst2Miejsca() : "";
  }
  // The base call runs for every editor, including the three filled above.
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

void TFmHLVFormularzAsortymentu::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (CzyMoznaEdytowac()) {
    if (kontrolka == EdNazwa) Asortyment()->SetNazwa(EdNazwa->GetText());
    if (kontrolka == MEdMarza || kontrolka == MEdHurtRabat || kontrolka == MEdNocNarzut) {
      auto* E = static_cast<TMEditor*>(kontrolka);
      std::string Dotychczasowy;
      // The stored value is first rendered in edit form. An editor the user only tabbed through
      // then yields identical text and leaves the element untouched, so the value is not
      // round-tripped through the parser.
      TekstEdytora(Dotychczasowy, E, false);
      const std::string Tekst = E->GetText();
      if (Tekst != Dotychczasowy) {
        // Blank or whitespace-only text is not parsed; it stores 0. For example, "  " in the
        // wholesale editor sets that field to 0.
        if (Trim(Tekst).empty()) {
          UstawWartosc(Asortyment(), E->Tag, 0);
        } else {
          // Parsing uses the same modifier class that produced the text, so the configured "from
          // 100" form applies in both directions.
          auto M = Modyfikator(Asortyment(), E->Tag);
          M->SetTekst(Tekst);
          UstawWartosc(Asortyment(), E->Tag, M->GetWartosc());
        }
      }
    }
  }
  // The base call runs even on a read-only card.
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

void TFmHLVFormularzAsortymentu::DaneDoKontrolki(TWinControl* kontrolka) {
  const bool Moze = CzyMoznaEdytowac();
  if (kontrolka == EdRodzic) {
    // A negative parent id marks a top-level assortment. The field is cleared and hidden, and the
    // label carries the message instead, in future tense for a new element.
    if (Asortyment()->GetRodzicAsId() < 0) {
      EdRodzic->SetText("");
      EdRodzic->SetVisible(false);
      LblRodzic->SetCaption(Element->CzyNowy() ? "To będzie jeden z głównych asortymentów."
                                               : "To jest jeden z głównych asortymentów.");
    } else {
      EdRodzic->SetText(Asortyment()->GetNazwaRodzica());
      EdRodzic->SetVisible(true);
      LblRodzic->SetCaption("W asortymencie:");
    }
    EdRodzic->SetEnabled(Moze);
  }
  if (kontrolka == EdNazwa) {
    EdNazwa->SetText(Asortyment()->GetNazwa());
    EdNazwa->SetEnabled(Moze);
    // The category controls follow the configuration flag, not the edit right, and they are
    // refreshed together with the name control.
    LblPrzydzialKategorii->SetEnabled(PrzydzialWlaczony);
    SbPrzydzialKategorii->SetEnabled(PrzydzialWlaczony);
  }
  if (kontrolka == MEdMarza || kontrolka == MEdHurtRabat || kontrolka == MEdNocNarzut) {
    auto* E = static_cast<TMEditor*>(kontrolka);
    E->SetEnabled(Moze);
    // Enabled editors take the form's font; disabled ones only get grey text and otherwise keep
    // their font.
    if (Moze)
      E->Font()->Assign(Font());
    else
      E->Font()->SetColor(clGrayText);
    E->ResetView();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

// Only the hidden Ctrl+K button is handled here. It returns false when the button isn't allowed,
// the card is read-only or assignment is switched off; otherwise it presses the visible button,
// which runs SbPrzydzialKategoriiClick.
bool TFmHLVFormularzAsortymentu::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (!przycisk->HasName("PrzydzialKategorii"))
    return TFmHLVFormularzElementu::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  if (!dozwolony || !CzyMoznaEdytowac() || !PrzydzialWlaczony) return false;
  NacisnijPrzycisk(SbPrzydzialKategorii);
  return true;
}

bool TFmHLVFormularzAsortymentu::CzyMoznaEdytowac() {
  return CzyMoznaZmieniacSlownikiTowarow(Wykazy, PrawoAsortymentow);
}

void TFmHLVFormularzAsortymentu::UstawZElementu() {
  // An unsaved element shows "Nowy asortyment"; a saved one shows its id, e.g. "Asortyment [12]".
  SetCaption(Element->CzyNowy() ? "Nowy asortyment" : "Asortyment [" + IntToStr(Element->GetId()) + "]");
}

// Opens the category list in multi-select mode, preloaded with the current assignment, and stops
// if WybierzWiele returns false.
void TFmHLVFormularzAsortymentu::SbPrzydzialKategoriiClick(TObject*) {
  if (!PrzydzialWlaczony) return;
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, Wykazy);
  THLVPrzydzialKategoriiDoAsortymentu* P = Asortyment()->GetPrzydzialKategorii();
  TQelSetOfIntegers Wybor(100);
  P->PobierzKategorie(Wybor);
  if (!Lista->WybierzWiele(&Wybor, true)) return;
  // The assignment is read again because the dialog overwrote Wybor. The sets are compared by
  // count and then by membership, so {1,2} against {2,1} is no change while {1,2} against {1,3} is
  // a change.
  TQelSetOfIntegers Przydzielone(100);
  P->PobierzKategorie(Przydzielone);
  bool Zmiana = Przydzielone.GetCount() != Wybor.GetCount();
  for (int I = 0; !Zmiana && I < Przydzielone.GetCount(); ++I) Zmiana = !Wybor.Contains(Przydzielone.GetValues(I));
  if (!Zmiana) return;
  // Rights are checked only after the dialog, so a user without them can still browse the list. In
  // that case nothing is stored and a message says the list was view-only.
  if (CzyMoznaEdytowac()) {
    P->UstawKategorie(Wybor);
    Application->MessageBox(
        "Zmodyfikowano przydział kategorii do asortymentu.\r\nZmiany zostaną zapisane do bazy dopiero po "
        "zatwierdzeniu karty asortymentu.\r\n",
        "Zmiany jeszcze nie zatwierdzone", MB_ICONINFORMATION);
  } else {
    Application->MessageBox(
        "Nie modyfikowano przydziału kategorii do asortymentu.\r\nLista kategorii była wyświetlona tylko do wglądu.",
        "Brak uprawnień", MB_ICONINFORMATION);
  }
}
