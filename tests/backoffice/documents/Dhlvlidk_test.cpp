#include "backoffice/documents/Dhlvlidk.h"

#include <gtest/gtest.h>

#include "backoffice/documents/Dhlvnumd.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Some fifty documents of several kinds, with tills, contractors, texts,
// links and shop copies, on the server.
struct ListaNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaNaBazie() {
    HLVZarejestrujDokumenty();
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (1, 'Główny'), (2, 'Drugi')");
    W.Sql->Exec(
        "insert into Kontrahent (KontrId, Nazwa, Skrot, Staly) overriding system value values "
        "(1, 'Hurtownia Łąka', 'ŁĄKA', 1), (2, 'Sklep Pod Dębem', 'DĄB', 0)");
    W.Sql->Exec("insert into Kasa (KasaId, Numer, Nazwa) overriding system value values (1, 3, 'Kasa 3')");
    // Kinds 2, 5, 21, 24, 31, 33, 34 and 51, six of each; every third cancelled.
    std::string V;
    // Ids run in kind order: kind 2 is 1..6, 5 is 7..12, 21 is 13..18, 24 is 19..24, 31 is 25..30,
    // 33 is 31..36, 34 is 37..42 and 51 is 43..48.
    int Id = 0;
    for (int Typ : {2, 5, 21, 24, 31, 33, 34, 51})
      for (int I = 0; I < 6; ++I) {
        ++Id;
        // Every row also gets DataDod 20 March, DataPom 25 March, a 14-day payment term and Param1
        // 605. Aktywny is 0 when I % 3 == 2, so I = 2 and 5 are the cancelled ones.
        V += std::string(V.empty() ? "" : ",") + "(" + std::to_string(Id) + ", " + std::to_string(Typ) + ", '2024-03-" +
             std::to_string(10 + I) + "', " + std::to_string(I) + ", 1, " + (I % 3 == 2 ? "0" : "1") +
             ", 'D/" + std::to_string(Id) + "', " + std::to_string(I % 5) + ", " + std::to_string(100 + Id) + ", " +
             std::to_string(Id) + ", '2024-03-20', '2024-03-25', 14, 605)";
      }
    W.Sql->Exec(
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, Aktywny, NrDok, Opcja1, DoZaplaty, Zaplacono, "
        "DataDod, DataPom, TerminPlat, Param1) overriding system value values " +
        V);
    // Net and tax derive from the gross amount divided by 1.23, so 137 gives a net of about
    // 111.38.
    W.Sql->Exec("update Dok set Netto = DoZaplaty / 1.23, Podatek = DoZaplaty - DoZaplaty / 1.23");
    // The contractor is 1 + DokId % 2, so odd documents get contractor 2, which is not regular,
    // and even ones get the regular contractor 1. Only kind 21 gets till 1.
    W.Sql->Exec("insert into DokKontr (DokId, KontrId) select DokId, 1 + DokId % 2 from Dok");
    W.Sql->Exec("insert into DokKasa (DokId, KasaId) select DokId, 1 from Dok where TypDok = 21");
    // Document 13 is of kind 21 and document 19 of kind 24.
    W.Sql->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (13, 16, 'a;b;SYS-7;d'), (19, 8, 'Pęknięty')");
    // The invoices 31..36 (kind 33) settle the issues 7 and 8 (kind 5);
    // correction 37 follows invoice 31.
    W.Sql->Exec(
        "insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId, Rozliczenie) values "
        "(31, 1, 7, 10), (31, 2, 8, 20), (32, 1, 7, 5)");
    W.Sql->Exec("insert into Zaleznosc (DokId, PoprzedniDokId) values (37, 31)");
    L = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(false, M.get());
  }
  // The ids of the rows in list order.
  std::string Ids() {
    std::string S;
    // Each step moves the list's position, so after Ids() the list stands on its last row and the
    // checks that follow read that row.
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += (S.empty() ? "" : ",") + IntToStr(L->GetBiezaceId());
    }
    return S;
  }
  std::string Tekst(const char* pole) {
    TMField* F = L->Query->FieldByName(pole);
    std::string T;
    // A field without an OnGetText handler shows its stored value; otherwise the handler's output
    // is what the list displays.
    if (!F->OnGetText) return F->GetAsString();
    F->OnGetText(F, T, true);
    return T;
  }
  std::unique_ptr<TDmHLVListaDokumentow> L;
};

TEST_F(ListaNaBazie, EveryColumnOfEveryKindRunsOnTheServer) {
  // All list and text columns are on and FiltrAktywnych 2 takes every document. Each kind is then
  // run against several sort fields, so each generated statement runs on the server at least once.
  L->KolumnyListy.set();
  L->KolumnyTekstow.set();
  L->FiltrAktywnych = 2;
  for (int Typ : {1, 2, 4, 5, 8, 14, 15, 16, 18, 21, 24, 31, 32, 33, 34, 36, 37, 45, 51, 54, 56, 82, 91})
    for (const char* Sort : {"", "NrDok", "DoZaplaty", "Netto", "DataDod", "DokPow1", "NrFaktury", "Tekst17"}) {
      L->TypDok = static_cast<int16_t>(Typ);
      L->PoleSortowania = Sort;
      EXPECT_NO_THROW(L->Odswiez()) << Typ << " " << Sort;
    }
  L->TypDok = 33;
  L->PoleSortowania = "";
  L->Odswiez();
  // Kind 33 is ids 31..36, newest first by default. Position 5 is 31, which settles both 7 and 8;
  // position 4 is 32, which settles only 7.
  EXPECT_EQ(Ids(), "36,35,34,33,32,31");
  // The related column: two settled issues give the count, one its number.
  L->SetPozycja(5);
  EXPECT_EQ(L->Query->FieldByName("DokPow1")->GetAsString(), "Dokumentów: 2");
  L->SetPozycja(4);
  EXPECT_EQ(L->Query->FieldByName("DokPow1")->GetAsString(), "D/7");
  // Position 3 is document 33: odd, so contractor 2, and dated 12 March with I = 2.
  L->SetPozycja(3);
  EXPECT_TRUE(L->Query->FieldByName("DokPow1")->GetIsNull());
  EXPECT_EQ(L->GetBiezaceId(), 33);
  EXPECT_EQ(Tekst("NazwaKontrahenta"), "Sklep Pod Dębem");
  EXPECT_EQ(Tekst("CharakterKontrahenta"), "tymczasowy");
  EXPECT_EQ(Tekst("TypDok"), "FAKT_ODB");
  EXPECT_EQ(Tekst("Pozostalo"), "100,00");  // 133 to pay, 33 paid
  EXPECT_EQ(Tekst("DataPlat"), "26.03.2024");  // 12 March and 14 days
  L->SetPozycja(2);
  EXPECT_EQ(Tekst("NazwaKontrahenta"), "Hurtownia Łąka");
  EXPECT_EQ(Tekst("CharakterKontrahenta"), "stały");
  EXPECT_EQ(Tekst("SkrotKontrahenta"), "ŁĄKA");
  // The invoice that settles an issue.
  L->TypDok = 5;
  L->Odswiez();
  // Kind 5 is ids 7..12, so its last position is issue 7, which invoices 31 and 32 both settle.
  L->SetPozycja(5);
  EXPECT_EQ(L->GetBiezaceId(), 7);
  EXPECT_EQ(Tekst("NrFaktury"), "D/31");
  // Kind 21: till, receipt number, system number text.
  L->TypDok = 21;
  L->FiltrKasy = 1;
  L->Odswiez();
  // All six kind-21 documents carry till 1. The last position is the oldest, document 13, whose
  // NrParagonu equals the fixture's Param1 and whose text 16 shows only the third
  // semicolon-separated field.
  EXPECT_EQ(L->GetLiczbaElementow(), 6);
  L->SetPozycja(L->GetLiczbaElementow() - 1);
  EXPECT_EQ(L->Query->FieldByName("NrParagonu")->GetAsInteger(), 605);
  EXPECT_EQ(L->Query->FieldByName("KasaId")->GetAsInteger(), 1);
  EXPECT_EQ(Tekst("NazwaKasy"), "Kasa 3");
  EXPECT_EQ(Tekst("Tekst16"), "SYS-7");
  // Complaints: deadline days in the future count up from today on every
  // engine (the other engines' text is built to match).
  SetNowFunction([] { return EncodeDate(2024, 3, 18) + 0.5; });
  L->TypDok = 24;
  // FiltrAktywnych 0 keeps only active documents, so of 19..24 the cancelled 21 and 24 drop out.
  L->FiltrAktywnych = 0;
  L->PoleSortowania = "DniDoZakRekl";
  L->Odswiez();
  SetNowFunction({});
  EXPECT_EQ(Ids(), "20,19");  // only the open ones: Opcja1 below 3
  // Ids() left the list on document 19, an open complaint, so it has no finished-days value.
  EXPECT_TRUE(L->Query->FieldByName("WIleDniZakRekl")->GetIsNull());
  EXPECT_EQ(L->Query->FieldByName("DniDoZakRekl")->GetAsInteger(), 2);
  EXPECT_EQ(Tekst("Tekst8"), "Pęknięty");
  L->PoleSortowania = "WIleDniZakRekl";
  L->SortowanieRosnace = true;
  L->Odswiez();
  EXPECT_EQ(Ids(), "23,22");  // finished: 11 and 12 days
  // The value read is document 22's, the row Ids() left the list on.
  EXPECT_EQ(L->Query->FieldByName("WIleDniZakRekl")->GetAsInteger(), 12);
}

// A list by kind over the shops' copies.
class ListaKopii : public TDmHLVListaDokumentow {
  HLV_CLASS(ListaKopii, TDmHLVListaDokumentow)
 public:
  using TDmHLVListaDokumentow::TDmHLVListaDokumentow;
  // Returning true makes the list read the shops' copies (SklepDok) instead of Dok rows.
  bool CzyKopieSklepow() override { return true; }
};

TEST_F(ListaNaBazie, AmountsNetOfTheFollowingDocumentsListEachDocumentOnce) {
  // Of the kind-34 documents 37..42, 37 is followed by 43 and 44, 38 by 45.
  W.Sql->Exec("insert into Zaleznosc (DokId, PoprzedniDokId) values (43, 37), (44, 37), (45, 38)");
  L->KolumnyListy.set();
  L->FiltrAktywnych = 2;
  L->TypDok = 34;
  L->Odswiez();
  EXPECT_EQ(Ids(), "42,41,40,39,38,37");
  auto Netto = [&](int Pozycja) {
    L->SetPozycja(Pozycja);
    return L->Query->FieldByName("Netto")->GetAsFloat();
  };
  // Each following document's gross amount is subtracted once from the document's own. So 37,
  // followed by 43 and 44, gets 137 - 143 - 144 over 1.23, while 39 has no followers and keeps 139
  // / 1.23.
  EXPECT_NEAR(Netto(5), (137 - 143 - 144) / 1.23, 0.001);
  EXPECT_NEAR(Netto(4), (138 - 145) / 1.23, 0.001);
  EXPECT_NEAR(Netto(3), 139 / 1.23, 0.001);
  L->SetPozycja(5);
  // The gross column shows the same difference without the divisor, here -150.
  EXPECT_NEAR(L->Query->FieldByName("Brutto")->GetAsFloat(), 137 - 143 - 144, 0.001);
}

TEST_F(ListaNaBazie, MoreChosenIdsThanAStatementHoldsStillNarrowTheList) {
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, Data, MagId, Aktywny, NrDok) overriding system value "
      "select 1000 + g, 2, '2024-04-01', 1, 1, 'W/' || g from generate_series(1, 300) g");
  // The 256 chosen ids are the even ones 1002..1512. Only 1002..1300 exist, which gives 150 rows,
  // and the fixture's kind-2 documents 1..6 are not chosen.
  TQelSetOfIntegers Wybrane(100);
  for (int I = 1; I <= 256; ++I) Wybrane.Add(1000 + 2 * I);
  // Both values of BezBufora are run, because 256 ids are more than the statement text takes and
  // the narrowing then depends on how the rows are kept.
  for (bool BezBufora : {false, true}) {
    auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(BezBufora, M.get());
    Lista->TypDok = 2;
    Lista->WybraneId = &Wybrane;
    Lista->Odswiez();
    EXPECT_EQ(Lista->GetLiczbaElementow(), 150) << BezBufora;  // the even ids up to 1300
    for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
      Lista->SetPozycja(I);
      EXPECT_TRUE(Wybrane.Contains(Lista->GetBiezaceId())) << Lista->GetBiezaceId();
    }
  }
}

TEST_F(ListaNaBazie, ShopCopiesRunOnTheServer) {
  // Shop 1 and shop 2 each have a kind-33 invoice with copy id 1, and shop 2 also has a kind-5
  // issue with copy id 2 that its invoice settles.
  W.Sql->Exec("insert into Sklep (SklepId, Nazwa, NrSklepu) values (1, 'Sklep 1', 11), (2, 'Sklep 2', 12)");
  W.Sql->Exec(
      "insert into SklepDok (SklepId, SklepDokId, TypDok, Data, NrDok, Aktywny, DoZaplaty, Zaplacono) values "
      "(1, 1, 33, '2024-03-01', 'S1/1', 1, 10, 4), (2, 1, 33, '2024-03-02', 'S2/1', 1, 20, 5), "
      "(2, 2, 5, '2024-03-02', 'S2/2', 1, 0, 0)");
  W.Sql->Exec(
      "insert into SklepRozlicza (SklepId, SklepDokId, Kolejnosc, RozliczanySklepId, RozliczanySklepDokId, "
      "Rozliczenie) values (2, 1, 1, 2, 2, 20)");
  auto K = TDmHLVWDBase::Utworz<ListaKopii>(false, M.get());
  K->KolumnyListy.set();
  K->KolumnyTekstow.set();
  // Each copy kind against each sort field must run on the server without an error.
  for (int Typ : {5, 21, 24, 31, 33, 34, 37, 56})
    for (const char* Sort : {"", "NrSklepu", "SklepDokId", "Zaplacono", "DokPow1", "NrFaktury"}) {
      K->TypDok = static_cast<int16_t>(Typ);
      K->PoleSortowania = Sort;
      EXPECT_NO_THROW(K->Odswiez()) << Typ << " " << Sort;
    }
  K->TypDok = 33;
  K->PoleSortowania = "NrSklepu";
  K->SortowanieRosnace = false;
  // Sorting descending by shop number puts shop 2 (number 12) first. Its copy id 1 is the same as
  // shop 1's, so both ids are needed to name the row.
  K->Odswiez();
  ASSERT_EQ(K->GetLiczbaElementow(), 2);
  K->SetPozycja(0);
  EXPECT_EQ(K->GetSklepIdBiezacego(), 2);
  int Sklep = -1, Id = -1;
  EXPECT_TRUE(K->PobierzIdentyfikatory(Sklep, Id));
  EXPECT_EQ(Sklep, 2);
  EXPECT_EQ(Id, 1);
  EXPECT_EQ(K->Query->FieldByName("DokPow1")->GetAsString(), "S2/2");
  // Filtering to shop 1 leaves only that shop's invoice.
  K->GetFiltrSklepow()->Add(1);
  K->Odswiez();
  EXPECT_EQ(K->GetLiczbaElementow(), 1);
  K->TypDok = 5;
  // With the shop filter cleared, shop 2's issue shows the copy invoice that settles it.
  K->GetFiltrSklepow()->Clear();
  K->Odswiez();
  K->SetPozycja(0);
  EXPECT_EQ(K->Query->FieldByName("NrFaktury")->GetAsString(), "S2/1");
}

TEST_F(ListaNaBazie, DisplayTexts) {
  // Documents 1 and 2 become kind 45. Document 1 keeps Param1 605 and gets payment form -3;
  // document 2 gets Param1 1440.
  W.Sql->Exec("update Dok set TypDok = 45, FormaPlat = -3, NrDok = 'P/1' where DokId = 1");
  W.Sql->Exec("update Dok set TypDok = 45, Param1 = 1440 where DokId = 2");
  L->TypDok = 45;
  L->FiltrAktywnych = 2;
  L->KolumnyListy.set();
  L->Odswiez();
  // Ids() leaves the list on document 1, whose date shows Param1 605 as 10:05, that is 605 minutes
  // into the day.
  ASSERT_EQ(Ids(), "2,1");
  EXPECT_EQ(Tekst("Data"), "10.03.2024 10:05");
  EXPECT_EQ(Tekst("TypDok"), "ODB_CZESC");
  TMField* F = L->Query->FieldByName("FormaPlat");
  std::string T;
  L->QueryFieldsFormaPlatGetText(F, T, true);
  EXPECT_EQ(T, "");  // not selected for this kind: null
  L->SetPozycja(0);
  EXPECT_EQ(Tekst("Data"), "11.03.2024");  // 1440 is no time of day
  EXPECT_EQ(L->GetTypDokBiezacego(), 45);
  std::string Opis = L->GetOpisBiezacego();
  EXPECT_EQ(Opis, "D/2");
  // The invoice number falls back to the head office's invoice.
  L->Query->FieldByName("NrFaktury")->SetAsString("  ");
  // When the own number is blank, the head office text is split at the semicolon, and the part
  // after it is trimmed and marked with a star.
  L->Query->FieldByName("FakturaWCentrali")->SetAsString(" 20240301000000000; FV 9 ");
  EXPECT_EQ(Tekst("NrFaktury"), "FV 9 *");
  // Without a semicolon, the separate head office number is used instead, also trimmed and
  // starred.
  L->Query->FieldByName("FakturaWCentrali")->SetAsString("bez daty");
  L->Query->FieldByName("NrFakturyWCentrali")->SetAsString("FC/1 ");
  EXPECT_EQ(Tekst("NrFaktury"), "FC/1 *");
  // A non-blank own number wins over both head office values.
  L->Query->FieldByName("NrFaktury")->SetAsString("F/2");
  EXPECT_EQ(Tekst("NrFaktury"), "F/2");
  // A kind stored with 10000 added shows no symbol and counts as 999.
  L->TypDok = 0;
  L->GetZakresTypow();
  W.Sql->Exec("update Dok set TypDok = 10049 where DokId = 1");
  L->TypDok = 45;
  L->FiltrAktywnych = 2;
  L->Odswiez();
  EXPECT_EQ(Ids(), "2");
}

TEST_F(ListaNaBazie, FiltersNarrowTheRowsOnTheServer) {
  // Kind 33 is ids 31..36, and FiltrAktywnych 2 takes all of them; contractor 2 holds the odd ids.
  L->TypDok = 33;
  L->FiltrAktywnych = 2;
  L->FiltrKontrahenta = 2;
  L->Odswiez();
  EXPECT_EQ(Ids(), "35,33,31");
  L->FiltrKontrahenta = -1;
  // FiltrAktywnych 1 takes only the cancelled rows, those with I = 2 and 5.
  L->FiltrAktywnych = 1;
  L->Odswiez();
  EXPECT_EQ(Ids(), "36,33");
  // FiltrAktywnych 0 takes only active rows. The period covers 12 and 13 March, which are
  // documents 33 and 34.
  L->FiltrAktywnych = 0;
  L->OkresOd = EncodeDate(2024, 3, 12);
  L->OkresDo = EncodeDate(2024, 3, 13);
  L->Odswiez();
  EXPECT_EQ(Ids(), "34");  // 33 is cancelled
  L->OkresOd = L->OkresDo = 0;
  // Opcja1 = I % 5 is 4 only for document 35.
  L->FiltrOpcji = 4;
  L->Odswiez();
  EXPECT_EQ(Ids(), "35");
  L->FiltrOpcji = -1;
  // An Opcja1 set of 1 and 0 matches 31, 32 and 36, and 36 is cancelled.
  L->GetFiltrOpcji1()->Add(1);
  L->GetFiltrOpcji1()->Add(0);
  L->Odswiez();
  EXPECT_EQ(Ids(), "32,31");
  TQelSetOfIntegers Wybrane(100);
  // An empty chosen set gives no rows at all, not the unfiltered list.
  L->WybraneId = &Wybrane;
  L->Odswiez();
  EXPECT_EQ(L->GetLiczbaElementow(), 0);
  Wybrane.Add(32);
  L->Odswiez();
  EXPECT_EQ(Ids(), "32");
  // More ids than a text holds: read all, keep the chosen ones.
  for (int I = 1000; I < 1256; ++I) Wybrane.Add(I);
  L->GetFiltrOpcji1()->Clear();
  L->Odswiez();
  EXPECT_EQ(Ids(), "32");
}

TEST_F(ListaNaBazie, KindTables) {
  struct {
    int Typ;
    const char *DoZaplaty, *Zaplacono;
    bool Odwroc;
  } Rozl[] = {{51, "", "Wpłacono", false},       {31, "Do zapłaty", "Zapłacono", true},
              {32, "Do zwrotu", "Zwrócono", false}, {37, "Do dopłaty", "Dopłacono", false},
              {2, "", "", false}};
  // NazwyKolumnRozliczen fills the two settlement headers and, of these kinds, returns true only
  // for 31. Kind 2 gets neither header.
  for (const auto& R : Rozl) {
    L->TypDok = static_cast<int16_t>(R.Typ);
    std::string A, B;
    uint8_t X;
    EXPECT_EQ(L->NazwyKolumnRozliczen(A, B, X), R.Odwroc) << R.Typ;
    EXPECT_EQ(A, R.DoZaplaty) << R.Typ;
    EXPECT_EQ(B, R.Zaplacono) << R.Typ;
  }
  std::string K[6];
  bool NPN;
  L->TypDok = 2;
  // With true, kind 2 names only the gross column; with false it also names net and the two Sp
  // columns.
  L->NazwyKolumnKwot(true, K[0], K[1], K[2], K[3], K[4], K[5], NPN);
  EXPECT_EQ(K[3], "Brutto");
  EXPECT_EQ(K[2] + K[4] + K[5], "");
  L->NazwyKolumnKwot(false, K[0], K[1], K[2], K[3], K[4], K[5], NPN);
  EXPECT_EQ(K[2] + "|" + K[4] + "|" + K[5], "Netto|Sp netto|Sp brutto");
  L->TypDok = 34;
  L->NazwyKolumnKwot(true, K[0], K[1], K[2], K[3], K[4], K[5], NPN);
  EXPECT_TRUE(NPN);
  L->TypDok = 33;
  L->NazwyKolumnKwot(true, K[0], K[1], K[2], K[3], K[4], K[5], NPN);
  EXPECT_FALSE(NPN);
  bool Dom;
  THLVKolumnaPowiazan P;
  L->TypDok = 37;
  ASSERT_TRUE(L->KolumnaPowiazan(1, Dom, P));
  EXPECT_EQ(P.Tytul, "zwroty");
  EXPECT_EQ(P.Pole, "DokPow2");
  EXPECT_EQ(P.NrKolumny, 44);
  L->TypDok = 33;
  EXPECT_FALSE(L->KolumnaPowiazan(3, Dom, P));
  L->TypDok = 2;
  EXPECT_FALSE(L->KolumnaPowiazan(1, Dom, P));
  // Texts: 13 only at the head office with parameter 332.
  std::string T;
  L->NazwaKolumnyTekstu(13, Dom, T);
  EXPECT_EQ(T, "");
  L->TekstTekstu(13, "1", T, false);
  EXPECT_EQ(T, "NIE (akt)");
  L->TekstTekstu(13, "", T, true);
  EXPECT_EQ(T, "NIE (nw)");
  // Configuration parameter 117 is read when a list is built. L2, built after the parameter is
  // set, names text 119, while L, built before, still gives no name.
  M->ParametrKonfiguracji(117, true)->SetAsInteger(1);
  auto L2 = TDmHLVWDBase::Utworz<TDmHLVListaDokumentow>(false, M.get());
  L2->NazwaKolumnyTekstu(119, Dom, T);
  EXPECT_EQ(T, "Etap dostawy");
  EXPECT_TRUE(Dom);
  L2->TekstTekstu(119, "", T, true);
  EXPECT_EQ(T, "potwierdzona (nie była w drodze)");
  L->NazwaKolumnyTekstu(119, Dom, T);
  EXPECT_EQ(T, "");
  L->TypDok = 21;
  // On kind 21, text 16 with three fields shows nothing, while the fixture's four-field text
  // showed its third field.
  L->TekstTekstu(16, "a;b;c", T, false);
  EXPECT_EQ(T, "");
  // Texts 71..80 without their own names are numbered from 1.
  L->NazwaKolumnyTekstu(71, Dom, T);
  EXPECT_EQ(T, "Tekst 1");
  L->NazwaKolumnyTekstu(80, Dom, T);
  EXPECT_EQ(T, "Tekst 10");

  // Option filter lists.
  TStringList Lista;
  std::string E;
  int Nr = 0;
  L->TypDok = 8;
  // Kind 8 describes option 1 as name=value pairs, six in all, headed by the all-values entry -1.
  ASSERT_TRUE(L->OpisFiltraOpcji(E, &Lista, Nr));
  EXPECT_EQ(E, "Interpretacja");
  EXPECT_EQ(Nr, 1);
  EXPECT_EQ(Lista.Count(), 6);
  EXPECT_EQ(Lista.Strings(0), "<wszystkie>=-1");
  EXPECT_EQ(Lista.Strings(1), "dok. przych. - zwroty towarów=0");
  EXPECT_EQ(Lista.Strings(5), "potw. zwrotów na kasach=1");
  L->TypDok = 39;
  L->GetFiltrOpcji1()->Add(4);
  EXPECT_FALSE(L->OpisFiltraOpcji(E, &Lista, Nr));
  L->GetFiltrOpcji1()->Add(1);
  L->GetFiltrOpcji1()->Add(5);
  ASSERT_TRUE(L->OpisFiltraOpcji(E, &Lista, Nr));
  EXPECT_EQ(Lista.Count(), 3);
  EXPECT_EQ(Lista.Names(1), "wewnątrzwspólnotowe nabycie 0%");
  // Option texts.
  L->TypDok = 21;
  L->Odswiez();
  TMField* F = L->Query->FieldByName("Opcja2");
  L->TekstOpcji(F, 2, T, true);
  EXPECT_EQ(T, "-");
  // Payment date and form on the server's dialect and the others'.
  L->TypDok = 31;
  L->KolumnyListy.set();
  L->Query->Close();
  L->ZbudujSQL();
  EXPECT_EQ(L->Query->ParamByName("DodatkowePola")->Value(),
            " D.FormaPlat, (cast(D.DataDod as date) + D.TerminPlat) as DataPlat,");
  // The engine is switched to SQL Server only around the build, and the macro keeps the text built
  // for it. Kind 31 on PostgreSQL counts the payment term from DataDod; kind 33 on SQL Server
  // counts it from Data.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdMSSQLServer;
  L->TypDok = 33;
  L->ZbudujSQL();
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
  EXPECT_EQ(L->Query->ParamByName("DodatkowePola")->Value(),
            " D.FormaPlat, dateadd(day, D.TerminPlat, D.Data) as DataPlat,");
  L->TypDok = 21;
  L->GetFiltrOpcji1()->Clear();
  L->GetFiltrOpcji1()->Add(0);
  L->GetFiltrOpcji3()->Add(1);
  L->ZbudujSQL();
  // Each chosen option set becomes its own in-condition, and the lines are joined by CRLF.
  EXPECT_EQ(L->Query->ParamByName("DodatkoweWarunki")->Value(), "and   D.Opcja1 in (0)\r\nand   D.Opcja3 in (1)");
}

TEST_F(ListaNaBazie, SumsAddAmountsAndSubtractThoseKeptNegative) {
  // Sums are kept only for the listed sections; NrDok is not an amount and gets none.
  const std::vector<std::string> Sekcje = {"DoZaplaty", "Zaplacono", "Pozostalo", "Brutto", "NrDok"};
  for (int Typ : {31, 33}) {
    L->TypDok = static_cast<int16_t>(Typ);
    L->KolumnyListy.set();
    L->Odswiez();
    L->PodsumowanieKwot = true;
    L->UstawPodsumowania(true, nullptr, &Sekcje);
    std::string T;
    const int Start = Typ == 31 ? 25 : 31;  // four active documents of the kind
    long double Do = 0, Zap = 0;
    // I = 2 and 5 are cancelled and left out, so kind 31 sums ids 25, 26, 28 and 29: DoZaplaty
    // 508, Zaplacono 108, remainder 400.
    for (int Id : {Start, Start + 1, Start + 3, Start + 4}) Do += 100 + Id, Zap += Id;
    // Kind 31 sums come out negated, and kind 33 sums as they are.
    const int Znak = Typ == 31 ? -1 : 1;
    EXPECT_DOUBLE_EQ(static_cast<double>(L->GetSuma(0)), static_cast<double>(Znak * Do)) << Typ;
    EXPECT_DOUBLE_EQ(static_cast<double>(L->GetSuma(1)), static_cast<double>(Znak * Zap)) << Typ;
    EXPECT_DOUBLE_EQ(static_cast<double>(L->GetSuma(2)), static_cast<double>(Znak * (Do - Zap))) << Typ;
    // The gross sum is found under a lowercase name, and NrDok has no sum to describe.
    EXPECT_TRUE(L->OpisPodsumowania(T, "brutto", true));
    EXPECT_FALSE(L->OpisPodsumowania(T, "NrDok", true));
    TQelSetOfIntegers Pozycje(10);
    Pozycje.Add(0);
    // Summing only position 0, the newest active row (29 or 35), gives -129,00 for kind 31 and
    // 135,00 for kind 33.
    L->UstawPodsumowania(false, &Pozycje, &Sekcje);
    EXPECT_DOUBLE_EQ(static_cast<double>(L->GetSuma(0)), Znak * (100.0 + Start + 4)) << Typ;
    L->OpisPodsumowania(T, "DoZaplaty", true);
    EXPECT_EQ(T, Typ == 31 ? "-129,00" : "135,00");
  }
  L->PodsumowanieKwot = false;
  std::string T;
  EXPECT_FALSE(L->OpisPodsumowania(T, "DoZaplaty", true));
}

}  // namespace
