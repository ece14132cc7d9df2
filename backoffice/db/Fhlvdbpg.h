#pragma once
// The database layer's progress window: a long database job runs on a worker
// thread while the main thread shows a small modal window with an animation.
// A job of up to 200 ms shows nothing, one of up to 4 s only a collapsed,
// invisible window, unless another progress window closed less than a second
// before; then the window shows at once, so a series of jobs does not flicker.
#include <atomic>
#include <functional>
#include <string>

#include "backoffice/db/Fhlvdbdg.h"
#include "platform/rtl/DateTime.h"

class TImage;
class TImageList;
class TLabel;
class TMThread;
class TPanel;
class TTimer;
class TFmHLVDBProgress;

using THLVZadanieDB = std::function<void(TFmHLVDBProgress*)>;

class TFmHLVDBProgress : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVDBProgress, TFmHLVDBDlgBase)
public:
  TFmHLVDBProgress(TComponent* AOwner, bool APrzerywalne, const std::string& ATekst, THLVZadanieDB AZadanie);
  ~TFmHLVDBProgress() override;

  TPanel* PanImage;
  TImage* Image;
  TLabel* Lbl1;
  TLabel* Lbl2;
  TImageList* ImLPrgr;
  TTimer* Timer;
  // The job reads its end request through here (GetShouldEnd).
  TMThread* Thread;

  void Zwin();
  void Rozwin();
  void TimerTimer(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void ThreadProcedure(TMThread* Sender);

  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

  bool GetZwiniete() const { return Zwiniete; }
  bool GetPrzerwano() const { return Przerwano; }
  int GetNumerKlatki() const { return NumerKlatki; }

private:
  friend bool WykonajZPostepemDB(const std::string&, bool, TImageList*, THLVZadanieDB);
  TDateTime CzasUtworzenia;
  int ZapamietanaSzerokosc = 0;
  int ZapamietanaWysokosc = 0;
  bool Zwiniete = false;
  int NumerKlatki = -1;
  bool Przerywalne;
  bool Przerwano = false;
  TImageList* Animacja = nullptr;
  THLVZadanieDB Zadanie;
  bool Zakonczone = false;
  // Set by the worker when the job ended in the silent abort.
  std::atomic<bool> ZadaniePrzerwane{false};
};

// Runs the job behind the window; true when it ended without abort and
// without error. An error of the job is shown once, after the window closed.
bool WykonajZPostepemDB(const std::string& ATekst, bool APrzerywalne, TImageList* AAnimacja, THLVZadanieDB AZadanie);

// When the last progress window that was shown at full size closed (0: none yet).
TDateTime OstatnieZamkniecieProgressDB();
