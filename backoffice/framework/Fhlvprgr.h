#pragma once
// The back office's progress window. A one-shot job runs on a worker thread
// behind the modal window (WykonajZPostepem); a cyclic step is called from
// the window's timer on the main thread (WykonajCyklicznieZPostepem). The
// job reaches the window only through the five functions below: the setters
// queue a message that the window applies at its next tick, and CzyPrzerwac
// reads a flag. A short job shows no window; a chain of jobs looks like one.
#include <functional>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TImage;
class TImageList;
class TLabel;
class TMQueue;
class TMThread;
class TPanel;
class TProgressBar;
class TTimer;
class TFmHLVProgress;

using THLVZadanie = std::function<void(TFmHLVProgress*)>;
using THLVKrok = std::function<void(TFmHLVProgress*, bool& Koniec)>;

class TFmHLVProgress : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVProgress, TFmHLVWDDlgBase)
 public:
  TFmHLVProgress(TComponent* AOwner, bool APrzerywalne, THLVKrok AKrok, THLVZadanie AZadanie,
                 TDmHLVWDWykazy* AWykazy);
  ~TFmHLVProgress() override;

  TPanel* PanImage;
  TImage* Image;
  TLabel* Lbl1;
  TLabel* Lbl2;
  TLabel* Lbl3;
  TProgressBar* PrBar;
  TTimer* Timer;
  TMThread* Thread;
  TMQueue* Queue;

  void ThreadProcedure(TMThread* Sender);
  void TimerTimer(TObject* Sender);
  void QueueDeleteData(TMQueue* Sender, void* Data, int Key);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  bool GetUkryte() const { return Ukryte; }
  bool GetPrzerwano() const { return Przerwano; }
  bool GetCykliczny() const { return bool(Krok); }
  int GetNrObrazka() const { return NrObrazka; }

 private:
  friend bool WykonajZPostepem(TDmHLVWDWykazy*, bool, TImageList*, THLVZadanie);
  friend bool WykonajCyklicznieZPostepem(TDmHLVWDWykazy*, bool, int, THLVKrok, TImageList*);
  void Ukryj();
  void Pokaz();
  void ZastosujKomunikaty();
  // Prepares the window of a run: frames, captions, bar, placement, fill,
  // and the delay rule.
  void Przygotuj(TImageList* AObrazki);

  // Shows the latest database operations on the second press within 3 s.
  bool ZrzutStatusu();

  TDateTime CzasUtworzenia;
  TDateTime CzasStatusDump = 0;
  int ZapamietanaSzerokosc = 0;
  int ZapamietanaWysokosc = 0;
  bool Ukryte = false;
  int NrObrazka = -1;
  bool Przerywalne;
  bool Przerwano = false;
  TDmHLVWDWykazy* Wykazy;
  TImageList* Obrazki = nullptr;
  THLVZadanie Zadanie;
  bool Zakonczono = false;
  THLVKrok Krok;
};

// The operation-status window while it is open (the devices library sets
// it), null otherwise: a progress window does not close under it.
extern TCustomForm* HLVOknoStatusuOperacji;

// False when the run was aborted or ended in an error that was shown.
bool WykonajZPostepem(TDmHLVWDWykazy* AWykazy, bool APrzerywalne, TImageList* AObrazki, THLVZadanie AZadanie);
// OdstepMs is held within 10..5000.
bool WykonajCyklicznieZPostepem(TDmHLVWDWykazy* AWykazy, bool APrzerywalne, int AOdstepMs, THLVKrok AKrok,
                                TImageList* AObrazki);

void UstawProgressTekst1(TFmHLVProgress* Okno, const std::string& Tekst);
void UstawProgressTekst2(TFmHLVProgress* Okno, const std::string& Tekst);
void UstawProgressTekst3(TFmHLVProgress* Okno, const std::string& Tekst);
// 0..100 shows the bar in place of the third line; any other value hides it.
void UstawProgress(TFmHLVProgress* Okno, int Procent);
bool CzyPrzerwac(TFmHLVProgress* Okno);

// The machine's "ProgressDelay" (seconds before a hidden window shows): 4
// when missing, not an integer, negative or unreadable; at most 60.
int OdczytajOpoznieniePostepu();
