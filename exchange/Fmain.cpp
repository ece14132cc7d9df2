#include "exchange/Fmain.h"

#include <exception>

#include "library/core/Qelver.h"
#include "library/core/Ucstfile.h"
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

TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner)
{
    SetName("FrmMain");
    SetText("HLV  < - > Sklep Internetowy");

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

    Memo = new TMemo(this);
    Memo->SetName("Memo");
    Memo->SetParent(TabKomunikaty);
    Memo->SetAlign(alClient);
    Memo->SetScrollBars(ssVertical);
    Memo->SetReadOnly(true);

    TrayPopupMenu = new TPopupMenu(this);
    TrayPopupMenu->SetName("TrayPopupMenu");
    Komunikaty = new TMenuItem(this);
    Komunikaty->SetName("Komunikaty");
    Komunikaty->Caption = "Komunikaty";
    Komunikaty->Enabled = false;
    TrayPopupMenu->Items()->Add(Komunikaty);

    TrayTimer = new TTimer(this);
    TrayTimer->SetName("TrayTimer");
    TrayTimer->SetEnabled(false);

    ExeVersion = new TMExeVersion(this);
    ExeVersion->SetName("ExeVersion");

    OtworzLog();
    ZapiszKomunikat("Uruchomiono program w wersji: " + ExeVersion->GetFileVersion(), 0);
}

TFrmMain::~TFrmMain() = default;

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
    // Only arming is this unit's; clearing also resets the tray icon, which
    // belongs with the tray handling of the window.
    TrayTimer->SetEnabled(wlacz);
}
