/*
 * Dialog for a contractor's FTP account password, reusing the framework's typed-twice password
 * dialog with its own texts. PodajHasloFTPWOknie opens it with empty fields, loads and stores its
 * window settings, and hands back the trimmed password only when OK closes it.
 */
#include "backoffice/dictionaries/contractors/Fhlvpwd.h"

#include <memory>

#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVPWD::TFmHLVPWD(TComponent* owner) : TFmHLVPierwszeHaslo(owner) {
  SetName("FmHLVPWD");
  SetCaption("Podaj hasło konta FTP");
  LblHaslo1->SetCaption("Początkowe hasło:");
  LblHaslo2->SetCaption("Powtórz hasło:");
  StatBar->FindButton("Anuluj")->SetText("Pozostaw dotychczasowe");
}

bool PodajHasloFTPWOknie(std::string& haslo) {
  std::unique_ptr<TFmHLVPWD> Okno(new TFmHLVPWD(nullptr));
  Okno->WczytajUstawienia("Okna\\FTP_PWD", nullptr);
  Okno->EdHaslo1->SetText("");
  Okno->EdHaslo2->SetText("");
  Okno->OdswiezStan();
  // Settings are stored whether the dialog closed with OK or not; on cancel haslo is left as the
  // caller passed it.
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia("Okna\\FTP_PWD", nullptr);
  if (Wynik) haslo = Trim(Okno->EdHaslo1->GetText());
  return Wynik;
}
