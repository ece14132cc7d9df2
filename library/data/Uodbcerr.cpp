#include "library/data/Uodbcerr.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

struct TOdbcText {
  int First;
  int Last;
  const char* Polish;
  const char* English;
};

const TOdbcText OdbcTexts[] = {
    {401, 401, "Błąd alokacji uchwytu środowiska", "Environment handle allocation error"},
    {402, 402, "Niepowodzenie negocjacji wersji sterownika", "Driver version negotiation failure"},
    {403, 403, "Błąd alokacji uchwytu bazy danych", "Database handle allocation error"},
    {404, 404, "Niepowodzenie ustawiania opcji biblioteki kursorów", "Cursor library option setting failure"},
    {405, 405, "Niepowodzenie ustawiania opcji okien sterownika", "Driver dialogs option setting failure"},
    {406, 406, "Niepowodzenie ustawiania opcji 'autocommit'", "Autocommit option setting failure"},
    {407, 407, "Bład łączenia do źródła danych", "Data Source connect error"},
    {408, 408, "Błąd rozpoczęcia transakcji", "Transaction begin error"},
    {409, 409, "Błąd zakończenia transakcji", "Transaction commit error"},
    {410, 410, "Błąd alokacji uchwytu polecenia SQL", "SQL statement handle allocation error"},
    {411, 411, "Parametry polecenia SQL nie są zaimplementowane", "SQL statement parameters not implemented"},
    {412, 412, "Błąd wykonania polecenia SQL", "SQL statement execution error"},
    {413, 413, "Nieobsługiwany typ pola", "Unsupported field type"},
    {414, 414, "Błąd alokacji uchwytu zapytania SQL", "SQL statement handle allocation error"},
    {415, 415, "Parametry zapytania SQL nie są zaimplementowane", "SQL statement parameters not implemented"},
    {416, 416, "Błąd wykonania zapytania SQL", "SQL statement execution error"},
    {417, 417, "Błąd liczenia kolumn", "Column counting error"},
    {418, 418, "Błąd pobierania opisu kolumny", "Column describing error"},
    {419, 419, "Nazwa kolumny za długa", "Column name too long"},
    {420, 420, "Błąd wiązania kolumny", "Column binding error"},
    {421, 425, "Błąd przesuwania kursora", "Cursor scrolling error"},
    {426, 426, "Nie można przesuwać wstecz kursora jednokierunkowego",
     "Cannot scroll backwards - cursor is forward-only"},
    {431, 439, "Błąd opcji zapytania", "Query option error"},
    {440, 440, "Błąd ustawiania timeoutu połączenia", "Connection timeout setting error"},
    {441, 441, "Błąd ustawiania timeoutu zapytania", "Query timeout setting error"},
    {442, 442, "Brak kolumn w wyniku zapytania", "Query with no result columns"},
    {443, 443, "Zła kolejność wołania funkcji", "Bad function call sequence"},
    {444, 444, "Błąd sprawdzania kolejnych wyników", "More results checking error"},
    {451, 451, "Brak nazwy tabeli dla określenia typu parametru", "No table name for parameter type calculation"},
    {452, 452, "Brak nazwy pola dla określenia typu parametru", "No field name for parameter type calculation"},
    {453, 453, "Błąd alokacji uchwytu zapytania o typy parametrów", "Type query statement handle allocation error"},
    {454, 454, "Błąd wykonania zapytania o typy parametrów", "Type query statement execution error"},
    {455, 455, "Błąd liczenia kolumn wyniku zapytania o typy parametrów", "Type query column count error"},
    {456, 456, "Błąd pobierania opisu kolumny wyniku zapytania o typy parametrów",
     "Type query column description error"},
    {461, 461, "Błąd alokacji uchwytu polecenia zmieniającego", "Update statement handle allocation error"},
    {462, 462, "Błąd wiązania parametru polecenia zmieniającego", "Update statement parameter binding error"},
    {463, 463, "Błąd przygotowania polecenia zmieniającego", "Update statement prepare error"},
    {464, 464, "Bład ustawiania rozmiaru tabel wartości parametrów dla polecenia zmieniającego",
     "Update statement paramset size setting error"},
    {465, 467, "Błąd wykonania polecenia zmieniającego", "Update statement execute error"},
    {468, 468, "Wartość przekracza rozmiar / precyzję kolumny", "Value out of column size or precision"},
    {471, 476, "Błąd opcji zapytania o typy parametrów", "Type query option error"},
    {481, 484, "Błąd opcji polecenia zmieniającego", "Update statement option error"},
};

std::string TableText(int32_t Code) {
  for (const auto& T : OdbcTexts)
    if (Code >= T.First && Code <= T.Last) return EMException::English() ? T.English : T.Polish;
  return std::string();
}

const char* ReturnCodeName(int16_t ReturnCode) {
  switch (ReturnCode) {
    case SQL_SUCCESS_WITH_INFO: return " SQL_SUCCESS_WITH_INFO";
    case SQL_STILL_EXECUTING: return " SQL_STILL_EXECUTING";
    case SQL_NEED_DATA: return " SQL_NEED_DATA";
    case SQL_NO_DATA: return " SQL_NO_DATA";
    case SQL_ERROR: return " SQL_ERROR";
    case SQL_INVALID_HANDLE: return " SQL_INVALID_HANDLE";
    default: return "";
  }
}

const int MaxDriverRecords = 16;
// A message is first asked for in this many characters, and read again in
// up to the longer count when it fills them.
const int FirstDriverMessage = 512;
const int MaxDriverMessage = 4096;
// psqlODBC keeps no more of a message than this: one that long was cut by
// the driver. Asked with more room, it gives the message as one record.
const int PsqlOdbcKeeps = 4095;

// After a failed connect the driver is gone and the driver manager hands out
// its own copy of the driver's records, kept in SQL_MAX_MESSAGE_LENGTH
// characters (the first buffer's) whatever room is asked: a connection's
// record that filled it and does not grow when asked again may have been cut
// there. Other records come from the driver itself, which gives all it has
// when asked with more room.
static_assert(FirstDriverMessage == SQL_MAX_MESSAGE_LENGTH);
bool KeptByTheManager(int16_t AHandleType, int Told, int Again) {
  return AHandleType == SQL_HANDLE_DBC && Told == FirstDriverMessage && Again == Told;
}

}  // namespace

bool ReadOdbcDiagRecord(int16_t AHandleType, void* AHandle, int ARecordNumber, TOdbcDiagRecord& ARecord) {
  SQLCHAR State[6] = {0};
  SQLINTEGER Native = 0;
  std::vector<SQLCHAR> Message(FirstDriverMessage + 1, 0);
  SQLSMALLINT Length = 0;
  const auto Read = [&](int Room, SQLSMALLINT& Told) {
    const SQLRETURN Rc = SQLGetDiagRec(AHandleType, AHandle, static_cast<SQLSMALLINT>(ARecordNumber), State, &Native,
                                       Message.data(), static_cast<SQLSMALLINT>(Room + 1), &Told);
    return Rc != SQL_INVALID_HANDLE && Rc != SQL_ERROR && Rc != SQL_NO_DATA;
  };
  if (!Read(FirstDriverMessage, Length)) return false;
  int Room = FirstDriverMessage;
  bool Cut = Length >= FirstDriverMessage;
  // A message that fills the buffer may go on. A driver that keeps to the
  // standard tells its whole length; psqlODBC tells only what it wrote and
  // hands out the rest as further records cut to the first one's buffer.
  // Asked again with room enough, either gives it whole.
  if (Cut) {
    const int Told = Length;
    Room = Told > FirstDriverMessage ? std::min(Told, MaxDriverMessage) : MaxDriverMessage;
    std::vector<SQLCHAR> First = Message;
    Message.assign(Room + 1, 0);
    SQLSMALLINT Again = 0;
    if (Read(Room, Again)) {
      Cut = Again > Room || (Told <= FirstDriverMessage && Again >= PsqlOdbcKeeps) ||
            KeptByTheManager(AHandleType, Told, Again);
      Length = Again;
    } else {
      Message = std::move(First);
      Room = FirstDriverMessage;
    }
  }
  State[5] = 0;
  const char* Text = reinterpret_cast<const char*>(Message.data());
  ARecord.State = reinterpret_cast<const char*>(State);
  ARecord.Native = Native;
  ARecord.Text.assign(Text, strnlen(Text, std::clamp<int>(Length, 0, Room)));
  // The reader sees that the driver's words go on.
  if (Cut) ARecord.Text += "…";
  return true;
}

// ---------------------------------------------------------------- EMOdbcError

EMOdbcError::EMOdbcError(int32_t AErrorCode, int16_t AReturnCode, const std::exception* ACause)
    : EMException(ACause), ErrorCode(AErrorCode), ReturnCode(AReturnCode) {
  AfterConstruction();
}

EMOdbcError::EMOdbcError(const EMOdbcError& Other)
    : EMException(Other), ErrorCode(Other.ErrorCode), ReturnCode(Other.ReturnCode) {}

EMOdbcError& EMOdbcError::operator=(const EMOdbcError& Other) {
  if (this != &Other) {
    EMException::operator=(Other);
    ErrorCode = Other.ErrorCode;
    ReturnCode = Other.ReturnCode;
  }
  return *this;
}

EMOdbcError::~EMOdbcError() = default;

uint8_t EMOdbcError::QelIcon() const { return 0; }

std::string EMOdbcError::QelCode() const { return "MODBC/" + std::to_string(ErrorCode); }

std::string EMOdbcError::QelMessage() const { return EMException::English() ? "Database error" : "Błąd operacji bazodanowej"; }

std::string EMOdbcError::QelDescription() const {
  std::string Result = TableText(ErrorCode);
  if (ReturnCode == 0) return Result;
  if (!Trim(Result).empty()) Result += "\r\n";
  Result += EMException::English() ? "ODBC call error code: [" : "Kod błędu funkcji ODBC: [";
  Result += std::to_string(ReturnCode) + "]";
  Result += ReturnCodeName(ReturnCode);
  return Result;
}

EMException* EMOdbcError::Clone() const { return new EMOdbcError(ErrorCode, ReturnCode, nullptr); }

void EMOdbcError::Assign(const EMException* Source) {
  EMException::Assign(Source);
  if (auto* S = dynamic_cast<const EMOdbcError*>(Source)) {
    ErrorCode = S->ErrorCode;
    ReturnCode = S->ReturnCode;
  }
}

void EMOdbcError::GenerateOdbcDriverErrors(int32_t AErrorCode, int16_t AReturnCode, int16_t AHandleType,
                                           void* AHandle) {
  std::unique_ptr<EMOdbcDriverError> Chain;
  if ((AReturnCode == SQL_ERROR || AReturnCode == SQL_SUCCESS_WITH_INFO) && AHandle != nullptr)
    Chain.reset(EMOdbcDriverError::CreateOdbcDriverError(1, AHandleType, AHandle));
  throw EMOdbcError(AErrorCode, AReturnCode, Chain.get());
}

// ---------------------------------------------------------- EMOdbcDriverError

EMOdbcDriverError::EMOdbcDriverError(int32_t ARecordNumber, const std::string& ASQLState,
                                     const std::string& AMessageText, int32_t ANativeError,
                                     const std::exception* ACause)
    : EMException(ACause),
      RecordNumber(ARecordNumber),
      SQLState(ASQLState),
      MessageText(AMessageText),
      NativeError(ANativeError) {
  AfterConstruction();
}

EMOdbcDriverError::EMOdbcDriverError(const EMOdbcDriverError& Other)
    : EMException(Other),
      RecordNumber(Other.RecordNumber),
      SQLState(Other.SQLState),
      MessageText(Other.MessageText),
      NativeError(Other.NativeError) {}

EMOdbcDriverError& EMOdbcDriverError::operator=(const EMOdbcDriverError& Other) {
  if (this != &Other) {
    EMException::operator=(Other);
    RecordNumber = Other.RecordNumber;
    SQLState = Other.SQLState;
    MessageText = Other.MessageText;
    NativeError = Other.NativeError;
  }
  return *this;
}

EMOdbcDriverError::~EMOdbcDriverError() = default;

uint8_t EMOdbcDriverError::QelIcon() const { return 2; }

std::string EMOdbcDriverError::QelCode() const { return "MODBCDRV/" + std::to_string(NativeError); }

std::string EMOdbcDriverError::QelMessage() const {
  return (EMException::English() ? "ODBC driver error\r\nMessage " : "Błąd sterownika ODBC\r\nWiadomość ") +
         std::to_string(RecordNumber);
}

std::string EMOdbcDriverError::QelDescription() const { return "[" + SQLState + "] " + MessageText; }

EMException* EMOdbcDriverError::Clone() const {
  return new EMOdbcDriverError(RecordNumber, SQLState, MessageText, NativeError, nullptr);
}

void EMOdbcDriverError::Assign(const EMException* Source) {
  EMException::Assign(Source);
  if (auto* S = dynamic_cast<const EMOdbcDriverError*>(Source)) {
    RecordNumber = S->RecordNumber;
    SQLState = S->SQLState;
    MessageText = S->MessageText;
    NativeError = S->NativeError;
  }
}

EMOdbcDriverError* EMOdbcDriverError::CreateOdbcDriverError(int32_t ARecordNumber, int16_t AHandleType,
                                                            void* AHandle) {
  if (ARecordNumber > MaxDriverRecords || AHandle == nullptr) return nullptr;
  TOdbcDiagRecord Record;
  if (!ReadOdbcDiagRecord(AHandleType, AHandle, ARecordNumber, Record)) return nullptr;
  std::unique_ptr<EMOdbcDriverError> Next(CreateOdbcDriverError(ARecordNumber + 1, AHandleType, AHandle));
  return new EMOdbcDriverError(ARecordNumber, Record.State, Record.Text, Record.Native, Next.get());
}

std::string KomunikatZeSlowamiSerwera(const std::exception& blad) {
  std::string slowa;
  if (const auto* em = dynamic_cast<const EMException*>(&blad))
    for (int i = 0; i < em->GetTopicCount(); ++i)
      if (const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(em->GetTopics(i))) {
        std::string tekst = Trim(sterownik->MessageText);
        std::replace_if(tekst.begin(), tekst.end(), [](char z) { return z == '\r' || z == '\n'; }, ' ');
        if (!tekst.empty()) slowa += (slowa.empty() ? "" : "; ") + tekst;
      }
  return slowa.empty() ? std::string(blad.what()) : std::string(blad.what()) + ": " + slowa;
}

bool MaStanSql(const std::exception& blad, std::initializer_list<const char*> poczatki) {
  const auto* em = dynamic_cast<const EMException*>(&blad);
  if (em == nullptr) return false;
  for (int i = 0; i < em->GetTopicCount(); ++i) {
    const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(em->GetTopics(i));
    if (sterownik == nullptr) continue;
    for (const char* p : poczatki)
      if (sterownik->SQLState.rfind(p, 0) == 0) return true;
  }
  return false;
}

bool CzyBladBazy(const std::exception& blad) {
  const auto* em = dynamic_cast<const EMException*>(&blad);
  if (em == nullptr) return false;
  for (int i = 0; i < em->GetTopicCount(); ++i) {
    const EMException* t = em->GetTopics(i);
    if (dynamic_cast<const EMOdbcError*>(t) || dynamic_cast<const EMOdbcDriverError*>(t)) return true;
  }
  return false;
}

bool CzyBladPrzejsciowy(const std::exception& blad) { return MaStanSql(blad, {"40"}); }

// Class 08 is the connection's; 57P01-57P03 the server ending the session.
bool CzyBladPolaczenia(const std::exception& blad) { return MaStanSql(blad, {"08", "57P0"}); }

bool CzyBladSerwera(const std::exception& blad) {
  const auto* em = dynamic_cast<const EMException*>(&blad);
  if (em == nullptr) return false;
  for (int i = 0; i < em->GetTopicCount(); ++i) {
    const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(em->GetTopics(i));
    if (sterownik == nullptr) continue;
    const std::string& s = sterownik->SQLState;
    const std::string klasa = s.substr(0, 2);
    if (klasa == "00" || klasa == "01" || klasa == "02" || klasa == "22" || klasa == "23" || s == "P0001") continue;
    return true;
  }
  return false;
}
