/*
 * Reads, stores and formats the lot-number counter, which lives in the NumDok row whose TypNumeru
 * is TypLicznikaPartii. PobierzLicznikPartii reads the counter and format. ZapiszLicznikPartii
 * writes the counter inside a transaction, creating the row when it is absent. FormatujNumerPartii
 * passes the format, counter and the shop's network number to RozwinFormatPartii.
 */
#include "backoffice/documents/Fhlvfmtp.h"

#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int TypLicznikaPartii = 1001;
}

// All outputs are reset first, so a missing row leaves an empty format, a zero counter and
// jestWiersz false. The result is true only when the trimmed stored format is not empty.
bool PobierzLicznikPartii(TDmHLVWDWykazy* wykazy, std::string& format, int32_t& licznik, bool* jestWiersz) {
  format.clear();
  licznik = 0;
  if (jestWiersz) *jestWiersz = false;
  {
    // The braces scope the query, so it is closed before the counter is clamped and the function
    // returns.
    TZapytanieSlownika Q(wykazy->BazaDanych, true);
    Q.Otworz("select * from NumDok where TypNumeru = " + IntToStr(TypLicznikaPartii));
    if (!Q.Koniec()) {
      licznik = Q.Pole("Licznik")->GetAsInteger();
      format = Trim(Q.Pole("Format")->GetAsString());
      if (jestWiersz) *jestWiersz = true;
    }
  }
  if (licznik < 0) licznik = 0;
  return !format.empty();
}

// The row is read again inside the transaction to choose between update and insert. An inserted
// row gets an empty format, so lots still count as unnumbered afterwards.
void ZapiszLicznikPartii(TDmHLVWDWykazy* wykazy, int32_t licznik) {
  if (licznik < 0) licznik = 0;
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    std::string format;
    int32_t stary;
    bool jest;
    PobierzLicznikPartii(wykazy, format, stary, &jest);
    if (jest)
      B->ExecSQL("update NumDok set Licznik = " + IntToStr(licznik) + "\r\nwhere TypNumeru = " +
                 IntToStr(TypLicznikaPartii));
    else
      B->ExecSQL("insert into NumDok (TypNumeru, Licznik, Format)\r\nvalues (" + IntToStr(TypLicznikaPartii) + ", " +
                 IntToStr(licznik) + ", '')");
  });
}

void FormatujNumerPartii(TDmHLVWDWykazy* wykazy, const std::string& format, int32_t N, std::string& tekst,
                         TDateTime data, int32_t L) {
  int nrSklepu = 0, ileSklepow = 0;
  // Outside a shop network the shop number passed to the format is 0.
  if (!wykazy->CzySklepWSieci(nrSklepu, ileSklepow, false)) nrSklepu = 0;
  tekst = RozwinFormatPartii(format, N, L, data, nrSklepu);
}
