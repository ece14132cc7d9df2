#pragma once
// The process's printer object: the installed printers (CUPS) and a virtual
// PDF printer, the current printer, its page size and resolution, and print
// jobs drawn page by page on a canvas. A job goes to the selected printer or,
// when OutputFileName is set, to that PDF file.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"

class EPrinter : public Exception {
    HLV_CLASS(EPrinter, Exception)
public:
    using Exception::Exception;
};

enum TPrinterOrientation { poPortrait, poLandscape };

struct TPrinterImpl;

class TPrinter {
public:
    // The name of the virtual printer that writes PDF files.
    static constexpr const char* PdfPrinterName = "PDF";

    TPrinter();
    virtual ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Installed printers in a stable order, the PDF printer last.
    const std::vector<std::string>& Printers() const { return FPrinters; }
    // -1 when no printer is listed.
    int PrinterIndex() const { return FPrinterIndex; }
    // An index outside the list raises EPrinter; -1 selects the default printer.
    void SetPrinterIndex(int Index);
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);

    // The current printer's sheet in dots and its resolution.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    std::string Title;
    // Where a job of the PDF printer goes; any printer's job goes there when set.
    std::string OutputFileName;

    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }
    // The sheet being printed, in dots. During a job it draws on the job
    // itself (as a drawing, with no pixels to read back).
    TCanvas* Canvas();

    virtual void BeginDoc();
    virtual void NewPage();
    virtual void EndDoc();
    virtual void Abort();

private:
    void CheckPrinting(bool Value) const;
    void ReleaseJob();
    std::vector<std::string> FPrinters;
    int FPrinterIndex = -1;
    TPrinterOrientation FOrientation = poPortrait;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TPrinterImpl> FImpl;
};

// The printer object, made on first use; null after SetPrinter(nullptr).
TPrinter* Printer();
// Puts another printer object in place (or none); returns the one it held.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value);

// The platform's printer-setup dialog for the current printer: the printer
// chosen in it becomes current. Goes through the application's dialog seam.
class TPrinterSetupDialog : public TCommonDialog {
    HLV_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
};
