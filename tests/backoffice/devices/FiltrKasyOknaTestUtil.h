#pragma once
// A document list window's till filter worked by the device tests, apart
// from the ODBC headers.
#include <functional>
#include <string>

class TDmHLVListaDokumentow;

namespace hlvtest {

class OknoDokumentowKasy {
 public:
  virtual ~OknoDokumentowKasy() = default;
  // The pick button; the till list that opens chooses the row Wiersz with
  // OK, its "all" button for -1, or is cancelled for -2.
  virtual void WybierzKase(int Wiersz) = 0;
  virtual void KasujKase() = 0;  // the clear button
  virtual std::string TekstKasy() = 0;
  virtual int Wierszy() = 0;
};

// The list's window, opened modally as the list opens it, worked by Praca.
void ZOknemDokumentow(TDmHLVListaDokumentow* Lista, const std::function<void(OknoDokumentowKasy&)>& Praca);

}  // namespace hlvtest
