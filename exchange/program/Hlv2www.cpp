// Hlv2www: the exchange program between the back office's database and the
// internet shop.
#include <exception>
#include <memory>

#include "exchange/Fmain.h"
#include "exchange/Rejestracja.h"
#include "library/core/Qelerrdlg.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    // Unattended, a write past a file-size limit must end as the write's
    // logged error, not as the program.
    IgnoreFileSizeLimitSignal();
    // A second copy for another connection runs beside the first: the mutex
    // only marks that one is running.
    auto mutex = std::make_unique<TNamedMutex>("Hlv2www");
    if (!mutex->Valid()) {
        Application->MessageBox("Błąd utworzenia mutex", "HLV<->SklepInternetowy", MB_OK);
        return 0;
    }
    // A start that failed ends with an error status, so that whatever
    // started the program unattended can tell.
    int status = 0;
    try {
        Application->Initialize();
        // A system that stops the program (a session's end, a service
        // manager) lets it end its step and close as the user would.
        Application->CatchStopSignals();
        Application->SetTitle("HLV < - > Sklep Internetowy");
        InstallExceptionDialog();
        HLVZarejestrujBiblioteki();
        HLVSprawdzUslugi();
        TFrmMain* okno;
        Application->CreateForm(okno);
        if (okno->NieudanyStart())
            status = 1;
        Application->Run();
    } catch (const Exception& e) {
        mutex.reset();
        Application->ShowException(e);
        status = 1;
    }
    return status;
}
