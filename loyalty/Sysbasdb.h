#pragma once
// What the loyalty engine's two database adapters (the back office's and the
// network head office's) do alike: the rules kept as pieces in Konfig, the
// rule counter and the start date, the customer list, the writing of points
// rows with the balances and their withdrawal, transactions and the product
// picker. Each adapter gives its own statements and card look-ups.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/data/Kmquery.h"
#include "loyalty/Intfaces.h"

class THLVBazaDanych;
class TMField;
class THlvPLSourceReceipt;

// One loyalty customer.
struct THlvCustomerRec {
  THlvCustomerRec() { clear(); }
  void clear();
  int KontrId;
  std::string KodKarty;    // trimmed, leading zeros kept
  std::string KartaMatka;  // the mother card's code; empty when none
  long double PunktyPocz;
  long double Punkty;
  TDateTime DataOstZmKarty;  // the last card change; zero without history
};

// The header of one receipt document while its lines are read.
struct THlvLoyalDok {
  THlvLoyalDok(short typDok, TDateTime data, const std::string& kodKarty, double brutto, double wartOpak)
      : TypDok(typDok), Data(data), KodKarty(kodKarty), Brutto(brutto), WartOpak(wartOpak) {}
  short TypDok;
  TDateTime Data;
  std::string KodKarty;
  double Brutto;
  double WartOpak;
};

class THlvPLDatabaseBase : public ILPSTargetDatabase, public ILPSSourceDatabase {
 public:
  explicit THlvPLDatabaseBase(TDmHLVWDWykazy* listsModule);
  ~THlvPLDatabaseBase() override;

  // ---- target: rules ----
  int getNewRuleId(int minimum) override;
  void loadRuleConfiguration(ILPSRuleConfiguration* configuration) override;
  void readRulesFromParams(ILPSRuleConfiguration* configuration, TStrings* names, TStrings* values) override;
  void saveRuleConfiguration(ILPSRuleConfiguration* configuration) override;
  // ---- target: points ----
  void writePoints(ILPSRuleConfiguration* configuration, ILPSTargetReceiptContainer* points) override;
  ILPSTargetReceiptContainer* createTargetReceiptContainer() override;
  void deletePoints(ILPSTargetReceiptContainer* points) override;
  void startTransaction() override;
  void commitTransaction() override;
  void rollbackTransaction() override;
  // ---- source ----
  bool selectProduct(int& productId) override;
  int getCustomerCount() override { return static_cast<int>(FCustomers.size()); }
  std::string readCustomerIdByNumber(int n) override;

  // Rules of the defined (true) or deleted group, in stored order; the
  // caller owns them.
  void readRules(bool defined, std::vector<std::unique_ptr<ILPSRule>>& rules);
  void saveDefinedRules(const std::vector<ILPSRule*>& rules);
  void saveDeletedRules(const std::vector<ILPSRule*>& rules);
  TDateTime readInitDate();
  // The rule text cut into the stored pieces, none longer than 255.
  static std::vector<std::string> PodzielNaCzesci(const std::string& text);

  virtual int readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise) = 0;
  virtual int readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate) = 0;
  virtual void clearCustomers() {
    FCustomers.clear();
    FRegulyKartMatek.reset();
  }
  const THlvCustomerRec& GetKlient(int n) const { return *FCustomers.at(n); }

 protected:
  // A forward-only query on the database object, closed with itself.
  class TZapytanie {
   public:
    TZapytanie(THLVBazaDanych* baza, const std::string& sql);
    ~TZapytanie();
    void Ustaw(const std::string& sql);
    void Otworz();
    bool Koniec() { return Q.Eof(); }
    void Dalej() { Q.Next(); }
    std::string Tekst(const char* nazwa);
    int Liczba(const char* nazwa);
    double Kwota(const char* nazwa);
    TDateTime Data(const char* nazwa);
    TKMQuery Q;
  };

  THLVBazaDanych* Baza() const;
  // A row of the sales statements' document headers (Data, Tekst, TypDok,
  // Param3, Brutto, WartOpak) as a header; none when the document is not
  // after the start or its text carries no card.
  static std::optional<THlvLoyalDok> NaglowekDokumentu(TZapytanie& q, TDateTime init);
  // Starts the receipt of a document header; answers the sign of its values
  // (a return, kind 8, counts against).
  static double ZacznijParagonDokumentu(THlvPLSourceReceipt& p, const THlvLoyalDok& naglowek, const std::string& id);
  // A line row (TowId, IloscPlus, AsId, WartoscBr, TypTowaru) of a document
  // with the header's sign; a returned package lowers the package value.
  static void DodajPozycjeDokumentu(THlvPLSourceReceipt& p, TZapytanie& q, double znak);
  // Reads the customers with the adapter's statement; each record goes
  // through Dopisany once it is in the list.
  void WczytajKlientow(const std::string& sql);
  virtual void Dopisany(THlvCustomerRec*) {}
  // The insert of one points row of the sale, and the deletion of all of
  // the sale's rows.
  virtual std::string WstawieniePunktow(const std::string& saleId, int rule, TDateTime day, double points) = 0;
  virtual std::string UsuniecieSprzedazy(const std::string& saleId) = 0;
  // The label of the adapter's functions in its errors.
  virtual std::string Klasa() const = 0;

  TDmHLVWDWykazy* FListsModule;
  std::vector<std::unique_ptr<THlvCustomerRec>> FCustomers;

 private:
  // Ids of the stored rules (defined or deleted) that give their points to
  // mother cards; read once a run, as the customers are.
  const std::set<std::string>& RegulyKartMatek();
  std::optional<std::set<std::string>> FRegulyKartMatek;
  void ZapiszReguly(const std::string& grupa, const std::vector<ILPSRule*>& rules, const std::string& opis);
};

// A sale id taken apart at its "_"s: "DOK_17" gives ("DOK", 17), and with
// a shop "DOK_3_15" gives ("DOK", 3, 15). Raises ELPSError when it does not
// split so.
void PodzielIdSprzedazy(const std::string& id, std::string& rodzaj, int& klucz);
void PodzielIdSprzedazy(const std::string& id, std::string& rodzaj, int& sklep, int& klucz);
std::string DataSQL9(TDateTime d);
// Raises the silent EAbort when the user asked to stop.
void Przerwij(TFmHLVProgress* postep);
// Counts a row; every co-th shows its number on the progress window's
// second line and lets the user stop.
void PostepWiersza(TFmHLVProgress* postep, int& licznik, int co);
