#include "exchange/U7zip.h"

#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Polls 1500 times, 100 ms apart (about 150 seconds).
constexpr int MaksLiczbaOczekiwan = 1500;

enum class Wynik { Zakonczony, Przerwany, NieUruchomiony };

// 7z reads "*" and "?" in a path as wildcards, so "imp_?.zip" would also
// unpack imp_1.zip and its like, and a path beginning with "-" as a switch:
// every path goes literally, after the end of the switches.
const char* const DoslowneSciezki = "-spd";
const char* const KoniecPrzelacznikow = "--";

std::string Program7z(const std::string& katalog7z)
{
    std::string katalog = katalog7z;
    if (!katalog.empty() && katalog.back() == PathDelim)
        katalog.pop_back();
    return katalog + PathDelim + "7z";
}

// The arguments go to the program one by one, so a path with blanks or
// quotes arrives whole.
Wynik Uruchom(const std::vector<std::string>& argumenty, bool pokazOkno, uint32_t& kodWyjscia)
{
    TChildProcess proces;
    if (!proces.Start(argumenty, ExtractFileDir(GetModuleFileName()), pokazOkno))
        return Wynik::NieUruchomiony;
    Sleep(10);
    proces.GetExitCode(kodWyjscia);
    int licznik = 0;
    while (kodWyjscia == STILL_ACTIVE) {
        Sleep(100);
        proces.GetExitCode(kodWyjscia);
        if (kodWyjscia != STILL_ACTIVE)
            break;
        if (++licznik >= MaksLiczbaOczekiwan) {
            proces.Terminate(1);
            return Wynik::Przerwany;
        }
    }
    return Wynik::Zakonczony;
}

}  // namespace

std::string ParametryArchiwum(TypArchiwum typ, std::string& rozszerzenie)
{
    static const struct {
        const char* przelacznik;
        const char* rozszerzenie;
    } rodzaje[] = {
        {"-tzip", ".zip"}, {"-t7z", ".7z"},   {"-tgzip", ".gz"},  {"-tbzip2", ".bzip2"},
        {"-ttar", ".tar"}, {"-tiso", ".iso"}, {"-tudf", ".udf"},  {"-tgzip", ".tar.gz"},
    };
    if (typ < sizeof rodzaje / sizeof rodzaje[0]) {
        rozszerzenie = rodzaje[typ].rozszerzenie;
        return rodzaje[typ].przelacznik;
    }
    rozszerzenie.clear();
    return std::string();
}

bool SpakujPlik(const std::string& katalog7z, const std::string& plik, std::string& archiwum, TypArchiwum typ,
                std::string& komunikat)
{
    if (!FileExists(plik)) {
        komunikat = "Nie znaleziono plików do spakoawnia: " + plik;
        return false;
    }
    std::string rozszerzenie;
    const std::string przelacznik = ParametryArchiwum(typ, rozszerzenie);
    archiwum = ChangeFileExt(plik, rozszerzenie);

    const std::string program = Program7z(katalog7z);
    if (!FileExists(program)) {
        komunikat = "We wskazanym katalogu nie znaleziono programu 7z.exe";
        return false;
    }
    std::vector<std::string> argumenty{program, "a"};
    if (!przelacznik.empty())
        argumenty.push_back(przelacznik);
    argumenty.insert(argumenty.end(), {DoslowneSciezki, KoniecPrzelacznikow, archiwum, plik});

    uint32_t kod = 0;
    switch (Uruchom(argumenty, false, kod)) {
    case Wynik::NieUruchomiony:
        return false;
    case Wynik::Przerwany:
        komunikat = "Nie udało się spakować pliku eksportu!";
        return false;
    case Wynik::Zakonczony:
        break;
    }
    if (kod != 0) {
        komunikat = "Wystąpił błąd podczas pakowania pliku";
        return false;
    }
    return true;
}

bool RozpakujPlik(const std::string& katalog7z, const std::string& archiwum, std::string& komunikat,
                  const std::string& katalogDocelowy, bool* zlaArchiwum)
{
    if (zlaArchiwum)
        *zlaArchiwum = false;
    if (!FileExists(archiwum))
        return false;
    const std::string program = Program7z(katalog7z);
    if (!FileExists(program)) {
        komunikat = "We wskazanym katalogu nie znaleziono programu 7z.exe";
        return false;
    }
    const std::string katalog = katalogDocelowy.empty() ? ExtractFileDir(archiwum) : katalogDocelowy;

    uint32_t kod = 0;
    switch (Uruchom({program, "e", "-y", "-o" + katalog, DoslowneSciezki, KoniecPrzelacznikow, archiwum}, true, kod)) {
    case Wynik::NieUruchomiony:
        return false;
    case Wynik::Przerwany:
        komunikat = "Nie udało się rozpakować pliku importu!";
        return false;
    case Wynik::Zakonczony:
        break;
    }
    if (kod != 0) {
        komunikat = "Wystąpił błąd podczas rozpakowywania pliku";
        // 1 a warning, 2 a fatal error of the archive; the others are 7z's own
        // (its command line, memory, a stop).
        if (zlaArchiwum)
            *zlaArchiwum = kod == 1 || kod == 2;
        return false;
    }
    return true;
}
