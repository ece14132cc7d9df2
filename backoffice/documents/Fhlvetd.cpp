/*
 * Maps EDI document kinds, which are indexes 0..36 into two parallel tables, to their symbols and
 * descriptions, and back from a symbol to a kind. It also sorts kinds into groups: from a
 * supplier, price-history entries, and quantities taken as negative. THLVUstawieniaTypowDokEDI
 * keeps per-kind settings in a config object: an auto-export flag and the kind to import as. It
 * loads them from the parameter group of a Wykazy. The registration function makes it a member
 * created and loaded per Wykazy, and reloaded from the Wykazy it remembers.
 */
#include "backoffice/documents/Fhlvetd.h"

#include <array>

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A kind's number is its index here, and it must line up with OpisyEDI and with the numeric
// constants and ranges below. Inserting an entry shifts every later kind.
constexpr std::array<const char*, 37> SymboleEDI = {
    "PZ",         "MP",           "ZD",          "ROZB",     "WYM",     "DOST_PRAS",  "ROZL_PRAS",
    "KONTRAKT_DOST", "ZAM",       "WZ",          "ZW_PAR",   "MW_ZAK",  "MW_SP",      "WZR_ZAK",
    "WZR_SP",     "ZO",           "ROZB_WYD_ZAK", "ROZB_WYD_SP", "ZAM_ODB", "FW",     "FW_KOR",
    "FAKT_KLI",   "PRO_FORMA",    "NOTA_KSG",    "SP_DET",   "MM",      "RM",         "PRZEC",
    "PW",         "RW",           "STRATA",      "IMP_Z_KAS", "HZC_ZMIANA", "HZC_PROMOCJA", "FW_WE",
    "CENTR_KONTRAKT_DOST", "CENNIK_DOST"};

constexpr std::array<const char*, 37> OpisyEDI = {
    "PZ", "MP", "zwrot do dostawcy", "rozbieżność z dostawy", "wymiana towaru", "dostawa prasy",
    "rozliczenie dostaw prasy", "kontrakt z dostawcą", "zamówienie do dostawcy", "WZ", "zwrot do paragonu",
    "MW w cenach zakupu", "MW w cenach sprzedaży", "Wzorzec dok. w cenach zakupu",
    "Wzorzec dok. w cenach sprzedaży", "zwrot od odbiorcy", "rozbieżność z wydania w c. zakupu",
    "rozbieżność z wydania w c. sprzedaży", "zamówienie od odbiorcy", "faktura własna",
    "faktura korygująca dla odbiorcy", "faktura do paragonu", "faktura pro-forma", "nota księgowa",
    "paragon druk-fisk", "MM", "remanent", "przecena", "PW", "RW", "dokument straty", "import sprzedaży z kasy",
    "wpis HZC: jednorazowa zmiana cen", "wpis HZC: tymczasowa zmiana cen (promocja)", "faktura własna",
    "centralny kontrakt dostawcy", "cennik dostawcy"};

// Indexes of FW, FW_KOR, HZC_ZMIANA and HZC_PROMOCJA in SymboleEDI.
constexpr uint8_t EdiFW = 19, EdiFWKor = 20, EdiHzcZmiana = 32, EdiHzcPromocja = 33;

const char* const GrupaTypowDokEDI = "TypyDokEDI";
const char* const KoncowkaAutoEksport = "_AutoEksportEDI";
const char* const KoncowkaImportJako = "_ImportEDIJako";

}  // namespace

std::string TekstTypuDokEDI(int kind, bool opis) {
  if (kind < 0 || kind >= static_cast<int>(SymboleEDI.size())) return "";
  return (opis ? OpisyEDI : SymboleEDI)[static_cast<size_t>(kind)];
}

// Matching ignores case and surrounding blanks. The extra symbols "MW" and "KOR_WZ" map to kinds
// 12 (MW_SP) and 17 (ROZB_WYD_SP). Any other symbol, including an empty one, gives FW and sets
// *znany to false.
uint8_t TypDokEDIZSymbolu(const std::string& symbol, bool* znany) {
  const std::string S = AnsiUpperCase(Trim(symbol));
  if (znany) *znany = true;
  for (size_t I = 0; I < SymboleEDI.size(); ++I)
    if (S == SymboleEDI[I]) return static_cast<uint8_t>(I);
  if (S == "MW") return 12;
  if (S == "KOR_WZ") return 17;
  if (znany) *znany = false;
  return EdiFW;
}

// Kinds 0..8 (PZ through ZAM) together with 35 and 36, the two supplier contract and price list
// kinds.
bool CzyTypDokEDIOdDostawcy(int kind) { return (kind >= 0 && kind <= 8) || kind == 35 || kind == 36; }
bool CzyTypDokEDIWpisuHZC(int kind) { return kind == EdiHzcZmiana || kind == EdiHzcPromocja; }
bool CzyTypDokEDIZIlosciaUjemna(int kind) {
  return kind == 3 || kind == 16 || kind == 17 || CzyTypDokEDIWpisuHZC(kind);
}

// An FW_KOR document is imported as FW. The function returns false exactly when it changed the
// kind.
bool PoprawTypImportuEDI(uint8_t kind, uint8_t* wynik) {
  if (wynik) *wynik = kind == EdiFWKor ? EdiFW : kind;
  return kind != EdiFWKor;
}

uint8_t PoprawTypImportuEDI(uint8_t kind) {
  uint8_t W = kind;
  PoprawTypImportuEDI(kind, &W);
  return W;
}

// Each kind gets an "import as" parameter that defaults to its own symbol, except FW_KOR, which
// defaults to FW. Every kind except the two HZC kinds also gets an auto-export parameter that
// defaults to 0.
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

// A kind outside the tables, or one with no parameter, is returned unchanged. A stored symbol that
// is not recognised falls back to FW, and FW_KOR is still turned into FW.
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
