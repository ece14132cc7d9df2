/*
 * Tests TDmHLVDokument against a database: reading stored header values through their clamps, the
 * kind stored with a mark added in TypDok, setters that clamp and skip unchanged values, link ids
 * read from side tables, a new document's defaults, the proposal and restoring of its number,
 * texts by meaning, additional contractors, and currency and line modules made on first use. Each
 * test inserts its rows through W.Sql and reads them with Wczytany, which creates a document on M
 * and loads one id. A last test covers RozbierzDateITekst, which splits "date;text".
 */
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backoffice/dictionaries/basic/Dhlvdwal.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct DokumentNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Runs for every test before any document is made.
  DokumentNaBazie() { HLVZarejestrujDokumenty(); }
  std::unique_ptr<TDmHLVDokument> Wczytany(int id) {
    auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
    D->Wczytaj(id);
    return D;
  }
};

TEST_F(DokumentNaBazie, StoredValuesReadThroughTheirClamps) {
  // Row 1 holds values above their ranges, row 2 values below them or at their other ends.
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, MagId, TerminPlat, PoziomCen, RabatProc, Opcja1, Opcja2, FormaPlat, Netto, "
      "Zaplacono, DoZaplaty, Kwota3) values (1, 10049, 2, 20000, 8, 1.5, -3, 7, -4, 10.1234, 3.4567, -1.005, "
      "-2.3456), (2, 49, 2, -20000, 0, -0.1, 9, 3, 3, 0, 0, 0, 0)");
  auto D = Wczytany(1);
  // Stored 10049 is kind 49 with a mark of 10000 added: GetTypDok reads it as 999, while
  // GetTypDokIOznaczenie returns true and gives 49.
  EXPECT_EQ(D->GetTypDok(), 999);
  int16_t Typ = 0;
  EXPECT_TRUE(D->GetTypDokIOznaczenie(Typ));
  EXPECT_EQ(Typ, 49);
  // Payment term 20000 reads 9999, price level 8 reads 1, and discount 1.5 reads 0.9999.
  EXPECT_EQ(D->GetTerminPlat(), 9999);
  EXPECT_EQ(D->GetPoziomCen(), 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetRabatProc()), 0.9999);
  // Opcja1 -3 reads status 0 and 9 reads 5, Opcja2 7 reads 4, FormaPlat -4 reads 0; row 2 shows
  // the values that pass unchanged.
  EXPECT_EQ(D->GetStatusZamowienia(), 0);
  EXPECT_EQ(D->GetOpcja2Do4(), 4);
  EXPECT_EQ(D->GetFormaPlat(), 0);
  // The number of decimal places of amounts depends on upgrade 117: with 4 places 10.1234 stays,
  // with 2 it reads 10.12 and -2.3456 reads -2.35.
  const bool Cztery = M->CzyUpgrade117();
  EXPECT_EQ(D->MiejscaKwot, Cztery ? 4 : 2);
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetNetto()), Cztery ? 10.1234 : 10.12);
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetKwota3()), Cztery ? -2.3456 : -2.35);
  // Zaplacono and DoZaplaty round to two places either way: 3.4567 reads 3.46 and -1.005 reads
  // -1.01.
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetZaplacono()), 3.46);
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetDoZaplaty()), -1.01);
  // No till, contractor or previous document rows.
  EXPECT_EQ(D->GetKasaId(), -1);
  EXPECT_EQ(D->GetKontrId(), -1);
  EXPECT_EQ(D->GetPoprzedniDokId(), -1);

  // Reassigning D frees the first document before the second is read.
  D = Wczytany(2);
  EXPECT_EQ(D->GetTerminPlat(), -9999);
  EXPECT_EQ(D->GetPoziomCen(), 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetRabatProc()), 0);
  EXPECT_EQ(D->GetStatusZamowienia(), 5);
  EXPECT_EQ(D->GetOpcja2Do4(), 3);
  EXPECT_EQ(D->GetFormaPlat(), 3);
}

TEST_F(DokumentNaBazie, StoredKindsOutsideTheRangeReadAsUnmarked999) {
  // Each of these stored values is outside the accepted ones, so none reports a mark and all read
  // as 999.
  for (int Stored : {0, 1000, 10000, 11000, 5000}) {
    W.Sql->Exec("delete from Dok");
    W.Sql->Exec("insert into Dok (DokId, TypDok) values (3, " + std::to_string(Stored) + ")");
    auto D = Wczytany(3);
    int16_t Typ = 0;
    EXPECT_FALSE(D->GetTypDokIOznaczenie(Typ)) << Stored;
    EXPECT_EQ(Typ, 999) << Stored;
    EXPECT_EQ(D->GetTypDok(), 999) << Stored;
  }
}

TEST_F(DokumentNaBazie, SettersKeepTheMarkAndClampWithoutNeedlessChanges) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, RabatProc) values (4, 10049, 0.05)");
  auto D = Wczytany(4);
  TMField* Typ = D->Query->FieldByName("TypDok");
  // SetTypDok keeps the stored mark: 10049 becomes 10005.
  D->SetTypDok(5);
  EXPECT_EQ(Typ->GetAsInteger(), 10005);
  // Reloaded so the change check below starts from an unchanged document.
  D = Wczytany(4);
  // Setting the discount already stored, in any spelling of it, is no change.
  D->SetRabatProc(0.05);
  // 0.04999 rounds to the stored 0.05 at four places, so neither call changes the document.
  D->SetRabatProc(0.04999);
  EXPECT_FALSE(D->CzyZmieniony());
  TMField* Rabat = D->Query->FieldByName("RabatProc");
  struct {
    long double Dany;
    double Zapisany;
  } Rabaty[] = {{1.5L, 0.9999}, {0.99995L, 0.9999}, {0.99994L, 0.9999}, {-0.1L, 0}, {0.12344L, 0.1234}, {0.12345L, 0.1235}};
  for (auto& R : Rabaty) {
    D->SetRabatProc(R.Dany);
    EXPECT_NEAR(static_cast<double>(Rabat->GetAsExtended()), R.Zapisany, 1e-9) << static_cast<double>(R.Dany);
  }
  struct {
    int32_t Dany, Zapisany;
  } Terminy[] = {{-20000, -9999}, {-10000, -9999}, {-9999, -9999}, {9999, 9999}, {10000, 9999}, {14, 14}};
  for (auto& T : Terminy) {
    D->SetTerminPlat(T.Dany);
    EXPECT_EQ(D->Query->FieldByName("TerminPlat")->GetAsInteger(), T.Zapisany) << T.Dany;
  }
  D->SetFormaPlat(-1);
  EXPECT_EQ(D->Query->FieldByName("FormaPlat")->GetAsInteger(), 0);
  // A negative till id stores NULL in KasaId.
  D->SetKasaId(-5);
  EXPECT_TRUE(D->Query->FieldByName("KasaId")->GetIsNull());
  D->SetKasaId(3);
  EXPECT_EQ(D->GetKasaId(), 3);
  D->SetWCenachZakupu(true);
  EXPECT_TRUE(D->GetWCenachZakupu());
  D->SetOpcja1(2);
  // Opcja1 set to 2 reads as not in purchase prices: Wartosc01 maps 1 to 1 and, in the cases
  // shown, every other value to 0.
  EXPECT_FALSE(D->GetWCenachZakupu());
  EXPECT_EQ(Wartosc01(2), 0);
  EXPECT_EQ(Wartosc01(1), 1);
  EXPECT_EQ(Wartosc01(-1), 0);
  // A net amount too large to store throws EHLVWDError rather than being written.
  EXPECT_THROW(D->SetNetto(1e12L), EHLVWDError);
}

TEST_F(DokumentNaBazie, LinksComeFromTheirOwnTables) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (5, 2), (6, 5)");
  // Document 6's links: till 3, contractor 12, previous document 5.
  W.Sql->Exec("insert into DokKasa values (6, 3)");
  W.Sql->Exec("insert into DokKontr values (6, 12)");
  W.Sql->Exec("insert into Zaleznosc values (6, 5)");
  auto D = Wczytany(6);
  EXPECT_EQ(D->GetKasaId(), 3);
  EXPECT_EQ(D->GetKontrId(), 12);
  EXPECT_EQ(D->GetPoprzedniDokId(), 5);
  // WskTypDok is not among the loaded query's fields.
  EXPECT_EQ(D->Query->FindField("WskTypDok"), nullptr);
  // Loading a missing id throws and leaves the document new.
  EXPECT_THROW(D->Wczytaj(77), EHLVWDError);
  EXPECT_TRUE(D->CzyNowy());
}

TEST_F(DokumentNaBazie, ANewDocumentStartsFromTheDefaults) {
  M->ParametrKonfiguracji(120, true)->SetValue("1");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  EXPECT_TRUE(D->CzyNowy());
  EXPECT_EQ(D->GetMagId(), M->GetDomyslnyMagazyn(false));
  EXPECT_EQ(D->GetUzId(), B->GetUzId());
  // The date defaults to today without its time part; a set date drops its time too, as 428 shows.
  EXPECT_EQ(D->GetData(), std::floor(Date()));
  EXPECT_EQ(D->GetDataDod(), D->GetData());
  EXPECT_TRUE(D->GetAktywny());
  EXPECT_TRUE(D->GetCenySpBrutto());
  EXPECT_FALSE(D->GetCenyZakBrutto());
  EXPECT_EQ(D->GetPoziomCen(), 1);
  EXPECT_EQ(D->GetKasaId(), -1);
  EXPECT_EQ(D->GetIdDodatkowe(), -1);
  EXPECT_TRUE(D->NumerZTekstu);
  EXPECT_DOUBLE_EQ(static_cast<double>(D->GetRazem()), 0);
  D->SetData(EncodeDate(2026, 3, 5) + 0.75);
  EXPECT_EQ(D->GetData(), EncodeDate(2026, 3, 5));
  // A NULL DataPom reads as today while the field itself stays NULL.
  D->Query->FieldByName("DataPom")->SetNull();
  EXPECT_EQ(D->GetDataPom(), std::floor(Date()));
  EXPECT_TRUE(D->Query->FieldByName("DataPom")->GetIsNull());
}

TEST_F(DokumentNaBazie, NumberIsProposedOnlyWhileAWindowShowsIt) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  D->SetTypDok(49);
  D->SetData(EncodeDate(2026, 3, 5));
  // Kind and date alone give no number; once OnZmianaNumeru is set, setting the warehouse proposes
  // one and fires the event once.
  EXPECT_EQ(D->GetNrDok(), "");
  int Zmiany = 0;
  D->OnZmianaNumeru = [&](TObject* Sender) {
    EXPECT_EQ(Sender, D.get());
    ++Zmiany;
  };
  D->SetMagId(2);
  std::string Numer = D->GetNrDok();
  EXPECT_NE(Numer, "");
  EXPECT_EQ(Zmiany, 1);
  // The proposal stores nothing: the counter row is made but not advanced.
  EXPECT_EQ(Liczba("select count(*) from NumDok where Licznik > 0"), 0);
  // The same proposal again is no change.
  D->SetMagId(2);
  EXPECT_EQ(Zmiany, 1);
  // With TrybZapisu 2 the distinguisher is trimmed but the number is not proposed again.
  D->TrybZapisu = 2;
  D->SetWyroznikNumeru(" inny ");
  EXPECT_EQ(D->WyroznikNumeru, "inny");
  EXPECT_EQ(D->GetNrDok(), Numer);
  // A blank number becomes empty and counts as a second change.
  D->SetNrDok("   ");
  EXPECT_EQ(D->GetNrDok(), "");
  EXPECT_EQ(Zmiany, 2);
}

TEST_F(DokumentNaBazie, BlankNumberOfAStoredDocumentBringsTheStoredOneBack) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, NrDok) values (7, 2, 'PZ/1')");
  auto D = Wczytany(7);
  int Zmiany = 0;
  D->OnZmianaNumeru = [&](TObject*) { ++Zmiany; };
  // On a stored document a blank number brings back the stored one without an event; changing to
  // PZ/2 and back gives the two events.
  D->SetNrDok("  ");
  EXPECT_EQ(D->GetNrDok(), "PZ/1");
  EXPECT_EQ(Zmiany, 0);
  D->SetNrDok(" PZ/2 ");
  EXPECT_EQ(D->GetNrDok(), "PZ/2");
  D->SetNrDok("");
  EXPECT_EQ(D->GetNrDok(), "PZ/1");
  EXPECT_EQ(Zmiany, 2);
  // Stored documents are not renumbered by their setters.
  D->SetMagId(3);
  EXPECT_EQ(D->GetNrDok(), "PZ/1");
}

TEST_F(DokumentNaBazie, TextsByMeaningAreReadCutAndDroppedOnReload) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (8, 49)");
  W.Sql->Exec("insert into TekstDok values (8, 17, ' uwaga '), (8, 119, ' 0 '), (8, 999, 'ostatni'), "
              "(8, 1000, 'pominiety')");
  auto D = Wczytany(8);
  EXPECT_EQ(D->GetTekst(17), "uwaga");
  // The text " 0 " is trimmed to "0", which gives Tryb119 2; "00" gives 1 and an empty text 0.
  EXPECT_EQ(D->GetTryb119(), 2);
  // Meanings 17, 119 and 999 are read; 1000 is dropped.
  EXPECT_EQ(D->QTeksty->GetCount(), 3);
  // 300 characters: the first 255 end in blanks, which go too.
  D->UstawTekst(16, std::string(252, 'a') + "    " + std::string(44, 'b'));
  EXPECT_EQ(D->GetTekst(16), std::string(252, 'a'));
  D->UstawTekst(17, "");
  D->UstawTekst(18, "  ");
  EXPECT_EQ(D->GetTekst(17), "");
  // Still 3 texts: 16 was added, 17 removed by its empty text, and the blank 18 never added.
  EXPECT_EQ(D->QTeksty->GetCount(), 3);
  D->UstawTekst(119, "00");
  EXPECT_EQ(D->GetTryb119(), 1);
  D->UstawTekst(119, "");
  EXPECT_EQ(D->GetTryb119(), 0);
  // Nothing reached the table; a reload forgets the changes.
  D->Wczytaj(8);
  EXPECT_EQ(D->GetTekst(17), "uwaga");
  EXPECT_EQ(D->GetTekst(16), "");
  auto N = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  // Wyczysc clears the recorded queries; setting and reading a new document's text opens none.
  Wyczysc();
  N->UstawTekst(5, "nowy");
  EXPECT_EQ(N->GetTekst(5), "nowy");
  EXPECT_TRUE(Otwarte.empty());
}

TEST_F(DokumentNaBazie, AdditionalContractorsAreThoseOfTheirMeanings) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (9, 49)");
  // Only meanings 1000 to 9999 count, so contractors 2 and 3 stay and 1 and 4 go.
  W.Sql->Exec("insert into DokDodKth values (9, 999, 1), (9, 1000, 2), (9, 9999, 3), (9, 10000, 4)");
  auto D = Wczytany(9);
  TQelSetOfIntegers* K = D->GetDodatkowiKontrahenci();
  ASSERT_NE(K, nullptr);
  EXPECT_EQ(K->GetCount(), 2);
  EXPECT_TRUE(K->Contains(2));
  EXPECT_TRUE(K->Contains(3));
  // The same set is returned on later calls; UtworzNowy empties it.
  EXPECT_EQ(D->GetDodatkowiKontrahenci(), K);
  D->UtworzNowy();
  EXPECT_EQ(D->GetDodatkowiKontrahenci()->GetCount(), 0);
}

TEST_F(DokumentNaBazie, CurrencyPaymentsAndLinesAreMadeOnFirstUseAndDroppedWithTheDocument) {
  W.Sql->Exec("insert into Dok (DokId, TypDok) values (11, 49), (12, 49)");
  W.Sql->Exec("insert into DokWaluta (DokId, WalId, WalKwota, Kurs, DokKwota) values (11, 3, 10, 4.5, 45)");
  W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, NrPozycji) values (11, 1, 1), (11, 2, 2)");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  Wyczysc();
  EXPECT_EQ(D->GetWaluty()->GetLiczba(), 0);
  EXPECT_EQ(D->GetPozycje()->GetIloscPozycji(), 0);
  // A new document reads no rows, only the columns' description.
  for (auto& S : Otwarte) EXPECT_NE(S.find("DokId = -1"), std::string::npos) << S;

  D->Wczytaj(11);
  TDmHLVDokWaluty* Waluty = D->GetWaluty();
  // GetWaluty returns the same module on a second call.
  EXPECT_EQ(D->GetWaluty(), Waluty);
  ASSERT_EQ(Waluty->GetLiczba(), 1);
  EXPECT_EQ(Waluty->GetWalId(0), 3);
  TDmHLVPozycjeDok* Pozycje = D->GetPozycje();
  EXPECT_EQ(Pozycje->Dokument, D.get());
  EXPECT_EQ(Pozycje->GetIloscPozycji(), 2);
  // Unsaved changes go with the document.
  Pozycje->DodajPozycje(1);
  // Reloading drops the unsaved added line, so the count is back to 2.
  D->Wczytaj(11);
  EXPECT_EQ(D->GetPozycje()->GetIloscPozycji(), 2);
  // Document 12 has no currency or line rows, so both modules read empty.
  D->Wczytaj(12);
  EXPECT_EQ(D->GetWaluty()->GetLiczba(), 0);
  EXPECT_EQ(D->GetPozycje()->GetIloscPozycji(), 0);
}

TEST(RozbieranieDatyITekstu, DateBeforeTheSemicolonTextAfter) {
  TDateTime Data = 0;
  std::string Tekst;
  std::string Skompresowana = TdtTools(EncodeDateTime(2024, 1, 31, 12, 0, 0, 0)).ToString(fmtDateTimeCompressed);
  // Blanks around the date and around the text are trimmed.
  EXPECT_TRUE(RozbierzDateITekst(Data, Tekst, " " + Skompresowana + " ; FV 12/03 "));
  EXPECT_EQ(Data, EncodeDate(2024, 1, 31));
  EXPECT_EQ(Tekst, "FV 12/03");
  // A date without a semicolon, month 13, a non-date and an empty date part all fail.
  for (std::string Zly : {Skompresowana, std::string("20241331;FV"), std::string("abc;FV"), std::string(";FV")})
    EXPECT_FALSE(RozbierzDateITekst(Data, Tekst, Zly)) << Zly;
}

}  // namespace
