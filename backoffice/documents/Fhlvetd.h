#pragma once
// How each EDI document kind is exported and imported: the configuration
// group "TypyDokEDI" over its defaults.
#include <cstdint>
#include <memory>
#include <string>

class TMConfig;
class TDmHLVWDWykazy;

// Symbol of an EDI kind 0..36 ("" for any other code).
std::string TekstTypuDokEDI(int kind);
// The EDI kind of a symbol; a text that names none reads as FW (19).
uint8_t TypDokEDIZSymbolu(const std::string& symbol);
// Corrections are imported as the documents they correct.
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
