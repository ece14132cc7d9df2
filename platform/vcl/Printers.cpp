/*
 * Prints through Qt with a fixed 300-dot resolution. TPrinter lists Qt's printers, then appends a
 * PDF entry, so the list always has at least one name. Page size in dots comes from the chosen
 * printer's default sheet, or from A4. BeginDoc makes a QPrinter job and a QPainter, and the
 * shared TCanvas is then pointed at that painter. Outside a job the canvas draws on a white image
 * of page size. EndDoc and Abort detach the canvas before freeing the painter and the job, and
 * Abort also deletes a partly written PDF. One process-wide printer is made on first use and can
 * be swapped with SetPrinter.
 */
#include "platform/vcl/Printers.h"

#include <QtCore/QFile>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/private/QtPeer.h"

namespace {
// Jobs are drawn at this resolution, whatever the printer's own.
constexpr int JobDpi = 300;
} // namespace

// Job and Painter exist only between BeginDoc and EndDoc or Abort; ReleaseJob empties both.
struct TPrinterImpl {
    std::unique_ptr<QPrinter> Job;
    std::unique_ptr<QPainter> Painter;
    // The sheet of a canvas asked for outside a job (to measure text).
    QImage Page;
    // Set by BeginDoc; Abort uses it together with FileName to decide which file to delete.
    bool PdfFile = false;
    QString FileName;
};

TPrinter::TPrinter() : FImpl(std::make_unique<TPrinterImpl>())
{
    vclqt::EnsureApplication();
    const QStringList Names = QPrinterInfo::availablePrinterNames();
    for (const QString& N : Names)
        FPrinters.push_back(vclqt::FromQ(N));
    // The PDF entry is always last, so index 0 is valid even on a machine with no printers.
    FPrinters.push_back(PdfPrinterName);
    SetPrinterIndex(-1);
}

TPrinter::~TPrinter()
{
    if (FPrinting)
        Abort();
}

void TPrinter::SetPrinterIndex(int Index)
{
    CheckPrinting(false);
    if (Index == -1) {
        const std::string Default = vclqt::FromQ(QPrinterInfo::defaultPrinterName());
        auto It = std::find(FPrinters.begin(), FPrinters.end(), Default);
        // If the default name is empty or missing from the list, index 0 is used, which is the PDF
        // entry when Qt reports no printers.
        FPrinterIndex = It != FPrinters.end() && !Default.empty() ? int(It - FPrinters.begin()) : 0;
        return;
    }
    if (Index < 0 || Index >= int(FPrinters.size()))
        throw EPrinter("Printer index out of range");
    FPrinterIndex = Index;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    // Throws while a job runs, so a job keeps the orientation it began with.
    CheckPrinting(false);
    FOrientation = Value;
}

namespace {
QPageSize SheetOf(const std::vector<std::string>& Printers, int Index)
{
    // The PDF entry, an index out of range, or a printer without a valid default size all fall
    // back to A4.
    if (Index >= 0 && Index < int(Printers.size()) && Printers[size_t(Index)] != TPrinter::PdfPrinterName) {
        QPrinterInfo Info = QPrinterInfo::printerInfo(vclqt::ToQ(Printers[size_t(Index)]));
        QPageSize S = Info.defaultPageSize();
        if (S.isValid())
            return S;
    }
    return QPageSize(QPageSize::A4);
}
} // namespace

namespace {
// The sheet in dots, from its size in millimetres (points would lose a dot).
QSize SheetDots(const QPageSize& Sheet)
{
    const QSizeF Mm = Sheet.size(QPageSize::Millimeter);
    // For A4 (210 x 297 mm), 210*300/25.4 = 2480.3 rounds to 2480 and 297*300/25.4 = 3507.9 rounds
    // to 3508.
    return QSize(qRound(Mm.width() * JobDpi / 25.4), qRound(Mm.height() * JobDpi / 25.4));
}
} // namespace

int TPrinter::PageWidth() const
{
    const QSize S = SheetDots(SheetOf(FPrinters, FPrinterIndex));
    // Landscape swaps the two sides, so A4 becomes 3508 wide.
    return FOrientation == poPortrait ? S.width() : S.height();
}

int TPrinter::PageHeight() const
{
    const QSize S = SheetDots(SheetOf(FPrinters, FPrinterIndex));
    return FOrientation == poPortrait ? S.height() : S.width();
}

int TPrinter::PixelsPerInchX() const { return JobDpi; }
int TPrinter::PixelsPerInchY() const { return JobDpi; }

void TPrinter::CheckPrinting(bool Value) const
{
    if (FPrinting != Value)
        throw EPrinter(Value ? "Printing not in progress" : "Printing in progress");
}

// While a job runs, the canvas draws on the job itself: a PDF gets its text
// as text and its lines as lines, a printer the page's own drawing calls.
TCanvas* TPrinter::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    TCanvasImpl* I = FCanvas->Impl();
    if (FImpl->Painter) {
        // The canvas is rebound only when it is not already on this job's painter; End() first
        // finishes whatever it was painting.
        if (I->Shared != FImpl->Painter.get()) {
            I->End();
            I->Target = nullptr;
            I->Device = FImpl->Job.get();
            I->Shared = FImpl->Painter.get();
        }
        return FCanvas.get();
    }
    // The image is made once, at the page size of the first call, and kept for later calls.
    if (FImpl->Page.isNull()) {
        // max(1, ...) keeps the image non-empty even for a zero-sized sheet.
        FImpl->Page = QImage(std::max(1, PageWidth()), std::max(1, PageHeight()), QImage::Format_RGB32);
        FImpl->Page.fill(Qt::white);
    }
    I->Target = &FImpl->Page;
    return FCanvas.get();
}

// The canvas lets go of the job before the job's painter goes.
void TPrinter::ReleaseJob()
{
    if (FCanvas) {
        TCanvasImpl* I = FCanvas->Impl();
        I->End();
        I->Shared = nullptr;
        I->Device = nullptr;
    }
    if (FImpl->Painter)
        FImpl->Painter->end();
    FImpl->Painter.reset();
    // The painter is ended and freed before the job, because the painter draws on the job.
    FImpl->Job.reset();
}

void TPrinter::BeginDoc()
{
    CheckPrinting(false);
    if (FPrinterIndex < 0)
        throw EPrinter("There is no default printer currently selected");
    const std::string& Name = FPrinters[size_t(FPrinterIndex)];
    auto Job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Any OutputFileName sends the job to a PDF file, even when a real printer is selected.
    FImpl->PdfFile = !OutputFileName.empty() || Name == PdfPrinterName;
    if (FImpl->PdfFile) {
        if (OutputFileName.empty())
            throw EPrinter("The PDF printer needs an output file name");
        Job->setOutputFormat(QPrinter::PdfFormat);
        FImpl->FileName = vclqt::ToQ(OutputFileName);
        Job->setOutputFileName(FImpl->FileName);
    } else {
        Job->setPrinterName(vclqt::ToQ(Name));
    }
    Job->setResolution(JobDpi);
    Job->setFullPage(true);
    Job->setPageSize(SheetOf(FPrinters, FPrinterIndex));
    Job->setPageOrientation(FOrientation == poPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // With full-page mode and zero margins, canvas origin (0, 0) is the sheet corner, matching
    // PageWidth and PageHeight.
    Job->setPageMargins(QMarginsF(0, 0, 0, 0));
    Job->setDocName(vclqt::ToQ(Title));
    Job->setCreator(QStringLiteral("HLV"));
    auto Painter = std::make_unique<QPainter>();
    // On failure, the job and painter are still local, so they are freed and the printer stays out
    // of printing.
    if (!Painter->begin(Job.get()))
        throw EPrinter("Cannot start the print job on " + Name);
    FImpl->Job = std::move(Job);
    FImpl->Painter = std::move(Painter);
    Canvas();
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    CheckPrinting(true);
    // The canvas's current painting is finished before the job moves to a fresh sheet.
    if (FCanvas)
        FCanvas->Impl()->End();
    FImpl->Job->newPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    CheckPrinting(true);
    ReleaseJob();
    FPrinting = false;
}

void TPrinter::Abort()
{
    CheckPrinting(true);
    FImpl->Job->abort();
    ReleaseJob();
    // An aborted job leaves no half-written file behind.
    if (FImpl->PdfFile)
        QFile::remove(FImpl->FileName);
    FPrinting = false;
    FAborted = true;
}

namespace {
std::unique_ptr<TPrinter>& Held()
{
    static std::unique_ptr<TPrinter> P;
    // Made stays true after SetPrinter(nullptr), so Printer() then returns null instead of
    // building a new printer.
    static bool Made = false;
    if (!Made) {
        Made = true;
        P = std::make_unique<TPrinter>();
    }
    return P;
}
} // namespace

TPrinter* Printer() { return Held().get(); }

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value)
{
    // Held() builds the default printer on its first call, even when it is replaced right away.
    std::unique_ptr<TPrinter> Old = std::move(Held());
    Held() = std::move(Value);
    return Old;
}

bool TPrinterSetupDialog::Execute()
{
    vclqt::EnsureApplication();
    // Queued answers are used one per call, in order, and no dialog is shown while any remain.
    if (!Application->DialogAnswers.empty()) {
        auto Answer = std::move(Application->DialogAnswers.front());
        Application->DialogAnswers.pop_front();
        return Answer(this);
    }
    if (Application->Unanswered("Unanswered printer setup dialog"))
        return false;
    TPrinter* P = Printer();
    if (!P || P->PrinterIndex() < 0)
        return false;
    QPrinter Q;
    Q.setPrinterName(vclqt::ToQ(P->Printers()[size_t(P->PrinterIndex())]));
    QPrintDialog D(&Q);
    D.setWindowTitle(vclqt::ToQ(Title));
    if (D.exec() != QDialog::Accepted)
        return false;
    const std::string Chosen = vclqt::FromQ(Q.printerName());
    const auto& Names = P->Printers();
    auto It = std::find(Names.begin(), Names.end(), Chosen);
    // If the chosen name is not in the list, the selection stays unchanged, yet the call still
    // returns true.
    if (It != Names.end())
        P->SetPrinterIndex(int(It - Names.begin()));
    return true;
}
