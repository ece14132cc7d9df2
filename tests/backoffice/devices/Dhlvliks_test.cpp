/*
 * Tests the device list module TDmHLVListaKas against a test database. It covers the statement
 * sent for each mode, filter and sort order, and the rows and display texts that come back. It
 * also covers which devices each mode keeps depending on the drivers and parameter 379, plus the
 * settings side: summaries, defaults written to the registry and schedule entries. The ListaKas
 * fixture adds two warehouses, inserts devices through Kasa and reads listed numbers through
 * Numery. Ustawienia adds a schedule module and a helper that appends tagged context parameters.
 */
#include "backoffice/devices/Dhlvliks.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvhmsk.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using namespace hlvtest;

namespace {

struct ListaKas : ::testing::Test, UrzadzeniaNaBazie {
  ListaKas() {
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (1, 'Główny'), (2, 'Drugi')");
    WyczyscKomunikaty();
  }
  // Inserts a device named "U" followed by its number and returns its KasaId, taken as the highest
  // one. The defaults give an active device in warehouse 1 with no workstation.
  int Kasa(int rodzaj, const std::string& typ, int numer, int aktywny = 1, const std::string& stanowisko = "",
           int magId = 1) {
    W.Sql->Exec("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko) values (" +
                std::to_string(magId) + ", " + std::to_string(numer) + ", 'U" + std::to_string(numer) + "', " +
                std::to_string(rodzaj) + ", '" + typ + "', " + std::to_string(aktywny) + ", '" + stanowisko + "')");
    return std::stoi(W.Scalar("select max(KasaId) from Kasa"));
  }
  std::unique_ptr<TDmHLVListaKas> NowaLista(char tryb) {
    return TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), tryb, nullptr, nullptr, nullptr);
  }
  // Reads the Numer column by positioning the query on each row in order.
  static std::vector<int> Numery(TDmHLVListaKas* L) {
    std::vector<int> W;
    for (int i = 0; i < L->GetLiczbaElementow(); ++i) {
      L->SetPozycja(i);
      W.push_back(L->Query->FieldByName("Numer")->GetAsInteger());
    }
    return W;
  }
};

TEST_F(ListaKas, TheListStatementPerModeRunsOnTheServer) {
  // Three devices: active till 1, active kind 3 device 2 and inactive till 3.
  Kasa(1, "", 1);
  Kasa(3, "", 2);
  Kasa(1, "", 3, 0);
  // Activity filter 0 adds K.Aktywny <> 0, 1 adds K.Aktywny = 0 and 2 adds nothing. Every order
  // ends on K.KasaId, so rows with equal keys always come back in the same order.
  struct {
    char Tryb;
    unsigned char Aktywne;
    bool Stanowisko;
    const char* Pole;
    bool Rosnaco;
    const char* Koniec;  // the statement from its kind list on
    std::vector<int> Numery;
  } Przypadki[] = {
      {0, 0, false, "Numer", true, "1)\r\nand   K.Aktywny <> 0\r\norder by K.Numer asc, K.KasaId asc", {1}},
      {4, 2, false, "Numer", false, "1, 3)\r\norder by K.Numer desc, K.KasaId asc", {3, 2, 1}},
      {4, 1, false, "NazwaMagazynu", true,
       "1, 3)\r\nand   K.Aktywny = 0\r\norder by NazwaMagazynu asc, K.Numer asc, K.KasaId asc", {3}},
      {3, 0, true, "Rodzaj", false, "3)\r\nand   K.Aktywny <> 0\r\nand   K.Stanowisko = '#'\r\norder by K.KasaId asc", {}},
      {5, 0, false, "PoziomCen", true,
       "1, 2, 4, 5, 6)\r\nand   K.Aktywny <> 0\r\norder by KP.ParWartosc asc, K.Numer asc, K.KasaId asc", {1}},
      {4, 2, false, "Typ", true, "1, 3)\r\norder by K.Typ asc, K.Numer asc, K.KasaId asc", {1, 2, 3}},
      {4, 2, false, "Stanowisko", true, "1, 3)\r\norder by Stanowisko asc, K.Numer asc, K.KasaId asc", {1, 2, 3}},
      {4, 2, false, "Aktywny", false, "1, 3)\r\norder by K.Aktywny desc, K.Numer asc, K.KasaId asc", {1, 2, 3}},
      {4, 2, false, "KasaId", false, "1, 3)\r\norder by K.KasaId desc", {3, 2, 1}},
      {4, 2, false, "Nazwa", true, "1, 3)\r\norder by K.Nazwa asc, K.KasaId asc", {1, 2, 3}},
  };
  // Devices are joined to their warehouse, and the PoziomCen parameter by outer join, so devices
  // without that parameter still appear.
  const std::string Poczatek =
      "select K.*, M.Nazwa as NazwaMagazynu, KP.ParWartosc as PoziomCen\r\n"
      "from Magazyn M, Kasa K left outer join KasPar KP on (KP.KasaId = K.KasaId and KP.ParNazwa = 'PoziomCen')\r\n"
      "where K.MagId = M.MagId\r\nand   K.Rodzaj in (";
  for (auto& P : Przypadki) {
    auto L = NowaLista(P.Tryb);
    L->FiltrAktywnych = P.Aktywne;
    L->TylkoTegoStanowiska = P.Stanowisko;
    L->SetPoleSortowania(P.Pole);
    L->SetSortowanieRosnace(P.Rosnaco);
    // Wyczysc empties Otwarte, so its last entry is the statement of this refresh.
    Wyczysc();
    L->Odswiez();
    std::string Oczekiwany = Poczatek + P.Koniec;
    // The '#' in the expected text stands for this workstation's name, as in the mode 3 case's
    // K.Stanowisko clause.
    if (const size_t H = Oczekiwany.find('#'); H != std::string::npos) Oczekiwany.replace(H, 1, B->GetNazwaStanowiska());
    ASSERT_FALSE(Otwarte.empty());
    EXPECT_EQ(Otwarte.back(), Oczekiwany) << int(P.Tryb) << " " << P.Pole;
    EXPECT_EQ(Numery(L.get()), P.Numery) << int(P.Tryb) << " " << P.Pole;
  }
  // No kind let through: empty, and the list is not asked of the server.
  auto L = NowaLista(4);
  // Removing both kinds that mode 4 lets through leaves no kind at all.
  L->FiltrRodzajow.Usun(1);
  L->FiltrRodzajow.Usun(3);
  Wyczysc();
  L->Odswiez();
  EXPECT_EQ(L->GetLiczbaElementow(), 0);
  for (const std::string& S : Otwarte) EXPECT_EQ(S.find("K.Rodzaj in"), std::string::npos) << S;
}

TEST_F(ListaKas, TillsWithScaleDriversBecomeScalesOnceOnly) {
  // A till with type " wg_dibal " becomes Rodzaj 2 on the first refresh despite the lower case and
  // spaces, while "KS_X" stays 1.
  const int A = Kasa(1, " wg_dibal ", 1);
  const int Bb = Kasa(1, "KS_X", 2);
  NowaLista(0)->Odswiez();
  EXPECT_EQ(W.Scalar("select Rodzaj from Kasa where KasaId = " + std::to_string(A)), "2");
  EXPECT_EQ(W.Scalar("select Rodzaj from Kasa where KasaId = " + std::to_string(Bb)), "1");
  // A device added after that refresh keeps Rodzaj 1 on the next one.
  const int C = Kasa(1, "WG_Medesa", 3);
  NowaLista(0)->Odswiez();
  EXPECT_EQ(W.Scalar("select Rodzaj from Kasa where KasaId = " + std::to_string(C)), "1");
  // The Rodzaj update leaves no transaction open.
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(ListaKas, DisplayTextsOfTheRows) {
  M->Sterowniki = nullptr;
  const int A = Kasa(1, "KS_X", 1);
  Kasa(1, "", 2, 0);
  W.Sql->Exec("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (" + std::to_string(A) + ", 'PoziomCen', '2')");
  auto L = NowaLista(0);
  // Filter 2 lists active and inactive devices alike.
  L->FiltrAktywnych = 2;
  L->SetPoleSortowania("Numer");
  L->Odswiez();
  ASSERT_EQ(L->GetLiczbaElementow(), 2);
  L->SetPozycja(0);
  // No driver list: the raw code name shows.
  EXPECT_EQ(L->Query->FieldByName("Typ")->GetDisplayText(), "KS_X");
  // A PoziomCen value of '2' shows as "noc.", and a missing value as empty text. The description
  // is the number in brackets followed by the name.
  EXPECT_EQ(L->Query->FieldByName("PoziomCen")->GetDisplayText(), "noc.");
  EXPECT_EQ(L->Query->FieldByName("Rodzaj")->GetDisplayText(), "Kasa");
  EXPECT_EQ(L->Query->FieldByName("Aktywny")->GetDisplayText(), "aktywna");
  EXPECT_EQ(L->GetOpisBiezacego(), "[1] U1");
  L->SetPozycja(1);
  EXPECT_EQ(L->Query->FieldByName("Typ")->GetDisplayText(), "<nie wybrany>");
  EXPECT_EQ(L->Query->FieldByName("PoziomCen")->GetDisplayText(), "");
  EXPECT_EQ(L->Query->FieldByName("Aktywny")->GetDisplayText(), "usunięta");
}

TEST_F(ListaKas, TheCapabilityFilterKeepsWhatTheDriversCanDo) {
  // Without a driver list no capability can be checked, so every capability mode, 10 included,
  // lists nothing.
  M->Sterowniki = nullptr;
  Kasa(1, "KS_A", 1);
  Kasa(3, "DF_G", 2);
  Kasa(6, "ES", 3);
  Kasa(5, "LK", 4);
  Kasa(1, "KS_Brak", 5);
  // Without a driver list.
  for (char Tryb : {2, 6, 7, 8, 9, 11, 12, 13}) {
    auto L = NowaLista(Tryb);
    L->Odswiez();
    EXPECT_EQ(L->GetLiczbaElementow(), 0) << int(Tryb);
  }
  auto L10 = NowaLista(10);
  L10->Odswiez();
  EXPECT_EQ(L10->GetLiczbaElementow(), 0);

  M->Sterowniki = &Lista;
  // Ks has properties 103 and 105 set and is the current driver, and Df is marked with
  // DrukarkaGrupy.
  FalszywySterownik Ks(1, "KS_A", "Kasa A"), Df(5, "DF_G", "Drukarka G"), Es(11, "ES"), Lk(10, "LK");
  Df.R.DrukarkaGrupy = 1;
  for (FalszywySterownik* S : {&Ks, &Df, &Es, &Lk}) Dodaj(*S);
  Ks.Wlasciwosci = {{103, "1"}, {105, "1"}};
  FalszywySterownik::Biezacy = &Ks;
  // Parameter 379 never set: the till server serves everything, not only
  // the online price checkers, so the export and import modes list devices.
  TMCfgParam* P379 = M->ParametrKonfiguracji(379, true);
  // For example, mode 2 lists only the kind 3 device served by Df, mode 13 only the LK device 4,
  // and mode 1 nothing.
  struct {
    char Tryb;
    std::vector<int> Numery;
  } Przypadki[] = {{0, {1, 5}}, {1, {}}, {2, {2}}, {6, {1, 3}}, {7, {1, 3}},
                   {8, {1}},    {9, {1}}, {12, {1, 3}}, {13, {4}}};
  for (auto& P : Przypadki) {
    auto L = NowaLista(P.Tryb);
    L->SetPoleSortowania("Numer");
    L->Odswiez();
    EXPECT_EQ(Numery(L.get()), P.Numery) << int(P.Tryb);
  }
  // Served by the till server only as online checkers: no automatic
  // export, and the export only for this workstation's devices.
  P379->SetAsInteger(1);
  auto L7 = NowaLista(7);
  L7->Odswiez();
  EXPECT_EQ(L7->GetLiczbaElementow(), 0);
  W.Sql->Exec("update Kasa set Stanowisko = '" + B->GetNazwaStanowiska() + "' where Numer = 3");
  auto L6 = NowaLista(6);
  L6->Odswiez();
  EXPECT_EQ(Numery(L6.get()), std::vector<int>{3});

  auto L = NowaLista(0);
  L->SetPoleSortowania("Numer");
  L->Odswiez();
  L->SetPozycja(0);
  // With a driver list the driver's name replaces the code. KS_Brak has no driver and shows "<nie
  // wybrany>", while its stored type is left unchanged.
  EXPECT_EQ(L->Query->FieldByName("Typ")->GetDisplayText(), "Kasa A");
  L->SetPozycja(1);
  EXPECT_EQ(L->Query->FieldByName("Typ")->GetDisplayText(), "<nie wybrany>");
  EXPECT_EQ(W.Scalar("select Typ from Kasa where Numer = 5"), "KS_Brak");

  // The devices the till server serves at this workstation, by program.
  W.Sql->Exec("update Kasa set Stanowisko = '" + B->GetNazwaStanowiska() + "'");
  const int Typ = B->GetTypAplikacji();
  // Application type 7 lists 1, 3 and 4 with 379 at 0 but only 4 with 379 at 1. Type 3 lists 1 and
  // 3 only with 379 at 1, and type 21 lists nothing.
  struct {
    int TypAplikacji, P;
    std::vector<int> Numery;
  } Serwer[] = {{7, 0, {1, 3, 4}}, {7, 1, {4}}, {3, 1, {1, 3}}, {3, 0, {}}, {21, 1, {}}};
  for (auto& S : Serwer) {
    // The application type is overridden in the database state and restored after the loop, so
    // later tests see the original.
    hlvtest::StanBazy(B).TypAplikacji() = S.TypAplikacji;
    P379->SetAsInteger(S.P);
    auto L11 = NowaLista(11);
    L11->SetPoleSortowania("Numer");
    L11->Odswiez();
    EXPECT_EQ(Numery(L11.get()), S.Numery) << S.TypAplikacji << "/" << S.P;
  }
  hlvtest::StanBazy(B).TypAplikacji() = Typ;
}

TEST_F(ListaKas, AReceiptForADocumentComesFromFiscalPrintersAndTills) {
  HLVZarejestrujDokumenty();
  M->Sterowniki = nullptr;
  Kasa(1, "KS_A", 1);
  Kasa(3, "", 2);
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  // In mode 10 with a document, kind 3 is always allowed. Kind 1 is dropped when TypDok is 8 and
  // either Opcja3 is set or Opcja1 is 4, as TylkoDrukarki computes.
  D->SetTypDok(21);
  struct {
    int16_t TypDok;
    int32_t Opcja1, Opcja3;
    std::vector<int> Numery;
  } Przypadki[] = {{21, 0, 0, {2}}, {8, 0, 1, {2}}, {8, 4, 0, {2}}, {8, 1, 0, {2}}};
  for (auto& P : Przypadki) {
    D->SetTypDok(P.TypDok);
    D->SetOpcja1(P.Opcja1);
    D->SetOpcja3(P.Opcja3);
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), 10, nullptr, D.get(), nullptr);
    const bool TylkoDrukarki = P.TypDok == 8 && (P.Opcja3 != 0 || P.Opcja1 == 4);
    EXPECT_EQ(L->DozwoloneRodzaje().Zawiera(1), !TylkoDrukarki) << P.TypDok << "/" << P.Opcja1;
    EXPECT_TRUE(L->DozwoloneRodzaje().Zawiera(3));
    L->SetPoleSortowania("Numer");
    L->Odswiez();
    EXPECT_EQ(Numery(L.get()), P.Numery);
  }
  // Without a document only tills whose driver hands receipts over.
  auto L = NowaLista(10);
  EXPECT_FALSE(L->DozwoloneRodzaje().Zawiera(3));
}

TEST_F(ListaKas, ARowComesFromTheDeviceAndItsWarehouse) {
  M->Sterowniki = nullptr;
  const int A = Kasa(2, "", 7, 1, "ST", 2);
  // Device 8 points at warehouse 99, which has no row.
  const int Bb = Kasa(2, "", 8, 1, "", 99);  // a warehouse that is gone
  auto L = NowaLista(5);
  // Kind 2 is taken out of mode 5's filter, so the refresh lists neither device. The rows come
  // only from DodajWiersz, which returns the added row's position.
  L->FiltrRodzajow.Usun(2);
  L->Odswiez();
  L->SetPozycja(L->DodajWiersz(A));
  EXPECT_EQ(L->Query->FieldByName("NazwaMagazynu")->GetAsString(), "Drugi");
  EXPECT_EQ(L->Query->FieldByName("Stanowisko")->GetAsString(), "ST");
  EXPECT_EQ(L->GetOpisBiezacego(), "[7] U7");
  L->SetPozycja(L->DodajWiersz(Bb));
  // A device whose warehouse is missing still gets a row, with an empty warehouse name.
  EXPECT_EQ(L->Query->FieldByName("NazwaMagazynu")->GetAsString(), "");
  EXPECT_EQ(L->Query->FieldByName("Numer")->GetAsInteger(), 8);
  // Deleting from the list deactivates; restoring brings the device back.
  EXPECT_TRUE(L->UsunElement(A));
  EXPECT_EQ(W.Scalar("select Aktywny from Kasa where KasaId = " + std::to_string(A)), "0");
  EXPECT_TRUE(L->PrzywrocElement(A));
  EXPECT_EQ(W.Scalar("select Aktywny from Kasa where KasaId = " + std::to_string(A)), "1");
}

// Only 1 takes "sekundę". Non-negative numbers ending in 2 to 4, except those ending in 12 to 14,
// take "sekundy", and the rest take "sekund". So 22 and 122 take "sekundy", while 21, 101, 112,
// 212 and also -2 take "sekund".
TEST(SlowaPolicz, PolishCountedWords) {
  struct {
    int V;
    const char* Sekund;
  } Przypadki[] = {{0, " sekund"},   {1, " sekundę"},  {2, " sekundy"},  {4, " sekundy"},   {5, " sekund"},
                   {11, " sekund"},  {12, " sekund"},  {14, " sekund"},  {21, " sekund"},   {22, " sekundy"},
                   {101, " sekund"}, {102, " sekundy"}, {111, " sekund"}, {112, " sekund"},  {113, " sekund"},
                   {114, " sekund"}, {122, " sekundy"}, {212, " sekund"}, {-2, " sekund"}};
  for (auto& P : Przypadki) EXPECT_EQ(SlowoSekund(P.V), P.Sekund) << P.V;
  // Minutes follow the same forms: 3 gives "minuty" and 113 gives "minut".
  EXPECT_EQ(SlowoMinut(113), " minut");
  EXPECT_EQ(SlowoMinut(3), " minuty");
}

struct Ustawienia : ListaKas {
  std::unique_ptr<TDmHLVHarmonogramKolv> Hm = TDmHLVWDBase::Utworz<TDmHLVHarmonogramKolv>(M.get());
  // Appends a context parameter with a name, value and tag. The defaults test shows that tag 1
  // parameters are saved and tag 0 ones are not.
  static TMCfgParam* Param(TMConfig* c, const std::string& n, const std::string& w, int tag = 0) {
    TMCfgParam* P = c->Params()->Add();
    P->SetName(n);
    P->SetValue(w);
    P->Tag = tag;
    return P;
  }
};

TEST_F(Ustawienia, Summaries) {
  auto L = NowaLista(7);
  // The mode 7 summary takes both parameters and the device count, each with its own plural form:
  // 22 sekundy, 3 urządzeń, 5 minut.
  Param(L->CfgKontekst, "SprawdzanieEksportuAutomatycznego", "22");
  Param(L->CfgKontekst, "WstrzymanieEksportuAutomatycznego", "5");
  std::string T, Tytul;
  ASSERT_TRUE(L->Podsumowanie(3, T, Tytul));
  EXPECT_EQ(T, "Sprawdzanie co 22 sekundy dla 3 urządzeń.\r\nW razie wystąpienia błędu eksportu, sprawdzanie "
               "wstrzymane na 5 minut");
  L->CfgKontekst->FindParam("SprawdzanieEksportuAutomatycznego")->SetValue("1");
  L->Podsumowanie(1, T, Tytul);
  // One second and one device use the singular forms.
  EXPECT_EQ(T.substr(0, 41), "Sprawdzanie co 1 sekundę dla 1 urządzenia");
  L->Podsumowanie(0, T, Tytul);
  EXPECT_EQ(T, "Nie wybrano urządzeń. Automatyczny eksport wyłączony.");

  auto L9 = NowaLista(9);
  TMCfgParam* X = Param(L9->CfgKontekst, "OkresImportuAutomatycznego", "2.5");
  // Mode 9 writes the period with a decimal comma, so 2.5 gives "2,5 minuty". 5.004 is shown as 5
  // and takes "minut".
  for (auto [Wartosc, Tekst] : std::vector<std::pair<const char*, const char*>>{
           {"2.5", "Import co 2,5 minuty z 1 kasy."}, {"21", "Import co 21 minut z 1 kasy."},
           {"22", "Import co 22 minuty z 1 kasy."}, {"1", "Import co 1 minutę z 1 kasy."},
           {"5.004", "Import co 5 minut z 1 kasy."}}) {
    X->SetValue(Wartosc);
    L9->Podsumowanie(1, T, Tytul);
    EXPECT_EQ(T, Tekst) << Wartosc;
  }
  EXPECT_EQ(Tytul, "Okresowy import danych o sprzedaży");

  // Mode 12 asks even with nothing marked.
  auto L12 = TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), 12, nullptr, nullptr, nullptr);
  // Price level 0 is named "detaliczny" in the question text checked below.
  Param(L12->CfgKontekst, "PoziomCen", "0");
  TQelSetOfCoords Nic(10);
  OdpowiedzNaKomunikat(Ok);
  EXPECT_TRUE(ZatwierdzWOknie(L12.get(), 5, &Nic));
  ASSERT_EQ(PokazaneKomunikaty().size(), 1u);
  EXPECT_EQ(PokazaneKomunikaty()[0].Tekst, "Zmiana poziomu cen na detaliczny dla 0 urządzeń.");
  EXPECT_EQ(PokazaneKomunikaty()[0].Tytul, "Zmiana poziomu cen");
  // Mode 8 gives no summary.
  EXPECT_FALSE(NowaLista(8)->Podsumowanie(1, T, Tytul));
}

TEST_F(Ustawienia, DefaultsKeepTheMarkedDevicesInTheRegistry) {
  auto L = NowaLista(8);
  Param(L->CfgKontekst, "Zapisywany", "abc", 1);
  Param(L->CfgKontekst, "Inny", "x", 0);
  TQelSetOfIntegers Piec(10), Dwa(10);
  for (int I : {11, 12, 13, 14, 15}) Piec.Add(I);
  for (int I : {21, 22}) Dwa.Add(I);
  // The first save writes ImportId0 to ImportId4. The second, with two ids, rewrites ImportId0 and
  // ImportId1 and removes ImportId2, but ImportId3 and ImportId4 from the first save remain.
  L->ZapiszKontekstJakoDomyslny(&Piec);
  L->ZapiszKontekstJakoDomyslny(&Dwa);
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("\\" + HLVKluczRejestru + "\\Kontekst\\" + B->GetNazwaPolaczenia()));
  EXPECT_EQ(R.ReadInteger("ImportId0"), 21);
  EXPECT_EQ(R.ReadInteger("ImportId1"), 22);
  EXPECT_FALSE(R.ValueExists("ImportId2"));
  EXPECT_EQ(R.ReadInteger("ImportId3"), 14);
  EXPECT_EQ(R.ReadInteger("ImportId4"), 15);
  EXPECT_EQ(R.ReadString("Zapisywany"), "abc");
  EXPECT_FALSE(R.ValueExists("Inny"));
  R.CloseKey();

  // An export other than the open shift's asks first; No keeps the registry.
  auto L6 = NowaLista(6);
  // A mode 6 export with RodzajTransmisji 2 asks first. No raises EAbort before any export id or
  // the parameter is written.
  Param(L6->CfgKontekst, "RodzajTransmisji", "2", 1);
  OdpowiedzNaKomunikat(Nie);
  EXPECT_THROW(L6->ZapiszKontekstJakoDomyslny(&Dwa), EAbort);
  ASSERT_TRUE(R.OpenKeyReadOnly("\\" + HLVKluczRejestru + "\\Kontekst\\" + B->GetNazwaPolaczenia()));
  EXPECT_FALSE(R.ValueExists("EksportId0"));
  EXPECT_FALSE(R.ValueExists("RodzajTransmisji"));
}

TEST_F(Ustawienia, MovingAScheduleEntryIsOneChange) {
  TQelSetOfIntegers Urz(10);
  Urz.Add(4);
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), 6, Hm.get(), nullptr, nullptr);
  Param(L->CfgKontekst, "RodzajTransmisji", "0");
  Hm->DodajWpis(0, 8, 0, 3, L->CfgKontekst, &Urz, true);
  // The entry added for day 0 at 8:00 is moved to day 1 at 8:00. StanWpisu 2 and the previous day
  // and hour identify the entry being moved.
  L->StanWpisu = 2;
  L->PoprzedniDzienTygodnia = 0;
  L->PoprzedniaGodzina = 8;
  L->SetDzienTygodnia(1);
  L->SetGodzina(8);
  auto Wpisy = [&] {
    return Liczba("select count(*) from Konfig where ParGrupa = 'HarmonogramKolv' and ParNazwa like 'N%'");
  };
  // The deletion fails: the new entry goes with it.
  W.Sql->Exec("create function nie_usuwaj() returns trigger language plpgsql as $$ begin "
              "if old.ParNazwa = 'N008003' then raise exception 'zablokowane'; end if; return old; end $$");
  W.Sql->Exec("create trigger nie_usuwaj before delete on Konfig for each row execute function nie_usuwaj()");
  EXPECT_ANY_THROW(L->ZapiszWpisHarmonogramu(&Urz));
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Wpisy(), 1);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParNazwa = 'N108003'"), 0);
  W.Sql->Exec("drop trigger nie_usuwaj on Konfig");
  // Without the trigger the move replaces the entry: there is still one entry, now N108003, and a
  // change record with Akcja 193 describes it.
  L->ZapiszWpisHarmonogramu(&Urz);
  EXPECT_EQ(Wpisy(), 1);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParNazwa = 'N108003'"), 1);
  EXPECT_EQ(W.Scalar("select Tekst from Zmiana where Akcja = 193"), "pn:08:00/eksp.");
}

TEST_F(Ustawienia, OkConfirmsTheSummaryAndWritesTheScheduleEntry) {
  TQelSetOfCoords Wybor(10);
  Wybor.Add(-1, 4);
  Wybor.Add(-1, 5);
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKas>(M.get(), 9, Hm.get(), nullptr, nullptr);
  Param(L->CfgKontekst, "OkresImportuAutomatycznego", "2.5");
  // Day 9 is clamped to 6 and minute -3 to 0.
  L->SetDzienTygodnia(9);
  L->SetGodzina(7);
  L->SetMinuta(-3);
  EXPECT_EQ(L->DzienTygodnia, 6);
  EXPECT_EQ(L->Minuta, 0);
  // Cancel at the summary question writes no schedule entry.
  OdpowiedzNaKomunikat(Anuluj);
  EXPECT_FALSE(ZatwierdzWOknie(L.get(), 5, &Wybor));
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'HarmonogramKolv'"), 0);
  OdpowiedzNaKomunikat(Ok);
  // With Ok the confirmation succeeds. The second message is this summary with the "(planowanie)"
  // title, and the schedule stores 5 under U6070000001.
  EXPECT_TRUE(ZatwierdzWOknie(L.get(), 5, &Wybor));
  const auto K = PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 2u);
  EXPECT_EQ(K[1].Tekst, "Import co 2,5 minuty z 2 kas.");
  EXPECT_EQ(K[1].Tytul, "Okresowy import danych o sprzedaży (planowanie)");
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParNazwa = 'U6070000001'"), "5");
  // A window that picks one confirms nothing and writes nothing.
  WyczyscKomunikaty();
  EXPECT_TRUE(ZatwierdzWOknie(L.get(), 1, &Wybor));
  EXPECT_TRUE(PokazaneKomunikaty().empty());

  // A sales import for another day than today asks first.
  auto L8 = NowaLista(8);
  // An import date in 2020 is not today, so mode 8 asks with default button 2 and No keeps the
  // window. With today's date it confirms without another message.
  Param(L8->CfgKontekst, "DataImportu", "20200101000000000");
  OdpowiedzNaKomunikat(Nie);
  EXPECT_FALSE(ZatwierdzWOknie(L8.get(), 5, &Wybor));
  EXPECT_EQ(PokazaneKomunikaty().back().DomyslnyPrzycisk, 2);
  L8->CfgKontekst->FindParam("DataImportu")->SetAsDateTime(TdtTools().Date());
  EXPECT_TRUE(ZatwierdzWOknie(L8.get(), 5, &Wybor));
  EXPECT_EQ(PokazaneKomunikaty().size(), 1u);
}

TEST_F(Ustawienia, ContextParametersShownForTheModeAndTheMarkedDevices) {
  FalszywySterownik Ks(1, "KS_A");
  // Driver KS_A declares a parameter Wlasny under 103.
  Ks.Parametry[103] = {{"Wlasny", "", "", "", "", 1, 0}};
  Dodaj(Ks);
  const int A = Kasa(1, "KS_A", 1);
  const int Bb = Kasa(1, "", 2);
  M->ParametrKonfiguracji(379, true)->SetAsInteger(0);
  auto L = NowaLista(6);
  for (const char* N : {"RodzajTransmisji", "PoziomCen", "DataParagonu", "NumerParagonu", "Wlasny"})
    Param(L->CfgKontekst, N, "0")->SetVisible(true);
  L->Odswiez();
  TQelSetOfIntegers Zaznaczone(10);
  Zaznaczone.Add(Bb);
  // With only device Bb marked, whose type is empty, RodzajTransmisji alone stays visible.
  UstawWidocznoscParametrowKontekstu(L.get(), nullptr, &Zaznaczone);
  auto Widoczne = [&] {
    std::vector<std::string> W;
    for (int i = 0; i < L->CfgKontekst->Params()->Count(); ++i)
      if (L->CfgKontekst->Params()->GetParams(i)->Visible()) W.push_back(L->CfgKontekst->Params()->GetParams(i)->Name());
    return W;
  };
  EXPECT_EQ(Widoczne(), std::vector<std::string>{"RodzajTransmisji"});
  // The type match ignores case and surrounding spaces but looks only at marked devices, so " ks_a
  // " matches only once A is marked.
  EXPECT_FALSE(CzyJestUrzadzenieOTypie(L.get(), " ks_a ", &Zaznaczone));
  Zaznaczone.Add(A);
  EXPECT_TRUE(CzyJestUrzadzenieOTypie(L.get(), " ks_a ", &Zaznaczone));
  UstawWidocznoscParametrowKontekstu(L.get(), nullptr, &Zaznaczone);
  // Marking A also shows its driver's Wlasny parameter.
  EXPECT_EQ(Widoczne(), (std::vector<std::string>{"RodzajTransmisji", "Wlasny"}));
  Zaznaczone.Clear();
  // With nothing marked, no parameter stays visible.
  UstawWidocznoscParametrowKontekstu(L.get(), nullptr, &Zaznaczone);
  EXPECT_TRUE(Widoczne().empty());
}

}  // namespace
