#pragma once
// WymianaDanych: the working set of the exchange program (configuration
// record, database object, system-parameter module, the two format trees)
// and one export or import run at a time, framed by a reconnection and a
// disconnection when the record asks for them.

#include <functional>
#include <memory>
#include <string>

#include "exchange/Konfig.h"

class DefinicjePol;
class SklIntEksporter;
class SklIntImporter;
class THLVBazaDanych;
class TDmHLVWDWykazy;

// Called after an export run that wrote or sent something: the page visit.
using TZdarzeniePoEksporcie = std::function<void()>;

class WymianaDanych {
public:
  explicit WymianaDanych(TZdarzeniePoEksporcie poEksporcie);
  virtual ~WymianaDanych();
  WymianaDanych(const WymianaDanych&) = delete;
  WymianaDanych& operator=(const WymianaDanych&) = delete;

  void UstawLog(TZdarzenieLogu log);
  void Loguj(const std::string& tekst);

  // An empty connection name offers the default one in the login window.
  // False when no connection came up; errors of the connection pass on,
  // except where an unattended start (a name given) waits for one.
  bool Polacz(const std::string& wersja, const std::string& nazwa, const std::string& uzytkownik);
  // The last Polacz of an unattended start came to nothing for a reason
  // that passes, logged: it is tried again at the next cycle.
  bool CzekaNaPolaczenie() const { return FCzekaNaPolaczenie; }
  // The warning logged when the last Polacz failed, empty after a success.
  const std::string& BladPolaczenia() const { return FBladPolaczenia; }
  // The last Polacz ended with the log-in window cancelled.
  bool LogowaniePrzerwane() const;
  bool PolaczPonownie();
  void Rozlacz();
  void ZapiszKonfiguracje();

  // A fresh exporter and importer for a new start of the exchange.
  bool Inicjuj();
  // False when nothing was started: not initialised, no connection, or a
  // server that takes no write (a standby), which the log says once.
  bool Eksportuj();
  bool Importuj();

  SkIntHLVKonfig* Konfig() const { return FKonfig.get(); }
  THLVBazaDanych* Baza() const { return FBaza.get(); }
  TDmHLVWDWykazy* Wykazy() const { return FWykazy.get(); }
  DefinicjePol* DrzewoEksportu() const { return FDrzewoEksportu.get(); }
  DefinicjePol* DrzewoPotwierdzen() const { return FDrzewoPotwierdzen.get(); }
  SklIntEksporter* Eksporter() const { return FEksporter.get(); }

protected:
  // The runs themselves.
  virtual bool WykonajEksport();
  virtual void WykonajImport();

private:
  std::unique_ptr<SkIntHLVKonfig> FKonfig;
  std::unique_ptr<THLVBazaDanych> FBaza;
  std::unique_ptr<TDmHLVWDWykazy> FWykazy;
  std::unique_ptr<SklIntEksporter> FEksporter;
  std::unique_ptr<SklIntImporter> FImporter;
  TZdarzenieLogu FLog;
  TZdarzeniePoEksporcie FPoEksporcie;
  bool FLogowanie = false;
  std::string FBladPolaczenia;
  bool FCzekaNaPolaczenie = false;
  std::string FPowodCzekaniaNaPolaczenie;
  std::unique_ptr<DefinicjePol> FDrzewoEksportu;
  std::unique_ptr<DefinicjePol> FDrzewoPotwierdzen;

  // The run, opened by a connection made again when the last one was lost
  // or let go, and closed by a disconnection when the record asks for one,
  // also when it raises; a link the run found dead is let go.
  template <typename F>
  bool Bieg(bool jest, F bieg);
  // Whether a run may start: both write to the database. A connection made
  // on a standby since promoted is made again first.
  bool SerwerPrzyjmujeZapisy();
  // Why the server took no write at the last run's check, as logged.
  std::string FPowodCzekania;
  void SprawdzNumerSklepu();
};
