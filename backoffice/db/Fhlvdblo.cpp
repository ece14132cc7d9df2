/*
 * Implements the log-in window in three modes fixed by the constructor flags: connecting and
 * logging in (Zaloguj), checking the current user's password again (SprawdzHaslo), and switching
 * user on the open connection (ZmienUzytkownika). OK calls the routine of the mode. Each routine
 * sets Sukces, and on any exception Odrzuc spends one attempt, so OK closes the window with OK on
 * success and with Cancel once PozostaloProb reaches zero. Choosing a connection in the combo box
 * reconnects the shared THLVBazaDanych session and refreshes the user fields from it.
 * PolaczPrzezOkno drives the connecting mode and SprawdzWOknie drives the other two.
 */
#include "backoffice/db/Fhlvdblo.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "library/core/Qelerror.h"
#include "library/controls/Cfgparam.h"
#include "backoffice/db/Uhlvupr.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CursorGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Connection names are compared trimmed and with letter case ignored, so " Main " and "MAIN" give
// the same key.
std::string Klucz(const std::string& S) { return AnsiUpperCase(Trim(S)); }

// A query of the window's own on the session's link, open on SQL.
std::unique_ptr<TKMQuery> Otworz(THLVBazaDanych* Baza, const std::string& SQL) {
  // The query has no owner; the returned pointer owns it, and it is freed when that pointer goes.
  auto Q = std::make_unique<TKMQuery>(nullptr);
  Baza->PowiazQuery(Q.get());
  TStringList L;
  L.Add(SQL);
  Q->SetSQL(&L);
  Q->Open();
  return Q;
}

}  // namespace

// PozostaloProb is at least 1, so a zero or negative count still allows one attempt.
TFmHLVDBLogin::TFmHLVDBLogin(TComponent* AOwner, THLVBazaDanych* ABaza, int AProby, bool ATrybPolaczenia,
                             bool ATrybZmianyUzytkownika, bool AZmianaPolaczeniaDozwolona)
    : TFmHLVDBDlgBase(AOwner),
      Baza(ABaza),
      PozostaloProb(AProby > 0 ? AProby : 1),
      TrybPolaczenia(ATrybPolaczenia),
      TrybZmianyUzytkownika(ATrybZmianyUzytkownika),
      ZmianaPolaczeniaDozwolona(AZmianaPolaczeniaDozwolona) {
  SetName("FmHLVDBLogin");
  SetCaption("Weryfikacja hasła użytkownika");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  KeyPreview = true;
  SetClientWidth(360);
  SetClientHeight(150);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetBounds(8, 8, 32, 32);
  auto Wiersz = [this](TLabel*& L, const char* Nazwa, const char* Tekst, int Y) {
    L = new TLabel(this);
    L->SetName(Nazwa);
    L->SetParent(this);
    L->SetBounds(52, Y + 4, 100, 16);
    L->SetCaption(Tekst);
  };
  Wiersz(LblPolaczenie, "LblPolaczenie", "Połączenie:", 8);
  CbPolaczenie = new TComboBox(this);
  CbPolaczenie->SetName("CbPolaczenie");
  CbPolaczenie->SetParent(this);
  CbPolaczenie->SetStyle(csDropDownList);
  CbPolaczenie->SetBounds(156, 8, 196, 24);
  CbPolaczenie->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  Wiersz(LblIdentyfikator, "LblIdentyfikator", "Identyfikator:", 40);
  EdIdentyfikator = new TEdit(this);
  EdIdentyfikator->SetName("EdIdentyfikator");
  EdIdentyfikator->SetParent(this);
  EdIdentyfikator->SetBounds(156, 40, 196, 24);
  // Typing the identifier refreshes the bar, because OK is enabled only while the identifier is
  // not blank.
  EdIdentyfikator->OnChange = [this](TObject* S) { EdIdentyfikatorChange(S); };
  Wiersz(LblHaslo, "LblHaslo", "Hasło:", 72);
  EdHaslo = new TEdit(this);
  EdHaslo->SetName("EdHaslo");
  EdHaslo->SetParent(this);
  EdHaslo->SetPasswordChar('*');
  EdHaslo->SetBounds(156, 72, 196, 24);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja i wyjście z programu", ShortCut(VK_ESCAPE, TShiftState()));
}

bool TFmHLVDBLogin::ZnajdzUzytkownika(const std::string& AIdentyfikator, int& AUzId, std::string& AHaslo,
                                       std::string& AZapisany) {
  // The identifier is compared here, not with LIKE in the statement: "%" and
  // "_" are ordinary characters of an identifier, never wildcards.
  auto Q = Otworz(Baza, std::string("select UzId, Haslo, Identyfikator from Uzytkownik\r\n") +
                            "where Aktywny <> 0\r\n" + "order by UzId");
  // Reads every active user in UzId order and stops at the first match. When two stored
  // identifiers differ only in case or surrounding spaces, the one with the lowest UzId wins.
  for (TKMQuery* Z = Q.get(); !Z->Eof(); Z->Next()) {
      if (AnsiCompareText(Trim(Z->FieldByName("Identyfikator")->GetAsString()), AIdentyfikator) != 0) continue;
      AUzId = Z->FieldByName("UzId")->GetAsInteger();
      AHaslo = Z->FieldByName("Haslo")->GetAsString();
      // The stored spelling of the identifier is returned so that ZmienUzytkownika can encode the
      // password with it; the typed spelling may differ in case.
      AZapisany = Trim(Z->FieldByName("Identyfikator")->GetAsString());
      return true;
  }
  return false;
}

// Every failure costs one attempt, whether it was a wrong password or a connection error. The OK
// handler reads PozostaloProb to decide whether the window closes.
void TFmHLVDBLogin::Odrzuc(const std::exception* E, bool Pokaz) {
  --PozostaloProb;
  Sukces = false;
  if (Pokaz) EMException::ShowExceptionNow(E);
}

void TFmHLVDBLogin::WykonajUpgradeStruktury() { Baza->WykonajUpgradeStruktury(OstatniIdentyfikator); }

void TFmHLVDBLogin::Zaloguj() {
  // Acts only in connection mode, with a live connection and attempts left; otherwise it returns
  // and leaves Sukces as it was.
  if (!TrybPolaczenia || !Baza->GetPolaczenieAktywne() || PozostaloProb <= 0) return;
  Sukces = false;
  try {
    TCursorGuard Kursor;
    OstatniIdentyfikator = Trim(EdIdentyfikator->GetText());
    // The structure upgrade runs before the user is looked up, again on each attempt, and gets the
    // identifier as typed.
    WykonajUpgradeStruktury();
    int Id = -1;
    std::string Haslo, Zapisany;
    if (!ZnajdzUzytkownika(OstatniIdentyfikator, Id, Haslo, Zapisany)) throw EHLVDBError(1003);
    // The user is set on the session before the password is checked. The session's identifier is
    // then shown in the field and used to encode the typed password.
    Baza->UstawUzytkownika(Id);
    EdIdentyfikator->SetText(Baza->GetIdentyfikator());
    // Passwords are compared in encoded form, with both sides trimmed.
    if (Baza->KodujHasloUzytkownika(Baza->GetIdentyfikator(), Trim(EdHaslo->GetText())) != Trim(Haslo))
      throw EHLVDBError(1006);
    THLVUprawnienia U = Baza->GetUprawnienia();
    // Permission 60 is required of every user, and an application of type 8 also needs permission
    // 41.
    if (!U.test(60)) throw EHLVDBError(1029);
    if (Baza->GetTypAplikacji() == 8 && !U.test(41)) throw EHLVDBError(1018);
    Sukces = true;
  } catch (const std::exception& E) {
    // In quiet connection mode the error is not shown, but the attempt still counts.
    Odrzuc(&E, !THLVBazaDanych::GetCichePolaczenie());
  }
}

void TFmHLVDBLogin::SprawdzHaslo() {
  // Acts only in the verifying mode (neither connecting nor switching), with a live connection and
  // attempts left.
  if (TrybPolaczenia || TrybZmianyUzytkownika || !Baza->GetPolaczenieAktywne() || PozostaloProb <= 0) return;
  Sukces = false;
  try {
    auto Q = Otworz(Baza, std::string("select Haslo from Uzytkownik\r\n") + "where UzId = " +
                              std::to_string(Baza->GetUzId()) + "\r\n" + "and Aktywny <> 0");
    std::string Haslo;
    const bool Jest = !Q->Eof();
    if (Jest) Haslo = Q->FieldByName("Haslo")->GetAsString();
    // The query is released before the password is checked and before any throw.
    Q.reset();
    if (!Jest) {
      // A user who is inactive or gone keeps exactly one attempt, which Odrzuc then spends, so the
      // OK handler closes the window with Cancel at once.
      PozostaloProb = 1;
      throw EHLVDBError(1004);
    }
    if (Baza->KodujHasloUzytkownika(Baza->GetIdentyfikator(), Trim(EdHaslo->GetText())) != Trim(Haslo))
      throw EHLVDBError(1006);
    Sukces = true;
  } catch (const std::exception& E) {
    Odrzuc(&E, true);
  }
}

void TFmHLVDBLogin::ZmienUzytkownika() {
  // Every check runs on the new user before the session is touched. Rights are read for Id and
  // corrected by LogiczniePoprawUprawnienia, and only after all tests pass does the routine set
  // the user and begin a new session.
  if (!TrybZmianyUzytkownika || TrybPolaczenia || !Baza->GetPolaczenieAktywne() || PozostaloProb <= 0) return;
  Sukces = false;
  try {
    TCursorGuard Kursor;
    OstatniIdentyfikator = Trim(EdIdentyfikator->GetText());
    WykonajUpgradeStruktury();
    int Id = -1;
    std::string Haslo, Zapisany;
    if (!ZnajdzUzytkownika(OstatniIdentyfikator, Id, Haslo, Zapisany)) throw EHLVDBError(1003);
    // The password is encoded with the stored identifier of the new user, because the session
    // still holds the previous user.
    if (Baza->KodujHasloUzytkownika(Zapisany, Trim(EdHaslo->GetText())) != Trim(Haslo)) throw EHLVDBError(1006);
    THLVUprawnienia U;
    Baza->WczytajUprawnieniaUzytkownika(U, -1, Id);
    LogiczniePoprawUprawnienia(U, nullptr);
    if (!U.test(60)) throw EHLVDBError(1029);
    if (Baza->GetTypAplikacji() == 8 && !U.test(41)) throw EHLVDBError(1018);
    Baza->UstawUzytkownika(Id);
    EdIdentyfikator->SetText(Baza->GetIdentyfikator());
    Baza->KolejnaSesja();
    Sukces = true;
  } catch (const std::exception& E) {
    Odrzuc(&E, true);
  }
}

void TFmHLVDBLogin::DaneDoKontrolek() {
  // Once the window is filled for showing, quiet mode is turned off. Only the automatic attempt in
  // PolaczPrzezOkno, made before this, can fail without a message.
  THLVBazaDanych::SetCichePolaczenie(false);
  TFmHLVDBDlgBase::DaneDoKontrolek();
}

void TFmHLVDBLogin::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // A connection change is acted on only in connection mode, and only when changing is allowed or
  // nothing is connected yet.
  if (Kontrolka == CbPolaczenie && TrybPolaczenia && (ZmianaPolaczeniaDozwolona || !Baza->GetPolaczenieAktywne())) {
    // Disconnects and then refreshes the user fields, which leaves them disabled and the password
    // empty, and clears the identifier.
    auto Wyczysc = [this] {
      Baza->Odlacz();
      DaneDoKontrolki(EdIdentyfikator);
      DaneDoKontrolki(EdHaslo);
      EdIdentyfikator->SetText("");
    };
    const int I = CbPolaczenie->ItemIndex();
    if (I < 0) {
      Wyczysc();
    } else {
      const std::string Nazwa = CbPolaczenie->Items()->Get(I);
      // Reconnects only when another name was chosen or the session is down; choosing the
      // connection that is already live does nothing.
      if (Klucz(Nazwa) != Klucz(Baza->GetNazwaPolaczenia()) || !Baza->GetPolaczenieAktywne()) {
        TCursorGuard Kursor;
        // If this block is left by an exception, the session is disconnected and the fields are
        // cleared before the exception goes on to the caller.
        auto Sprzatanie = ScopeFail([&] { Wyczysc(); });
        // A live link is dropped, and two seconds pass, before the new connection is made.
        if (Baza->GetPolaczenieAktywne()) {
          Wyczysc();
          Sleep(2000);
        }
        TMConfig Grupa(nullptr);
        THLVBazaDanych::WczytajParametryPolaczenia(&Grupa, Nazwa);
        Baza->DostosujDoParametrowPolaczenia(&Grupa, Nazwa);
        Baza->WewnPolacz();
        DaneDoKontrolki(EdIdentyfikator);
        DaneDoKontrolki(EdHaslo);
        EdIdentyfikator->SetText(Baza->GetIdentyfikator());
        // Focus goes to the identifier when the session gives none, otherwise straight to the
        // password.
        SetActiveControl(Trim(EdIdentyfikator->GetText()).empty() ? static_cast<TWinControl*>(EdIdentyfikator)
                                                                   : EdHaslo);
      }
    }
  }
  TFmHLVDBDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVDBLogin::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter in the password field acts as OK, and the field does not move on. If OK is disabled or
  // the click was not handled, focus goes back to the identifier.
  if (Kontrolka != EdHaslo || CtrlEnter) {
    TFmHLVDBDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
    return;
  }
  Dalej = false;
  TMStatusButton* OK = StatBar->FindButton("OK");
  bool Handled = false;
  if (OK && OK->Enabled()) StatBarButtonClick(StatBar, OK, Handled);
  if (!Handled) SetActiveControl(EdIdentyfikator);
}

void TFmHLVDBLogin::DaneDoKontrolki(TWinControl* Kontrolka) {
  const bool Polaczony = Baza->GetPolaczenieAktywne();
  if (Kontrolka == CbPolaczenie) {
    // With no live connection no entry is selected, even one that was chosen earlier.
    int Wybrany = -1;
    if (Polaczony)
      for (int I = 0; I < CbPolaczenie->Items()->Count(); ++I)
        if (Klucz(CbPolaczenie->Items()->Get(I)) == Klucz(Baza->GetNazwaPolaczenia())) {
          Wybrany = I;
          break;
        }
    CbPolaczenie->SetItemIndex(Wybrany);
    CbPolaczenie->SetEnabled(TrybPolaczenia && (ZmianaPolaczeniaDozwolona || !Polaczony));
  } else if (Kontrolka == EdIdentyfikator) {
    EdIdentyfikator->SetEnabled(Polaczony && (TrybPolaczenia || TrybZmianyUzytkownika));
  } else if (Kontrolka == EdHaslo) {
    EdHaslo->SetEnabled(Polaczony);
    if (!Polaczony) EdHaslo->SetText("");
  }
  TFmHLVDBDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVDBLogin::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* OK = Pasek->FindButton("OK")) {
    OK->SetEnabled(Baza->GetPolaczenieAktywne() && !Trim(EdIdentyfikator->GetText()).empty());
    // OK lists Enter as a second key only while the password field has focus, which matches
    // ObsluzEnter.
    OK->SetShortCutText(ActiveControl() == EdHaslo ? "F2, Enter" : "");
  }
  TFmHLVDBDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVDBLogin::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    if (Trim(EdIdentyfikator->GetText()).empty()) return false;
    if (TrybPolaczenia)
      Zaloguj();
    else if (TrybZmianyUzytkownika)
      ZmienUzytkownika();
    else
      SprawdzHaslo();
    // Success closes with OK, and a failure with attempts left keeps the window open. Example:
    // AProby 3 and three wrong passwords take PozostaloProb from 3 to 2, 1 and 0, and the third
    // attempt closes the window with Cancel.
    if (Sukces)
      SetModalResult(mrOk);
    else if (PozostaloProb <= 0)
      SetModalResult(mrCancel);
    // Returns true even on failure, so F2 or Enter is used up and not passed to the field.
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVDBLogin::EdIdentyfikatorChange(TObject*) { OdswiezStan(); }

bool PolaczPrzezOkno(THLVBazaDanych* Baza, const std::string& ANazwa, int AProby, const std::string& AIdentyfikator,
                     const std::string& AHaslo, bool AZmianaPolaczeniaDozwolona) {
  Baza->Odlacz();
  // Any exception that leaves this function disconnects the session.
  auto Sprzatanie = ScopeFail([&] { Baza->Odlacz(); });
  std::unique_ptr<TFmHLVDBLogin> Okno(new TFmHLVDBLogin(nullptr, Baza, AProby, true, false, AZmianaPolaczeniaDozwolona));
  Okno->WczytajUstawienia("Okna\\Login", nullptr);
  Okno->SetCaption("Identyfikacja użytkownika");
  THLVBazaDanych::WczytajPolaczenia(Okno->CbPolaczenie->Items());
  Okno->CbPolaczenie->SetItemIndex(-1);
  Okno->EdIdentyfikator->SetText("");
  Okno->EdHaslo->SetText("");
  TStrings* Polaczenia = Okno->CbPolaczenie->Items();
  int Wybrane = -1;
  // The requested connection is looked up by key, and the first match is taken.
  for (int I = 0; I < Polaczenia->Count() && Wybrane < 0; ++I)
    if (Klucz(Polaczenia->Get(I)) == Klucz(ANazwa)) Wybrane = I;
  // With nothing chosen the user's fields take no input: the only
  // connection there is needs no choosing.
  if (Wybrane < 0 && Polaczenia->Count() == 1) Wybrane = 0;
  if (Wybrane >= 0) {
    Okno->CbPolaczenie->SetItemIndex(Wybrane);
    try {
      // Connecting may throw. When changing is not allowed, the error leaves the function.
      // Otherwise the error is shown, unless quiet mode is on, and the user may pick another
      // connection.
      Okno->KontrolkaDoDanych(Okno->CbPolaczenie);
    } catch (const std::exception& E) {
      if (!AZmianaPolaczeniaDozwolona) throw;
      if (!THLVBazaDanych::GetCichePolaczenie()) EMException::ShowExceptionNow(&E);
      Okno->CbPolaczenie->SetItemIndex(-1);
    }
  }
  // An identifier given with a live connection is tried at once, before the window is shown. A
  // password of "\b" only fills in the identifier and leaves the password to be typed.
  if (Baza->GetPolaczenieAktywne() && !Trim(AIdentyfikator).empty()) {
    Okno->EdIdentyfikator->SetText(Trim(AIdentyfikator));
    if (AHaslo != "\b") {
      Okno->EdHaslo->SetText(Trim(AHaslo));
      Okno->Zaloguj();
    }
  }
  bool Przerwano = false;
  // The window appears only when the automatic log-in did not succeed and attempts remain; a
  // failed automatic attempt has already spent one.
  if (!Okno->Sukces && Okno->PozostaloProb > 0) {
    Okno->DaneDoKontrolek();
    Okno->ShowModal();
    Okno->ZapiszUstawienia("Okna\\Login", nullptr);
    // Cancelled, not closed by the last of the attempts, nor unanswered
    // with nobody there to answer it.
    Przerwano = !Okno->Sukces && Okno->PozostaloProb > 0 && !Application->Unattended;
  }
  // The next log-in offers the connection chosen now.
  if (Okno->Sukces)
    THLVBazaDanych::ZapiszDomyslnePolaczenie(Baza->GetNazwaPolaczenia());
  else
    Baza->Odlacz();
  return Przerwano;
}

namespace {

bool SprawdzWOknie(THLVBazaDanych* Baza, int AProby, bool Zmiana) {
  // Returns false without showing anything when there is no live connection. The window is never
  // in connection mode, so the combo box stays disabled, and the identifier can be edited only
  // when switching user. Each mode keeps its placement under its own key.
  if (!Baza->GetPolaczenieAktywne()) return false;
  std::unique_ptr<TFmHLVDBLogin> Okno(new TFmHLVDBLogin(nullptr, Baza, AProby, false, Zmiana, false));
  const char* Klucz = Zmiana ? "Okna\\ZmianaUzytkownika" : "Okna\\WeryfikacjaHasla";
  Okno->WczytajUstawienia(Klucz, nullptr);
  Okno->SetCaption(Zmiana ? "Zmiana użytkownika" : "Weryfikacja hasła użytkownika");
  THLVBazaDanych::WczytajPolaczenia(Okno->CbPolaczenie->Items());
  Okno->EdIdentyfikator->SetText(Baza->GetIdentyfikator());
  Okno->EdHaslo->SetText("");
  Okno->DaneDoKontrolek();
  Okno->ShowModal();
  Okno->ZapiszUstawienia(Klucz, nullptr);
  return Okno->Sukces;
}

}  // namespace

bool WeryfikujHasloWOknie(THLVBazaDanych* Baza, int AProby) { return SprawdzWOknie(Baza, AProby, false); }

bool ZmienUzytkownikaWOknie(THLVBazaDanych* Baza, int AProby) { return SprawdzWOknie(Baza, AProby, true); }
