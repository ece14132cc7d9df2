/*
 * Declares the abstract contracts that link the loyalty engine's parts. Sales come in as source
 * receipts grouped in a source container, and a rule configuration holds rules that are reached by
 * position and then by id. Applying the rules fills a target container of point receipts, which a
 * target database writes and reads back. Rules also act as dialog clients: a UI server shows a
 * dialog for any client, and the client describes that dialog, takes values back and reacts to
 * user actions by control name. The only concrete type is the two-int key used to order documents.
 */
#pragma once
// The interfaces through which the parts of the loyalty engine meet. Each
// keeps its operations in one fixed order, which every implementation keeps.
// Every interface has a virtual destructor: containers and receipts made by
// clone, createEmpty and createReceipt are deleted by whoever holds them.
#include <functional>
#include <map>
#include <string>

#include "library/data/Mctltypes.h"
#include "platform/rtl/DateTime.h"

// These forward declarations let the interfaces refer to each other by pointer before their
// definitions; for example, ILPSUIServer::showDialog names ILPSUIClient, which is defined after
// it.
class TDmHLVWDWykazy;
class TFmHLVProgress;
class TQelSetOfIntegers;
class TStrings;

class ILPSUIClient;
class ILPSUIEditContext;
class ILPSRule;
class ILPSRuleConfiguration;
class ILPSSourceDatabase;
class ILPSTargetDatabase;
class ILPSSourceReceipt;
class ILPSSourceReceiptContainer;
class ILPSTargetReceipt;
class ILPSTargetReceiptContainer;
class ILPSCustomerBuf;

// Key of the head office's document map: (shop, document), ordered by the
// first, then by the second.
struct THlvLoyalTwoInt {
  THlvLoyalTwoInt(int a, int b) : first(a), second(b) {}
  int first, second;
  // This is lexicographic order, as std::map needs: (1,9) < (2,0) and (1,5) < (1,7). Equal pairs
  // compare false both ways, so they map to one key.
  bool operator<(const THlvLoyalTwoInt& o) const {
    return first < o.first || (first == o.first && second < o.second);
  }
};

class ILPSEngine {
 public:
  virtual void showConfiguration(bool flag) = 0;
  virtual void computePoints(bool silent) = 0;
  virtual void withdrawPoints(TDateTime from, TDateTime to) = 0;

 public:
  virtual ~ILPSEngine() = default;
};

class ILPSUIServer {
 public:
  virtual void showInformation(std::string text) = 0;
  virtual bool askQuestion(std::string text) = 0;
  virtual void showError(std::string text) = 0;
  // The modal result: 1 OK, 2 Cancel.
  virtual int showDialog(ILPSUIClient* client, bool readOnly) = 0;

 public:
  virtual ~ILPSUIServer() = default;
};

// Every control is addressed by name, and grid cells by grid name, column name and row number, so
// a client keeps no handles to the dialog's controls.
class ILPSUIClient {
 public:
  virtual std::string getDialogDescription(bool readOnly) = 0;
  virtual std::string getDialogValues() = 0;
  virtual void setDialogValues(std::string values) = 0;
  virtual bool onButtonClick(std::string name) = 0;
  virtual bool onCheckBoxClick(std::string name, bool checked) = 0;
  virtual bool onItemIndexChange(std::string name, int itemIndex) = 0;
  virtual std::string getGridCellText(std::string grid, std::string column, int row) = 0;
  virtual bool getGridCellEditStyle(std::string grid, std::string column, int row, TMEditStyle& editStyle) = 0;
  virtual void setGridCellText(std::string grid, std::string column, int row, std::string value) = 0;
  virtual void onGridCellClick(std::string grid, std::string column, int row) = 0;
  // The context passed in here offers getControlValue and isControlFocused by control name, so the
  // client can query the dialog's controls through it.
  virtual void setEditContext(ILPSUIEditContext* context) = 0;

 public:
  virtual ~ILPSUIClient() = default;
};

class ILPSUIEditContext {
 public:
  virtual std::string getControlValue(std::string name, bool ignoreMissing) = 0;
  virtual bool isControlFocused(std::string name) = 0;

 public:
  virtual ~ILPSUIEditContext() = default;
};

// Maps a product id held by a rule: (argument, new id, old id); a negative
// new id drops the product.
using TLPSRenumberProduct = std::function<void(int argument, int& newId, int oldId)>;

// A rule is itself a dialog client, so the same ILPSUIServer::showDialog call can edit any kind of
// rule.
class ILPSRule : public ILPSUIClient {
 public:
  virtual ~ILPSRule() = default;
  virtual bool isActive() = 0;
  virtual void setActive(bool active) = 0;
  virtual TDateTime getStartDate() = 0;
  virtual TDateTime getCreateDate() = 0;
  virtual TDateTime getDeleteDate() = 0;
  virtual void setSourceDatabase(ILPSSourceDatabase* database) = 0;
  virtual void setListsModule(TDmHLVWDWykazy* module) = 0;
  virtual std::string getRuleId() = 0;
  virtual bool isExclusive() = 0;
  virtual void setExclusive(bool exclusive) = 0;
  virtual void setPriority(int priority) = 0;
  virtual int getPriority() = 0;
  // Reads sales from one container and adds point entries to another; the configuration's
  // applyRules takes the same pair of containers.
  virtual void computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) = 0;
  virtual std::string getRuleCodeName() = 0;
  virtual std::string getRuleName() = 0;
  virtual std::string getRuleDescription() = 0;
  virtual TDateTime getValidFrom() = 0;
  virtual TDateTime getValidTo() = 0;
  virtual ILPSRule* clone() = 0;
  virtual std::string writeRuleDefinition() = 0;
  virtual void readRuleDefinition(std::string definition) = 0;
  virtual void assign(ILPSRule* other) = 0;
  virtual bool isInConflictWith(ILPSRule* other) = 0;
  virtual bool isPointsForMotherCard() = 0;
  virtual void renumberProducts(int argument, TLPSRenumberProduct callback) = 0;
  virtual void getExcludedAssortments(TQelSetOfIntegers* result) = 0;
  virtual void restrictExcludedAssortments(const std::map<int, int>& assortments) = 0;
};

class ILPSRuleConfiguration {
 public:
  virtual TDateTime getEarliestRuleDate() = 0;
  virtual void setSourceDatabase(ILPSSourceDatabase* database) = 0;
  virtual void setTargetDatabase(ILPSTargetDatabase* database) = 0;
  // Rules are reached by position in two separate lists, defined and deleted. Each position gives
  // an id that getRuleByRuleId then resolves, which is how the configuration form fills its grid
  // cells.
  virtual ILPSRule* getRuleByRuleId(std::string id) = 0;
  virtual int getDefinedRuleCount() = 0;
  virtual std::string getDefinedRuleIdByNumber(int n) = 0;
  virtual int getDeletedRuleCount() = 0;
  virtual std::string getDeletedRuleIdByNumber(int n) = 0;
  virtual void addDefinedRule(ILPSRule* rule) = 0;
  virtual void addDeletedRule(ILPSRule* rule) = 0;
  virtual void deleteRule(std::string id) = 0;
  // Rule ids are strings here, while ILPSTargetDatabase::getNewRuleId takes an int minimum and
  // returns an int.
  virtual std::string getNewRuleId() = 0;
  virtual void applyRules(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) = 0;

 public:
  virtual ~ILPSRuleConfiguration() = default;
};

class ILPSRuleManager {
 public:
  // Rule kinds are created by code name; the parameter matches what a rule returns from
  // getRuleCodeName, such as ProductGroup2Points.
  virtual ILPSRule* createRuleByCodeName(std::string codeName, std::string ruleId) = 0;
  virtual int getRuleKindCount() = 0;
  virtual std::string getRuleCodeNameByNumber(int n) = 0;
  virtual std::string getRuleDescriptionByNumber(int n) = 0;
  virtual std::string getRuleKindByNumber(int n) = 0;

 public:
  virtual ~ILPSRuleManager() = default;
};

class ILPSTargetDatabase {
 public:
  virtual int getNewRuleId(int minimum) = 0;
  virtual void loadRuleConfiguration(ILPSRuleConfiguration* configuration) = 0;
  virtual void readRulesFromParams(ILPSRuleConfiguration* configuration, TStrings* names, TStrings* values) = 0;
  virtual void saveRuleConfiguration(ILPSRuleConfiguration* configuration) = 0;
  virtual void writePoints(ILPSRuleConfiguration* configuration, ILPSTargetReceiptContainer* points) = 0;
  virtual ILPSTargetReceiptContainer* createTargetReceiptContainer() = 0;
  virtual void readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points, TDateTime from,
                                   TDateTime to) = 0;
  virtual void deletePoints(ILPSTargetReceiptContainer* points) = 0;
  virtual void deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool allPlaces) = 0;
  virtual void startTransaction() = 0;
  virtual void commitTransaction() = 0;
  virtual void rollbackTransaction() = 0;

 public:
  virtual ~ILPSTargetDatabase() = default;
};

// The source side offers product lookups, a customer list read by position, and sales read with a
// progress form, a customer buffer and a from date.
class ILPSSourceDatabase {
 public:
  virtual bool getProductInfo(int productId, std::string& name, double& grossPrice) = 0;
  virtual bool selectProduct(int& productId) = 0;
  virtual void readCustomers() = 0;
  virtual int getCustomerCount() = 0;
  virtual std::string readCustomerIdByNumber(int n) = 0;
  virtual void readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) = 0;

 public:
  virtual ~ILPSSourceDatabase() = default;
};

class ILPSSourceReceiptContainer {
 public:
  virtual int getReceiptCount() = 0;
  virtual ILPSSourceReceipt* getReceiptByNumber(int n) = 0;
  virtual void addReceipt(ILPSSourceReceipt* receipt) = 0;
  virtual ILPSSourceReceiptContainer* clone() = 0;
  virtual ILPSSourceReceiptContainer* createEmpty() = 0;
  virtual void clear() = 0;

 public:
  virtual ~ILPSSourceReceiptContainer() = default;
};

class ILPSSourceReceipt {
 public:
  virtual void clear() = 0;
  virtual std::string getCustomerCode() = 0;
  virtual std::string getReceiptId() = 0;
  virtual TDateTime getReceiptDate() = 0;
  virtual double getReceiptValue() = 0;
  virtual double getPackageValue() = 0;
  virtual ILPSSourceReceipt* clone() = 0;
  virtual int getItemCount() = 0;
  virtual int getItemProductId(int n) = 0;
  virtual double getItemQuantity(int n) = 0;
  virtual int getItemAssortmentId(int n) = 0;
  virtual double getItemValue(int n) = 0;
  virtual bool isItemPackage(int n) = 0;

 public:
  virtual ~ILPSSourceReceipt() = default;
};

// Like the source container, it indexes receipts by position up to getReceiptCount. It can also
// find a receipt by the id of the sale it came from.
class ILPSTargetReceiptContainer {
 public:
  virtual ILPSTargetReceipt* createReceipt(std::string sourceReceiptId, std::string customerCode,
                                           TDateTime receiptDate) = 0;
  virtual int getReceiptCount() = 0;
  virtual ILPSTargetReceipt* getReceiptByNumber(int n) = 0;
  virtual ILPSTargetReceipt* getReceiptBySourceReceiptId(std::string id) = 0;
  virtual void addReceipt(ILPSTargetReceipt* receipt) = 0;
  virtual ILPSTargetReceiptContainer* clone() = 0;
  virtual ILPSTargetReceiptContainer* createEmpty() = 0;
  virtual void clear() = 0;

 public:
  virtual ~ILPSTargetReceiptContainer() = default;
};

class ILPSTargetReceipt {
 public:
  virtual std::string getSourceReceiptId() = 0;
  virtual std::string getCustomerCode() = 0;
  virtual TDateTime getReceiptDate() = 0;
  // A target receipt carries any number of point entries. Each entry has a value, a type and the
  // id of the rule that produced it, and the three are read back in parallel by the same index n.
  virtual void addPointValue(double points, std::string pointType, std::string ruleId) = 0;
  virtual int getPointValueCount() = 0;
  virtual double getPointValueByNumber(int n) = 0;
  virtual std::string getPointTypeByNumber(int n) = 0;
  virtual std::string getPointRuleIdByNumber(int n) = 0;
  virtual ILPSTargetReceipt* clone() = 0;

 public:
  virtual ~ILPSTargetReceipt() = default;
};

// This type has only a virtual destructor, so derived records can be deleted through it.
class ILPSCustomerRec {
 public:
  virtual ~ILPSCustomerRec() = default;
};

class ILPSCustomerBuf {
 public:
  // The elaborated specifier "class TCustomerRec" declares TCustomerRec at namespace scope, which
  // is what lets the next line name that type without a separate forward declaration.
  virtual void addCustomer(class TCustomerRec* customer) = 0;
  virtual TCustomerRec* getCustomerByNumber(int n) = 0;
  virtual int getCustomerCount() = 0;
  virtual void addSourceReceipt(std::string customerCode, ILPSSourceReceipt* receipt, bool addUnknownCustomer) = 0;

 public:
  virtual ~ILPSCustomerBuf() = default;
};
