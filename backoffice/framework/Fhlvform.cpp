/*
 * Runs the edit card of one element. The constructor adds the three commands, DaneDoKontrolek
 * shows the element, PrzyciskKlikniety turns a press into a save, a save-and-reload or a leave,
 * and FormCloseQuery has the last word on closing. Every save goes through Zapisz, which moves the
 * controls into the element, asks for confirmation and then runs the subclass's hooks around the
 * store. Zapisany records a save made while the card was open, so a later leave reports mrOk.
 * Subclasses supply the pure virtual hooks for editability, settings key, icons and showing the
 * element.
 */
#include "backoffice/framework/Fhlvform.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/framework/Dhlvelem.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

TFmHLVFormularzElementu::TFmHLVFormularzElementu(TComponent* AOwner, TDmHLVElement* AElement)
    : TFmHLVWDDlgBase(AOwner), Element(AElement), Wykazy(AElement->Wykazy), BylNowy(AElement->CzyNowy()) {
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  Image = new TImage(this);
  Image->SetParent(this);
  Image->SetName("Image");
  Image->SetBounds(8, 8, 32, 32);
  Image->SetAutoSize(true);
  OnCloseQuery = [this](TObject* S, bool& C) { FormCloseQuery(S, C); };
  DodajPrzycisk(StatBar, "OK", "Zapis i wyjście", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Zastosuj", "Tylko zapis", ShortCut(VK_F2, TShiftState() << ssShift));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
  // The card's commands come before the dialog's hidden buttons.
  StatBar->FindButton("OK")->SetIndex(0);
  StatBar->FindButton("Zastosuj")->SetIndex(1);
  StatBar->FindButton("Anuluj")->SetIndex(2);
}

void TFmHLVFormularzElementu::NarysujIkone() {
  int Ikona = -1, Nakladka = -1;
  IndeksyIkon(Ikona, Nakladka);
  TBitmap B(32, 32);
  B.Canvas()->Brush()->SetColor(ColorToRGB(Color()));
  B.Canvas()->FillRect(TRect(0, 0, 32, 32));
  TImageList* L = Wykazy ? Wykazy->ImLFormularze : nullptr;
  // Icon first, then the overlay drawn on top of it; an index of -1, one past the list, or a
  // missing image list draws nothing and leaves the plain fill in the card's colour.
  for (int I : {Ikona, Nakladka})
    if (L && I >= 0 && I < L->Count()) L->Draw(B.Canvas(), 0, 0, I);
  Image->Picture()->Bitmap()->Assign(&B);
}

void TFmHLVFormularzElementu::ZapiszElement(bool Nowy) {
  Element->Zapisz();
  PoZapisieElementu(Nowy);
}

void TFmHLVFormularzElementu::DaneDoKontrolek() {
  TFmHLVWDDlgBase::DaneDoKontrolek();
  NarysujIkone();
  UstawZElementu();
}

void TFmHLVFormularzElementu::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  const bool Moze = CzyMoznaEdytowac();
  if (TMStatusButton* P = Pasek->FindButton("OK")) P->SetEnabled(Moze);
  if (TMStatusButton* P = Pasek->FindButton("Zastosuj")) {
    // Zastosuj is enabled only while visible and editable and there is something to save: a new or
    // changed element, or a focused field that the subclass reports as edited but not yet moved
    // into the element.
    bool Zmieniony = Element->CzyNowyLubZmieniony();
    P->SetVisible(CzyPokazacZastosuj(Zmieniony));
    P->SetEnabled(P->Visible() && Moze && (Zmieniony || CzyPoleZmienione(AktywnaKontrolka())));
  }
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVFormularzElementu::Zapisz(bool& Nowy) {
  ZatwierdzAktywnaKontrolke();
  // Should the transfer, the save or a hook throw, the controls are refilled from the element
  // before the exception leaves.
  auto Przywrocenie = ScopeFail([&] { DaneDoKontrolek(); });
  KontrolkiDoDanych();
  if (Application->MessageBox("Czy na pewno zapisać ?", Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  PrzedZapisem();
  // Read in the run: a repeat, or a commit settled at its start, may have
  // made the element new again.
  WTransakcji(Wykazy->BazaDanych, [&] {
    Nowy = Element->CzyNowy();
    ZapiszElement(Nowy);
  });
  return true;
}

bool TFmHLVFormularzElementu::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                bool Dozwolony) {
  // An error from the after-save hook is shown and swallowed: the element is stored by then, so
  // the card still closes or stays marked as saved.
  auto PoZatwierdzeniuPokazujac = [this](bool Nowy) {
    try {
      PoZatwierdzeniu(Nowy);
    } catch (const std::exception& E) {
      EMException::ShowExceptionNow(&E);
    }
  };
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony || !CzyMoznaEdytowac()) return false;
    bool Nowy = false;
    if (Zapisz(Nowy)) {
      OznaczJakoZapisany();
      PoZatwierdzeniuPokazujac(Nowy);
      SetModalResult(mrOk);
    } else {
      // Answered No: the controls show the element again, which already holds the values just
      // taken from them.
      DaneDoKontrolek();
    }
    return true;
  }
  if (Przycisk->HasName("Zastosuj")) {
    if (!Dozwolony || !CzyMoznaEdytowac()) return false;
    bool Zmieniony = Element->CzyNowyLubZmieniony();
    // Zmieniony goes by reference, so the subclass may adjust it; a press is refused whenever the
    // button would be hidden.
    if (!CzyPokazacZastosuj(Zmieniony)) return false;
    bool Nowy = false;
    if (Zapisz(Nowy)) {
      {
        auto Sprzatanie = ScopeFail([&] { DaneDoKontrolek(); });
        // Read back as stored: pending changes go, a new element gets its row.
        Element->Wczytaj(Element->GetId());
      }
      OznaczJakoZapisany();
      PoZatwierdzeniuPokazujac(Nowy);
    }
    // Runs after success and after No alike, so the card always shows what the element now holds.
    DaneDoKontrolek();
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    int Wynik = mrCancel;
    if (Zapisany) {
      // Example: saved with Shift+F2, then edited again; Esc asks whether to drop the new edits,
      // and choosing to stay returns true with the card still open.
      if (Element->CzyNowyLubZmieniony() && !CzyPorzucicZmiany()) return true;
      Wynik = mrOk;  // saved while the card was open
    }
    SetModalResult(Wynik);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVFormularzElementu::FormCloseQuery(TObject*, bool& CanClose) {
  // Only a cancel asks about unsaved changes; Anuluj after an earlier save leaves with mrOk and so
  // is not asked a second time here.
  if (ModalResult() == mrCancel && Element->CzyNowyLubZmieniony() && !CzyPorzucicZmiany()) {
    CanClose = false;
    return;
  }
  try {
    // Zatwierdzony is true for any result but mrCancel; an error from the check is shown and the
    // card closes anyway.
    if (!CzyMoznaZamknac(ModalResult() != mrCancel, BylNowy)) CanClose = false;
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
  }
}

void TFmHLVFormularzElementu::WczytajUstawieniaKarty() {
  std::string Klucz;
  KluczUstawien(Klucz);
  Klucz = "Formularze\\" + Klucz;
  TQelListOfIntegers Lista(16);
  // Placement and the integer list are read first, the subclass's own settings next, and only then
  // are the integers applied.
  WczytajUstawienia(Klucz, &Lista);
  WczytajUstawieniaFormularza(Klucz);
  UstawParametry(&Lista);
}

void TFmHLVFormularzElementu::ZapiszUstawieniaKarty() {
  std::string Klucz;
  KluczUstawien(Klucz);
  Klucz = "Formularze\\" + Klucz;
  TQelListOfIntegers Lista(16);
  PobierzParametry(&Lista);
  ZapiszUstawienia(Klucz, &Lista);
  ZapiszUstawieniaFormularza(Klucz);
}
