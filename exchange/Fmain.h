#pragma once
// TFrmMain, the exchange program's one window. This unit holds the exchange
// log: every message goes as a dated line into "Hlv2www.log" beside the
// program file and, with the time, into the message pane.

#include <functional>
#include <memory>
#include <string>

#include "exchange/Konfig.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class TMFile;
class TMExeVersion;

class TFrmMain : public TForm {
    HLV_CLASS(TFrmMain, TForm)
    explicit TFrmMain(TComponent* AOwner);
    ~TFrmMain() override;

    TPageControl* PageControl;
    TTabSheet* TabKonfig;
    TTabSheet* TabEksport;
    TTabSheet* TabImport;
    TTabSheet* TabKomunikaty;
    TMemo* Memo;
    TPopupMenu* TrayPopupMenu;
    TMenuItem* Komunikaty;
    TTimer* TrayTimer;
    TMExeVersion* ExeVersion;

    void OtworzLog();
    void ZapiszKomunikat(const std::string& tekst, int flaga);
    void DodajDoPanelu(const std::string& tekst);
    void SygnalizujKomunikat(bool wlacz);

    // ZapiszKomunikat bound to this window, for the controller.
    TZdarzenieLogu ZdarzenieLogu();

    // Where the log is written; empty when file logging is off for this run.
    std::string SciezkaLogu() const;

    // The folder of the log; empty means the program file's folder. Tests
    // point it at a folder of their own.
    static std::string KatalogLogu;

private:
    std::unique_ptr<TMFile> FPlikLogu;
    // A failed write is shown once on the pane, not with every message.
    bool FBladLoguZgloszony = false;
    // Why the log could not be opened at start-up, until the pane shows it.
    std::string FBladOtwarciaLogu;

    std::string TekstCzasu();
};
