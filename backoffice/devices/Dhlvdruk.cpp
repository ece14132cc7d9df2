/*
 * Keeps the back-office print settings and runs every printout through one of three printer
 * components of the print engine. WczytajUstawienia fills the settings from the user's registry
 * key, or from the older machine-wide key when the user has none, and ZapiszUstawienia writes them
 * back to the user's key. Drukuj and DrukujDoPDF store the caller's build and before/after
 * callbacks in members, start the engine, and clear them when it returns. While the engine runs,
 * it calls back the handlers, which reload settings, pick the system printer and build the
 * document inside the progress window. All components share those members, so only one printout
 * can be in flight.
 */
#include "backoffice/devices/Dhlvdruk.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Fhlvdruk.h"
#include "backoffice/devices/Fhlvprng.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/core/Qellist.h"
#include "library/print/Mprndoc.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Printers.h"

namespace {

// User settings live in this subkey under HKEY_CURRENT_USER; the machine-wide fallback uses the
// "Drukarka" subkey of the program key instead.
const std::string KluczWydrukow = HLVKluczRejestru + "\\Wydruki";

// Maps a registry number to a character set: 1, 2 and 3 pick the three listed sets, and any other
// value, 0 or 7 alike, falls back to ANSI.
TMPrintCharSet ZestawZnakow(int v) {
  return v == 1 ? pchsGeneralAscii : v == 2 ? pchsLatin : v == 3 ? pchsMazovia : pchsAnsi;
}

// Both the backslash and the platform's own delimiter count, so paths split the same way with
// either.
bool Ukosnik(char c) { return c == '\\' || c == PathDelim; }

// The printer components' stored settings.
void UstawDrukarke(TMPrinter* P, TMPrintCharSet zestaw) {
  // Every component gets this same job title, port, font and text geometry, so the three start out
  // differing only in the character set passed in; the constructor and WczytajUstawienia override
  // some of these afterwards.
  P->JobTitle = "Halvora 7";
  P->PortName = "LPT1";
  TFont Czcionka;
  Czcionka.SetName("Courier New");
  // A negative height asks for a character height rather than a cell height, by the usual Windows
  // font convention.
  Czcionka.SetHeight(-16);
  Czcionka.SetCharset(238);  // East European
  P->SetTextFont(&Czcionka);
  P->SetFactor(40);
  P->SetScrollDiv(2);
  P->SetTextCondensedWidth(132);
  P->CharSet = zestaw;
  P->ExportPageBreak = "****************";
}

}  // namespace

std::string FolderBezUkosnikow(const std::string& folder) {
  std::string F = Trim(folder);
  while (!F.empty() && Ukosnik(F.back())) {
    F.pop_back();
    F = Trim(F);
  }
  return F;
}

// Walks back from the end. Each dot cuts the text there and restarts the walk at the new end, and
// the first delimiter met keeps only what follows it. For example, "c:\a.b\Raport.v1.pdf" loses
// ".pdf", then ".v1", then stops at the backslash and returns "Raport"; the dot in "a.b" is never
// reached. A title with no dot and no delimiter comes back unchanged.
std::string NazwaPlikuPDF(const std::string& tytul) {
  std::string N = tytul;
  for (size_t I = N.size(); I > 0; --I) {
    const char C = N[I - 1];
    if (C == '.') {
      N = Trim(N.substr(0, I - 1));
      // Set one past the new size so the loop's decrement resumes at the last remaining character.
      I = N.size() + 1;
    } else if (Ukosnik(C)) {
      N = Trim(N.substr(I));
      break;
    }
  }
  return N;
}

// Creates the three components, owned by this module, and wires their events to the member
// handlers. Drukarka serves preview and printing, DrukarkaPDF prints straight to the PDF driver,
// and DrukarkaDoPlikuTxt exports text through the port path. Only Drukarka gets the
// settings-dialog and special-buffer handlers. DrukarkaDoPlikuTxt also has no read-config handler.
TDmHLVDrukarka::TDmHLVDrukarka(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVWDBase(klucz, owner), Wykazy(wykazy) {
  Drukarka = new TMPrinter(this);
  Drukarka->SetName("Drukarka");
  UstawDrukarke(Drukarka, pchsLatin);
  Drukarka->PrintOptions = mpoText;
  Drukarka->OnBuildDoc = [this](TMPrinter* S, TMPrintDocument* D) { DrukarkaBuildDoc(S, D); };
  Drukarka->OnGetSpecialBuffer = [this](TMPrinter* S, std::string& B, TQelSetOfIntegers& N, bool& H,
                                        TMPrintSpecialBuffer K, TFontStyles St, char C, const TRect& R) {
    DrukarkaGetSpecialBuffer(S, B, N, H, K, St, C, R);
  };
  Drukarka->OnReadConfig = [this](TObject* S) { DrukarkaReadConfig(S); };
  Drukarka->OnConfig = [this](TMPrinter* S, bool& Z) { DrukarkaConfig(S, Z); };
  Drukarka->OnPageRange = [this](TMPrinter* S, bool& O, int& F, int& T, int C, bool E) {
    DrukarkaPageRange(S, O, F, T, C, E);
  };
  DrukarkaPDF = new TMPrinter(this);
  DrukarkaPDF->SetName("DrukarkaPDF");
  UstawDrukarke(DrukarkaPDF, pchsAnsi);
  // This is the same build handler, so whatever FBuduj, FPrzed and FPo hold at that moment build
  // the document of whichever component is printing.
  DrukarkaPDF->OnBuildDoc = Drukarka->OnBuildDoc;
  DrukarkaPDF->OnReadConfig = [this](TObject* S) { DrukarkaPDFReadConfig(S); };
  DrukarkaPDF->OnPageRange = [this](TMPrinter* S, bool& O, int& F, int& T, int C, bool E) {
    DrukarkaPDFPageRange(S, O, F, T, C, E);
  };
  DrukarkaDoPlikuTxt = new TMPrinter(this);
  DrukarkaDoPlikuTxt->SetName("DrukarkaDoPlikuTxt");
  UstawDrukarke(DrukarkaDoPlikuTxt, pchsAnsi);
  DrukarkaDoPlikuTxt->PrintOptions = mpoText;
  DrukarkaDoPlikuTxt->PrintOutput = mpoPort;
  DrukarkaDoPlikuTxt->PreviewPrefersText = true;
  DrukarkaDoPlikuTxt->DriverPrefersText = true;
  DrukarkaDoPlikuTxt->JobTitle = "Halvora 7 - eksport tekstowy";
  DrukarkaDoPlikuTxt->PreviewTitle = "Eksport tekstowy";
  DrukarkaDoPlikuTxt->OnBuildDoc = Drukarka->OnBuildDoc;
  DrukarkaDoPlikuTxt->OnPageRange = [this](TMPrinter* S, bool& O, int& F, int& T, int C, bool E) {
    DrukarkaDoPlikuTxtPageRange(S, O, F, T, C, E);
  };
  OpisWczytany();
}

TDmHLVDrukarka::~TDmHLVDrukarka() = default;

// A PDF driver name survives WczytajUstawienia only when an installed printer has it, so a
// non-blank name is what turns PDF printing and the preview's PDF export on.
bool TDmHLVDrukarka::CzyJestSterownikPDF() const { return !Trim(PDFDriver).empty(); }

// Starts from defaults, with Driver set to the printer the system currently has selected. When the
// user's key exists, only that key is read and the method returns; otherwise the machine-wide key
// of the older layout is read. A stored Driver or PDFDriver is taken only when some installed
// printer has that name, so a removed printer leaves the system's current one or no PDF printer.
void TDmHLVDrukarka::WczytajUstawienia() {
  Driver.clear();
  PDFDriver.clear();
  PDFFolder = "c:";
  FullPDFPath = WaitForPDF = false;
  TPrinter* P = Printer();
  // With no system printer object or an empty list this is 0, which keeps every name lookup below
  // from touching the list.
  const int IleDrukarek = P ? static_cast<int>(P->Printers().size()) : 0;
  if (IleDrukarek > 0 && P->PrinterIndex() >= 0 && P->PrinterIndex() < IleDrukarek)
    Driver = Trim(P->Printers()[P->PrinterIndex()]);
  // The installed printer of that name, compared trimmed and without regard to case.
  auto Zainstalowana = [&](const std::string& Nazwa) {
    for (int I = 0; I < IleDrukarek; ++I)
      if (AnsiUpperCase(Trim(P->Printers()[I])) == AnsiUpperCase(Trim(Nazwa))) return true;
    return false;
  };
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_CURRENT_USER);
  int I = 0;
  std::string S;
  if (R.OpenKeyReadOnly(KluczWydrukow)) {
    // Nonzero means port output; 0 means the system driver.
    if (R.TryReadInteger("PrintOutput", I)) Drukarka->PrintOutput = I ? mpoPort : mpoDriver;
    if (R.TryReadInteger("ScrollDiv", I)) Drukarka->SetScrollDiv(I);
    if (R.TryReadInteger("PreviewPrefersText", I)) Drukarka->PreviewPrefersText = I != 0;
    if (R.TryReadInteger("Factor", I)) Drukarka->SetFactor(I);
    if (IleDrukarek > 0 && R.TryReadString("Driver", S) && Zainstalowana(S)) Driver = S;
    if (IleDrukarek > 0 && R.TryReadString("PDFDriver", S) && Zainstalowana(S)) PDFDriver = Trim(S);
    if (R.TryReadString("PDFFolder", S)) PDFFolder = FolderBezUkosnikow(S);
    if (R.TryReadInteger("FullPDFPath", I)) FullPDFPath = I == 1;
    if (R.TryReadInteger("WaitForPDF", I)) WaitForPDF = I == 1;
    int M[4];
    // The dead margins are taken only as a complete set of four; if any one is missing, none is
    // applied and the component keeps its own.
    if (R.TryReadInteger("DeadMarginLeft", M[0]) && R.TryReadInteger("DeadMarginTop", M[1]) &&
        R.TryReadInteger("DeadMarginRight", M[2]) && R.TryReadInteger("DeadMarginBottom", M[3]))
      for (int K = 0; K < 4; ++K) Drukarka->SetDeadMargins(K, M[K]);
    if (P && R.TryReadInteger("Orientation", I)) P->SetOrientation(I ? poLandscape : poPortrait);
    if (R.TryReadInteger("DriverPrefersText", I)) Drukarka->DriverPrefersText = I != 0;
    if (R.TryReadInteger("AvoidRasterPrinting", I)) Drukarka->AvoidRasterPrinting = I != 0;
    if (R.TryReadString("PortName", S)) Drukarka->PortName = Trim(S);
    if (R.TryReadInteger("CharSet", I)) Drukarka->CharSet = ZestawZnakow(I);
    // Only 1 and 2 are kept; 0 and any other number give 0.
    if (R.TryReadInteger("Special", I)) Special = I == 1 || I == 2 ? static_cast<uint8_t>(I) : 0;
    // 1 is last page, 2 every page, 3 no last page; anything else turns form feeds off.
    if (R.TryReadInteger("FormFeed", I))
      Drukarka->FormFeed = I == 1 ? mffLastPage : I == 2 ? mffEveryPage : I == 3 ? mffNoLastPage : mffNo;
    if (R.TryReadInteger("SavePaper", I)) Drukarka->SavePaper = I == 1 ? mspLastPage : I == 2 ? mspEveryPage : mspNo;
    if (R.TryReadInteger("MinRange", I)) Drukarka->SetMinPageCountToQuery(I);
    if (R.TryReadInteger("TextHeight", I)) Drukarka->SetTextHeight(I);
    if (R.TryReadInteger("Indirect", I)) Drukarka->IndirectTextPrint = I == 1;
    if (R.TryReadInteger("ExportCharSet", I)) Drukarka->ExportCharSet = ZestawZnakow(I);
    R.CloseKey();
    return;
  }
  // Only reached when the user has no settings key; a missing machine key leaves the defaults set
  // above.
  TRegistry H(KEY_READ);
  H.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!H.OpenKeyReadOnly(HLVKluczRejestru + "\\Drukarka")) return;
  // The machine layout stores the printer by its position in the system list; a position outside
  // the list is ignored.
  if (IleDrukarek > 0 && H.TryReadInteger("DriverIndex", I) && I >= 0 && I < IleDrukarek)
    Driver = Trim(P->Printers()[I]);
  int StyleTekstu = 1, ObslugaDrukarki = 1;
  H.TryReadInteger("TextStyles", StyleTekstu);
  if (H.TryReadString("PortName", S)) Drukarka->PortName = S;
  // Values outside 0..3 are read as on the user's key: ANSI.
  if (H.TryReadInteger("CharSet", I)) Drukarka->CharSet = Drukarka->ExportCharSet = ZestawZnakow(I);
  H.TryReadInteger("PrinterSupport", ObslugaDrukarki);
  if (H.TryReadInteger("TextHeight", I)) Drukarka->SetTextHeight(I);
  const char* const Marginesy[4] = {"LeftPrinterMargin", "TopPrinterMargin", "RightPrinterMargin",
                                    "BottomPrinterMargin"};
  for (int K = 0; K < 4; ++K)
    if (H.TryReadInteger(Marginesy[K], I)) Drukarka->SetDeadMargins(K, I);
  // 0 drops the feed after the last page; any other value feeds after every page.
  if (H.TryReadInteger("FormFeedOnEnd", I)) Drukarka->FormFeed = I == 0 ? mffNoLastPage : mffEveryPage;
  H.CloseKey();
  // Paper saving and the page-count threshold are not in the machine layout, so they are fixed
  // here.
  Drukarka->SavePaper = mspNo;
  Drukarka->SetMinPageCountToQuery(1);
  // Derived from two machine values that both default to 1. PrinterSupport 0 gives 2 whatever
  // TextStyles says; otherwise TextStyles 0 gives 1 and any other value gives 0. For example, with
  // only TextStyles=0 stored, Special becomes 1.
  Special = ObslugaDrukarki == 0 ? 2 : StyleTekstu != 0 ? 0 : 1;
}

// Writes every setting to the user's key, creating it when needed and throwing when it cannot be
// opened. From then on, WczytajUstawienia reads this key and never the machine one.
void TDmHLVDrukarka::ZapiszUstawienia() {
  TRegistry R(KEY_ALL_ACCESS);
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(KluczWydrukow, true))
    throw ERegistryException("Nie można otworzyć klucza rejestru \"" + KluczWydrukow + "\"");
  // Each value is deleted before it is written, so a value left under the same name with another
  // registry type is replaced, not kept.
  auto Liczba = [&R](const char* Nazwa, int Wartosc) {
    R.DeleteValue(Nazwa);
    R.WriteInteger(Nazwa, Wartosc);
  };
  auto Tekst = [&R](const char* Nazwa, const std::string& Wartosc) {
    R.DeleteValue(Nazwa);
    R.WriteString(Nazwa, Wartosc);
  };
  Liczba("PrintOutput", Drukarka->PrintOutput == mpoPort ? 1 : 0);
  Liczba("ScrollDiv", Drukarka->ScrollDiv());
  Liczba("PreviewPrefersText", Drukarka->PreviewPrefersText ? 1 : 0);
  Liczba("Factor", Drukarka->Factor());
  Tekst("Driver", Driver);
  Liczba("DeadMarginLeft", Drukarka->DeadMarginLeft());
  Liczba("DeadMarginTop", Drukarka->DeadMarginTop());
  Liczba("DeadMarginRight", Drukarka->DeadMarginRight());
  Liczba("DeadMarginBottom", Drukarka->DeadMarginBottom());
  // Orientation is rewritten only when a system printer object exists; otherwise the old value is
  // removed and none is stored.
  R.DeleteValue("Orientation");
  if (TPrinter* P = Printer()) R.WriteInteger("Orientation", P->Orientation() == poLandscape ? 1 : 0);
  Liczba("DriverPrefersText", Drukarka->DriverPrefersText ? 1 : 0);
  Liczba("AvoidRasterPrinting", Drukarka->AvoidRasterPrinting ? 1 : 0);
  Tekst("PDFDriver", PDFDriver);
  Tekst("PDFFolder", Trim(PDFFolder));
  Liczba("FullPDFPath", FullPDFPath ? 1 : 0);
  Liczba("WaitForPDF", WaitForPDF ? 1 : 0);
  Tekst("PortName", Trim(Drukarka->PortName));
  Liczba("CharSet", Drukarka->CharSet);
  Liczba("Special", Special);
  Liczba("FormFeed", Drukarka->FormFeed);
  Liczba("SavePaper", Drukarka->SavePaper);
  Liczba("MinRange", Drukarka->MinPageCountToQuery());
  Liczba("TextHeight", Drukarka->TextHeight());
  Liczba("Indirect", Drukarka->IndirectTextPrint ? 1 : 0);
  Liczba("ExportCharSet", Drukarka->ExportCharSet);
  R.CloseKey();
  // A port-to-driver switch made for the current preview has just been saved as driver output, so
  // Drukuj must not switch back to the port when it ends.
  FPrzywrocPort = false;
}

// Returns what the settings dialog returns, which DrukarkaConfig takes as "settings changed".
bool TDmHLVDrukarka::Konfiguruj() { return PokazUstawieniaWydrukow(this); }

// Selects the system printer whose trimmed name equals Driver or PDFDriver without regard to case,
// and changes the index only when it differs. When none matches, a normal print keeps the current
// system printer, while a PDF print throws.
void TDmHLVDrukarka::WybierzDrukarkeSystemu(bool pdf) {
  const std::string Nazwa = AnsiUpperCase(Trim(pdf ? PDFDriver : Driver));
  TPrinter* P = Printer();
  if (P)
    for (size_t I = 0; I < P->Printers().size(); ++I)
      if (AnsiUpperCase(Trim(P->Printers()[I])) == Nazwa) {
        if (P->PrinterIndex() != static_cast<int>(I)) P->SetPrinterIndex(static_cast<int>(I));
        return;
      }
  if (pdf)
    throw Exception(
        "Błąd konfiguracji sterownika wirtualnej drukarki PDF.\r\nProszę sprawdzić konfigurację drukarek.");
}

// Sets Drukarka up for one job and blocks in the modal preview, during which the engine calls the
// handlers that read the callbacks stored here. The scope guard runs even when the preview throws.
// It restores port output if DrukarkaReadConfig switched it to the driver, drops the callbacks,
// and puts the copy count back to 1.
void TDmHLVDrukarka::Drukuj(TMPrintOptions opcje, const std::string& tytulPodgladu, THLVBudujDokument budujDokument,
                            const std::string& tytulZadania, int kopie, THLVZdarzenieWydruku przed,
                            THLVZdarzenieWydruku po) {
  Drukarka->PrintOptions = opcje;
  Drukarka->JobTitle = tytulZadania;
  Drukarka->PreviewTitle = tytulPodgladu;
  Drukarka->SetCopies(kopie);
  FBuduj = std::move(budujDokument);
  FPrzed = std::move(przed);
  FPo = std::move(po);
  // Cleared before the preview so a flag left from an earlier job cannot switch this one's output.
  FPrzywrocPort = false;
  auto Sprzataj = [this] {
    if (FPrzywrocPort) {
      FPrzywrocPort = false;
      Drukarka->PrintOutput = mpoPort;
    }
    FBuduj = nullptr;
    FPrzed = FPo = nullptr;
    Drukarka->SetCopies(1);
  };
  auto Sprzatanie = ScopeExit([&] { Sprzataj(); });
  Drukarka->ModalPreview();
}

// Runs through Drukarka's read-config event, so each printout re-reads the registry, reselects the
// system printer and re-registers the PDF export, picking up settings saved in the meantime.
void TDmHLVDrukarka::DrukarkaReadConfig(TObject*) {
  WczytajUstawienia();
  WybierzDrukarkeSystemu(false);
  UstawEksportPDF();
  // A document that exists only in graphic form cannot go to a port.
  if (Drukarka->PrintOptions == mpoGraphic && Drukarka->PrintOutput == mpoPort) {
    Drukarka->PrintOutput = mpoDriver;
    FPrzywrocPort = true;
  }
}

// The dialog's result goes back as AChanged. The system printer is reselected in any case, but the
// PDF export is re-registered only after a change.
void TDmHLVDrukarka::DrukarkaConfig(TMPrinter*, bool& AChanged) {
  AChanged = Konfiguruj();
  WybierzDrukarkeSystemu(false);
  if (AChanged) UstawEksportPDF();
}

// PodajZakresStron asks for the range, and its answer decides whether printing goes on.
void TDmHLVDrukarka::DrukarkaPageRange(TMPrinter*, bool& AOK, int& AFromPage, int& AToPage, int APageCount,
                                       bool AExport) {
  AOK = PodajZakresStron(AFromPage, AToPage, APageCount, AExport);
}

// PDF printing, like the text export below, takes the engine's own page range without asking.
void TDmHLVDrukarka::DrukarkaPDFPageRange(TMPrinter*, bool& AOK, int&, int&, int, bool) { AOK = true; }

void TDmHLVDrukarka::DrukarkaDoPlikuTxtPageRange(TMPrinter*, bool& AOK, int&, int&, int, bool) { AOK = true; }

// Runs for each document the engine builds, graphic or text; which one is told by comparing it
// with the component's text document. FPrzed runs before the progress window opens and FPo after
// it closes, also on failure. If FBuduj throws, the pages already added are cleared before the
// error passes on, so no half-built document is kept. With no FBuduj, the document stays as given.
void TDmHLVDrukarka::DrukarkaBuildDoc(TMPrinter* Sender, TMPrintDocument* APrintDoc) {
  FDokument = APrintDoc;
  if (FPrzed) FPrzed(this);
  const bool Tekstowy = Sender && APrintDoc == Sender->TextDoc();
  auto Sprzatanie = ScopeExit([&] { if (FPo) FPo(this); });
  WykonajZPostepem(Wykazy, true, nullptr, [this, APrintDoc, Tekstowy](TFmHLVProgress* P) {
    UstawProgressTekst1(P, Tekstowy ? "Przygotowanie stron wydruku tekstowego..."
                                    : "Przygotowanie stron wydruku graficznego...");
    if (!FBuduj) return;
    auto Sprzatanie = ScopeFail([&] { APrintDoc->ClearPages(); });
    FBuduj(APrintDoc, P);
  });
}

// Unregistering first leaves at most one PDF entry in Drukarka's export list however often this
// runs, and none when no PDF driver is set.
void TDmHLVDrukarka::UstawEksportPDF() {
  Drukarka->UnregisterExportType(this);
  if (CzyJestSterownikPDF())
    Drukarka->RegisterExportType(this, [this](TObject* S) { EksportujDoPDF(S); }, "PDF", mpoBoth);
}

// Runs from the export list of Drukarka's preview and prints the same document through
// DrukujDoPDF. It uses the preview's options, titles and copy count, passes no before/after
// callbacks, and asks for ".pdf" to be added.
void TDmHLVDrukarka::EksportujDoPDF(TObject*) {
  // The preview may rebuild its document after the export.
  THLVBudujDokument Buduj = FBuduj;
  // DrukujDoPDF clears FBuduj when it finishes; this puts the preview's builder back.
  auto Sprzatanie = ScopeExit([&] { FBuduj = Buduj; });
  DrukujDoPDF(Drukarka->PrintOptions, Drukarka->PreviewTitle, Buduj, Drukarka->JobTitle, Drukarka->Copies(),
              nullptr, nullptr, false, true);
}

// Returns an empty path without printing when no PDF driver is set. The file name comes from the
// job title, else the preview title, else a fixed default, cut down by NazwaPlikuPDF. For example,
// PDFFolder "d:\pdf\" and title "Faktura 12.2" give "d:\pdf\Faktura 12.pdf" when the extension is
// asked for. The path is kept for DrukarkaPDFReadConfig and CzekajNaPlikPDF, and the wait runs
// only when the caller or WaitForPDF asks for it.
std::string TDmHLVDrukarka::DrukujDoPDF(TMPrintOptions opcje, const std::string& tytulPodgladu,
                                        THLVBudujDokument budujDokument, const std::string& tytulZadania, int kopie,
                                        THLVZdarzenieWydruku przed, THLVZdarzenieWydruku po, bool czekaj,
                                        bool dodajRozszerzenie) {
  if (!CzyJestSterownikPDF()) return std::string();
  std::string Nazwa = Trim(tytulZadania);
  if (Nazwa.empty()) Nazwa = Trim(tytulPodgladu);
  if (Nazwa.empty()) Nazwa = "Halvora_7";
  Nazwa = NazwaPlikuPDF(Nazwa);
  if (dodajRozszerzenie) Nazwa += ".pdf";
  FOstatniaSciezkaPDF = FolderBezUkosnikow(PDFFolder) + PathDelim + Nazwa;
  DrukarkaPDF->PrintOptions = opcje;
  // With FullPDFPath the driver receives the whole path as the job title; otherwise it gets only
  // the file name.
  DrukarkaPDF->JobTitle = FullPDFPath ? FOstatniaSciezkaPDF : Nazwa;
  DrukarkaPDF->PreviewTitle = tytulPodgladu;
  DrukarkaPDF->SetCopies(kopie);
  FBuduj = std::move(budujDokument);
  FPrzed = std::move(przed);
  FPo = std::move(po);
  auto Sprzataj = [this] {
    FBuduj = nullptr;
    FPrzed = FPo = nullptr;
    DrukarkaPDF->SetCopies(1);
    // Clears the output file name DrukarkaPDFReadConfig may have set, so a later print to the same
    // system printer does not write into this file.
    if (TPrinter* P = Printer()) P->OutputFileName.clear();
  };
  {
    auto Sprzatanie = ScopeExit([&] { Sprzataj(); });
    DrukarkaPDF->PrintWithoutPreview();
  }
  if (czekaj || WaitForPDF) WykonajZPostepem(Wykazy, true, nullptr, [this](TFmHLVProgress* P) { CzekajNaPlikPDF(P); });
  return FOstatniaSciezkaPDF;
}

// Runs when DrukarkaPDF prints. It reselects the PDF printer, which throws when that printer is
// missing, then copies Drukarka's margins and text geometry so the PDF is laid out like the user's
// printout.
void TDmHLVDrukarka::DrukarkaPDFReadConfig(TObject*) {
  WczytajUstawienia();
  WybierzDrukarkeSystemu(true);
  // The built-in PDF printer writes where the job says; a driver of the
  // system's own writes the file named by the job title.
  TPrinter* P = Printer();
  // The name is compared as it stands, without the trimming and case folding used when selecting.
  if (P && P->PrinterIndex() >= 0 && P->Printers()[P->PrinterIndex()] == TPrinter::PdfPrinterName)
    P->OutputFileName = FOstatniaSciezkaPDF;
  DrukarkaPDF->AvoidRasterPrinting = Drukarka->AvoidRasterPrinting;
  for (int K = 0; K < 4; ++K) DrukarkaPDF->SetDeadMargins(K, Drukarka->GetDeadMargins(K));
  DrukarkaPDF->DriverPrefersText = Drukarka->DriverPrefersText;
  DrukarkaPDF->SetFactor(Drukarka->Factor());
  DrukarkaPDF->SetMinPageCountToQuery(Drukarka->MinPageCountToQuery());
  DrukarkaPDF->SetTextNormalWidth(Drukarka->TextNormalWidth());
  DrukarkaPDF->SetTextCondensedWidth(Drukarka->TextCondensedWidth());
  DrukarkaPDF->SetTextHeight(Drukarka->TextHeight());
}

// Polls every 200 ms until the file both exists and opens for reading while denying writers, which
// succeeds only once the writer has let go of it. There is no time limit: only the user's cancel
// ends the wait early, through Abort.
void TDmHLVDrukarka::CzekajNaPlikPDF(TFmHLVProgress* Postep) {
  UstawProgressTekst1(Postep, "Eksport do PDF");
  UstawProgressTekst2(Postep, FOstatniaSciezkaPDF);
  UstawProgressTekst3(Postep, "");
  UstawProgress(Postep, -1);
  const TDateTime Start = Now();
  for (;;) {
    if (CzyPrzerwac(Postep)) Abort();
    if (FileExists(FOstatniaSciezkaPDF)) {
      const THandle H = FileOpen(FOstatniaSciezkaPDF, fmOpenRead | fmShareDenyWrite);
      if (H != INVALID_HANDLE_VALUE) {
        FileClose(H);
        return;
      }
      UstawProgressTekst3(Postep, "trwa zapis pliku...");
    } else {
      // TDateTime counts days, so the difference times 86400 gives seconds. After 4 s (for
      // example, 5/86400 of a day gives 5) the text turns into the configuration warning.
      UstawProgressTekst3(Postep, (Now() - Start) * 86400.0 <= 4.0 ? "oczekiwanie na plik..."
                                                                     : "Nie znaleziono pliku. Możliwy błąd konfiguracji !");
    }
    Sleep(200);
  }
}

// Decides the bytes sent for each control sequence. With Special 0 every sequence stays the
// engine's. Otherwise style switches send nothing and characters and frames stay the engine's.
// Special 1 leaves everything else to the engine. Special 2 sends a form feed at the document end
// unless feeds are off, one at page breaks only when feeding every page, CR LF at line ends, and
// nothing for any other kind. So with Special 2 and last-page feeding, page breaks send nothing
// and the document end sends a form feed.
void TDmHLVDrukarka::DrukarkaGetSpecialBuffer(TMPrinter*, std::string& ABuffer, TQelSetOfIntegers& NullPositions,
                                              bool& Handled, TMPrintSpecialBuffer ASpecialBuffer, TFontStyles, char,
                                              const TRect&) {
  if (Special == 0) return;
  // -1 leaves the engine's own sequence, else the bytes to send.
  enum { Silnik = -1, Nic = 0, FF = 1, CRLF = 2 };
  int Co = Silnik;
  const TMPrintFormFeedOption Wysuw = Drukarka->FormFeed;
  switch (ASpecialBuffer) {
    case msbStylesBegin:
    case msbStylesEnd:
      Co = Nic;
      break;
    case msbChar:
    case msbFrame:
      Co = Silnik;
      break;
    default:
      if (Special == 1) break;
      switch (ASpecialBuffer) {
        case msbDocumentEnd:
          Co = Wysuw != mffNo ? FF : Nic;
          break;
        case msbPageBreak:
          Co = Wysuw == mffEveryPage ? FF : Nic;
          break;
        case msbNormalLineEnd:
        case msbCondensedLineEnd:
          Co = CRLF;
          break;
        default:
          Co = Nic;
          break;
      }
  }
  if (Co == Silnik) return;
  // The replacement starts empty, its null positions are cleared with it, and Handled tells the
  // engine to use it instead of its own sequence.
  ABuffer.clear();
  NullPositions.Clear();
  if (Co == FF) ABuffer = "\x0C";
  if (Co == CRLF) ABuffer = "\r\n";
  Handled = true;
}

// Registers the module so it is created with its settings already read, and so each refresh reads
// them again.
void HLVZarejestrujDrukarke() {
  HLVZarejestrujCzlon<TDmHLVDrukarka>(
      [](TDmHLVWDWykazy* W) {
        auto D = TDmHLVWDBase::Utworz<TDmHLVDrukarka>(W);
        D->WczytajUstawienia();
        return D;
      },
      [](TDmHLVDrukarka* D) { D->WczytajUstawienia(); });
}
