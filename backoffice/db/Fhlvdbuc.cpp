/*
 * Edits the day-closing service's connection, user and three timings in a dialog, and writes them
 * through THLVBazaDanych on OK. The constructor builds the controls, reads the stored settings
 * into the fields, and fills the connection list with a first item that means no connection.
 * DaneDoKontrolki shows the fields in the controls and KontrolkaDoDanych takes edits back; both
 * are keyed by the control. The three number editors map to the int fields by position through
 * NumerEdytora and Liczba. Every change to them, whether typed or stepped with the editor's
 * buttons, is followed by Popraw.
 */
#include "backoffice/db/Fhlvdbuc.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVDBUstawieniaUslugiZamk::TFmHLVDBUstawieniaUslugiZamk(TComponent* AOwner, THLVBazaDanych* ABaza)
    : TFmHLVDBDlgBase(AOwner), Baza(ABaza) {
  SetName("FmHLVDBUstawieniaUslugiZamk");
  SetCaption("Konfiguracja połączenia z bazą dla usługi \"Zamykanie dnia\"");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(500);
  SetClientHeight(170);
  UtworzEtykiete(this, "LblBaza", "Usługa łączy się z bazą:", 8, 12);
  CbBaza = UtworzKontrolke<THLVComboBox>(this, "CbBaza", 190, 8, 270, 21);
  UtworzEtykiete(this, "LblUzytkownik", "...jako użytkownik:", 8, 40);
  EdUzytkownik = UtworzKontrolke<TEdit>(this, "EdUzytkownik", 190, 36, 270, 21);
  // Builds one row: a label, a number editor at x 220, and a trailing label. The labels sit 3
  // pixels below the editor's top, so the row at 68 has its labels at 71.
  auto Wiersz = [this](const char* Nazwa, const char* Przed, const char* Po, int Y, const TMGridButtonClickEvent& P) {
    UtworzEtykiete(this, std::string("LblPrzed") + Nazwa, Przed, 8, Y + 3);
    auto* E = UtworzEdytorLiczby(this, std::string("MEd") + Nazwa, 220, Y, P);
    UtworzEtykiete(this, std::string("LblPo") + Nazwa, Po, 274, Y + 3);
    return E;
  };
  MEdOdczekac = Wiersz("Odczekac", "Po uruchomieniu usługi odczekać", "sekund przed pierwszym łączeniem", 68,
                       [this](TObject* S, int C, int R, bool& D) { MEdOdczekacButtonClick(S, C, R, D); });
  MEdProby = Wiersz("Proby", "Ponowne próby łączenia co", "sekund po niepowodzeniu", 96,
                    [this](TObject* S, int C, int R, bool& D) { MEdProbyButtonClick(S, C, R, D); });
  MEdKontrola = Wiersz("Kontrola", "Kontrolne połączenie co", "minut", 124,
                       [this](TObject* S, int C, int R, bool& D) { MEdKontrolaButtonClick(S, C, R, D); });
  // Picking from the list, closing it, or leaving the box all take the choice at once, so the user
  // box is cleared and enabled or disabled before the user reaches it.
  CbBaza->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  CbBaza->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbBaza->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  EdUzytkownik->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  DodajPrzycisk(StatBar, "OK", "Zapis ustawień lokalnych dla tego stanowiska", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));

  THLVBazaDanych::OdczytajUstawieniaUslugiZamykaniaDnia(Polaczenie, Uzytkownik, SekundOdczekacStart,
                                                        SekundOdczekacPoBledzie, MinutPrzerwy);
  THLVBazaDanych::WczytajPolaczenia(CbBaza->Items());
  // Item 0 stands for no connection. An index of 0 or less maps to an empty Polaczenie, and the
  // search in DaneDoKontrolki starts at 1.
  CbBaza->Items()->Insert(0, "<usługa nie używana>");
}

int TFmHLVDBUstawieniaUslugiZamk::NumerEdytora(TWinControl* Edytor) const {
  const TWinControl* Edytory[] = {MEdOdczekac, MEdProby, MEdKontrola};
  for (int I = 0; I < 3; ++I)
    if (Edytor == Edytory[I]) return I;
  return -1;
}

// Numer 0 gives the start seconds and 1 gives the retry seconds; any other value gives
// MinutPrzerwy, so callers pass only a NumerEdytora result of 0 or more.
int& TFmHLVDBUstawieniaUslugiZamk::Liczba(int Numer) {
  return Numer == 0 ? SekundOdczekacStart : Numer == 1 ? SekundOdczekacPoBledzie : MinutPrzerwy;
}

void TFmHLVDBUstawieniaUslugiZamk::Popraw() {
  // Hands all three values to THLVBazaDanych for correction together.
  THLVBazaDanych::PoprawUstawieniaUslugiZamykaniaDnia(SekundOdczekacStart, SekundOdczekacPoBledzie, MinutPrzerwy);
}

void TFmHLVDBUstawieniaUslugiZamk::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  const int N = NumerEdytora(Edytor);
  if (N < 0) {
    TFmHLVDBDlgBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
    return;
  }
  // These editors show the field's current number, not their own typed text; for example,
  // MinutPrzerwy 15 shows as "15".
  Tekst = std::to_string(Liczba(N));
}

void TFmHLVDBUstawieniaUslugiZamk::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == CbBaza) {
    // The same connection again leaves the user as typed.
    const int I = CbBaza->ItemIndex();
    // An index of -1, where nothing is picked, counts like item 0.
    if (I <= 0 || !AnsiSameText(Trim(CbBaza->Items()->Get(I)), Polaczenie)) {
      Polaczenie = I <= 0 ? std::string() : Trim(CbBaza->Items()->Get(I));
      Uzytkownik.clear();
      // Refreshes the user box, which empties and disables itself when no connection is set.
      DaneDoKontrolki(EdUzytkownik);
    }
  } else if (Kontrolka == EdUzytkownik) {
    // Without a connection the user box is disabled, and its text is not taken.
    if (!Polaczenie.empty()) Uzytkownik = Trim(EdUzytkownik->GetText());
  } else if (const int N = NumerEdytora(Kontrolka); N >= 0) {
    const std::string Tekst = Trim(static_cast<TMEditor*>(Kontrolka)->GetText());
    int Domyslne[3];
    // Defaults fill an empty editor: clearing the retry editor, for instance, gives
    // SekundOdczekacPoBledzie the value Domyslne[1].
    THLVBazaDanych::DomyslneUstawieniaUslugiZamykaniaDnia(Domyslne[0], Domyslne[1], Domyslne[2]);
    // A text that is no number counts as -1, which the correction makes 1.
    Liczba(N) = Tekst.empty() ? Domyslne[N] : StrToIntDef(Tekst, -1);
    // Correction runs after every typed value, so the fields hold only values that have passed
    // through Popraw.
    Popraw();
  }
  TFmHLVDBDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVDBUstawieniaUslugiZamk::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbBaza) {
    // A stored connection that is missing from the list, or no connection at all, selects item 0.
    // Names compare case-insensitively after trimming.
    int Wybrany = 0;
    for (int I = 1; I < CbBaza->Items()->Count(); ++I)
      if (AnsiSameText(Trim(CbBaza->Items()->Get(I)), Polaczenie)) {
        Wybrany = I;
        break;
      }
    CbBaza->SetItemIndex(Wybrany);
  } else if (Kontrolka == EdUzytkownik) {
    EdUzytkownik->SetText(Polaczenie.empty() ? std::string() : Uzytkownik);
    EdUzytkownik->SetEnabled(!Polaczenie.empty());
    EdUzytkownik->SetColor(Polaczenie.empty() ? clBtnFace : clWindow);
  } else if (NumerEdytora(Kontrolka) >= 0) {
    auto* E = static_cast<TMEditor*>(Kontrolka);
    // Drops any pending edit and repaints the editor; the text it shows for these editors comes
    // from TekstEdytora.
    E->CancelEditor();
    E->Invalidate();
  }
  TFmHLVDBDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVDBUstawieniaUslugiZamk::Krok(TMEditor* Edytor, bool Down) {
  // The step lands in the field, and Popraw corrects it before the editor is redrawn.
  Liczba(NumerEdytora(Edytor)) += Down ? -1 : 1;
  Popraw();
  DaneDoKontrolki(Edytor);
}

void TFmHLVDBUstawieniaUslugiZamk::MEdOdczekacButtonClick(TObject*, int, int, bool& Down) { Krok(MEdOdczekac, Down); }

void TFmHLVDBUstawieniaUslugiZamk::MEdProbyButtonClick(TObject*, int, int, bool& Down) { Krok(MEdProby, Down); }

void TFmHLVDBUstawieniaUslugiZamk::MEdKontrolaButtonClick(TObject*, int, int, bool& Down) { Krok(MEdKontrola, Down); }

bool TFmHLVDBUstawieniaUslugiZamk::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                     bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // All controls are copied to the fields first, so an edit still in progress counts.
    KontrolkiDoDanych();
    if (!Trim(Polaczenie).empty() && Trim(Uzytkownik).empty()) {
      PokazKontrolke(EdUzytkownik);
      Application->MessageBox("Nie wpisano nazwy użytkownika", "Niekompletna konfiguracja", MB_OK | MB_ICONWARNING);
      // Abort raises a silent exception, so the settings are not written and the modal result is
      // not set.
      Abort();
    }
    THLVBazaDanych::ZapiszUstawieniaUslugiZamykaniaDnia(Polaczenie, Uzytkownik, SekundOdczekacStart,
                                                       SekundOdczekacPoBledzie, MinutPrzerwy);
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) return Anuluj(Dozwolony);
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool PokazUstawieniaUslugiZamykaniaDnia(THLVBazaDanych* Baza) {
  // The window has no owner. The unique_ptr frees it after UruchomDialog returns, and the dialog's
  // result is passed back.
  std::unique_ptr<TFmHLVDBUstawieniaUslugiZamk> Okno(new TFmHLVDBUstawieniaUslugiZamk(nullptr, Baza));
  return UruchomDialog(Okno.get(), "Okna\\UslugaZamykaniaDnia");
}
