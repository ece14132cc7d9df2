#include "loyalty/Syshlvdb.h"

#include <cmath>
#include <map>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/dictionaries/contractors/Uhlvpowp.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "exchange/Qxml.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "loyalty/Ruleman.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Tarrecpt.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const GrupaZdefiniowanych = "LPS_RulesConfiguration";
const char* const GrupaUsunietych = "LPS_RulesConfiguration_Del";
const char* const LF_CR = "\n\r";
const char* const CR_LF = "\r\n";

std::string NazwaCzesci(int i, int j) { return "Rule_" + std::to_string(i) + "_" + std::to_string(j); }

// A rule made from its stored text; null when the text names no kind.
std::unique_ptr<ILPSRule> RegulaZTekstu(const std::string& tekst) {
  TQXmlNode N;
  std::string T = tekst;
  N.Parse(T);
  TQXmlNode Kod;
  if (!N.GetChildByName("RuleCodeName", &Kod)) return nullptr;
  std::unique_ptr<ILPSRule> R(getRuleManager()->createRuleByCodeName(Kod.GetText(), N.GetChildText("RuleId")));
  R->readRuleDefinition(tekst);
  return R;
}

// A forward-only query on the database object, closed and freed with itself.
class TZapytanie {
 public:
  TZapytanie(THLVBazaDanych* baza, const std::string& sql) : Q(nullptr) {
    baza->PowiazQuery(&Q);
    Q.SetForwardOnly(true);
    Ustaw(sql);
  }
  ~TZapytanie() {
    try {
      Q.Close();
    } catch (...) {
    }
  }
  void Ustaw(const std::string& sql) {
    Q.Close();
    TStringList L;
    L.Add(sql);
    Q.SetSQL(&L);
  }
  void Otworz() {
    Q.Open();
    Q.First();
  }
  bool Koniec() { return Q.Eof(); }
  void Dalej() { Q.Next(); }
  TMField* Pole(const char* nazwa) { return Q.FieldByName(nazwa); }
  std::string Tekst(const char* nazwa) { return Pole(nazwa)->GetIsNull() ? "" : Pole(nazwa)->GetAsString(); }
  int Liczba(const char* nazwa) { return Pole(nazwa)->GetIsNull() ? 0 : Pole(nazwa)->GetAsInteger(); }
  double Kwota(const char* nazwa) { return Pole(nazwa)->GetIsNull() ? 0 : Pole(nazwa)->GetAsFloat(); }
  TDateTime Data(const char* nazwa) { return Pole(nazwa)->GetIsNull() ? 0 : Pole(nazwa)->GetAsDateTime(); }
  TKMQuery Q;
};

std::string DataSQL9(TDateTime d) { return TdtTools(d).ToDBField(fmtSQLAnyDate); }

void Przerwij(TFmHLVProgress* postep) {
  if (CzyPrzerwac(postep)) throw EAbort("");
}

}  // namespace

void THlvCustomerRec::clear() {
  KontrId = 0;
  KodKarty.clear();
  KartaMatka.clear();
  PunktyPocz = 0;
  Punkty = 0;
  DataOstZmKarty = 0;
}

THlvPLDatabase::THlvPLDatabase(TDmHLVWDWykazy* listsModule) : FListsModule(listsModule) {}
THlvPLDatabase::~THlvPLDatabase() = default;

THLVBazaDanych* THlvPLDatabase::Baza() const { return FListsModule->BazaDanych; }

void PodzielIdSprzedazy(const std::string& id, std::string& rodzaj, int& klucz) {
  const size_t P = id.find('_');
  bool Ok = P != std::string::npos;
  if (Ok) {
    rodzaj = id.substr(0, P);
    Ok = TryStrToInt(id.substr(P + 1), klucz);
  }
  if (!Ok) throw ELPSError("Nieprawidłowy identyfikator sprzedaży: " + id, "PodzielIdSprzedazy()");
}

// ---------------------------------------------------------------- rules

std::vector<std::string> THlvPLDatabase::PodzielNaCzesci(const std::string& text) {
  // The configuration store trims what it keeps, so no piece may begin or
  // end with a blank or a control character: a cut there would lose it.
  auto Pusty = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::vector<std::string> W;
  for (size_t P = 0; P < text.size();) {
    size_t N = std::min<size_t>(255, text.size() - P);
    if (P + N < text.size()) {
      size_t M = N;
      while (M > 1 && (Pusty(text[P + M - 1]) || Pusty(text[P + M]))) --M;
      if (!Pusty(text[P + M - 1]) && !Pusty(text[P + M])) N = M;
    }
    W.push_back(text.substr(P, N));
    P += N;
  }
  return W;
}

void THlvPLDatabase::readRules(bool defined, std::vector<std::unique_ptr<ILPSRule>>& rules) {
  rules.clear();
  TMConfig K;
  Baza()->WczytajKonfiguracje(&K, defined ? GrupaZdefiniowanych : GrupaUsunietych);
  for (int I = 0;; ++I) {
    std::string Tekst;
    int J = 0;
    for (TMCfgParam* P; (P = K.FindParam(NazwaCzesci(I, J))) != nullptr; ++J) Tekst += P->GetAsString();
    if (J == 0 || Trim(Tekst).empty()) break;
    if (auto R = RegulaZTekstu(Tekst)) rules.push_back(std::move(R));
  }
}

void THlvPLDatabase::ZapiszReguly(const std::string& grupa, const std::vector<ILPSRule*>& rules,
                                  const std::string& opis) {
  TMConfig K;
  for (size_t I = 0; I < rules.size(); ++I) {
    const std::vector<std::string> Czesci = PodzielNaCzesci(Trim(rules[I]->writeRuleDefinition()));
    for (size_t J = 0; J < Czesci.size(); ++J) {
      TMCfgParam* P = K.Params()->Add();
      P->SetName(NazwaCzesci(static_cast<int>(I), static_cast<int>(J)));
      P->SetAsString(Czesci[J]);
    }
  }
  Baza()->ZapiszKonfiguracje(&K, grupa);
  Baza()->RejestrujZmiane(109, "Zapisano " + std::to_string(rules.size()) + opis, 0, -1, -1, "");
}

void THlvPLDatabase::saveDefinedRules(const std::vector<ILPSRule*>& rules) {
  ZapiszReguly(GrupaZdefiniowanych, rules, " aktywnych reguł");
}

void THlvPLDatabase::saveDeletedRules(const std::vector<ILPSRule*>& rules) {
  if (rules.empty()) return;
  ZapiszReguly(GrupaUsunietych, rules, " usunietych reguł");
}

void THlvPLDatabase::loadRuleConfiguration(ILPSRuleConfiguration* configuration) {
  std::vector<std::unique_ptr<ILPSRule>> Zdefiniowane, Usuniete;
  readRules(true, Zdefiniowane);
  for (auto& R : Zdefiniowane) configuration->addDefinedRule(R.get());
  readRules(false, Usuniete);
  for (auto& R : Usuniete) configuration->addDeletedRule(R.get());
  configuration->setSourceDatabase(this);
  configuration->setTargetDatabase(this);
}

void THlvPLDatabase::readRulesFromParams(ILPSRuleConfiguration* configuration, TStrings* names, TStrings* values) {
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
  for (auto& R : Reguly)
    if (R->isActive())
      configuration->addDefinedRule(R.get());
    else
      configuration->addDeletedRule(R.get());
  configuration->setSourceDatabase(this);
  configuration->setTargetDatabase(this);
}

void THlvPLDatabase::saveRuleConfiguration(ILPSRuleConfiguration* configuration) {
  std::vector<ILPSRule*> Usuniete, Zdefiniowane;
  for (int N = 0; N < configuration->getDeletedRuleCount(); ++N)
    Usuniete.push_back(configuration->getRuleByRuleId(configuration->getDeletedRuleIdByNumber(N)));
  for (int N = 0; N < configuration->getDefinedRuleCount(); ++N)
    Zdefiniowane.push_back(configuration->getRuleByRuleId(configuration->getDefinedRuleIdByNumber(N)));
  saveDeletedRules(Usuniete);
  saveDefinedRules(Zdefiniowane);
}

int THlvPLDatabase::getNewRuleId(int minimum) {
  THLVBazaDanych* B = Baza();
  const bool Wlasna = !B->GetCzyWTransakcji();
  if (Wlasna) B->StartTransakcji();
  try {
    // The counter's row is locked first: two programs issuing numbers at
    // once wait for each other instead of both taking the same number.
    B->ExecSQL("update Konfig set ParWartosc = ParWartosc where ParGrupa = 'LPS_RulesCount' and ParNazwa = 'Counter'");
    TMConfig K;
    B->WczytajKonfiguracje(&K, "LPS_RulesCount");
    int N = minimum;
    if (TMCfgParam* P = K.FindParam("Counter")) {
      TQXmlNode X;
      std::string T = P->GetAsString();
      X.Parse(T);
      TQXmlNode C;
      if (X.GetChildByName("RuleCount", &C)) N = StrToIntDef(C.GetText(), 0);
    }
    const int Wynik = std::max(N + 1, minimum);
    TQXmlNode X, C;
    X.SetName("SysLoyalCounter");
    C.SetName("RuleCount");
    C.SetText(std::to_string(Wynik));
    X.AddChild(C);
    TMConfig Z;
    TMCfgParam* P = Z.Params()->Add();
    P->SetName("Counter");
    P->SetAsString(X.ToString());
    B->ZapiszKonfiguracje(&Z, "LPS_RulesCount");
    if (Wlasna) B->KoniecTransakcji();
    return Wynik;
  } catch (...) {
    if (Wlasna) B->WycofTransakcji();
    throw;
  }
}

TDateTime THlvPLDatabase::readInitDate() {
  TMConfig K;
  Baza()->WczytajKonfiguracje(&K, "LPS_Config");
  TMCfgParam* P = K.FindParam("InitDate");
  return P ? P->GetAsDateTime() : 0;
}

// ---------------------------------------------------------------- points

std::string THlvPLDatabase::buildPointsInsert(const std::string& kind, int key, int ruleNumber, TDateTime day,
                                              double points) {
  std::string T;
  if (kind == "DOK")
    T = "insert into DokPunkty (DokId, Typ, Kiedy, Kwota )";
  else if (kind == "PAR")
    T = "insert into ParPunkty (ParId, Typ, Kiedy, Kwota )";
  else
    return "";
  return T + LF_CR + "values (" + std::to_string(key) + ", " + std::to_string(ruleNumber) + ", " + DataSQL9(day) +
         ", " + TfTools(points).ToDBField(1, 4) + ")";
}

ILPSTargetReceiptContainer* THlvPLDatabase::createTargetReceiptContainer() { return new THlvPLTargetReceiptContainer; }

void THlvPLDatabase::writePoints(ILPSRuleConfiguration* configuration, ILPSTargetReceiptContainer* points) {
  if (points->getReceiptCount() == 0) return;
  THLVBazaDanych* B = Baza();
  const bool Wlasna = !B->GetCzyWTransakcji();
  if (Wlasna) B->StartTransakcji();
  try {
    const TDateTime Dzis = Date();
    long double SumaPosiadacza = 0, SumaMatki = 0;
    TDateTime DataPosiadacza = 0, DataMatki = 0;
    const std::string Kod = points->getReceiptByNumber(0)->getCustomerCode();
    const int Posiadacz = readKontrIdByCardNo(Kod, DataPosiadacza, false);
    const int Matka = readMotherCardKontrIdByCardNo(Kod, DataMatki);
    for (int I = 0; I < points->getReceiptCount(); ++I) {
      ILPSTargetReceipt* R = points->getReceiptByNumber(I);
      std::string Rodzaj;
      int Klucz;
      PodzielIdSprzedazy(R->getSourceReceiptId(), Rodzaj, Klucz);
      bool Zera = true;
      for (int J = 0; J < R->getPointValueCount(); ++J) Zera = Zera && R->getPointValueByNumber(J) == 0;
      if (Zera) {
        B->ExecSQL(buildPointsInsert(Rodzaj, Klucz, 0, Dzis, 0));
        continue;
      }
      for (int J = 0; J < R->getPointValueCount(); ++J) {
        const double V = R->getPointValueByNumber(J);
        if (V == 0) continue;
        const int Nr = StrToIntDef(R->getPointRuleIdByNumber(J), 0);
        ILPSRule* Regula = configuration->getRuleByRuleId(std::to_string(Nr));
        if (Regula->isPointsForMotherCard()) {
          if (DataMatki < R->getReceiptDate()) SumaMatki += V;
        } else if (DataPosiadacza < R->getReceiptDate()) {
          SumaPosiadacza += V;
        }
        B->ExecSQL(buildPointsInsert(Rodzaj, Klucz, Nr, Dzis, V));
      }
    }
    try {
      if (SumaPosiadacza != 0 && Posiadacz != -1)
        ZmienPunktyKontrahenta(FListsModule, Posiadacz, false, SumaPosiadacza, true, "", true);
      if (SumaMatki != 0 && Matka != -1)
        ZmienPunktyKontrahenta(FListsModule, Matka, false, SumaMatki, true, "", true);
    } catch (const std::exception&) {
      // The rows stay: the balance is the contractor card's own business.
    }
    if (Wlasna) B->KoniecTransakcji();
  } catch (...) {
    if (Wlasna) B->WycofTransakcji();
    throw;
  }
}

void THlvPLDatabase::readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points,
                                         TDateTime from, TDateTime to) {
  points->clear();
  std::string Sql = std::string("/* Szukanie transakcji Zedovezoz/TORSK dla wybranej karty */") + LF_CR +
                    "select DokPunkty.*, TekstDok.Tekst, Dok.Data, Dok.Param3" + LF_CR +
                    "from DokPunkty join Dok on (DokPunkty.DokId = Dok.DokId)" + LF_CR +
                    "join TekstDok on (TekstDok.DokId = Dok.Dokid)" + LF_CR +
                    "where ((Dok.TypDok = 21 and Dok.Opcja3 <> 1) " + CR_LF + "or (Dok.TypDok = 8 and Dok.Opcja1 <> 4))" +
                    LF_CR + "and TekstDok.Znaczenie = 33" + LF_CR;
  if (std::trunc(from) != 0) Sql += "and Dok.Data >=" + DataDoSQL(from) + LF_CR;
  if (std::trunc(to) != 0) Sql += "and Dok.Data <" + DataDoSQL(std::trunc(to) + 1);
  // The code is quoted as a literal: it is typed into the contractor card.
  Sql += " and TekstDok.Tekst Like " + TxTools("%" + customerCode + "%").ToDBField();
  TZapytanie Q(Baza(), Sql);
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    std::string K1, K2;
    int L;
    TDateTime D;
    OdczytajPowiazanieParagonu(Q.Tekst("Tekst"), K1, K2, L, D);
    if (UsunZeraWiodace(K2) != customerCode) continue;
    THlvPLTargetReceipt R("DOK_" + std::to_string(Q.Liczba("DokId")), customerCode,
                          std::trunc(Q.Data("Data")) + SekundyNaCzas(Q.Liczba("Param3")));
    R.addPointValue(Q.Kwota("Kwota"), "0", "0");
    points->addReceipt(&R);
  }
  Sql = std::string("/* Szukanie transakcji z kas dla wybranej karty */") + LF_CR +
        "select ParPunkty.ParId, Paragon.DataCzas, Paragon.KodKarty, ParPunkty.Kwota" + LF_CR +
        "from ParPunkty join Paragon on (ParPunkty.ParId = Paragon.ParId)" + LF_CR +
        "where KodKarty = " + TxTools(customerCode).ToDBField() + LF_CR + "and TypPar in (0, 1)" + LF_CR;
  if (std::trunc(from) != 0) Sql += "and Paragon.DataCzas >=" + DataDoSQL(from) + LF_CR;
  if (std::trunc(to) != 0) Sql += "and Paragon.DataCzas <" + DataDoSQL(std::trunc(to) + 1);
  Q.Ustaw(Sql);
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    if (UsunZeraWiodace(Q.Tekst("KodKarty")) != customerCode) continue;
    THlvPLTargetReceipt R("PAR_" + std::to_string(Q.Liczba("ParId")), customerCode, Q.Data("DataCzas"));
    R.addPointValue(Q.Kwota("Kwota"), "0", "0");
    points->addReceipt(&R);
  }
}

void THlvPLDatabase::deletePoints(ILPSTargetReceiptContainer* points) {
  const int N = points->getReceiptCount();
  if (N == 0) return;
  THLVBazaDanych* B = Baza();
  B->StartTransakcji();
  try {
    for (int I = 0; I < N; ++I) {
      ILPSTargetReceipt* R = points->getReceiptByNumber(I);
      std::string Rodzaj;
      int Klucz;
      PodzielIdSprzedazy(R->getSourceReceiptId(), Rodzaj, Klucz);
      double Suma = 0;
      for (int J = 0; J < R->getPointValueCount(); ++J) Suma += R->getPointValueByNumber(J);
      if (Rodzaj == "DOK")
        B->ExecSQL("delete from DokPunkty where DokId = " + std::to_string(Klucz));
      else if (Rodzaj == "PAR")
        B->ExecSQL("delete from ParPunkty where ParId = " + std::to_string(Klucz));
      try {
        TDateTime D;
        const int Id = readKontrIdByCardNo(R->getCustomerCode(), D, false);
        if (Id != -1) {
          const long double Saldo = PobierzPunktyKontrahenta(FListsModule, Id);
          ZmienPunktyKontrahenta(FListsModule, Id, true, Saldo - Suma, I >= N - 1, "", false);
        }
      } catch (const std::exception&) {
        // The deletion stays: the balance is the contractor card's own business.
      }
    }
    B->KoniecTransakcji();
  } catch (...) {
    B->WycofTransakcji();
    throw;
  }
}

void THlvPLDatabase::deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool) {
  // PostgreSQL wants the word FROM after DELETE; the other engines take the
  // statement as it stands.
  const std::string Usun = Baza()->RodzajBazyDanych == rbdPostgreSQL ? "delete from " : "delete ";
  auto Zakres = [&](const std::string& Kolumna) {
    std::string T;
    if (std::trunc(from) > 0) T += "and " + Kolumna + " >= " + DataSQL9(from) + CR_LF;
    if (std::trunc(to) > 0) T += "and " + Kolumna + " < " + DataSQL9(std::trunc(to) + 1) + CR_LF;
    return T + ")";
  };
  UstawProgressTekst2(progress, "Usuwanie punktów z par. VavaRare/TORSK");
  Baza()->ExecSQL(Usun + "DokPunkty where exists (select D.DokId from Dok D where " + CR_LF +
                  "D.DokId = DokPunkty.DokId" + CR_LF + Zakres("D.Data"));
  UstawProgressTekst2(progress, "Usuwanie punktów z par. kas fiskalnych");
  Baza()->ExecSQL(Usun + "ParPunkty where exists (select P.ParId from Paragon P where " + CR_LF +
                  "P.ParId = ParPunkty.ParId" + CR_LF + Zakres("P.DataCzas"));
}

void THlvPLDatabase::startTransaction() { Baza()->StartTransakcji(); }
void THlvPLDatabase::commitTransaction() { Baza()->KoniecTransakcji(); }
void THlvPLDatabase::rollbackTransaction() { Baza()->WycofTransakcji(); }

// ---------------------------------------------------------------- customers and sales

void THlvPLDatabase::readCustomers() {
  clearCustomers();
  TZapytanie Q(Baza(), std::string("select K.KontrId, K.KodKarty, K.Rezerwa1, (select Tekst from KontrOpis KO where "
                                    "KO.KontrId = K.KontrId and Znaczenie = 6) as KartaMatka ") +
                           CR_LF +
                           ", (select Tekst from KontrOpis KO Where KO.KontrId = K.KontrId and Znaczenie = 8) as "
                           "PunktyPocz " +
                           CR_LF +
                           ", (select count(*) from KontrOpis KO where KO.KontrId = K.KontrId and Znaczenie >= 10000 "
                           "and Znaczenie <= 19999) as IloscZmianWKartach" +
                           CR_LF + " from Kontrahent K where Aktywny <> 0");
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    const std::string Kod = Trim(Q.Tekst("KodKarty"));
    if (Kod.empty()) continue;
    auto R = std::make_unique<THlvCustomerRec>();
    R->KontrId = Q.Liczba("KontrId");
    R->KodKarty = Kod;
    R->KartaMatka = Trim(Q.Tekst("KartaMatka"));
    const std::string Pocz = Trim(Q.Tekst("PunktyPocz"));
    if (!Pocz.empty()) {
      // Either decimal mark is taken; what does not read is 0.
      double V = 0;
      if (!TryStrToFloat(TxTools(Pocz).AnyChar2Char(".,", FormatSettings.DecimalSeparator), V)) V = 0;
      R->PunktyPocz = V;
    }
    R->Punkty = DekodujOpcjeKontrahenta(Trim(Q.Tekst("Rezerwa1"))).Punkty;
    if (Q.Liczba("IloscZmianWKartach") > 0) {
      std::string Poprzedni;
      R->DataOstZmKarty = ZnajdzPoprzedniKodKarty(FListsModule, -1, R->KontrId, R->KodKarty, Poprzedni);
    }
    FCustomers.push_back(std::move(R));
  }
}

std::string THlvPLDatabase::readCustomerIdByNumber(int n) {
  if (n < 0 || n >= getCustomerCount())
    throw ELPSItemNotFound("Nie znaleziono klienta o numerze " + std::to_string(n),
                           "THlvPLDatabase::readCustomerIdByNumber()");
  return UsunZeraWiodace(FCustomers[n]->KodKarty);
}

// Codes are compared without their leading zeros: sales carry them so, and a
// card stored as 000123 would never have its balance changed.
int THlvPLDatabase::readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise) {
  const std::string Kod = UsunZeraWiodace(code);
  for (auto& K : FCustomers)
    if (UsunZeraWiodace(K->KodKarty) == Kod) {
      cardDate = K->DataOstZmKarty;
      return K->KontrId;
    }
  if (raise)
    throw ELPSItemNotFound("Nie znaleziono klienta o kodzie karty " + code, "THlvPLDatabase::readKontrIdByCardNo()");
  return -1;
}

int THlvPLDatabase::readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate) {
  const std::string Kod = UsunZeraWiodace(code);
  for (auto& K : FCustomers) {
    if (UsunZeraWiodace(K->KodKarty) != Kod) continue;
    if (K->KartaMatka.empty()) return -1;
    const std::string Matka = UsunZeraWiodace(K->KartaMatka);
    for (auto& M : FCustomers)
      if (UsunZeraWiodace(M->KodKarty) == Matka) {
        cardDate = K->DataOstZmKarty;
        return M->KontrId;
      }
  }
  return -1;
}

void THlvPLDatabase::readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) {
  const TDateTime Init = readInitDate();
  const bool OdInit = std::trunc(Init) > 0 && Init > from;
  const std::string WarunekDaty =
      OdInit ? " AND D.Data > " + DataSQL9(Init) : " AND D.Data >= " + DataSQL9(from);
  const std::string Rodzaje = std::string("and ((D.TypDok = 21 and D.Opcja3 <> 1)") + CR_LF +
                              " or (D.TypDok = 8 and D.Opcja1 <> 4))" + LF_CR + "and TD.Znaczenie=33" + LF_CR +
                              WarunekDaty;

  UstawProgressTekst1(progress, "Wczytywanie paragonów VavaRare/TORSK");
  std::map<int, THlvLoyalDok> Naglowki;
  TZapytanie Q(Baza(), std::string("select D.Param3, D.DokId, D.TypDok, D.Data, TD.Tekst, (D.Netto + D.Podatek) as "
                                   "Brutto, (D.Kwota1 - D.Kwota2) as WartOpak") +
                           LF_CR + "from Dok D, TekstDok TD " + LF_CR + "where D.Aktywny=1 and D.DokId=TD.DokId" +
                           LF_CR + "and D.DokId not in (select DokId from DokPunkty)" + LF_CR + Rodzaje +
                           " order by D.DokId, D.KolejnyWDniu");
  int Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    if (Licznik++ % 1000 == 0) {
      UstawProgressTekst2(progress, std::to_string(Licznik - 1));
      Przerwij(progress);
    }
    const TDateTime Data = Q.Data("Data");
    if (!(Data > Init)) continue;
    std::string K1, K2;
    int L;
    TDateTime D;
    OdczytajPowiazanieParagonu(Q.Tekst("Tekst"), K1, K2, L, D);
    const std::string Karta = UsunZeraWiodace(K2);
    if (Karta.empty()) continue;
    Naglowki.insert_or_assign(Q.Liczba("DokId"),
                              THlvLoyalDok(static_cast<short>(Q.Liczba("TypDok")),
                                           std::trunc(Data) + SekundyNaCzas(Q.Liczba("Param3")), Karta,
                                           Q.Kwota("Brutto"), Q.Kwota("WartOpak")));
  }

  UstawProgressTekst1(progress, "Wczytywanie pozycji paragonów VavaRare/TORSK");
  UstawProgressTekst2(progress, "0");
  Q.Ustaw(std::string("select D.DokId") + LF_CR + ", PD.TowId, PD.IloscPlus, PD.TypTowaru" + CR_LF +
          ", (select top 1 AsId from Towar where TowId = PD.TowId) as AsId " + CR_LF +
          ", ROUND((CASE WHEN PD.Stawka>0 THEN round(PD.Wartosc*(1.0+(PD.Stawka/10000.0)),2) ELSE PD.Wartosc END),2) "
          "AS WartoscBr" +
          CR_LF + "from Dok D, TekstDok TD, PozDok PD " + LF_CR + "where D.Aktywny=1 and D.DokId=TD.DokId" + LF_CR +
          "and PD.DokId = D.DokId" + CR_LF + "and D.DokId not in (select DokId from DokPunkty)" + LF_CR + Rodzaje +
          " order by D.DokId, D.KolejnyWDniu, PD.Kolejnosc");
  THlvPLSourceReceipt P;
  int Biezacy = -1;
  bool Pomin = false;
  double Znak = 1;
  auto Oddaj = [&] {
    if (P.getItemCount() > 0) customers->addSourceReceipt(P.getCustomerCode(), &P, true);
  };
  Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    if (Licznik++ % 10000 == 0) {
      UstawProgressTekst2(progress, std::to_string(Licznik - 1));
      Przerwij(progress);
    }
    const int DokId = Q.Liczba("DokId");
    if (DokId != Biezacy) {
      Oddaj();
      Pomin = false;
      P.clear();
      Biezacy = DokId;
      auto H = Naglowki.find(DokId);
      if (H == Naglowki.end()) {
        Pomin = true;
      } else {
        P.setCustomerCode(H->second.KodKarty);
        P.setReceiptId("DOK_" + std::to_string(DokId));
        P.setReceiptDate(H->second.Data);
        Znak = H->second.TypDok == 8 ? -1 : 1;
        if (Znak > 0) P.setPackageValue(H->second.WartOpak);
        P.setReceiptValue(H->second.Brutto * Znak);
      }
    }
    if (Pomin) continue;
    const double Wartosc = Q.Kwota("WartoscBr");
    const bool Opakowanie = Q.Liczba("TypTowaru") == 1;
    P.addItem(Q.Liczba("TowId"), Q.Kwota("IloscPlus"), Q.Liczba("AsId"), Wartosc * Znak, Opakowanie);
    if (Opakowanie && Znak < 0) P.setPackageValue(P.getPackageValue() - Wartosc);
  }
  Oddaj();
  Naglowki.clear();

  UstawProgressTekst1(progress, "Wczytywanie paragonów kas fiskalnych");
  Q.Ustaw(std::string("select ParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr ") + LF_CR + "from Paragon " +
          LF_CR + "where Aktywny=1" + LF_CR + "and KodKarty <> ''" + LF_CR + "and TypPar in (0, 1)" + LF_CR +
          "and ParId not in (select ParId from ParPunkty)" + LF_CR + " AND DataCzas >= " +
          DataSQL9(OdInit ? Init : from));
  TZapytanie Pozycje(Baza(), "");
  Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    const TDateTime Data = Q.Data("DataCzas");
    if (Data > Init) {
      P.clear();
      P.setCustomerCode(UsunZeraWiodace(Q.Tekst("KodKarty")));
      P.setReceiptId("PAR_" + std::to_string(Q.Liczba("ParId")));
      P.setReceiptDate(Data);
      P.setReceiptValue(Q.Kwota("Brutto"));
      P.setPackageValue(Q.Kwota("OpakWyd") - Q.Kwota("OpakZwr"));
      Pozycje.Ustaw("select PP.WartoscBrutto, PP.TowId, PP.Ilosc, T.AsId, T.TypTowaru from PozPar PP, Towar T where "
                    "PP.TowId = T.TowId AND PP.ParId = " +
                    std::to_string(Q.Liczba("ParId")));
      for (Pozycje.Otworz(); !Pozycje.Koniec(); Pozycje.Dalej())
        P.addItem(Pozycje.Liczba("TowId"), Pozycje.Kwota("Ilosc"), Pozycje.Liczba("AsId"),
                  Pozycje.Kwota("WartoscBrutto"), Pozycje.Liczba("TypTowaru") == 1);
      customers->addSourceReceipt(P.getCustomerCode(), &P, true);
    }
    if (Licznik++ % 100 == 0) {
      UstawProgressTekst2(progress, std::to_string(Licznik - 1));
      Przerwij(progress);
    }
  }
}

// ---------------------------------------------------------------- products

bool THlvPLDatabase::getProductInfo(int productId, std::string& name, double& grossPrice) {
  name.clear();
  THLVBuforTowarow* B = FListsModule->BuforTowarow.Utworzony();
  B->ZablokujNaTowarze(productId);
  bool Wynik = false;
  try {
    name = B->Pole("Nazwa")->GetAsString();
    grossPrice = B->Pole("CenaDet")->GetAsFloat();
    grossPrice = (StawkaVatWProcentach(static_cast<int>(B->Pole("Stawka")->GetAsFloat())) * 0.01 + 1) * grossPrice;
    Wynik = true;
  } catch (const std::exception&) {
    Wynik = false;
  }
  B->Odblokuj();
  return Wynik;
}

bool THlvPLDatabase::selectProduct(int& productId) {
  productId = -1;
  try {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, FListsModule);
    // Prepaid products earn no loyalty points and are not offered.
    L->FTypyTowarow = L->FTypyTowarowDozwolone = std::bitset<4>(0x7);
    int Pozycja, Id;
    if (!L->WybierzJeden(&Pozycja, &Id)) return false;
    productId = Id;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
