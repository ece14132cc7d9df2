#include "exchange/Fmain.h"

#include <exception>

#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "exchange/Wymiana.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelver.h"
#include "library/core/Ucstfile.h"
#include "platform/net/IdHTTP.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/ImgList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace {

const char* const NazwaPlikuLogu = "Hlv2www.log";
const char* const KoniecLinii = "\r\n";
// The pane's messages start under the second header section.
constexpr int SzerokoscCzasu = 54;
constexpr int MaksLiniiPanelu = 1000;

// A line break of any kind would start a file line without a date, so every
// CR and every LF goes, not only CR LF pairs.
std::string BezCrLf(const std::string& s)
{
    std::string wynik;
    wynik.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n')
            wynik += c;
    return wynik;
}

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

TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner), FTakty(GetTickCount)
{
    SetName("FrmMain");
    SetText("HLV  < - > Sklep Internetowy");
    SetBorderStyle(bsSingle);
    SetClientWidth(560);
    SetClientHeight(420);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };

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
    for (auto& s : strony) {
        *s.strona = new TTabSheet(this);
        (*s.strona)->SetName(s.nazwa);
        (*s.strona)->SetText(s.tytul);
        (*s.strona)->SetPageControl(PageControl);
    }
    PageControl->SetActivePage(TabKonfig);
    PageControl->OnChange = [this](TObject* s) { PageControlChange(s); };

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

    Memo = new TMemo(this);
    Memo->SetName("Memo");
    Memo->SetParent(TabKomunikaty);
    Memo->SetAlign(alClient);
    Memo->SetScrollBars(ssVertical);
    Memo->SetReadOnly(true);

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
    Komunikaty->Enabled = false;
    Przywroc->Enabled = false;

    TrayIconImageList = new TImageList(this);
    TrayIconImageList->SetName("TrayIconImageList");
    {
        TBitmap ikona(16, 16);
        ikona.Canvas()->Brush()->SetColor(RGB(0, 0, 128));
        ikona.Canvas()->FillRect(TRect(0, 0, 16, 16));
        ikona.Canvas()->Brush()->SetColor(RGB(255, 200, 0));
        ikona.Canvas()->FillRect(TRect(3, 3, 13, 13));
        TrayIconImageList->Add(&ikona, nullptr);
    }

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
    TimerHide = zegar("TimerHide", 1, &TFrmMain::TimerHideTimer);
    EksportTimer = zegar("EksportTimer", 0, &TFrmMain::EksportTimerTimer);
    ImportTimer = zegar("ImportTimer", 0, &TFrmMain::ImportTimerTimer);
    TrayTimer = zegar("TrayTimer", 0, nullptr);

    ExeVersion = new TMExeVersion(this);
    ExeVersion->SetName("ExeVersion");
    IdHTTP = std::make_unique<TIdHTTP>();

    OtworzLog();
    ZapiszKomunikat("Uruchomiono program w wersji: " + ExeVersion->GetFileVersion(), 0);
}

TFrmMain::~TFrmMain()
{
    BeforeDestruction();
}

std::string TFrmMain::SciezkaLogu() const
{
    return FPlikLogu ? FPlikLogu->GetPath() : std::string();
}

TZdarzenieLogu TFrmMain::ZdarzenieLogu()
{
    return [this](const std::string& tekst, int flaga) { ZapiszKomunikat(tekst, flaga); };
}

std::string TFrmMain::KatalogLogu;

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
            plik->SetPointer(plik->GetSize());
            FPlikLogu = std::move(plik);
        } catch (...) {
            // Messages then go to the pane only; the first one says why.
            FBladOtwarciaLogu =
                "UWAGA! Nie można otworzyć pliku " + sciezka + ": " + OpisBledu(std::current_exception());
            return;
        }
    }
    try {
        FPlikLogu->Close();
    } catch (const std::exception&) {
    }
}

void TFrmMain::ZapiszKomunikat(const std::string& tekst, int flaga)
{
    std::string tekstLinii = BezCrLf(tekst);
    const size_t kreska = tekst.find('|');
    if (kreska != std::string::npos)
        tekstLinii = BezCrLf(tekst.substr(0, kreska));

    uint16_t rok, miesiac, dzien, godzina, minuta, sekunda, ms;
    const TDateTime teraz = Now();
    DecodeDate(teraz, rok, miesiac, dzien);
    DecodeTime(teraz, godzina, minuta, sekunda, ms);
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
            if (tekstLinii.find("Uruchomiono program") != std::string::npos && FPlikLogu->GetSize() != 0)
                FPlikLogu->WriteLine("", KoniecLinii);
            FPlikLogu->WriteLine(linia, KoniecLinii);
            FPlikLogu->Close();
            FBladLoguZgloszony = false;
        } catch (...) {
            blad = std::current_exception();
            try {
                FPlikLogu->Close();
            } catch (...) {
            }
        }
    }

    DodajDoPanelu(tekst);
    if (!FBladOtwarciaLogu.empty()) {
        DodajDoPanelu(FBladOtwarciaLogu);
        FBladOtwarciaLogu.clear();
    }
    if (blad && !FBladLoguZgloszony) {
        FBladLoguZgloszony = true;
        DodajDoPanelu("UWAGA! Nie można zapisać komunikatu w pliku " + FPlikLogu->GetPath() + ": " +
                      OpisBledu(blad));
    }

    Komunikaty->Enabled = Memo->Lines()->Count() >= 2;
    if (flaga != 0)
        SygnalizujKomunikat(true);
}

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

void TFrmMain::DodajDoPanelu(const std::string& tekst)
{
    TStrings* linie = Memo->Lines();
    while (linie->Count() > MaksLiniiPanelu)
        linie->Delete(0);
    linie->Add(Format("%s| %s", TekstCzasu().c_str(), tekst.c_str()));
    if (Visible())
        Memo->Repaint();
}

void TFrmMain::SygnalizujKomunikat(bool wlacz)
{
    TrayTimer->SetEnabled(wlacz);
    if (!wlacz) {
        FIndeksIkony = 0;
        UstawIkone(NIM_MODIFY);
    }
}

// ------------------------------------------------------------ start-up

void TFrmMain::FormCreate(TObject*)
{
    FWymiana = std::make_unique<WymianaDanych>([this] { OdwiedzStronePoEksporcie(); });
    FWymiana->UstawLog(ZdarzenieLogu());

    std::vector<std::string> argumenty;
    for (int i = 1; i <= ParamCount(); ++i)
        argumenty.push_back(ParamStr(i));
    const TParametryStartu start = CzytajParametryStartu(argumenty);
    SkIntHLVKonfig* k = FWymiana->Konfig();
    k->NazwaPolacznia = start.NazwaPolacznia;
    k->Uzytkownik = start.Uzytkownik;

    bool polaczono;
    if (start.Autostart()) {
        if (start.Czekaj > 0)
            Sleep(static_cast<uint32_t>(start.Czekaj) * 1000);
        polaczono = FWymiana->Polacz(ExeVersion->GetFileVersion(), k->NazwaPolacznia, k->Uzytkownik);
    } else {
        polaczono = FWymiana->Polacz(ExeVersion->GetFileVersion(), "", "");
    }
    if (!polaczono) {
        FZamknijBezPytania = true;
        Close();
        Application->Terminate();
        return;
    }
    FUkryjPrzyPokazaniu = start.Autostart();
    SetText(Text() + " (Baza:" + k->NazwaPolacznia + ")");
    FWybraneKategorie = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, FWymiana->Wykazy());
    FWybraneAsortymenty = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, FWymiana->Wykazy());
    KonfiguracjaDoKontrolek();
}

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
    Komunikaty->Enabled = Memo->Lines()->Count() > 1;
    Przywroc->Enabled = true;
    Zakoncz->Enabled = true;
}

void TFrmMain::TimerHideTimer(TObject*)
{
    if (!FIkonaPokazana)
        UstawIkone(NIM_ADD);
    MenuWTrayu();
    Hide();
    TimerHide->SetEnabled(false);
    UruchomWymiane(0);
}

// ------------------------------------------------------------ the exchange

bool TFrmMain::UruchomWymiane(unsigned opoznienieMs)
{
    if (opoznienieMs > 0)
        Sleep(opoznienieMs);
    FWymiana->Inicjuj();
    FTakty.Zeruj();
    const SkIntHLVKonfig* k = FWymiana->Konfig();
    if (!EksportTimer->Enabled()) {
        const std::string plikStanow = k->KatStanow + PathDelim + k->PlikStanow + ".xml";
        if (!FileExists(plikStanow) || k->WymusEksportKontrahentow || k->WymusEksportTowarow)
            EksportTimerTimer(EksportTimer);
        EksportTimer->SetInterval(static_cast<unsigned>(k->CoIleEksport) * 60000u);
        EksportTimer->SetEnabled(true);
    }
    if (!ImportTimer->Enabled() && k->WykonujImport) {
        Sleep(1000);
        ImportTimer->SetInterval(static_cast<unsigned>(k->CoIleImport) * 60000u);
        ImportTimer->SetEnabled(true);
    }
    return true;
}

bool TFrmMain::ZatrzymajWymiane()
{
    EksportTimer->SetEnabled(false);
    ImportTimer->SetEnabled(false);
    return true;
}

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
    try {
        NOTIFYICONDATA dane;
        dane.hWnd = Handle();
        dane.uID = IdIkonyTray;
        dane.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        dane.uCallbackMessage = WM_IKONA_TRAY;
        TIcon ikona;
        if (akcja == NIM_ADD) {
            TrayIconImageList->GetIcon(0, &ikona);
            dane.hIcon = &ikona;
        } else if (akcja == NIM_MODIFY && FIndeksIkony < TrayIconImageList->Count()) {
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
    if (Message.Msg == WM_IKONA_TRAY)
        ObslugaIkony(Message);
    TForm::Dispatch(Message);
}

// ------------------------------------------------------------ buttons and menu

void TFrmMain::StatusButtonBarButtonClick(TMStatusButtonBar*, TMStatusButton* Button, bool& Handled)
{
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
        if (!FIkonaPokazana)
            UstawIkone(NIM_ADD);
        Hide();
        UruchomWymiane(0);
        MenuWTrayu();
    }
}

void TFrmMain::PageControlChange(TObject*)
{
    const bool komunikaty = PageControl->ActivePage() == TabKomunikaty;
    if (komunikaty)
        SygnalizujKomunikat(false);
    StatusButtonBar->ButtonByName("OK")->SetEnabled(!komunikaty);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetEnabled(!komunikaty);
}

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
    Show();
}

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
    if (FWymiana->Konfig()->Rozlaczaj)
        FWymiana->PolaczPonownie();
    Show();
    SetFocus();
    Application->BringToFront();
}

bool TFrmMain::PytanieOZamkniecie()
{
    return Application->MessageBox("Czy rzeczywiście zamknąć program?", "UWAGA",
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TFrmMain::ZakonczClick(TObject*)
{
    if (!PytanieOZamkniecie())
        return;
    ZatrzymajWymiane();
    TrayTimer->SetEnabled(false);
    FZamknijBezPytania = true;
    Application->Terminate();
    Close();
}

void TFrmMain::FormCloseQuery(TObject*, bool& CanClose)
{
    if (FTrybKomunikatow && Visible()) {
        CanClose = false;
        FTrybKomunikatow = false;
        Hide();
        MenuWTrayu();
        return;
    }
    if (!FZamknijBezPytania && !PytanieOZamkniecie()) {
        CanClose = false;
        return;
    }
    ZatrzymajWymiane();
}

void TFrmMain::FormDestroy(TObject*)
{
    if (FIkonaPokazana)
        UstawIkone(NIM_DELETE);
}

// The configuration pages come with their own controls; until then the record
// stands as loaded and is saved as it is.
void TFrmMain::KonfiguracjaDoKontrolek() {}

bool TFrmMain::KontrolkiDoKonfiguracji()
{
    FWymiana->ZapiszKonfiguracje();
    return true;
}
