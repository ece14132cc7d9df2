#include "backoffice/db/Uhlvdber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "library/data/Uodbcerr.h"

TEST(BladBazy, CodeTextsIconsAndTitles) {
  struct {
    int Kod;
    const char* KodTekst;
    uint8_t Ikona;
    const char* Tytul;
    const char* Komunikat;
  } Przypadki[] = {
      {1017, "HLV/DB/1017", qiWarning, "Błąd obiektu połączenia z bazą",
       "Nie znaleziono odpowiedniego użytkownika w bazie danych"},
      {1005, "HLV/DB/1005", qiError, "Błąd obiektu połączenia z bazą", "Nie można otworzyć drugiej transakcji"},
      {1106, "HLV/DB/1106", qiError, "Błąd wykonywania skryptu", "Brak połączenia z bazą danych"},
      {1999, "HLV/DB/1999", qiError, "Błąd wykonywania skryptu", "Nieznany wyjątek"},
      {12345, "HLV/DB/2345", qiError, "Błąd wykonywania skryptu", "Nieznany wyjątek"},
      {7, "HLV/DB/0007", qiError, "Błąd obiektu połączenia z bazą", "Nieznany wyjątek"},
      {1054, "HLV/DB/1054", qiWarning, "Błąd obiektu połączenia z bazą", "Nieznany wyjątek"},
      {1056, "HLV/DB/1056", qiWarning, "Błąd obiektu połączenia z bazą", "Równoczesny zapis na innym stanowisku"},
  };
  for (const auto& P : Przypadki) {
    EHLVDBError E(P.Kod);
    EXPECT_EQ(E.QelCode(), P.KodTekst);
    EXPECT_EQ(E.QelIcon(), P.Ikona) << P.Kod;
    EXPECT_EQ(E.QelTitle(), P.Tytul) << P.Kod;
    EXPECT_EQ(E.QelMessage(), P.Komunikat) << P.Kod;
    EXPECT_EQ(E.Message, std::string("[") + P.KodTekst + "] " + P.Komunikat);
  }
  EXPECT_EQ(EHLVDBError(1106).QelDescription(), "");
  EXPECT_EQ(EHLVDBError(1999).QelDescription(), "Brak opisu");
  EXPECT_EQ(EHLVDBError(1024, "/dane/x.txt").QelDescription(), "Brak pliku o ścieżce: /dane/x.txt");
  EXPECT_EQ(EHLVDBError(1037).QelDescription(), EHLVDBError(1042).QelDescription());
}

TEST(BladBazy, CloneAndAssignKeepCodeExtraAndChain) {
  EHLVDBError Przyczyna(1002);
  EHLVDBError E(1024, "plik", &Przyczyna);
  std::unique_ptr<EMException> K(E.Clone());
  K->Assign(&E);
  auto* D = dynamic_cast<EHLVDBError*>(K.get());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->Code, 1024);
  EXPECT_EQ(D->Extra, "plik");
  EXPECT_EQ(D->QelDescription(), E.QelDescription());
  ASSERT_EQ(D->GetTopicCount(), 2);
  EXPECT_EQ(D->GetTopics(1)->QelCode(), "HLV/DB/1002");

  EMException Zwykly;
  EHLVDBError Cel(1027, "prog");
  Cel.Assign(&Zwykly);
  EXPECT_EQ(Cel.Code, 1027);
  EXPECT_EQ(Cel.Extra, "prog");
}

// The automatic upgrade's failure used to blame the user's rights whatever
// failed (a table held by a save, a standby): only a refusal for rights
// does.
TEST(BladBazy, AFailedUpgradeBlamesTheRightsOnlyWhereTheServerRefusedForThem) {
  const std::string Prawa = "Użytkownik bazy może mieć niewystarczające uprawnienia";
  struct {
    const char* Stan;
    bool ZPrawami;
  } Przypadki[] = {{"42501", true}, {"55P03", false}, {"42P01", false}, {nullptr, false}};
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Stan ? P.Stan : "no server error");
    std::unique_ptr<EHLVDBError> E;
    if (P.Stan) {
      EMOdbcError Lacze(412, -1);
      Lacze.SetInnerException(new EMOdbcDriverError(1, P.Stan, "ERROR", 7));
      E = std::make_unique<EHLVDBError>(1050, std::string(), &Lacze);
    } else {
      const Exception Powod("Serwer zapasowy (tylko do odczytu) nie może przyjąć zmian struktury bazy danych");
      E = std::make_unique<EHLVDBError>(1050, std::string(), &Powod);
    }
    const std::string Opis = E->QelDescription();
    EXPECT_EQ(Opis.find(Prawa) != std::string::npos, P.ZPrawami) << Opis;
    EXPECT_EQ(Opis.rfind("Nie powiódł się automatyczny upgrade struktury bazy. ", 0), 0u) << Opis;
    EXPECT_EQ(E->ChainText().find(Prawa) != std::string::npos, P.ZPrawami) << E->ChainText();
  }
}
