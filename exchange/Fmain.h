#pragma once
// TFrmMain, the exchange program's one window. It shows its configuration
// while the exchange is stopped, hides behind a tray icon while two timers
// run the export and the import (minimised while the desktop has no tray),
// or shows only the message pane. Every
// message goes as a dated line into "Hlv2www.log" beside the program file
// and, with the time, into the message pane.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchange/Konfig.h"
#include "exchange/Wymtakt.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ShellApi.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

class TMFile;
class TMExeVersion;
class TMStatusButtonBar;
class TMStatusButton;
class THeaderControl;
class TImageList;
class TIdHTTP;
class WymianaDanych;
class TDmHLVListaElementow;
class TDmHLVListaKategorii;
class TDmHLVListaAsortymentow;
class TQelSetOfIntegers;
class TSpeedButton;
class TMExceptionDialog;

// The window's message for clicks on its tray icon.
constexpr UINT WM_IKONA_TRAY = WM_APP + 100;
constexpr UINT IdIkonyTray = 1006;

// The address requested after an export: "http://" goes in front of one
// that begins with "www" or has no "http" anywhere.
std::string AdresStrony(const std::string& strona);

class TFrmMain : public TForm {
    HLV_CLASS(TFrmMain, TForm)
public:
    explicit TFrmMain(TComponent* AOwner);
    ~TFrmMain() override;

    // The start found no database (unattended or through the login window):
    // the program ends with an error status for whatever started it.
    bool NieudanyStart() const { return FNieudanyStart; }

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
    // Looks for a tray while the window waits minimised for one.
    TTimer* TimerTray;
    // An unattended start that waits for its connection tries again.
    TTimer* TimerPolaczenia;
    TMExeVersion* ExeVersion;

    // Page "Konfiguracja".
    TGroupBox* GBKonfiguracja;
    TEdit* EdImportDir;
    TSpeedButton* SBKatalogImportu;
    TEdit* EdArchiwumDir;
    TSpeedButton* SBKatalogArchiwalny;
    TEdit* EdStany;
    TSpeedButton* SBStany;
    TSpinEdit* CoIleSek;
    TCheckBox* CbRozlacz;
    TCheckBox* CbAutoStart;
    TSpinEdit* IleCzekac;
    TComboBox* CBPolskieZnaki;
    TComboBox* CBSeparatorD;
    TCheckBox* CbKopiaDoArchiwum;
    TCheckBox* CbUsunPoEksporcie;
    TGroupBox* GBFTP;
    TEdit* EdHostFTP;
    TEdit* EdUserFTP;
    TEdit* EdHasloFTP;
    TEdit* EdFolderFTP;
    TEdit* EdPortFTP;
    TCheckBox* CbDomyslnyPortFTP;
    TEdit* EdKatalogPscp;
    TSpeedButton* SbKatalogPSCP;
    TCheckBox* CbWyslij;
    TCheckBox* CbTrybPasywny;
    TCheckBox* CbWysylajDodKat;
    TEdit* EdDodKat;
    TSpeedButton* SbDodKat;
    TEdit* EdDodKatFtp;
    TButton* FTPTest;
    TGroupBox* GB7Zip;
    TEdit* Ed7Zip;
    TSpeedButton* Sb7Zip;

    // Page "Eksport".
    TGroupBox* GBEksport;
    TGroupBox* GBETowary;
    TCheckBox* CbETowary;
    TCheckBox* CbETowaryAktywne;
    TRadioButton* RbWszystkie;
    TRadioButton* RbKategorie;
    TEdit* EdKategoria;
    TSpeedButton* SbKategorie;
    TRadioButton* RbAsortymenty;
    TEdit* EdAsortyment;
    TSpeedButton* SbAsortyment;
    TRadioButton* RbGrupy;
    TEdit* EdGrupa;
    TSpeedButton* SbGrupa;
    TComboBox* CBERodzajCen;
    TComboBox* CBEDokladnoscCen;
    TComboBox* CBEPromocje;
    TCheckBox* CbEWymusTowary;
    TGroupBox* GBEKontr;
    TCheckBox* CbEKontr;
    TCheckBox* CbEKontrTylkoAktywne;
    TCheckBox* CbOdbiorcy;
    TCheckBox* CbStali;
    TCheckBox* CbProducenci;
    TCheckBox* CbDostawcy;
    TCheckBox* CbSklepy;
    TCheckBox* CbPozostali;
    TCheckBox* CbWymusKontrahenci;
    TGroupBox* GBWykazy;
    TPanel* PanETow;
    TPanel* PanStrona;
    TSpinEdit* CoIleEksport;
    TSpinEdit* CoIleSprawdzWykazy;
    TCheckBox* CbZipEksport;
    TEdit* EdLimitEksp;
    TEdit* EdLimitPotw;
    TCheckBox* CbStrona;
    TEdit* EdStrona;
    TButton* BEksportWszystkiego;

    // Page "Import".
    TPanel* PanWykonajImport;
    TCheckBox* CbImport;
    TSpinEdit* CoIleImport;
    TGroupBox* GBImport;
    TSpeedButton* SBInfoZipImport;
    TEdit* EdLimitImp;
    TEdit* EdLimitImpErr;
    TComboBox* CbRezerwacjaStanu;
    TCheckBox* CbZipImport;
    TGroupBox* GBPotwierdzenia;
    TRadioButton* RbPotwNieWysylaj;
    TRadioButton* RbPotwWybrane;
    TRadioButton* RbPotwWszystkie;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void TimerHideTimer(TObject* Sender);
    void TimerTrayTimer(TObject* Sender);
    void TimerPolaczeniaTimer(TObject* Sender);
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
    void UstawDostepnoscWyboru();

    void SBKatalogImportuClick(TObject* Sender);
    void SBKatalogArchiwalnyClick(TObject* Sender);
    void SBStanyClick(TObject* Sender);
    void SbKatalogPSCPClick(TObject* Sender);
    void SbDodKatClick(TObject* Sender);
    void Sb7ZipClick(TObject* Sender);
    void SbKategorieClick(TObject* Sender);
    void SbAsortymentClick(TObject* Sender);
    void SbGrupaClick(TObject* Sender);
    void RbWszystkieClick(TObject* Sender);
    void RbKategorieClick(TObject* Sender);
    void RbAsortymentyClick(TObject* Sender);
    void CbDomyslnyPortFTPClick(TObject* Sender);
    void FTPTestClick(TObject* Sender);
    void Ed7ZipExit(TObject* Sender);
    void EdLimitEkspExit(TObject* Sender);
    void EdLimitPotwExit(TObject* Sender);
    void EdLimitImpExit(TObject* Sender);
    void EdLimitImpErrExit(TObject* Sender);
    void BEksportWszystkiegoClick(TObject* Sender);
    void SBInfoZipImportClick(TObject* Sender);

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
    // Holds the application's error display for the window's lifetime: an
    // error that reaches it goes into the log and the error window.
    class TObslugaBledow {
    public:
        explicit TObslugaBledow(TExceptionEvent obsluga);
        ~TObslugaBledow();
        TObslugaBledow(const TObslugaBledow&) = delete;
        TObslugaBledow& operator=(const TObslugaBledow&) = delete;

    private:
        TExceptionEvent FPoprzednia;
    };

    void UstawRogIkony(bool wlacz);
    bool CzytaneNaBiezaco() const;

    std::unique_ptr<TMFile> FPlikLogu;
    int FIndeksIkony = 0;
    bool FIkonaPokazana = false;
    std::unique_ptr<WymianaDanych> FWymiana;
    bool FTrybKomunikatow = false;
    bool FUkryjPrzyPokazaniu = false;
    bool FZamknijBezPytania = false;
    bool FNieudanyStart = false;
    TTaktyWymiany FTakty;
    // Declared after the controller: they go first, while its module exists.
    std::unique_ptr<TDmHLVListaKategorii> FWybraneKategorie;
    std::unique_ptr<TDmHLVListaAsortymentow> FWybraneAsortymenty;
    std::unique_ptr<TIdHTTP> IdHTTP;
    // A failed write is shown once on the pane, not with every message.
    bool FBladLoguZgloszony = false;
    // Why the log could not be opened at start-up, until the pane shows it.
    std::string FBladOtwarciaLogu;
    std::unique_ptr<TMExceptionDialog> FOknoBledu;
    std::unique_ptr<TObslugaBledow> FObslugaBledow;
    // The caption while the exchange is stopped.
    std::string FTytul;

    std::string TekstCzasu();
    void UtworzStroneKonfiguracji();
    void UtworzStroneEksportu();
    void UtworzStroneImportu();
    // The folder picker started at the text of start, its answer into cel.
    void WybierzKatalog(TEdit* start, TEdit* cel);
    // The same, an error logged after the warning's opening words.
    void WybierzKatalog(TEdit* start, TEdit* cel, const std::string& ostrzezenie);
    // The box that warns of a 7-Zip folder without the program.
    void Sprawdz7Zip();
    // The category or assortment chooser on a temporary list of its kind.
    void WybierzElementy(TDmHLVListaElementow* wybrane, TDmHLVListaElementow* lista, TQelSetOfIntegers& klucz,
                         TEdit* pole, const std::string& tekstWielu);
    // The tray menu while the window hides behind the icon.
    void MenuWTrayu();
    // Hides the window behind its tray icon; without a tray it stays
    // minimised until one appears.
    void SchowajDoTraya();
    bool PytanieOZamkniecie();
    // Ends the program without a question: the exchange stops, the window closes.
    void ZakonczProgram();
    // A stop requested by the system with the signal named.
    void ZakonczNaSygnal(const std::string& sygnal);
    // What a connection brings: the caption, the selection lists, the pages.
    void PoPolaczeniu();
    // The error of a start-up connection: in the error window, and the
    // program ends as after a connection that did not come up.
    void NiePolaczono(const std::exception* blad);
    void LogowaniePrzerwane();
    void PokazBladStartu(const std::exception& blad);
    // Brings the window to the user, in front and with the focus.
    void PokazOkno();
    // The value of a control that the pages refuse, shown in a warning box as
    // the focus leaves it; true when refused.
    bool OdrzucPrzyWyjsciu(TWinControl* kontrolka);
    // A limit edit refused as the focus leaves it takes back the last value
    // it accepted: emptied, it would mean "no limit" and a save would lose
    // the limit.
    void SprawdzLimit(TEdit* pole);
    std::map<const TEdit*, std::string> FPrzyjeteLimity;
    // What the pages show, to tell unsaved changes by.
    std::vector<std::string> StanKontrolek() const;
    // Asks whether to save the pages when they changed since they were last
    // filled or saved; false when the close is to stop.
    bool ZmianyZapisane();
    std::vector<std::string> FZapisaneKontrolki;
};
