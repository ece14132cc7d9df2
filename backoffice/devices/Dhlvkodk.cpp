/*
 * Implements the workstation's label-print settings module. The constructor creates two DDE
 * clients, both on service "ETYKIETY_SPEC" and topic "ETYKIETY". WczytajUstawienia fills the
 * server names, the specialised printer's kind, its ports, serial parameters and label formats
 * from HKEY_LOCAL_MACHINE. The destructor closes both conversations. Closing asks the server how
 * many labels it still holds; when there are some, the user picks print (step 0), clear page (step
 * 1) or cancel, and only the first two are followed by the close command (step 2). Each step polls
 * the server's "blad", "ostrzezenie" and "zajety" items in a progress run until the server is no
 * longer busy.
 */
#include "backoffice/devices/Dhlvkodk.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeldde.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

std::string NormalizujNazweSerwera(const std::string& nazwa) {
  // Trims and upper-cases before the other characters are dropped, so lower-case letters survive.
  // For example " wg_medesa-2 " becomes "WG_MEDESA2".
  return Trim(TxTools(AnsiUpperCase(Trim(nazwa))).DelAnyOtherChar("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"));
}

TDmHLVKodyKreskowe::TDmHLVKodyKreskowe(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy) {
  // Both clients are owned by this module and get the same service and topic; only their component
  // names differ.
  auto Klient = [this](const char* Nazwa) {
    auto* K = new TMDDEClient(this);
    K->SetName(Nazwa);
    K->SetTopicName("ETYKIETY");
    K->SetServiceName("ETYKIETY_SPEC");
    return K;
  };
  DDEClientSys = Klient("DDEClientSys");
  DDEClientSpec = Klient("DDEClientSpec");
  OpisWczytany();
}

TDmHLVKodyKreskowe::~TDmHLVKodyKreskowe() {
  ZamknijSerwerSys();
  ZamknijSerwerSpec();
}

// Keeps RodzajSpec within 0..2: 0 and 1 stay as they are, and any higher value, such as 7, becomes
// 2 (serial port).
void TDmHLVKodyKreskowe::UstawRodzajSpec(uint8_t rodzaj) { RodzajSpec = rodzaj <= 1 ? rodzaj : 2; }

void TDmHLVKodyKreskowe::WczytajUstawienia() {
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  // With no key every field keeps its current value. Below, each value is read only when present,
  // so a missing value also leaves its field unchanged.
  if (!R.OpenKeyReadOnly(HLVKluczRejestru + "\\WydrukEtykiet")) return;
  std::string S;
  int I = 0;
  if (R.TryReadString("SterownikSys", S)) SterownikSys = NormalizujNazweSerwera(S);
  if (R.TryReadString("SterownikSpec", S)) SterownikSpec = NormalizujNazweSerwera(S);
  // SpecLPT maps nonzero to the parallel port (1) and zero to the serial port (2). RodzajSpec is
  // read after it, so it wins when both are present.
  if (R.TryReadInteger("SpecLPT", I)) UstawRodzajSpec(I != 0 ? 1 : 2);
  // A stored value outside 0..255, such as -1 or 300, becomes 2; 0 and 1 are kept, and 2..255 end
  // up as 2 through UstawRodzajSpec.
  if (R.TryReadInteger("RodzajSpec", I)) UstawRodzajSpec(I < 0 || I > 255 ? 2 : static_cast<uint8_t>(I));
  for (auto [Nazwa, Pole] : {std::pair{"Printer", &Printer}, {"Drukarka", &Drukarka}, {"PortLPT", &PortLPT},
                             {"PortCOM", &PortCOM}})
    if (R.TryReadString(Nazwa, S)) *Pole = Trim(S);
  // The current value is passed as the fallback, so a text that cannot be parsed keeps the earlier
  // setting (parity is the exception below).
  if (R.TryReadString("BaudRate", S)) BaudRate = TMSerialPort::String2BaudRate(Trim(S), BaudRate);
  if (R.TryReadString("Parity", S)) Parity = TMSerialPort::String2Parity(Trim(S), parNone);  // any other letter: no parity
  if (R.TryReadString("StopBits", S)) StopBits = TMSerialPort::String2StopBits(Trim(S), StopBits);
  if (R.TryReadString("ByteSize", S)) ByteSize = TMSerialPort::String2ByteSize(Trim(S), ByteSize);
  if (R.TryReadString("FormatSys", S)) FormatSys = Trim(S);
  if (R.TryReadString("FormatSpec", S)) FormatSpec = Trim(S);
  R.CloseKey();
}

void TDmHLVKodyKreskowe::ZamknijSerwerSys() { ZamknijSerwer(DDEClientSys, true); }
void TDmHLVKodyKreskowe::ZamknijSerwerSpec() { ZamknijSerwer(DDEClientSpec, false); }

void TDmHLVKodyKreskowe::ZamknijSerwer(TMDDEClient* klient, bool systemowy) {
  // A client that is not connected has nothing buffered to ask about and is left as it is.
  if (!klient->GetConnected()) return;
  try {
    int N = 0;
    // A reply that is not a number counts as an empty buffer, so the server is simply closed.
    if (!TryStrToInt(Trim(klient->Request("ile_w_buf")), N)) N = 0;
    if (N <= 0) {
      KrokSerwera(klient, systemowy, 2);
    } else {
      const std::string Tekst =
          std::string("W buforze serwera wydruku etykiet na drukarkach ") +
          (systemowy ? "systemowych" : "specjalizowanych") +
          "\r\nsą jeszcze niewydrukowane etykiety !\r\n"
          "Czy wydrukować niepełną stronę z resztą etykiet przed zamknięciem ?\r\n"
          "Wybranie 'Anuluj' spowoduje, że serwer wydruku nie zostanie zamknięty\r\n"
          " a niewydrukowane etykiety pozostaną w buforze.";
      // Yes forces printing and then closes. No clears the page and then closes. Cancel sends no
      // command at all, but the conversation is still dropped below.
      const int Odp = Application->MessageBox(Tekst, "Zamykanie serwera etykiet", MB_ICONQUESTION | MB_YESNOCANCEL);
      if (Odp == IDYES) {
        KrokSerwera(klient, systemowy, 0);
        KrokSerwera(klient, systemowy, 2);
      } else if (Odp == IDNO) {
        KrokSerwera(klient, systemowy, 1);
        KrokSerwera(klient, systemowy, 2);
      }
    }
  } catch (...) {
    // Closing goes on whatever the server says; the conversation is dropped below.
  }
  // Reached after every answer, including Cancel and any exception raised by a step.
  klient->SetConnected(false);
}

void TDmHLVKodyKreskowe::KrokSerwera(TMDDEClient* klient, bool systemowy, int krok) {
  // Rows follow krok (0..2); column 0 is the system printer and column 1 the specialised one.
  static const char* const Linia1[3][2] = {
      {"Wymuszanie wydruku etykiet na drukarce systemowej", "Wymuszanie wydruku etykiet na drukarce specjalizowanej"},
      {"Czyszczenie strony na drukarce systemowej", "Czyszczenie strony na drukarce specjalizowanej"},
      {"Zamykanie serwera wydruku etykiet na drukarce systemowej",
       "Zamykanie serwera wydruku etykiet na drukarce specjalizowanej"}};
  static const char* const Linia2[3] = {"Polecenie wydruku", "Polecenie wyczyszczenia strony",
                                        "Polecenie zamknięcia programu"};
  static const char* const Polecenie[3] = {"drukuj", "zeruj", "zamknij"};
  bool Pierwszy = true;
  // A request that throws reads as an empty text, so an item the server cannot give counts as no
  // error, no warning and not busy.
  auto Czytaj = [klient](const char* Pozycja) {
    try {
      return Trim(klient->Request(Pozycja));
    } catch (const std::exception&) {
      return std::string();
    }
  };
  // A step that failed (shown by its progress run) does not stop the next one.
  WykonajCyklicznieZPostepem(
      Wykazy, true, 100,
      [&](TFmHLVProgress* P, bool& Koniec) {
        // Lets the user break off a step that keeps waiting on a busy server.
        if (CzyPrzerwac(P)) Abort();
        // The run ends after this cycle unless the busy branch below clears the flag.
        Koniec = true;
        if (Pierwszy) {
          UstawProgressTekst1(P, Linia1[krok][systemowy ? 0 : 1]);
          Pierwszy = false;
        }
        std::string Blad = Czytaj("blad");
        // The error item is cleared by poking an empty text, so it is not reported again. It is
        // then raised as error 2019, which ends this step's run.
        if (!Blad.empty()) {
          klient->Poke("", "blad");
          throw EHLVWDError(2019, Blad);
        }
        std::string Ostrzezenie = Czytaj("ostrzezenie");
        if (!Ostrzezenie.empty()) {
          klient->Poke("", "ostrzezenie");
          Application->MessageBox(Ostrzezenie, "Wydruk etykiety", MB_ICONWARNING);
        }
        // While the server reports busy, its text is shown and the cycle repeats; once it is free,
        // the step's command is executed once and the run ends.
        const std::string Zajety = Czytaj("zajety");
        if (Zajety.empty()) {
          UstawProgressTekst2(P, Linia2[krok]);
          klient->Execute(Polecenie[krok]);
        } else {
          UstawProgressTekst2(P, Zajety);
          Koniec = false;
        }
      },
      nullptr);
}

void HLVZarejestrujKodyKreskowe() {
  // The first callback reads the settings right after the module is created; the second reads them
  // again on a reload.
  HLVZarejestrujCzlon<TDmHLVKodyKreskowe>(
      [](TDmHLVWDWykazy* W) {
        auto K = TDmHLVWDBase::Utworz<TDmHLVKodyKreskowe>(W);
        K->WczytajUstawienia();
        return K;
      },
      [](TDmHLVKodyKreskowe* K) { K->WczytajUstawienia(); });
}
