/*
 * A modal search dialog asking for a fragment of a product name, whether the name must start with
 * it or only contain it, and whether to look among the names from the EDI file, the database or
 * both. Focus is kept in the text edit: the option buttons are taken out of the tab order, and
 * after any change to them a posted private message sends focus back to the edit. The hidden F11
 * and F12 buttons cycle the options from the keyboard. PokazWyszukiwarkeEDI loads the caller's
 * choices, shows the dialog and maps the options back to three flags.
 */
#include "backoffice/devices/Fhlvszedi.h"

#include <memory>

#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const KluczOkna = "Okna\\WyszukiwarkaEDI";
// A private message the window posts to itself; Dispatch routes it to ObsluzWrocDoTekstu.
constexpr UINT WmWrocDoTekstu = 1515;

TPanel* Panel(TFmHLVWDBase* okno, const char* nazwa, int x, int y, int w, int h) {
  auto* P = new TPanel(okno);
  P->SetName(nazwa);
  P->SetParent(okno);
  P->SetCaption("");
  P->SetBevelOuter(bvNone);
  P->SetBounds(x, y, w, h);
  return P;
}

}  // namespace

TFmHLVWyszukiwarkaEDI::TFmHLVWyszukiwarkaEDI(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVWyszukiwarkaEDI");
  SetCaption("Szukaj towarów o nazwie");
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons() << biSystemMenu);
  SetClientWidth(450);
  SetClientHeight(223);
  EdFragment = new TEdit(this);
  EdFragment->SetName("EdFragment");
  EdFragment->SetParent(this);
  EdFragment->SetBounds(120, 8, 318, 21);
  EdFragment->SetText("");
  EdFragment->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  EdFragment->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  EtykietaOkna(this, this, "Lblfragment", "Szukać tekstu:", 12, 11, EdFragment);
  PanJakSzukac = Panel(this, "PanJakSzukac", 120, 36, 318, 44);
  PanGdzieSzukac = Panel(this, "PanGdzieSzukac", 120, 84, 318, 66);
  EtykietaOkna(this, this, "LblJakSzukac", "Szukać nazwy:", 12, 38, nullptr);
  EtykietaOkna(this, this, "LblJakSzukacS", "F11", 12, 54, nullptr);
  EtykietaOkna(this, this, "LblGdzieSzukac", "Szukać wśród:", 12, 86, nullptr);
  EtykietaOkna(this, this, "LblGdzieSzukacS", "F12", 12, 102, nullptr);
  auto Opcja = [this](TPanel* p, const char* nazwa, const char* tekst, int y) {
    auto* R = new TRadioButton(this);
    R->SetName(nazwa);
    R->SetParent(p);
    R->SetCaption(tekst);
    R->SetBounds(0, y, 318, 21);
    R->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    R->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    // Clicking an option focuses it, so releasing the mouse sends focus back to the text as well.
    R->OnMouseUp = [this](TObject* S, TMouseButton, TShiftState, int, int) { RbMouseUp(S); };
    return R;
  };
  RbPoczatek = Opcja(PanJakSzukac, "RbPoczatek", "rozpoczynającej się od wpisanego tekstu", 0);
  RbFragment = Opcja(PanJakSzukac, "RbFragment", "zawierającej wpisany tekst", 22);
  RbEDI = Opcja(PanGdzieSzukac, "RbEDI", "nazw odczytanych z pliku EDI", 0);
  RbBaza = Opcja(PanGdzieSzukac, "RbBaza", "nazw odczytanych z bazy (gdy towar wybrany)", 22);
  RbOba = Opcja(PanGdzieSzukac, "RbOba", "nazw z obu źródeł", 44);
  EtykietaOkna(this, this, "LblUwaga1", "Zaznaczona zostanie pierwsza pozycja z towarem o pasującej nazwie.", 12, 156,
               nullptr)
      ->Font()
      ->SetColor(clNavy);
  TLabel* Uwaga2 = EtykietaOkna(this, this, "LblUwaga2",
                                "Wyszukiwanie kolejnej pozycji o pasującej nazwie - po przyciśnięciu Ctrl+N.", 12, 172,
                                nullptr);
  Uwaga2->Font()->SetColor(clNavy);
  Uwaga2->SetAutoSize(false);
  Uwaga2->SetWordWrap(true);
  Uwaga2->SetBounds(12, 172, 426, 30);
  DodajPrzycisk(StatBar, "OK", "Szukaj pierwszej pozycji", ShortCut(VK_F2, TShiftState()))
      ->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  // These two buttons are invisible and exist only for their F11 and F12 shortcuts.
  DodajPrzycisk(StatBar, "JakSzukac", "", ShortCut(VK_F11, TShiftState()))->SetVisible(false);
  DodajPrzycisk(StatBar, "GdzieSzukac", "", ShortCut(VK_F12, TShiftState()))->SetVisible(false);
  // The defaults are contains and both sources; PokazWyszukiwarkeEDI overwrites them with the
  // caller's choices.
  RbFragment->SetChecked(true);
  RbOba->SetChecked(true);
  SetActiveControl(EdFragment);
}

bool TFmHLVWyszukiwarkaEDI::PrzejdzZKontrolki(TWinControl* Kontrolka, bool Naprzod) {
  // Leaving the text edit is always allowed, whatever it holds.
  if (Kontrolka == EdFragment) return true;
  return TFmHLVWDDlgBase::PrzejdzZKontrolki(Kontrolka, Naprzod);
}

void TFmHLVWyszukiwarkaEDI::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
  // A text change refreshes the state, so OK can follow whether the text is empty; a change in any
  // other control sends focus back to the text.
  if (Kontrolka == EdFragment)
    OdswiezStan();
  else
    WrocDoTekstu();
}

void TFmHLVWyszukiwarkaEDI::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka != EdFragment) {
    TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
    return;
  }
  Dalej = false;
  // Dalej is false either way: Enter clicks OK, and Ctrl+Enter in the edit does nothing.
  if (!CtrlEnter) StatBar->FindButton("OK")->DoClick();
}

void TFmHLVWyszukiwarkaEDI::DaneDoKontrolki(TWinControl* Kontrolka) {
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
  if (Kontrolka != EdFragment) WrocDoTekstu();
}

void TFmHLVWyszukiwarkaEDI::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  Pasek->FindButton("OK")->SetEnabled(!EdFragment->Text().empty());
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVWyszukiwarkaEDI::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    // Empty text refuses OK even through the F2 shortcut, not only through the disabled button.
    if (!Dozwolony || EdFragment->Text().empty()) return false;
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("JakSzukac")) {
    if (!Dozwolony) return false;
    (RbPoczatek->Checked() ? RbFragment : RbPoczatek)->SetChecked(true);
    DaneDoKontrolki(EdFragment);
    return true;
  }
  if (Przycisk->HasName("GdzieSzukac")) {
    if (!Dozwolony) return false;
    (RbEDI->Checked() ? RbBaza : RbBaza->Checked() ? RbOba : RbEDI)->SetChecked(true);
    DaneDoKontrolki(EdFragment);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVWyszukiwarkaEDI::RbMouseUp(TObject*) { WrocDoTekstu(); }

// Tab never enters the panels, and after a click on an option the focus
// goes back to the text once the click is done.
void TFmHLVWyszukiwarkaEDI::WrocDoTekstu() {
  // Tab stops are cleared on every call, after any option change, so Tab never lands in the
  // panels.
  for (TRadioButton* R : {RbPoczatek, RbFragment, RbEDI, RbBaza, RbOba}) R->SetTabStop(false);
  // The message is posted rather than handled at once, so focus moves only after the current click
  // is finished; nothing is posted while data is being transferred.
  if (!WTrakciePrzenoszenia) PostMessage(Handle(), WmWrocDoTekstu, 0, 0);
}

void TFmHLVWyszukiwarkaEDI::ObsluzWrocDoTekstu() {
  // The transfer flag is checked again on arrival, and if the edit already has focus nothing
  // happens.
  if (!WTrakciePrzenoszenia && AktywnaKontrolka() != EdFragment) AktywujKontrolke(EdFragment);
}

void TFmHLVWyszukiwarkaEDI::Dispatch(TMessage& Message) {
  if (Message.Msg == WmWrocDoTekstu)
    ObsluzWrocDoTekstu();
  else
    TFmHLVWDDlgBase::Dispatch(Message);
}

bool PokazWyszukiwarkeEDI(std::string& tekst, bool& odPoczatku, bool& wEDI, bool& wBazie) {
  std::unique_ptr<TFmHLVWyszukiwarkaEDI> Okno(new TFmHLVWyszukiwarkaEDI(nullptr));
  Okno->EdFragment->SetText(tekst);
  Okno->RbPoczatek->SetChecked(false);
  Okno->RbFragment->SetChecked(false);
  (odPoczatku ? Okno->RbPoczatek : Okno->RbFragment)->SetChecked(true);
  for (TRadioButton* R : {Okno->RbEDI, Okno->RbBaza, Okno->RbOba}) R->SetChecked(false);
  (!wBazie ? Okno->RbEDI : wEDI ? Okno->RbOba : Okno->RbBaza)->SetChecked(true);
  Okno->WczytajUstawienia(KluczOkna, nullptr);
  Okno->DaneDoKontrolek();
  const bool Ok = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia(KluczOkna, nullptr);
  // On cancel or empty text the caller's values stay as they were.
  if (!Ok || Okno->EdFragment->Text().empty()) return false;
  tekst = Okno->EdFragment->Text();
  odPoczatku = Okno->RbPoczatek->Checked();
  // Reverse mapping: EDI sets wEDI true and wBazie false, the database sets false and true, and
  // both sources set true and true.
  wEDI = !Okno->RbBaza->Checked();
  wBazie = !Okno->RbEDI->Checked();
  if (!wEDI && !wBazie) wEDI = wBazie = true;
  return true;
}
