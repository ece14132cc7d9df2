#include "backoffice/db/Uhlvarch.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "backoffice/db/Fhlvarch.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelodbc.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"

namespace {

const char* const Terminatory = "\r\n";

bool ZnakSlowa(char C) {
  const auto U = static_cast<unsigned char>(C);
  return (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z') || (U >= '0' && U <= '9') || U >= 128;
}

// Runs an operation that reports a system failure by RaiseLastOSError and
// gives it to the script's error as its cause.
template <class F>
void ZBledem(int Kod, F Operacja) {
  try {
    Operacja();
  } catch (const EHLVDBError&) {
    throw;
  } catch (const Exception& E) {
    throw EHLVDBError(Kod, std::string(), &E);
  }
}

void ZdejmijTylkoDoOdczytu(const std::string& Plik) {
  const int A = FileGetAttr(Plik);
  if (A != -1 && (A & faReadOnly)) FileSetAttr(Plik, A & ~faReadOnly);
}

std::string DwieCyfry(int V) {
  char B[8];
  std::snprintf(B, sizeof B, "%02d", V % 100);
  return B;
}

bool ZnakIdentyfikatora(char C) { return ZnakSlowa(C) || C == '_'; }

// The words of an SQL batch outside its string literals, quoted names and
// comments, each with whether it begins a statement. Engines read a backslash
// in a literal and a comment inside a comment differently, so the caller asks
// for each reading; a dollar quote is not taken for one, so what it holds
// counts as code.
std::vector<std::pair<std::string, bool>> SlowaKodu(const std::string& S, bool Ukosnik, bool Zagniezdzone) {
  std::vector<std::pair<std::string, bool>> Slowa;
  bool Poczatek = true;
  const size_t N = S.size();
  auto Nastepny = [&](size_t I) { return I + 1 < N ? S[I + 1] : '\0'; };
  for (size_t I = 0; I < N;) {
    const char C = S[I];
    // A doubled quote closes the literal and opens the next one at once.
    if (C == '\'' || C == '"') {
      for (++I; I < N; ++I) {
        if (C == '\'' && Ukosnik && S[I] == '\\') {
          ++I;
        } else if (S[I] == C) {
          ++I;
          break;
        }
      }
      Poczatek = false;
    } else if (C == '-' && Nastepny(I) == '-') {
      while (I < N && S[I] != '\n' && S[I] != '\r') ++I;
    } else if (C == '/' && Nastepny(I) == '*') {
      int Poziom = 1;
      for (I += 2; I < N && Poziom > 0;) {
        if (Zagniezdzone && S[I] == '/' && Nastepny(I) == '*') {
          ++Poziom;
          I += 2;
        } else if (S[I] == '*' && Nastepny(I) == '/') {
          --Poziom;
          I += 2;
        } else {
          ++I;
        }
      }
    } else if (ZnakIdentyfikatora(C)) {
      const size_t P = I;
      while (I < N && ZnakIdentyfikatora(S[I])) ++I;
      Slowa.emplace_back(AnsiUpperCase(S.substr(P, I - P)), Poczatek);
      Poczatek = false;
    } else {
      if (C == ';') Poczatek = true;
      else if (C != ' ' && C != '\t' && C != '\r' && C != '\n') Poczatek = false;
      ++I;
    }
  }
  return Slowa;
}

// The first transaction-control command of the batch under any reading of
// its literals and comments, or empty: such a command would end the
// read-only transaction the batch runs in, and the next one could write.
std::string PolecenieTransakcji(const std::string& Partia) {
  static const std::set<std::string> Zawsze = {"COMMIT", "ROLLBACK", "ABORT", "SAVEPOINT", "TRUNCATE"};
  // Words that also end a CASE or a block, so only a statement's first word.
  static const std::set<std::string> NaPoczatku = {"BEGIN", "END", "START", "RELEASE"};
  static const std::set<std::string> Pierwsze = {"BEGIN", "START", "END", "SET", "PREPARE"};
  static const std::set<std::string> Drugie = {"TRAN", "TRANSACTION", "WORK", "SESSION"};
  for (const bool Ukosnik : {true, false}) {
    for (const bool Zagniezdzone : {true, false}) {
      const auto Slowa = SlowaKodu(Partia, Ukosnik, Zagniezdzone);
      for (size_t I = 0; I < Slowa.size(); ++I) {
        const std::string& W = Slowa[I].first;
        if (Zawsze.count(W) || (Slowa[I].second && NaPoczatku.count(W))) return W;
        if (I + 1 < Slowa.size() && Pierwsze.count(W) && Drugie.count(Slowa[I + 1].first))
          return W + " " + Slowa[I + 1].first;
      }
    }
  }
  return std::string();
}

// The hexadecimal digits of the bytes: a text that no reader of SQL can take
// for anything but one literal.
std::string Szesnastkowo(const std::string& S) {
  static const char Cyfry[] = "0123456789abcdef";
  std::string H;
  H.reserve(S.size() * 2);
  for (const unsigned char C : S) {
    H += Cyfry[C >> 4];
    H += Cyfry[C & 15];
  }
  return H;
}

}  // namespace

THLVSkrypt::THLVSkrypt(TComponent* AOwner) : TMFile(AOwner) { SetReadOnly(true); }

THLVSkrypt::~THLVSkrypt() = default;

int THLVSkrypt::ParsujLinie(TStrings* Slowa, const std::string& Linia) {
  Slowa->Clear();
  std::string L = TxTools(Trim(Linia)).Chars2Char('\t', ' ');
  std::string Slowo;
  bool WSlowie = false;
  bool WCudzyslowie = false;
  auto Zamknij = [&] {
    Slowa->Add(Slowo);
    Slowo.clear();
    WSlowie = false;
  };
  for (size_t I = 0; I < L.size(); ++I) {
    const char C = L[I];
    if (WCudzyslowie) {
      if (C != '"') {
        Slowo += C;
      } else if (I + 1 < L.size() && L[I + 1] == '"') {
        Slowo += '"';
        ++I;
      } else {
        WCudzyslowie = false;
        Zamknij();
      }
      continue;
    }
    if (C == ' ') {
      if (WSlowie) Zamknij();
    } else if (C == ';') {
      break;
    } else if (C == '"') {
      if (WSlowie) Zamknij();
      WCudzyslowie = true;
      WSlowie = true;
    } else {
      Slowo += C;
      WSlowie = true;
    }
  }
  if (WSlowie) Zamknij();
  if (Slowa->Count() == 0) return slPusta;

  const std::string Polecenie = AnsiUpperCase(Trim(TxTools(Slowa->Get(0)).NoPl()));
  Slowa->Delete(0);
  static const struct {
    const char* Slowo;
    int Kod;
  } Polecenia[] = {{"OPIS", slOpis},       {"KOPIUJ", slKopiuj},   {"PRZENIES", slPrzenies},
                   {"USUN", slUsun},       {"WYKONAJ", slWykonaj}, {"POLACZ", slPolacz},
                   {"ROZLACZ", slRozlacz}, {"PRZEJDZ", slPrzejdz}, {"SQLSTART", slSqlStart},
                   {"SQLSTOP", slSqlStop}};
  for (const auto& P : Polecenia)
    if (Polecenie == P.Slowo) return P.Kod;
  return slNieznane;
}

int THLVSkrypt::DostepnePliki(TStrings* Pliki, TStrings* Opisy) {
  Pliki->Clear();
  Opisy->Clear();
  const std::string Folder = THLVBazaDanych::WczytajSciezkeDoBinariow();
  TSearchRec R;
  if (FindFirst(Folder + "*.arh", faAnyFile & ~faDirectory, R) == 0) {
    do {
      Pliki->Add(Folder + R.Name);
    } while (FindNext(R) == 0);
    FindClose(R);
  }
  TStringList Slowa;
  for (int I = 0; I < Pliki->Count();) {
    std::string Opis;
    TMFile Plik;
    try {
      Plik.SetPath(Pliki->Get(I));
      Plik.SetReadOnly(true);
      Plik.Open();
      std::string Linia;
      while (Plik.ReadLine(Linia, Terminatory))
        if (ParsujLinie(&Slowa, Linia) == slOpis && Slowa.Count() > 0) Opis = Trim(Slowa.Get(0));
    } catch (const std::exception&) {
      // An unreadable script counts with what was read of it.
    }
    Plik.Close();
    if (Opis.empty()) {
      Pliki->Delete(I);
    } else {
      Opisy->Add(Opis);
      ++I;
    }
  }
  return Pliki->Count();
}

bool THLVSkrypt::CzyLiniaZaczynaSieOdSlowa(const std::string& Linia, const std::string& Slowo) {
  const std::string L = AnsiUpperCase(Trim(Linia));
  const std::string S = AnsiUpperCase(Trim(Slowo));
  if (L.compare(0, S.size(), S) != 0) return false;
  return L.size() == S.size() || !ZnakSlowa(L[S.size()]);
}

bool THLVSkrypt::CzyLiniaZawieraSlowo(const std::string& Linia, const std::string& Slowo) {
  const std::string L = AnsiUpperCase(Trim(Linia));
  const std::string S = AnsiUpperCase(Slowo);
  if (S.empty()) return false;
  for (size_t P = L.find(S); P != std::string::npos; P = L.find(S, P + 1)) {
    const size_t K = P + S.size();
    if ((P == 0 || !ZnakSlowa(L[P - 1])) && (K == L.size() || !ZnakSlowa(L[K]))) return true;
  }
  return false;
}

void THLVSkrypt::RozwinSlowaKluczowe(std::string& Tekst) {
  static const char* const Dni[] = {"PN", "WT", "SR", "CZ", "PT", "SB", "ND"};
  static const char* const Miesiace[] = {"STY", "LUT", "MAR", "KWI", "MAJ", "CZE",
                                         "LIP", "SIE", "WRZ", "PAZ", "LIS", "GRU"};
  const TDateTime Teraz = Now();
  uint16_t Rok, Miesiac, Dzien, Godz, Min, Sek, MSek;
  DecodeDateTime(Teraz, Rok, Miesiac, Dzien, Godz, Min, Sek, MSek);
  auto Zamien = [&Tekst](const char* Makro, const std::function<std::string()>& Wartosc) {
    const size_t P = AnsiUpperCase(Tekst).find(Makro);
    if (P != std::string::npos) Tekst.replace(P, std::string(Makro).size(), Wartosc());
  };
  Zamien("<PARAMETRY_BAZY>", [this] {
    std::string W;
    if (OnMakro) OnMakro(this, smParametryBazy, W);
    return W;
  });
  Zamien("<BAZA>", [this] { return Trim(NazwaBazy); });
  Zamien("<DATA>", [&] {
    char B[16];
    std::snprintf(B, sizeof B, "%04d", static_cast<int>(Rok));
    return B + DwieCyfry(Miesiac) + DwieCyfry(Dzien);
  });
  Zamien("<CZAS>", [&] { return DwieCyfry(Godz) + DwieCyfry(Min); });
  // DayOfWeek counts from Sunday; the abbreviations from Monday.
  Zamien("<DZIEN_TYG>", [&] { return std::string(Dni[(DayOfWeek(Teraz) + 5) % 7]); });
  Zamien("<MIESIAC>", [&] { return std::string(Miesiace[Miesiac - 1]); });
  Zamien("<BINARIA>", [] {
    std::string B = Trim(THLVBazaDanych::WczytajSciezkeDoBinariow());
    while (!B.empty() && (B.back() == '\\' || B.back() == PathDelim)) B.pop_back();
    return B;
  });
}

void THLVSkrypt::ProcesujParametry(TStrings* Argumenty) {
  for (int I = 0; I < Argumenty->Count(); ++I) {
    std::string A = Argumenty->Get(I);
    RozwinSlowaKluczowe(A);
    Argumenty->Put(I, A);
  }
}

void THLVSkrypt::Wypytaj() {
  std::string Sciezka;
  if (!WybierzSkryptArchiwizacji(Sciezka)) Abort();
  SetPath(Sciezka);
}

bool THLVSkrypt::WykonajKolejnePolecenie() {
  TStringList Argumenty;
  std::string Linia;
  bool Przeczytano = false;
  while (ReadLine(Linia, Terminatory)) {
    Przeczytano = true;
    const int Kod = ParsujLinie(&Argumenty, Linia);
    ProcesujParametry(&Argumenty);
    switch (Kod) {
      case slKopiuj: Kopiuj(&Argumenty); return true;
      case slPrzenies: Przenies(&Argumenty); return true;
      case slUsun: Usun(&Argumenty); return true;
      case slWykonaj: Wykonaj(&Argumenty); return true;
      case slPolacz: Polacz(&Argumenty); return true;
      case slRozlacz: Rozlacz(&Argumenty); return true;
      case slPrzejdz: Przejdz(&Argumenty); return true;
      case slSqlStart: WykonajBlokSQL(); return true;
      default: break;
    }
  }
  return Przeczytano;
}

void THLVSkrypt::Kopiuj(TStrings* Argumenty) {
  if (Argumenty->Count() < 2) throw EHLVDBError(1101);
  const std::string Zrodlo = Argumenty->Get(0);
  const std::string Cel = Argumenty->Get(1);
  ZdejmijTylkoDoOdczytu(Cel);
  ZBledem(1102, [&] {
    if (!CopyFile(Zrodlo, Cel, false)) RaiseLastOSError("CopyFile");
  });
}

void THLVSkrypt::Przenies(TStrings* Argumenty) {
  if (Argumenty->Count() < 2) throw EHLVDBError(1101);
  const std::string Zrodlo = Argumenty->Get(0);
  const std::string Cel = Argumenty->Get(1);
  ZdejmijTylkoDoOdczytu(Cel);
  ZBledem(1103, [&] {
    if (!RenameFile(Zrodlo, Cel)) RaiseLastOSError("MoveFile");
  });
}

void THLVSkrypt::Usun(TStrings* Argumenty) {
  if (Argumenty->Count() < 1) throw EHLVDBError(1101);
  const std::string Plik = Trim(Argumenty->Get(0));
  if (!FileExists(Plik)) return;
  ZdejmijTylkoDoOdczytu(Plik);
  ZBledem(1104, [&] {
    if (!DeleteFile(Plik)) RaiseLastOSError("DeleteFile");
  });
}

void THLVSkrypt::Wykonaj(TStrings* Argumenty) {
  std::string Linia;
  for (int I = 0; I < Argumenty->Count(); ++I) {
    const std::string A = Trim(Argumenty->Get(I));
    if (I > 0) Linia += ' ';
    if (A.size() >= 2 && A.front() == '"' && A.back() == '"')
      Linia += A;
    else if (A.find(' ') != std::string::npos)
      Linia += '"' + A + '"';
    else
      Linia += A;
  }
  ZBledem(1105, [&] {
    TChildProcess P;
    if (Trim(Linia).empty()) {
      SetLastError(ENOENT);
      RaiseLastOSError("CreateProcess");
    }
    if (!P.Start(Linia, std::string())) RaiseLastOSError("CreateProcess");
    uint32_t Kod = STILL_ACTIVE;
    for (;;) {
      if (!P.GetExitCode(Kod)) RaiseLastOSError("GetExitCodeProcess");
      if (Kod != STILL_ACTIVE) break;
      Sleep(100);
    }
  });
}

void THLVSkrypt::Polacz(TStrings*) {
  if (Baza) throw EHLVDBError(1107);
  if (OnPolacz) OnPolacz(this);
  if (Baza) NazwaBazy = Baza->GetNazwaPolaczenia();
}

void THLVSkrypt::Rozlacz(TStrings*) {
  if (!Baza) throw EHLVDBError(1106);
  if (OnRozlacz) OnRozlacz(this);
}

void THLVSkrypt::Przejdz(TStrings* Argumenty) {
  if (Argumenty->Count() < 1) throw EHLVDBError(1101);
  std::string Folder = Trim(Argumenty->Get(0));
  // The root keeps its delimiter: without it there is no folder to go to.
  if (Folder.size() > 1 && (Folder.back() == '\\' || Folder.back() == PathDelim)) Folder.pop_back();
  ZBledem(1108, [&] {
    if (!SetCurrentDir(Folder)) RaiseLastOSError("SetCurrentDirectory");
  });
}

void THLVSkrypt::WykonajBlokSQL() {
  static const char* const Zabronione[] = {"INSERT", "UPDATE", "DELETE", "CREATE", "DROP"};
  std::string Partia;
  std::string Linia;
  while (ReadLine(Linia, Terminatory)) {
    if (CzyLiniaZaczynaSieOdSlowa(Linia, "SQLSTOP")) {
      if (!Partia.empty()) WykonajSQL(Partia);
      return;
    }
    if (CzyLiniaZaczynaSieOdSlowa(Linia, "GO")) {
      if (!Partia.empty()) WykonajSQL(Partia);
      Partia.clear();
      continue;
    }
    RozwinSlowaKluczowe(Linia);
    for (const char* Z : Zabronione)
      if (CzyLiniaZawieraSlowo(Linia, Z))
        throw EHLVDBError(1109);
    if (Trim(Linia).empty()) continue;
    Partia += Linia + "\r\n";
  }
  // A block cut off by the end of the file does not run its last batch.
}

namespace {

void WykonajSQLPostgreSQL(THLVBazaDanych* Baza, TMOdbcLink* Link, const std::string& SQL) {
  // The word list misses much that writes (alter, select into, functions with
  // side effects), so the server itself keeps the batch from changing data: it
  // runs in a read-only transaction, rolled back since nothing of it is kept;
  // a transaction the caller has open is left as it is. The driver would split
  // a batch of several statements at its semicolons and send them as one
  // query the server runs in turn, so a COMMIT among them would end the
  // read-only transaction. The batch therefore reaches the server as data,
  // which opens it as one cursor: that refuses several statements and every
  // statement that returns no rows (transaction control among them). It runs
  // with a reader's rights alone, and what it takes of the session's locks
  // is given back (the database's hlv_partia_odczytu). A read, it keeps the
  // query time-out.
  const bool TylkoOdczyt = Link->Connected() && !Link->GetInTransaction();
  TMOdbcReadTransactions Odczyt(Link);
  std::optional<THLVTransakcja> Tr;  // never committed
  if (TylkoOdczyt) Tr.emplace(Baza, THLVTransakcja::tLacze);
  TNeutralizacja N(Baza);
  if (TylkoOdczyt) Link->ExecSQL("set transaction read only");
  // As data the batch passes by the engine's rewrite a query gets.
  std::string Tekst = SQL;
  THLVBazaDanych::DostosujSQL(rbdPostgreSQL, Tekst);
  if (Link->OEMConversion) Tekst = Cp1250ToCp852(Tekst);
  Link->ExecSQL("select hlv_partia_odczytu(convert_from(decode('" + Szesnastkowo(Tekst) +
                "', 'hex'), current_setting('client_encoding')))");
}

}  // namespace

void THLVSkrypt::WykonajSQL(const std::string& SQL) {
  if (!Baza) throw EHLVDBError(1106);
  const std::string Polecenie = PolecenieTransakcji(SQL);
  if (!Polecenie.empty()) throw EHLVDBError(1109, Polecenie);
  TMOdbcLink* Link = Baza->GetBaza();
  if (Baza->GetRodzajBazyDanych() == rbdPostgreSQL && Link) {
    WykonajSQLPostgreSQL(Baza, Link, SQL);
    return;
  }
  std::unique_ptr<TKMQuery> Q(new TKMQuery(nullptr));
  Baza->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText(SQL);
  Q->Open();
  Q->First();
}

void THLVSkrypt::WykonajWszystko(THLVBazaDanych* ABaza, THLVSkryptZdarzenie AOnRozlacz,
                                 THLVSkryptZdarzenie AOnPolacz, THLVSkryptMakroZdarzenie AOnMakro) {
  std::unique_ptr<THLVSkrypt> S(new THLVSkrypt(nullptr));
  S->Baza = ABaza;
  if (ABaza) S->NazwaBazy = ABaza->GetNazwaPolaczenia();
  S->OnRozlacz = std::move(AOnRozlacz);
  S->OnPolacz = std::move(AOnPolacz);
  S->OnMakro = std::move(AOnMakro);
  try {
    S->Wypytaj();
    S->SetReadOnly(true);
    S->Open();
    S->SetPointer(0);
    while (S->WykonajKolejnePolecenie()) {
    }
  } catch (const EAbort&) {
    // The choice was cancelled: nothing to show.
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
  }
}
