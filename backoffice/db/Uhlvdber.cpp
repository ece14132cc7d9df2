/*
 * Turns the back office's database error codes into what the user is shown. A table pairs each
 * code with a title and usually a fixed description. EHLVDBError's methods pick the icon, the
 * window title and the texts from it. Besides its code, the error carries an Extra text: the
 * constructor stores it, Assign carries it over from another database error, and GetHLVAttributes
 * splices it into the descriptions that depend on it. Icons and titles are chosen by code range
 * alone, not from the table.
 */
#include "backoffice/db/Uhlvdber.h"

#include "library/data/Uodbcerr.h"

namespace {

// Shared by several codes below: codes 1037–1042 all give this description, so one change to the
// text reaches each of them; the three texts that follow are shared the same way.
const char* const ProfileText =
    "Nie wykonano upgrade'u struktury bazy. Brakuje tabel i pól potrzebnych dla obsługi profili użytkowników.";
const char* const WarehouseText =
    "Nie wykonano upgrade'u struktury bazy. Brakuje tabeli potrzebnych dla hurtowni danych.";
const char* const ReportText =
    "Nie wykonano upgrade'u struktury bazy. Brakuje tabel i pól potrzebnych dla obsługi wartości początkowych "
    "raportów.";
const char* const ShopLinkText =
    "Nie wykonano upgrade'u struktury bazy. Brakuje tabel i pól potrzebnych dla obsługi powiązania użytkownika ze "
    "sklepami.";

// One row of the table. A null Description means GetHLVAttributes builds the text from Extra in
// its switch, while an empty string gives an empty description.
struct TCodeText {
  int Code;
  const char* Title;
  const char* Description;
};

// Descriptions that end with the extra text are built in GetHLVAttributes.
const TCodeText Texts[] = {
    {1000, "Zła wersja bazy danych", "Uzyskano połączenie z niewłaściwą wersją bazy lub z bazą innego programu"},
    {1001, "Bład konfiguracji połączenia",
     "Brak lub błędne wpisy w rejestrze definiujące wybrane połączenie do bazy danych"},
    {1002, "Połączenie nie jest aktywne",
     "Nie ma otwartej sesji połączenia do bazy danych. Operacja niedozwolona w tym stanie"},
    {1003, "Nie ma użytkownika o tym identyfikatorze",
     "W bazie danych nie znaleziono użytkownika o podanym identyfikatorze"},
    {1004, "W bazie danych nie znaleziono użytkownika", "Wybrany użytkownik został usunięty z bazy danych"},
    {1005, "Nie można otworzyć drugiej transakcji",
     "Transakcja bazy danych była już otwarta. Operacja została przerwana"},
    {1006, "Złe hasło użytkownika", "Należy podać poprawne hasło"},
    {1007, "Nie można zamknąć transakcji", "Transakcja bazy danych nie była otwarta. Operacja została przerwana"},
    {1009, "Grupa parametrów konfiguracji niedostępna", "Próba zapisu lub odczytu grupy zarezerwowanej dla systemu"},
    {1014, "Połączenie z bazą tylko do odczytu",
     "Bieżące połączenie z bazą danych jest skonfigurowane tylko do odczytu. Nie można zmieniać zawartości bazy"},
    {1015, "Połączenie z bazą jest otwarte",
     "Obecnie jest już otwarta sesja połączenia z bazą danych. Operacja niedozwolona w tym stanie"},
    {1016, "Błąd odczytu towaru",
     "W buforze nie znaleziono towaru i nie powiodła się operacja odczytu towaru z bazy danych"},
    {1017, "Nie znaleziono odpowiedniego użytkownika w bazie danych",
     "Zły identyfikator lub brak administratora, nie można ustanowić połączenia z bazą danych"},
    {1018, "Brak uprawnień do korzystania z programu",
     "Używanie tego narzędzia uzależnione jest od posiadania odpowiedniego uprawnienia."},
    {1020, "Stara struktura tabel centralnych", "Nie wykonano upgrade'u struktury bazy w centrali sieci sklepów"},
    {1022, "Brak pliku Kolvane w 'binariach'",
     "W katalogu binariów nie znaleziono programu Kolvane.\r\n"
     "Nie można go uruchamiać automatycznie przy starcie systemu operacyjnego."},
    {1023, "Brak programu do przeprowadzenia upgrade lub downgrade", nullptr},
    {1024, "Brak pliku o podanej ścieżce", nullptr},
    {1027, "Brak potrzebnego programu, wymaganego do przeprowadzenia operacji", nullptr},
    {1028, "Błąd odczytu flag towaru",
     "W buforze nie znaleziono flag towaru i nie powiodła się operacja odczytu flag towaru z bazy danych"},
    {1029, "Brak uprawnienia do logowania w Halvora 7",
     "Użytkownik nie może logować się do programów z grupy Halvora 7."},
    {1030, "Brak pliku Agenta w 'binariach'",
     "W katalogu binariów nie znaleziono programu HlvAgent.\r\n"
     "Nie można go uruchamiać automatycznie przy starcie systemu operacyjnego."},
    {1031, "Zabezpieczenie Agenta - na tej bazie pracuje już program HlvAgent", nullptr},
    {1032, "Zabezpieczenie Agenta - utrata własnego wpisu chroniącego wyłączność pracy",
     "Przy starcie programu Agent tworzy w bazie zapis, gwarantujący wyłączność pracy\r\n"
     "na danych tej bazy. Teraz program wykrył, że jego zapis został z bazy usunięty.\r\n"
     "Program musi przerwać sesję połączenia."},
    {1033, "Zabezpieczenie Agenta - pojawienie się drugiego wpisu chroniącego wyłączność pracy", nullptr},
    {1034, "Brak tabel dla listy krajów",
     "Nie wykonano upgrade'u struktury bazy. Brakuje tabel i pól potrzebnych dla obsługi wielu krajów."},
    {1035, "Brak tabel dla strefy wolnocłowej",
     "Nie wykonano upgrade'u struktury bazy. Brakuje tabel i pól potrzebnych dla obsługi strefy wolnocłowej."},
    {1036, "Brak tabeli powiązania sklepu z użytkownikami", ShopLinkText},
    {1037, "Brak tabeli profili użytkowników", ProfileText},
    {1038, "Brak tabeli konfiguracji profili użytkowników", ProfileText},
    {1039, "Brak ProfilId w tabeli użytkownik", ProfileText},
    {1040, "Brak tabeli sklep-profili sklep-użytkowników", ProfileText},
    {1041, "Brak tabeli konfiguracji sklep-profili użytkowników", ProfileText},
    {1042, "Brak SklepProfilId w tabeli Sklep-użytkownik", ProfileText},
    {1043, "Brak UzId w tabeli sklep-użytkownik", ShopLinkText},
    {1044, "Brak tabeli Sprzedaż Hurtowni Danych", WarehouseText},
    {1045, "Brak tabeli Czas Hurtowni Danych", WarehouseText},
    {1046, "Brak tabeli opisu wartości początkowych raportów", ReportText},
    {1047, "Brak tabeli wartości początkowych raportów", ReportText},
    {1048, "Brak tabeli opisu wartości początkowych raportów konsolowych", ReportText},
    {1049, "Brak tabeli wartości początkowych raportów konsolowych", ReportText},
    {1050, "Błąd automatycznej aktualizacji struktury bazy danych", nullptr},
    {1051, "Zbyt stara wersja silnika bazy danych",
     "Program nie działa na bazach Sybase 5. Proszę wykonać konwersję bazy do którejś z obsługiwanych wersji / "
     "producentów."},
    {1052, "Wersja runtime silnika bazy danych",
     "Program nie działa na silniku Sybase Runtime. Proszę zakupić pełną wersję silnika lub wykonać konwersję do "
     "jednej z obsługiwanych wersji bezpłatnych silnika, np. MSSQL Server Express."},
    {1053, "Aktualizacja struktury bazy danych w toku",
     "Strukturę bazy danych aktualizuje w tej chwili inna kopia programu. Proszę połączyć się ponownie, gdy "
     "skończy."},
    {1056, "Równoczesny zapis na innym stanowisku",
     "Inne stanowisko zapisało dane w tej samej chwili i ten zapis nie został wykonany. "
     "Proszę powtórzyć zapis."},
    {1057, "Nie wiadomo, czy zapis został wykonany",
     "Połączenie z bazą danych przerwało się przy zatwierdzaniu zapisu i nie można ustalić, czy dane zostały "
     "zapisane. Proszę sprawdzić w bazie, czy zapis jest, zanim zostanie powtórzony."},
    {1058, "Poprzedni zapis nierozstrzygnięty",
     "Nie można jeszcze ustalić, czy poprzedni zapis, przerwany przy zatwierdzaniu, został wykonany: serwer nie "
     "odpowiada lub nie pozwala zakończyć jego sesji. Ten zapis nie został wykonany; proszę go powtórzyć za "
     "chwilę."},
    {1059, "Tabela zmienianej struktury bazy danych zajęta",
     "Tabela, której strukturę trzeba zmienić, jest zajęta przez zapis innej sesji; zmiana nie doczekała się jej. "
     "Zostanie wykonana przy kolejnym połączeniu, gdy zapis się zakończy."},
    {1101, "Za mało parametrów", ""},
    {1102, "Nie można skopiować pliku", ""},
    {1103, "Nie można przenieść pliku", ""},
    {1104, "Nie można usunąć pliku", ""},
    {1105, "Nie można uruchmić aplikacji", ""},
    {1106, "Brak połączenia z bazą danych", ""},
    {1107, "Nie rozłączono z bazą danych", ""},
    {1108, "Nie można zmienić katalogu", ""},
    {1109, "Nie wolno przy pomocy skryptu zmieniać danych w bazie",
     "W kodzie SQL użyto któregoś z zabronionych poleceń: insert, update, delete, create, drop."},
};

}  // namespace

// Extra is the detail that some codes put into their description: a tool's or file's name (1023,
// 1027), a path (1024), the agent's rows (1031, 1033), a read-only reason (1014) or a transaction
// command (1109). AfterConstruction runs in the body, after Extra is set.
EHLVDBError::EHLVDBError(int ACode, const std::string& AExtra, const std::exception* AInner)
    : EHLVExceptionBase(ACode, AInner), Extra(AExtra) {
  AfterConstruction();
}

EHLVDBError::~EHLVDBError() = default;

// The icon depends only on the code range. For example, 1014 and 1056 give a warning. Codes 1005,
// 1007, 1028, 1043–1045, 1050–1052 and every code from 1100 on fall outside the ranges and give an
// error.
uint8_t EHLVDBError::QelIcon() const {
  int C = Code;
  bool Warning = (C >= 1000 && C <= 1004) || C == 1006 || C == 1014 || (C >= 1017 && C <= 1027) ||
                 (C >= 1029 && C <= 1042) || (C >= 1046 && C <= 1049) || (C >= 1053 && C <= 1059);
  return Warning ? qiWarning : qiError;
}

// Codes from 1100 on belong to the script runner (1101–1109 in the table), so they get the script
// title; every lower code gets the connection object's title.
std::string EHLVDBError::QelTitle() const {
  return Code >= 1100 ? "Błąd wykonywania skryptu" : "Błąd obiektu połączenia z bazą";
}

// Builds the copy from the code alone.
EMException* EHLVDBError::Clone() const { return new EHLVDBError(Code); }

// Copies the base's fields, then copies Extra only when Source is itself a database error; for any
// other kind of Source, Extra keeps its current value.
void EHLVDBError::Assign(const EMException* Source) {
  EHLVExceptionBase::Assign(Source);
  if (auto* Db = dynamic_cast<const EHLVDBError*>(Source)) Extra = Db->Extra;
}

// Searches Texts linearly for the code. A code with no row (such as 1008, 1019 or 1054) leaves
// Title and Description as the caller passed them. Once a row is found, the first matching branch
// sets the texts and returns.
void EHLVDBError::GetHLVAttributes(std::string& Title, std::string& Description) const {
  for (const auto& T : Texts) {
    if (T.Code != Code) continue;
    Title = T.Title;
    // Codes 1109 and 1014 have fixed descriptions in the table, so their Extra forms must be
    // tested before T.Description or the fixed text would always win. With an empty Extra they
    // fall through to that fixed text.
    if (Code == 1109 && !Extra.empty()) {
      Description = "W kodzie SQL użyto polecenia sterującego transakcją: " + Extra + ".";
      return;
    }
    if (Code == 1014 && !Extra.empty()) {
      Description = "Bieżące połączenie z bazą danych jest tylko do odczytu. " + Extra + ". Nie można zmieniać "
                    "zawartości bazy";
      return;
    }
    // For 1101–1108 this is an empty string, not null, so the description becomes empty and the
    // switch is never reached for them.
    if (T.Description) {
      Description = T.Description;
      return;
    }
    // Reached only by the rows with a null description: 1023, 1024, 1027, 1031, 1033 and 1050.
    // Each of these has a case here, so Description is always set.
    switch (Code) {
      case 1023:
        // Extra is the missing tool's name and sits mid-sentence, so an empty Extra leaves a gap
        // in the text rather than dropping the sentence.
        Description = "Nie znaleziono programu narzędziowego " + Extra +
                      ", koniecznego do przeprowadzenia tej operacji upgrade lub downgrade. "
                      "Jeżeli program został już ściągnięty ze strony WWW, to należy go umieścić w tym katalogu, "
                      "w którym są programy z serii Halvora 7.";
        break;
      case 1024:
        Description = "Brak pliku o ścieżce: " + Extra;
        break;
      case 1050:
        // The user's rights are blamed only where the server refused for them.
        Description = std::string("Nie powiódł się automatyczny upgrade struktury bazy. ") +
                      (MaStanSql(*this, {"42501"}) ? "Użytkownik bazy może mieć niewystarczające uprawnienia. " : "") +
                      "Proszę sprawdzić dalsze szczegóły błędu.";
        break;
      case 1027:
        Description = "Nie znaleziono pliku binarnego " + Extra + ", koniecznego do przeprowadzenia tej operacji.";
        break;
      // Extra is set between the fixed lines with CR LF breaks and lists the other agent's rows in
      // the order the header line names: workstation, user, session id, last time.
      case 1031:
        Description = "W bazie jest już zapis aktywności Agenta\r\n(stanowisko/użytkownik/id sesji/ost. czas):\r\n" +
                      Extra +
                      "\r\nJeśli istnieje podejrzenie, że w bazie pozostał zapis po programie, "
                      "który nie został prawidłowo zamknięty, to proszę odczekać 10 minut "
                      "i dopiero wtedy ponownie spróbować uruchomić program.";
        break;
      case 1033:
        // Same layout as 1031: here Extra lists the second row found besides the program's own.
        Description = "Program wykrył w bazie drugi oprócz własnego zapis aktywności Agenta\r\n"
                      "(stanowisko/użytkownik/id sesji/ost. czas):\r\n" +
                      Extra + "\r\nProgram musi przerwać sesję połączenia.";
        break;
    }
    // Returns after the first row with this code, so any later row with the same code would never
    // be read.
    return;
  }
}
