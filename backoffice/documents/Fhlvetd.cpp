#include "backoffice/documents/Fhlvetd.h"

#include <array>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::array<const char*, 37> SymboleEDI = {
    "PZ",         "MP",           "ZD",          "ROZB",     "WYM",     "DOST_PRAS",  "ROZL_PRAS",
    "KONTRAKT_DOST", "ZAM",       "WZ",          "ZW_PAR",   "MW_ZAK",  "MW_SP",      "WZR_ZAK",
    "WZR_SP",     "ZO",           "ROZB_WYD_ZAK", "ROZB_WYD_SP", "ZAM_ODB", "FW",     "FW_KOR",
    "FAKT_KLI",   "PRO_FORMA",    "NOTA_KSG",    "SP_DET",   "MM",      "RM",         "PRZEC",
    "PW",         "RW",           "STRATA",      "IMP_Z_KAS", "HZC_ZMIANA", "HZC_PROMOCJA", "FW_WE",
    "CENTR_KONTRAKT_DOST", "CENNIK_DOST"};

constexpr uint8_t EdiFW = 19, EdiFWKor = 20, EdiHzcZmiana = 32, EdiHzcPromocja = 33;

const char* const GrupaTypowDokEDI = "TypyDokEDI";
const char* const KoncowkaAutoEksport = "_AutoEksportEDI";
const char* const KoncowkaImportJako = "_ImportEDIJako";

}  // namespace

std::string TekstTypuDokEDI(int kind) {
  return kind >= 0 && kind < static_cast<int>(SymboleEDI.size()) ? SymboleEDI[static_cast<size_t>(kind)] : "";
}

uint8_t TypDokEDIZSymbolu(const std::string& symbol) {
  const std::string S = Trim(symbol);
  for (size_t I = 0; I < SymboleEDI.size(); ++I)
    if (S == SymboleEDI[I]) return static_cast<uint8_t>(I);
  return EdiFW;
}

uint8_t PoprawTypImportuEDI(uint8_t kind) { return kind == EdiFWKor ? EdiFW : kind; }

THLVUstawieniaTypowDokEDI::THLVUstawieniaTypowDokEDI() : Parametry(std::make_unique<TMConfig>(nullptr)) {
  TMCfgParams* Ps = Parametry->Params();
  for (int I = 0; I < static_cast<int>(SymboleEDI.size()); ++I) {
    const std::string S = Trim(TekstTypuDokEDI(I));
    if (S.empty()) continue;
    if (I != EdiHzcZmiana && I != EdiHzcPromocja) {
      TMCfgParam* P = Ps->Add();
      P->SetName(S + KoncowkaAutoEksport);
      P->SetAsInteger(0);
    }
    std::string Domyslny = Trim(TekstTypuDokEDI(PoprawTypImportuEDI(static_cast<uint8_t>(I))));
    if (Domyslny.empty()) Domyslny = S;
    TMCfgParam* P = Ps->Add();
    P->SetName(S + KoncowkaImportJako);
    P->SetAsString(Domyslny);
  }
}

THLVUstawieniaTypowDokEDI::~THLVUstawieniaTypowDokEDI() = default;

void THLVUstawieniaTypowDokEDI::Wczytaj(TDmHLVWDWykazy* wykazy) {
  FWykazy = wykazy;
  wykazy->WczytajGrupeParametrow(Parametry.get(), GrupaTypowDokEDI);
}

uint8_t THLVUstawieniaTypowDokEDI::GetImportujJako(uint8_t kind) const {
  const std::string S = Trim(TekstTypuDokEDI(kind));
  TMCfgParam* P = S.empty() ? nullptr : Parametry->FindParam(S + KoncowkaImportJako);
  if (!P) return kind;
  return PoprawTypImportuEDI(TypDokEDIZSymbolu(P->GetAsString()));
}

void HLVZarejestrujUstawieniaTypowDokEDI() {
  HLVZarejestrujCzlon<THLVUstawieniaTypowDokEDI>(
      [](TDmHLVWDWykazy* W) {
        auto U = std::make_unique<THLVUstawieniaTypowDokEDI>();
        U->Wczytaj(W);
        return U;
      },
      [](THLVUstawieniaTypowDokEDI* U) { U->Wczytaj(U->FWykazy); });
}
