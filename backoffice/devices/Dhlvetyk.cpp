/*
 * Keeps a queue of label lines in an in-memory dataset and sends them, one line at a time, to a
 * label-print server over DDE. DodajDoKolejki appends or merges lines, and UstawDaneDokumentu
 * later stamps document and supplier data onto the lines queued for a document. Drukuj connects
 * through Polacz and then calls KrokWydruku on each tick of a progress loop; KrokWydruku is a
 * state machine kept in Stan that sends the format, pokes one label record (WyslijEtykiete) and
 * asks for a page once Buforowanie labels fill it. Each row carries a heap TDaneWiersza that
 * DSKolejkaDeleteData frees, and Zajety marks a running conversation so a second Drukuj is
 * refused. Rozlacz(true) reuses Wydrukowano as the step counter of KrokZamykania.
 */
#include "backoffice/devices/Dhlvetyk.h"

#include <algorithm>
#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvdruk.h"
#include "backoffice/devices/Uhlvetyk.h"
#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvean.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeldde.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"

namespace {

// What a queue line carries besides its fields: its own snapshot of a
// product, or the document it was queued for (not owned).
struct TDaneWiersza {
  // Owned snapshot, set only for lines queued with a product element; those lines have a null
  // TowId.
  std::unique_ptr<THLVTowarDlaEtykiety> Towar;
  // Set only for lines queued by id; merging and UstawDaneDokumentu compare it by pointer
  // identity.
  TDmHLVDokument* Dokument = nullptr;
};

// Name and type code of each queue field: 'i' integer, 'e' extended, 'd' date-time, anything else
// string. The constructor creates the fields in this order.
const char* const PolaKolejki[][2] = {
    {"TowId", "i"},        {"IleEtykiet", "i"},    {"Format", "s"},       {"CenaEw", "e"},
    {"CenaDet", "e"},      {"CenaHurt", "e"},      {"CenaDod", "e"},      {"CenaNoc", "e"},
    {"NazwaDostawcy", "s"}, {"KodDostawcy", "s"},  {"NrDok", "s"},        {"NrFakt", "s"},
    {"DataDok", "d"},      {"TermWazn", "s"},      {"IloscTowaru", "e"},  {"OpisPartii1", "s"},
    {"OpisPartii2", "s"},  {"OpisPartii3", "s"},   {"Kod", "s"},          {"IleWKodzie", "e"},
    {"PoziomCen", "i"},
};

// Rounds to 2 (R2) or 4 (R4) decimals through TxfTools.
long double R2(long double x) { return TxfTools(x).Round(2); }
long double R4(long double x) { return TxfTools(x).Round(4); }

// The rate is floored at 0.0001, so a zero or unset rate never divides by zero; for example, kwota
// 10 with kurs 0 gives 10 / 0.0001 = 100000.
long double DzielPrzezKurs(long double kwota, long double kurs) {
  return R4(R4(kwota) / std::max(R4(kurs), 0.0001L));
}

// Values below 1.0, such as an unset zero date, give an empty string, so the label variable is
// left blank.
std::string Data4Y(TDateTime d) { return d < 1.0 ? std::string() : TdtTools(d).ToString(fmt4YDate); }

// An empty message is replaced with fixed text, so a logged line never ends with an empty
// "Komunikat:".
std::string TekstWyjatku(const std::exception& e) {
  std::string T = Trim(e.what());
  return T.empty() ? "nieznany błąd" : T;
}

}  // namespace

// ---------------------------------------------------------------- snapshot

THLVTowarDlaEtykiety::THLVTowarDlaEtykiety(TDmHLVTowar* t)
    : Id(t->CzyNowy() ? -1 : t->GetId()),
      Nazwa(t->GetNazwa()),
      Skrot(t->GetSkrot()),
      Indeks1(t->GetIndeks1()),
      Indeks2(t->GetIndeks2()),
      Kod(t->GetKod()),
      Producent(t->GetProducent()),
      JMId(t->GetJMId()),
      AsId(t->GetAsId()),
      Stawka(t->GetStawka()),
      CenaEw(t->GetCenaEw()),
      CenaDet(t->GetCenaDet()),
      CenaHurt(t->GetCenaHurt()),
      CenaDod(t->GetCenaDod()),
      CenaNoc(t->GetCenaNoc()),
      IleWCalosci(t->GetIleWCalosci()),
      Opis1(t->GetOpis1()),
      Opis2(t->GetOpis2()),
      Opis3(t->GetOpis3()),
      Opis4(t->GetOpis4()),
      Notatki(t->GetNotatki()) {}

// The id is returned, not written, so the caller decides whether to load it; KrokWydruku ignores
// it after UtworzNowy.
int THLVTowarDlaEtykiety::PrzepiszDoTowaru(TDmHLVTowar* t) const {
  t->SetNazwa(Nazwa);
  t->SetSkrot(Skrot);
  t->SetIndeks1(Indeks1);
  t->SetIndeks2(Indeks2);
  t->SetKod(Kod);
  t->SetProducent(Producent);
  t->SetJMId(JMId);
  t->SetAsId(AsId);
  t->SetStawka(Stawka);
  t->SetCenaEw(CenaEw);
  t->SetCenaDet(CenaDet);
  t->SetCenaHurt(CenaHurt);
  t->SetCenaDod(CenaDod);
  t->SetCenaNoc(CenaNoc);
  t->SetIleWCalosci(IleWCalosci);
  t->SetOpis1(Opis1);
  t->SetOpis2(Opis2);
  t->SetOpis3(Opis3);
  t->SetOpis4(Opis4);
  t->SetNotatki(Notatki);
  return Id;
}

// ---------------------------------------------------------------- printer

TDmHLVDrukarkaEtykiet::TDmHLVDrukarkaEtykiet(const TKlucz& klucz, TComponent* owner, THLVEtykiety* etykiety)
    : TDmHLVWDBase(klucz, owner), FEtykiety(etykiety), ZgloszoneZmienne(std::make_unique<TStringList>()) {
  // The dataset is owned by this component and is opened once its fields exist.
  DSKolejka = new TMDataSet(this);
  DSKolejka->SetName("DSKolejka");
  for (const auto& P : PolaKolejki) {
    TMField* F = DSKolejka->Fields()->Add();
    F->SetName(P[0]);
    // For example, {"IleEtykiet", "i"} gives mftInteger and {"DataDok", "d"} gives mftDateTime.
    F->SetType(P[1][0] == 'i' ? mftInteger : P[1][0] == 'e' ? mftExtended : P[1][0] == 'd' ? mftDateTime : mftString);
  }
  // Every removed row, whether deleted, cleared or closed, hands its attached data to this
  // handler.
  DSKolejka->OnDeleteData = &TDmHLVDrukarkaEtykiet::DSKolejkaDeleteData;
  DSKolejka->Open();
  // The service name set here is replaced by Serwer on each Polacz.
  DDEClient = new TMDDEClient(this);
  DDEClient->SetName("DDEClient");
  DDEClient->SetTopicName("ETYKIETY");
  DDEClient->SetServiceName("ETYKIETY_SPEC");
  OpisWczytany();
}

// The owned elements are released first; the set, when there is one, is told through UsunDrukarke
// as the last step.
TDmHLVDrukarkaEtykiet::~TDmHLVDrukarkaEtykiet() {
  FProducent.reset();
  ZgloszoneZmienne.reset();
  FTowar.reset();
  // The lines' snapshots go with the rows.
  DSKolejka->Close();
  if (FEtykiety) FEtykiety->UsunDrukarke(this);
}

// Null when the printer belongs to no set.
TDmHLVWDWykazy* TDmHLVDrukarkaEtykiet::GetWykazy() const { return FEtykiety ? FEtykiety->Wykazy : nullptr; }

void TDmHLVDrukarkaEtykiet::DSKolejkaDeleteData(TMCustomDataSet*, void* D) { delete static_cast<TDaneWiersza*>(D); }

// Reads the data attached to the current row; a row without data gives null.
THLVTowarDlaEtykiety* TDmHLVDrukarkaEtykiet::TowarWiersza() const {
  auto* D = static_cast<TDaneWiersza*>(DSKolejka->GetData());
  return D ? D->Towar.get() : nullptr;
}

TDmHLVDokument* TDmHLVDrukarkaEtykiet::DokumentWiersza() const {
  auto* D = static_cast<TDaneWiersza*>(DSKolejka->GetData());
  return D ? D->Dokument : nullptr;
}

// Created lazily and reused for every label; KrokWydruku reloads it only when the row names a
// different product.
TDmHLVTowar* TDmHLVDrukarkaEtykiet::Towar() {
  if (!FTowar) FTowar = TDmHLVWDBase::Utworz<TDmHLVTowar>(GetWykazy());
  return FTowar.get();
}

// ---------------------------------------------------------------- queue

void TDmHLVDrukarkaEtykiet::DodajDoKolejki(bool doIlosci, TDmHLVTowar* towar, int towId, int ileEtykiet,
                                           TDmHLVDokument* dokument, TDateTime terminWazn, long double iloscTowaru,
                                           const std::string& opisPartii1, const std::string& opisPartii2,
                                           const std::string& opisPartii3, const std::string& kod,
                                           long double ileWKodzie, uint8_t poziomCen, long double cenaEw,
                                           bool jestCenaEw, long double cenaDet, bool jestCenaDet,
                                           long double cenaHurt, bool jestCenaHurt, long double cenaDod,
                                           bool jestCenaDod, long double cenaNoc, bool jestCenaNoc) {
  // Without an element or a non-negative id there is nothing to queue.
  if (!towar && towId < 0) return;
  // For example, 0 becomes 1 and 1500 becomes 999.
  const int Ile = std::clamp(ileEtykiet, 1, 999);
  const struct {
    const char* Pole;
    long double Cena;
    bool Jest;
  } Ceny[] = {{"CenaEw", cenaEw, jestCenaEw},
              {"CenaDet", cenaDet, jestCenaDet},
              {"CenaHurt", cenaHurt, jestCenaHurt},
              {"CenaDod", cenaDod, jestCenaDod},
              {"CenaNoc", cenaNoc, jestCenaNoc}};
  // Amounts beyond the field limit raise before the queue is touched, so no
  // half-written line is left for the next print run.
  bool JakasCena = false;
  for (const auto& C : Ceny)
    if (C.Jest) {
      CenaDoSQL(C.Cena);
      JakasCena = true;
    }
  if (iloscTowaru > 0) IloscDoSQL(iloscTowaru);

  const std::string Kod = Trim(kod);
  bool Znaleziony = false;
  // Only id-based lines without their own code can merge, and only when topping up (doIlosci) or
  // when no explicit price was given. A snapshot line, a coded line, or explicit prices without
  // doIlosci always append a new row.
  if (!towar && Kod.empty() && (doIlosci || !JakasCena)) {
    for (DSKolejka->First(); !DSKolejka->Eof(); DSKolejka->Next()) {
      TMField* T = DSKolejka->FieldByName("TowId");
      // A match needs the same TowId, a null Kod and the same document pointer; break leaves the
      // cursor on it, so the writes below go to that row.
      if (!T->GetIsNull() && T->GetAsInteger() == towId && DSKolejka->FieldByName("Kod")->GetIsNull() &&
          DokumentWiersza() == dokument) {
        Znaleziony = true;
        break;
      }
    }
  }
  // Stara is the row's old count and Dodana the increase. With 3 already queued and Ile 5:
  // doIlosci gives Dodana 2 and a total of 5, otherwise Dodana 5 and a total of 8. With 7 queued
  // and doIlosci, Dodana is 0 and the total stays 7.
  int Stara = 0, Dodana = Ile;
  if (Znaleziony) {
    Stara = std::max(0, DSKolejka->FieldByName("IleEtykiet")->GetAsInteger());
    Dodana = doIlosci ? std::max(0, Ile - Stara) : Ile;
  } else {
    auto Dane = std::make_unique<TDaneWiersza>();
    if (towar)
      Dane->Towar = std::make_unique<THLVTowarDlaEtykiety>(towar);
    else
      Dane->Dokument = dokument;
    // Append moves the cursor to the new row before SetData attaches; release hands ownership to
    // the row.
    DSKolejka->Append();
    DSKolejka->SetData(Dane.release());
    if (towar)
      DSKolejka->FieldByName("TowId")->SetNull();
    else
      DSKolejka->FieldByName("TowId")->SetAsInteger(towId);
  }
  // Every write below targets the current row, so a merged line has all its fields replaced by
  // this call's values, not only its count.
  auto Pole = [this](const char* N) { return DSKolejka->FieldByName(N); };
  Pole("IleEtykiet")->SetAsInteger(Stara + Dodana);
  // Lines are always queued with the default format; SciezkaFormatu falls back to it as well.
  Pole("Format")->SetAsString(DomyslnyFormat);
  for (const auto& C : Ceny)
    if (C.Jest)
      UstawCeneWPolu(Pole(C.Pole), C.Cena);
    else
      Pole(C.Pole)->SetNull();
  // Document fields start null; UstawDaneDokumentu fills them later.
  for (const char* N : {"NazwaDostawcy", "KodDostawcy", "NrDok", "NrFakt", "DataDok"}) Pole(N)->SetNull();
  // Any value below 0.1, such as an unset zero date, counts as no date.
  if (terminWazn < 0.1)
    Pole("TermWazn")->SetNull();
  else
    Pole("TermWazn")->SetAsDateTime(terminWazn);
  if (iloscTowaru > 0)
    UstawIloscWPolu(Pole("IloscTowaru"), iloscTowaru);
  else
    Pole("IloscTowaru")->SetNull();
  Pole("OpisPartii1")->SetAsString(Trim(opisPartii1));
  Pole("OpisPartii2")->SetAsString(Trim(opisPartii2));
  Pole("OpisPartii3")->SetAsString(Trim(opisPartii3));
  if (Kod.empty())
    Pole("Kod")->SetNull();
  else
    Pole("Kod")->SetAsString(Kod);
  // A non-positive pack size is stored as 1, so PobierzCenyIKod does not scale prices.
  Pole("IleWKodzie")->SetAsExtended(ileWKodzie > 0 ? ileWKodzie : 1);
  Pole("PoziomCen")->SetAsInteger(poziomCen);
  // Counts labels, not rows, and grows by the same amount as the row's count.
  IleWKolejce += Dodana;
}

// Writes the same supplier and document data to every id-based line queued for this document;
// snapshot lines (null TowId) are skipped.
void TDmHLVDrukarkaEtykiet::UstawDaneDokumentu(TDmHLVDokument* dokument, const std::string& nrFaktury) {
  if (!dokument) return;
  std::string NrDok, NrFakt;
  TDateTime Data = 0;
  int KontrId = -1;
  const std::string Numer = Trim(dokument->GetNrDok());
  // The document type decides which parts are taken; any other type leaves all of them empty,
  // which blanks those fields on matching lines.
  switch (dokument->GetTypDok()) {
    case 2:
    case 82:
    case 91:
      NrDok = Numer;
      NrFakt = Trim(nrFaktury);
      Data = dokument->GetData();
      KontrId = dokument->GetKontrId();
      break;
    case 3:
    case 81:
      NrDok = Numer;
      Data = dokument->GetData();
      KontrId = dokument->GetKontrId();
      break;
    case 5:
    case 6:
    case 80:
      NrDok = Numer;
      NrFakt = Trim(nrFaktury);
      Data = dokument->GetData();
      break;
    case 33:
    case 40:
      // The one number serves as both document and invoice number, with the additional date.
      NrDok = NrFakt = Numer;
      Data = dokument->GetDataDod();
      break;
    default:
      break;
  }
  std::string Skrot, KodKontr;
  // The contractor is loaded once for all matching lines.
  if (KontrId >= 0) {
    auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(GetWykazy());
    K->Wczytaj(KontrId);
    Skrot = Trim(K->PobierzSkrot());
    KodKontr = Trim(K->PobierzKodKontr());
  }
  for (DSKolejka->First(); !DSKolejka->Eof(); DSKolejka->Next()) {
    if (DSKolejka->FieldByName("TowId")->GetIsNull() || DokumentWiersza() != dokument) continue;
    DSKolejka->FieldByName("NazwaDostawcy")->SetAsString(Skrot);
    DSKolejka->FieldByName("KodDostawcy")->SetAsString(KodKontr);
    DSKolejka->FieldByName("NrDok")->SetAsString(NrDok);
    DSKolejka->FieldByName("NrFakt")->SetAsString(NrFakt);
    // A zero or unset date is stored as null.
    if (Data < 0.1)
      DSKolejka->FieldByName("DataDok")->SetNull();
    else
      DSKolejka->FieldByName("DataDok")->SetAsDateTime(Data);
  }
}

// ---------------------------------------------------------------- conversation

std::string TDmHLVDrukarkaEtykiet::OpisPortu() {
  switch (RodzajPortu) {
    case 0: {
      const std::string Nazwa = Trim(SterownikWindows);
      TPrinter* P = Printer();
      if (P) {
        // Names are compared trimmed and case-insensitively; a match also selects that printer as
        // current and returns its listed name cut to 260 characters. With no match, the configured
        // name is returned.
        const auto& Lista = P->Printers();
        for (size_t I = 0; I < Lista.size(); ++I)
          if (UpperCase(Trim(Lista[I])) == UpperCase(Nazwa)) {
            P->SetPrinterIndex(static_cast<int>(I));
            return Lista[I].substr(0, 260);
          }
      }
      return Nazwa;
    }
    case 1:
      return Trim(PortLPT);
    case 2: {
      std::string T = Trim(PortCOM);
      // Appends " name=value" only for non-empty values; for example, with sb1_0 the text ends
      // with " stop=1".
      auto Dodaj = [&T](const char* Nazwa, const std::string& Wartosc) {
        if (!Wartosc.empty()) T += std::string(" ") + Nazwa + "=" + Wartosc;
      };
      Dodaj("baud", Trim(TMSerialPort::BaudRate2String(BaudRate)));
      Dodaj("parity", TMSerialPort::Parity2String(Parity).substr(0, 1));
      Dodaj("data", TMSerialPort::ByteSize2String(ByteSize));
      Dodaj("stop", StopBits == sb1_0 ? "1" : StopBits == sb1_5 ? "1.5" : StopBits == sb2_0 ? "2" : "");
      return T;
    }
    default:
      return std::string();
  }
}

// Returns at once when already connected or when no server is named. ZgloszoneZmienne is cleared
// so tolerant errors are logged again once per connection.
void TDmHLVDrukarkaEtykiet::Polacz(bool uruchom) {
  if (DDEClient->GetConnected() || Trim(Serwer).empty()) return;
  ZgloszoneZmienne->Clear();
  Zajety = true;
  // On an exception this clears Zajety and disconnects; on a normal return, Zajety is cleared at
  // the end instead.
  auto Sprzatanie = ScopeFail([&] {
    Zajety = false;
    Rozlacz(false);
  });
  DDEClient->SetServiceName(Trim(Serwer));
  bool Polaczono = true;
  try {
    DDEClient->SetConnected(true);
  } catch (const std::exception&) {
    // Without uruchom, a failed connect is silent and nothing is poked.
    if (!uruchom) Polaczono = false;
    else {
      // A server just started needs a moment before it answers; that is
      // when it is idle for input.
      TChildProcess Serwer_;
      // Starts the server from the binaries folder plus the Serwer name, then retries the
      // connection every 50 ms.
      if (Serwer_.Start(std::vector<std::string>{THLVBazaDanych::WczytajSciezkeDoBinariow() + Trim(Serwer)},
                        std::string())) {
        // Two seconds at most, on the process's tick (which tests drive).
        const uint32_t Poczatek = GetTickCount();
        // Unsigned subtraction keeps the elapsed time right across a tick wraparound.
        while (GetTickCount() - Poczatek < 2000) {
          try {
            DDEClient->SetConnected(true);
            break;
          } catch (const std::exception&) {
            Sleep(50);
          }
        }
      }
      // Last attempt outside any try: its exception reaches the caller after the cleanup above
      // runs.
      if (!DDEClient->GetConnected()) DDEClient->SetConnected(true);
    }
  }
  // Once connected, the port description is poked as item "drukarka".
  if (Polaczono && DDEClient->GetConnected()) DDEClient->Poke(OpisPortu(), "drukarka");
  Zajety = false;
}

// With zamknijSerwer, the close sequence runs in a progress loop with Wydrukowano reset to 0 as
// its step counter; its failures are ignored.
void TDmHLVDrukarkaEtykiet::Rozlacz(bool zamknijSerwer) {
  if (!DDEClient->GetConnected()) return;
  Zajety = true;
  if (zamknijSerwer) {
    Wydrukowano = 0;
    try {
      WykonajCyklicznieZPostepem(GetWykazy(), true, 100,
                                 [this](TFmHLVProgress* P, bool& Koniec) { KrokZamykania(P, Koniec); }, nullptr);
    } catch (...) {
      // The label program may be gone already; the conversation is dropped either way.
    }
  }
  Zajety = false;
  // Zajety is cleared before disconnecting.
  DDEClient->SetConnected(false);
}

// Strict calls (tolerancyjnie false) disconnect, log every failure and rethrow. Tolerant calls log
// a failure once per variable name and swallow it.
void TDmHLVDrukarkaEtykiet::UstawZmienna(const std::string& wartosc, const std::string& nazwa,
                                         bool tolerancyjnie) {
  auto Zglos = [&](const std::string& Tekst) {
    const std::string Linia = "Serwer wydruku etykiet '" + Serwer + "': błąd ustawiania zmiennej '" + nazwa +
                              "'\r\nKomunikat: " + Tekst;
    // Disconnecting here makes the next Polacz open a fresh conversation instead of returning
    // early.
    if (!tolerancyjnie) {
      DDEClient->SetConnected(false);
      if (GetWykazy() && GetWykazy()->BazaDanych) GetWykazy()->BazaDanych->LogujKomunikat(Linia);
      return;
    }
    if (ZgloszoneZmienne->IndexOf(nazwa) < 0) {
      ZgloszoneZmienne->Add(nazwa);
      if (GetWykazy() && GetWykazy()->BazaDanych) GetWykazy()->BazaDanych->LogujKomunikat(Linia);
    }
  };
  try {
    DDEClient->Poke(wartosc, nazwa);
  } catch (const std::exception& e) {
    Zglos(TekstWyjatku(e));
    if (!tolerancyjnie) throw;
  } catch (...) {
    Zglos("nieznany wyjątek");
    if (!tolerancyjnie) throw;
  }
}

// Reads "blad" and then "ostrzezenie"; a non-empty answer is cleared by poking an empty string, so
// each message is shown once. A failed request counts as empty. With pytaj, answering No calls
// Abort, which ends the running progress loop.
void TDmHLVDrukarkaEtykiet::SprawdzBladIOstrzezenie(bool pytaj) {
  TDmHLVWDWykazy* W = GetWykazy();
  const int Typ = W && W->BazaDanych ? W->BazaDanych->GetTypAplikacji() : 0;
  const bool Cichy = Typ == 6 || Typ == 14;
  auto CzytajIWyczysc = [this](const char* Pozycja) {
    try {
      std::string T = Trim(DDEClient->Request(Pozycja));
      if (!T.empty()) DDEClient->Poke("", Pozycja);
      return T;
    } catch (const std::exception&) {
      return std::string();
    }
  };
  auto Pokaz = [&](const std::string& Tekst, UINT Ikona) {
    if (Tekst.empty() || Cichy) return;
    if (pytaj) {
      if (Application->MessageBox(Tekst + "\r\nCzy kontynuować ?", "Wydruk etykiety", Ikona | MB_YESNO) != IDYES)
        Abort();
    } else {
      Application->MessageBox(Tekst, "Wydruk etykiety", Ikona);
    }
  };
  Pokaz(CzytajIWyczysc("blad"), MB_ICONERROR);
  Pokaz(CzytajIWyczysc("ostrzezenie"), MB_ICONWARNING);
}

// A non-empty answer means the server is busy; callers show it and retry on the next tick.
std::string TDmHLVDrukarkaEtykiet::ZajetyTekst() {
  try {
    return Trim(DDEClient->Request("zajety"));
  } catch (const std::exception&) {
    return std::string();
  }
}

// Reads the current row, so the cursor must be positioned first; an empty row format falls back to
// DomyslnyFormat.
std::string TDmHLVDrukarkaEtykiet::SciezkaFormatu() {
  std::string Nazwa = Trim(DSKolejka->FieldByName("Format")->GetAsString());
  if (Nazwa.empty()) Nazwa = Trim(DomyslnyFormat);
  return FolderBezUkosnikow(KatalogFormatow) + PathDelim + Nazwa + ".yqs";
}

// Refuses when nothing is queued, when a run is going, or when the run is not forced and fewer
// than Buforowanie labels are queued (for example, Buforowanie 10 with 6 queued). Polacz runs
// before Zajety is set because it sets and clears the flag itself.
bool TDmHLVDrukarkaEtykiet::Drukuj(bool wymus) {
  if (IleWKolejce < 1 || Zajety || (!wymus && IleWKolejce < Buforowanie)) return false;
  Polacz(true);
  Zajety = true;
  // Clears Zajety on every exit, exceptions included.
  struct TWolny {
    bool& Z;
    ~TWolny() { Z = false; }
  } Wolny{Zajety};
  {
    // Dropping the cached producer makes each run reload it from the database.
    FProducent.reset();
    int WalId = -1;
    std::string Kod, Nazwa;
    long double KursZak = 0;
    bool Aktywna = false;
    // Only the euro rate is kept, in KursEuro, for every label of this run; the other outputs are
    // unused.
    PobierzWaluteEuro(GetWykazy(), WalId, Kod, Nazwa, KursEuro, KursZak, Aktywna);
    Wydrukowano = 0;
    IleNaStronie = 0;
    BiezacyFormat.clear();
    Wymus = wymus;
    // Stan -1 makes the first step clear the server's error and warning.
    Stan = -1;
    // The progress window shows what fails inside a step; a failure before
    // the run, such as the euro rate's reading, goes to the caller.
    WykonajCyklicznieZPostepem(GetWykazy(), true, 100,
                               [this](TFmHLVProgress* P, bool& Koniec) { KrokWydruku(P, Koniec); }, nullptr);
  }
  return true;
}

// Runs once per progress tick. A busy server makes the step return without changing Stan, so the
// same stage is retried on the next tick.
void TDmHLVDrukarkaEtykiet::KrokWydruku(TFmHLVProgress* P, bool& Koniec) {
  if (CzyPrzerwac(P)) Abort();
  if (Stan < 0) {
    UstawProgressTekst1(P, "Wydruk etykiet na serwerze '" + Serwer + "'");
    UstawProgressTekst2(P, "");
    UstawProgressTekst3(P, "");
    UstawProgress(P, -1);
    UstawZmienna("", "blad", false);
    UstawZmienna("", "ostrzezenie", false);
    Stan = 0;
  }
  if (Stan == 0) {
    // An empty dataset or a non-positive count resets both, so the run ends below.
    if (DSKolejka->GetIsEmpty() || IleWKolejce < 1) {
      DSKolejka->Clear();
      IleWKolejce = 0;
    }
    if (IleWKolejce < 1 || (!Wymus && IleWKolejce < Buforowanie)) {
      Koniec = true;
      return;
    }
    DSKolejka->First();
    const std::string Sciezka = SciezkaFormatu();
    // The format is sent only at the start of a page, for the first label, or when the row's path
    // differs case-insensitively from the last one sent.
    if (IleNaStronie < 1 || BiezacyFormat.empty() || UpperCase(Sciezka) != UpperCase(BiezacyFormat)) {
      const std::string Z = ZajetyTekst();
      if (!Z.empty()) {
        UstawProgressTekst3(P, Z);
        return;
      }
      UstawProgressTekst3(P, "");
      SprawdzBladIOstrzezenie(true);
      UstawZmienna(Sciezka, "format", false);
      BiezacyFormat = Sciezka;
    }
    Stan = 1;
  }
  if (Stan == 1) {
    const std::string Z = ZajetyTekst();
    if (!Z.empty()) {
      UstawProgressTekst3(P, Z);
      return;
    }
    UstawProgressTekst3(P, "");
    SprawdzBladIOstrzezenie(true);
    DSKolejka->First();
    // K is what this step sends from the first row, capped to the room left on the page. For
    // example, N 7, Buforowanie 10 and IleNaStronie 6 give K = min(7, 4) = 4, leaving 3 on the
    // row. Without buffering, the whole row goes at once; the max with 1 keeps a step from sending
    // nothing.
    const int N = std::max(1, DSKolejka->FieldByName("IleEtykiet")->GetAsInteger());
    int K = N;
    if (Buforowanie > 0) K = std::max(1, std::min(N, Buforowanie - IleNaStronie));
    TDmHLVTowar* T = Towar();
    TMField* TowId = DSKolejka->FieldByName("TowId");
    // A snapshot row fills a fresh element from its snapshot; an id row reloads the cached element
    // only when it holds a different product.
    if (TowId->GetIsNull()) {
      T->UtworzNowy();
      if (THLVTowarDlaEtykiety* S = TowarWiersza()) S->PrzepiszDoTowaru(T);
    } else if (T->CzyNowy() || T->GetId() != TowId->GetAsInteger()) {
      T->Wczytaj(TowId->GetAsInteger());
    }
    UstawProgressTekst3(P, "Wysyłanie: " + T->GetNazwa());
    WyslijEtykiete(K);
    DDEClient->Execute("maluj");
    // The row just sent is cut down or deleted; Delete frees its data through DSKolejkaDeleteData.
    DSKolejka->First();
    if (K < N)
      DSKolejka->FieldByName("IleEtykiet")->SetAsInteger(N - K);
    else
      DSKolejka->Delete();
    IleNaStronie += K;
    Wydrukowano += K;
    UstawProgressTekst2(P, "Wydrukowano etykiet: " + std::to_string(Wydrukowano));
    Stan = 2;
  }
  if (Stan == 2) {
    // Without buffering, or while the page is not full, the next tick returns to the next row; a
    // full page gets "drukuj" and a new page count.
    if (Buforowanie < 1 || IleNaStronie < Buforowanie) {
      Stan = 0;
      return;
    }
    const std::string Z = ZajetyTekst();
    if (!Z.empty()) {
      UstawProgressTekst3(P, Z);
      return;
    }
    UstawProgressTekst3(P, "");
    SprawdzBladIOstrzezenie(true);
    UstawProgressTekst3(P, "wymuszenie wydruku strony...");
    DDEClient->Execute("drukuj");
    IleNaStronie = 0;
    Stan = 0;
  }
}

// Starts from the product's prices, and the row's non-null price fields override them. When the
// row has its own code and IleWKodzie is above 1 (compared to 3 decimals), prices scale to the
// pack: the purchase price is multiplied directly, the others are turned gross, rounded,
// multiplied, rounded and turned back to net (for example, gross 12.30 with a pack of 6 gives
// gross 73.80).
void TDmHLVDrukarkaEtykiet::PobierzCenyIKod(std::string& kod, long double& cenaEw, long double& cenaDet,
                                            long double& cenaHurt, long double& cenaNoc, long double& cenaDod,
                                            long double& cenaEtykiety) {
  TDmHLVTowar* T = Towar();
  kod = T->GetKod();
  cenaEw = T->GetCenaEw();
  cenaDet = T->GetCenaDet();
  cenaHurt = T->GetCenaHurt();
  cenaNoc = T->GetCenaNoc();
  cenaDod = T->GetCenaDod();
  const std::pair<const char*, long double*> Ceny[] = {
      {"CenaEw", &cenaEw}, {"CenaDet", &cenaDet}, {"CenaHurt", &cenaHurt}, {"CenaNoc", &cenaNoc}, {"CenaDod", &cenaDod}};
  for (const auto& [Nazwa, Cena] : Ceny) {
    TMField* F = DSKolejka->FieldByName(Nazwa);
    if (!F->GetIsNull()) *Cena = CenaZPola(F);
  }
  const std::string KodWiersza = Trim(DSKolejka->FieldByName("Kod")->GetAsString());
  if (!KodWiersza.empty()) {
    kod = KodWiersza;
    const long double Q = IloscZPola(DSKolejka->FieldByName("IleWKodzie"), false);
    if (PorownajLiczby(3, Q, 1) > 0) {
      const short St = T->GetStawka();
      cenaEw *= Q;
      for (long double* C : {&cenaDet, &cenaHurt, &cenaNoc, &cenaDod})
        *C = BruttoNaNetto(St, R2(R2(NettoNaBrutto(St, *C)) * Q));
    }
  }
  // Levels 2, 3 and 4 pick the wholesale, night and extra prices; any other level picks the retail
  // price.
  switch (DSKolejka->FieldByName("PoziomCen")->GetAsInteger()) {
    case 2:
      cenaEtykiety = cenaHurt;
      break;
    case 3:
      cenaEtykiety = cenaNoc;
      break;
    case 4:
      cenaEtykiety = cenaDod;
      break;
    default:
      cenaEtykiety = cenaDet;
      break;
  }
}

// Outputs stay empty when the product has no producer (negative id); the cached contractor is
// reloaded only when the id changes.
void TDmHLVDrukarkaEtykiet::PobierzProducenta(std::string& skrot, std::string& kod) {
  skrot.clear();
  kod.clear();
  const int Id = Towar()->GetProducent();
  if (Id < 0) return;
  if (!FProducent) FProducent = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(GetWykazy());
  if (FProducent->CzyNowy() || FProducent->GetId() != Id) FProducent->Wczytaj(Id);
  skrot = FProducent->PobierzSkrot();
  kod = FProducent->PobierzKodKontr();
}

// Dates are floored to whole days. The validity date is the document date plus the product's days
// (for example, day D and 30 days give D+30), and the row's own TermWazn overrides it. Zero means
// none, which Data4Y prints as empty.
void TDmHLVDrukarkaEtykiet::PobierzDaneDokumentu(TDateTime& dataDok, TDateTime& terminWazn) {
  dataDok = 0;
  terminWazn = 0;
  TMField* D = DSKolejka->FieldByName("DataDok");
  if (!D->GetIsNull()) {
    dataDok = std::floor(static_cast<double>(D->GetAsDateTime()));
    const int Dni = Towar()->GetTermWazn();
    if (Dni > 0) terminWazn = dataDok + Dni;
  }
  TMField* T = DSKolejka->FieldByName("TermWazn");
  if (!T->GetIsNull()) terminWazn = std::floor(static_cast<double>(T->GetAsDateTime()));
}

// Pokes one label record. Name, barcode and retail price are strict, so a failure there
// disconnects and throws; every other variable is tolerant. The count "ilosc" goes first.
void TDmHLVDrukarkaEtykiet::WyslijEtykiete(int k) {
  TDmHLVTowar* T = Towar();
  const short St = T->GetStawka();
  std::string Kod;
  long double CenaEw, CenaDet, CenaHurt, CenaNoc, CenaDod, Cena;
  PobierzCenyIKod(Kod, CenaEw, CenaDet, CenaHurt, CenaNoc, CenaDod, Cena);
  TDmHLVWDWykazy* W = GetWykazy();
  // A non-zero configuration parameter 18 is passed to RodzajKoduKreskowego; barcode kinds 1 to 4
  // get the prefixes B, A, C and D, and any other kind gets E.
  const bool BezPrefiksu = W && W->ParametrKonfiguracji(18, true)->GetAsInteger() != 0;
  const unsigned char Rodzaj = RodzajKoduKreskowego(Kod, BezPrefiksu);
  const char Litera = Rodzaj == 1 ? 'B' : Rodzaj == 2 ? 'A' : Rodzaj == 3 ? 'C' : Rodzaj == 4 ? 'D' : 'E';
  std::string Producent, KodProducenta;
  PobierzProducenta(Producent, KodProducenta);
  const long double IleWCalosci = T->GetIleWCalosci();
  // Per-unit prices are given only when the product has a positive IleWCalosci; the net price is
  // divided by it and shown gross.
  auto ZaJednostke = [&](long double C) {
    return IleWCalosci > 0 ? CenaNettoNaTekstBrutto(St, false, C / IleWCalosci) : std::string();
  };
  TDateTime DataDok, TerminWazn;
  PobierzDaneDokumentu(DataDok, TerminWazn);
  const long double Euro = R2(DzielPrzezKurs(R2(NettoNaBrutto(St, Cena)), KursEuro));
  auto PoleTekst = [this](const char* N) { return Trim(DSKolejka->FieldByName(N)->GetAsString()); };
  std::string IloscTowaru;
  TMField* Ilosc = DSKolejka->FieldByName("IloscTowaru");
  if (!Ilosc->GetIsNull()) {
    const long double Q = IloscZPola(Ilosc, true);
    if (Q > 0) IloscTowaru = IloscNaTekst(3, false, Q);
  }

  UstawZmienna(std::to_string(k), "ilosc", true);
  UstawZmienna(T->GetNazwa(), "nazwa", false);
  UstawZmienna(std::string(1, Litera) + Kod, "kod_kresk", false);
  UstawZmienna(CenaNettoNaTekstBrutto(St, false, Cena), "cena_det", false);
  UstawZmienna(Producent, "producent_ns", true);
  UstawZmienna(KodProducenta, "producent_kod", true);
  UstawZmienna(ZaJednostke(Cena), "cena_za_", true);
  UstawZmienna(ZaJednostke(CenaHurt), "cena_za_hurt", true);
  UstawZmienna(ZaJednostke(CenaNoc), "cena_za_noc", true);
  UstawZmienna(T->GetSkrot(), "nazwa_skr", true);
  UstawZmienna(CenaNettoNaTekstBrutto(St, false, CenaHurt), "cena_hurt", true);
  UstawZmienna(CenaNettoNaTekstBrutto(St, false, CenaNoc), "cena_noc", true);
  UstawZmienna(CenaNettoNaTekstBrutto(St, false, CenaDod), "cena_dod", true);
  UstawZmienna(CenaNaTekst(false, CenaEw), "cena_zak", true);
  UstawZmienna(T->GetOpis1(), "opis_1", true);
  UstawZmienna(T->GetOpis2(), "opis_2", true);
  UstawZmienna(T->GetOpis3(), "opis_3", true);
  UstawZmienna(T->GetOpis4(), "opis_4", true);
  UstawZmienna(T->GetNotatki(), "notatki", true);
  UstawZmienna(T->GetIndeks1(), "sww", true);
  UstawZmienna(T->GetIndeks2(), "pkwiu", true);
  UstawZmienna(Data4Y(Date()), "data_biez", true);
  UstawZmienna(T->GetNazwaJednostki(), "jm", true);
  UstawZmienna(Data4Y(TerminWazn), "termin_wazn", true);
  UstawZmienna(Data4Y(DataDok), "data_dok", true);
  UstawZmienna(PoleTekst("NazwaDostawcy"), "dostawca_ns", true);
  UstawZmienna(PoleTekst("KodDostawcy"), "dostawca_kod", true);
  UstawZmienna(KursNaTekst(false, KursEuro), "kurs_euro", true);
  UstawZmienna(CenaNettoNaTekstBrutto(St, false, BruttoNaNetto(St, Euro)), "cena_w_euro", true);
  UstawZmienna(PoleTekst("NrDok"), "nr_dok", true);
  UstawZmienna(PoleTekst("NrFakt"), "nr_faktury", true);
  UstawZmienna(PoleTekst("OpisPartii1"), "opis_partii_1", true);
  UstawZmienna(PoleTekst("OpisPartii2"), "opis_partii_2", true);
  UstawZmienna(PoleTekst("OpisPartii3"), "opis_partii_3", true);
  UstawZmienna(IloscTowaru, "ilosc_towaru", true);
}

// Steps kept in Wydrukowano: 0 prepares; 1 sends "zeruj"; 2 checks with a question; 3 sends
// "zamknij"; 4 checks without a question; 5 ends. A busy server repeats the current step, and
// command failures are shown at once and not propagated.
void TDmHLVDrukarkaEtykiet::KrokZamykania(TFmHLVProgress* P, bool& Koniec) {
  if (CzyPrzerwac(P)) Abort();
  auto Polecenie = [this](const char* Komenda) {
    try {
      DDEClient->Execute(Komenda);
    } catch (const std::exception& e) {
      EMException::ShowExceptionNow(&e);
    }
  };
  switch (Wydrukowano) {
    case 0:
      UstawProgressTekst1(P, "Zamykanie serwera wydruku etykiet '" + Serwer + "'");
      UstawProgressTekst2(P, "");
      UstawProgressTekst3(P, "");
      UstawProgress(P, -1);
      UstawZmienna("", "blad", false);
      UstawZmienna("", "ostrzezenie", false);
      Wydrukowano = 1;
      return;
    case 1:
    case 2:
    case 3:
    case 4: {
      const std::string Z = ZajetyTekst();
      if (!Z.empty()) {
        UstawProgressTekst3(P, Z);
        return;
      }
      UstawProgressTekst3(P, "");
      // Post-increment: Krok is the step being done, and the next tick starts at the following
      // one.
      const int Krok = Wydrukowano++;
      if (Krok == 1) {
        UstawProgressTekst2(P, "Polecenie wyczyszczenia strony");
        Polecenie("zeruj");
      } else if (Krok == 2) {
        SprawdzBladIOstrzezenie(true);
      } else if (Krok == 3) {
        UstawProgressTekst2(P, "Polecenie zamknięcia programu");
        Polecenie("zamknij");
      } else {
        SprawdzBladIOstrzezenie(false);
      }
      return;
    }
    default:
      Koniec = true;
      return;
  }
}
