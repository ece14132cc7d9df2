/*
 * Implements the database work shared by the loyalty adapters on the back office database object:
 * rule definitions kept as numbered pieces in configuration groups, a locked rule counter, points
 * rows with the matching balance changes, and the reading of customers and sale headers. Rules
 * pass through RegulaZTekstu on load and PodzielNaCzesci on save, so a definition survives being
 * cut into pieces of at most 255 characters. Points writing and withdrawal find the card holder
 * and the mother-card holder through the adapter's look-ups; in THlvPLDatabase these search the
 * list WczytajKlientow fills. The mother-card rule ids stay cached until clearCustomers.
 */
#include "loyalty/Sysbasdb.h"

#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/contractors/Uhlvpowp.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/core/Qxml.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "library/data/Uodbcerr.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "loyalty/Ruleman.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Configuration groups of the active and of the deleted rules; each rule is stored in its group as
// parameters named by NazwaCzesci.
const char* const GrupaZdefiniowanych = "LPS_RulesConfiguration";
const char* const GrupaUsunietych = "LPS_RulesConfiguration_Del";

// Names piece j of rule i: (2, 0) gives Rule_2_0. A rule's pieces are read back and joined in j
// order.
std::string NazwaCzesci(int i, int j) { return "Rule_" + std::to_string(i) + "_" + std::to_string(j); }

// A rule made from its stored text; null when the text names no kind.
std::unique_ptr<ILPSRule> RegulaZTekstu(const std::string& tekst) {
  TQXmlNode N;
  std::string T = NaprawNazwyWDefinicji(tekst);
  try {
    N.Parse(T);
  } catch (const Exception&) {
    // One damaged definition must not keep every other rule from loading:
    // it is taken as far as it parses, as the rule itself reads it.
  }
  TQXmlNode Kod;
  // Without a RuleCodeName child the result is null, and the callers keep only non-null results.
  if (!N.GetChildByName("RuleCodeName", &Kod)) return nullptr;
  // The rule manager builds the kind named by RuleCodeName with the stored RuleId; the rule then
  // reads the original text, not the repaired one.
  std::unique_ptr<ILPSRule> R(getRuleManager()->createRuleByCodeName(Kod.GetText(), N.GetChildText("RuleId")));
  R->readRuleDefinition(tekst);
  return R;
}

}  // namespace

// Formats a date in the database's any-date form for the SQL built here and in the adapters.
std::string DataSQL9(TDateTime d) { return TdtTools(d).ToDBField(fmtSQLAnyDate); }

void Przerwij(TFmHLVProgress* postep) {
  if (CzyPrzerwac(postep)) throw EAbort("");
}

void PostepWiersza(TFmHLVProgress* postep, int& licznik, int co) {
  // Shows the count from before the increment: with co = 1000 the rows counted 0, 1000 and 2000
  // show 0, 1000 and 2000, and only those rows check for a stop.
  if (licznik++ % co != 0) return;
  UstawProgressTekst2(postep, std::to_string(licznik - 1));
  Przerwij(postep);
}

void PodzielIdSprzedazy(const std::string& id, std::string& rodzaj, int& klucz) {
  // Splits at the first underscore only, so everything after it must read as an int: "DOK_3_15"
  // fails because "3_15" is no number.
  const size_t P = id.find('_');
  bool Ok = P != std::string::npos;
  if (Ok) {
    rodzaj = id.substr(0, P);
    Ok = TryStrToInt(id.substr(P + 1), klucz);
  }
  if (!Ok) throw ELPSError("Nieprawidłowy identyfikator sprzedaży: " + id, "PodzielIdSprzedazy()");
}

void PodzielIdSprzedazy(const std::string& id, std::string& rodzaj, int& sklep, int& klucz) {
  const size_t P = id.find('_');
  // The second underscore is searched only when a first exists; an id with none keeps Q at npos
  // and fails.
  const size_t Q = P == std::string::npos ? P : id.find('_', P + 1);
  bool Ok = Q != std::string::npos;
  if (Ok) {
    rodzaj = id.substr(0, P);
    // The key is everything after the second underscore, so a third underscore makes the key
    // unreadable and the id fails.
    Ok = TryStrToInt(id.substr(P + 1, Q - P - 1), sklep) && TryStrToInt(id.substr(Q + 1), klucz);
  }
  if (!Ok) throw ELPSError("Nieprawidłowy identyfikator sprzedaży: " + id, "PodzielIdSprzedazy()");
}

// Binds the query to the database object and makes it forward-only, so rows are walked once with
// Dalej; the statement is loaded but not opened.
THlvPLDatabaseBase::TZapytanie::TZapytanie(THLVBazaDanych* baza, const std::string& sql) : Q(nullptr) {
  baza->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  Ustaw(sql);
}

THlvPLDatabaseBase::TZapytanie::~TZapytanie() {
  try {
    Q.Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void THlvPLDatabaseBase::TZapytanie::Ustaw(const std::string& sql) {
  // Closing first lets one object be reused for a new statement, as readSales and
  // readPointsDocuments do between queries.
  Q.Close();
  TStringList L;
  L.Add(sql);
  Q.SetSQL(&L);
}

void THlvPLDatabaseBase::TZapytanie::Otworz() {
  Q.Open();
  // Positioned on the first row, a loop that starts with Otworz can test Koniec at once; an empty
  // result is at its end straight away.
  Q.First();
}

std::string THlvPLDatabaseBase::TZapytanie::Tekst(const char* nazwa) {
  // Each field reader passes its default (empty text, 0 or the zero date) to the library's Or
  // reader, which gives it when the field holds no value.
  return AsStringOr(Q.FieldByName(nazwa), "");
}

int THlvPLDatabaseBase::TZapytanie::Liczba(const char* nazwa) {
  return AsIntegerOr(Q.FieldByName(nazwa), 0);
}

double THlvPLDatabaseBase::TZapytanie::Kwota(const char* nazwa) {
  return AsFloatOr(Q.FieldByName(nazwa), 0);
}

TDateTime THlvPLDatabaseBase::TZapytanie::Data(const char* nazwa) {
  return AsDateTimeOr(Q.FieldByName(nazwa), 0);
}

// Resets to an empty customer; the zero card-change date counts any dated receipt as after the
// change in the points writers.
void THlvCustomerRec::clear() {
  KontrId = 0;
  KodKarty.clear();
  KartaMatka.clear();
  PunktyPocz = 0;
  Punkty = 0;
  DataOstZmKarty = 0;
}

THlvPLDatabaseBase::THlvPLDatabaseBase(TDmHLVWDWykazy* listsModule) : FListsModule(listsModule) {}
THlvPLDatabaseBase::~THlvPLDatabaseBase() = default;

THLVBazaDanych* THlvPLDatabaseBase::Baza() const { return FListsModule->BazaDanych; }

// ---------------------------------------------------------------- rules

std::vector<std::string> THlvPLDatabaseBase::PodzielNaCzesci(const std::string& text) {
  // The configuration store trims what it keeps, so no piece may begin or
  // end with a blank or a control character: a cut there would lose it.
  auto Pusty = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::vector<std::string> W;
  for (size_t P = 0; P < text.size();) {
    // A piece takes at most 255 characters; only the text's last piece needs no cut check.
    size_t N = std::min<size_t>(255, text.size() - P);
    if (P + N < text.size()) {
      size_t M = N;
      while (M > 1 && (Pusty(text[P + M - 1]) || Pusty(text[P + M]))) --M;
      // If the loop stops at M = 1 without a clean cut, N keeps 255.
      if (!Pusty(text[P + M - 1]) && !Pusty(text[P + M])) N = M;
    }
    W.push_back(text.substr(P, N));
    P += N;
  }
  return W;
}

void THlvPLDatabaseBase::readRules(bool defined, std::vector<std::unique_ptr<ILPSRule>>& rules) {
  rules.clear();
  TMConfig K;
  // The whole group is read once; the rules are then gathered from it by piece name.
  Baza()->WczytajKonfiguracje(&K, defined ? GrupaZdefiniowanych : GrupaUsunietych);
  for (int I = 0;; ++I) {
    std::string Tekst;
    int J = 0;
    for (TMCfgParam* P; (P = K.FindParam(NazwaCzesci(I, J))) != nullptr; ++J) Tekst += P->GetAsString();
    // The first rule index with no piece, or with blank text, ends the list, so rules after such a
    // gap are not read; ZapiszReguly numbers the rules from 0 without gaps.
    if (J == 0 || Trim(Tekst).empty()) break;
    // A text that names no kind is dropped and the next index is still tried.
    if (auto R = RegulaZTekstu(Tekst)) rules.push_back(std::move(R));
  }
}

void THlvPLDatabaseBase::ZapiszReguly(const std::string& grupa, const std::vector<ILPSRule*>& rules,
                                  const std::string& opis) {
  TMConfig K;
  for (size_t I = 0; I < rules.size(); ++I) {
    // The definition is trimmed before cutting, as the store trims each piece; rule indices are
    // positions in the vector, so a reload keeps the order.
    const std::vector<std::string> Czesci = PodzielNaCzesci(Trim(rules[I]->writeRuleDefinition()));
    for (size_t J = 0; J < Czesci.size(); ++J) {
      TMCfgParam* P = K.Params()->Add();
      P->SetName(NazwaCzesci(static_cast<int>(I), static_cast<int>(J)));
      P->SetAsString(Czesci[J]);
    }
  }
  Baza()->ZapiszKonfiguracje(&K, grupa);
  // Records the save in the change log as the rule count followed by opis.
  Baza()->RejestrujZmiane(109, "Zapisano " + std::to_string(rules.size()) + opis, 0, -1, -1, "");
}

void THlvPLDatabaseBase::saveDefinedRules(const std::vector<ILPSRule*>& rules) {
  ZapiszReguly(GrupaZdefiniowanych, rules, " aktywnych reguł");
}

void THlvPLDatabaseBase::saveDeletedRules(const std::vector<ILPSRule*>& rules) {
  // An empty deleted list writes nothing, so the stored deleted group keeps what it had; the
  // defined group is written even when empty.
  if (rules.empty()) return;
  ZapiszReguly(GrupaUsunietych, rules, " usunietych reguł");
}

void THlvPLDatabaseBase::loadRuleConfiguration(ILPSRuleConfiguration* configuration) {
  std::vector<std::unique_ptr<ILPSRule>> Zdefiniowane, Usuniete;
  // The rules handed to the configuration are owned by these local vectors and are destroyed when
  // this returns.
  readRules(true, Zdefiniowane);
  for (auto& R : Zdefiniowane) configuration->addDefinedRule(R.get());
  readRules(false, Usuniete);
  for (auto& R : Usuniete) configuration->addDeletedRule(R.get());
  // This object serves as both source and target database of the configuration.
  configuration->setSourceDatabase(this);
  configuration->setTargetDatabase(this);
}

void THlvPLDatabaseBase::readRulesFromParams(ILPSRuleConfiguration* configuration, TStrings* names, TStrings* values) {
  // Names and values are parallel lists; entries past the shorter list are ignored.
  const int Ile = std::min(names->Count(), values->Count());
  std::vector<std::unique_ptr<ILPSRule>> Reguly;
  for (int I = 0;; ++I) {
    std::string Tekst;
    int J = 0;
    for (;; ++J) {
      const std::string Nazwa = NazwaCzesci(I, J);
      int K = 0;
      while (K < Ile && !SameText(Trim(names->Get(K)), Nazwa)) ++K;
      if (K == Ile) break;
      Tekst += values->Get(K);
    }
    if (J == 0 || Trim(Tekst).empty()) break;
    if (auto R = RegulaZTekstu(Tekst)) Reguly.push_back(std::move(R));
  }
  // Unlike loadRuleConfiguration, the rule's own active flag, not its group, decides whether it is
  // added as defined or deleted.
  for (auto& R : Reguly)
    if (R->isActive())
      configuration->addDefinedRule(R.get());
    else
      configuration->addDeletedRule(R.get());
  configuration->setSourceDatabase(this);
  configuration->setTargetDatabase(this);
}

void THlvPLDatabaseBase::saveRuleConfiguration(ILPSRuleConfiguration* configuration) {
  std::vector<ILPSRule*> Usuniete, Zdefiniowane;
  // Deleted rules are saved before defined ones; each id the configuration lists must name a rule
  // it holds.
  for (int N = 0; N < configuration->getDeletedRuleCount(); ++N)
    Usuniete.push_back(configuration->getRuleByRuleId(configuration->getDeletedRuleIdByNumber(N)));
  for (int N = 0; N < configuration->getDefinedRuleCount(); ++N)
    Zdefiniowane.push_back(configuration->getRuleByRuleId(configuration->getDefinedRuleIdByNumber(N)));
  saveDeletedRules(Usuniete);
  saveDefinedRules(Zdefiniowane);
}

int THlvPLDatabaseBase::getNewRuleId(int minimum) {
  THLVBazaDanych* B = Baza();
  int Wynik = minimum;
  // The lock, read, increment and write below run in one transaction.
  WTransakcji(B, [&] {
    // The counter's row is locked first: two programs issuing numbers at
    // once wait for each other instead of both taking the same number.
    B->ExecSQL("update Konfig set ParWartosc = ParWartosc where ParGrupa = 'LPS_RulesCount' and ParNazwa = 'Counter'");
    TMConfig K;
    B->WczytajKonfiguracje(&K, "LPS_RulesCount");
    int N = minimum;
    // A missing Counter parameter or RuleCount element leaves N at minimum; an unreadable number
    // reads as 0.
    if (TMCfgParam* P = K.FindParam("Counter")) {
      TQXmlNode X;
      std::string T = P->GetAsString();
      X.Parse(T);
      TQXmlNode C;
      if (X.GetChildByName("RuleCount", &C)) N = StrToIntDef(C.GetText(), 0);
    }
    // The id is one past the stored count but never below minimum: stored 41 with minimum 100
    // gives 100, stored 120 gives 121.
    Wynik = std::max(N + 1, minimum);
    TQXmlNode X, C;
    X.SetName("SysLoyalCounter");
    C.SetName("RuleCount");
    C.SetText(std::to_string(Wynik));
    X.AddChild(C);
    TMConfig Z;
    TMCfgParam* P = Z.Params()->Add();
    P->SetName("Counter");
    // The id just issued is stored back as SysLoyalCounter/RuleCount, so the next call starts from
    // it.
    P->SetAsString(X.ToString());
    B->ZapiszKonfiguracje(&Z, "LPS_RulesCount");
  });
  return Wynik;
}

TDateTime THlvPLDatabaseBase::readInitDate() {
  TMConfig K;
  Baza()->WczytajKonfiguracje(&K, "LPS_Config");
  TMCfgParam* P = K.FindParam("InitDate");
  // A missing InitDate gives the zero date, which the sales readers take as no start limit.
  return P ? P->GetAsDateTime() : 0;
}

// ---------------------------------------------------------------- points

ILPSTargetReceiptContainer* THlvPLDatabaseBase::createTargetReceiptContainer() { return new THlvPLTargetReceiptContainer; }

void THlvPLDatabaseBase::writePoints(ILPSRuleConfiguration* configuration, ILPSTargetReceiptContainer* points) {
  // An empty container starts no transaction at all.
  if (points->getReceiptCount() == 0) return;
  THLVBazaDanych* B = Baza();
  WTransakcji(B, [&] {
    const TDateTime Dzis = Date();
    long double SumaPosiadacza = 0, SumaMatki = 0;
    TDateTime DataPosiadacza = 0, DataMatki = 0;
    // The holder and mother card come from the first receipt's card, so all receipts of one call
    // are taken as one customer's.
    const std::string Kod = points->getReceiptByNumber(0)->getCustomerCode();
    // With raise false an unknown card gives -1: its rows are still written and only the balance
    // change is skipped.
    const int Posiadacz = readKontrIdByCardNo(Kod, DataPosiadacza, false);
    const int Matka = readMotherCardKontrIdByCardNo(Kod, DataMatki);
    for (int I = 0; I < points->getReceiptCount(); ++I) {
      ILPSTargetReceipt* R = points->getReceiptByNumber(I);
      bool Zera = true;
      // A receipt whose values are all zero, or that has none, still gets one row of rule 0 and 0
      // points, so THlvPLDatabase::readSales leaves the sale out later.
      for (int J = 0; J < R->getPointValueCount(); ++J) Zera = Zera && R->getPointValueByNumber(J) == 0;
      if (Zera) {
        B->ExecSQL(WstawieniePunktow(R->getSourceReceiptId(), 0, Dzis, 0));
        continue;
      }
      for (int J = 0; J < R->getPointValueCount(); ++J) {
        const double V = R->getPointValueByNumber(J);
        if (V == 0) continue;
        // Rule ids go through int, so "007" looks up rule "7" and an unreadable id becomes 0.
        const int Nr = StrToIntDef(R->getPointRuleIdByNumber(J), 0);
        ILPSRule* Regula = configuration->getRuleByRuleId(std::to_string(Nr));
        if (Regula->isPointsForMotherCard()) {
          // Points count towards a balance only for receipts after that card's last change: with a
          // change on the 10th, a receipt of the 9th writes its row but adds nothing.
          if (DataMatki < R->getReceiptDate()) SumaMatki += V;
        } else if (DataPosiadacza < R->getReceiptDate()) {
          SumaPosiadacza += V;
        }
        // Each non-zero value gets its own row, whether or not it counted towards a balance.
        B->ExecSQL(WstawieniePunktow(R->getSourceReceiptId(), Nr, Dzis, V));
      }
    }
    // A failed balance goes to the transaction's owner with the rows: the
    // data source takes back only the failed statement, so the rows would
    // be stored without it.
    if (SumaPosiadacza != 0 && Posiadacz != -1)
      ZmienPunktyKontrahenta(FListsModule, Posiadacz, false, SumaPosiadacza, true, "", true);
    // The mother's sum is applied on its own, so one call can raise both the holder's and the
    // mother's balance.
    if (SumaMatki != 0 && Matka != -1) ZmienPunktyKontrahenta(FListsModule, Matka, false, SumaMatki, true, "", true);
  });
}

const std::set<std::string>& THlvPLDatabaseBase::RegulyKartMatek() {
  // Built on first use and kept until clearCustomers resets it; ids go through int as in
  // writePoints so both compare alike.
  if (!FRegulyKartMatek) {
    std::set<std::string> W;
    // Both groups are read, since a rule deleted after the points were written still decides whose
    // balance they return from.
    for (bool Zdefiniowane : {true, false}) {
      std::vector<std::unique_ptr<ILPSRule>> Reguly;
      try {
        readRules(Zdefiniowane, Reguly);
      } catch (const std::exception& E) {
        // A group that does not load withdraws from the holder, as before;
        // a failure of the database stops the withdrawal.
        if (CzyBladBazy(E)) throw;
        continue;
      }
      for (auto& R : Reguly)
        if (R->isPointsForMotherCard()) W.insert(std::to_string(StrToIntDef(R->getRuleId(), 0)));
    }
    FRegulyKartMatek = std::move(W);
  }
  return *FRegulyKartMatek;
}

void THlvPLDatabaseBase::deletePoints(ILPSTargetReceiptContainer* points) {
  const int N = points->getReceiptCount();
  if (N == 0) return;
  // A withdrawal takes back what writePoints gave: a mother-card rule's points
  // from the mother card's holder, and neither from a sale made before the
  // card changed, which earned nothing.
  const std::set<std::string>& KartMatek = RegulyKartMatek();
  THLVBazaDanych* B = Baza();
  WlasnaTransakcja(B, [&] {
    for (int I = 0; I < N; ++I) {
      ILPSTargetReceipt* R = points->getReceiptByNumber(I);
      // The sale's points rows are deleted first, in the same transaction as the balance changes.
      B->ExecSQL(UsuniecieSprzedazy(R->getSourceReceiptId()));
      TDateTime DataPosiadacza = 0, DataMatki = 0;
      // The owners are looked up per receipt, since each receipt carries its own card code.
      const int Posiadacz = readKontrIdByCardNo(R->getCustomerCode(), DataPosiadacza, false);
      const int Matka = readMotherCardKontrIdByCardNo(R->getCustomerCode(), DataMatki);
      double SumaPosiadacza = 0, SumaMatki = 0;
      for (int J = 0; J < R->getPointValueCount(); ++J) {
        const double V = R->getPointValueByNumber(J);
        const std::string Regula = std::to_string(StrToIntDef(R->getPointRuleIdByNumber(J), 0));
        // The stored rules decide the side, not a loaded configuration; a zero value adds nothing
        // either way.
        if (KartMatek.count(Regula) != 0) {
          if (DataMatki < R->getReceiptDate()) SumaMatki += V;
        } else if (DataPosiadacza < R->getReceiptDate()) {
          SumaPosiadacza += V;
        }
      }
      // The holder's balance is set as it always was; the mother's only
      // when the sale gave it something. A failed balance goes to the owner
      // with the deletion, which would otherwise be stored without it.
      for (auto [Id, Suma, Zawsze] :
           {std::tuple{Posiadacz, SumaPosiadacza, true}, std::tuple{Matka, SumaMatki, false}}) {
        // -1 means the card or its mother was not found; the holder is written even with a zero
        // sum.
        if (Id == -1 || (Suma == 0 && !Zawsze)) continue;
        const long double Saldo = PobierzPunktyKontrahenta(FListsModule, Id);
        // The balance is set outright to the current one minus the sum: 120 with 30 withdrawn
        // becomes 90. Only the last receipt passes true as the fifth argument.
        ZmienPunktyKontrahenta(FListsModule, Id, true, Saldo - Suma, I >= N - 1, "", false);
      }
    }
  });
}

void THlvPLDatabaseBase::startTransaction() { Baza()->StartTransakcji(); }
void THlvPLDatabaseBase::commitTransaction() { Baza()->KoniecTransakcji(); }
void THlvPLDatabaseBase::rollbackTransaction() { Baza()->WycofTransakcji(); }

// ---------------------------------------------------------------- customers

void THlvPLDatabaseBase::WczytajKlientow(const std::string& sql) {
  // clearCustomers runs first, so a read replaces the list instead of adding to it.
  clearCustomers();
  TZapytanie Q(Baza(), sql);
    for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    const std::string Kod = Trim(Q.Tekst("KodKarty"));
    // Rows with a blank card code are skipped, so every record has a card.
    if (Kod.empty()) continue;
    auto R = std::make_unique<THlvCustomerRec>();
    R->KontrId = Q.Liczba("KontrId");
    R->KodKarty = Kod;
    R->KartaMatka = Trim(Q.Tekst("KartaMatka"));
    const std::string Pocz = Trim(Q.Tekst("PunktyPocz"));
    if (!Pocz.empty()) {
      // Either decimal mark is taken; what does not read is 0.
      double V = 0;
      // Both "." and "," become the locale's decimal mark: "12,5" and "12.5" both read 12.5.
      if (!TryStrToFloat(TxTools(Pocz).AnyChar2Char(".,", FormatSettings.DecimalSeparator), V)) V = 0;
      R->PunktyPocz = V;
    }
    // The current points are taken from the options packed in Rezerwa1.
    R->Punkty = DekodujOpcjeKontrahenta(Trim(Q.Tekst("Rezerwa1"))).Punkty;
    // The previous-card search runs only for customers with card-history rows; otherwise the
    // change date stays zero.
    if (Q.Liczba("IloscZmianWKartach") > 0) {
      std::string Poprzedni;
      R->DataOstZmKarty = ZnajdzPoprzedniKodKarty(FListsModule, -1, R->KontrId, R->KodKarty, Poprzedni);
    }
    FCustomers.push_back(std::move(R));
    Dopisany(FCustomers.back().get());
  }
}

std::string THlvPLDatabaseBase::readCustomerIdByNumber(int n) {
  if (n < 0 || n >= getCustomerCount())
    throw ELPSItemNotFound("Nie znaleziono klienta o numerze " + std::to_string(n),
                           Klasa() + "::readCustomerIdByNumber()");
  // Answers the card code without leading zeros, the form the sales carry.
  return UsunZeraWiodace(FCustomers[n]->KodKarty);
}

// ---------------------------------------------------------------- products

bool THlvPLDatabaseBase::selectProduct(int& productId) {
  productId = -1;
  try {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, FListsModule);
    // Prepaid products earn no loyalty points and are not offered.
    L->FTypyTowarow = L->FTypyTowarowDozwolone = std::bitset<4>(0x7);
    int Pozycja, Id;
    // A cancelled choice answers false with productId left at -1.
    if (!L->WybierzJeden(&Pozycja, &Id)) return false;
    productId = Id;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<THlvLoyalDok> THlvPLDatabaseBase::NaglowekDokumentu(TZapytanie& q, TDateTime init) {
  const TDateTime Data = q.Data("Data");
  // The negated test also rejects a date equal to init: only documents strictly after the start
  // count.
  if (!(Data > init)) return std::nullopt;
  std::string K1, K2;
  int L;
  TDateTime D;
  // The card is the second code read from the receipt-link text; leading zeros are dropped to
  // match the customer look-ups.
  OdczytajPowiazanieParagonu(q.Tekst("Tekst"), K1, K2, L, D);
  const std::string Karta = UsunZeraWiodace(K2);
  if (Karta.empty()) return std::nullopt;
  // The time of day is Param3 seconds added to the date's day: day D with 3600 gives D at 01:00.
  return THlvLoyalDok(static_cast<short>(q.Liczba("TypDok")), std::trunc(Data) + SekundyNaCzas(q.Liczba("Param3")),
                      Karta, q.Kwota("Brutto"), q.Kwota("WartOpak"));
}

double THlvPLDatabaseBase::ZacznijParagonDokumentu(THlvPLSourceReceipt& p, const THlvLoyalDok& naglowek,
                                                   const std::string& id) {
  p.setCustomerCode(naglowek.KodKarty);
  p.setReceiptId(id);
  p.setReceiptDate(naglowek.Data);
  // Kind 8 gives the sign -1: a return of 50 gross is stored as -50.
  const double Znak = naglowek.TypDok == 8 ? -1 : 1;
  // Only a sale takes the header's package value; a return keeps the value of the cleared receipt
  // and is lowered by its package lines.
  if (Znak > 0) p.setPackageValue(naglowek.WartOpak);
  p.setReceiptValue(naglowek.Brutto * Znak);
  return Znak;
}

void THlvPLDatabaseBase::DodajPozycjeDokumentu(THlvPLSourceReceipt& p, TZapytanie& q, double znak) {
  const double Wartosc = q.Kwota("WartoscBr");
  const bool Opakowanie = q.Liczba("TypTowaru") == 1;
  // The line value carries the sign; the quantity does not.
  p.addItem(q.Liczba("TowId"), q.Kwota("IloscPlus"), q.Liczba("AsId"), Wartosc * znak, Opakowanie);
  // On a return each package line lowers the package value by its unsigned value: two lines of
  // 0.50 give -1.00 from zero.
  if (Opakowanie && znak < 0) p.setPackageValue(p.getPackageValue() - Wartosc);
}
