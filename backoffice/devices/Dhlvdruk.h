#pragma once
// The user's print settings and the road of every back-office printout: three
// printer components of the print engine whose settings live per user in the
// registry (machine-wide values when the user has none), the modal preview,
// the document built on the progress window's worker thread, and PDF files
// printed through a virtual PDF printer.
#include <cstdint>
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "library/print/Mprinter.h"

class TDmHLVWDWykazy;
class TFmHLVProgress;
class TMPrintDocument;
class TQelSetOfIntegers;

using THLVBudujDokument = std::function<void(TMPrintDocument* Dokument, TFmHLVProgress* Postep)>;
using THLVZdarzenieWydruku = std::function<void(TObject* Sender)>;

class TDmHLVDrukarka : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVDrukarka, TDmHLVWDBase)
 public:
  TDmHLVDrukarka(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVDrukarka() override;

  TMPrinter* Drukarka;
  TMPrinter* DrukarkaPDF;
  TMPrinter* DrukarkaDoPlikuTxt;

  uint8_t Special = 0;  // 0 IBM, 1 IBM without bold and italics, 2 none
  TDmHLVWDWykazy* Wykazy;
  std::string Driver;
  std::string PDFDriver;
  std::string PDFFolder = "c:";
  bool FullPDFPath = false;
  bool WaitForPDF = false;

  void WczytajUstawienia();
  void ZapiszUstawienia();
  bool Konfiguruj();
  bool CzyJestSterownikPDF() const;
  void WybierzDrukarkeSystemu(bool pdf);
  void Drukuj(TMPrintOptions opcje, const std::string& tytulPodgladu, THLVBudujDokument budujDokument,
              const std::string& tytulZadania, int kopie, THLVZdarzenieWydruku przed, THLVZdarzenieWydruku po);
  // The full path of the PDF file; empty when no PDF printer is set.
  std::string DrukujDoPDF(TMPrintOptions opcje, const std::string& tytulPodgladu, THLVBudujDokument budujDokument,
                          const std::string& tytulZadania, int kopie, THLVZdarzenieWydruku przed,
                          THLVZdarzenieWydruku po, bool czekaj, bool dodajRozszerzenie);
  void UstawEksportPDF();
  void EksportujDoPDF(TObject* Sender);
  const std::string& GetOstatniaSciezkaPDF() const { return FOstatniaSciezkaPDF; }
  bool GetPrzywrocPort() const { return FPrzywrocPort; }

  // Handlers of the printer components.
  void DrukarkaReadConfig(TObject* Sender);
  void DrukarkaPDFReadConfig(TObject* Sender);
  void DrukarkaConfig(TMPrinter* Sender, bool& AChanged);
  void DrukarkaBuildDoc(TMPrinter* Sender, TMPrintDocument* APrintDoc);
  void DrukarkaGetSpecialBuffer(TMPrinter* Sender, std::string& ABuffer, TQelSetOfIntegers& NullPositions,
                                bool& Handled, TMPrintSpecialBuffer ASpecialBuffer, TFontStyles AStyle, char AChar,
                                const TRect& AFrameSizes);
  void DrukarkaPageRange(TMPrinter* Sender, bool& AOK, int& AFromPage, int& AToPage, int APageCount, bool AExport);
  void DrukarkaPDFPageRange(TMPrinter* Sender, bool& AOK, int& AFromPage, int& AToPage, int APageCount,
                            bool AExport);
  void DrukarkaDoPlikuTxtPageRange(TMPrinter* Sender, bool& AOK, int& AFromPage, int& AToPage, int APageCount,
                                   bool AExport);
  // The waiting step of a PDF print, on the progress window's worker thread.
  void CzekajNaPlikPDF(TFmHLVProgress* Postep);

 private:
  TMPrintDocument* FDokument = nullptr;
  THLVBudujDokument FBuduj;
  THLVZdarzenieWydruku FPrzed, FPo;
  std::string FOstatniaSciezkaPDF;
  bool FPrzywrocPort = false;
};

// The PDF file name a job or preview title gives: the text after its last
// backslash, cut before its first dot.
std::string NazwaPlikuPDF(const std::string& tytul);
// A folder text trimmed and without trailing backslashes (a trim after each).
std::string FolderBezUkosnikow(const std::string& folder);

// How the system-parameter module makes the print settings module on first
// use (GetDrukarka, settings read) and refreshes it on every parameter reload.
void HLVZarejestrujDrukarke();
