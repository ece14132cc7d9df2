#include "backoffice/framework/Uhlvwder.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/db/Uhlvdber.h"

namespace {

struct Zakres {
  int Kod;
  const char* Tytul;
  uint8_t Ikona;
};

}  // namespace

TEST(EHLVWDError, TitleAndIconChangeAtTheRangeBorders) {
  const Zakres Przypadki[] = {
      {2001, "Wystąpił błąd", qiError},
      {2299, "Wystąpił błąd", qiError},
      {2300, "Bład sterownika", qiWarning},
      {2350, "Bład sterownika", qiWarning},
      {2351, "Informacja sterownika", qiInformation},
      {2399, "Informacja sterownika", qiInformation},
      {2400, "Błąd wprowadzania danych", qiWarning},
      {2799, "Błąd wprowadzania danych", qiWarning},
      {2800, "Operacja nie może zostać wykonana", qiWarning},
      {2956, "Operacja nie może zostać wykonana", qiWarning},
  };
  for (const auto& Z : Przypadki) {
    EHLVWDError E(Z.Kod);
    EXPECT_EQ(E.QelTitle(), Z.Tytul) << Z.Kod;
    EXPECT_EQ(E.QelIcon(), Z.Ikona) << Z.Kod;
  }
}

TEST(EHLVWDError, RowsGiveMessageAndDescriptionWithTheExtraText) {
  struct Wiersz {
    int Kod;
    const char* Tekst;
    const char* Komunikat;
    const char* Opis;
  };
  const Wiersz Wiersze[] = {
      {2001, "", "Brak obiektu w bazie danych", "Nie powiodła się próba odczytu rekordu z tabeli w bazie danych"},
      {2003, "12", "Pozycja listy poza zakresem", "Lista nieaktywna lub przekroczony zakres listy.\r\nWartość indeksu: 12"},
      {2008, "x", "Nie znaleziono parametru",
       "W programie użyty został identyfikator nieobsługiwanego parametru konfiguracji"},
      {2011, "kasa.log", "Błąd podczas analizy importu z kasy",
       "Nie powiodła się operacja importu z kasy.\r\nWięcej informacji można znaleźć w dalszych szczegółach oraz "
       "pliku:\r\nkasa.log"},
      {2016, "", "Błąd w linii opcji pliku importu z kasy", "Flaga może przyjmować tylko wartości T lub N"},
      {2019, "", "Błąd serwera wydruku kodów kreskowych", ""},
      {2029, "TDmX", "Brak implementacji funkcji", "Wywołano niezaimplementowaną funkcję dla klasy 'TDmX'"},
      {2040, "7", "Istnieje \"dodatkowa kopia dokumentu sklepowego w magazynie centrali\"",
       "Operacja niedozwolona, jeśli w magazynach centrali są tzw. dodatkowe kopie dokumentów ze sklepów.\r\nDokId: 7"},
      {2401, "", "Błąd wprowadzania stawki VAT", "Dopuszczalne wartości stawki VAT: 0..100 % oraz ZW"},
      {2863, "", "To nie jest sklep w sieci", "Operacja może być wykonana tylko na sklepie w sieci"},
      {2929, "Eksport", "Brak dostępu do lokalnych plików",
       "Dostęp do lokalnych plików jest zablokowany przez inną instancję aplikacji. Nie można wykonać operacji: "
       "Eksport"},
      {2956, "FV/1", "Nie można usunąć dok. dostawy",
       "Do usuwanego dokumentu dostawy został już wygenerowany zwrot lub rozbieżność o NrDok: FV/1. Aby usunąć tą "
       "dostawę należy najpierw usunąć dokument: FV/1."},
      {2957, "", "Dokument zmieniony na innym stanowisku",
       "Od chwili otwarcia dokumentu ktoś inny zapisał w nim zmiany. Zapis nie został wykonany, aby ich nie "
       "cofnąć.\r\nNależy ponownie otworzyć dokument i wprowadzić zmiany jeszcze raz."},
  };
  for (const auto& W : Wiersze) {
    EHLVWDError E(W.Kod, W.Tekst);
    EXPECT_EQ(E.QelMessage(), W.Komunikat) << W.Kod;
    EXPECT_EQ(E.QelDescription(), W.Opis) << W.Kod;
  }
}

TEST(EHLVWDError, CodeTextAndDisplayText) {
  EHLVWDError E(2003, "12");
  EXPECT_EQ(E.QelCode(), "HLV/WD/2003");
  EXPECT_EQ(std::string(E.what()), "[HLV/WD/2003] Pozycja listy poza zakresem");
  EXPECT_EQ(E.Tekst, "12");
}

TEST(EHLVWDError, CodesWithoutRowGiveTheDefaults) {
  const int Luki[] = {2000, 2049, 2058, 2099, 2105, 2200, 2202, 2300, 2304, 2305, 2309, 2320, 2325, 2350,
                      2354, 2355, 2403, 2415, 2800, 2811, 2812, 2817, 2825, 2829, 2844, 2850, 2853, 2870,
                      2906, 2928, 2942, 2946, 2952, 2958};
  for (int Kod : Luki) {
    EHLVWDError E(Kod, "tekst");
    EXPECT_EQ(E.QelMessage(), "Nieznany wyjątek") << Kod;
    EXPECT_EQ(E.QelDescription(), "Brak opisu") << Kod;
  }
  EHLVWDError E(2049);
  EXPECT_EQ(E.QelCode(), "HLV/WD/2049");
  EXPECT_EQ(E.QelTitle(), "Wystąpił błąd");
  EXPECT_EQ(E.QelIcon(), qiError);
}

TEST(EHLVWDError, EveryCodeOfTheRangeBuildsItsTexts) {
  for (int Kod = 2001; Kod <= 2957; ++Kod) {
    EHLVWDError E(Kod, "abc");
    EXPECT_FALSE(E.QelMessage().empty()) << Kod;
    EXPECT_FALSE(E.QelDescription().empty()) << Kod;
    EXPECT_EQ(E.QelMessage().find('\x01'), std::string::npos) << Kod;
    EXPECT_EQ(E.QelDescription().find('\x01'), std::string::npos) << Kod;
  }
}

TEST(EHLVWDError, DriverPairsShareTextsAndDifferInTitleAndIcon) {
  const int Pary[] = {2301, 2302, 2303, 2306, 2307, 2308, 2321, 2322, 2323, 2324};
  for (int Kod : Pary) {
    EHLVWDError Blad(Kod, "awaria"), Uwaga(Kod + 50, "awaria");
    EXPECT_EQ(Blad.QelMessage(), "awaria");
    EXPECT_EQ(Blad.QelMessage(), Uwaga.QelMessage());
    EXPECT_EQ(Blad.QelDescription(), Uwaga.QelDescription());
    EXPECT_EQ(Blad.QelDescription().substr(0, 1), "[");
    EXPECT_EQ(Blad.QelTitle(), "Bład sterownika");
    EXPECT_EQ(Uwaga.QelTitle(), "Informacja sterownika");
    EXPECT_EQ(Blad.QelIcon(), qiWarning);
    EXPECT_EQ(Uwaga.QelIcon(), qiInformation);
  }
  EXPECT_EQ(EHLVWDError(2321, "brak papieru").QelDescription(), "[Drukarka fiskalna]:\r\nbrak papieru");
  EXPECT_EQ(EHLVWDError(2321).QelMessage(), "");
}

TEST(EHLVWDError, ChecksumErrorMarksTheCodeKindByLength) {
  struct Przypadek {
    const char* Kod;
    const char* Znacznik;
  };
  const Przypadek Przypadki[] = {{"12345678", " EAN 8: "},
                                 {"5901234123457", " EAN 13: "},
                                 {"12345678901", " UPC A: "},
                                 {"123456789012", " UPC A: "},
                                 {"1234567", ": "},
                                 {"", ": "}};
  for (const auto& P : Przypadki) {
    EHLVWDError E(2826, P.Kod);
    EXPECT_EQ(E.QelMessage(), "Błąd sumy kontrolnej kodu kreskowego");
    EXPECT_EQ(E.QelDescription(),
              std::string("Wprowadzony kod") + P.Znacznik + P.Kod + " ma źle wyliczoną sumę kontrolną");
  }
}

TEST(EHLVWDError, CloneAndAssignCarryCodeMessageAndText) {
  EHLVWDError E(2003, "12");
  std::unique_ptr<EMException> K(E.Clone());
  K->Assign(&E);
  auto* Wd = dynamic_cast<EHLVWDError*>(K.get());
  ASSERT_NE(Wd, nullptr);
  EXPECT_EQ(Wd->Code, 2003);
  EXPECT_EQ(Wd->Tekst, "12");
  EXPECT_EQ(Wd->QelDescription(), E.QelDescription());
  EXPECT_EQ(std::string(Wd->what()), std::string(E.what()));

  EHLVDBError Db(1005);
  Wd->Assign(&Db);
  EXPECT_EQ(Wd->Code, 1005);
  EXPECT_EQ(Wd->Tekst, "12");
}

TEST(EHLVWDError, CauseBecomesTheNextTopic) {
  EHLVDBError Przyczyna(1002);
  EHLVWDError E(2004, "", &Przyczyna);
  ASSERT_NE(E.InnerException(), nullptr);
  EXPECT_EQ(E.InnerException()->QelCode(), "HLV/DB/1002");
  EXPECT_EQ(E.GetTopicCount(), 2);
}
