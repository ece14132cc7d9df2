/*
 * Tests the driver library layer over fake drivers whose HLVRekordSterownika record holds a
 * function pointer per driver call. Several tests copy the fake's record and replace or clear one
 * pointer, which makes the driver give a custom answer or lack a function. The areas covered are
 * library lookup by kind and code, reply buffers, capability checks, and driver messages turned
 * into chained errors. Also covered are the till scale poll, the EDI calls, the typed parameters
 * declared by a driver and their clamping, loading driver files, and the fiscal printer's rate
 * download and sessions.
 */
#include "backoffice/devices/Uhlvdlll.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/DynLib.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using hlvtest::FalszywySterownik;
using hlvtest::KodBledu;

namespace {

TEST(ListaBibliotek, LookupsTrimIgnoreCaseAndCountPositionsWithinTheKind) {
  // B's code has spaces and lower case, and C shares it under kind 5.
  FalszywySterownik A(1, "KS_A"), B(1, " ks_b "), C(5, "KS_B");
  THLVBibliotekiUrzadzen L;
  L.Dodaj(std::make_unique<THLVBibliotekaSterownika>(&A.R));
  auto* Bb = L.Dodaj(std::make_unique<THLVBibliotekaSterownika>(&B.R));
  auto* Cc = L.Dodaj(std::make_unique<THLVBibliotekaSterownika>(&C.R));
  int Poz = 99;
  // The lookup trims and ignores case, and Poz counts within the kind: B is the second kind-1
  // library, so it gets 1.
  EXPECT_EQ(ZnajdzBibliotekePoKodzie(&L, 1, "KS_B", &Poz), Bb);
  EXPECT_EQ(Poz, 1);
  EXPECT_EQ(ZnajdzBibliotekePoKodzie(&L, 5, "ks_b", &Poz), Cc);
  EXPECT_EQ(Poz, 0);
  // A blank code finds nothing and sets Poz to -1.
  EXPECT_EQ(ZnajdzBibliotekePoKodzie(&L, 1, "  ", &Poz), nullptr);
  EXPECT_EQ(Poz, -1);
  EXPECT_EQ(ZnajdzBibliotekePoKodzie(&L, 1, "KS_C", &Poz), nullptr);
  EXPECT_EQ(Poz, 1);
  EXPECT_EQ(IleBibliotekTypu(&L, 1), 2);
  // Positions are zero-based within the kind, so position 2 of two kind-1 libraries is past the
  // end.
  EXPECT_EQ(BibliotekaTypu(&L, 1, 1), Bb);
  EXPECT_EQ(BibliotekaTypu(&L, 1, 2), nullptr);
  // A null list counts zero, finds nothing and sets Poz to -1.
  EXPECT_EQ(IleBibliotekTypu(nullptr, 1), 0);
  EXPECT_EQ(IleBibliotek(nullptr), 0);
  EXPECT_EQ(BibliotekaTypu(nullptr, 1, 0), nullptr);
  EXPECT_EQ(ZnajdzBibliotekePoNazwie(nullptr, 1, "x", &Poz), nullptr);
  EXPECT_EQ(Poz, -1);
}

TEST(Bufory, AFullBufferGivesThreeHundredCharactersAndAnUntouchedPreparedOneNothing) {
  FalszywySterownik S(1, "KS");
  THLVBibliotekaSterownika B(&S.R);
  S.SurowyBufor = true;
  S.SurowaOdpowiedz = std::string(301, 'x');
  // The raw answer is 301 characters long and only 300 come back.
  EXPECT_EQ(WlasciwoscBiblioteki(&B, 3), std::string(300, 'x'));

  HLVRekordSterownika R = S.R;
  // This poll writes a weight but never touches the code buffer, yet Kod still comes back empty
  // rather than "?".
  R.HLVDLLWPKSprawdzOdpowiedz = [](intptr_t, double* w, char*) -> int32_t {
    *w = 1.5;
    return 2;
  };
  THLVBibliotekaSterownika W(&R);
  bool Stabilna = false;
  long double Waga = 0;
  std::string Kod = "?";
  EXPECT_TRUE(WpkSprawdzOdpowiedz(&W, this, 7, Stabilna, Waga, Kod));
  EXPECT_TRUE(Stabilna);
  EXPECT_EQ(Waga, 1.5L);
  EXPECT_EQ(Kod, "");
}

TEST(Bufory, CapabilitiesAreAskedAtEveryTestAndMissingInformationMeansNo) {
  FalszywySterownik S(6, "SP");
  THLVBibliotekaSterownika B(&S.R);
  EXPECT_FALSE(CzyCecha601(&B));
  EXPECT_TRUE(CzyBezCechy601(&B));
  // The value " 1 " counts as yes after trimming, and the change after the first call shows the
  // property is asked each time.
  S.Wlasciwosci[601] = " 1 ";
  EXPECT_TRUE(CzyCecha601(&B));
  EXPECT_FALSE(CzyBezCechy601(&B));
  EXPECT_FALSE(CzyKasaZCecha102(&B));
  HLVRekordSterownika R = S.R;
  // With no properties function the description is empty, every capability reads as no, and the
  // "without" check reads as yes.
  R.HLVDLLWlasciwosci = nullptr;
  R.Rodzaj = 1;
  THLVBibliotekaSterownika Bez(&R);
  EXPECT_EQ(OpisDodatkowyBiblioteki(&Bez), "");
  EXPECT_FALSE(CzyKasaZCecha103(&Bez));
  EXPECT_TRUE(CzyBezCechy601(&Bez));
}

TEST(Komunikaty, TheLastMessageComesOnTopWithTheEarlierInsideIt) {
  FalszywySterownik S(5, "DF");
  THLVBibliotekaSterownika B(&S.R);
  int W = 0;
  // The first letter of each message is its kind and is stripped from the text. The last error,
  // "EBłąd", is raised on top with 2321, and "wUwaga" is chained inside with 2371. The blank
  // entries and "x" add nothing.
  S.Komunikaty[&W] = {"  ", "wUwaga", "x", "EBłąd", " "};
  try {
    ZglosKomunikatyBiblioteki(&B, &W, 2321, 2371);
    FAIL() << "nothing raised";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2321);
    EXPECT_EQ(E.Tekst, "Błąd");
    // The description is prefixed with the fake's kind-5 device name.
    EXPECT_EQ(E.GetDescription(), "[Drukarka fiskalna]:\r\nBłąd");
    auto* Wew = dynamic_cast<EHLVWDError*>(E.InnerException());
    ASSERT_NE(Wew, nullptr);
    EXPECT_EQ(Wew->Code, 2371);
    EXPECT_EQ(Wew->Tekst, "Uwaga");
    EXPECT_EQ(Wew->InnerException(), nullptr);
  }
  // Neither these sets nor an empty list raise anything.
  for (std::vector<std::string> Puste : {std::vector<std::string>{"", " x"}, {"w", "  e  "}, {}}) {
    S.Komunikaty[&W] = Puste;
    EXPECT_NO_THROW(ZglosKomunikatyBiblioteki(&B, &W, 2321, 2371));
  }
  // Showing instead of raising goes on after the error is shown.
  std::vector<std::string> Pokazane;
  EMException::SetShowHandler([&](const std::exception* e) { Pokazane.push_back(e ? e->what() : ""); });
  S.Komunikaty[&W] = {"eZła stawka"};
  // The show variant hands the error to the show handler once and returns.
  EXPECT_NO_THROW(PokazKomunikatyBiblioteki(&B, &W, 2322, 2372));
  EMException::SetShowHandler(nullptr);
  EXPECT_EQ(Pokazane.size(), 1u);
}

TEST(SterownikWagiPrzyKasie, AnswersOfThePoll) {
  FalszywySterownik S(7, "WPK");
  THLVBibliotekaSterownika B(&S.R);
  intptr_t Sesja = 0;
  // The fake hands out session 7.
  EXPECT_TRUE(WpkOtworzSesje(&B, this, Sesja));
  EXPECT_EQ(Sesja, 7);
  bool Stabilna = true;
  long double Waga = 9;
  std::string Kod;
  struct {
    int32_t Odp;
    double W;
    bool Wynik, Stabilna;
    long double Waga;
    const char* Kod;
  } Przypadki[] = {
      {2, 0.0, true, false, 0, ""},        // stable but empty: still changing
      {2, 1.25, true, true, 1.25, "K1"},  //
      {1, 0.5, true, false, 0.5, ""},     //
      {0, 0.5, false, false, 0, ""},
  };
  for (auto& P : Przypadki) {
    S.Odpowiedz = P.Odp;
    S.Waga = P.W;
    S.KodWagi = "K1";
    EXPECT_EQ(WpkSprawdzOdpowiedz(&B, this, Sesja, Stabilna, Waga, Kod), P.Wynik) << P.Odp;
    EXPECT_EQ(Stabilna, P.Stabilna);
    EXPECT_EQ(Waga, P.Waga);
    EXPECT_EQ(Kod, P.Kod);
  }
  // An answer outside 0..2 and a zero session both end with EAbort.
  S.Odpowiedz = 7;
  EXPECT_THROW(WpkSprawdzOdpowiedz(&B, this, Sesja, Stabilna, Waga, Kod), EAbort);
  EXPECT_THROW(WpkSprawdzOdpowiedz(&B, this, 0, Stabilna, Waga, Kod), EAbort);
  // Opening again closes the open session first.
  EXPECT_TRUE(WpkOtworzSesje(&B, this, Sesja));
  EXPECT_EQ(S.Zamkniete, 1);
  // Closing zeroes Sesja, so the second close calls the driver no more, and the count stays at 2.
  WpkZamknijSesje(&B, Sesja);
  WpkZamknijSesje(&B, Sesja);
  EXPECT_EQ(S.Zamkniete, 2);
  EXPECT_EQ(Sesja, 0);
}

TEST(Edi, BuffersFlagsAndFailures) {
  FalszywySterownik S(4, "EDI");
  HLVRekordSterownika R = S.R;
  R.HLVDLLEdiPrzedEksportem = [](void*, void*, char* plik, char* filtr, char*, int32_t* f) -> int32_t {
    // The buffer already holds "42", so the result is "42.edi". The flag set to 5 reads as true.
    std::strcat(plik, ".edi");  // after the document id the program put there
    std::strcpy(filtr, "*.edi");
    *f = 5;
    return 1;
  };
  R.HLVDLLEdiImportujDokument = [](void*, void*, const char*, const char*) -> int32_t { return 0; };
  R.HLVDLLEdiUtworzListeWyboruImportu = [](void* k, void* w, const char*) -> int32_t {
    static_cast<FalszywySterownik*>(k)->Komunikaty[w] = {"eBrak pliku"};
    return 0;
  };
  THLVBibliotekaSterownika B(&R);
  std::string Plik, Filtr, Dodatek;
  bool Znacznik = false, Ok = false;
  EdiPrzedEksportem(&B, this, Plik, Filtr, Dodatek, Znacznik, Ok, 42);
  EXPECT_TRUE(Ok);
  EXPECT_TRUE(Znacznik);
  EXPECT_EQ(Plik, "42.edi");
  EXPECT_EQ(Filtr, "*.edi");
  EXPECT_EQ(Dodatek, "");
  // A failure without messages ends silently; with messages it raises them.
  EXPECT_THROW(EdiImportujDokument(&B, this, "a", "b"), EAbort);
  // The list call fails after leaving a message, so that message is raised with code 2307.
  EXPECT_EQ(KodBledu([&] { EdiUtworzListeWyboruImportu(&B, this, "lista"); }), 2307);
  bool EksportOk = true;
  EdiEksportujDokument(&B, this, "a", "b", EksportOk);  // the library lacks it
  EXPECT_FALSE(EksportOk);
  std::string Kod;
  EXPECT_FALSE(EdiKodWaluty(&B, this, Kod));
}

// ---- parameters

struct Parametry : ::testing::Test {
  TMConfig Cfg{nullptr};
  TMCfgParam* Dodaj(int32_t typ, const std::string& min, const std::string& max, const std::string& domyslna = "",
                    const TStrings* lista = nullptr) {
    // The static's address serves as the owner token for every added parameter; names run P0, P1
    // and so on by count.
    static int Token;
    DodajParametrBiblioteki(&Token, &Cfg, "P" + IntToStr(Cfg.Params()->Count()), "", domyslna, min, max, typ, 0,
                            lista);
    return Cfg.Params()->GetParams(Cfg.Params()->Count() - 1);
  }
};

TEST_F(Parametry, IntegerWithinItsLimits) {
  // Type 4 is an integer with limits 1 and 8; the default " 3 " is stored trimmed.
  TMCfgParam* P = Dodaj(4, "1", "8", " 3 ");
  EXPECT_EQ(P->Value(), "3");
  EXPECT_EQ(P->EditStyle(), mesUpDown);
  struct {
    const char* Tekst;
    const char* Zapis;
  } Przypadki[] = {{"12", "8"}, {"abc", "8"}, {"0", "1"}, {"5", "5"}, {"", "3"}, {" 7 ", "7"}};
  for (auto& K : Przypadki) {
    P->SetEditText(K.Tekst);
    EXPECT_EQ(P->Value(), K.Zapis) << K.Tekst;
  }
  // 2.5 is stored as 3.
  P->SetAsExtended(2.5L);
  EXPECT_EQ(P->Value(), "3");
  bool Dol = false;
  P->SetAsInteger(8);
  // Up at the maximum 8 stays at 8; down then steps to 7.
  P->RiseBtnClickEvent(Dol);
  EXPECT_EQ(P->Value(), "8");
  Dol = true;
  P->RiseBtnClickEvent(Dol);
  EXPECT_EQ(P->Value(), "7");
}

TEST_F(Parametry, DecimalKeepsItsDecimalsAndStepsToWholeNumbers) {
  // The number after | in each limit bounds the decimals: "5" gets two places and "5.1234" is cut
  // to three.
  TMCfgParam* P = Dodaj(8, "0|2", "100|3");
  struct {
    const char* Tekst;
    const char* Zapis;
  } Przypadki[] = {{"5", "5.00"}, {"5.1234", "5.123"}, {"5,5", "5.50"}, {"x", "5.50"},
                   {"-1", "0.00"}, {"100.0001", "100.00"}, {"", "100.00"}};
  for (auto& K : Przypadki) {
    P->SetEditText(K.Tekst);
    EXPECT_EQ(P->Value(), K.Zapis) << K.Tekst;
  }
  P->SetEditText("5.1234");
  EXPECT_EQ(P->GetDisplayText(), "5,123");
  struct {
    const char* Od;
    bool Dol;
    const char* Do;
  } Kroki[] = {{"5.5", false, "6.00"}, {"5", true, "4.00"}, {"5", false, "6.00"}, {"4.4", true, "4.00"},
               {"4.4", false, "5.00"}, {"0", true, "0.00"}};
  for (auto& K : Kroki) {
    P->SetValue(K.Od);
    bool Dol = K.Dol;
    P->RiseBtnClickEvent(Dol);
    EXPECT_EQ(P->Value(), K.Do) << K.Od << (K.Dol ? " down" : " up");
  }
  // A limit that is not whole stops the step: the value stays.
  TMCfgParam* Q = Dodaj(8, "0.5", "2.5");
  Q->SetValue("2.2");
  bool Gora = false;
  Q->RiseBtnClickEvent(Gora);
  EXPECT_EQ(Q->Value(), "2.2");
}

TEST_F(Parametry, IntegerWithNoValue) {
  // Type 9 stores -1 for no value and displays it empty. 1000000000 clamps to 999999999, and a
  // negative number becomes -1.
  TMCfgParam* P = Dodaj(9, "", "");
  P->SetEditText("");
  EXPECT_EQ(P->Value(), "-1");
  EXPECT_EQ(P->GetDisplayText(), "");
  P->SetEditText("1000000000");
  EXPECT_EQ(P->Value(), "999999999");
  P->SetEditText("-5");
  EXPECT_EQ(P->Value(), "-1");
  P->SetEditText("12");
  // Unreadable text keeps the previous 12.
  P->SetEditText("x");
  EXPECT_EQ(P->Value(), "12");
  P->SetValue("abc");
  EXPECT_EQ(P->GetAsInteger(), -1);
}

TEST_F(Parametry, DateClampedIntoItsRange) {
  // Type 5 is a date with limits in the 17-digit compressed form covering 2005.
  TMCfgParam* P = Dodaj(5, "20050101000000000", "20051231000000000");
  EXPECT_EQ(P->EditStyle(), mesCalendar);
  struct {
    const char* Tekst;
    const char* Zapis;
  } Przypadki[] = {{"15.03.2006", "20051231000000000"},
                   {"15.03.2004", "20050101000000000"},
                   {"15.03.2005", "20050315000000000"}};
  for (auto& K : Przypadki) {
    P->SetEditText(K.Tekst);
    EXPECT_EQ(P->Value(), K.Zapis) << K.Tekst;
  }
  EXPECT_EQ(P->GetDisplayText(), "15.03.2005");
  // An impossible date throws and keeps the stored value.
  EXPECT_ANY_THROW(P->SetEditText("32.13.2005"));
  EXPECT_EQ(P->Value(), "20050315000000000");
  // Unreadable stored text is today's date, clamped into the range.
  P->SetValue("???");
  // Since today lies after or before 2005, the unreadable value clamps to one of the two limits.
  EXPECT_EQ(TdtTools(P->GetAsDateTime()).ToString(fmtDateTimeCompressed),
            TdtTools().Date() > TdtTools().FromString("20051231000000000", fmtDateTimeCompressed).Value()
                ? "20051231000000000"
                : "20050101000000000");
}

TEST_F(Parametry, PositionInAListShowsTheNearestEntry) {
  TStringList Lista;
  Lista.Add("pierwszy");
  Lista.Add("drugi");
  // Type 7 stores a position in the list; it cannot be edited as text.
  TMCfgParam* P = Dodaj(7, "", "", "0", &Lista);
  EXPECT_FALSE(P->AllowEdit());
  for (auto [Zapis, Widac] : std::vector<std::pair<const char*, const char*>>{
           {"5", "drugi"}, {"-3", "pierwszy"}, {"1", "drugi"}, {"0", "pierwszy"}}) {
    P->SetValue(Zapis);
    EXPECT_EQ(P->GetDisplayText(), Widac) << Zapis;
  }
  P->SetFromDropList("drugi", 1);
  EXPECT_EQ(P->Value(), "1");
  // Drop-list indexes -1 and 2 fall outside the two entries and leave "1".
  P->SetFromDropList("cokolwiek", -1);
  P->SetFromDropList("x", 2);
  EXPECT_EQ(P->Value(), "1");
}

TEST_F(Parametry, FolderLosesItsTrailingDelimiter) {
  TMCfgParam* P = Dodaj(6, "", "", "C:\\Dane\\");
  EXPECT_EQ(P->Value(), "C:\\Dane\\");  // the default is stored as declared
  // An empty text takes the default without its trailing backslash.
  P->SetEditText("");
  EXPECT_EQ(P->Value(), "C:\\Dane");
  // The text is trimmed and the trailing slash removed.
  P->SetEditText(" /srv/export/ ");
  EXPECT_EQ(P->Value(), "/srv/export");
}

TEST(NazwyParametrow, OnlyPlainLettersDigitsAndUnderscore) {
  // Polish letters become plain ones and other characters are dropped. A leading digit gets an
  // underscore, and nothing left gives "".
  EXPECT_EQ(NazwaParametruBiblioteki("Prędkość (bod)"), "Predkoscbod");
  EXPECT_EQ(NazwaParametruBiblioteki("1port"), "_1port");
  EXPECT_EQ(NazwaParametruBiblioteki(" ()- "), "");
  EXPECT_EQ(NazwaParametruBiblioteki("Nr_kasy 2"), "Nr_kasy2");
}

TEST(DeklaracjeParametrow, ADriverDeclaresItsSet) {
  FalszywySterownik S(1, "KS");
  THLVBibliotekaSterownika B(&S.R);
  // The second "Port" repeats a name, so only four of the five declarations are added.
  S.Parametry[101] = {{"Port", "Port szeregowy", " COM1 ", "", "", 1, 0},
                      {"Port", "drugi", "COM2", "", "", 1, 0},
                      {"Tryb", "", "0", "", "", 2, 0},
                      {"Poziom", "", "1", "", "", 7, 2},
                      {"Ukryty", "", "", "", "", 3, 0}};
  S.Listy["Poziom"] = {"a", "b"};
  TMConfig Cfg(nullptr);
  DodajParametryBiblioteki(&B, &Cfg, 101);
  EXPECT_EQ(Cfg.Tag, 101);
  // "Tryb" and "Ukryty" lists cannot be listed: the first comes before the
  // library lacks nothing, so only the listed one is taken.
  ASSERT_EQ(Cfg.Params()->Count(), 4);
  EXPECT_EQ(Cfg.Params()->GetParams(0)->Name(), "Port");
  // The default " COM1 " is stored trimmed, with the declared title.
  EXPECT_EQ(Cfg.Params()->GetParams(0)->Value(), "COM1");
  EXPECT_EQ(Cfg.Params()->GetParams(0)->Title(), "Port szeregowy");
  EXPECT_EQ(Cfg.Params()->GetParams(2)->DropList()->Count(), 2);
  // Position 2 is "Poziom", with its two list entries and the tag from its declaration.
  EXPECT_EQ(Cfg.Params()->GetParams(2)->Tag, 2);

  // A list parameter of a library that cannot list values is not added.
  HLVRekordSterownika R = S.R;
  R.HLVDLLTekstListyParametru = nullptr;
  THLVBibliotekaSterownika BezList(&R);
  TMConfig Cfg2(nullptr);
  DodajParametryBiblioteki(&BezList, &Cfg2, 101);
  // Without the list text function only "Port" is added.
  ASSERT_EQ(Cfg2.Params()->Count(), 1);
  EXPECT_EQ(Cfg2.Params()->GetParams(0)->Name(), "Port");

  // Visibility only for what the set declares.
  for (int i = 0; i < Cfg.Params()->Count(); ++i) Cfg.Params()->GetParams(i)->SetVisible(false);
  S.Parametry[104] = {{"Tryb", "", "", "", "", 1, 0}};
  // Only the parameters named in set 104 are shown; "Port" stays hidden.
  PokazParametryBiblioteki(&B, &Cfg, 104);
  EXPECT_FALSE(Cfg.FindParam("Port")->Visible());
  EXPECT_TRUE(Cfg.FindParam("Tryb")->Visible());
}

// ---- the loader

std::string KatalogTestow() {
  char Sciezka[PATH_MAX] = {};
  // One byte is kept spare, and the read length sizes the string because readlink writes no
  // terminator.
  const ssize_t N = readlink("/proc/self/exe", Sciezka, sizeof Sciezka - 1);
  // On a failed read the string is empty, rfind gives npos, and npos + 1 wraps to 0, giving "".
  std::string S(Sciezka, N > 0 ? static_cast<size_t>(N) : 0);
  return S.substr(0, S.rfind('/') + 1);
}

TEST(Ladowanie, ADriverFileLoadsAndDeclaresItsParameters) {
  auto B = ZaladujBibliotekeSterownika(KatalogTestow() + "hlv_sterownik_testowy_v1.so");
  EXPECT_EQ(B->Rodzaj(), 1);
  EXPECT_EQ(B->NazwaKodowa(), "KS_Test");
  TMConfig Cfg(nullptr);
  DodajParametryBiblioteki(B.get(), &Cfg, 101);
  ASSERT_EQ(Cfg.Params()->Count(), 2);
  EXPECT_EQ(Cfg.Params()->GetParams(0)->Title(), "Port szeregowy");
  TMCfgParam* Predkosc = Cfg.FindParam("Predkoscbod");
  ASSERT_NE(Predkosc, nullptr);
  // The speed is clamped to 115200.
  Predkosc->SetEditText("999999");
  EXPECT_EQ(Predkosc->Value(), "115200");
}

TEST(Ladowanie, AnotherInterfaceVersionOrAMissingFileIsRefused) {
  // The v2 file is refused with 2843, and a missing file fails in the loader with EDynLibError.
  EXPECT_EQ(KodBledu([] { ZaladujBibliotekeSterownika(KatalogTestow() + "hlv_sterownik_testowy_v2.so"); }), 2843);
  EXPECT_THROW(ZaladujBibliotekeSterownika(KatalogTestow() + "brak.so"), EDynLibError);
}

// ---- fiscal printer

struct DrukarkaFiskalna : ::testing::Test, hlvtest::UrzadzeniaNaBazie {
  FalszywySterownik S{5, "DF_X"};
  // The fake kind-5 driver is added to the device list, and E is the till its calls act on.
  THLVBibliotekaSterownika* B = Dodaj(S);
  std::unique_ptr<TDmHLVKasa> E = TDmHLVWDBase::Utworz<TDmHLVKasa>(M.get());
};

TEST_F(DrukarkaFiskalna, RateDownloadSetsThirtyPositionsAtMost) {
  S.R.IleStawek = 40;
  S.Obecne.assign(40, 1);
  S.Obecne[2] = 0;
  // The rates are 0, 100, ... 3900, with slot 2 absent.
  for (int i = 0; i < 40; ++i) S.Stawki.push_back(static_cast<int16_t>(100 * i));
  DfSciagnijStawki(B, E.get());
  EXPECT_FALSE(E->CzyJestKolejnoscStawek(2));
  // Only the first 30 positions are set: 29 holds 2900, 30 is empty, and absent slot 2 gets no
  // order.
  EXPECT_EQ(E->GetKolejnoscStawek(29), 2900);
  EXPECT_FALSE(E->CzyJestKolejnoscStawek(30));

  S.R.IleStawek = 5;
  S.Obecne = {1, 1, 1, 1, 1};
  S.Stawki = {2300, 800, 500, 0, -1};
  DfSciagnijStawki(B, E.get());
  EXPECT_EQ(E->GetKolejnoscStawek(0), 2300);
  // The rate -1 is still a present rate. The later download clears positions 5..29 left from the
  // previous one.
  EXPECT_EQ(E->GetKolejnoscStawek(4), -1);
  EXPECT_TRUE(E->CzyJestKolejnoscStawek(4));
  for (int i = 5; i < 30; ++i) EXPECT_FALSE(E->CzyJestKolejnoscStawek(i)) << i;

  // A failed download changes nothing and ends silently.
  S.StawkiOk = false;
  S.Stawki = {100, 100, 100, 100, 100};
  // The failed download ends with EAbort and leaves the previous 2300.
  EXPECT_THROW(DfSciagnijStawki(B, E.get()), EAbort);
  EXPECT_EQ(E->GetKolejnoscStawek(0), 2300);
}

TEST_F(DrukarkaFiskalna, ASecondSessionForTheSameDeviceIsRefused) {
  DfOtworzSesje(B, E.get());
  EXPECT_EQ(E->SesjaSterownika, 7);
  // A second open of the same till is refused with 2847.
  EXPECT_EQ(KodBledu([&] { DfOtworzSesje(B, E.get()); }), 2847);
  DfZamknijSesje(B, E.get());
  EXPECT_EQ(S.Zamkniete, 1);
  EXPECT_EQ(E->SesjaSterownika, 0);
  // No session from the driver: its messages are shown, then a silent abort.
  std::vector<std::string> Pokazane;
  EMException::SetShowHandler([&](const std::exception* e) { Pokazane.push_back(e ? e->what() : ""); });
  // A zero session from the driver shows the queued message, then aborts silently.
  S.Sesja = 0;
  S.NastepneKomunikaty = {"eBrak połączenia"};
  EXPECT_THROW(DfOtworzSesje(B, E.get()), EAbort);
  EMException::SetShowHandler(nullptr);
  EXPECT_EQ(Pokazane.size(), 1u);
  // The failed open leaves the printer not busy.
  EXPECT_FALSE(CzyDrukarkaZajeta(B, E->GetId()));
}

}  // namespace
