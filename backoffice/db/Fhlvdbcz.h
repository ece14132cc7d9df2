#pragma once
// The barcode reader on a serial port: one hidden form per program holds the
// port settings, reads the port on a worker, queues the codes and hands them
// to the window in front; shown modally it is the reader's settings dialog.
#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Fhlvdbdg.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SyncObjs.h"

class THLVComboBox;
class TMQueue;
class TMSerialPort;
class TMThread;

struct THLVKodZCzytnika {
  explicit THLVKodZCzytnika(const std::string& AKod) : Czas(Now()), Kod(AKod) {}
  TDateTime Czas;
  std::string Kod;
};

class TFmHLVDBCzytnik : public TFmHLVDBDlgBase {
  HLV_CLASS(TFmHLVDBCzytnik, TFmHLVDBDlgBase)
public:
  explicit TFmHLVDBCzytnik(TComponent* AOwner);
  ~TFmHLVDBCzytnik() override;

  THLVComboBox* CbPort;
  THLVComboBox* CbBaudRate;
  THLVComboBox* CbParity;
  THLVComboBox* CbStopBits;
  THLVComboBox* CbByteSize;

  TMSerialPort* Port;
  TMThread* Thread;
  TMQueue* Queue;

  bool GetZainstalowany() const;
  bool GetObslugiwany() { return GetDziala(); }
  void PokazKonfiguracje(bool wznow);
  void AplikacjaJestTerazAktywna(bool aktywna);
  // A code for the window Okno, polled from its timer: only while the
  // application is active and Okno is the window in front.
  bool PodajKodDlaOkna(TWinControl* okno, std::string& kod, TDateTime maksymalnyWiek, bool tylkoJeden);

  void WlaczCzytnik(bool wlacz, bool zglosBlad);
  void FormCreate();

  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

private:
  void ThreadProcedure(TMThread* Sender);
  void UstawDziala(bool Wartosc);
  bool GetDziala();
  void OproznijKolejke();

  TWinControl* OknoOdbiorcy = nullptr;
  bool WKonfiguracji = false;
  std::unique_ptr<TCriticalSection> Sekcja;
  bool Dziala = false;
  bool AplikacjaAktywna = false;
  TDateTime CzasAktywacji = 0;
};
