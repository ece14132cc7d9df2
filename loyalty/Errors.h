#pragma once
// The loyalty engine's three failures. They carry a text and the label of the
// function that raised them instead of a numbered code, and derive straight
// from Exception so the default handler shows the text.
#include <string>

#include "platform/rtl/SysUtils.h"

// Any failure of the engine that is neither of the two below.
class ELPSError : public Exception {
  HLV_CLASS(ELPSError, Exception)
 public:
  ELPSError(const std::string& errorText, const std::string& errorPlace);
  virtual std::string getErrorText() const { return FErrorText; }
  virtual std::string getErrorPlace() const { return FErrorPlace; }

 private:
  std::string FErrorText, FErrorPlace;
};

// A looked-up item does not exist; containers catch it to learn an item is new.
class ELPSItemNotFound : public Exception {
  HLV_CLASS(ELPSItemNotFound, Exception)
 public:
  ELPSItemNotFound(const std::string& errorText, const std::string& errorPlace);
  virtual std::string getErrorText() const { return FErrorText; }
  virtual std::string getErrorPlace() const { return FErrorPlace; }

 private:
  std::string FErrorText, FErrorPlace;
};

// A value typed into a dialog is refused.
class ELPSInvalidValue : public Exception {
  HLV_CLASS(ELPSInvalidValue, Exception)
 public:
  ELPSInvalidValue(const std::string& errorText, const std::string& errorPlace);
  virtual std::string getErrorText() const { return FErrorText; }
  virtual std::string getErrorPlace() const { return FErrorPlace; }

 private:
  std::string FErrorText, FErrorPlace;
};
