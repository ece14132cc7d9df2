/*
 * Shows the notice that the user lacks rights to write machine-wide settings, with a drawn picture
 * of a shortcut's context menu whose run-as-administrator item is ringed in red. Also tests
 * whether the process has those rights, by its user id and group names. The notice has one button,
 * which closes it with mrCancel. PokazBrakUprawnienDoRejestru shows it modally, between loading
 * and storing its window settings.
 */
#include "backoffice/db/Fhlvdbuz.h"

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "backoffice/db/Fhlvnoup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A shortcut's context menu with the "run as administrator" item marked.
void NarysujObraz(TImage* Obraz) {
  TBitmap B(451, 267);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect(0, 0, 451, 267));
  C->Brush()->SetColor(clBtnFace);
  C->Rectangle(150, 30, 400, 240);
  const char* Pozycje[] = {"Otwórz", "Uruchom jako administrator", "Rozwiąż problemy ze zgodnością",
                           "Przypnij do paska zadań", "Wytnij", "Kopiuj", "Właściwości"};
  // Items are 27 pixels apart starting at y 42, so the second item's text starts at 69, inside the
  // red frame drawn below from 64 to 90.
  for (int I = 0; I < 7; ++I) C->TextOut(165, 42 + I * 27, Pozycje[I]);
  // A clear brush keeps the frame from painting over the item text.
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(clRed);
  C->Pen()->SetWidth(3);
  C->Rectangle(157, 64, 393, 90);
  // Assign copies the bitmap into the picture before B goes out of scope.
  Obraz->Picture()->Bitmap()->Assign(&B);
}

}  // namespace

TFmHLVDBNoUserPrivileges::TFmHLVDBNoUserPrivileges(TComponent* AOwner) : TFmHLVDBDlgBase(AOwner) {
  SetName("FmHLVDBNoUserPrivileges");
  SetCaption("Brak uprawnień w systemie do zapisu konfiguracji");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(560);
  SetClientHeight(400);
  const char* Linie[] = {
      "W systemie operacyjnym jest włączona Kontrola Konta Użytkownika (UAC).",
      "Program próbuje zapisać na stanowisku ustawienia, które wolno zmieniać tylko użytkownikowi",
      "o uprawnieniach administratora. Jeśli takie ustawienia mają być zapisywane, należy uruchomić",
      "aplikację w trybie administratora (menu prawego przycisku, opcja \"uruchom jako administrator\")...",
      "i w oknie, ktore się pojawi, zezwolić na wprowadzanie zmian przez program na tym komputerze."};
  int Y = 8;
  // Each label takes 18 pixels, and the picture goes after the fourth. The labels sit at 8, 26, 44
  // and 62, the picture runs from 82 to 349, and the fifth label sits at 353.
  for (int I = 0; I < 5; ++I) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetName("Label" + std::to_string(I + 1));
    L->SetBounds(8, Y, 544, 16);
    L->SetCaption(Linie[I]);
    Y += 18;
    if (I == 3) {
      Obraz = new TImage(this);
      Obraz->SetParent(this);
      Obraz->SetBounds(54, Y + 2, 451, 267);
      NarysujObraz(Obraz);
      // This is 267 for the picture plus 2 pixels above and 4 below.
      Y += 273;
    }
  }
  DodajPrzycisk(StatBar, "Anuluj", "Powrót", ShortCut(VK_ESCAPE, TShiftState()));
  // Grows the window if the labels reach past its 560 by 400 client area.
  DopasujOknoDoEtykiet(this);
}

bool TFmHLVDBNoUserPrivileges::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                 bool Dozwolony) {
  if (!Przycisk->HasName("Anuluj"))
    return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
  if (!Dozwolony) return false;
  SetModalResult(mrCancel);
  return true;
}

bool CzyUzytkownikJestAdministratorem() {
  if (geteuid() == 0) return true;
  // getgroups with a zero count returns how many groups there are; the second call fills the
  // vector.
  int N = getgroups(0, nullptr);
  std::vector<gid_t> Grupy(N > 0 ? N : 0);
  if (N < 0 || getgroups(N, Grupy.data()) < 0) {
    Application->MessageBox(Format("Nie udało się sprawdzić uprawnień. Kod błędu: %d", errno),
                            "Błąd podczas sprawdzania uprawnień", MB_OK | MB_ICONERROR);
    return true;
  }
  for (gid_t G : Grupy) {
    const group* Gr = getgrgid(G);
    // Groups with no entry in the group database are skipped.
    if (!Gr) continue;
    for (const char* Nazwa : {"sudo", "wheel", "admin"})
      if (std::strcmp(Gr->gr_name, Nazwa) == 0) return true;
  }
  return false;
}

void PokazBrakUprawnienDoRejestru(bool Autostart) {
  std::unique_ptr<TFmHLVDBNoUserPrivileges> Okno(new TFmHLVDBNoUserPrivileges(nullptr));
  if (Autostart) Okno->SetCaption("Brak uprawnień do zmiany autostartu programów");
  // The window settings are loaded before the modal run and stored after it, under the same key.
  Okno->WczytajUstawienia("Okna\\BrakUprawnienDoRejestru", nullptr);
  Okno->ShowModal();
  Okno->ZapiszUstawienia("Okna\\BrakUprawnienDoRejestru", nullptr);
}
