#pragma once
// TFrmMain, the exchange program's one window. It shows its configuration
// while the exchange is stopped, hides behind a tray icon while two timers
// run the export and the import, or shows only the message pane. Every
// message goes as a dated line into "Hlv2www.log" beside the program file
// and, with the time, into the message pane.

#include <functional>
#include <memory>
#include <string>

#include "exchange/Konfig.h"
#include "exchange/Wymtakt.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ShellApi.h"
#include "platform/vcl/StdCtrls.h"

class TMFile;
class TMExeVersion;
class TMStatusButtonBar;
class TMStatusButton;
class THeaderControl;
class TImageList;
class TIdHTTP;
class WymianaDanych;
class TDmHLVListaKategorii;
class TDmHLVListaAsortymentow;

// The window's message for clicks on its tray icon.
constexpr UINT WM_IKONA_TRAY = WM_APP + 100;
constexpr UINT IdIkonyTray = 1006;

// The address requested after an export: "http://" goes in front of one
// that begins with "www" or has no "http" anywhere.
std::string AdresStrony(const std::string& strona);

class TFrmMain : public TForm {
    HLV_CLASS(TFrmMain, TForm)
    explicit TFrmMain(TComponent* AOwner);
    ~TFrmMain() override;

    TPageControl* PageControl;
    TMStatusButtonBar* StatusButtonBar;
    TTabSheet* TabKonfig;
    TTabSheet* TabEksport;
    TTabSheet* TabImport;
    TTabSheet* TabKomunikaty;
    THeaderControl* HKomunikaty;
    TMemo* Memo;
    TPopupMenu* TrayPopupMenu;
    TMenuItem* Komunikaty;
    TMenuItem* Przywroc;
    TMenuItem* N1;
    TMenuItem* Zakoncz;
    TImageList* TrayIconImageList;
    TTimer* TimerHide;
    TTimer* EksportTimer;
    TTimer* ImportTimer;
    TTimer* TrayTimer;
    TMExeVersion* ExeVersion;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void TimerHideTimer(TObject* Sender);
    void EksportTimerTimer(TObject* Sender);
    void ImportTimerTimer(TObject* Sender);
    void StatusButtonBarButtonClick(TMStatusButtonBar* Sender, TMStatusButton* Button, bool& Handled);
    void PageControlChange(TObject* Sender);
    void KomunikatyClick(TObject* Sender);
    void PrzywrocClick(TObject* Sender);
    void ZakonczClick(TObject* Sender);

    bool UruchomWymiane(unsigned opoznienieMs);
    bool ZatrzymajWymiane();
    bool UstawIkone(DWORD akcja);
    void ObslugaIkony(TMessage& Message);
    void Dispatch(TMessage& Message) override;
    void OdwiedzStronePoEksporcie();

    // The configuration pages: the record into the controls, and the
    // controls checked and saved into the record (false when refused).
    virtual void KonfiguracjaDoKontrolek();
    virtual bool KontrolkiDoKonfiguracji();

    WymianaDanych* Wymiana() const { return FWymiana.get(); }
    // The categories and assortments chosen for the export.
    TDmHLVListaKategorii* WybraneKategorie() const { return FWybraneKategorie.get(); }
    TDmHLVListaAsortymentow* WybraneAsortymenty() const { return FWybraneAsortymenty.get(); }
    TTaktyWymiany& Takty() { return FTakty; }
    bool TrybKomunikatow() const { return FTrybKomunikatow; }
    bool IkonaPokazana() const { return FIkonaPokazana; }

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
    int FIndeksIkony = 0;
    bool FIkonaPokazana = false;
    std::unique_ptr<WymianaDanych> FWymiana;
    bool FTrybKomunikatow = false;
    bool FUkryjPrzyPokazaniu = false;
    bool FZamknijBezPytania = false;
    TTaktyWymiany FTakty;
    // Declared after the controller: they go first, while its module exists.
    std::unique_ptr<TDmHLVListaKategorii> FWybraneKategorie;
    std::unique_ptr<TDmHLVListaAsortymentow> FWybraneAsortymenty;
    std::unique_ptr<TIdHTTP> IdHTTP;
    // A failed write is shown once on the pane, not with every message.
    bool FBladLoguZgloszony = false;
    // Why the log could not be opened at start-up, until the pane shows it.
    std::string FBladOtwarciaLogu;

    std::string TekstCzasu();
    // The tray menu while the window hides behind the icon.
    void MenuWTrayu();
    bool PytanieOZamkniecie();
};
