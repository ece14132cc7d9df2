#pragma once
// The library's exception family. Every error of the system is an
// EMException: a code, a short message, a description, an icon and a title,
// in Polish or English (EMException::Language), with a chain of causes.
//
// Subclasses: give the class HLV_CLASS(Name, Parent), override the Qel*
// texts, Clone and Assign, and end every constructor with AfterConstruction()
// so that the message is composed from the most-derived class's texts.
// Raise by value (throw EMToolsError(...)) and catch by reference.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/SysUtils.h"

// Icon kind of an error (QelIcon).
enum TQelIcon : uint8_t {
  qiError = 0,
  qiWarning = 1,
  qiInformation = 2,
  qiQuestion = 3,
};

class EMException;

// A translator turns an exception of another family into a new family member
// (caller-owned), or returns null when it does not handle that exception.
using TExceptionTranslator = EMException *(*)(const std::exception *e);

class EMException : public Exception
{
  HLV_CLASS(EMException, Exception)
public:

  // The cause may be of any family or null; a converted copy is kept.
  explicit EMException(const std::exception *cause = nullptr);
  EMException(const EMException &other);
  EMException &operator=(const EMException &other);
  ~EMException() override;

  // 1 selects English for every text of the family, anything else Polish.
  static inline int32_t Language = 0;
  static bool English() { return Language == 1; }

  bool Aborted = false;

  virtual uint8_t QelIcon() const;
  virtual std::string QelTitle() const;
  virtual std::string QelCode() const;
  virtual std::string QelMessage() const;
  virtual std::string QelDescription() const;
  // A new, caller-owned exception of the same class; Assign then fills it.
  virtual EMException *Clone() const;
  virtual void Assign(const EMException *source);

  EMException *InnerException() const { return FInner.get(); }
  // Takes ownership; replaces (and frees) any previous inner exception.
  void SetInnerException(EMException *inner);

  int GetTopicCount() const;
  EMException *GetTopics(int index) const;
  std::string GetCode() const { return QelCode(); }
  std::string GetTitle() const { return QelTitle(); }
  std::string GetDescription() const { return QelDescription(); }

  // Any exception, or null, as a new caller-owned family member.
  static EMException *ToEMException(const std::exception *e);
  static std::unique_ptr<EMException> ToEMExceptionPtr(const std::exception *e)
  {
    return std::unique_ptr<EMException>(ToEMException(e));
  }

  static void RegisterExceptionTranslator(TExceptionTranslator translator);
  static void UnregisterExceptionTranslator(TExceptionTranslator translator);
  static void UnregisterAllExceptionTranslators();

  // Shows an exception to the user at once. The error dialog installs itself
  // through SetShowHandler; without it the chain goes to the log
  // (standard error).
  using TShowHandler = std::function<void(const std::exception *e)>;
  static void ShowExceptionNow(const std::exception *e);
  static void SetShowHandler(TShowHandler handler);
  void ShowNow() const { ShowExceptionNow(this); }

  // The whole chain as text, one block per topic: "[code] message" and the
  // description (for logs).
  std::string ChainText() const;

protected:
  // Composes the message from the class's own texts; every constructor ends
  // with it.
  void AfterConstruction();
  // Polish or English by Language.
  static std::string Txt(const char *pl, const char *en) { return English() ? en : pl; }

private:
  std::unique_ptr<EMException> FInner;
};

// Class name of any exception: the family's own name, else the run-time type.
std::string ExceptionClassName(const std::exception *e);
// The exception's message text.
std::string ExceptionMessage(const std::exception *e);

// An exception of another family, wrapped into this one.
class EMClassicException : public EMException
{
  HLV_CLASS(EMClassicException, EMException)
public:
  explicit EMClassicException(const std::exception *e = nullptr);

  std::string WrappedClassName;
  std::string WrappedMessage;

  uint8_t QelIcon() const override { return qiError; }
  std::string QelCode() const override { return WrappedClassName; }
  std::string QelMessage() const override;
  std::string QelDescription() const override { return WrappedMessage; }
  EMException *Clone() const override;
  void Assign(const EMException *source) override;
};

class EMToolsError : public EMException
{
  HLV_CLASS(EMToolsError, EMException)
public:
  EMToolsError(int32_t code, const std::string &text, const std::exception *cause = nullptr);

  int32_t ToolsCode;
  std::string ToolsText;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override { return std::string(); }
  EMException *Clone() const override;
  void Assign(const EMException *source) override;
};

class EMRegistryError : public EMException
{
  HLV_CLASS(EMRegistryError, EMException)
public:
  explicit EMRegistryError(const std::string &details);

  std::string Details;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override { return "Reg"; }
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
};

class EMMaskEditError : public EMException
{
  HLV_CLASS(EMMaskEditError, EMException)
public:
  EMMaskEditError();

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override { return "Mask"; }
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
};

// A failed system call: the error number (GetLastError) and the call's name.
class EMWin32LastError : public EMException
{
  HLV_CLASS(EMWin32LastError, EMException)
public:
  EMWin32LastError(int32_t errorNumber, const std::string &functionName);

  int32_t ErrorNumber;
  std::string FunctionName;

  uint8_t QelIcon() const override { return qiWarning; }
  std::string QelCode() const override;
  std::string QelMessage() const override;
  std::string QelDescription() const override;
  EMException *Clone() const override;
  void Assign(const EMException *source) override;

  // Reads the calling thread's last error at once and raises it.
  [[noreturn]] static void Generate(const std::string &functionName);
};
