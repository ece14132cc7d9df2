/*
 * Reads barcodes from a serial-port scanner and doubles as the modal dialog that configures the
 * port. The port settings live in a machine-wide registry key: FormCreate reads them, and the OK
 * button writes them. A TMThread worker reads the port in short slices, splits the bytes into
 * codes and queues each code for PodajKodDlaOkna, which hands codes only to the window in front.
 * The Dziala flag is shared between the worker and the GUI under Sekcja. WKonfiguracji keeps the
 * reader off while the dialog is shown, and AplikacjaJestTerazAktywna stops the reader when the
 * application is no longer active.
 */
#include "backoffice/db/Fhlvdbcz.h"

#include <cstring>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Hlvcbox.h"
#include "library/core/Qelport.h"
#include "library/core/Qethread.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const KluczCzytnika = "SOFTWARE\\DRAVIK\\HLVWin\\Czytnik";
// Upper bound on queued codes; the worker drops codes from the queue beyond this.
constexpr int MaksKodow = 100;
// Bytes asked of one read; the buffer holds one more for the terminating zero.
constexpr int RozmiarOdczytu = 100;

// Every carriage return or line feed ends the pending text, which becomes a
// code when it is not empty; what follows the last terminator stays pending.
// Nothing that arrived is dropped: two codes in one read are two codes.
void PodzielOdczyt(const char* Dane, size_t Dlugosc, std::string& Oczekujacy, std::vector<std::string>& Kody) {
  // With pending "12" and the data "34\r\n5", Kody gets "1234" (the "\n" right after "\r" adds
  // nothing) and "5" stays pending.
  for (size_t I = 0; I < Dlugosc; ++I) {
    if (Dane[I] != '\r' && Dane[I] != '\n') {
      Oczekujacy += Dane[I];
      continue;
    }
    if (!Oczekujacy.empty()) Kody.push_back(Oczekujacy);
    Oczekujacy.clear();
  }
}

}  // namespace

TFmHLVDBCzytnik::TFmHLVDBCzytnik(TComponent* AOwner)
    : TFmHLVDBDlgBase(AOwner), Sekcja(std::make_unique<TCriticalSection>()) {
  SetName("FmHLVDBCzytnik");
  SetCaption("Konfiguracja czytnika kodów kreskowych");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(300);
  SetClientHeight(210);
  auto* Ikona = new TImage(this);
  Ikona->SetName("Image1");
  Ikona->SetParent(this);
  Ikona->SetBounds(8, 8, 32, 32);
  int Y = 8;
  // Lays out label/combo rows 32 pixels apart; the label's name drops the first two characters of
  // the combo's, so "CbPort" gives "LblPort".
  auto Lista = [this, &Y](const char* Nazwa, const char* Etykieta) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetName(std::string("Lbl") + (Nazwa + 2));
    L->SetBounds(52, Y + 4, 100, 16);
    L->SetCaption(Etykieta);
    auto* C = new THLVComboBox(this);
    C->SetName(Nazwa);
    C->SetParent(this);
    C->SetBounds(156, Y, 136, 24);
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    Y += 32;
    return C;
  };
  CbPort = Lista("CbPort", "Port:");
  CbBaudRate = Lista("CbBaudRate", "Prędkość:");
  CbParity = Lista("CbParity", "Parzystość");
  CbStopBits = Lista("CbStopBits", "Bity stopu:");
  CbByteSize = Lista("CbByteSize", "Rozmiar bajtu:");
  // Index 0 stands for no reader; KontrolkaDoDanych maps it to an empty port name.
  CbPort->Items()->Add("<brak czytnika>");
  for (int I = 1; I <= 8; ++I) CbPort->Items()->Add("COM" + std::to_string(I));
  TMSerialPort::BaudRateStrings(CbBaudRate->Items());
  TMSerialPort::ParityStrings(CbParity->Items());
  TMSerialPort::StopBitStrings(CbStopBits->Items());
  TMSerialPort::ByteSizeStrings(CbByteSize->Items());
  DodajPrzycisk(StatBar, "OK", "Wyjście z zapisem", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "PrevTab", "Poprz. zakładka", ShortCut(VK_F11, TShiftState()), false);
  DodajPrzycisk(StatBar, "NextTab", "Nast. zakładka", ShortCut(VK_F12, TShiftState()), false);

  Port = new TMSerialPort(this);
  // Defaults used until FormCreate overrides them from the registry.
  Port->SetBaudRate(br__1200);
  Port->SetParity(parNone);
  Port->SetStopBits(sb1_0);
  Port->SetByteSize(bs8);
  Port->SetBufSize(0, 1200);
  Port->SetBufSize(1, 1200);
  // One read returns after at most 10 ms with what has arrived.
  for (int I = 0; I < 5; ++I) Port->SetTo(I, 0);
  Port->SetTo(2, 10);
  Port->SetTo(4, 3000);
  Thread = new TMThread(this);
  Thread->OnProcedure = [this](TMThread* S) { ThreadProcedure(S); };
  Queue = new TMQueue(this);
  // The queue owns its codes and frees each one it deletes.
  Queue->OnDeleteData = [](TMQueue*, void* Dane, int) { delete static_cast<THLVKodZCzytnika*>(Dane); };
  // Runs last because it configures the Port created above.
  FormCreate();
}

TFmHLVDBCzytnik::~TFmHLVDBCzytnik() {
  try {
    // Stops the worker before the port and queue it uses go away with the form.
    WlaczCzytnik(false, false);
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TFmHLVDBCzytnik::FormCreate() {
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  // Without the key every default set in the constructor stays, and the port name stays as it is.
  if (!R.OpenKeyReadOnly(KluczCzytnika)) return;
  auto Tekst = [&R](const char* Nazwa, std::string& Wartosc) {
    return R.ValueExists(Nazwa) && R.GetDataType(Nazwa) == rdString && R.TryReadString(Nazwa, Wartosc);
  };
  std::string W;
  if (Tekst("PortName", W)) Port->SetPortName(W);
  // An unrecognised value falls back to the current setting.
  if (Tekst("BaudRate", W)) Port->SetBaudRate(TMSerialPort::String2BaudRate(Trim(W), Port->GetBaudRate()));
  if (Tekst("Parity", W)) Port->SetParity(TMSerialPort::String2Parity(Trim(W), Port->GetParity()));
  if (Tekst("StopBits", W)) Port->SetStopBits(TMSerialPort::String2StopBits(Trim(W), Port->GetStopBits()));
  if (Tekst("ByteSize", W)) Port->SetByteSize(TMSerialPort::String2ByteSize(Trim(W), Port->GetByteSize()));
}

// An empty or blank port name means no scanner is installed.
bool TFmHLVDBCzytnik::GetZainstalowany() const { return !Trim(Port->GetPortName()).empty(); }

void TFmHLVDBCzytnik::UstawDziala(bool Wartosc) {
  Sekcja->Enter();
  Dziala = Wartosc;
  Sekcja->Leave();
}

bool TFmHLVDBCzytnik::GetDziala() {
  Sekcja->Enter();
  bool W = Dziala;
  Sekcja->Leave();
  return W;
}

void TFmHLVDBCzytnik::OproznijKolejke() { Queue->ClearAll(); }

void TFmHLVDBCzytnik::WlaczCzytnik(bool wlacz, bool zglosBlad) {
  // While the dialog is shown, a request to switch on takes the off path instead.
  if (wlacz && !WKonfiguracji) {
    if (!Port->GetActive() && GetZainstalowany()) {
      try {
        Port->SetActive(true);
      } catch (...) {
        // An open error is passed on only when the caller asked for it; otherwise the reader just
        // stays off.
        if (zglosBlad) throw;
      }
    }
    if (Port->GetActive() && !Thread->GetAlive()) {
      // Codes left from an earlier run are dropped before the worker starts.
      OproznijKolejke();
      Thread->SetAlive(true);
    }
    return;
  }
  if (Thread->GetAlive()) {
    // Asks the worker to end and waits up to 100 for it before the port is closed.
    Thread->StopAndWait(100);
  }
  OproznijKolejke();
  if (Port->GetActive()) Port->SetActive(false);
}

void TFmHLVDBCzytnik::ThreadProcedure(TMThread* Sender) {
  std::string Oczekujacy;
  try {
    UstawDziala(true);
    // Bytes that arrived before the worker started are discarded.
    Port->PurgeInputBuffer();
    while (!Sender->GetShouldEnd()) {
      char Bufor[RozmiarOdczytu + 1];
      Port->Receive(Bufor, RozmiarOdczytu);
      int Ile = Port->GetBytesRead();
      // The reported count is capped at the buffer size so the terminating zero stays in bounds.
      if (Ile > RozmiarOdczytu) Ile = RozmiarOdczytu;
      Bufor[Ile] = 0;
      // strlen stops at the first zero byte, so only the bytes before it are split.
      const size_t Dlugosc = std::strlen(Bufor);
      if (Dlugosc == 0) {
        // Nothing arrived, so the worker pauses 10 ms before reading again.
        Sleep(10);
        continue;
      }
      std::vector<std::string> Kody;
      PodzielOdczyt(Bufor, Dlugosc, Oczekujacy, Kody);
      for (const std::string& K : Kody) {
        Queue->Put(new THLVKodZCzytnika(K), 0);
        while (Queue->CountAll() > MaksKodow) delete static_cast<THLVKodZCzytnika*>(Queue->GetAny());
      }
    }
  } catch (...) {
    // A read error ends the worker quietly; the next activation starts it again.
  }
  try {
    UstawDziala(false);
  } catch (...) {
    // Nothing may leave the worker's thread, and a worker that ends has no one to tell.
  }
}

bool TFmHLVDBCzytnik::PodajKodDlaOkna(TWinControl* okno, std::string& kod, TDateTime maksymalnyWiek,
                                      bool tylkoJeden) {
  kod.clear();
  if (!AplikacjaAktywna) {
    // An inactive application never takes codes, and its worker is stopped.
    if (Thread->GetAlive()) WlaczCzytnik(false, false);
    return false;
  }
  if (!GetZainstalowany()) return false;
  if (!GetDziala()) {
    // 5.0 / 86400.0 is five seconds in TDateTime days, so restarting is tried only within five
    // seconds of activation.
    if (Now() <= CzasAktywacji + 5.0 / 86400.0) WlaczCzytnik(true, false);
    return false;
  }
  TWinControl* Przod = Screen->ActiveForm();  // the window in front
  // The caller must be the front form; otherwise the front form is remembered as the receiver and
  // nothing is returned.
  if (!okno || okno != Przod) {
    OknoOdbiorcy = Przod;
    return false;
  }
  if (OknoOdbiorcy != okno) {
    // Codes read while another window was in front are not this window's.
    OknoOdbiorcy = okno;
    // The first call from a newly fronted window only empties the queue and claims it.
    OproznijKolejke();
    return false;
  }
  // Drains the whole queue unless tylkoJeden is set; without it the last fresh code wins and the
  // others are discarded.
  while (void* Dane = Queue->GetAny()) {
    std::unique_ptr<THLVKodZCzytnika> K(static_cast<THLVKodZCzytnika*>(Dane));
    // A code older than maksymalnyWiek is skipped, and unique_ptr frees it.
    if (Now() > K->Czas + maksymalnyWiek) continue;
    kod = K->Kod;
    if (tylkoJeden) break;
  }
  return !kod.empty();
}

void TFmHLVDBCzytnik::AplikacjaJestTerazAktywna(bool aktywna) {
  // Only the switch from inactive to active starts the five-second restart window.
  if (aktywna && !AplikacjaAktywna) CzasAktywacji = Now();
  AplikacjaAktywna = aktywna;
  if (!aktywna) WlaczCzytnik(false, false);
}

void TFmHLVDBCzytnik::PokazKonfiguracje(bool wznow) {
  if (WKonfiguracji) return;
  bool OK = false;
  // Set before anything else so the reader stays off for the whole dialog; ScopeExit clears it
  // even if ShowModal raises.
  WKonfiguracji = true;
  {
    auto Sprzatanie = ScopeExit([&] { WKonfiguracji = false; });
    WlaczCzytnik(false, false);
    WczytajUstawienia("Formularze\\Czytnik", nullptr);
    DaneDoKontrolek();
    OK = ShowModal() == mrOk;
    ZapiszUstawienia("Formularze\\Czytnik", nullptr);
  }
  // Port errors are raised only after the user confirmed new settings with OK.
  if (wznow && GetZainstalowany()) WlaczCzytnik(true, OK);
}

void TFmHLVDBCzytnik::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbPort) {
    // Default 0, the no-reader entry, is shown for a port name that is not in the list.
    int Wybrany = 0;
    for (int I = 0; I < CbPort->Items()->Count(); ++I)
      if (AnsiCompareText(Trim(CbPort->Items()->Get(I)), Trim(Port->GetPortName())) == 0) {
        Wybrany = I;
        break;
      }
    CbPort->SetItemIndex(Wybrany);
  } else if (Kontrolka == CbBaudRate) {
    TMSerialPort::BaudRateStrings(CbBaudRate->Items());
    // The items are rebuilt first so the setting's numeric value matches its position in the list.
    CbBaudRate->SetItemIndex(Port->GetBaudRate());
  } else if (Kontrolka == CbParity) {
    TMSerialPort::ParityStrings(CbParity->Items());
    CbParity->SetItemIndex(Port->GetParity());
  } else if (Kontrolka == CbStopBits) {
    TMSerialPort::StopBitStrings(CbStopBits->Items());
    CbStopBits->SetItemIndex(Port->GetStopBits());
  } else if (Kontrolka == CbByteSize) {
    TMSerialPort::ByteSizeStrings(CbByteSize->Items());
    CbByteSize->SetItemIndex(Port->GetByteSize());
  }
  TFmHLVDBDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVDBCzytnik::KontrolkaDoDanych(TWinControl* Kontrolka) {
  auto Wybrany = [](THLVComboBox* C) {
    return C->ItemIndex() < 0 ? std::string() : Trim(C->Items()->Get(C->ItemIndex()));
  };
  if (Kontrolka == CbPort) {
    // Index 0 stores an empty name, which GetZainstalowany reads as no scanner.
    Port->SetPortName(CbPort->ItemIndex() == 0 ? std::string() : Wybrany(CbPort));
  } else if (Kontrolka == CbBaudRate) {
    Port->SetBaudRate(TMSerialPort::String2BaudRate(Wybrany(CbBaudRate), Port->GetBaudRate()));
  } else if (Kontrolka == CbParity) {
    Port->SetParity(TMSerialPort::String2Parity(Wybrany(CbParity), Port->GetParity()));
  } else if (Kontrolka == CbStopBits) {
    Port->SetStopBits(TMSerialPort::String2StopBits(Wybrany(CbStopBits), Port->GetStopBits()));
  } else if (Kontrolka == CbByteSize) {
    Port->SetByteSize(TMSerialPort::String2ByteSize(Wybrany(CbByteSize), Port->GetByteSize()));
  }
  TFmHLVDBDlgBase::KontrolkaDoDanych(Kontrolka);
}

bool TFmHLVDBCzytnik::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    THLVBazaDanych::TestPrzedZapisemLocalMachine(true);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKey(KluczCzytnika, true)) {
      R.WriteString("PortName", Port->GetPortName());
      R.WriteString("BaudRate", TMSerialPort::BaudRate2String(Port->GetBaudRate()));
      R.WriteString("Parity", TMSerialPort::Parity2String(Port->GetParity()));
      R.WriteString("StopBits", TMSerialPort::StopBits2String(Port->GetStopBits()));
      R.WriteString("ByteSize", TMSerialPort::ByteSize2String(Port->GetByteSize()));
    }
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}
