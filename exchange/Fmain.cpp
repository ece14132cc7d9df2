/*
 * Runs the main window of an unattended data exchange between the database and a web shop. The
 * constructor builds every control in code, and FormCreate connects through a WymianaDanych
 * controller before the configuration record is copied into the controls. While the exchange runs,
 * the export and import timers hand each tick to FTakty together with the controller's Eksportuj
 * or Importuj. ZapiszKomunikat sends each message to the pane, to the log file when it could be
 * opened, and, for warnings, to the tray icon. The binding tables (Teksty, Flagi, Liczby, Limity
 * and the choice lists) pair controls with record keys and serve loading, saving and the change
 * snapshot alike, while Sprawdzenia supplies the per-control checks used both on leaving a control
 * and on saving.
 */
#include "exchange/Fmain.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "backoffice/dictionaries/articles/Fhlvzafi.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "exchange/Autostart.h"
#include "exchange/Dftpbk.h"
#include "exchange/Fdirbox.h"
#include "exchange/Wymiana.h"
#include "exchange/Xmlfimp.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerrdlg.h"
#include "library/core/Qelver.h"
#include "library/core/Ucstfile.h"
#include "platform/net/IdHTTP.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/ImgList.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Graphics.h"

namespace {

// Joined by OtworzLog to KatalogLogu, or to the program's own folder when that is empty.
const char* const NazwaPlikuLogu = "Hlv2www.log";
// Every log line, and the blank line that separates two runs, ends with CR LF.
const char* const KoniecLinii = "\r\n";
// The pane's messages start under the second header section.
constexpr int SzerokoscCzasu = 54;
// DodajDoPanelu drops the oldest lines while more than this are held and only then adds one, so
// the pane keeps at most 1001 lines.
constexpr int MaksLiniiPanelu = 1000;
// The tray's pictures: the program's icon, and the same with the mark of
// messages waiting to be read.
constexpr int IkonaTrayZwykla = 0;
// Indices into TrayIconImageList, in the order the constructor adds its two bitmaps; FIndeksIkony
// holds one of them and UstawIkone shows it.
constexpr int IkonaTrayKomunikaty = 1;
// What the caption adds while the exchange timers run.
const char* const DopiskWymianaTrwa = " - trwa wymiana danych";

// Gives the text of an exception caught by catch (...): what() for anything derived from
// std::exception, a question mark for anything else.
std::string OpisBledu(std::exception_ptr blad)
{
    try {
        std::rethrow_exception(blad);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

}  // namespace

// Puts the given handler into Application->OnException and keeps the one it replaced; the
// destructor hands that one back, so the handler is in force exactly while the object lives. The
// form holds it in FObslugaBledow.
TFrmMain::TObslugaBledow::TObslugaBledow(TExceptionEvent obsluga)
    : FPoprzednia(std::exchange(Application->OnException, std::move(obsluga)))
{
}

TFrmMain::TObslugaBledow::~TObslugaBledow() { Application->OnException = std::move(FPoprzednia); }

// Builds the whole window in code: the button bar, the four pages, the pane, the tray menu, the
// icons and the timers, then opens the log and installs the error and stop hooks. No connection is
// made here; FormCreate does that. FTakty is built around GetTickCount.
TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner), FTakty(GetTickCount)
{
    SetName("FrmMain");
    SetText("HLV  < - > Sklep Internetowy");
    // FTytul keeps the caption without any suffix: FormCreate adds the database name to it,
    // UruchomWymiane appends the running note and ZatrzymajWymiane restores it.
    FTytul = Text();
    SetBorderStyle(bsSingle);
    // No place of its own: the window manager puts it where the user sees
    // it whole.
    SetPosition(poDefaultPosOnly);
    SetClientWidth(640);
    SetClientHeight(580);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

    // The buttons are told apart by name alone, in StatusButtonBarButtonClick and in every
    // ButtonByName call, so these names must match those. F2 starts the exchange, Alt+F2 saves,
    // Esc closes.
    StatusButtonBar = new TMStatusButtonBar(this);
    StatusButtonBar->SetName("StatusButtonBar");
    StatusButtonBar->SetParent(this);
    StatusButtonBar->SetAlign(alBottom);
    struct {
        const char* nazwa;
        const char* tekst;
        TShortCut skrot;
    } przyciski[] = {{"OK", "Rozpocznij wymianę danych", ShortCut(VK_F2, TShiftState())},
                     {"ZapiszKonfig", "Zapisz konfig", ShortCut(VK_F2, TShiftState(ssAlt))},
                     {"Zamknij", "Zamknij", ShortCut(VK_ESCAPE, TShiftState())}};
    for (auto& p : przyciski) {
        TMStatusButton* b = StatusButtonBar->Buttons()->Add();
        b->SetName(p.nazwa);
        b->SetText(p.tekst);
        b->SetShortCut(p.skrot);
    }
    StatusButtonBar->OnButtonClick = [this](TMStatusButtonBar* bar, TMStatusButton* b, bool& h) {
        StatusButtonBarButtonClick(bar, b, h);
    };

    PageControl = new TPageControl(this);
    PageControl->SetName("PageControl");
    PageControl->SetParent(this);
    PageControl->SetAlign(alClient);
    struct {
        TTabSheet** strona;
        const char* nazwa;
        const char* tytul;
    } strony[] = {{&TabKonfig, "TabKonfig", "Konfiguracja"},
                  {&TabEksport, "TabEksport", "Eksport"},
                  {&TabImport, "TabImport", "Import"},
                  {&TabKomunikaty, "TabKomunikaty", "Komunikaty"}};
    // Each row writes the new page into its member through the pointer, so TabKonfig and the rest
    // are set before the page builders below use them.
    for (auto& s : strony) {
        *s.strona = new TTabSheet(this);
        (*s.strona)->SetName(s.nazwa);
        (*s.strona)->SetText(s.tytul);
        (*s.strona)->SetPageControl(PageControl);
    }
    PageControl->SetActivePage(TabKonfig);
    PageControl->OnChange = [this](TObject* s) { PageControlChange(s); };
    // The import page goes last: its builder ends by hooking the Sprawdzenia checks onto controls
    // of all three pages, which must all exist by then.
    UtworzStroneKonfiguracji();
    UtworzStroneEksportu();
    UtworzStroneImportu();

    // The section widths go with SzerokoscCzasu, the pixel width that TekstCzasu pads each line's
    // time to.
    HKomunikaty = new THeaderControl(this);
    HKomunikaty->SetName("HKomunikaty");
    HKomunikaty->SetParent(TabKomunikaty);
    HKomunikaty->SetAlign(alTop);
    for (auto [tytul, szerokosc] : {std::pair{"Godzina", 60}, std::pair{"Operacja", 380}}) {
        THeaderSection* sekcja = HKomunikaty->Sections()->Add();
        sekcja->SetText(tytul);
        sekcja->SetWidth(szerokosc);
        sekcja->SetAlignment(taCenter);
    }

    // Read-only for the user; only DodajDoPanelu writes lines into it, and its line count decides
    // whether the tray's Komunikaty item is enabled.
    Memo = new TMemo(this);
    Memo->SetName("Memo");
    Memo->SetParent(TabKomunikaty);
    Memo->SetAlign(alClient);
    Memo->SetScrollBars(ssVertical);
    Memo->SetReadOnly(true);

    // Each row sets its member through the pointer, and the click handlers are member functions
    // called on the form. N1 is a separator and gets no handler.
    TrayPopupMenu = new TPopupMenu(this);
    TrayPopupMenu->SetName("TrayPopupMenu");
    struct {
        TMenuItem** pozycja;
        const char* nazwa;
        const char* tytul;
        void (TFrmMain::*klik)(TObject*);
    } pozycje[] = {{&Komunikaty, "Komunikaty", "Komunikaty", &TFrmMain::KomunikatyClick},
                   {&Przywroc, "Przywroc", "Przywróć (przerwij komunikację)", &TFrmMain::PrzywrocClick},
                   {&N1, "N1", "-", nullptr},
                   {&Zakoncz, "Zakoncz", "Zakończ", &TFrmMain::ZakonczClick}};
    for (auto& p : pozycje) {
        TMenuItem* m = new TMenuItem(this);
        m->SetName(p.nazwa);
        m->Caption = p.tytul;
        if (p.klik)
            m->OnClick = [this, klik = p.klik](TObject* s) { (this->*klik)(s); };
        TrayPopupMenu->Items()->Add(m);
        *p.pozycja = m;
    }
    // Both stay off until there is something to show: ZapiszKomunikat and MenuWTrayu turn
    // Komunikaty on, and MenuWTrayu and PrzywrocClick turn Przywroc on.
    Komunikaty->Enabled = false;
    Przywroc->Enabled = false;

    TrayIconImageList = new TImageList(this);
    TrayIconImageList->SetName("TrayIconImageList");
    {
        // The tray pictures are painted here, not loaded: a dark blue square with a yellow one
        // inside, then the same picture with its lower right quarter painted red, added as the
        // second image.
        TBitmap ikona(16, 16);
        ikona.Canvas()->Brush()->SetColor(RGB(0, 0, 128));
        ikona.Canvas()->FillRect(TRect(0, 0, 16, 16));
        ikona.Canvas()->Brush()->SetColor(RGB(255, 200, 0));
        ikona.Canvas()->FillRect(TRect(3, 3, 13, 13));
        TrayIconImageList->Add(&ikona, nullptr);
        // Warnings waiting: a red corner the user sees from afar.
        ikona.Canvas()->Brush()->SetColor(RGB(220, 0, 0));
        ikona.Canvas()->FillRect(TRect(8, 8, 16, 16));
        TrayIconImageList->Add(&ikona, nullptr);
    }

    // Every timer starts switched off. An interval of 0 keeps the timer's default until one is set
    // later, and a null event leaves OnTimer unset.
    auto zegar = [this](const char* nazwa, unsigned odstep, void (TFrmMain::*zdarzenie)(TObject*)) {
        TTimer* t = new TTimer(this);
        t->SetName(nazwa);
        t->SetEnabled(false);
        if (odstep)
            t->SetInterval(odstep);
        if (zdarzenie)
            t->OnTimer = [this, zdarzenie](TObject* s) { (this->*zdarzenie)(s); };
        return t;
    };
    // A 1 ms interval: once FormShow enables it, it fires as soon as the event loop runs again,
    // after the window is shown, and hides the window.
    TimerHide = zegar("TimerHide", 1, &TFrmMain::TimerHideTimer);
    EksportTimer = zegar("EksportTimer", 0, &TFrmMain::EksportTimerTimer);
    ImportTimer = zegar("ImportTimer", 0, &TFrmMain::ImportTimerTimer);
    // No event: SygnalizujKomunikat and ZakonczProgram only switch it on and off.
    TrayTimer = zegar("TrayTimer", 0, nullptr);
    // Tries once a second to add the tray icon, while SchowajDoTraya has found no tray.
    TimerTray = zegar("TimerTray", 1000, &TFrmMain::TimerTrayTimer);
    // FormCreate gives it CoIleEksport minutes as its interval when a start has to wait for the
    // connection.
    TimerPolaczenia = zegar("TimerPolaczenia", 0, &TFrmMain::TimerPolaczeniaTimer);

    ExeVersion = new TMExeVersion(this);
    ExeVersion->SetName("ExeVersion");
    // Used by OdwiedzStronePoEksporcie, to call the shop's page after an export.
    IdHTTP = std::make_unique<TIdHTTP>();

    // The log is opened before the first message, so that the start line reaches the file.
    OtworzLog();
    ZapiszKomunikat("Uruchomiono program w wersji: " + ExeVersion->GetFileVersion(), 0);
    // An error that only a box shows is lost to an unattended program's
    // operator: each one is logged, and the error window gives its causes.
    FOknoBledu = std::make_unique<TMExceptionDialog>(nullptr);
    // The message is logged before the dialog opens, so it reaches the file even while the dialog
    // waits for the user.
    FObslugaBledow = std::make_unique<TObslugaBledow>([this](TObject*, const std::exception& e) {
        ZapiszKomunikat("UWAGA: " + OpisWyjatku(&e), 0);
        FOknoBledu->ShowException(&e);
    });
    // A file the listing of a folder had to leave out is the operator's
    // business: it would otherwise be missing from the export unexplained.
    SetRunTimeLogFunction([this](const std::string& tekst) { ZapiszKomunikat("UWAGA! " + tekst, 1); });
    // A stop signal ends the program through ZakonczNaSygnal, without the closing question.
    Application->OnStopSignal = [this](const std::string& sygnal) { ZakonczNaSygnal(sygnal); };
}

// The two global hooks capture this; they are cleared first, so nothing can call into a form that
// is being destroyed.
TFrmMain::~TFrmMain()
{
    Application->OnStopSignal = nullptr;
    SetRunTimeLogFunction(nullptr);
    BeforeDestruction();
}

// Empty when the log could not be opened.
std::string TFrmMain::SciezkaLogu() const
{
    return FPlikLogu ? FPlikLogu->GetPath() : std::string();
}

// The callback given to the controller and to FTakty; it captures this, so whoever keeps it must
// not outlive the form.
TZdarzenieLogu TFrmMain::ZdarzenieLogu()
{
    return [this](const std::string& tekst, int flaga) { ZapiszKomunikat(tekst, flaga); };
}

// Set before the form is created to put the log elsewhere; empty means the program's own folder.
std::string TFrmMain::KatalogLogu;

// Opens the log once, creating its object and moving to its end, and then closes it at once:
// ZapiszKomunikat reopens it for each line, so the file is not held open between messages. If the
// file object exists already, only the closing is done.
void TFrmMain::OtworzLog()
{
    std::string folder = KatalogLogu.empty() ? ExtractFilePath(ParamStr(0)) : KatalogLogu;
    if (!folder.empty() && folder.back() == PathDelim)
        folder.pop_back();
    const std::string sciezka = Format("%s%c%s", folder.c_str(), PathDelim, NazwaPlikuLogu);
    if (!FPlikLogu) {
        try {
            auto plik = std::make_unique<TMFile>(nullptr);
            plik->SetPath(sciezka);
            plik->SetReadOnly(false);
            plik->Open();
            // Placed at the end, so that writing appends to the earlier runs.
            plik->SetPointer(plik->GetSize());
            FPlikLogu = std::move(plik);
        } catch (...) {
            // Messages then go to the pane only; the first one says why.
            FBladOtwarciaLogu =
                "UWAGA! Nie można otworzyć pliku " + sciezka + ": " + OpisBledu(std::current_exception());
            return;
        }
    }
    // A close that fails is ignored: the file did open, and each message opens it anew.
    try {
        FPlikLogu->Close();
    } catch (const std::exception&) {
    }
}

// Records one message. The file line gets a date and a time and only the text before the first
// '|', flattened to one line, while the pane gets the whole text with the time. A nonzero flaga
// makes the tray signal messages waiting, and a text starting with UWAGA sets the red corner
// unless the user is already reading the pane.
void TFrmMain::ZapiszKomunikat(const std::string& tekst, int flaga)
{
    // A line break of any kind would start a file line without a date.
    const std::string tekstLinii = JednaLinia(tekst.substr(0, tekst.find('|')));

    uint16_t rok, miesiac, dzien, godzina, minuta, sekunda, ms;
    const TDateTime teraz = Now();
    DecodeDate(teraz, rok, miesiac, dzien);
    DecodeTime(teraz, godzina, minuta, sekunda, ms);
    // Day, month and year (the year taken modulo 1000) as two-digit fields, then the time, so a
    // file line reads dd-mm-yy|hh:mm:ss|text.
    const std::string linia = Format("%02u-%02u-%02u|%02u:%02u:%02u|%s", unsigned(dzien), unsigned(miesiac),
                                     unsigned(rok % 1000), unsigned(godzina), unsigned(minuta), unsigned(sekunda),
                                     tekstLinii.c_str());

    // A log that cannot be written must not cost the caller its run: the
    // message still reaches the pane, and the fault is shown there once.
    std::exception_ptr blad;
    if (FPlikLogu) {
        try {
            FPlikLogu->Open();
            FPlikLogu->SetPointer(FPlikLogu->GetSize());
            // The start message gets a blank line before it unless the file is empty, so that each
            // run opens its own block in the log.
            if (tekstLinii.find("Uruchomiono program") != std::string::npos && FPlikLogu->GetSize() != 0)
                FPlikLogu->WriteLine("", KoniecLinii);
            FPlikLogu->WriteLine(linia, KoniecLinii);
            FPlikLogu->Close();
            // A write that succeeds rearms the report, so that a later failure is shown once
            // again.
            FBladLoguZgloszony = false;
        } catch (...) {
            blad = std::current_exception();
            try {
                FPlikLogu->Close();
            } catch (...) {
                // Already on the way out with an error; that error is the one reported.
            }
        }
    }

    // The pane gets the message whether or not the file took it.
    DodajDoPanelu(tekst);
    // An opening error is kept from OtworzLog until the first message, which shows it in the pane
    // once.
    if (!FBladOtwarciaLogu.empty()) {
        DodajDoPanelu(FBladOtwarciaLogu);
        FBladOtwarciaLogu.clear();
    }
    // Only the first of a series of failed writes is reported; FBladLoguZgloszony stays set until
    // a write succeeds.
    if (blad && !FBladLoguZgloszony) {
        FBladLoguZgloszony = true;
        DodajDoPanelu("UWAGA! Nie można zapisać komunikatu w pliku " + FPlikLogu->GetPath() + ": " +
                      OpisBledu(blad));
    }

    // The start line alone does not enable the tray's Komunikaty item; a second line does.
    Komunikaty->Enabled = Memo->Lines()->Count() >= 2;
    if (flaga != 0)
        SygnalizujKomunikat(true);
    // Tested on the whole text, not on the cut file line.
    if (tekst.rfind("UWAGA", 0) == 0 && !CzytaneNaBiezaco())
        UstawRogIkony(true);
}

// Formats the present time and pads it with blanks until its width on the form's canvas reaches
// SzerokoscCzasu pixels.
std::string TFrmMain::TekstCzasu()
{
    uint16_t godzina, minuta, sekunda, ms;
    DecodeTime(Now(), godzina, minuta, sekunda, ms);
    std::string czas = Format(" %02u:%02u:%02u", unsigned(godzina), unsigned(minuta), unsigned(sekunda));
    // The bound keeps a font whose blank has no width from looping for ever.
    for (int i = 0; i < SzerokoscCzasu && Canvas()->TextWidth(czas) < SzerokoscCzasu; ++i)
        czas += ' ';
    return czas;
}

// Adds the time, a bar and the full text as one pane line, after trimming the oldest lines.
void TFrmMain::DodajDoPanelu(const std::string& tekst)
{
    TStrings* linie = Memo->Lines();
    while (linie->Count() > MaksLiniiPanelu)
        linie->Delete(0);
    linie->Add(Format("%s| %s", TekstCzasu().c_str(), tekst.c_str()));
    if (Visible())
        Memo->Repaint();
}

// What arrives on the open messages page is read as it comes.
bool TFrmMain::CzytaneNaBiezaco() const
{
    return Visible() && PageControl->ActivePage() == TabKomunikaty;
}

// Switching on is skipped when the user is already looking at the pane; switching off also takes
// the red corner away.
void TFrmMain::SygnalizujKomunikat(bool wlacz)
{
    if (wlacz && CzytaneNaBiezaco())
        return;
    TrayTimer->SetEnabled(wlacz);
    if (!wlacz)
        UstawRogIkony(false);
}

// The red corner stands for warnings and errors waiting unread, not for every
// message of the exchange: the routine lines of each start and each run would
// keep it on for good, and it would then tell nothing.
void TFrmMain::UstawRogIkony(bool wlacz)
{
    const int indeks = wlacz ? IkonaTrayKomunikaty : IkonaTrayZwykla;
    // The corner already shows: no tray call for every warning.
    if (wlacz && indeks == FIndeksIkony)
        return;
    FIndeksIkony = indeks;
    // FIndeksIkony is set before the call, so an icon added later shows the same mark.
    UstawIkone(NIM_MODIFY);
}

// ------------------------------------------------------------ start-up

void TFrmMain::FormCreate(TObject*)
{
    // The controller gets the call to run after an export and the form's log callback before
    // anything else, so that connecting already logs through the form.
    FWymiana = std::make_unique<WymianaDanych>([this] { OdwiedzStronePoEksporcie(); });
    FWymiana->UstawLog(ZdarzenieLogu());

    // ParamStr(0) is the program itself; the start options come from 1 on.
    std::vector<std::string> argumenty;
    for (int i = 1; i <= ParamCount(); ++i)
        argumenty.push_back(ParamStr(i));
    const TParametryStartu start = CzytajParametryStartu(argumenty);
    // Connection name and user go into the record first; the retry timer and the caption read them
    // from there.
    SkIntHLVKonfig* k = FWymiana->Konfig();
    k->NazwaPolacznia = start.NazwaPolacznia;
    k->Uzytkownik = start.Uzytkownik;

    bool polaczono;
    try {
        if (start.Autostart()) {
            // An autostart waits Czekaj seconds before connecting, 30 giving 30000 ms, on this
            // thread and before the window is shown.
            if (start.Czekaj > 0)
                Sleep(static_cast<uint32_t>(start.Czekaj) * 1000);
            polaczono = FWymiana->Polacz(ExeVersion->GetFileVersion(), k->NazwaPolacznia, k->Uzytkownik);
        } else {
            polaczono = FWymiana->Polacz(ExeVersion->GetFileVersion(), "", "");
        }
    } catch (const std::exception& e) {
        // A failure to connect or to read the settings ends the program through NiePolaczono, with
        // the error for the dialog.
        NiePolaczono(&e);
        return;
    }
    // The database name is in the record now, so the caption can carry it.
    FTytul = Text() + " (Baza:" + k->NazwaPolacznia + ")";
    if (!polaczono && FWymiana->CzekaNaPolaczenie()) {
        // Unattended, the program waits behind its icon and connects at the
        // next cycle; the controller has said why.
        FUkryjPrzyPokazaniu = true;
        SetText(FTytul);
        // The retry interval is the export interval: 10 minutes give 600000 ms.
        TimerPolaczenia->SetInterval(static_cast<unsigned>(k->CoIleEksport) * 60000u);
        TimerPolaczenia->SetEnabled(true);
        return;
    }
    // A cancelled log-in ends the program quietly; any other failure reports the missing
    // connection.
    if (!polaczono) {
        if (FWymiana->LogowaniePrzerwane())
            LogowaniePrzerwane();
        else
            NiePolaczono(nullptr);
        return;
    }
    // Only an autostart hides the window behind the tray once it is shown; a manual start leaves
    // it open on the configuration.
    FUkryjPrzyPokazaniu = start.Autostart();
    PoPolaczeniu();
}

// Runs after every successful connect, from FormCreate or from the retry timer. The two selection
// lists must exist before KonfiguracjaDoKontrolek, which fills them from the record.
void TFrmMain::PoPolaczeniu()
{
    SetText(FTytul);
    FWybraneKategorie = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, FWymiana->Wykazy());
    FWybraneAsortymenty = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, FWymiana->Wykazy());
    KonfiguracjaDoKontrolek();
}

void TFrmMain::TimerPolaczeniaTimer(TObject*)
{
    // Off while it connects: the connect may let timer messages in.
    TimerPolaczenia->SetEnabled(false);
    const SkIntHLVKonfig* k = FWymiana->Konfig();
    bool polaczono = false;
    try {
        polaczono = FWymiana->Polacz(ExeVersion->GetFileVersion(), k->NazwaPolacznia, k->Uzytkownik);
    } catch (const std::exception& e) {
        // Connected, but the settings could not be read: tried again too.
        ZapiszKomunikat("UWAGA: wymiana czeka na połączenie z bazą " + k->NazwaPolacznia + ": " + OpisWyjatku(&e),
                        0);
    }
    if (!polaczono) {
        // Still not connected: switched on again for the next try, with the same interval.
        TimerPolaczenia->SetEnabled(true);
        return;
    }
    PoPolaczeniu();
    // Hidden behind the tray, the menu is refreshed now that Przywroc may be enabled.
    if (!Visible())
        MenuWTrayu();
    // The exchange starts here at once, since TimerHide skipped it while the connection was
    // missing.
    UruchomWymiane(0);
}

// Nothing works without the connection. The controller has logged the
// error already; whatever started the program also reads it on stderr, and
// the program ends with an error status.
void TFrmMain::NiePolaczono(const std::exception* blad)
{
    FNieudanyStart = true;
    // BladPolaczenia is empty when the controller logged nothing, and only then is the reason
    // written here.
    std::string powod = FWymiana->BladPolaczenia();
    // An error after the connection came up (the settings read) is not the
    // controller's to log.
    if (powod.empty()) {
        powod = "UWAGA: " + (blad ? OpisWyjatku(blad) : std::string("brak połączenia z bazą"));
        ZapiszKomunikat(powod, 0);
    }
    // stderr gets the text converted from code page 1250 to UTF-8.
    std::fprintf(stderr, "%s\n", Cp1250ToUtf8(powod).c_str());
    std::fflush(stderr);
    if (blad)
        PokazBladStartu(*blad);
    // FZamknijBezPytania lets FormCloseQuery pass without the closing question; Terminate then
    // ends the event loop.
    FZamknijBezPytania = true;
    Close();
    Application->Terminate();
}

// The error window of a failed start says why in its message, in the words of
// the server or the driver (the last of the causes), not only behind
// "Szczegóły", which still give the whole chain.
void TFrmMain::PokazBladStartu(const std::exception& blad)
{
    // The caught exception is turned into an EMException, whose topics the loop below reads.
    std::unique_ptr<EMException> okno = EMException::ToEMExceptionPtr(&blad);
    std::string powod;
    // Topics are read from the last one down to index 1, and the first that yields any text ends
    // the search. Each description is split into lines and trimmed, and lines that are empty or
    // begin with "Wiadomość " are dropped; a topic left with nothing gives its Message instead.
    // Example: a last topic holding "Wiadomość 17" and "  login failed " adds "login failed" under
    // the top message.
    for (int i = okno->GetTopicCount() - 1; i > 0 && powod.empty(); --i) {
        const EMException* przyczyna = okno->GetTopics(i);
        TStringList linie;
        linie.SetText(przyczyna->GetDescription());
        // A driver numbers its messages: the number says nothing.
        for (int j = 0; j < linie.Count(); ++j)
            if (const std::string l = Trim(linie.Get(j)); !l.empty() && !l.starts_with("Wiadomość "))
                powod += (powod.empty() ? "" : "\r\n") + l;
        if (powod.empty())
            powod = przyczyna->Message;
    }
    if (!powod.empty())
        okno->Message += "\r\n" + powod;
    FOknoBledu->ShowException(okno.get());
}

// The log-in window cancelled ends the program as the user asked. A stop by
// the system has logged itself already.
void TFrmMain::LogowaniePrzerwane()
{
    // Terminated already set means a system stop, which ZakonczNaSygnal has logged; no second line
    // is written then.
    if (!Application->Terminated()) {
        const std::string tekst = "Rezygnacja z logowania: program kończy pracę na żądanie użytkownika";
        ZapiszKomunikat(tekst, 0);
        std::fprintf(stderr, "%s\n", Cp1250ToUtf8(tekst).c_str());
        std::fflush(stderr);
    }
    FZamknijBezPytania = true;
    Close();
    Application->Terminate();
}

// In the tray's messages mode the three settings tabs are hidden, and they are shown again
// otherwise. The hide request is used once: TimerHide hides the window after the show ends.
void TFrmMain::FormShow(TObject*)
{
    for (TTabSheet* strona : {TabKonfig, TabEksport, TabImport})
        strona->SetTabVisible(!FTrybKomunikatow);
    if (FUkryjPrzyPokazaniu) {
        TimerHide->SetEnabled(true);
        FUkryjPrzyPokazaniu = false;
    }
}

void TFrmMain::MenuWTrayu()
{
    // Needs two pane lines, as in ZapiszKomunikat.
    Komunikaty->Enabled = Memo->Lines()->Count() > 1;
    // Without a connection there are no settings to show.
    Przywroc->Enabled = !FWymiana->CzekaNaPolaczenie();
    Zakoncz->Enabled = true;
}

// Fires once per request, as the timer switches itself off. While the connection is still awaited,
// the exchange is left for TimerPolaczeniaTimer to start.
void TFrmMain::TimerHideTimer(TObject*)
{
    MenuWTrayu();
    SchowajDoTraya();
    TimerHide->SetEnabled(false);
    if (!FWymiana->CzekaNaPolaczenie())
        UruchomWymiane(0);
}

// A hidden window without a tray icon could never be brought back: without a
// tray (none on this desktop, or not started yet) it stays on the task bar.
void TFrmMain::SchowajDoTraya()
{
    // If no icon is shown yet, one is added first.
    if (!FIkonaPokazana)
        UstawIkone(NIM_ADD);
    if (FIkonaPokazana) {
        Hide();
        return;
    }
    // Logged once: TimerTray is switched on just below and stays on until the tray appears.
    if (!TimerTray->Enabled())
        ZapiszKomunikat("Brak zasobnika systemowego: okno programu pozostaje zminimalizowane", 0);
    SetWindowState(wsMinimized);
    TimerTray->SetEnabled(true);
}

// Each second tries to add the icon and returns while that fails; once the icon is there, the
// timer stops.
void TFrmMain::TimerTrayTimer(TObject*)
{
    if (!FIkonaPokazana && !UstawIkone(NIM_ADD))
        return;
    TimerTray->SetEnabled(false);
    ZapiszKomunikat("Zasobnik systemowy jest dostępny: dodano ikonę programu", 0);
    // Still waiting minimised: the window goes behind the icon as it would have.
    if (Visible() && WindowState() == wsMinimized) {
        // Restoring the state after hiding lets a later Show open the window at normal size.
        Hide();
        SetWindowState(wsNormal);
    }
}

// ------------------------------------------------------------ the exchange

bool TFrmMain::UruchomWymiane(unsigned opoznienieMs)
{
    // opoznienieMs is waited out on this thread before anything else; the calls in this file pass
    // 0.
    if (opoznienieMs > 0)
        Sleep(opoznienieMs);
    try {
        FWymiana->Inicjuj();
    } catch (const std::exception& e) {
        // A state file that does not parse: the timers stay off until the
        // user mends or removes it and starts the exchange again.
        ZapiszKomunikat("UWAGA: problem podczas uruchamiania wymiany. Exception: " + std::string(e.what()), 0);
        return false;
    }
    // FTakty starts from zero with each start of the exchange.
    FTakty.Zeruj();
    const SkIntHLVKonfig* k = FWymiana->Konfig();
    // A running export timer is left alone, so a second call does not restart its interval.
    if (!EksportTimer->Enabled()) {
        // KatStanow D:\stany and PlikStanow stan give D:\stany\stan.xml. Without that file, or
        // with a forced export, the first export runs here at once instead of one interval later.
        const std::string plikStanow = k->KatStanow + PathDelim + k->PlikStanow + ".xml";
        if (!FileExists(plikStanow) || k->WymusEksportKontrahentow || k->WymusEksportTowarow)
            EksportTimerTimer(EksportTimer);
        EksportTimer->SetInterval(static_cast<unsigned>(k->CoIleEksport) * 60000u);
        EksportTimer->SetEnabled(true);
    }
    if (!ImportTimer->Enabled() && k->WykonujImport) {
        // The import timer is started a second after the export timer.
        Sleep(1000);
        ImportTimer->SetInterval(static_cast<unsigned>(k->CoIleImport) * 60000u);
        ImportTimer->SetEnabled(true);
    }
    // Seen without a tray the window would otherwise look stopped.
    SetText(FTytul + DopiskWymianaTrwa);
    return true;
}

// Always returns true. The retry timer is stopped too, so a connect still awaited does not start
// the exchange again.
bool TFrmMain::ZatrzymajWymiane()
{
    EksportTimer->SetEnabled(false);
    ImportTimer->SetEnabled(false);
    TimerPolaczenia->SetEnabled(false);
    SetText(FTytul);
    return true;
}

// Called by the timer and once directly from UruchomWymiane; FTakty gets the interval, the export
// call and the log callback.
void TFrmMain::EksportTimerTimer(TObject*)
{
    FTakty.TaktEksportu(FWymiana->Konfig()->CoIleEksport, [this] { FWymiana->Eksportuj(); }, ZdarzenieLogu());
}

void TFrmMain::ImportTimerTimer(TObject*)
{
    FTakty.TaktImportu(FWymiana->Konfig()->CoIleImport, [this] { FWymiana->Importuj(); }, ZdarzenieLogu());
}

std::string AdresStrony(const std::string& strona)
{
    const std::string male = LowerCase(strona);
    if (male.rfind("www", 0) == 0 || male.find("http") == std::string::npos)
        return Format("http://%s", strona.c_str());
    return strona;
}

// Run by the controller after an export, through the callback given in FormCreate. An empty
// address is only logged. The page is fetched with a plain GET, and its answer is not read.
void TFrmMain::OdwiedzStronePoEksporcie()
{
    const std::string& strona = FWymiana->Konfig()->Strona;
    if (strona.empty()) {
        ZapiszKomunikat("UWAGA! Niepoprawny adres strony " + strona, 0);
        return;
    }
    const std::string adres = AdresStrony(strona);
    IdHTTP->ProtocolVersion = pv1_0;
    IdHTTP->Request.Accept = "text/html, */*";
    IdHTTP->Request.ContentType = "application/x-www-form-urlencoded";
    IdHTTP->Request.UserAgent = "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)";
    IdHTTP->Request.Pragma = "no-cache";
    IdHTTP->Get(adres);
}

// ------------------------------------------------------------ tray

bool TFrmMain::UstawIkone(DWORD akcja)
{
    // Sends akcja to the shell with this window as the receiver of WM_IKONA_TRAY, the image at
    // FIndeksIkony unless deleting, and a tip with the connection name. The shell's answer is kept
    // in FIkonaPokazana and returned; a library exception is logged and gives false.
    try {
        NOTIFYICONDATA dane;
        dane.hWnd = Handle();
        dane.uID = IdIkonyTray;
        dane.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        dane.uCallbackMessage = WM_IKONA_TRAY;
        TIcon ikona;
        // An icon added while messages wait shows the mark at once.
        if (akcja != NIM_DELETE && FIndeksIkony < TrayIconImageList->Count()) {
            TrayIconImageList->GetIcon(FIndeksIkony, &ikona);
            dane.hIcon = &ikona;
        }
        const std::string tip =
            ("Halvora <-> Sklep Internetowy (" + (FWymiana ? FWymiana->Konfig()->NazwaPolacznia : "") + ")")
                .substr(0, sizeof dane.szTip - 1);
        tip.copy(dane.szTip, tip.size());
        FIkonaPokazana = Shell_NotifyIcon(akcja, &dane);
        return FIkonaPokazana;
    } catch (const Exception& e) {
        ZapiszKomunikat("UWAGA: Exception: " + e.Message, 0);
        return false;
    }
}

// Only a right button release is handled. The window is brought to the front before the menu pops
// up at the cursor, which the shell needs for a tray menu to close when the user clicks elsewhere;
// without a cursor position the window is shown instead.
void TFrmMain::ObslugaIkony(TMessage& Message)
{
    if (Message.LParam == static_cast<LPARAM>(WM_RBUTTONUP)) {
        TPoint p;
        if (GetCursorPos(&p)) {
            TrayPopupMenu->SetPopupComponent(this);
            SetForegroundWindow(Handle());
            TrayPopupMenu->Popup(p.X, p.Y);
        } else {
            Show();
        }
    }
}

void TFrmMain::Dispatch(TMessage& Message)
{
    // The tray message is handled here and still passed on to the form's own dispatch.
    if (Message.Msg == WM_IKONA_TRAY)
        ObslugaIkony(Message);
    TForm::Dispatch(Message);
}

// ------------------------------------------------------------ buttons and menu

void TFrmMain::StatusButtonBarButtonClick(TMStatusButtonBar*, TMStatusButton* Button, bool& Handled)
{
    // Zamknij works on every page, and on the messages page the other two do nothing. ZapiszKonfig
    // only saves; OK also needs the window visible and a save that passes its checks, and then
    // hides to the tray, starts the exchange and sets the tray menu.
    if (Button->HasName("Zamknij")) {
        Handled = true;
        Close();
        return;
    }
    if (PageControl->ActivePage() == TabKomunikaty)
        return;
    if (Button->HasName("ZapiszKonfig")) {
        Handled = true;
        KontrolkiDoKonfiguracji();
    } else if (Button->HasName("OK") && Visible() && KontrolkiDoKonfiguracji()) {
        SchowajDoTraya();
        UruchomWymiane(0);
        MenuWTrayu();
    }
}

// Opening the messages page counts as reading them, so the signal and the red corner go; the start
// and save buttons work only off that page.
void TFrmMain::PageControlChange(TObject*)
{
    const bool komunikaty = PageControl->ActivePage() == TabKomunikaty;
    if (komunikaty)
        SygnalizujKomunikat(false);
    StatusButtonBar->ButtonByName("OK")->SetEnabled(!komunikaty);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetEnabled(!komunikaty);
}

// Messages mode: the window opens on the pane alone, FormShow hides the settings tabs, and the
// renamed close button hides the window back to the tray through FormCloseQuery. The exchange is
// not stopped meanwhile.
void TFrmMain::KomunikatyClick(TObject*)
{
    FTrybKomunikatow = true;
    Komunikaty->Enabled = false;
    Przywroc->Enabled = false;
    Zakoncz->Enabled = true;
    SygnalizujKomunikat(false);
    PageControl->SetActivePage(TabKomunikaty);
    Memo->Repaint();
    StatusButtonBar->ButtonByName("OK")->SetVisible(false);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetVisible(false);
    StatusButtonBar->ButtonByName("Zamknij")->SetText("Minimalizuj");
    PokazOkno();
}

// From the tray's menu the window was never in front: without the focus the
// window manager may open it under the others, out of the user's sight.
void TFrmMain::PokazOkno()
{
    Show();
    // Not while a modal window of the program holds the input.
    if (CanFocus())
        SetFocus();
    Application->BringToFront();
}

// Stops the exchange and opens the settings. The forced-export boxes are set from the record
// again, and with Rozlaczaj set the controller's PolaczPonownie is called before the window is
// shown.
void TFrmMain::PrzywrocClick(TObject*)
{
    ZatrzymajWymiane();
    Komunikaty->Enabled = false;
    Przywroc->Enabled = true;
    Zakoncz->Enabled = true;
    PageControl->SetActivePage(TabKonfig);
    StatusButtonBar->ButtonByName("OK")->SetVisible(true);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetVisible(true);
    StatusButtonBar->ButtonByName("Zamknij")->SetText("Zamknij");
    CbEWymusTowary->SetChecked(FWymiana->Konfig()->WymusEksportTowarow);
    CbWymusKontrahenci->SetChecked(FWymiana->Konfig()->WymusEksportKontrahentow);
    if (FWymiana->Konfig()->Rozlaczaj)
        FWymiana->PolaczPonownie();
    PokazOkno();
}

bool TFrmMain::PytanieOZamkniecie()
{
    // MB_DEFBUTTON2 makes No the default, so Enter alone does not close the program.
    return Application->MessageBox("Czy rzeczywiście zamknąć program?", "UWAGA",
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// An empty snapshot means the record never reached the controls, so there is nothing to lose. Yes
// saves and returns whether the save passed its checks, No discards the changes, and Cancel or
// closing the box keeps the program open.
bool TFrmMain::ZmianyZapisane()
{
    if (FZapisaneKontrolki.empty() || StanKontrolek() == FZapisaneKontrolki)
        return true;
    switch (Application->MessageBox("Konfiguracja została zmieniona.\nCzy zapisać zmiany?", "UWAGA",
                                    MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return KontrolkiDoKonfiguracji();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TFrmMain::ZakonczClick(TObject*)
{
    if (!PytanieOZamkniecie() || !ZmianyZapisane())
        return;
    ZakonczProgram();
}

// Stops the timers and the tray signal, then closes without the question; FormCloseQuery stops the
// timers once more on the way.
void TFrmMain::ZakonczProgram()
{
    ZatrzymajWymiane();
    TrayTimer->SetEnabled(false);
    FZamknijBezPytania = true;
    Application->Terminate();
    Close();
}

// Nobody is there to answer a question: the program ends as after the tray's
// "Zakończ" answered Yes. The event loop brings the request only between two
// events, so a run in progress has ended.
void TFrmMain::ZakonczNaSygnal(const std::string& sygnal)
{
    ZapiszKomunikat("Zakończenie programu na żądanie systemu (" + sygnal + ")", 0);
    ZakonczProgram();
}

// In messages mode, closing a visible window only hides it back to the tray and leaves that mode.
// Otherwise the user confirms and settles unsaved changes unless FZamknijBezPytania is set, and
// the timers stop before the window closes.
void TFrmMain::FormCloseQuery(TObject*, bool& CanClose)
{
    if (FTrybKomunikatow && Visible()) {
        CanClose = false;
        FTrybKomunikatow = false;
        Hide();
        MenuWTrayu();
        return;
    }
    if (!FZamknijBezPytania && (!PytanieOZamkniecie() || !ZmianyZapisane())) {
        CanClose = false;
        return;
    }
    ZatrzymajWymiane();
}

// Removes the tray icon if one was added.
void TFrmMain::FormDestroy(TObject*)
{
    if (FIkonaPokazana)
        UstawIkone(NIM_DELETE);
}

// ------------------------------------------------------------ configuration pages

namespace {

template <class T>
T* Kontrolka(TFrmMain* f, TWinControl* rodzic, const char* nazwa, int x, int y, int w, int h)
{
    // Owned by the form, which frees it; a null name leaves the control unnamed.
    T* k = new T(f);
    if (nazwa)
        k->SetName(nazwa);
    k->SetParent(rodzic);
    k->SetBounds(x, y, w, h);
    return k;
}

// The place right of a control, for the next one on its line.
int Za(const TControl* c) { return c->Left() + c->Width() + 4; }

// A caption sized to its text, level with an edit whose top is y.
TLabel* Etykieta(TFrmMain* f, TWinControl* rodzic, const std::string& tekst, int x, int y)
{
    // Placed four pixels below y, so that the caption's text sits level with the edit's text.
    TLabel* l = Kontrolka<TLabel>(f, rodzic, nullptr, x, y + 4, 0, 16);
    l->SetCaption(tekst);
    return l;
}

template <class T>
T* Przelacznik(TFrmMain* f, TWinControl* rodzic, const char* nazwa, const std::string& tekst, int x, int y)
{
    // The width is the caption's width on the form's canvas plus 24 pixels for the box and its
    // gap, so the next control placed with Za clears the text.
    T* k = Kontrolka<T>(f, rodzic, nazwa, x, y + 3, f->Canvas()->TextWidth(tekst) + 24, 17);
    k->SetCaption(tekst);
    return k;
}

TSpinEdit* Licznik(TFrmMain* f, TWinControl* rodzic, const char* nazwa, int x, int y, int w, int najmniej,
                   int najwiecej, int wartosc)
{
    TSpinEdit* s = Kontrolka<TSpinEdit>(f, rodzic, nazwa, x, y, w, 24);
    s->SetMinValue(najmniej);
    s->SetMaxValue(najwiecej);
    s->SetValue(wartosc);
    return s;
}

TComboBox* Wybor(TFrmMain* f, TWinControl* rodzic, const char* nazwa, int x, int y, int w,
                 std::initializer_list<const char*> pozycje)
{
    TComboBox* c = Kontrolka<TComboBox>(f, rodzic, nazwa, x, y, w, 24);
    // A drop-down list accepts only its items; the first is chosen until the record is loaded.
    c->SetStyle(csDropDownList);
    for (const char* p : pozycje)
        c->Items()->Add(p);
    c->SetItemIndex(0);
    return c;
}

TSpeedButton* Przycisk(TFrmMain* f, TWinControl* rodzic, const char* nazwa, const char* tekst, int x, int y,
                       void (TFrmMain::*klik)(TObject*))
{
    TSpeedButton* b = Kontrolka<TSpeedButton>(f, rodzic, nazwa, x, y, 24, 24);
    b->SetCaption(tekst);
    b->OnClick = [f, klik](TObject* s) { (f->*klik)(s); };
    return b;
}

TGroupBox* Grupa(TFrmMain* f, TWinControl* rodzic, const char* nazwa, const char* tytul, int x, int y, int w, int h)
{
    TGroupBox* g = Kontrolka<TGroupBox>(f, rodzic, nazwa, x, y, w, h);
    g->SetCaption(tytul);
    return g;
}

TPanel* Panel(TFrmMain* f, TWinControl* rodzic, const char* nazwa, int x, int y, int w, int h)
{
    TPanel* p = Kontrolka<TPanel>(f, rodzic, nazwa, x, y, w, h);
    p->SetBevelOuter(bvNone);
    return p;
}

TEdit* PoleWyswietlane(TFrmMain* f, TWinControl* rodzic, const char* nazwa, int x, int y, int w)
{
    // Shows a chooser's result; the user changes it only through the button beside it.
    TEdit* e = Kontrolka<TEdit>(f, rodzic, nazwa, x, y, w, 24);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetColor(clBtnFace);
    return e;
}

// Which control carries which key of the record, for both directions.
template <class C, class P>
using TPowiazania = std::vector<std::pair<C*, P SkIntHLVKonfig::*>>;

// Every binding table is read by three methods: KonfiguracjaDoKontrolek copies k->*klucz into the
// control, KontrolkiDoKonfiguracji writes it back, and StanKontrolek takes the control's value for
// the change snapshot. A key added to a table is thereby loaded, saved and watched.
TPowiazania<TEdit, std::string> Teksty(const TFrmMain& f)
{
    return {{f.EdImportDir, &SkIntHLVKonfig::KatImportu}, {f.EdArchiwumDir, &SkIntHLVKonfig::KatArchiwum},
            {f.EdStany, &SkIntHLVKonfig::KatStanow},      {f.EdHostFTP, &SkIntHLVKonfig::HostFTP},
            {f.EdUserFTP, &SkIntHLVKonfig::UserFTP},      {f.EdHasloFTP, &SkIntHLVKonfig::HasloFTP},
            {f.EdFolderFTP, &SkIntHLVKonfig::FolderFTP},  {f.EdKatalogPscp, &SkIntHLVKonfig::KatalogPSCP},
            {f.EdDodKat, &SkIntHLVKonfig::DodKat},        {f.EdDodKatFtp, &SkIntHLVKonfig::DodKatFtp},
            {f.Ed7Zip, &SkIntHLVKonfig::ZipDir},          {f.EdStrona, &SkIntHLVKonfig::Strona}};
}

// The hidden boxes are listed too, so their stored values pass through a save unchanged.
TPowiazania<TCheckBox, bool> Flagi(const TFrmMain& f)
{
    return {{f.CbRozlacz, &SkIntHLVKonfig::Rozlaczaj},
            {f.CbKopiaDoArchiwum, &SkIntHLVKonfig::KopiaDoArchiwum},
            {f.CbUsunPoEksporcie, &SkIntHLVKonfig::UsunPlikiPoEksporcie},
            {f.CbWyslij, &SkIntHLVKonfig::WyslijNaFTP},
            {f.CbTrybPasywny, &SkIntHLVKonfig::TrybPasywnyFTP},
            {f.CbWysylajDodKat, &SkIntHLVKonfig::WysylacDodKat},
            {f.CbETowary, &SkIntHLVKonfig::EksportTowarow},
            {f.CbETowaryAktywne, &SkIntHLVKonfig::EkspTowTylkoAktywne},
            {f.CbEWymusTowary, &SkIntHLVKonfig::WymusEksportTowarow},
            {f.CbEKontr, &SkIntHLVKonfig::EksportKontrahentow},
            {f.CbEKontrTylkoAktywne, &SkIntHLVKonfig::EkspKontrTylkoAktywne},
            {f.CbOdbiorcy, &SkIntHLVKonfig::WysylacOdbiorcy},
            {f.CbStali, &SkIntHLVKonfig::WysylacStali},
            {f.CbProducenci, &SkIntHLVKonfig::WysylacProducenci},
            {f.CbDostawcy, &SkIntHLVKonfig::WysylacDostawcy},
            {f.CbSklepy, &SkIntHLVKonfig::WysylacSklepy},
            {f.CbPozostali, &SkIntHLVKonfig::WysylacPozostali},
            {f.CbWymusKontrahenci, &SkIntHLVKonfig::WymusEksportKontrahentow},
            {f.CbZipEksport, &SkIntHLVKonfig::ZipEksport},
            {f.CbStrona, &SkIntHLVKonfig::OdwiedzStrone},
            {f.CbImport, &SkIntHLVKonfig::WykonujImport},
            {f.CbZipImport, &SkIntHLVKonfig::ZipImport}};
}

// CoIleSek is hidden yet listed, so its stored value is kept on saving.
TPowiazania<TSpinEdit, int32_t> Liczby(const TFrmMain& f)
{
    return {{f.CoIleSek, &SkIntHLVKonfig::CoIle},
            {f.CoIleEksport, &SkIntHLVKonfig::CoIleEksport},
            {f.CoIleSprawdzWykazy, &SkIntHLVKonfig::CoIleSprawdzWykazy},
            {f.CoIleImport, &SkIntHLVKonfig::CoIleImport}};
}

// A stored limit of 0 or less shows an empty edit, and an empty edit saves as -1: a stored 50
// shows 50, while a stored 0 shows nothing and saves back as -1.
TPowiazania<TEdit, int32_t> Limity(const TFrmMain& f)
{
    return {{f.EdLimitEksp, &SkIntHLVKonfig::LimitEksp},
            {f.EdLimitPotw, &SkIntHLVKonfig::LimitPotw},
            {f.EdLimitImp, &SkIntHLVKonfig::LimitImp},
            {f.EdLimitImpErr, &SkIntHLVKonfig::LimitImpErr}};
}

// Two-item choices of a flag: the item that stands for true.
struct TWyborFlagi {
    TComboBox* Lista;
    bool SkIntHLVKonfig::*Klucz;
    // The item index that means true; the other of the two items means false.
    int IndeksPrawdy;
};

// For prices, item 0 (netto) makes EkspCenyNetto true and item 0 ("2") makes EkspCeny2Miejsca
// true; for promotions, item 1 (tak) makes EkspPromocjeZawsze true.
std::vector<TWyborFlagi> WyboryFlag(const TFrmMain& f)
{
    return {{f.CBERodzajCen, &SkIntHLVKonfig::EkspCenyNetto, 0},
            {f.CBEDokladnoscCen, &SkIntHLVKonfig::EkspCeny2Miejsca, 0},
            {f.CBEPromocje, &SkIntHLVKonfig::EkspPromocjeZawsze, 1}};
}

// A button's place in the list is the stored value: RbGrupy checked gives RodzajWysylanychT 3.
std::vector<TRadioButton*> RodzajeTowarow(const TFrmMain& f)
{
    return {f.RbWszystkie, f.RbKategorie, f.RbAsortymenty, f.RbGrupy};
}

// The same holds for confirmations: RbPotwWszystkie checked gives RodzWysPotw 2.
std::vector<TRadioButton*> RodzajePotwierdzen(const TFrmMain& f)
{
    return {f.RbPotwNieWysylaj, f.RbPotwWybrane, f.RbPotwWszystkie};
}

void ZaznaczWedlug(const std::vector<TRadioButton*>& przyciski, int wartosc)
{
    // A value outside the list leaves every button unchecked.
    for (size_t i = 0; i < przyciski.size(); ++i)
        przyciski[i]->SetChecked(static_cast<int>(i) == wartosc);
}

// A group with no button checked leaves the key as it was.
void OdczytajZaznaczony(const std::vector<TRadioButton*>& przyciski, uint8_t& wartosc)
{
    // If several are checked, the last one wins.
    for (size_t i = 0; i < przyciski.size(); ++i)
        if (przyciski[i]->Checked())
            wartosc = static_cast<uint8_t>(i);
}

// The code pages offered: 0 to 3 in their own places, UTF-8 (7) last. Any
// other stored coding shows no item, so that saving does not turn it into
// another one.
constexpr int IndeksUtf8 = 4;

int IndeksPolskichZnakow(KodPolskichZnakow kod)
{
    if (kod == kpzUtf8)
        return IndeksUtf8;
    // kpzUtf8 shows as item 4, a code up to kpzAscii as its own index, and anything else as -1.
    return kod <= kpzAscii ? kod : -1;
}

// An edit left holding no number, a negative one or one above this is emptied.
constexpr int MaksLimit = 999999999;

// Text that is not a whole number, the empty text included, gives -1.
int WartoscLimitu(const TEdit* e) { return StrToIntDef(e->GetText(), -1); }

// A value the exchange would fail on hours later is refused where it is
// typed: each check answers why ("" when the value is taken), as one line.
struct TSprawdzenie {
    TWinControl* Kontrolka;
    // Empty when the value is accepted, otherwise a message ending in a line break.
    std::function<std::string()> Blad;
};

std::string BrakKatalogu(const TEdit* pole, const char* ktorego)
{
    const std::string katalog = pole->GetText();
    // An empty folder passes here, since KontrolkiDoKonfiguracji reports missing required folders
    // on its own; a folder that is given is checked as typed, without trimming.
    if (Trim(katalog).empty() || DirectoryExists(katalog))
        return {};
    return Format("Nie istnieje katalog %s: %s\n", ktorego, katalog.c_str());
}

bool LiczbaOd(const std::string& tekst, int najmniej, int najwiecej)
{
    int wartosc;
    // Both bounds are inclusive, and text that is not a whole number fails.
    return TryStrToInt(tekst, wartosc) && wartosc >= najmniej && wartosc <= najwiecej;
}

// The spin box's own limits, for what was typed into it.
std::string PozaZakresem(const TSpinEdit* licznik, const char* co, const char* jednostki)
{
    const std::string tekst = licznik->GetText();
    // The typed text is checked against the box's own bounds: IleCzekac holding 3 gives the
    // message that the start delay "3" is wrong, with the range 5 to 6000 seconds.
    if (LiczbaOd(tekst, licznik->MinValue(), licznik->MaxValue()))
        return {};
    return Format("%s: \"%s\". Podaj liczbę%s od %d do %d.\n", co, tekst.c_str(), jednostki, licznik->MinValue(),
                  licznik->MaxValue());
}

std::string ZlyLimit(const TEdit* pole, const char* czego)
{
    const std::string tekst = pole->GetText();
    // An empty edit means no limit; -5 or 1000000000 is refused.
    if (tekst.empty() || LiczbaOd(tekst, 0, MaksLimit))
        return {};
    return Format("Niepoprawny limit %s: \"%s\". Podaj liczbę od 0 do %d albo zostaw pole puste.\n", czego,
                  tekst.c_str(), MaksLimit);
}

std::vector<TSprawdzenie> Sprawdzenia(const TFrmMain& f)
{
    // Each check captures the form by reference and reads its controls when called, so the list
    // can be built afresh at every use. The archive and extra-file folders are checked only while
    // their boxes are ticked, and the port only while the default box is off. When several checks
    // fail, their messages appear in this order.
    return {
        {f.EdImportDir, [&f] { return BrakKatalogu(f.EdImportDir, "importu"); }},
        {f.EdArchiwumDir,
         [&f] { return f.CbKopiaDoArchiwum->Checked() ? BrakKatalogu(f.EdArchiwumDir, "archiwum") : std::string(); }},
        {f.EdStany, [&f] { return BrakKatalogu(f.EdStany, "stanów"); }},
        {f.EdDodKat,
         [&f] {
             return f.CbWysylajDodKat->Checked() ? BrakKatalogu(f.EdDodKat, "dodatkowych plików") : std::string();
         }},
        {f.IleCzekac, [&f] { return PozaZakresem(f.IleCzekac, "Niepoprawne opóźnienie startu", " sekund"); }},
        {f.EdPortFTP,
         [&f] {
             const std::string port = f.EdPortFTP->GetText();
             if (f.CbDomyslnyPortFTP->Checked() || LiczbaOd(port, 1, 65535))
                 return std::string();
             return Format("Niepoprawny numer portu FTP: \"%s\". Podaj liczbę od 1 do 65535.\n", port.c_str());
         }},
        {f.CoIleEksport, [&f] { return PozaZakresem(f.CoIleEksport, "Niepoprawny odstęp eksportu", " minut"); }},
        {f.CoIleSprawdzWykazy,
         [&f] { return PozaZakresem(f.CoIleSprawdzWykazy, "Niepoprawna liczba kroków sprawdzania zmian wykazów", ""); }},
        {f.EdLimitEksp, [&f] { return ZlyLimit(f.EdLimitEksp, "plików archiwum eksportowych"); }},
        {f.EdLimitPotw, [&f] { return ZlyLimit(f.EdLimitPotw, "plików archiwum potwierdzeń"); }},
        {f.CoIleImport, [&f] { return PozaZakresem(f.CoIleImport, "Niepoprawny odstęp importu", " minut"); }},
        {f.EdLimitImp, [&f] { return ZlyLimit(f.EdLimitImp, "plików importowych archiwum"); }},
        {f.EdLimitImpErr, [&f] { return ZlyLimit(f.EdLimitImpErr, "plików błędnych importów archiwum"); }},
    };
}

// Whether the folder holds the archiver, the "7z" program that the messages
// call 7z.exe; one trailing delimiter of the folder is dropped.
bool Jest7Zip(const std::string& katalog)
{
    return FileExists(ExcludeTrailingPathDelimiter(katalog) + PathDelim + "7z");
}

// The selection brought in line with the ids: every row sorted by name, then
// the rows not chosen removed. Nothing removed means everything chosen, which
// the empty selection stands for.
void UzgodnijWybor(TDmHLVListaElementow* wybrane, TQelSetOfIntegers& ids)
{
    wybrane->SetPoleSortowania("Nazwa");
    wybrane->SetSortowanieRosnace(true);
    wybrane->Odswiez();
    bool usunieto = false;
    // i grows only when a row stays, because a removed row lets the next one move into place i.
    // Example: rows with ids 1 to 5 and ids {2,4} leave rows 2 and 4, while ids holding all five
    // remove nothing, so the list is cleared.
    for (int i = 0; i < wybrane->GetLiczbaElementow();) {
        wybrane->SetPozycja(i);
        if (wybrane->CzyBiezaceIdPuste() || !ids.Contains(wybrane->GetBiezaceId())) {
            wybrane->UsunWiersz();
            usunieto = true;
        } else {
            ++i;
        }
    }
    if (!usunieto)
        wybrane->Wyczysc();
}

// None shows <wszystkie>, one shows its description, and more show the given text with the count,
// such as "wybranych kategorii: 3".
void PokazWybor(TDmHLVListaElementow* wybrane, TEdit* pole, const std::string& tekstWielu)
{
    const int ile = wybrane->GetLiczbaElementow();
    if (ile == 0) {
        pole->SetText("<wszystkie>");
    } else if (ile == 1) {
        wybrane->SetPozycja(0);
        pole->SetText(wybrane->GetOpisBiezacego());
    } else {
        pole->SetText(tekstWielu + IntToStr(ile));
    }
}

}  // namespace

void TFrmMain::UtworzStroneKonfiguracji()
{
    GBKonfiguracja = Grupa(this, TabKonfig, "GBKonfiguracja", " Konfiguracja ogólna", 4, 2, 624, 228);
    struct {
        TEdit** pole;
        const char* nazwa;
        const char* etykieta;
        TSpeedButton** przycisk;
        const char* nazwaPrzycisku;
        void (TFrmMain::*klik)(TObject*);
    } katalogi[] = {
        {&EdImportDir, "EdImportDir", "Katalog wymiany danych:", &SBKatalogImportu, "SBKatalogImportu",
         &TFrmMain::SBKatalogImportuClick},
        {&EdArchiwumDir, "EdArchiwumDir", "Katalog archiwalny:", &SBKatalogArchiwalny, "SBKatalogArchiwalny",
         &TFrmMain::SBKatalogArchiwalnyClick},
        {&EdStany, "EdStany", "Katalog pliku stanów aktualnych:", &SBStany, "SBStany", &TFrmMain::SBStanyClick},
    };
    // Rows are 28 pixels apart from y 22, with labels at 8, edits at 196 and the "..." buttons at
    // 590.
    int y = 22;
    for (auto& k : katalogi) {
        Etykieta(this, GBKonfiguracja, k.etykieta, 8, y);
        *k.pole = Kontrolka<TEdit>(this, GBKonfiguracja, k.nazwa, 196, y, 390, 24);
        *k.przycisk = Przycisk(this, GBKonfiguracja, k.nazwaPrzycisku, "...", 590, y, k.klik);
        y += 28;
    }

    // Kept for the record's sake; no step of the exchange reads it.
    TLabel* coIleOd = Etykieta(this, GBKonfiguracja, "Przegladaj katalog wymiany co ", 8, y);
    CoIleSek = Licznik(this, GBKonfiguracja, "CoIleSek", Za(coIleOd), y, 60, 2, 600, 30);
    TLabel* coIleDo = Etykieta(this, GBKonfiguracja, "sekund", Za(CoIleSek), y);
    // The three stay hidden, and CbRozlacz below takes their row, as y is not advanced.
    for (TControl* c : {static_cast<TControl*>(coIleOd), static_cast<TControl*>(CoIleSek),
                        static_cast<TControl*>(coIleDo)})
        c->SetVisible(false);

    CbRozlacz = Przelacznik<TCheckBox>(this, GBKonfiguracja, "CbRozlacz", "Odłączaj bazę po każdej transakcji", 8, y);
    y += 28;
    CbAutoStart = Przelacznik<TCheckBox>(this, GBKonfiguracja, "CbAutoStart",
                                         "Uruchamiaj program podczas startu systemu,", 8, y);
    TLabel* opoznienie = Etykieta(this, GBKonfiguracja, "opóźnienie startu", Za(CbAutoStart), y);
    // 5 to 6000 seconds, 30 at first; KonfiguracjaDoKontrolek then puts in the value that comes
    // back from CzyAutostart.
    IleCzekac = Licznik(this, GBKonfiguracja, "IleCzekac", Za(opoznienie), y, 70, 5, 6000, 30);
    IleCzekac->SetHint(
        "Ile sekund ma czekać program po automatycznym starcie z systemem przed połączeniem z bazą danych");
    IleCzekac->SetShowHint(true);
    Etykieta(this, GBKonfiguracja, "sekund.", Za(IleCzekac), y);
    y += 28;
    TLabel* znaki = Etykieta(this, GBKonfiguracja, "Polskie znaki:", 8, y);
    // The item order follows IndeksPolskichZnakow: Windows to ASCII as codes 0 to 3, and UTF-8 as
    // item 4.
    CBPolskieZnaki = Wybor(this, GBKonfiguracja, "CBPolskieZnaki", Za(znaki), y, 110,
                           {"Windows", "Latin II", "Mazovia", "ASCII", "UTF-8"});
    TLabel* separator = Etykieta(this, GBKonfiguracja, "Separator dziesiętny:", Za(CBPolskieZnaki) + 24, y);
    // Item 0 is the dot and item 1 the comma, as loading and saving read them.
    CBSeparatorD = Wybor(this, GBKonfiguracja, "CBSeparatorD", Za(separator), y, 50, {".", ","});
    y += 28;
    CbKopiaDoArchiwum = Przelacznik<TCheckBox>(this, GBKonfiguracja, "CbKopiaDoArchiwum",
                                               "Kopiuj pliki do archiwum po eksporcie", 8, y);
    CbUsunPoEksporcie = Przelacznik<TCheckBox>(this, GBKonfiguracja, "CbUsunPoEksporcie", "Usuwaj pliki po eksporcie",
                                               Za(CbKopiaDoArchiwum) + 24, y);
    // Hidden, but Flagi still carries its value through a save.
    CbUsunPoEksporcie->SetVisible(false);

    GBFTP = Grupa(this, TabKonfig, "GBFTP", "Serwer FTP", 4, 234, 624, 194);
    struct {
        TEdit** pole;
        const char* nazwa;
        const char* etykieta;
    } serwer[] = {{&EdHostFTP, "EdHostFTP", "Nazwa (adres) serwera FTP"},
                  {&EdUserFTP, "EdUserFTP", "Użytkownik"},
                  {&EdHasloFTP, "EdHasloFTP", "Hasło"},
                  {&EdFolderFTP, "EdFolderFTP", "Zdalny katalog wymiany"}};
    y = 22;
    for (auto& s : serwer) {
        Etykieta(this, GBFTP, s.etykieta, 8, y);
        *s.pole = Kontrolka<TEdit>(this, GBFTP, s.nazwa, 196, y, 220, 24);
        y += 28;
    }
    EdHasloFTP->SetPasswordChar('*');
    EdFolderFTP->SetText("./");
    TLabel* port = Etykieta(this, GBFTP, "Numer portu", 432, 22);
    EdPortFTP = Kontrolka<TEdit>(this, GBFTP, "EdPortFTP", Za(port), 22, 60, 24);
    // Five characters are enough for 65535, the highest port the check accepts.
    EdPortFTP->SetMaxLength(5);
    EdPortFTP->SetText("21");
    CbDomyslnyPortFTP = Przelacznik<TCheckBox>(this, GBFTP, "CbDomyslnyPortFTP", "Domyślny port FTP", 432, 50);
    CbDomyslnyPortFTP->OnClick = [this](TObject* s) { CbDomyslnyPortFTPClick(s); };
    CbWyslij = Przelacznik<TCheckBox>(this, GBFTP, "CbWyslij", "Komunikacja przez serwer FTP", 432, 78);
    CbTrybPasywny = Przelacznik<TCheckBox>(this, GBFTP, "CbTrybPasywny", "Tryb pasywny FTP", 432, 106);

    // Kept for the record's sake; no step of the exchange reads it.
    TLabel* pscp = Etykieta(this, GBFTP, "Katalog programu pscp", 8, y);
    EdKatalogPscp = Kontrolka<TEdit>(this, GBFTP, "EdKatalogPscp", 196, y, 220, 24);
    SbKatalogPSCP = Przycisk(this, GBFTP, "SbKatalogPSCP", "...", Za(EdKatalogPscp), y,
                             &TFrmMain::SbKatalogPSCPClick);
    // Hidden like the CoIleSek row; CbWysylajDodKat takes their row, since y stays where it was.
    for (TControl* c : {static_cast<TControl*>(pscp), static_cast<TControl*>(EdKatalogPscp),
                        static_cast<TControl*>(SbKatalogPSCP)})
        c->SetVisible(false);

    CbWysylajDodKat = Przelacznik<TCheckBox>(this, GBFTP, "CbWysylajDodKat",
                                             "Wysłaj dodatkowo wszystkie pliki z katalogu", 8, y);
    // Stretched to end at 586, four pixels before the button at 590.
    EdDodKat = Kontrolka<TEdit>(this, GBFTP, "EdDodKat", Za(CbWysylajDodKat), y, 586 - Za(CbWysylajDodKat), 24);
    SbDodKat = Przycisk(this, GBFTP, "SbDodKat", "...", 590, y, &TFrmMain::SbDodKatClick);
    y += 28;
    Etykieta(this, GBFTP, "do katalogu zdalnego", 8, y);
    EdDodKatFtp = Kontrolka<TEdit>(this, GBFTP, "EdDodKatFtp", Za(CbWysylajDodKat), y, 160, 24);
    EdDodKatFtp->SetText("./");
    FTPTest = Kontrolka<TButton>(this, GBFTP, "FTPTest", 484, y, 130, 25);
    FTPTest->SetCaption("Test połączenia");
    FTPTest->OnClick = [this](TObject* s) { FTPTestClick(s); };

    GB7Zip = Grupa(this, TabKonfig, "GB7Zip", "Konfiguracja katalogu programu 7-Zip", 4, 432, 624, 56);
    Ed7Zip = Kontrolka<TEdit>(this, GB7Zip, "Ed7Zip", 8, 22, 578, 24);
    Ed7Zip->OnExit = [this](TObject* s) { Ed7ZipExit(s); };
    Sb7Zip = Przycisk(this, GB7Zip, "Sb7Zip", "...", 590, 22, &TFrmMain::Sb7ZipClick);
}

void TFrmMain::UtworzStroneEksportu()
{
    GBEksport = Grupa(this, TabEksport, "GBEksport", " Konfiguracja eksportu", 4, 2, 624, 336);
    GBETowary = Grupa(this, GBEksport, "GBETowary", "Towary", 8, 20, 608, 240);
    CbETowary = Przelacznik<TCheckBox>(this, GBETowary, "CbETowary", "Eksport Towarów", 8, 22);
    CbETowaryAktywne = Przelacznik<TCheckBox>(this, GBETowary, "CbETowaryAktywne", "Eksport tylko aktywne", 8, 48);
    // Hidden; the label and the radio buttons below take their place.
    CbETowary->SetVisible(false);
    CbETowaryAktywne->SetVisible(false);

    TLabel* wysylaj = Etykieta(this, GBETowary, "Wysyłaj towary:", 8, 22);
    const int xRadia = Za(wysylaj) + 8;
    // All goods is the default until the record is loaded.
    RbWszystkie = Przelacznik<TRadioButton>(this, GBETowary, "RbWszystkie", "Wszystkie", xRadia, 22);
    RbWszystkie->SetChecked(true);
    RbWszystkie->OnClick = [this](TObject* s) { RbWszystkieClick(s); };
    struct {
        TRadioButton** przycisk;
        const char* nazwa;
        const char* tekst;
        void (TFrmMain::*klik)(TObject*);
        TEdit** pole;
        const char* nazwaPola;
        TSpeedButton** wybor;
        const char* nazwaWyboru;
        void (TFrmMain::*wybierz)(TObject*);
    } wybory[] = {
        {&RbKategorie, "RbKategorie", "Z wybranych kategorii:", &TFrmMain::RbKategorieClick, &EdKategoria,
         "EdKategoria", &SbKategorie, "SbKategorie", &TFrmMain::SbKategorieClick},
        {&RbAsortymenty, "RbAsortymenty", "Z wybranych asortymentów:", &TFrmMain::RbAsortymentyClick, &EdAsortyment,
         "EdAsortyment", &SbAsortyment, "SbAsortyment", &TFrmMain::SbAsortymentClick},
        {&RbGrupy, "RbGrupy", "Z wybranych grup towarowych (filtrów):", &TFrmMain::RbAsortymentyClick, &EdGrupa,
         "EdGrupa", &SbGrupa, "SbGrupa", &TFrmMain::SbGrupaClick},
    };
    // Each choice row holds a radio button, a read-only field at 360 and a chooser button at 574,
    // with rows 26 pixels apart.
    int y = 48;
    for (auto& w : wybory) {
        *w.przycisk = Przelacznik<TRadioButton>(this, GBETowary, w.nazwa, w.tekst, xRadia, y);
        (*w.przycisk)->OnClick = [this, klik = w.klik](TObject* s) { (this->*klik)(s); };
        *w.pole = PoleWyswietlane(this, GBETowary, w.nazwaPola, 360, y, 210);
        *w.wybor = Przycisk(this, GBETowary, w.nazwaWyboru, "...", 574, y, w.wybierz);
        y += 26;
    }
    y += 4;
    TLabel* rodzaj = Etykieta(this, GBETowary, "Wysyłane ceny sprzedaży są cenami:", 8, y);
    CBERodzajCen = Wybor(this, GBETowary, "CBERodzajCen", Za(rodzaj), y, 80, {"netto", "brutto"});
    y += 28;
    TLabel* dokladnosc = Etykieta(this, GBETowary, "Wysyłane ceny sprzedaży z dokładnością do:", 8, y);
    CBEDokladnoscCen = Wybor(this, GBETowary, "CBEDokladnoscCen", Za(dokladnosc), y, 50, {"2", "4"});
    Etykieta(this, GBETowary, "miejsc po przecinku.", Za(CBEDokladnoscCen), y);
    y += 28;
    TLabel* promocje = Etykieta(
        this, GBETowary, "Wysyłać dodatkowo dane trwających promocji przy każdym eksporcie danych towaru:", 8, y);
    CBEPromocje = Wybor(this, GBETowary, "CBEPromocje", Za(promocje), y, 60, {"nie", "tak"});
    y += 28;
    CbEWymusTowary =
        Przelacznik<TCheckBox>(this, GBETowary, "CbEWymusTowary", "Wymuś ponowny eksport wszystkich towarów", 8, y);

    GBEKontr = Grupa(this, GBEksport, "GBEKontr", "Kontrahenci", 8, 262, 608, 68);
    CbEKontr = Przelacznik<TCheckBox>(this, GBEKontr, "CbEKontr", "Eksport Kontrahentów", 8, 20);
    CbEKontrTylkoAktywne =
        Przelacznik<TCheckBox>(this, GBEKontr, "CbEKontrTylkoAktywne", "Eksport tylko aktywne", 8, 44);
    CbEKontr->SetVisible(false);
    CbEKontrTylkoAktywne->SetVisible(false);
    TLabel* wysylac = Etykieta(this, GBEKontr, "Wysyłać:", 8, 20);
    struct {
        TCheckBox** pole;
        const char* nazwa;
        const char* tekst;
    } rodzaje[] = {{&CbOdbiorcy, "CbOdbiorcy", "Odbiorcy"},       {&CbStali, "CbStali", "Stali klienci"},
                   {&CbProducenci, "CbProducenci", "Producenci"}, {&CbDostawcy, "CbDostawcy", "Dostawcy"},
                   {&CbSklepy, "CbSklepy", "Sklepy"},             {&CbPozostali, "CbPozostali", "Pozostali"}};
    // The type boxes run on one line, each placed 8 pixels after the previous one's right edge.
    int x = Za(wysylac) + 8;
    for (auto& r : rodzaje) {
        *r.pole = Przelacznik<TCheckBox>(this, GBEKontr, r.nazwa, r.tekst, x, 20);
        x = Za(*r.pole) + 8;
    }
    CbWymusKontrahenci = Przelacznik<TCheckBox>(this, GBEKontr, "CbWymusKontrahenci",
                                                "Wymuś ponowny eksport wszystkich Kontrahentów", 8, 44);

    GBWykazy = Grupa(this, TabEksport, "GBWykazy", "Wykazy", 4, 340, 624, 162);
    PanETow = Panel(this, GBWykazy, "PanETow", 2, 20, 620, 106);
    TLabel* eksportCo = Etykieta(this, PanETow, "Eksport co ", 6, 2);
    // 1 to 150000 minutes; the value sets the export timer and the connection retry.
    CoIleEksport = Licznik(this, PanETow, "CoIleEksport", Za(eksportCo), 2, 80, 1, 150000, 10);
    TLabel* minut = Etykieta(this, PanETow, "minut.", Za(CoIleEksport), 2);
    TLabel* kroki = Etykieta(this, PanETow, "Co ile kroków sprawdzać zmiany wykazów: ", Za(minut) + 24, 2);
    CoIleSprawdzWykazy = Licznik(this, PanETow, "CoIleSprawdzWykazy", Za(kroki), 2, 70, 1, 1000, 5);
    CbZipEksport = Przelacznik<TCheckBox>(this, PanETow, "CbZipEksport",
                                          "Użyj programu 7-Zip do pakowania plików eksportowych", 6, 28);
    TLabel* limitEksp =
        Etykieta(this, PanETow, "Ogranicz ilość plików archiwum eksportowych (exp_wyk...) do ", 6, 52);
    TLabel* limitPotw =
        Etykieta(this, PanETow, "Ogranicz ilość plików archiwum potwierdzeń (exp_dok...) do ", 6, 78);
    // Both limit edits start past the longer of the two labels, so they line up.
    const int xLimitu = std::max(Za(limitEksp), Za(limitPotw));
    EdLimitEksp = Kontrolka<TEdit>(this, PanETow, "EdLimitEksp", xLimitu, 52, 90, 24);
    EdLimitEksp->OnExit = [this](TObject* s) { EdLimitEkspExit(s); };
    EdLimitPotw = Kontrolka<TEdit>(this, PanETow, "EdLimitPotw", xLimitu, 78, 90, 24);
    EdLimitPotw->OnExit = [this](TObject* s) { EdLimitPotwExit(s); };
    BEksportWszystkiego = Kontrolka<TButton>(this, PanETow, "BEksportWszystkiego", 394, 26, 222, 25);
    BEksportWszystkiego->SetCaption("Eksport ponowny wszystkich wykazów");
    BEksportWszystkiego->OnClick = [this](TObject* s) { BEksportWszystkiegoClick(s); };

    PanStrona = Panel(this, GBWykazy, "PanStrona", 2, 128, 620, 28);
    CbStrona = Przelacznik<TCheckBox>(this, PanStrona, "CbStrona", "Po wykonaniu eksportu odwiedź strone:", 6, 2);
    EdStrona = Kontrolka<TEdit>(this, PanStrona, "EdStrona", Za(CbStrona), 2, 614 - Za(CbStrona), 24);
}

void TFrmMain::UtworzStroneImportu()
{
    PanWykonajImport = Panel(this, TabImport, "PanWykonajImport", 4, 4, 624, 32);
    CbImport = Przelacznik<TCheckBox>(this, PanWykonajImport, "CbImport", "Włącz Import", 8, 4);
    TLabel* importCo = Etykieta(this, PanWykonajImport, "Wykonuj import co", Za(CbImport) + 32, 4);
    // 2 to 150000 minutes, so one minute is accepted for export but not for import.
    CoIleImport = Licznik(this, PanWykonajImport, "CoIleImport", Za(importCo), 4, 80, 2, 150000, 10);
    Etykieta(this, PanWykonajImport, "minut", Za(CoIleImport), 4);

    GBImport = Grupa(this, TabImport, "GBImport", " Konfiguracja Importu ", 4, 40, 624, 150);
    CbZipImport = Przelacznik<TCheckBox>(this, GBImport, "CbZipImport",
                                         "Użyj programu 7-Zip do rozpakowania plików importowych", 8, 22);
    SBInfoZipImport = Przycisk(this, GBImport, "SBInfoZipImport", "?", Za(CbZipImport), 22,
                               &TFrmMain::SBInfoZipImportClick);
    TLabel* limitImp = Etykieta(this, GBImport, "Ogranicz ilość plików importowych archiwum do", 8, 52);
    TLabel* limitErr =
        Etykieta(this, GBImport, "Ogranicz ilość plików błędnych importów (err_imp) archiwum do", 8, 80);
    const int xLimitu = std::max(Za(limitImp), Za(limitErr));
    // Given its own exit handler here, so the loop at the end of this builder leaves it:
    // SprawdzLimit runs the same check and also puts back the last accepted text.
    EdLimitImp = Kontrolka<TEdit>(this, GBImport, "EdLimitImp", xLimitu, 52, 90, 24);
    EdLimitImp->OnExit = [this](TObject* s) { EdLimitImpExit(s); };
    EdLimitImpErr = Kontrolka<TEdit>(this, GBImport, "EdLimitImpErr", xLimitu, 80, 90, 24);
    EdLimitImpErr->OnExit = [this](TObject* s) { EdLimitImpErrExit(s); };
    TLabel* rezerwacja = Etykieta(this, GBImport, "Rezerwacja stanu towarów przez dok. zamówienia:", 8, 112);
    // The item index is the stored value RezerwacjaStanuZamOdb, 0 to 2.
    CbRezerwacjaStanu = Wybor(this, GBImport, "CbRezerwacjaStanu", Za(rezerwacja), 112, 280,
                              {"nie", "tak", "wg. znacznika <rezerwacja_stanu_towarow>"});

    GBPotwierdzenia = Grupa(this, TabImport, "GBPotwierdzenia", "Potwierdzenia zamówień", 4, 194, 624, 100);
    RbPotwNieWysylaj =
        Przelacznik<TRadioButton>(this, GBPotwierdzenia, "RbPotwNieWysylaj", "Nie wysyłaj potwierdzeń zamówień", 8, 22);
    RbPotwNieWysylaj->SetChecked(true);
    RbPotwWybrane = Przelacznik<TRadioButton>(
        this, GBPotwierdzenia, "RbPotwWybrane",
        "Wysyłaj potwierdzenia tylko ze statusem oczekuje, zrealizowano oraz częściowo zrealizowano", 8, 46);
    RbPotwWszystkie = Przelacznik<TRadioButton>(this, GBPotwierdzenia, "RbPotwWszystkie",
                                                "Wysyłaj potwierdzenia przy każdej zmianie statusu zamówienia", 8, 70);

    // The last page is built: every control with a check of its own hears of the focus leaving it.
    for (const TSprawdzenie& sprawdzenie : Sprawdzenia(*this))
        if (!sprawdzenie.Kontrolka->OnExit)
            sprawdzenie.Kontrolka->OnExit = [this, k = sprawdzenie.Kontrolka](TObject*) { OdrzucPrzyWyjsciu(k); };
}

// Copies the record into every control, resets a bad reservation value in the record itself,
// refreshes the selection fields, and ends by taking the snapshot that ZmianyZapisane compares
// against.
void TFrmMain::KonfiguracjaDoKontrolek()
{
    SkIntHLVKonfig* k = FWymiana->Konfig();
    for (auto [pole, klucz] : Teksty(*this))
        pole->SetText(k->*klucz);
    for (auto [pole, klucz] : Flagi(*this))
        pole->SetChecked(k->*klucz);
    for (auto [pole, klucz] : Liczby(*this))
        pole->SetValue(k->*klucz);
    for (auto [pole, klucz] : Limity(*this)) {
        // FPrzyjeteLimity starts from what is shown, so SprawdzLimit has a value to restore.
        pole->SetText(k->*klucz > 0 ? IntToStr(k->*klucz) : std::string());
        FPrzyjeteLimity[pole] = pole->GetText();
    }
    for (const TWyborFlagi& w : WyboryFlag(*this))
        w.Lista->SetItemIndex(k->*w.Klucz ? w.IndeksPrawdy : 1 - w.IndeksPrawdy);
    EdPortFTP->SetText(IntToStr(k->PortFTP));
    CBPolskieZnaki->SetItemIndex(IndeksPolskichZnakow(k->PolskieZnaki));
    // Any separator but a dot shows the comma, and a save then stores a comma.
    CBSeparatorD->SetItemIndex(k->SeparatorD == '.' ? 0 : 1);
    if (k->RezerwacjaStanuZamOdb < 0 || k->RezerwacjaStanuZamOdb > 2)
        k->RezerwacjaStanuZamOdb = 0;
    CbRezerwacjaStanu->SetItemIndex(k->RezerwacjaStanuZamOdb);
    ZaznaczWedlug(RodzajeTowarow(*this), k->RodzajWysylanychT);
    ZaznaczWedlug(RodzajePotwierdzen(*this), k->RodzWysPotw);

    // Port 21 ticks the default box and locks the edit.
    CbDomyslnyPortFTP->SetChecked(k->PortFTP == 21);
    EdPortFTP->SetEnabled(!CbDomyslnyPortFTP->Checked());
    UstawDostepnoscWyboru();

    // The spin box's current value goes in as czekaj, and whatever czekaj holds afterwards goes
    // back into the box.
    int czekaj = IleCzekac->Value();
    CbAutoStart->SetChecked(CzyAutostart(*k, czekaj));
    IleCzekac->SetValue(czekaj);

    FWybraneKategorie->Wyczysc();
    UzgodnijWybor(FWybraneKategorie.get(), k->Kategorie);
    PokazWybor(FWybraneKategorie.get(), EdKategoria, "wybranych kategorii: ");
    FWybraneAsortymenty->Wyczysc();
    UzgodnijWybor(FWybraneAsortymenty.get(), k->Asortymenty);
    PokazWybor(FWybraneAsortymenty.get(), EdAsortyment, "wybranych asortymentów: ");
    EdGrupa->SetText(k->FiltrGrupaNazwa.empty() ? "<nie wybrano>" : k->FiltrGrupaNazwa);
    FZapisaneKontrolki = StanKontrolek();
}

// Lists the controls' values as strings in a fixed order, so two snapshots are equal only when
// every value matches. It also reads the chooser keys straight from the record.
std::vector<std::string> TFrmMain::StanKontrolek() const
{
    std::vector<std::string> stan;
    for (auto [pole, klucz] : Teksty(*this))
        stan.push_back(pole->GetText());
    // The forced exports live in memory only: closing drops them whether saved or not.
    for (auto [pole, klucz] : Flagi(*this))
        if (pole != CbEWymusTowary && pole != CbWymusKontrahenci)
            stan.push_back(pole->Checked() ? "1" : "0");
    for (auto [pole, klucz] : Liczby(*this))
        stan.push_back(pole->GetText());
    for (auto [pole, klucz] : Limity(*this))
        stan.push_back(pole->GetText());
    for (TComboBox* lista : {CBPolskieZnaki, CBSeparatorD, CbRezerwacjaStanu, CBERodzajCen, CBEDokladnoscCen,
                             CBEPromocje})
        stan.push_back(IntToStr(lista->ItemIndex()));
    for (const auto& grupa : {RodzajeTowarow(*this), RodzajePotwierdzen(*this)})
        for (TRadioButton* przycisk : grupa)
            stan.push_back(przycisk->Checked() ? "1" : "0");
    stan.insert(stan.end(), {EdPortFTP->GetText(), CbDomyslnyPortFTP->Checked() ? "1" : "0",
                             CbAutoStart->Checked() ? "1" : "0", IleCzekac->GetText()});
    // The choosers write the record at once; it reaches the database with the pages.
    SkIntHLVKonfig* k = FWymiana->Konfig();
    // Ids are joined with semicolons: {3,7} gives "3;7;".
    for (TQelSetOfIntegers* ids : {&k->Kategorie, &k->Asortymenty}) {
        std::string lista;
        for (int i = 0; i < ids->GetCount(); ++i)
            lista += IntToStr(ids->GetValues(i)) + ";";
        stan.push_back(lista);
    }
    stan.push_back(IntToStr(k->FiltrGrupaId));
    return stan;
}

// Checks everything first and gathers each message; if any check fails, the whole list is logged
// and shown once and nothing is written. Only then are the controls copied into the record, the
// record saved, the autostart entry written or removed, and a new snapshot taken.
bool TFrmMain::KontrolkiDoKonfiguracji()
{
    SkIntHLVKonfig* k = FWymiana->Konfig();
    std::string braki;
    if (Trim(EdImportDir->GetText()).empty())
        braki += "Nie podano katalogu importu\n";
    if (Trim(EdArchiwumDir->GetText()).empty() && CbKopiaDoArchiwum->Checked())
        braki += "Nie podano katalogu archiwum\n";
    if (Trim(EdStany->GetText()).empty())
        braki += "Nie podano katalogu stanów\n";
    // A group filter needs a group chosen with SbGrupaClick, and a negative id means none.
    if (RbGrupy->Checked() && k->FiltrGrupaId < 0)
        braki += "Wybrano wysyłanie towarów wg. grup ale nie wybrano żadnej grupy\n";
    // The 7-Zip folder is checked only when packing or unpacking is on.
    if (CbZipEksport->Checked() || CbZipImport->Checked()) {
        if (Trim(Ed7Zip->GetText()).empty())
            braki += "Nie wskazano katalogu programu 7-Zip. Wyłącz pakowanie lub popraw katalog programu 7-Zip.\n";
        else if (!Jest7Zip(Ed7Zip->GetText()))
            braki += "We wskazanym katalogu programu 7-Zip nie ma pliku 7z.exe. Wyłącz pakowanie lub popraw katalog "
                     "programu 7-Zip.\n";
    }
    for (const TSprawdzenie& sprawdzenie : Sprawdzenia(*this))
        braki += sprawdzenie.Blad();
    if (!braki.empty()) {
        ZapiszKomunikat(braki, 0);
        Application->MessageBox(braki, "Brak danych", MB_OK | MB_ICONWARNING);
        return false;
    }

    for (auto [pole, klucz] : Teksty(*this))
        k->*klucz = pole->GetText();
    // The export folder is always the import folder.
    k->KatExportu = k->KatImportu;
    for (auto [pole, klucz] : Flagi(*this))
        k->*klucz = pole->Checked();
    for (auto [pole, klucz] : Liczby(*this))
        k->*klucz = pole->Value();
    for (auto [pole, klucz] : Limity(*this))
        k->*klucz = WartoscLimitu(pole);
    for (const TWyborFlagi& w : WyboryFlag(*this))
        k->*w.Klucz = w.Lista->ItemIndex() == w.IndeksPrawdy;
    // Text that does not parse falls back to port 21.
    k->PortFTP = StrToIntDef(EdPortFTP->GetText(), 21);
    // Item -1, shown for a coding with no item, leaves the stored value; item 4 saves kpzUtf8, and
    // items 0 to 3 save their own index.
    if (const int znaki = CBPolskieZnaki->ItemIndex(); znaki >= 0)
        k->PolskieZnaki = static_cast<KodPolskichZnakow>(znaki == IndeksUtf8 ? kpzUtf8 : znaki);
    k->SeparatorD = CBSeparatorD->ItemIndex() == 0 ? '.' : ',';
    k->RezerwacjaStanuZamOdb = CbRezerwacjaStanu->ItemIndex();
    OdczytajZaznaczony(RodzajeTowarow(*this), k->RodzajWysylanychT);
    OdczytajZaznaczony(RodzajePotwierdzen(*this), k->RodzWysPotw);

    FWymiana->ZapiszKonfiguracje();
    if (CbAutoStart->Checked())
        ZapiszAutostart(*k, IleCzekac->Value());
    else
        UsunAutostart(*k);
    // The new snapshot makes the pages count as saved.
    FZapisaneKontrolki = StanKontrolek();
    return true;
}

// Each choice's field and button work only while its radio button is checked.
void TFrmMain::UstawDostepnoscWyboru()
{
    for (auto [przycisk, pole, wybor] : {std::tuple{RbKategorie, EdKategoria, SbKategorie},
                                         std::tuple{RbAsortymenty, EdAsortyment, SbAsortyment},
                                         std::tuple{RbGrupy, EdGrupa, SbGrupa}}) {
        pole->SetEnabled(przycisk->Checked());
        wybor->SetEnabled(przycisk->Checked());
    }
}

void TFrmMain::RbWszystkieClick(TObject*) { UstawDostepnoscWyboru(); }
void TFrmMain::RbKategorieClick(TObject*) { UstawDostepnoscWyboru(); }
// RbGrupy uses this handler as well.
void TFrmMain::RbAsortymentyClick(TObject*) { UstawDostepnoscWyboru(); }

// ------------------------------------------------------------ folders

void TFrmMain::WybierzKatalog(TEdit* start, TEdit* cel)
{
    // The dialog starts at start's text and, on OK, puts the folder of its folder list into cel;
    // the dialog is freed on leaving.
    std::unique_ptr<TFrmDirBox> okno(new TFrmDirBox(nullptr));
    okno->EdtDir->SetText(start->GetText());
    if (okno->ShowModal() == mrOk)
        cel->SetText(okno->DirListBox->Directory());
}

// The same, but an Exception raised while choosing is logged with ostrzezenie instead of reaching
// the error handler.
void TFrmMain::WybierzKatalog(TEdit* start, TEdit* cel, const std::string& ostrzezenie)
{
    try {
        WybierzKatalog(start, cel);
    } catch (const Exception& e) {
        ZapiszKomunikat(ostrzezenie + ", Exception: " + e.Message, 0);
    }
}

void TFrmMain::SBKatalogImportuClick(TObject*)
{
    WybierzKatalog(EdImportDir, EdImportDir, "UWAGA: Nie udało się ustawić katalogu wymiany danych");
}

void TFrmMain::SBKatalogArchiwalnyClick(TObject*) { WybierzKatalog(EdArchiwumDir, EdArchiwumDir); }

// Starts at the archive folder, as it always has.
void TFrmMain::SBStanyClick(TObject*) { WybierzKatalog(EdArchiwumDir, EdStany); }

void TFrmMain::SbKatalogPSCPClick(TObject*) { WybierzKatalog(EdKatalogPscp, EdKatalogPscp); }

void TFrmMain::SbDodKatClick(TObject*)
{
    WybierzKatalog(EdImportDir, EdDodKat, "UWAGA: Nie udało się ustawić katalogu dodatkowych plików");
}

void TFrmMain::Sb7ZipClick(TObject*)
{
    WybierzKatalog(Ed7Zip, Ed7Zip, "UWAGA: Nie udało się ustawić katalogu programu 7-Zip");
    // Checked after the dialog even if it was cancelled.
    Sprawdz7Zip();
}

void TFrmMain::Ed7ZipExit(TObject*)
{
    // An empty folder is left alone here; saving reports it if packing is on.
    if (!Trim(Ed7Zip->GetText()).empty())
        Sprawdz7Zip();
}

void TFrmMain::Sprawdz7Zip()
{
    if (!Jest7Zip(Ed7Zip->GetText()))
        Application->MessageBox("W wybranym katalogu nie ma programu 7z.exe.\nAby można było używać opcji pakowania "
                                "plików należy wskazać poprawny katalog.",
                                "UWAGA", MB_OK | MB_ICONWARNING);
}

// ------------------------------------------------------------ choosers

void TFrmMain::WybierzElementy(TDmHLVListaElementow* wybrane, TDmHLVListaElementow* lista, TQelSetOfIntegers& klucz,
                               TEdit* pole, const std::string& tekstWielu)
{
    TQelSetOfIntegers ids(100);
    // An empty selection means all, so the chooser opens with every id ticked; otherwise it opens
    // with the chosen ones.
    if (wybrane->GetLiczbaElementow() == 0) {
        lista->Odswiez();
        lista->PobierzWszystkieId(&ids);
    } else {
        wybrane->PobierzWszystkieId(&ids);
    }
    lista->Odswiez();
    // Only when WybierzWiele returns true are the list and the record's key replaced; the key
    // changes without a save, and StanKontrolek sees the change.
    if (lista->WybierzWiele(&ids, false)) {
        UzgodnijWybor(wybrane, ids);
        klucz.Clear();
        klucz.AddSet(ids);
    }
    PokazWybor(wybrane, pole, tekstWielu);
}

void TFrmMain::SbKategorieClick(TObject*)
{
    // A fresh list for the chooser; the form's own FWybraneKategorie holds only the chosen rows.
    auto lista = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, FWymiana->Wykazy());
    WybierzElementy(FWybraneKategorie.get(), lista.get(), FWymiana->Konfig()->Kategorie, EdKategoria,
                    "wybranych kategorii: ");
}

void TFrmMain::SbAsortymentClick(TObject*)
{
    auto lista = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, FWymiana->Wykazy());
    WybierzElementy(FWybraneAsortymenty.get(), lista.get(), FWymiana->Konfig()->Asortymenty, EdAsortyment,
                    "wybranych asortymentów: ");
}

void TFrmMain::SbGrupaClick(TObject*)
{
    auto grupa = TDmHLVWDBase::Utworz<TDmHLVGrupa>(FWymiana->Wykazy());
    // Nothing changes unless a group was chosen and read; its id and name then go into the record
    // at once.
    if (!WybierzIWczytajGrupe(grupa.get()))
        return;
    SkIntHLVKonfig* k = FWymiana->Konfig();
    k->FiltrGrupaId = grupa->GetId();
    k->FiltrGrupaNazwa = grupa->GetNazwa();
    EdGrupa->SetText(k->FiltrGrupaNazwa);
}

// ------------------------------------------------------------ FTP, limits, state file

void TFrmMain::CbDomyslnyPortFTPClick(TObject*)
{
    // Ticking puts 21 back; unticking lets the user type another port.
    if (CbDomyslnyPortFTP->Checked())
        EdPortFTP->SetText("21");
    EdPortFTP->SetEnabled(!CbDomyslnyPortFTP->Checked());
}

void TFrmMain::FTPTestClick(TObject*)
{
    // A refused port stops the test before any connection is tried.
    if (OdrzucPrzyWyjsciu(EdPortFTP))
        return;
    // The test uses the edits as they stand, not the saved record.
    UstawieniaFtp ustawienia;
    ustawienia.Host = EdHostFTP->GetText();
    ustawienia.User = EdUserFTP->GetText();
    ustawienia.Password = EdHasloFTP->GetText();
    ustawienia.RemoteFolder = EdFolderFTP->GetText();
    ustawienia.Port = StrToIntDef(EdPortFTP->GetText(), 21);
    ustawienia.Passive = CbTrybPasywny->Checked();
    ZapiszKomunikat("Test połączenia z serwerem ftp: " + ustawienia.Host, 0);

    // status starts at -1; 0 means success, and -100 is reported as the remote folder missing.
    StatusFtp status = -1;
    std::string komunikat, szczegoly;
    FtpTestPolaczenia(status, komunikat, ustawienia, &szczegoly);
    // The user reads the program's own words; the library's and the server's
    // (mostly English) come after them as details, and the log has both.
    if (!komunikat.empty() || !szczegoly.empty())
        ZapiszKomunikat("UWAGA! " + komunikat + (szczegoly.empty() ? "" : " " + szczegoly), 0);
    std::string bledy;
    if (!Trim(komunikat).empty())
        bledy = Trim(komunikat) + "\n";
    if (status == 0) {
        Application->MessageBox("Połączenie powiodło się", "Test połączenia", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (status == -100)
        bledy += "Nie znaleziono katalogu " + ustawienia.RemoteFolder + " na serwerze ftp.\n";
    else
        bledy += "Połączenie nie udane.";
    // The details follow one line break after the folder message and two after the general one.
    if (!szczegoly.empty())
        bledy += (status == -100 ? "\nSzczegóły: " : "\n\nSzczegóły: ") + szczegoly;
    ZapiszKomunikat("Błędy podczas testu połączenia z serwerem ftp: " + bledy, 0);
    Application->MessageBox("Połączenie nie powiodło się:\n\n" + bledy, "UWAGA", MB_OK | MB_ICONWARNING);
}

// Runs the check registered for this control; a control without one, or a value that passes, gives
// false. The message loses its closing line break before the box shows it.
bool TFrmMain::OdrzucPrzyWyjsciu(TWinControl* kontrolka)
{
    for (const TSprawdzenie& sprawdzenie : Sprawdzenia(*this)) {
        if (sprawdzenie.Kontrolka != kontrolka)
            continue;
        std::string blad = sprawdzenie.Blad();
        if (blad.empty())
            return false;
        blad.pop_back();
        Application->MessageBox(blad, "UWAGA", MB_OK | MB_ICONWARNING);
        return true;
    }
    return false;
}

// A refused value is replaced by the last accepted text, set by KonfiguracjaDoKontrolek or kept at
// the previous exit: with 20 accepted and abc typed, the message appears and 20 comes back.
void TFrmMain::SprawdzLimit(TEdit* pole)
{
    if (OdrzucPrzyWyjsciu(pole))
        pole->SetText(FPrzyjeteLimity[pole]);
    else
        FPrzyjeteLimity[pole] = pole->GetText();
}

void TFrmMain::EdLimitEkspExit(TObject*) { SprawdzLimit(EdLimitEksp); }
void TFrmMain::EdLimitPotwExit(TObject*) { SprawdzLimit(EdLimitPotw); }
void TFrmMain::EdLimitImpExit(TObject*) { SprawdzLimit(EdLimitImp); }
void TFrmMain::EdLimitImpErrExit(TObject*) { SprawdzLimit(EdLimitImpErr); }

// Asks first, with No as the default, and then removes the state file from the state folder; a
// missing file ends the click without a message.
void TFrmMain::BEksportWszystkiegoClick(TObject*)
{
    if (Application->MessageBox("Ta operacja spowoduje, że program usunie plik stan.xml\ni wykona ponowną wysyłke "
                                "wszystkich wykazów z bazy Halvora7.\n\nCzy jesteś pewnien?",
                                "Uwaga!", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    const SkIntHLVKonfig* k = FWymiana->Konfig();
    const std::string plik = k->KatStanow + PathDelim + k->PlikStanow + ".xml";
    if (!FileExists(plik))
        return;
    // A file left in place would keep the export from sending everything.
    if (!DeleteFile(plik)) {
        // GetLastError is read straight after DeleteFile, before any other call can change it.
        ZapiszKomunikat("UWAGA! Nie udało się usunąć pliku stan (" + plik + "): " + SysErrorMessage(GetLastError()), 0);
        return;
    }
    ZapiszKomunikat("Usunięto plik stan - w celu wykonania ponownej wysyłki wykazów. (" + plik + ")", 0);
}

void TFrmMain::SBInfoZipImportClick(TObject*)
{
    Application->MessageBox("Gdy wybrana ta opcja to z serwera ftp ściągane są tylko pliki z rozszerzeniem *.zip",
                            "Informacja", MB_OK | MB_ICONINFORMATION);
}
