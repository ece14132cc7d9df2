#pragma once
// The workstation's settings of its two label-print servers (system printers
// and specialised label printers), read from the machine-wide registry, and
// one conversation with each server, closed with a question about labels
// left in the server's buffer.
#include <cstdint>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "library/core/Qelport.h"

class TDmHLVWDWykazy;
class TFmHLVProgress;
class TMDDEClient;

// Upper case, only A-Z, 0-9 and "_" kept, trimmed.
std::string NormalizujNazweSerwera(const std::string& nazwa);

class TDmHLVKodyKreskowe : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVKodyKreskowe, TDmHLVWDBase)
 public:
  TDmHLVKodyKreskowe(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVKodyKreskowe() override;

  TMDDEClient* DDEClientSys;
  TMDDEClient* DDEClientSpec;

  std::string SterownikSys;
  std::string SterownikSpec;
  uint8_t RodzajSpec = 0;  // 0 system printer, 1 parallel port, 2 serial port
  std::string Printer;
  std::string Drukarka;
  std::string PortLPT;
  std::string PortCOM;
  TMBaudRate BaudRate = br__9600;
  TMParity Parity = parNone;
  TMStopBits StopBits = sb1_0;
  TMByteSize ByteSize = bs8;
  std::string FormatSys;
  std::string FormatSpec;
  TDmHLVWDWykazy* Wykazy;

  void WczytajUstawienia();
  void UstawRodzajSpec(uint8_t rodzaj);
  void ZamknijSerwerSys();
  void ZamknijSerwerSpec();

 private:
  void ZamknijSerwer(TMDDEClient* klient, bool systemowy);
  // One closing step in its own progress run: 0 force print, 1 clear page, 2 close.
  void KrokSerwera(TMDDEClient* klient, bool systemowy, int krok);
};

// How the system-parameter module makes the label-settings module (with its
// settings read) and refreshes it on every reload of the parameters.
void HLVZarejestrujKodyKreskowe();
