/*
 * Drives the progress window for both kinds of run. A one-shot job runs in ThreadProcedure on the
 * window's worker thread and reaches the window only through the message queue, which the timer
 * drains on the main thread; a cyclic step is called straight from the timer. State kept between
 * runs in this module (last position, the time the last visible window closed, the delay read
 * once) decides where a window appears and whether it shows at all. Each tick also advances the
 * animation, and the window closes once the run has ended and no operation-status window is open.
 */
#include "backoffice/framework/Fhlvprgr.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvusur.h"
#include "library/core/Qelerror.h"
#include "library/core/Qethread.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A text line (Rodzaj 0..2) or the bar position (3, in decimal) on its way
// from the job to the window.
struct THLVProgressMessage {
  uint8_t Rodzaj;
  std::string Tekst;
};

// TDateTime counts in days, so one second is 1/86400 of a day.
const double Sekunda = 1.0 / 86400.0;
const char* const KluczOkna = "Okna\\Progress";

// Main thread only.
TDateTime CzasZamknieciaOstatniego = 0;
// -1 until a visible window has been moved; after that, later windows open at that spot without
// reading the registry.
int OstatniaPozycjaX = -1, OstatniaPozycjaY = -1;
// -1 means not read yet; the read always yields 0..60, so WczytajOpoznienie reads the registry
// only once.
int OpoznieniePostepu = -1;

void WczytajOpoznienie() {
  if (OpoznieniePostepu < 0) OpoznieniePostepu = OdczytajOpoznieniePostepu();
}

// A null window makes every setter a no-op, so job code can run without one. The queue holds the
// message until ZastosujKomunikaty takes it or QueueDeleteData frees it.
void Kolejkuj(TFmHLVProgress* Okno, uint8_t Rodzaj, const std::string& Tekst) {
  if (!Okno) return;
  Okno->Queue->Put(new THLVProgressMessage{Rodzaj, Tekst}, 0);
}

// Puts back the screen cursor seen when the run began, on every way out including exceptions.
struct TKursor {
  TCursor Zapamietany = Screen->Cursor();
  ~TKursor() { Screen->SetCursor(Zapamietany); }
};

}  // namespace

TCustomForm* HLVOknoStatusuOperacji = nullptr;

int OdczytajOpoznieniePostepu() {
  int Wynik = 4;
  try {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    int V;
    if (R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja") && R.ValueExists("ProgressDelay") &&
        R.GetDataType("ProgressDelay") == rdInteger && R.TryReadInteger("ProgressDelay", V) && V >= 0)
      Wynik = V > 60 ? 60 : V;
  } catch (...) {
    // An unreadable setting keeps its default.
  }
  return Wynik;
}

TFmHLVProgress::TFmHLVProgress(TComponent* AOwner, bool APrzerywalne, THLVKrok AKrok, THLVZadanie AZadanie,
                               TDmHLVWDWykazy* AWykazy)
    : TFmHLVWDDlgBase(AOwner),
      Przerywalne(APrzerywalne),
      Wykazy(AWykazy),
      Zadanie(std::move(AZadanie)),
      Krok(std::move(AKrok)) {
  SetName("FmHLVProgress");
  SetCaption("Czekaj na zakończenie operacji...");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(457);
  SetClientHeight(82);
  SetFormStyle(fsStayOnTop);
  SetCursor(crHourGlass);
  PanImage = new TPanel(this);
  PanImage->SetParent(this);
  PanImage->SetBevelOuter(bvLowered);
  PanImage->SetBounds(8, 8, 63, 47);
  Image = new TImage(this);
  Image->SetParent(PanImage);
  Image->SetBounds(1, 1, 61, 45);
  // Three lines at y 4, 20 and 36; the bar at y 40 lies over the third line, which is why the two
  // are never visible together.
  TLabel** Etykiety[] = {&Lbl1, &Lbl2, &Lbl3};
  for (int I = 0; I < 3; ++I) {
    *Etykiety[I] = new TLabel(this);
    (*Etykiety[I])->SetParent(this);
    (*Etykiety[I])->SetName("Lbl" + std::to_string(I + 1));
    (*Etykiety[I])->SetBounds(80, 4 + 16 * I, 369, 16);
  }
  PrBar = new TProgressBar(this);
  PrBar->SetParent(this);
  PrBar->SetBounds(80, 40, 369, 15);
  PrBar->SetMin(0);
  PrBar->SetMax(100);
  PrBar->Step = 1;
  Timer = new TTimer(this);
  Timer->SetEnabled(false);
  Timer->SetInterval(150);
  Timer->OnTimer = [this](TObject* S) { TimerTimer(S); };
  Thread = new TMThread(this);
  Thread->OnProcedure = [this](TMThread* S) { ThreadProcedure(S); };
  Queue = new TMQueue(this);
  Queue->OnDeleteData = [this](TMQueue* S, void* D, int K) { QueueDeleteData(S, D, K); };
  OnCloseQuery = [this](TObject* S, bool& C) { FormCloseQuery(S, C); };
  DodajPrzycisk(StatBar, "Przerwij", "Przerwij", ShortCut('P', TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "StatusDump", "StatusDump", ShortCut('D', TShiftState() << ssCtrl));
  CzasUtworzenia = Now();
  EndsByItself = true;
}

TFmHLVProgress::~TFmHLVProgress() {
  // The job holds this window and its queue: it must be over first.
  Thread->StopAndWait(10);
  Queue->ClearAll();
}

namespace {

// The window whose job runs on this thread, while it runs.
thread_local TFmHLVProgress* GOknoZadania = nullptr;

}  // namespace

// GOknoZadania is set for the job's whole run on the worker and cleared even when the job throws,
// so a nested WykonajZPostepem on this thread finds this window.
void TFmHLVProgress::ThreadProcedure(TMThread*) {
  struct TWJobie {
    explicit TWJobie(TFmHLVProgress* o) { GOknoZadania = o; }
    ~TWJobie() { GOknoZadania = nullptr; }
  } W(this);
  if (Zadanie) Zadanie(this);
}

void TFmHLVProgress::QueueDeleteData(TMQueue*, void* Data, int) { delete static_cast<THLVProgressMessage*>(Data); }

// Any close, the one the timer asks for included, is refused until the run has ended and while the
// operation-status window is open.
void TFmHLVProgress::FormCloseQuery(TObject*, bool& CanClose) { CanClose = Zakonczono && !HLVOknoStatusuOperacji; }

void TFmHLVProgress::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* P = Pasek->FindButton("Przerwij")) {
    P->SetVisible(Przerywalne);
    P->SetEnabled(Przerywalne && !Przerwano);
  }
  if (TMStatusButton* D = Pasek->FindButton("StatusDump")) D->SetVisible(false);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVProgress::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("StatusDump")) return ZrzutStatusu();
  if (!Przycisk->HasName("Przerwij"))
    return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
  if (!Przerywalne || Ukryte) return false;
  // In a cyclic run CzyPrzerwac reports this flag, so the step must set Koniec itself; once the
  // run ends, the window closes with mrCancel.
  Przerwano = true;
  Thread->SetAlive(false);
  OdswiezStan();
  return true;
}

bool TFmHLVProgress::ZrzutStatusu() {
  if (Ukryte) return false;
  const TDateTime Teraz = Now();
  // Example: a press at second 0 only records the time; another at second 2 shows the dump and
  // clears the time, so a third press starts over. Without Wykazy no dump is ever shown.
  if (!Wykazy || double(Teraz) > double(CzasStatusDump) + 3.0 / SecsPerDay) {
    CzasStatusDump = Teraz;
    return true;
  }
  CzasStatusDump = 0;
  // The shown text also goes to the database log together with the first line's caption, naming
  // the operation that was running.
  HLVUsluga<THLVUslugiUrzadzen>().PokazStatusOperacji("Ostatnie operacje bazodanowe", [this](TObject*, std::string& Tekst) {
    std::string Kontekst;
    Tekst = Wykazy->BazaDanych->KontekstDump(Kontekst);
    Wykazy->BazaDanych->LogujKomunikat("Zrzut ostatnich operacji bazodanowych podczas wykonywania:\r\n \"" +
                                       Lbl1->Caption() + "\"\r\n" + Tekst);
  });
  return true;
}

// A hidden window is still the modal one: it only shrinks to zero size without a border, so its
// message loop and timer keep running; Pokaz gives back the remembered size.
void TFmHLVProgress::Ukryj() {
  ZapamietanaSzerokosc = Width();
  ZapamietanaWysokosc = Height();
  Ukryte = true;
  SetBorderStyle(bsNone);
  SetBounds(Left(), Top(), 0, 0);
}

void TFmHLVProgress::Pokaz() {
  Ukryte = false;
  SetBorderStyle(bsSingle);
  SetBounds(Left(), Top(), ZapamietanaSzerokosc, ZapamietanaWysokosc);
}

void TFmHLVProgress::ZastosujKomunikaty() {
  TLabel* Etykiety[] = {Lbl1, Lbl2, Lbl3};
  std::string Teksty[3];
  for (int I = 0; I < 3; ++I) Teksty[I] = Etykiety[I]->Caption();
  // -1 stands for a hidden bar, so the first valid position always counts as a change.
  const int Poprzednia = PrBar->Visible() ? PrBar->Position() : -1;
  int Pozycja = Poprzednia;
  // Drains the whole queue each tick; for each line and for the bar only the latest message
  // counts. Example: "50" then "120" leaves Pozycja 120, which hides the bar and shows the third
  // line.
  while (void* D = Queue->Get(0)) {
    std::unique_ptr<THLVProgressMessage> K(static_cast<THLVProgressMessage*>(D));
    if (K->Rodzaj < 3) {
      Teksty[K->Rodzaj] = Trim(K->Tekst);
    } else {
      int V;
      if (TryStrToInt(Trim(K->Tekst), V)) Pozycja = V;
    }
  }
  for (int I = 0; I < 3; ++I)
    if (Etykiety[I]->Caption() != Teksty[I]) Etykiety[I]->SetCaption(Teksty[I]);
  if (Pozycja == Poprzednia) return;
  if (Pozycja < 0 || Pozycja > 100) {
    if (PrBar->Visible()) PrBar->SetVisible(false);
    if (!Lbl3->Visible()) Lbl3->SetVisible(true);
  } else {
    PrBar->SetPosition(Pozycja);
    if (Lbl3->Visible()) Lbl3->SetVisible(false);
    if (!PrBar->Visible()) PrBar->SetVisible(true);
  }
}

void TFmHLVProgress::TimerTimer(TObject*) {
  // Off for the tick's length, so a slow step or an error box cannot start a tick inside this one;
  // it is turned back on at the end unless the window is closing.
  Timer->SetEnabled(false);
  try {
    // Example: with a delay of 4, a window hidden at creation appears on the first tick more than
    // 4 s after it was made.
    if (Ukryte && Now() > CzasUtworzenia + OpoznieniePostepu * Sekunda) Pokaz();
    if (!Ukryte && Obrazki) {
      // Starts at -1, so the first tick shows frame 0; past the last frame it wraps to 0, and an
      // empty list draws nothing.
      if (++NrObrazka < 0 || NrObrazka >= Obrazki->Count()) NrObrazka = 0;
      if (NrObrazka < Obrazki->Count()) {
        TBitmap B(Obrazki->Width(), Obrazki->Height());
        Obrazki->Draw(B.Canvas(), 0, 0, NrObrazka);
        Image->Picture()->Bitmap()->Assign(&B);
        Image->Repaint();
      }
    }
    // Messages are applied before the end check, so the last texts the job queued show before the
    // window closes.
    ZastosujKomunikaty();
    if (Zakonczono) {
      // Ended while the status window was open: it closes first.
    } else if (Krok) {
      // The cyclic step runs here on the main thread, once per tick, until it sets Koniec.
      bool Koniec = false;
      Krok(this, Koniec);
      if (Koniec) Zakonczono = true;
    } else if (!Thread->GetAlive()) {
      Zakonczono = true;
    }
  } catch (const std::exception& E) {
    // An error from the step or the display stops the worker, is shown, and closes the window as
    // cancelled.
    Thread->SetAlive(false);
    EMException::ShowExceptionNow(&E);
    Thread->StopAndWait(10);
    Zakonczono = true;
    SetModalResult(mrCancel);
    return;
  } catch (...) {
    Thread->SetAlive(false);
    EMException::ShowExceptionNow(nullptr);
    Thread->StopAndWait(10);
    Zakonczono = true;
    SetModalResult(mrCancel);
    return;
  }
  // While the operation-status window is open the timer keeps ticking and this window waits.
  if (Zakonczono && !HLVOknoStatusuOperacji)
    SetModalResult(Przerwano ? mrCancel : mrOk);
  else
    Timer->SetEnabled(true);
}

void TFmHLVProgress::Przygotuj(TImageList* AObrazki) {
  Obrazki = AObrazki ? AObrazki : (Wykazy ? Wykazy->ImLProgress : nullptr);
  Lbl1->SetCaption("");
  Lbl2->SetCaption("");
  Lbl3->SetCaption("");
  // The third line starts visible and the bar hidden at 0, a state that ZastosujKomunikaty reads
  // as position -1.
  Lbl3->SetVisible(true);
  PrBar->SetPosition(0);
  PrBar->SetVisible(false);
}

bool WykonajZPostepem(TDmHLVWDWykazy* AWykazy, bool APrzerywalne, TImageList* AObrazki, THLVZadanie AZadanie) {
  if (!AZadanie) return true;
  // A run started inside another job belongs to that job: it goes on the
  // same worker under the same window, as a second window made off the main
  // thread would not do. An error goes on to the outer job, which shows it.
  if (TFmHLVProgress* Zewnetrzne = GOknoZadania) {
    try {
      AZadanie(Zewnetrzne);
    } catch (const EAbort&) {
      return false;
    }
    return !Zewnetrzne->Thread->GetShouldEnd();
  }
  WczytajOpoznienie();
  TKursor Kursor;
  std::unique_ptr<TFmHLVProgress> Okno(new TFmHLVProgress(nullptr, APrzerywalne, nullptr, std::move(AZadanie), AWykazy));
  Okno->Queue->Clear(0);
  Okno->Thread->SetAlive(true);
  Screen->SetCursor(crHourGlass);
  Okno->SetFormStyle(fsStayOnTop);
  Okno->Przygotuj(AObrazki);
  // The first window of a session takes its placement from the registry; later ones reuse the last
  // position kept in memory.
  if (OstatniaPozycjaX < 0 || OstatniaPozycjaY < 0)
    Okno->WczytajUstawienia(KluczOkna, nullptr);
  else
    Okno->SetBounds(OstatniaPozycjaX, OstatniaPozycjaY, Okno->Width(), Okno->Height());
  Okno->DaneDoKontrolek();
  bool Wynik = true;
  bool Pokazac = true;
  // The delay rule. If the last visible window closed more than a second ago (always so on the
  // first run, as the time starts at 0), the job gets 200 ms first: finished by then, it shows no
  // window at all; otherwise the window starts hidden. Within a second of the last one it shows at
  // once, so a chain of jobs looks like one window.
  if (Okno->CzasUtworzenia > CzasZamknieciaOstatniego + Sekunda) {
    Sleep(200);
    if (!Okno->Thread->GetAlive())
      Pokazac = false;
    else
      Okno->Ukryj();
  }
  if (Pokazac) {
    Okno->Timer->SetEnabled(true);
    // Cleared before showing, since a value left over from an earlier run would keep this window
    // from ever closing.
    HLVOknoStatusuOperacji = nullptr;
    Wynik = Okno->ShowModal() == mrOk;
    // Only a visible window that was moved writes its position.
    if (!Okno->Ukryte && (Okno->Left() != OstatniaPozycjaX || Okno->Top() != OstatniaPozycjaY)) {
      OstatniaPozycjaX = Okno->Left();
      OstatniaPozycjaY = Okno->Top();
      Okno->ZapiszUstawienia(KluczOkna, nullptr);
    }
    Okno->Timer->SetEnabled(false);
    // A window that stayed hidden does not count as shown for the next run's delay rule.
    if (!Okno->Ukryte) CzasZamknieciaOstatniego = Now();
    Okno->Thread->StopAndWait(100);
  }
  // Reached with or without a window; an error from the worker turns the result false.
  if (Okno->Thread->ShowExitError(false)) Wynik = false;
  return Wynik;
}

bool WykonajCyklicznieZPostepem(TDmHLVWDWykazy* AWykazy, bool APrzerywalne, int AOdstepMs, THLVKrok AKrok,
                                TImageList* AObrazki) {
  if (!AKrok) return true;
  WczytajOpoznienie();
  if (AOdstepMs < 10) AOdstepMs = 10;
  if (AOdstepMs > 5000) AOdstepMs = 5000;
  TKursor Kursor;
  Screen->SetCursor(crHourGlass);
  std::unique_ptr<TFmHLVProgress> Okno(new TFmHLVProgress(nullptr, APrzerywalne, std::move(AKrok), nullptr, AWykazy));
  // Unlike the one-shot window, this one is not kept on top and there is no 200 ms wait: the step
  // runs from the first tick even while the window is hidden.
  Okno->SetFormStyle(fsNormal);
  Okno->Timer->SetInterval(AOdstepMs);
  Okno->Przygotuj(AObrazki);
  Okno->Queue->Clear(0);
  // Placement is always read from and written to the registry here; the in-memory last position is
  // neither used nor updated.
  Okno->WczytajUstawienia(KluczOkna, nullptr);
  Okno->DaneDoKontrolek();
  if (Okno->CzasUtworzenia > CzasZamknieciaOstatniego + Sekunda) Okno->Ukryj();
  Okno->Timer->SetEnabled(true);
  HLVOknoStatusuOperacji = nullptr;
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia(KluczOkna, nullptr);
  Okno->Timer->SetEnabled(false);
  if (!Okno->Ukryte) CzasZamknieciaOstatniego = Now();
  Okno->Thread->StopAndWait(10);
  return Wynik;
}

void UstawProgressTekst1(TFmHLVProgress* Okno, const std::string& Tekst) { Kolejkuj(Okno, 0, Tekst); }
void UstawProgressTekst2(TFmHLVProgress* Okno, const std::string& Tekst) { Kolejkuj(Okno, 1, Tekst); }
void UstawProgressTekst3(TFmHLVProgress* Okno, const std::string& Tekst) { Kolejkuj(Okno, 2, Tekst); }
void UstawProgress(TFmHLVProgress* Okno, int Procent) { Kolejkuj(Okno, 3, std::to_string(Procent)); }

bool CzyPrzerwac(TFmHLVProgress* Okno) {
  if (!Okno) return false;
  // Null never aborts; a cyclic run answers with the Przerwij flag, a one-shot run with the
  // worker's end request.
  return Okno->GetCykliczny() ? Okno->GetPrzerwano() : Okno->Thread->GetShouldEnd();
}
