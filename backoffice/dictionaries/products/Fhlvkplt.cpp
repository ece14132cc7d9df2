/*
 * Edits one product set in a modal dialog: its name in EdNazwa and its hint text for the seller in
 * MemTekst. Every step asks CzyMoznaEdytowac, which asks whether the user may change sets. Without
 * that right the fields are read-only, OK is hidden and Cancel reads as a plain return.
 * PokazFormularzKompletu loads the window's settings, fills the controls, shows the window and
 * saves its settings again whatever the outcome. OK pulls the controls into the set and saves it;
 * after a rename it can also correct the Opis field of the linked products.
 */
#include "backoffice/dictionaries/products/Fhlvkplt.h"

#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVKomplet::TFmHLVKomplet(TComponent* owner, THLVKomplet* komplet) : TFmHLVWDDlgBase(owner), Komplet(komplet) {
  SetName("FmHLVKomplet");
  SetClientWidth(572);
  SetClientHeight(336);
  Constraints()->SetMinWidth(300);
  Constraints()->SetMinHeight(180);
  LblNazwa = UtworzEtykiete(this, "LblNazwa", "Nazwa:", 8, 12);
  LblNazwa->Font()->SetName("Arial");
  LblNazwa->Font()->SetHeight(-13);
  EdNazwa = UtworzKontrolke<TEdit>(this, "EdNazwa", 56, 8, 507, 21);
  EdNazwa->SetAnchors(TAnchors(akLeft | akTop | akRight));
  EdNazwa->SetTabStop(true);
  EdNazwa->SetTabOrder(0);
  // The label turns red while CzyInnaNazwa reports that the typed name differs from the set's,
  // hinting at the rename question asked on saving.
  EdNazwa->OnChange = [this](TObject* S) { EdNazwaChange(S); };
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblTekst = UtworzEtykiete(this, "LblTekst", "Tekst podpowiedzi dla sprzedawcy:", 8, 36);
  MemTekst = UtworzKontrolke<TMemo>(this, "MemTekst", 8, 56, 555, 254);
  MemTekst->SetAnchors(TAnchors(akLeft | akTop | akRight | akBottom));
  MemTekst->SetScrollBars(ssBoth);
  MemTekst->SetWordWrap(false);
  MemTekst->SetTabStop(true);
  MemTekst->SetTabOrder(1);
  MemTekst->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  DodajPrzycisk(StatBar, "OK", "Zapisz zmiany", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
}

bool TFmHLVKomplet::CzyMoznaEdytowac() { return CzyMoznaZmieniacKomplety(Komplet->Wykazy); }

void TFmHLVKomplet::EdNazwaChange(TObject*) {
  LblNazwa->Font()->SetColor(CzyMoznaEdytowac() && Komplet->CzyInnaNazwa(EdNazwa->GetText()) ? clRed
                                                                                                : clWindowText);
}

void TFmHLVKomplet::KontrolkaDoDanych(TWinControl* kontrolka) {
  // Without the right to edit, the controls' contents never reach the set, so a read-only window
  // cannot alter it.
  if (CzyMoznaEdytowac()) {
    if (kontrolka == EdNazwa) Komplet->SetNazwa(EdNazwa->GetText());
    if (kontrolka == MemTekst) Komplet->Tekst.Assign(MemTekst->Lines());
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVKomplet::DaneDoKontrolki(TWinControl* kontrolka) {
  const bool Edycja = CzyMoznaEdytowac();
  if (kontrolka == EdNazwa) {
    SetCaption(Komplet->CzyNowy() ? "Nowy komplet" : "Szczegóły kompletu");
    EdNazwa->SetEnabled(Edycja);
    EdNazwa->SetText(Komplet->Nazwa);
    // Called directly so the label colour matches the name just loaded.
    EdNazwaChange(EdNazwa);
  }
  if (kontrolka == MemTekst) {
    MemTekst->Lines()->Assign(&Komplet->Tekst);
    MemTekst->SetReadOnly(!Edycja);
    // Without edit rights Enter is not taken as a new line of the text.
    MemTekst->WantReturns = Edycja;
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVKomplet::UstawPrzyciski(TMStatusButtonBar* pasek) {
  const bool Edycja = CzyMoznaEdytowac();
  if (TMStatusButton* OK = pasek->FindButton("OK")) {
    OK->SetText(Komplet->CzyNowy() ? "Zapisz nowy" : "Zapisz zmiany");
    OK->SetVisible(Edycja);
    OK->SetEnabled(Edycja);
  }
  if (TMStatusButton* A = pasek->FindButton("Anuluj")) A->SetText(Edycja ? "Wyjście bez zapisu" : "Powrót");
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

bool TFmHLVKomplet::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony || !CzyMoznaEdytowac()) return false;
    KontrolkiDoDanych();
    // IDNO by default: when the name is unchanged, the set is saved with no counter, so linked
    // products are left alone.
    int Odpowiedz = IDNO;
    if (Komplet->CzyZmienionaNazwa()) {
      Odpowiedz = Application->MessageBox(
          "UWAGA: zmieniono nazwę kompletu !\r\n"
          "Czy dla towarów dotychczas powiązanych z tym kompletem poprawić odpowiednie pole Opis ?\r\n\r\n"
          " [TAK] - zapis zmian kompletu i poprawienie pola Opis w powiązanych towarach\r\n"
          " [NIE] - tylko zapis zmian kompletu, mogą pozostać towary z nieprawidłowym wpisem\r\n"
          " [ANULUJ] - rezygnacja z zapisu mian kompletu",
          "Modyfikacja kompletu", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
      // Cancel, or any answer other than Yes or No, keeps the dialog open with nothing saved;
      // returning true marks the click as handled.
      if (Odpowiedz != IDYES && Odpowiedz != IDNO) return true;
    }
    int Ile = 0;
    // Only with Yes does Zapisz get a counter, which it fills with the number of products whose
    // Opis was corrected; that number is then reported.
    Komplet->Zapisz(Odpowiedz == IDYES ? &Ile : nullptr);
    if (Odpowiedz == IDYES)
      Application->MessageBox("Poprawiono odpowiednie pole Opis dla towarów: " + IntToStr(Ile), "Zmieniono komplet",
                              MB_OK | MB_ICONINFORMATION);
    SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

bool PokazFormularzKompletu(THLVKomplet* komplet) {
  std::unique_ptr<TFmHLVKomplet> Okno(new TFmHLVKomplet(nullptr, komplet));
  Okno->WczytajUstawienia("Formularze\\Komplet", nullptr);
  Okno->DaneDoKontrolek();
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Formularze\\Komplet", nullptr);
  return Wynik;
}
