#pragma once
// How each EDI document kind is exported and imported: the configuration
// group "TypyDokEDI" over its defaults.
#include <cstdint>
#include <memory>
#include <string>

class TMConfig;
class TDmHLVWDWykazy;

// The EDI document kinds 0..36: symbol (what a file carries) and
// description (what lists show). The kinds are the EDI subsystem's; they
// live here because the document-type settings below need them and sit
// beneath it.
// Symbol, or with opis the description, of a kind ("" for any other number).
std::string TekstTypuDokEDI(int kind, bool opis = false);
// The kind of a symbol, compared trimmed and without letter case, "MW" and
// "KOR_WZ" accepted as old spellings; a text that names none reads as FW
// (19) with znany cleared.
uint8_t TypDokEDIZSymbolu(const std::string& symbol, bool* znany = nullptr);
bool CzyTypDokEDIOdDostawcy(int kind);
bool CzyTypDokEDIWpisuHZC(int kind);
bool CzyTypDokEDIZIlosciaUjemna(int kind);
// Corrections are imported as the documents they correct: FW_KOR (20) gives
// FW (19) and false, every other kind itself and true.
bool PoprawTypImportuEDI(uint8_t kind, uint8_t* wynik);
uint8_t PoprawTypImportuEDI(uint8_t kind);

class THLVUstawieniaTypowDokEDI {
 public:
  THLVUstawieniaTypowDokEDI();
  ~THLVUstawieniaTypowDokEDI();
  THLVUstawieniaTypowDokEDI(const THLVUstawieniaTypowDokEDI&) = delete;
  THLVUstawieniaTypowDokEDI& operator=(const THLVUstawieniaTypowDokEDI&) = delete;

  void Wczytaj(TDmHLVWDWykazy* wykazy);
  uint8_t GetImportujJako(uint8_t kind) const;

  std::unique_ptr<TMConfig> Parametry;

 private:
  friend void HLVZarejestrujUstawieniaTypowDokEDI();
  TDmHLVWDWykazy* FWykazy = nullptr;  // the module of the last load, for its reloads
};

void HLVZarejestrujUstawieniaTypowDokEDI();
