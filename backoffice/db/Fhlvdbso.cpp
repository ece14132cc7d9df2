/*
 * Asks the logged-in user to type their password again before an irreversible service operation,
 * and checks it against the password stored in the database. The constructor builds the warning
 * sign, the warning text and a masked password edit. WeryfikujHasloPrzedOperacjaSerwisowa shows
 * the window modally. Each OK press runs one SprawdzHaslo check. A wrong password costs one
 * attempt and leaves the window open until no attempts are left. A missing or inactive user ends
 * all attempts at once.
 */
#include "backoffice/db/Fhlvdbso.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "library/core/Qelerror.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVPrzedOperacjaSerwisowa::TFmHLVPrzedOperacjaSerwisowa(TComponent* AOwner, THLVBazaDanych* ABaza, int AProby)
    : TFmHLVDBDlgBase(AOwner), Baza(ABaza), PozostaloProb(AProby) {
  SetName("FmHLVPrzedOperacjaSerwisowa");
  SetCaption("Weryfikacja hasła użytkownika");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(430);
  SetClientHeight(170);
  Image1 = UtworzKontrolke<TImage>(this, "Image1", 8, 8, 32, 32);
  {
    // The warning sign: a yellow triangle with an exclamation mark.
    TBitmap Znak(32, 32);
    TCanvas* C = Znak.Canvas();
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(TRect(0, 0, 32, 32));
    C->Brush()->SetColor(clYellow);
    C->Pen()->SetColor(clBlack);
    // The triangle's apex is at the top centre and its base lies along row 29. The two black
    // rectangles below, three pixels wide in columns 15 to 17, draw the mark's bar and its dot.
    C->Polygon({TPoint(16, 2), TPoint(30, 29), TPoint(2, 29)});
    C->Brush()->SetColor(clBlack);
    C->FillRect(TRect(15, 11, 18, 21));
    C->FillRect(TRect(15, 23, 18, 26));
    Image1->Picture()->Bitmap()->Assign(&Znak);
  }
  int Y = 8;
  int N = 1;
  // Each line gets its own label, 16 pixels below the one before. After the five lines Y is 88, so
  // the question label sits at 96, and the password label and edit sit at 120 and 116.
  for (const char* Tekst : {"UWAGA: Operacje serwisowe są potencjalnie niebezpieczne",
                            "dla danych do tej pory zgromadzonych w bazie.",
                            "Dokonanych zmian nie da się już cofnąć, dlatego",
                            "ważne jest żeby były one dokładnie przemyślane.", "Zaleca się wcześniejszą archiwizację bazy."}) {
    UtworzEtykiete(this, "LblUwaga" + std::to_string(N++), Tekst, 52, Y, clMaroon);
    Y += 16;
  }
  UtworzEtykiete(this, "LblKontynuowac", "Jeżeli jesteś pewien że należy kontynuować,", 52, Y + 8);
  auto* Lbl = UtworzEtykiete(this, "LblHaslo", "to wprowadź swoje hasło:", 52, Y + 32);
  EdHaslo = UtworzKontrolke<TEdit>(this, "EdHaslo", 210, Y + 28, 160, 21);
  EdHaslo->SetPasswordChar('*');
  Lbl->FocusControl = EdHaslo;
  DodajPrzycisk(StatBar, "OK", "Wiem co robię", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnuję", ShortCut(VK_ESCAPE, TShiftState()));
}

void TFmHLVPrzedOperacjaSerwisowa::SprawdzHaslo() {
  // Cleared first, so an attempt that throws leaves it false.
  Zweryfikowane = false;
  try {
    auto Q = std::make_unique<TKMQuery>(nullptr);
    Baza->PowiazQuery(Q.get());
    TStringList L;
    L.Add(std::string("select Haslo from Uzytkownik\r\n") + "where UzId = " + std::to_string(Baza->GetUzId()) + "\r\n" +
          "and Aktywny <> 0");
    Q->SetSQL(&L);
    Q->Open();
    // No active row for this user id means no attempt can succeed. Zeroing the count makes the OK
    // handler close the window with mrCancel once the error has been shown.
    if (Q->Eof()) {
      PozostaloProb = 0;
      throw EHLVDBError(1004);
    }
    const std::string Zapisane = Trim(Q->FieldByName("Haslo")->GetAsString());
    // The typed password, trimmed, is encoded with the database identifier and compared with the
    // stored, trimmed value. The stored value is never decoded.
    if (Baza->KodujHasloUzytkownika(Baza->GetIdentyfikator(), Trim(EdHaslo->GetText())) != Zapisane) {
      --PozostaloProb;
      throw EHLVDBError(1006);
    }
    Zweryfikowane = true;
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
  }
}

bool TFmHLVPrzedOperacjaSerwisowa::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                     bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    SprawdzHaslo();
    // A verified password closes the window with mrOk, and a failure with attempts left keeps it
    // open. For example, with AProby 3 the third wrong password brings PozostaloProb to 0 and
    // closes the window with mrCancel.
    if (Zweryfikowane)
      SetModalResult(mrOk);
    else if (PozostaloProb <= 0)
      SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) return Anuluj(Dozwolony);
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool WeryfikujHasloPrzedOperacjaSerwisowa(THLVBazaDanych* Baza, int AProby) {
  // The window has no owner, so the unique_ptr destroys it when the function returns.
  std::unique_ptr<TFmHLVPrzedOperacjaSerwisowa> Okno(new TFmHLVPrzedOperacjaSerwisowa(nullptr, Baza, AProby));
  Okno->WczytajUstawienia("Okna\\PrzedOperacjaSerwisowa", nullptr);
  // Cleared after the saved window settings are loaded, so no earlier text is ever shown.
  Okno->EdHaslo->SetText("");
  Okno->DaneDoKontrolek();
  const bool OK = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\PrzedOperacjaSerwisowa", nullptr);
  // Both conditions are checked, so a close by any route other than a verified OK press returns
  // false.
  return OK && Okno->Zweryfikowane;
}
