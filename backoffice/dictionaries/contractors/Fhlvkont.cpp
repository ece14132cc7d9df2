/*
 * Loads the firm's bank accounts: the main account and bank come from the firm's parameters
 * ParKonto and ParBank, the additional accounts from the "KontaDodatkowe" configuration group kept
 * in FKonta. Wczytaj drops every row whose name is not "A" or "a" followed only by digits and
 * renames the rest to "A" plus the digits; the getters then read the number from the name and the
 * bank from the value, by index.
 */
#include "backoffice/dictionaries/contractors/Fhlvkont.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {
const short ParBank = 221, ParKonto = 222;
const char* const Cyfry = "0123456789";
}  // namespace

THLVListaKontBankowych::THLVListaKontBankowych(TDmHLVWDWykazy* wykazy)
    : Wykazy(wykazy), FKonta(std::make_unique<TMConfig>(nullptr)) {}

THLVListaKontBankowych::~THLVListaKontBankowych() = default;

void THLVListaKontBankowych::Wyczysc() {
  while (FKonta->Params()->Count() > 0) FKonta->Params()->Delete(FKonta->Params()->Count() - 1);
  KontoGlowne.clear();
  BankGlowny.clear();
}

void THLVListaKontBankowych::Wczytaj() {
  Wyczysc();
  // The "Firma" group is loaded before the two parameters are read.
  Wykazy->WczytajGrupeParametrow(Wykazy->CfgFirma, "Firma");
  KontoGlowne = Trim(Wykazy->ParametrKonfiguracji(ParKonto, true)->GetAsString());
  BankGlowny = Trim(Wykazy->ParametrKonfiguracji(ParBank, true)->GetAsString());
  Wykazy->BazaDanych->WczytajKonfiguracje(FKonta.get(), "KontaDodatkowe");
  TMCfgParams* P = FKonta->Params();
  // Walking backwards keeps Delete(I) from shifting rows not yet checked.
  for (int I = P->Count() - 1; I >= 0; --I) {
    std::string Nazwa = Trim(P->GetParams(I)->Name());
    std::string Reszta = Nazwa.empty() ? "" : Trim(Nazwa.substr(1));
    bool Dobre = !Nazwa.empty() && (Nazwa[0] == 'A' || Nazwa[0] == 'a') && !Reszta.empty() &&
                 !TxTools(Reszta).ContainsAnyOtherChar(Cyfry);
    if (Dobre) {
      try {
        // Normalises the name to "A777"; a rename that raises drops the row instead of ending the
        // load.
        P->GetParams(I)->SetName("A" + Reszta);
      } catch (const Exception&) {
        Dobre = false;
      }
    }
    if (!Dobre) P->Delete(I);
  }
}

int THLVListaKontBankowych::GetLiczbaKont() const { return FKonta->Params()->Count(); }

std::string THLVListaKontBankowych::GetNumerKonta(int indeks) const {
  // An index out of range gives an empty number.
  if (indeks < 0 || indeks >= GetLiczbaKont()) return "";
  std::string Nazwa = Trim(FKonta->Params()->GetParams(indeks)->Name());
  int C = TxTools(Nazwa).FindAnyChar(Cyfry, 0);
  // Text before the first digit is cut off, so "A777" gives "777"; a result below 1 leaves the
  // name as it is.
  if (C > 0) Nazwa = Trim(Nazwa.substr(static_cast<size_t>(C)));
  return Nazwa;
}

std::string THLVListaKontBankowych::GetBank(int indeks) const {
  if (indeks < 0 || indeks >= GetLiczbaKont()) return "";
  return Trim(FKonta->Params()->GetParams(indeks)->Value());
}
