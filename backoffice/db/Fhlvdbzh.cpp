/*
 * Collects the user's old password and a new one typed twice, and shows the connection name and
 * identifier in display-only fields. OK is enabled only while the two new entries are identical,
 * and Enter in the repeat field then presses OK. ZmienHasloWOknie runs the window and returns the
 * trimmed texts.
 */
#include "backoffice/db/Fhlvdbzh.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVDBZmianaHasla::TFmHLVDBZmianaHasla(TComponent* AOwner, THLVBazaDanych* ABaza)
    : TFmHLVDBDlgBase(AOwner), Baza(ABaza) {
  SetName("FmHLVDBZmianaHasla");
  SetCaption("Zmiana hasła użytkownika");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(380);
  SetClientHeight(200);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetBounds(8, 8, 32, 32);
  int Y = 8;
  // Each call adds one row 32 pixels below the last through the captured Y, giving rows at 8, 40,
  // 72, 104 and 136. Fields that are not passwords only display values: they are read-only,
  // disabled and skipped by Tab.
  auto Pole = [this, &Y](const char* Etykieta, const char* Tekst, const char* Nazwa, bool Haslo) {
    auto* L = new TLabel(this);
    L->SetName(Etykieta);
    L->SetParent(this);
    L->SetBounds(52, Y + 4, 150, 16);
    L->SetCaption(Tekst);
    auto* E = new TEdit(this);
    E->SetName(Nazwa);
    E->SetParent(this);
    E->SetBounds(206, Y, 166, 24);
    if (Haslo) {
      E->SetPasswordChar('*');
    } else {
      E->SetReadOnly(true);
      E->SetEnabled(false);
      E->SetTabStop(false);
    }
    Y += 32;
    return E;
  };
  EdPolaczenie = Pole("LblPolaczenie", "Połączenie:", "EdPolaczenie", false);
  EdIdentyfikator = Pole("LblIdentyfikator", "Identyfikator:", "EdIdentyfikator", false);
  EdStareHaslo = Pole("LblStareHaslo", "Dotychczasowe hasło:", "EdStareHaslo", true);
  EdNoweHaslo = Pole("LblNoweHaslo", "Nowe hasło:", "EdNoweHaslo", true);
  EdPowtorzHaslo = Pole("LblPowtorzHaslo", "Powtórz nowe hasło:", "EdPowtorzHaslo", true);
  // Each change in either new-password field refreshes the window's state.
  EdNoweHaslo->OnChange = [this](TObject*) { OdswiezStan(); };
  EdPowtorzHaslo->OnChange = [this](TObject*) { OdswiezStan(); };
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
}

// Letter case and blanks count here, although the stored form ignores case:
// the user must type the same text twice.
bool TFmHLVDBZmianaHasla::HaslaZgodne() const { return EdNoweHaslo->GetText() == EdPowtorzHaslo->GetText(); }

bool TFmHLVDBZmianaHasla::KliknijOK() {
  // Goes through the bar's click handler, as a mouse click would, and only when OK is enabled.
  // Returns true only if the click was handled and the window's result became mrOk.
  TMStatusButton* OK = StatBar->FindButton("OK");
  bool Handled = false;
  if (OK && OK->Enabled()) StatBarButtonClick(StatBar, OK, Handled);
  return Handled && ModalResult() == mrOk;
}

void TFmHLVDBZmianaHasla::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter in the repeat field submits only when the two entries match and OK went through;
  // otherwise the base handling of Enter applies.
  if (Kontrolka == EdPowtorzHaslo && !CtrlEnter && HaslaZgodne() && KliknijOK()) {
    Dalej = false;
    return;
  }
  TFmHLVDBDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVDBZmianaHasla::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdPolaczenie) EdPolaczenie->SetText(Baza->GetNazwaPolaczenia());
  if (Kontrolka == EdIdentyfikator) EdIdentyfikator->SetText(Baza->GetIdentyfikator());
  TFmHLVDBDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVDBZmianaHasla::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* OK = Pasek->FindButton("OK")) {
    OK->SetEnabled(HaslaZgodne());
    // The Enter shortcut is listed only while the repeat field has focus, the one place where
    // ObsluzEnter acts on it.
    OK->SetShortCutText(ActiveControl() == EdPowtorzHaslo ? "F2, Enter" : "");
  }
  TFmHLVDBDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVDBZmianaHasla::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    // On a mismatch the window stays open and its state is refreshed; the click still counts as
    // handled.
    if (!HaslaZgodne())
      OdswiezStan();
    else
      SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool ZmienHasloWOknie(THLVBazaDanych* Baza, std::string& AStare, std::string& ANowe) {
  // The outputs are cleared first, so a cancelled window leaves both empty.
  AStare.clear();
  ANowe.clear();
  std::unique_ptr<TFmHLVDBZmianaHasla> Okno(new TFmHLVDBZmianaHasla(nullptr, Baza));
  Okno->WczytajUstawienia("Okna\\ZmianaHasla", nullptr);
  // The password fields are emptied after the settings load, so the window opens with no text in
  // them.
  Okno->EdStareHaslo->SetText("");
  Okno->EdNoweHaslo->SetText("");
  Okno->EdPowtorzHaslo->SetText("");
  Okno->DaneDoKontrolek();
  Okno->SetActiveControl(Okno->EdStareHaslo);
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\ZmianaHasla", nullptr);
  if (Wynik) {
    // Matching was checked before trimming: "abc " typed in both new fields matches and comes back
    // as "abc".
    AStare = Trim(Okno->EdStareHaslo->GetText());
    ANowe = Trim(Okno->EdNoweHaslo->GetText());
  }
  return Wynik;
}
