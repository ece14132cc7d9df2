#pragma once
// A primary server and its hot standby, made by the test in a folder of its
// own, for the tests of a program on a standby and across a failover.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tests/backoffice/db/DbTestUtil.h"
#include "tests/support/TestEnv.h"

namespace hlvtest {

// A database made from the given schema in a cluster of its own that keeps
// replica WAL, and its hot standby: a pg_basebackup copy started in recovery
// on a socket of its own. The primary may crash and start again. Both stop
// with the test. Lines of Ustawienia go into the primary's postgresql.conf,
// Opcje onto its command line.
class ZZapasowa {
 public:
  explicit ZZapasowa(const std::string& Schemat, const std::string& Ustawienia = std::string(),
                     const std::string& Opcje = std::string()) {
    // A copy of the fresh cluster the services keep: initdb itself takes
    // seconds on a busy machine.
    Uruchom((getuid() == 0 ? "chown postgres: '" + K() + "' && " : std::string()) + Jako() + "cp -a '" +
            RequireEnv("HLV_TEST_PG_CLUSTER", "PostgreSQL") + "' '" + K() + "/g'");
    if (!Ustawienia.empty()) DopiszDoKonfiguracji(Ustawienia);
    OpcjeGlownego = Opcje;
    StartGlownego();
    Uruchom(Psql() + "-d postgres -c \"create database hlv template template0 encoding 'WIN1250' lc_collate 'C' "
                     "lc_ctype 'C'\"");
    WykonajPlik(Schemat);
  }
  ~ZZapasowa() {
    if (Zapas) std::system((Zatrzymaj("/z") + " >/dev/null 2>&1").c_str());
    if (Glowny) std::system((Zatrzymaj("/g") + " >/dev/null 2>&1").c_str());
  }
  ZZapasowa(const ZZapasowa&) = delete;
  ZZapasowa& operator=(const ZZapasowa&) = delete;

  // The primary's server, started again after a stop with the options of
  // its last start.
  void StartGlownego() {
    Uruchom(Jako() + ZegarGlownego + Bin() + "pg_ctl -t 300 -D '" + K() + "/g' -l '" + K() + "/g.log' -w -o \"-c listen_addresses='' " +
            "-c unix_socket_directories='" + K() + "' -c wal_level=replica -c max_wal_senders=2 -c fsync=off " +
            OpcjeGlownego + "\" start");
    Glowny = true;
  }
  // The primary stops as at a power loss: what its sessions wrote and did
  // not commit yet is lost, and so is the WAL not written out.
  void ZatrzymajGlownyNatychmiast() {
    Uruchom(PgCtl() + "-m immediate -w stop -D '" + K() + "/g'");
    Glowny = false;
  }
  // A session of the primary killed as the kernel's out-of-memory killer
  // does: the server ends every session and recovers without restarting
  // itself. Returns once it takes connections again.
  void ZabijSesjeGlownego(const std::string& Pid) {
    // Every process of the server starts again, its checkpointer too.
    const std::string Checkpointer = "select pid from pg_stat_activity where backend_type = 'checkpointer'";
    const std::string Przed = NaGlownej(Checkpointer);
    ASSERT_FALSE(Przed.empty());
    Uruchom("kill -KILL " + Pid);
    const auto Do = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (std::string Teraz; Teraz.empty() || Teraz == Przed; Teraz = NaGlownej(Checkpointer)) {
      ASSERT_LT(std::chrono::steady_clock::now(), Do) << "the primary did not recover in 5 min";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // On the primary.
  void Wykonaj(const std::string& Sql) { Uruchom(Psql() + "-d hlv -c \"" + Sql + "\""); }
  // A psql session on the primary, named Nazwa to the server, that runs each
  // line written to it as it comes; pclose ends it once it ran them all.
  std::unique_ptr<FILE, int (*)(FILE*)> Sesja(const std::string& Nazwa) {
    FILE* P = popen(("PGAPPNAME=" + Nazwa + " " + Psql() + "-d hlv >'" + K() + "/" + Nazwa + ".out' 2>&1").c_str(), "w");
    EXPECT_NE(P, nullptr);
    return {P, pclose};
  }
  void WykonajPlik(const std::string& Plik) { Uruchom(Psql() + "-d hlv -f '" + Plik + "'"); }
  // The first value the query gives on the standby (once promoted, the
  // server that takes the writes), empty where it fails.
  std::string NaZapasowej(const std::string& Sql) { return Wartosc(Sql, "/zs"); }
  // The same on the primary.
  std::string NaGlownej(const std::string& Sql) { return Wartosc(Sql, ""); }
  // Returns once the standby streams the primary's WAL: a standby takes
  // connections before its receiver has reached the primary, and what the
  // primary writes before that reaches the standby only if the primary is
  // still up when it does.
  void UruchomZapasowa() {
    Uruchom(Jako() + Bin() + "pg_basebackup -N -h '" + K() + "' -U hlv -D '" + K() + "/z' -R -X stream -c fast");
    Uruchom(Jako() + "mkdir '" + K() + "/zs'");
    StartZapasowej("/zs");
    const auto Do = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (NaGlownej("select count(*) from pg_stat_replication where state = 'streaming'") != "1") {
      ASSERT_LT(std::chrono::steady_clock::now(), Do) << "the standby did not stream from the primary in 5 min";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Lines added to the primary's postgresql.conf, stamped as the file was:
  // as written well before the server reads it (one changed within a second
  // of that may hold what the server never read).
  void DopiszDoKonfiguracji(const std::string& Ustawienia) {
    const std::string Plik = K() + "/g/postgresql.conf";
    const auto Zmieniony = std::filesystem::last_write_time(Plik);
    std::ofstream(Plik, std::ios::app) << Ustawienia << "\n";
    std::filesystem::last_write_time(Plik, Zmieniony);
  }
  // Returns once the primary has read its configuration again.
  void WczytajKonfiguracje() {
    const std::string Przed = NaGlownej("select pg_conf_load_time()");
    Wykonaj("select pg_reload_conf()");
    const auto Do = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (NaGlownej("select pg_conf_load_time()") == Przed) {
      ASSERT_LT(std::chrono::steady_clock::now(), Do) << "the primary did not read its configuration in 5 min";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The primary started again with Opcje on its command line; lines of
  // Ustawienia are added to its postgresql.conf just before the start.
  void UruchomPonownieGlowny(const std::string& Opcje, const std::string& Ustawienia = std::string()) {
    Uruchom(PgCtl() + "-m fast -w stop -D '" + K() + "/g'");
    Glowny = false;
    if (!Ustawienia.empty()) std::ofstream(KatalogGlownego() + "/postgresql.conf", std::ios::app) << Ustawienia << "\n";
    OpcjeGlownego = Opcje;
    StartGlownego();
  }
  // The primary started again with its clock (the server's every process)
  // moved Sekundy from the machine's, through libfaketime; the moves do not
  // add up. The clock of waits and time-outs stays the machine's.
  void UruchomPonownieGlownyZZegarem(long long Sekundy) {
    Uruchom(PgCtl() + "-m fast -w stop -D '" + K() + "/g'");
    Glowny = false;
    ZegarGlownego = "env LD_PRELOAD=" + BibliotekaZegara() + " FAKETIME=" + (Sekundy < 0 ? "" : "+") +
                    std::to_string(Sekundy) + " FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_NO_CACHE=1 ";
    StartGlownego();
  }
  // The primary's data folder, its configuration files in it.
  std::string KatalogGlownego() const { return K() + "/g"; }
  // The failover: the primary stops and the standby (started again where it
  // was stopped, with only the WAL it had) ends its recovery; -w returns
  // once it takes writes.
  void Promuj() {
    Uruchom(PgCtl() + "-m fast -w stop -D '" + K() + "/g'");
    Glowny = false;
    if (!Zapas) StartZapasowej("/zs");
    Uruchom(PgCtl() + "-w promote -D '" + K() + "/z'");
  }
  // Stops the standby: it keeps only the WAL it had, whatever the primary
  // writes from now on.
  void ZatrzymajZapasowa() {
    Uruchom(PgCtl() + "-m fast -w stop -D '" + K() + "/z'");
    Zapas = false;
  }
  // The failover behind the primary's address: the standby promoted runs
  // Transakcje transactions of its own and then takes the primary's socket
  // beside its own.
  void AwariaGlownego(int Transakcje) {
    Promuj();
    if (Transakcje > 0) TransakcjeNaZapasowej(Transakcje);
    ZatrzymajZapasowa();
    StartZapasowej("/zs," + K());
  }
  // Ile transactions, each with an id, on the promoted standby.
  void TransakcjeNaZapasowej(int Ile) {
    Uruchom(Psql("/zs") + "-d hlv -c \"do \\$\\$begin for i in 1.." + std::to_string(Ile) +
            " loop perform txid_current(); commit; end loop; end\\$\\$\"");
  }
  // Points the program's definition "Test" at the database, on the primary
  // or on the standby, through a data source whose lines named in Zmiany
  // ("Name = value") say what they say there.
  void WskazBaze(DbWorld& W, bool NaZapasowej, const std::vector<std::string>& Zmiany = {}) {
    // A name of its own each time: the driver manager keeps what it read of
    // a data source.
    static int Numer = 0;
    const std::string Nazwa = "zapasowa" + std::to_string(++Numer);
    std::ifstream We(RequireEnv("HLV_TEST_ODBCINI", "PostgreSQL"));
    std::string Ini, L;
    bool Nasza = false;
    while (std::getline(We, L)) {
      if (L.starts_with("[")) Nasza = L == "[" + W.Db.Dsn() + "]";
      if (!Nasza) continue;
      if (L.starts_with("[")) L = "[" + Nazwa + "]";
      if (L.starts_with("Servername")) L = "Servername = " + K() + (NaZapasowej ? "/zs" : "");
      if (L.starts_with("Port")) L = "Port = 5432";
      if (L.starts_with("Database")) L = "Database = hlv";
      Ini += L + "\n";
    }
    for (const std::string& Z : Zmiany) {
      const size_t P = Ini.find("\n" + Z.substr(0, Z.find(' ') + 1));
      if (P == std::string::npos)
        Ini += Z + "\n";
      else
        Ini.replace(P + 1, Ini.find('\n', P + 1) - P - 1, Z);
    }
    const std::string Plik = W.Dir.Path() + "/odbc-zapasowa.ini";
    std::ofstream(Plik, std::ios::binary) << Ini;
    setenv("ODBCINI", Plik.c_str(), 1);
    W.SetParam("OdbcDsn", Nazwa);
  }

 private:
  std::string Wartosc(const std::string& Sql, const std::string& Gniazdo) {
    std::string Wynik;
    FILE* P = popen((Psql(Gniazdo) + "-d hlv -tAc \"" + Sql + "\" 2>/dev/null").c_str(), "r");
    if (!P) return Wynik;
    char Bufor[256];
    while (std::fgets(Bufor, sizeof Bufor, P)) Wynik += Bufor;
    pclose(P);
    while (!Wynik.empty() && (Wynik.back() == '\n' || Wynik.back() == '\r')) Wynik.pop_back();
    return Wynik;
  }
  static std::string Bin() { return "/usr/lib/postgresql/15/bin/"; }
  // The library of the faketime package, in its architecture's folder.
  static std::string BibliotekaZegara() {
    for (const auto& Folder : std::filesystem::directory_iterator("/usr/lib")) {
      const std::string Plik = Folder.path().string() + "/faketime/libfaketime.so.1";
      if (std::filesystem::exists(Plik)) return Plik;
    }
    ADD_FAILURE() << "libfaketime is not installed (the faketime package)";
    return std::string();
  }
  static std::string Jako() { return getuid() == 0 ? "runuser -u postgres -- " : ""; }
  // pg_ctl waits 60 s by default for a start, stop or promotion, which a
  // busy machine can pass.
  static std::string PgCtl() { return Jako() + Bin() + "pg_ctl -t 300 "; }
  std::string K() const { return Dir.Path(); }
  // The immediate stop of the server of the folder given after K().
  std::string Zatrzymaj(const std::string& Folder) const {
    return PgCtl() + "-m immediate -w stop -D '" + K() + Folder + "'";
  }
  std::string Psql(const std::string& Gniazdo = std::string()) const {
    return Bin() + "psql -q -v ON_ERROR_STOP=1 -h '" + K() + Gniazdo + "' -U hlv ";
  }
  // The standby's server, on the sockets of the folders given after K().
  void StartZapasowej(const std::string& Gniazda) {
    Uruchom(PgCtl() + "-D '" + K() + "/z' -l '" + K() + "/z.log' -w -o \"-c listen_addresses='' " +
            "-c unix_socket_directories='" + K() + Gniazda + "' -c fsync=off\" start");
    Zapas = true;
  }
  // A failure shows what the command and both servers said last.
  void Uruchom(const std::string& Polecenie) {
    const std::string Wyjscie = K() + "/polecenie.out";
    ASSERT_EQ(std::system((Polecenie + " >'" + Wyjscie + "' 2>&1").c_str()), 0)
        << Polecenie << "\n" << Ogon(Wyjscie) << "\nprimary:\n" << Ogon(K() + "/g.log") << "\nstandby:\n"
        << Ogon(K() + "/z.log");
  }
  static std::string Ogon(const std::string& Plik) {
    std::ifstream We(Plik, std::ios::binary);
    const std::string Tekst((std::istreambuf_iterator<char>(We)), std::istreambuf_iterator<char>());
    return Tekst.size() > 2000 ? Tekst.substr(Tekst.size() - 2000) : Tekst;
  }
  // Room for the standby's socket, "zs/.s.PGSQL.5432", whatever the length
  // of the temporary folder.
  TempDir Dir{24};
  // A run killed before the destructor leaves neither server nor folder.
  WhenTheRunEnds Sprzatanie{Zatrzymaj("/z") + "; " + Zatrzymaj("/g") + "; rm -rf '" + K() + "'"};
  std::string OpcjeGlownego;
  // What the primary's start runs under: its clock.
  std::string ZegarGlownego;
  bool Glowny = false;
  bool Zapas = false;
};

}  // namespace hlvtest
