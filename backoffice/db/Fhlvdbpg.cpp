/*
 * Runs a job on the window's TMThread behind a modal progress window that refuses to close until
 * the job is over. A 150 ms timer steps the animation. Once the thread is no longer alive, the
 * timer closes the window with OK, or with Cancel after Przerwij. A collapsed window grows to its
 * saved size four seconds after it was created. WykonajZPostepemDB decides whether and how the
 * window is shown, using the time of the last visible close kept here. It answers false after a
 * cancel, after an error the thread reports, or after an EAbort out of the job.
 */
#include "backoffice/db/Fhlvdbpg.h"

#include "library/core/Qelerror.h"
#include "library/core/Qethread.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The time when a visible progress window last closed; zero until the first close.
TDateTime GOstatnieZamkniecie = 0;
// One second as a fraction of a day, the unit that TDateTime counts in.
const double Sekunda = 1.0 / 86400.0;

// Nine frames of a bar sweeping across, standing in for the stored animation.
void WypelnijAnimacje(TImageList* L) {
  // Nine frames of 61 by 45 pixels, each with a navy block 6 pixels wide moved 6 pixels right per
  // frame. Frame 0 spans x 4 to 10 and frame 8 spans x 52 to 58.
  L->SetSize(61, 45);
  for (int I = 0; I < 9; ++I) {
    TBitmap B(61, 45);
    B.Canvas()->Brush()->SetColor(clBtnFace);
    B.Canvas()->FillRect(TRect(0, 0, 61, 45));
    B.Canvas()->Brush()->SetColor(clNavy);
    B.Canvas()->FillRect(TRect(4 + I * 6, 14, 10 + I * 6, 31));
    L->Add(&B, nullptr);
  }
}

}  // namespace

TDateTime OstatnieZamkniecieProgressDB() { return GOstatnieZamkniecie; }

TFmHLVDBProgress::TFmHLVDBProgress(TComponent* AOwner, bool APrzerywalne, const std::string& ATekst,
                                   THLVZadanieDB AZadanie)
    : TFmHLVDBDlgBase(AOwner), Przerywalne(APrzerywalne), Zadanie(std::move(AZadanie)) {
  SetName("FmHLVDBProgress");
  SetCaption("Czekaj na zakończenie operacji...");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(457);
  SetClientHeight(82);
  PanImage = new TPanel(this);
  PanImage->SetParent(this);
  PanImage->SetBevelOuter(bvLowered);
  PanImage->SetBounds(8, 8, 63, 47);
  Image = new TImage(this);
  Image->SetParent(PanImage);
  Image->SetBounds(1, 1, 61, 45);
  Lbl1 = new TLabel(this);
  Lbl1->SetParent(this);
  Lbl1->SetBounds(80, 12, 369, 16);
  Lbl1->SetCaption("Poczekaj na zakończenie długotrwałej operacji...");
  Lbl2 = new TLabel(this);
  Lbl2->SetParent(this);
  Lbl2->SetBounds(80, 32, 369, 16);
  Lbl2->SetCaption(Trim(ATekst));
  ImLPrgr = new TImageList(this);
  WypelnijAnimacje(ImLPrgr);
  // The built-in frames are used unless the caller passes its own list.
  Animacja = ImLPrgr;
  Timer = new TTimer(this);
  Timer->SetEnabled(false);
  Timer->SetInterval(150);
  Timer->OnTimer = [this](TObject* S) { TimerTimer(S); };
  Thread = new TMThread(this);
  Thread->OnProcedure = [this](TMThread* S) { ThreadProcedure(S); };
  OnCloseQuery = [this](TObject* S, bool& C) { FormCloseQuery(S, C); };
  DodajPrzycisk(StatBar, "Przerwij", "Przerwij", ShortCut('P', TShiftState() << ssCtrl));
  CzasUtworzenia = Now();
  EndsByItself = true;
}

TFmHLVDBProgress::~TFmHLVDBProgress() {
  // The job holds this window: it must be over before the window goes.
  Thread->StopAndWait(10);
}

void TFmHLVDBProgress::Zwin() {
  // The size is saved so that Rozwin can restore it. With no border and a size of zero, the window
  // keeps its place but cannot be seen.
  ZapamietanaSzerokosc = Width();
  ZapamietanaWysokosc = Height();
  Zwiniete = true;
  SetBorderStyle(bsNone);
  SetBounds(Left(), Top(), 0, 0);
}

void TFmHLVDBProgress::Rozwin() {
  Zwiniete = false;
  SetBorderStyle(bsSingle);
  SetBounds(Left(), Top(), ZapamietanaSzerokosc, ZapamietanaWysokosc);
}

void TFmHLVDBProgress::TimerTimer(TObject*) {
  // The timer is off while a tick is handled and back on only while the thread is alive, so ticks
  // never pile up.
  Timer->SetEnabled(false);
  try {
    if (Zwiniete && Now() > CzasUtworzenia + 4 * Sekunda) Rozwin();
    if (!Zwiniete && Animacja && Animacja->Count() > 0) {
      // Steps to the next frame and wraps to 0 after the last one: with 9 frames, frame 8 goes to
      // 0. A negative number also resets to 0.
      if (++NumerKlatki >= Animacja->Count() || NumerKlatki < 0) NumerKlatki = 0;
      TBitmap B(Animacja->Width(), Animacja->Height());
      Animacja->Draw(B.Canvas(), 0, 0, NumerKlatki);
      Image->Picture()->Bitmap()->Assign(&B);
      Image->Invalidate();
    }
    if (Thread->GetAlive()) {
      Timer->SetEnabled(true);
    } else {
      Zakonczone = true;
      // Zakonczone is set before the modal result, because FormCloseQuery allows closing only once
      // it is true.
      SetModalResult(Przerwano ? mrCancel : mrOk);
    }
  } catch (const std::exception& E) {
    // On a failure in the tick, the job is told to stop, the error is shown, and the thread is
    // waited for before the window closes with Cancel.
    Thread->SetAlive(false);
    EMException::ShowExceptionNow(&E);
    Thread->StopAndWait(10);
    Zakonczone = true;
    SetModalResult(mrCancel);
  }
}

// No close request succeeds until the timer, or its error path, marks the job as ended.
void TFmHLVDBProgress::FormCloseQuery(TObject*, bool& CanClose) { CanClose = Zakonczone; }

void TFmHLVDBProgress::ThreadProcedure(TMThread*) {
  try {
    if (Zadanie) Zadanie(this);
  } catch (const EAbort&) {
    // The thread keeps no trace of the silent abort; the run must answer false.
    ZadaniePrzerwane = true;
    throw;
  }
}

void TFmHLVDBProgress::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* P = Pasek->FindButton("Przerwij")) {
    P->SetVisible(Przerywalne);
    // Once the job has been interrupted, the button stays visible but disabled.
    P->SetEnabled(Przerywalne && !Przerwano);
  }
}

bool TFmHLVDBProgress::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (!Przycisk->HasName("Przerwij"))
    return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
  // While collapsed the window cannot be seen, so its shortcut does nothing.
  if (!Przerywalne || Zwiniete) return false;
  // Przerwij only marks the thread as no longer alive. The window closes on the next tick that
  // finds the thread gone, and it closes with Cancel because Przerwano is set.
  Przerwano = true;
  Thread->SetAlive(false);
  OdswiezStan();
  return true;
}

bool WykonajZPostepemDB(const std::string& ATekst, bool APrzerywalne, TImageList* AAnimacja, THLVZadanieDB AZadanie) {
  // With no job, nothing is shown and the answer is true.
  if (!AZadanie) return true;
  std::unique_ptr<TFmHLVDBProgress> Okno(new TFmHLVDBProgress(nullptr, APrzerywalne, ATekst, std::move(AZadanie)));
  const TCursor Kursor = Screen->Cursor();
  // Restores the screen cursor on every exit, exceptions included.
  struct TPrzywroc {
    TCursor K;
    ~TPrzywroc() { Screen->SetCursor(K); }
  } Przywroc{Kursor};
  bool Wynik = true;
  Okno->Thread->SetAlive(true);
  Screen->SetCursor(crHourGlass);
  Okno->SetFormStyle(fsStayOnTop);
  if (AAnimacja) Okno->Animacja = AAnimacja;
  Okno->WczytajUstawienia("Okna\\ProgressDB", nullptr);
  Okno->DaneDoKontrolek();
  bool Pokaz = true;
  // A window created more than a second after the last visible close first waits 200 ms. If the
  // job is done by then, nothing is shown; otherwise the window starts collapsed and appears after
  // four seconds. Within a second of the last close, it appears at once at full size: with the
  // last close at T, a job at T plus 0.5 s is shown straight away.
  if (Okno->CzasUtworzenia > GOstatnieZamkniecie + Sekunda) {
    Sleep(200);
    if (!Okno->Thread->GetAlive())
      Pokaz = false;
    else
      Okno->Zwin();
  }
  if (Pokaz) {
    Okno->Timer->SetEnabled(true);
    Wynik = Okno->ShowModal() == mrOk;
    // The placement and the last-close time are saved only when the window was seen at full size.
    if (!Okno->Zwiniete) Okno->ZapiszUstawienia("Okna\\ProgressDB", nullptr);
    Okno->Timer->SetEnabled(false);
    if (!Okno->Zwiniete) GOstatnieZamkniecie = Now();
    // The thread is waited for before its exit error is read below.
    Okno->Thread->StopAndWait(100);
  }
  if (Okno->Thread->ShowExitError(false)) Wynik = false;
  if (Okno->ZadaniePrzerwane) Wynik = false;
  return Wynik;
}
