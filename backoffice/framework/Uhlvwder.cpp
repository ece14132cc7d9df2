#include "backoffice/framework/Uhlvwder.h"

namespace {

// Stands for the exception's extra text inside a row; no row holds the byte
// itself.
#define HLV_TEKST "\x01"
const char ZnakTekstu = '\x01';

struct TWierszKodu {
  int Kod;
  const char* Komunikat;
  const char* Opis;
};

const TWierszKodu Kody[] = {
    {2001, "Brak obiektu w bazie danych", "Nie powiodła się próba odczytu rekordu z tabeli w bazie danych"},
    {2002, "Brak połączenia z bazą", "Sesja nie jest otwarta"},
    {2003, "Pozycja listy poza zakresem", "Lista nieaktywna lub przekroczony zakres listy.\r\nWartość indeksu: " HLV_TEKST},
    {2004, "Nie można utworzyć elementu listy", "Wystąpił błąd podczas tworzenia elementu listy lub odczytu danych z bazy"},
    {2005, "Brak formatu kodu ważonego w bazie danych", "Nie powiodła się próba odczytu rekordu z tabeli w bazie danych"},
    {2006, "Przekroczony limit ilości lub kwoty", "Wielkość zapisywana do bazy przekracza dopuszczalny zakres pola"},
    {2007, "Nie można zapisać towaru", "Podczas zapisu towaru wystąpił błąd. Więcej informacji w poprzednich komunikatach"},
    {2008, "Nie znaleziono parametru", "W programie użyty został identyfikator nieobsługiwanego parametru konfiguracji"},
    {2009, "Pozycja linii dokumentu poza zakresem", "Przekroczony zakres listy linii dokumentu.\r\nWartość indeksu: " HLV_TEKST},
    {2010, "Brak odpowiedniego okna wykazu", "Dla tej listy elementów nie zaimplementowano wykazu"},
    {2011, "Błąd podczas analizy importu z kasy", "Nie powiodła się operacja importu z kasy.\r\n" "Więcej informacji można znaleźć w dalszych szczegółach oraz pliku:\r\n" HLV_TEKST},
    {2012, "Błąd w pliku importu z kasy", "Przedwczesny koniec linii"},
    {2013, "Błąd w linii PLU pliku importu z kasy", "Brakuje zarówno numeru plu jak też kodu towaru"},
    {2014, "Błąd w linii PLU pliku importu z kasy", "W bazie nie znaleziono przysłanego numeru plu"},
    {2015, "Błąd w linii PLU pliku importu z kasy", "W bazie nie znaleziono przysłanego kodu towaru"},
    {2016, "Błąd w linii opcji pliku importu z kasy", "Flaga może przyjmować tylko wartości T lub N"},
    {2017, "Niekompletny plik importu z kasy", "Brakuje wymaganej linii " HLV_TEKST " lub stwierdzono w niej błąd"},
    {2018, "Błąd informacji finansowej w pliku importu z kasy", "Mimo ustawionej flagi wyliczania finansów z linii PLU, w pliku znajdują się linie VAT"},
    {2019, "Błąd serwera wydruku kodów kreskowych", HLV_TEKST},
    {2020, "Błąd wartości pola w pliku listy", "Pole: " HLV_TEKST},
    {2021, "Błąd wartości pola w pliku importowym", "Pole: " HLV_TEKST},
    {2022, "Brak wymaganego pola 'Kod' w pozycji towarowej pliku EDI", HLV_TEKST},
    {2023, "Błąd raportu koszykowego w pliku importu z kasy", "Błąd formatu linii raportu koszykowego"},
    {2024, "Brak wymaganego pola 'Stawka' w pozycji towarowej pliku EDI", HLV_TEKST},
    {2025, "Pozycja linii paragonu poza zakresem", "Przekroczony zakres listy linii paragonu.\r\nWartość indeksu: " HLV_TEKST},
    {2026, "Pozycja linii wzorca poza zakresem", "Przekroczony zakres listy linii wzorca.\r\nWartość indeksu: " HLV_TEKST},
    {2027, "Niewłaściwy status zlecenia", "Próba wykonania nieprawidłowej operacji na obiekcie zlecenia dla Kolvane"},
    {2028, "Niewłaściwy status dla nowego zlecenia", "Próba zapisu nowego zlecenia dla Kolvane z niewłaściwym statusem docelowym"},
    {2029, "Brak implementacji funkcji", "Wywołano niezaimplementowaną funkcję dla klasy '" HLV_TEKST "'"},
    {2030, "Błąd obsługi funkcji 'callback'", "Sterownik urządzenia wywołał z programu funkcję zwrotną '" HLV_TEKST "' i w trakcie jej wykonywania wystąpił błąd.\r\n"},
    {2031, "Brak kopii obiektu ze sklepu w bazie danych centrali", "Nie powiodła się próba odczytu kopii z bazy danych"},
    {2032, "Typ obiektu nie podlega replikacji ze sklepu do centrali", "Nie można odczytać takiej kopii z bazy danych"},
    {2033, "Nie można modyfikować kopii ze sklepu", "Próba modyfikacji kopii danych ze sklepu przy pomocy klasy wykazowej tylko do odczytu"},
    {2034, "Nieprawidłowy identyfikator sklepu lub kopii elementu", "Próba odczytu kopii elementu (towar, kontrahent lub dokument) importowanego ze sklepu " "przy użyciu nieprawidłowych (ujemnych) identyfikatorów sklepu lub elementu."},
    {2035, "Brak obsługi okna statusu komunikacji", "Nie można w tym programie obsługiwać komunikacji z urządzeniami"},
    {2036, "Błąd inicjalizacji połączenia z czytnikiem kart", "Sprawdź konfigurację portu komunikacji z czytnikiem kart"},
    {2037, "Konflikt wpisów KasTow podczas transmisji", "Konflikt KasTow (KasaId/Kod/Poprz_TowId/Nowy_TowId): " HLV_TEKST},
    {2038, "Wykryto uszkodzenie danych podczas transmisji", "Niebezpieczeństwo nadpisania danych dla importu. Operację eksportu należy ponowić. Rodzaj uszkodzenia: " HLV_TEKST},
    {2039, "Nie można utworzyć dokumentu wskaźnikowego", "Nie powiodła się próba założenia w bazie centrali dokumentu wskaźnikowego," " służacego do powiązania kopii dokumentu ze sklepu z dokumentem w centrali.\r\nSklepId / SklepDokId: " HLV_TEKST},
    {2040, "Istnieje \"dodatkowa kopia dokumentu sklepowego w magazynie centrali\"", "Operacja niedozwolona, jeśli w magazynach centrali są tzw. dodatkowe kopie dokumentów ze sklepów.\r\nDokId: " HLV_TEKST},
    {2041, "Nie wybrano magazynu dla sklepu", "Operacja wymaga, żeby w karcie sklepu był wybrany jeden z magazynów centrali. Nie wybrano magazynu dla sklepu o id = " HLV_TEKST},
    {2042, "Dokument zaznaczony w sklepie jako usunięty", "Operacja niedozwolona dla dokumentu zaznaczonego w sklepie jako usunięty.\r\nSklepId / SklepDokId: " HLV_TEKST},
    {2043, "Nie replika dokumentu ze sklepu", "Wywołano operację przewidzianą tylko dla dokumentów replikowanych ze sklepu"},
    {2044, "Brak repliki dokumentu ze sklepu", "Dla wybranego \"dokumentu wskaźnikowego\" (DokId = " HLV_TEKST ") nie znaleziono odpowiedniej repliki dokumentu ze sklepu"},
    {2045, "Usuwanie partii rozliczonej", "Podczas zapisu zmodyfikowanych pozycji dokumentu próbowano usunąć zapis o partii towaru rozliczony innym dokumentem (" HLV_TEKST ")"},
    {2046, "Bład grupowej operacji dla towaru", "Operacja grupowa została przerwana. Błąd wystąpił dla towaru: " HLV_TEKST},
    {2047, "W magazynie centrali jest rozliczenie sieciowe.", "Operacja niedozwolona. DokId: " HLV_TEKST},
    {2048, "Brak partii w bazie danych", "Nie powiodła się próba odczytu rekordu partii towaru z tabeli w bazie danych"},
    {2050, "Błąd odczytu danych z pliku", "Wystąpił błąd podczas odczytu danych z pliku wirtualnego kolektora \"" HLV_TEKST "\". Liczniki kolektora pozostaną puste."},
    {2051, "Uszkodzony nagłówek pliku z danymi", "Ten program nie potrafi naprawiać uszkodzonych plików."},
    {2052, "To nie jest plik danymi programu Halvora 7", "Zapisany w pliku typ programu: " HLV_TEKST},
    {2053, "To nie jest plik danymi wirtualnego kolektora", "Zapisany w nagłówku typ archiwum: " HLV_TEKST},
    {2054, "Nieobsługiwana metoda kodowania pliku wirtualnego kolektora", "Ten program nie obsługuje metody kodowania zastosowanej w pliku."},
    {2055, "Niedokończony plik z danymi wirtualnego kolektora", "Zapis wskazanego pliku został przerwany. Nie można wykorzystać tego pliku."},
    {2056, "Nieobsługiwana wersja pliku wirtualnego kolektora", "Program nie może obsłużyć wskazanego pliku ze względu na niezgodność wersji programu zapisującego i odczytującego"},
    {2057, "Uszkodzone bloki danych w pliku", "Nie można odczytać danych wirtualnego kolektora"},
    {2100, "Niespodziewany początek nowej transakcji", "Błąd formatu raportu szczegółowych paragonów"},
    {2101, "Brak otwartej transakcji", "Błąd formatu raportu szczegółowych paragonów"},
    {2102, "Błąd w linii ZAW pliku importu z kasy", "W bazie nie znaleziono przysłanego numeru plu"},
    {2103, "Błąd przy próbie anulowania paragonu", "Na drukarkę wysłano polecenie anulowania paragonu, ale po tej operacji transakcja nadal jest otwarta"},
    {2104, "Odrzucono cały paragon", "Bład w linii uniemożliwia zapis całego paragonu. Import należy ponowić dla wszystkich linii Kasa.imp dotyczących tego paragonu"},
    {2201, "Została wykryta zmiana w dokumentach podczas naprawy okresu otwartego", "W trakcie trwania operacji naprawy okresu otwartego dodano lub zmodyfikowano któryś dokument. " "Liczniki stanów lub ceny magazynowe mogą nie być zgodne z dokumentami. Należy powtórnie uruchomić operację naprawy."},
    {2401, "Błąd wprowadzania stawki VAT", "Dopuszczalne wartości stawki VAT: 0..100 % oraz ZW"},
    {2402, "Błąd wprowadzania wartości marży, narzutu albo rabatu", HLV_TEKST},
    {2404, "Błąd wprowadzania kodu kreskowego", "Wpisany lub zeskanowany kod kreskowy nie jest zgodny z obsługiwanymi przez program formatami kodów kreskowych:\r\n" HLV_TEKST},
    {2405, "Błąd wprowadzania ilości lub kwoty", "Błąd formatu wprowadzanej wielkości"},
    {2406, "Błąd wprowadzania ilości lub kwoty", "Wprowadzana wielkość przekracza dopuszczalny zakres"},
    {2407, "Błąd wprowadzania licznika", "Podaj nieujemną liczbą całkowitą"},
    {2408, "Błąd wprowadzania końcówki ceny dla marżownika", "Format końcówki dopuszcza tylko cyfry, znak dziesiętny i ewentualnie znaki 'X'. " "Cyfr nie może być więcej niż 8. Znaki 'X' nie mogą występować po cyfrach.\r\n" "Dla jednego zakresu można zdefiniować kilka końcówek oddzielonych średnikiem, " "jednak liczba cyfr musi być we wszystkich tych końcówkach identyczna, np. X.49;X.99"},
    {2409, "Już jest zakres marżownika zaczynający się od tej ceny", "Nie można zdefiniować dwóch pokrywających się zakresów marżownika"},
    {2410, "Błąd wprowadzania ceny początkowej marżownika", "Cena początkowa zakresu marżownika nie może być ujemna"},
    {2411, "Za dużo końcówek marżownika", "Nie da się zapisać do bazy konfiguracji marżownika. Zbyt długa lista końcówek powoduje przekroczenie dopuszczalnej długości pola."},
    {2412, "Nieprawidłowa definicja zakresu marżownika", "W zakresie rozpoczynającym się od ceny " HLV_TEKST " nie ma ani jednej ceny zgodnej z wybraną końcówką. Zbyt dużo cyfr w końcówce lub zbyt mały zakres."},
    {2413, "Błąd wprowadzania formatu kodu", "Błąd formatu kodu: " HLV_TEKST},
    {2414, "Błąd wprowadzania spreadu", "Wprowadzana wielkość przekracza dopuszczalny zakres -99,99..99,99 %."},
    {2801, "Niewystarczające uprawnienia", "Tej zmiany może dokonać tylko użytkownik o uprawnieniu " HLV_TEKST},
    {2802, "Obiekt już został usunięty", "Nie można powtórnie usunąć elementu"},
    {2803, "Obiekt nie został usunięty", "Nie można przywrócić nieusuniętego elementu"},
    {2804, "Nie można usunąć samego siebie", "Zabezpieczenie uniemożliwiające usunięcie z bazy wszystkich użytkowników z uprawnieniem administratora"},
    {2805, "Do usuwanego magazynu są przydzielone urządzenia kasowe", "Nie można usunąć magazynu, do którego są przypisane jakiekolwiek urządzenia kasowe, w tym również nieaktywne"},
    {2806, "Dla usuwanego magazynu znaleziono dokumenty", "Nie można usunąć magazynu, dla którego w bazie danych zostały zapisane jakiekolwiek dokumenty"},
    {2807, "Zaznaczone dokumenty są powiązane z różnymi kontrahentami", "Jeden dokument płatności może rozliczać faktury tylko jednego kontrahenta"},
    {2808, "Asortyment jest przydzielony do kasy", "Nie można usunąć asortymentu, który jest przydzielony do którejkolwiek kasy"},
    {2809, "Asortyment nie jest pusty", "Nie można usunąć asortymentu zawierającego jakiekolwiek towary, w tym również nieaktywne"},
    {2810, "Jednostka miary jest używana", "Nie można usunąć jednostki miary, która jest używana dla któregokolwiek towaru lub kodu"},
    {2813, "Nie wybrano asortymentu", "Przed zapisem do bazy nowego towaru wybierz asortyment, w którym ten towar zostanie umieszczony"},
    {2814, "Nie wybrano jednostki miary", "Przed zapisem do bazy nowego towaru wybierz dla niego jednostkę miary"},
    {2815, "Nie wybrano stawki VAT", "Przed zapisem do bazy nowego towaru wybierz dla niego stawkę VAT"},
    {2816, "Nie podano kodu głównego", "Towar musi mieć podany główny kod, po którym może być identyfikowany na kasach"},
    {2818, "Brak wybranego opakowania", "Przypisane opakowanie mogło zostać usunięte"},
    {2819, "Nazwa skrócona towaru jest już używana przez inny towar", HLV_TEKST},
    {2820, "Towar był wysyłany na kasy", "Towar jest aktualnie na którejś z kas. Nie można zmienić jego statusu, kodów, stawki VAT ani nazwy skróconej"},
    {2821, "Tylko kod główny towaru może być kodem ważonym", "Wprowadzony kod główny jest kodem ważonym, a status towaru jest inny niż \"towar\""},
    {2822, "Kod główny towaru jest już używany przez inny towar", HLV_TEKST},
    {2823, "Niepoprawna nazwa skrócona towaru", HLV_TEKST},
    {2824, "Wpisano taką samą nazwę skróconą dla dwóch kodów towaru", HLV_TEKST},
    {2827, "Jeden z kodów dodatkowych jest kodem ważonym", "Wśród kodów dodatkowych towaru nie może być kodu ważonego." HLV_TEKST},
    {2828, "Jeden z kodów dodatkowych pokrywa się z kodem głównym", "Należy usunąć kod główny spośród kodów dodatkowych lub zmienić kod główny." HLV_TEKST},
    {2830, "Jeden z kodów dodatkowych jest już używany przez inny towar", HLV_TEKST},
    {2831, "Brak identyfikatora użytkownika", "Nie można zapisać użytkownika bez identyfikatora"},
    {2832, "Identyfikator użytkownika wykorzystany", "Już jest w bazie użytkownik o tym samym identyfikatorze"},
    {2833, "Brak nazwy asortymentu", "Nie można zapisać asortymentu z pustą nazwą"},
    {2834, "Nazwa asortymentu wykorzystana", "Już jest w bazie asortyment o tej nazwie"},
    {2835, "Brak nazwy magazynu", "Nie można zapisać magazynu z pustą nazwą"},
    {2836, "Nazwa magazynu wykorzystana", "Już jest w bazie magazyn o tej nazwie"},
    {2837, "Brak nazwy jednostki miary", "Nie można zapisać jednostki miary z pustą nazwą"},
    {2838, "Nazwa jednostki miary wykorzystana", "Już jest w bazie jednostka miary o tej nazwie"},
    {2839, "Brak nazwy kontrahenta", "Nie można zapisać kontrahenta z pustą nazwą"},
    {2840, "Brak nazwy towaru / usługi", "Nie można zapisać towaru ani usługi z pustą nazwą"},
    {2841, "Brak autora dokumentu", "Nie można zapisać dokumentu, dla którego nie wybrano autora"},
    {2842, "Brak magazynu dla dokumentu", "Nie można zapisać dokumentu, dla którego nie wybrano magazynu"},
    {2843, "Nieznany sterownik urządzenia", "Nie znaleziono sterownika o nazwie kodowej '" HLV_TEKST "'"},
    {2845, "Nie wybrano magazynu", "Urządzenie należy przypisać do któregoś magazynu"},
    {2846, "Brak urządzeń na tym stanowisku", "Nie skonfigurowano urządzeń (kas, wag lub drukarek fiskalnych) lub żadne nie zostało przypisane do tego stanowiska"},
    {2847, "Drukarka fiskalna zajęta", "Wskazana drukarka fiskalna jest aktualnie obsługiwana. Sprawdź, czy nie ma otwartego paragonu w trybie online"},
    {2848, "Brak definicji sterownika", "W konfiguracji wybranego urządzenia (kasy, wagi lub drukarki fiskalnej) nie ustawiono parametru 'typ'"},
    {2849, "Paragon nie jest otwarty", "Drukarka fiskalna nie otwarła transakcji albo transakcja została automatycznie zamkniętaz powodu przedawnienia"},
    {2851, "Brak inwentaryzatora", "Aby zainstalować inwentaryzator należy użyć opcji:\r\nKontrola\r\n Konfiguracja\r\n  Sprzęt\r\n   Inwentaryzator"},
    {2852, "Inwentaryzator nie obsługuje eksportu", "Wybrany typ inwentaryzatora lub aktualnie używany sterownik nie mają zaimplementowanej opcji eksportu towarów"},
    {2855, "Nie wybrano formatu EDI", "W oknie konfiguracji EDI należy wybrać jeden z dostępnych formatów"},
    {2856, "Brak obsługi EDI", "Nie znaleziono sterowników EDI."},
    {2857, "Kod towaru centralnego CKU nie jest unikalny", HLV_TEKST},
    {2858, "Nie wpisano ceny ewidencyjnej", "Towary muszą mieć wypełnioną cenę ewidencyjną"},
    {2859, "Nie wpisano marży", "Towary nie mogą mieć zerowej marży"},
    {2860, "Numer sklepu nie jest unikalny", "W bazie już jest sklep o tym numerze. Nie można zapisać."},
    {2861, "Brak obsługi importu paragonów", "Sterownik wybranej kasy aktualnie nie obsługuje importu paragonów"},
    {2862, "To nie jest centrala sieci", "Operacja może być wykonana tylko w centrali sieci sklepów"},
    {2863, "To nie jest sklep w sieci", "Operacja może być wykonana tylko na sklepie w sieci"},
    {2864, "Blokada zmian towaru", "Towar ma założoną centralną blokadę zmian, uniemożliwiającą wykonanie wybranej operacji"},
    {2865, "Brak towaru w magazynie", "Brak wystarczajacej ilości towaru w magazynie.\r\nNie można zapisać dokumentu.\r\nTowar: " HLV_TEKST},
    {2866, "Przedostek kodu ważonego nie jest unikalny", "Któryś z innych formatów w konfiguracji już ma ten przedrostek.\r\nId formatu = " HLV_TEKST},
    {2867, "Niezerowy stan lub blokada", "Towar ma niezerowy stan lub blokadę w którymś z magazynów. Nie można usunąć."},
    {2868, "Towar centralny", "Nie można usunąć towaru centralnego."},
    {2869, "Blokada dostawców towaru", "Towar ma założoną centralną blokadę dostawców, uniemożliwiającą wykonanie wybranej operacji"},
    {2871, "Powtórzona wartość parametru", "Wprowadzona wartość parametru już została użyta w liście dostępnych wartości"},
    {2872, "Powtórzony opis wartości", "Wprowadzony tekst już został użyty w liście dostępnych wartości"},
    {2873, "Nie podano nazwy dla parametru", "Należy wprowadzić unikalną nazwę dla parametru"},
    {2874, "Nazwa parametru nie jest unikalna", "Któryś z innych parametrów w konfiguracji już ma taką nazwę. Id = " HLV_TEKST},
    {2875, "Nie wprowadzono ani jednej wartości", "Parametr typu 'lista wartości' powinien mieć wpisane jakieś dostępne wartości"},
    {2876, "Parametr przypisany do kategorii", "Nie można usunąć parametru wykorzystanego w którejś kategorii.\r\nKategoria: " HLV_TEKST},
    {2877, "Nie podano nazwy dla kategorii", "Należy wprowadzić unikalną nazwę dla kategorii"},
    {2878, "Nazwa kategorii nie jest unikalna", "Któraś z innych kategorii w konfiguracji już ma taką nazwę. Id = " HLV_TEKST},
    {2879, "Towary przypisane do kategorii", "Nie można usunąć kategorii, do której przypisane są jakieś towary.\r\nJeden z tych towarów: " HLV_TEKST},
    {2880, "Nie podano nazwy dla grupy towarowej", "Należy wprowadzić unikalną nazwę dla grupy"},
    {2881, "Nazwa grupy towarowej nie jest unikalna", "Któraś z innych grup towarowych w konfiguracji już ma taką nazwę. Id = " HLV_TEKST},
    {2882, "Były już importy z tego sklepu", "Nie można usunąć statusu 'sklep' temu kontrahentowi. W bazie danych są już zapisane wyniki importu z tego sklepu"},
    {2883, "Wzorzec dokumentu bez pozycji", "Nie można zapisać wzorca bez pozycji towarowych"},
    {2884, "Pozycja bez ilości towaru we wzorcu dokumentu", "Nie można zapisać wzorca, gdyż w przynajmniej jednej z jego pozycji nie podano ilości towaru"},
    {2885, "Towar już jest w liniach wzorca", "Wybrany towar został już wcześniej użyty w pozycjach tego wzorca dokumentu"},
    {2886, "Nie podano nazwy dla wzorca dokumentu", "Należy wprowadzić unikalną nazwę dla wzorca dokumentu"},
    {2887, "Nazwa wzorca dokumentu nie jest unikalna", "Któryś z innych wzorców już ma taką nazwę. Id = " HLV_TEKST},
    {2888, "Zły format karty stałego klienta", "Kod '" HLV_TEKST "' nie jest zgodny z obsługiwanymi formatami kodów stałego klienta"},
    {2889, "Błąd sumy kontrolnej kodu karty", "Kod '" HLV_TEKST "' zawiera nieprawidłową sumę kontrolną.\r\nMożliwe, że kod został źle wprowadzony."},
    {2890, "Nieprawidłowy numer sieci sklepów", "Kod '" HLV_TEKST "' zawiera numer sieci niezgodny z obsługiwanymi"},
    {2891, "Blokada karty stałego klienta", "Karta klienta '" HLV_TEKST "' została zablokowana"},
    {2892, "Upłynął termin ważności karty", "Karta stałego klienta była ważna do dnia " HLV_TEKST},
    {2893, "Błąd wklejania danych ze schowka", HLV_TEKST},
    {2894, "Kod główny jest niepoprawny", "Główny kod nie jest zgodny z obsługiwanymi przez program formatami kodów kreskowych:\r\n" HLV_TEKST},
    {2895, "Kod dodatkowy jest niepoprawny", "Jeden z kodów dodatkowych nie jest zgodny z obsługiwanymi przez program formatami kodów kreskowych:\r\n" HLV_TEKST},
    {2896, "Automatycznie dodawany kod dodatkowy jest niepoprawny", "Program próbował dla towaru ważonego dodać kod dodatkowy: " HLV_TEKST "\r\nTaki kod nie jest zgodny z obsługiwanymi przez program formatami kodów kreskowych."},
    {2897, "Automatycznie dodawany kod dodatkowy jest już używany przez inny towar", "Program próbował dla towaru ważonego dodać kod dodatkowy.\r\n" HLV_TEKST},
    {2898, "Nie znaleziono stałego klienta", "Nie znaleziono stałego klienta o kodzie karty rabatowej '" HLV_TEKST "'"},
    {2899, "Urządzenie przypisane do innego stanowiska", "Na tym stanowisku nie można obsługiwać tego urządzenia. Urządzenie jest przypisane do stanowiska '" HLV_TEKST "'"},
    {2900, "Nie zdefiniowano sklepów", "Wybrana operacja stanie się dostępna dopiero po wpisaniu chociaż jednego sklepu"},
    {2901, "Źle wypełnione parametry identyfikacji paragonu", "Należy tak wypełnić parametry, żeby na ich podstawie można było jednoznacznie zidentyfikować paragon"},
    {2902, "Limit zakupów wyczerpany", "Dla karty '" HLV_TEKST "' kwota limitu zakupów w bieżącym okresie została wyczerpana"},
    {2903, "Bieżąca data poza skonfigurowanymi periodami", "Należy sprawdzić konfigurację periodów"},
    {2904, "Niewłaściwa karta klienta", "Należy użyć tej samej karty co na początku transakcji"},
    {2905, "Za mało punktów na karcie", "Próba odjęcia z karty większej liczby punktów niż wynosi bieżący stan karty"},
    {2907, "Brak potwierdzenia kartą pracownika", "Odczyt karty wydziałowej należy potwierdzić kartą pracownika"},
    {2908, "Karta przed terminem ważności", "Karta stałego klienta będzie ważna od dnia " HLV_TEKST},
    {2909, "Zablokowana sprzedaż na ten typ karty klienta", "Na tym stanowisku nie jest obsługiwany typ karty '" HLV_TEKST "'"},
    {2910, "Nieobsługiwana opcja sterownika", "Używany sterownik urządzenia nie implementuje wybranej operacji"},
    {2911, "Niewłaściwy sposób sortowania dla typu dokumentu", "Sortowanie wg manka albo superaty jest dostępne tylko na dokumentach remanentu"},
    {2912, "Taka pozycja już jest w harmonogramie", "W harmonogramie nie może się znaleźć drugi wpis w tym samym dniu, z tą samą godziną i typem operacji."},
    {2913, "Wielokrotne użycie tej samej wielkości", "W liście wyświetlanych wielkości wybrano więcej niż raz wielkość '" HLV_TEKST "'."},
    {2914, "Wielokrotne użycie tej samej waluty", "W liście wyświetlanych wielkości wybrano więcej niż raz walutę '" HLV_TEKST "'."},
    {2915, "Brak nazwy kompletu", "Nie można zapisać kompletu z pustą nazwą"},
    {2916, "Nazwa kompletu wykorzystana", "Już jest w bazie komplet o tej nazwie"},
    {2917, "Użytkownik bez żadnych uprawnień", "Nie można zapisać do bazy użytkownika, który nic nie może"},
    {2918, "Brak kodu waluty", "Nie można zapisać waluty z pustym kodem"},
    {2919, "Kod waluty jest już używany przez inną walutę", HLV_TEKST},
    {2920, "Jest już waluta domyślna, a może być tylko jedna.", HLV_TEKST},
    {2921, "Kasjer zalogowany na kasie", "Nie można wykonać operacji dopóki kasjer jest zalogowany. Id kasjera: " HLV_TEKST},
    {2922, "Zmiana kasjera nie została rozliczona", "Nie można wykonać operacji zmiana kasjera nie zostanie rozliczona. Id kasjera: " HLV_TEKST},
    {2923, "Nieprawidłowa nazwa dla pliku", "Prosze podać nazwę, której można użyć jako poprawnej nazwy pliku"},
    {2924, "Wprowadzona nazwa jest już używana", "Należy podać unikalną nazwę, identyfikującą tą drukarkę etykiet w programie"},
    {2925, "Wybrana drukarka jest już na liście", "Ten serwer wydruku etykiet jest już na liście używanych drukarek etykiet"},
    {2926, "Brak nazwy polityki cenowej", "Nie można zapisać polityki cenowej z pustą nazwą"},
    {2927, "Nazwa polityki cenowej wykorzystana", "Już jest w bazie polityka cenowa o tej nazwie"},
    {2929, "Brak dostępu do lokalnych plików", "Dostęp do lokalnych plików jest zablokowany przez inną instancję aplikacji. Nie można wykonać operacji: " HLV_TEKST},
    {2930, "Usuwany artykuł wciąż grupuje jakieś towary", "Nie można usunąć artykułu, do którego jest jeszcze przypisany jakiś towar"},
    {2931, "Nie można tak powiązać tych dwóch asortymentów", "Asortyment nie może zostać przypisany do asortymentu " HLV_TEKST},
    {2932, "Asortyment zawiera inny asortyment", "Nie można usunąć asortymentu zawierającego inne asortymenty"},
    {2933, "Kod dodatkowy nadany w centrali", "Nie można modyfikować kodu dodatkowego \"" HLV_TEKST "\" nadanego dla towaru w centrali"},
    {2934, "Brak nazwy kraju", "Nie można zapisać kraju z pustą nazwą"},
    {2935, "Brak kodu kraju", "Nie można zapisać kraju bez kodu"},
    {2936, "Kod kraju wykorzystany", "Już jest w bazie kraj o tym samym kodzie"},
    {2937, "Nie wybrano waluty kraju", "Kraj powinien mieć wybraną podstawową walutę"},
    {2938, "Nieprawidłowy identyfikator waluty kraju", "Próba zapisu kraju z identyfikatorem nieistniejącej waluty"},
    {2939, "Sklepy w kraju usuwanym", "Próba usunięcia kraju, do którego zostały przypisane jakieś sklepy"},
    {2940, "Zapisy HZC w kraju usuwanym", "Próba usunięcia kraju, z którym zostały powiązane jakieś wpisy Harmonogramu Zmian Cen"},
    {2941, "Dokument nie jest szablonem", "Odczytany dokument nie jest szablonem (wzorcem) dokumentów"},
    {2943, "Zamknięcie dnia przerwane po wykryciu zmian", "Podczas operacji zamykania dnia wykryto modyfikację jednego z rozliczanych dokumentów. Operacja została przerwana.\r\n" "Szczegóły dokumentu: " HLV_TEKST},
    {2944, "Zamknięcie dnia przerwane po wykryciu zmian", "Podczas operacji zamykania dnia wykryto modyfikację dokumentów w okresie zamkniętym lub zamykanym. Operacja została przerwana.\r\n" "Szczegóły dokumentu: " HLV_TEKST},
    {2945, "Próba zapisu dokumentu w okresie zamkniętym", "Wolno zapisywać dokumenty tylko z datą późniejszą niż data końca okresu zamkniętego"},
    {2953, "Brak nazwy reguły", "Nie można zapisać reguły z pustą nazwą"},
    {2954, "Brak formularza danego typu reguły", "Wybrany typ reguły nie jest obsługiwany w programi Halvora"},
    {2955, "Nie można usunąć pozycji na dok. dostawy", "Do wskazanej pozycji został już wygenerowany zwrot lub rozbieżność o NrDok: " HLV_TEKST ". Aby usunąć tą pozycję należy ją najpierw usunąć pozycję ze wskazanego dokumentu."},
    {2956, "Nie można usunąć dok. dostawy", "Do usuwanego dokumentu dostawy został już wygenerowany zwrot lub rozbieżność o NrDok: " HLV_TEKST ". Aby usunąć tą dostawę należy najpierw usunąć dokument: " HLV_TEKST "."},
    {2957, "Dokument zmieniony na innym stanowisku", "Od chwili otwarcia dokumentu ktoś inny zapisał w nim zmiany. Zapis nie został wykonany, aby ich nie cofnąć.\r\nNależy ponownie otworzyć dokument i wprowadzić zmiany jeszcze raz."},
};

#undef HLV_TEKST

// Driver reports: the lower code of each pair is the driver's error, the
// code 50 above it the driver's notice, with one subject line for both.
struct TTematSterownika {
  int Kod;
  const char* Temat;
};

const TTematSterownika TematySterownikow[] = {
    {2301, "[Eksport towarów do inwentaryzatora]:\r\n"},
    {2302, "[Import danych z inwentaryzatora]:\r\n"},
    {2303, "[Zerowanie danych w inwentaryzatorze]:\r\n"},
    {2306, "[Eksport dokumentu do EDI]:\r\n"},
    {2307, "[Tworzenie listy dokumentów do importu z EDI]:\r\n"},
    {2308, "[Import dokumentu z EDI]:\r\n"},
    {2321, "[Drukarka fiskalna]:\r\n"},
    {2322, "[Waga przy kasie]:\r\n"},
    {2323, "[Replikacja plików]:\r\n"},
    {2324, "[Wyświetlacz kasowy]:\r\n"},
};

std::string Wstaw(const char* Wzor, const std::string& Tekst) {
  std::string Wynik;
  for (const char* P = Wzor; *P; ++P) {
    if (*P == ZnakTekstu)
      Wynik += Tekst;
    else
      Wynik += *P;
  }
  return Wynik;
}

// Marks the kind of bar code by the length of the code shown.
const char* ZnacznikKodu(size_t Dlugosc) {
  switch (Dlugosc) {
    case 8:
      return " EAN 8: ";
    case 13:
      return " EAN 13: ";
    case 11:
    case 12:
      return " UPC A: ";
    default:
      return ": ";
  }
}

}  // namespace

EHLVWDError::EHLVWDError(int kod, const std::string& tekst, const std::exception* przyczyna)
    : EHLVExceptionBase(kod, przyczyna), Tekst(tekst) {
  AfterConstruction();
}

EHLVWDError::~EHLVWDError() = default;

uint8_t EHLVWDError::QelIcon() const {
  if (Code <= 2299) return qiError;
  if (Code >= 2351 && Code <= 2399) return qiInformation;
  return qiWarning;
}

std::string EHLVWDError::QelTitle() const {
  if (Code <= 2299) return "Wystąpił błąd";
  if (Code <= 2350) return "Bład sterownika";
  if (Code <= 2399) return "Informacja sterownika";
  if (Code <= 2799) return "Błąd wprowadzania danych";
  return "Operacja nie może zostać wykonana";
}

EMException* EHLVWDError::Clone() const { return new EHLVWDError(Code); }

void EHLVWDError::Assign(const EMException* zrodlo) {
  EHLVExceptionBase::Assign(zrodlo);
  if (auto* Wd = dynamic_cast<const EHLVWDError*>(zrodlo)) Tekst = Wd->Tekst;
}

void EHLVWDError::GetHLVAttributes(std::string& komunikat, std::string& opis) const {
  if (Code == 2826) {
    komunikat = "Błąd sumy kontrolnej kodu kreskowego";
    opis = std::string("Wprowadzony kod") + ZnacznikKodu(Tekst.size()) + Tekst + " ma źle wyliczoną sumę kontrolną";
    return;
  }
  for (const auto& T : TematySterownikow) {
    if (Code == T.Kod || Code == T.Kod + 50) {
      komunikat = Tekst;
      opis = T.Temat + Tekst;
      return;
    }
  }
  for (const auto& W : Kody) {
    if (W.Kod == Code) {
      komunikat = Wstaw(W.Komunikat, Tekst);
      opis = Wstaw(W.Opis, Tekst);
      return;
    }
  }
}
