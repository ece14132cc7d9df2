/*
 * Checks TDmHLVKasa, the device record kept in Kasa, with its assortments in Przydzial and its
 * parameters in KasPar, against a test database and fake drivers. The tests trace saving a new
 * record and a loaded one down to the exact statements, and they check which change codes are
 * logged. They also cover how a driver is bound by its code name and how its parameters merge with
 * stored ones. Finally, they follow how the device objects THLVUrzadzenie and
 * THLVOknoUrzadzeniaKolv pass operations, callback failures and window requests between the driver
 * and the program. Most saves follow Wyczysc, so Zapisy shows only that save's statements.
 */
#include "backoffice/devices/Dhlvkasa.h"

#include <gtest/gtest.h>

#include <cstring>

#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/devices/Uhlvurzk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using hlvtest::FalszywySterownik;
using hlvtest::KodBledu;

namespace {

struct Urzadzenia : ::testing::Test, hlvtest::UrzadzeniaNaBazie {
  // New records get a padded name, which is saved trimmed, and number 4, which the change texts
  // and device objects below read back.
  std::unique_ptr<TDmHLVKasa> Nowa(unsigned char rodzaj, const std::string& typ = "") {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKasa>(M.get());
    E->SetRodzaj(rodzaj);
    if (!typ.empty()) E->SetTyp(typ);
    E->SetNazwa(" Waga 1 ");
    E->SetNumer(4);
    return E;
  }
  std::unique_ptr<TDmHLVKasa> Wczytana(int id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKasa>(M.get());
    E->Wczytaj(id);
    return E;
  }
  // Counts the ZmianyKonfiguracji marker row that a save can add.
  int Znaczniki() {
    return Liczba("select count(*) from Konfig where ParGrupa = 'ZmianyKonfiguracji' and ParNazwa = 'Parametry'");
  }
  // Updates the named parameter, adding it first when the configuration lacks it.
  static void Param(TMConfig* c, const std::string& n, const std::string& w) {
    TMCfgParam* P = c->FindParam(n);
    if (!P) {
      P = c->Params()->Add();
      P->SetName(n);
    }
    P->SetValue(w);
  }
};

TEST_F(Urzadzenia, InsertWritesTheRowAssortmentsAndOwnRowsWithTheirLogs) {
  auto E = Nowa(2);
  E->PrzydzialBiezacy->Add(-1, 3);
  E->PrzydzialBiezacy->Add(-1, 7);
  Param(E->CfgKasPar, "PoziomCen", "2");
  Param(E->CfgKasPar, "X", "1");
  Wyczysc();
  // Saving a new record inserts the Kasa row, then one Przydzial row per assortment and one KasPar
  // row per parameter, in the order they were added.
  const int Id = E->Zapisz();
  const std::string I = std::to_string(Id);
  ASSERT_EQ(Zapisy("Kasa").size(), 1u);
  EXPECT_EQ(Zapisy("Kasa")[0].rfind("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko)\r\n"
                                    "values (",
                                    0),
            0u);
  EXPECT_EQ(Zapisy("Przydzial"), (std::vector<std::string>{"insert into Przydzial (KasaId, AsId)\r\nvalues (" + I + ", 3)",
                                                           "insert into Przydzial (KasaId, AsId)\r\nvalues (" + I + ", 7)"}));
  EXPECT_EQ(Zapisy("KasPar"),
            (std::vector<std::string>{
                "insert into KasPar (KasaId, ParNazwa, ParWartosc)\r\nvalues (" + I + ", 'PoziomCen', '2')",
                "insert into KasPar (KasaId, ParNazwa, ParWartosc)\r\nvalues (" + I + ", 'X', '1')"}));
  EXPECT_EQ(Zmiany(501, Id), 1);
  EXPECT_EQ(TekstZmiany(501, Id).substr(0, 32), "Waga nr 4, typ '', mag " + std::to_string(E->GetMagId()) + ", stan '");
  EXPECT_EQ(TekstZmiany(505, Id), "noc");
  // Kind 2 leaves exactly one marker row.
  EXPECT_EQ(Znaczniki(), 1);
  EXPECT_EQ(W.Scalar("select Nazwa from Kasa where KasaId = " + I), "Waga 1");

  // A fiscal printer does not mark the configuration as changed.
  W.Sql->Exec("delete from Konfig where ParGrupa = 'ZmianyKonfiguracji'");
  Nowa(3)->Zapisz();
  EXPECT_EQ(Znaczniki(), 0);
}

TEST_F(Urzadzenia, UpdateRewritesOnlyTheDevicesOwnRows) {
  auto E = Nowa(1);
  Param(E->CfgKasPar, "Port", "COM1");
  const int Id = E->Zapisz();
  const std::string I = std::to_string(Id);
  // These four names match the exclusions of the delete below, so they are not loaded and they
  // survive the save. STANKASY lacks the underscores, so it is loaded as an own parameter.
  for (const char* Obcy : {"_Z2024030512000000000000001", "STAN_KASY_1", "ZAMKNIJ_ZMIANE_FISKALNA",
                           "WYKONAJ_RAPORT_OKRESOWY"})
    W.Sql->Exec("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (" + I + ", '" + Obcy + "', 'x')");
  W.Sql->Exec("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (" + I + ", 'STANKASY', 'y')");
  auto L = Wczytana(Id);
  EXPECT_EQ(L->CfgKasPar->Params()->Count(), 2);  // Port and STANKASY
  // The driver's parameters differ from the stored ones: flag 8.
  TStringList Brak;
  static int Token;
  DodajParametrBiblioteki(&Token, L->CfgWlasne, "Port", "", "COM2", "", "", 1, 0, &Brak);
  Wyczysc();
  // The stored COM1 loses to the driver's COM2 in the rewrite.
  L->Zapisz();
  ASSERT_EQ(Zapisy("KasPar").size(), 3u);
  // The underscore is escaped with backslashes so that LIKE matches it literally instead of as any
  // single character.
  EXPECT_EQ(Zapisy("KasPar")[0], "delete from KasPar\r\nwhere KasaId = " + I +
                                     "\r\n"
                                     "and   ParNazwa not like '\\\\_%'\r\n"
                                     "and   ParNazwa <> 'ZAMKNIJ_ZMIANE_FISKALNA'\r\n"
                                     "and   ParNazwa <> 'WYKONAJ_RAPORT_OKRESOWY'\r\n"
                                     "and   ParNazwa not like 'STAN\\\\_KASY\\\\_%'\r\n");
  // Four excluded rows plus Port and STANKASY.
  EXPECT_EQ(Liczba("select count(*) from KasPar where KasaId = " + I), 6);
  EXPECT_EQ(W.Scalar("select ParWartosc from KasPar where ParNazwa = 'Port' and KasaId = " + I), "COM2");
  EXPECT_EQ(TekstZmiany(504, Id).substr(0, 7), "P Kasa ");
  // No column of the record changed, so Kasa is not written.
  EXPECT_TRUE(Zapisy("Kasa").empty());

  // The other engines escape the underscore with brackets.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdSybaseASAny;
  EXPECT_EQ(WykluczeniaKasPar(B), "and   ParNazwa not like '[_]%'\r\n"
                                  "and   ParNazwa <> 'ZAMKNIJ_ZMIANE_FISKALNA'\r\n"
                                  "and   ParNazwa <> 'WYKONAJ_RAPORT_OKRESOWY'\r\n"
                                  "and   ParNazwa not like 'STAN[_]KASY[_]%'\r\n");
  // The engine kind is shared fixture state, so it is set to PostgreSQL again after the check.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
}

TEST_F(Urzadzenia, ChangedColumnsAndAssortmentsAreWrittenAndLogged) {
  auto E = Nowa(1);
  E->PrzydzialBiezacy->Add(-1, 3);
  const int Id = E->Zapisz();
  const std::string I = std::to_string(Id);

  auto L = Wczytana(Id);
  // A freshly loaded record reports no change.
  EXPECT_FALSE(L->CzyZmieniony());
  L->PrzydzialBiezacy->Add(-1, 9);
  Wyczysc();
  L->Zapisz();
  EXPECT_TRUE(Zapisy("Kasa").empty());
  // Changed assortments are rewritten whole: one delete, then an insert for each of 3 and 9.
  EXPECT_EQ(Zapisy("Przydzial").front(), "delete from Przydzial where KasaId = " + I);
  EXPECT_EQ(Zapisy("Przydzial").size(), 3u);
  EXPECT_EQ(TekstZmiany(504, Id).substr(0, 2), "A ");

  L = Wczytana(Id);
  L->SetNazwa("Druga");
  L->SetNumer(9);
  L->SetAktywny(false);
  Wyczysc();
  L->Zapisz();
  // Only the three changed columns appear in the update, in the same order as the insert's column
  // list.
  EXPECT_EQ(Zapisy("Kasa"), (std::vector<std::string>{"update Kasa set\r\n Numer = 9,\r\n Nazwa = 'Druga',\r\n "
                                                       "Aktywny = 0\r\nwhere KasaId = " +
                                                       I}));
  EXPECT_EQ(TekstZmiany(504, Id).substr(0, 10), "UON Kasa n");
  // Deactivation is logged under 502 as well as in the 504 text.
  EXPECT_EQ(Zmiany(502, Id), 1);
}

TEST_F(Urzadzenia, LoadWithoutTheDriverEmptiesTypAndKeepsTheValues) {
  // The row has a null MagId and a type no registered driver has.
  W.Sql->Exec("insert into Kasa (MagId, Numer, Nazwa, Rodzaj, Typ, Aktywny, Stanowisko) "
              "values (null, 2, 'K', 3, 'KS_X', 1, 'ST')");
  const int Id = std::stoi(W.Scalar("select max(KasaId) from Kasa"));
  const std::string I = std::to_string(Id);
  W.Sql->Exec("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (" + I + ", 'KolejnoscStawek0', '20000'), (" +
              I + ", 'KolejnoscStawek1', '-7'), (" + I + ", 'KolejnoscStawek30', '5')");
  auto E = Wczytana(Id);
  // With no KS_X driver, the type reads empty while all three parameter rows are kept.
  EXPECT_EQ(E->GetTyp(), "");
  // A null MagId loads as -1.
  EXPECT_EQ(E->GetMagId(), -1);
  EXPECT_TRUE(E->PobierzZmiany()[4]);
  // Stored orders are bounded: 20000 reads as 10000 and -7 as -1. Index 30 is not taken as an
  // order at all.
  EXPECT_EQ(E->GetKolejnoscStawek(0), 10000);
  EXPECT_EQ(E->GetKolejnoscStawek(1), -1);
  EXPECT_FALSE(E->CzyJestKolejnoscStawek(30));
  EXPECT_EQ(E->CfgKasPar->Params()->Count(), 3);
  // Asking for the driver fails with 2843 unless the caller allows a missing one, in which case it
  // yields nullptr.
  EXPECT_EQ(KodBledu([&] { E->PobierzSterownik(false); }), 2843);
  EXPECT_EQ(E->PobierzSterownik(true), nullptr);

  E->SetRodzaj(0);
  // Kinds outside the range come back at its nearest end, so 0 reads 1 and 9 reads 6; a negative
  // number reads 0.
  EXPECT_EQ(E->GetRodzaj(), 1);
  E->SetRodzaj(9);
  EXPECT_EQ(E->GetRodzaj(), 6);
  E->SetNumer(-5);
  EXPECT_EQ(E->GetNumer(), 0);

  // Deactivating twice writes once; restoring brings it back.
  Wyczysc();
  DezaktywujUrzadzenie(B, Id);
  DezaktywujUrzadzenie(B, Id);
  // The second deactivation writes nothing and logs nothing.
  EXPECT_EQ(Zapisy("Kasa").size(), 1u);
  EXPECT_EQ(Zmiany(502, Id), 1);
  PrzywrocUrzadzenie(B, Id);
  EXPECT_EQ(W.Scalar("select Aktywny from Kasa where KasaId = " + I), "1");
  EXPECT_EQ(Zmiany(503, Id), 1);
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Urzadzenia, ADriverBindsByCodeNameAndSwitchingKeepsTheValues) {
  FalszywySterownik A(1, "KS_A"), Bb(1, "KS_B");
  // Port is declared visible, and Ukryty comes out hidden in the bound configuration.
  A.Parametry[101] = {{"Port", "", "COM1", "", "", 1, 0}, {"Ukryty", "", "u", "", "", 1, 2}};
  Dodaj(A);
  Dodaj(Bb);
  FalszywySterownik::Biezacy = &A;
  // The type is trimmed and matched without regard to case, so ' ks_a ' binds KS_A.
  auto E = Nowa(1, " ks_a ");
  EXPECT_EQ(E->GetTyp(), "KS_A");
  ASSERT_NE(E->CfgWlasne->FindParam("Port"), nullptr);
  EXPECT_FALSE(E->CfgWlasne->FindParam("Ukryty")->Visible());
  E->CfgWlasne->FindParam("Port")->SetValue("COM5");
  FalszywySterownik::Biezacy = &Bb;
  // KS_B declares no parameters, so the driver's set empties. The edited COM5 stays in CfgKasPar
  // and returns when KS_A is chosen again.
  E->SetTyp("KS_B");
  EXPECT_EQ(E->CfgWlasne->Params()->Count(), 0);
  EXPECT_EQ(E->CfgKasPar->FindParam("Port")->Value(), "COM5");
  FalszywySterownik::Biezacy = &A;
  E->SetTyp("KS_A");
  EXPECT_EQ(E->CfgWlasne->FindParam("Port")->Value(), "COM5");
  // An unknown type fails with 2843, and the previous type stays.
  EXPECT_EQ(KodBledu([&] { E->SetTyp("KS_C"); }), 2843);
  EXPECT_EQ(E->GetTyp(), "KS_A");
}

// ---- the device object

TEST_F(Urzadzenia, TheDeviceObjectMergesParametersAndKeepsCallbackFailuresFromTheDriver) {
  FalszywySterownik S(1, "KS_A");
  THLVBibliotekaSterownika* Bib = Dodaj(S);
  auto E = Nowa(1, "KS_A");
  Param(E->CfgWlasne, "Wspolny", "element");
  Param(E->CfgWlasne, "Wlasny", "1");
  Param(M->CfgUrzadzenia, "Wspolny", "system");
  TMConfig Dodatkowa(nullptr);
  Param(&Dodatkowa, "Dodatkowy", "d");
  Param(&Dodatkowa, "Wspolny", "dodatkowy");
  // The element's own Wspolny wins over both the system configuration and the extra one, while a
  // name that only the extra configuration has is added.
  THLVUrzadzenie U(E.get(), Bib, "", &Dodatkowa);
  EXPECT_EQ(U.Parametry->FindParam("Wspolny")->Value(), "element");
  EXPECT_EQ(U.Parametry->FindParam("Dodatkowy")->Value(), "d");
  EXPECT_EQ(U.NazwaZasobu, "ZASOB");
  EXPECT_EQ(U.Numer, 4);

  try {
    // Calling the slot directly raises 2029, and its description names THLVUrzadzenie.
    U.UstawParametr("a", "b");
    FAIL();
  } catch (const EHLVWDError& Blad) {
    EXPECT_EQ(Blad.Code, 2029);
    const std::string Opis = Blad.GetDescription();
    EXPECT_EQ(Opis.substr(Opis.size() - 15), "THLVUrzadzenie'");
  }

  // The driver calls back a slot that fails: it gets 0, and the program
  // raises the failure once the driver's call has returned.
  int32_t Zwrocone = -1;
  S.Operacja = [&](HLVUrzadzenieProgramu* u, HLVOperacjaKasy*) {
    Zwrocone = u->UstawParametr(u->Obiekt, "a", "b");
    return 1;
  };
  HLVOperacjaKasy R{};
  R.Status = 3;
  // The slot returns 0 inside the driver, and the stored 2029 surfaces only after the driver's
  // call ends; no handler is recorded.
  EXPECT_EQ(KodBledu([&] { U.WykonajOperacje(&R, 0, 0); }), 2029);
  EXPECT_EQ(Zwrocone, 0);
  EXPECT_EQ(U.ObslugujacyOperacji, nullptr);

  // A driver that leaves the status alone leaves the handler alone.
  S.Operacja = nullptr;
  EXPECT_EQ(U.WykonajOperacje(&R, 0, 0), 1);
  EXPECT_EQ(U.ObslugujacyOperacji, nullptr);
  // Changing the status from 3 to 4 records this driver as the handler, together with its
  // description.
  S.Operacja = [](HLVUrzadzenieProgramu*, HLVOperacjaKasy* r) {
    r->Status = 4;
    return 1;
  };
  U.WykonajOperacje(&R, 0, 0);
  EXPECT_EQ(U.ObslugujacyOperacji, Bib);
  EXPECT_EQ(U.OpisObslugujacegoOperacji, "Kasa 3");

  // The card's device object stores parameters in both configurations.
  THLVOknoUrzadzeniaKolv Okno(E.get(), Bib);
  S.Operacja = [](HLVUrzadzenieProgramu* u, HLVOperacjaKasy*) {
    return u->UstawParametr(u->Obiekt, "ZDrivera", "7");
  };
  // Through the card's object, a parameter set by the driver lands both in the element's CfgWlasne
  // and in the object's Parametry.
  EXPECT_EQ(Okno.WykonajOperacje(&R, 0, 0), 1);
  EXPECT_EQ(E->CfgWlasne->FindParam("ZDrivera")->Value(), "7");
  EXPECT_EQ(Okno.Parametry->FindParam("ZDrivera")->Value(), "7");
}

TEST_F(Urzadzenia, TillWindowsAndTheReceiptSearchGoThroughTheDevice) {
  FalszywySterownik S(1, "KS_A");
  const char* const Okna[] = {"Raport", "Ustawienia"};
  S.R.IleOkien = 2;
  S.R.OpisyOkien = Okna;
  // Window 1 calls a slot the object lacks. Other windows return 70 plus the fourth argument and
  // copy a name into the buffer.
  S.R.HLVDLLKolvPokazOkno = [](void*, HLVUrzadzenieProgramu* u, int32_t n, int32_t e, int32_t* w,
                               char* b) -> int32_t {
    if (n == 1) return u->Funkcja2(u->Obiekt);  // a call back the object does not implement
    *w = 70 + e;
    std::strcpy(b, "RAPORT_X");
    return 1;
  };
  S.R.HLVDLLKolvJakSzukacParagonu = [](void*, HLVUrzadzenieProgramu*, int32_t* x, int32_t* y, int32_t*) -> int32_t {
    *x = 2;
    *y = -1;
    return 1;
  };
  THLVBibliotekaSterownika* Bib = Dodaj(S);
  auto E = Nowa(1, "KS_A");
  THLVOknoUrzadzeniaKolv U(E.get(), Bib);
  EXPECT_EQ(IleOkienBiblioteki(Bib), 2);
  EXPECT_EQ(OpisOknaBiblioteki(Bib, 1), "Ustawienia");
  EXPECT_EQ(OpisOknaBiblioteki(Bib, 2), "");
  int32_t Wynik = -5;
  std::string Tekst = "?";
  // The true flag arrives as 1, so the result is 71.
  EXPECT_TRUE(PokazOknoBiblioteki(Bib, &U, 0, true, Wynik, Tekst));
  EXPECT_EQ(Wynik, 71);
  EXPECT_EQ(Tekst, "RAPORT_X");
  // An index beyond the window count returns false and resets both outputs.
  EXPECT_FALSE(PokazOknoBiblioteki(Bib, &U, 5, true, Wynik, Tekst));
  EXPECT_EQ(Wynik, 0);
  EXPECT_EQ(Tekst, "");
  // The unimplemented slot's failure surfaces as 2029.
  EXPECT_EQ(KodBledu([&] { PokazOknoBiblioteki(Bib, &U, 1, false, Wynik, Tekst); }), 2029);

  int32_t A = 0, Bb = 0, C = 0;
  EXPECT_FALSE(JakSzukacParagonu(Bib, &U, A, Bb, C));  // information 104 is off
  EXPECT_EQ(A, -1);
  S.Wlasciwosci[104] = "1";
  FalszywySterownik::Biezacy = &S;
  // With property 104 set, the fake's answers are copied, and C, which the fake never writes,
  // stays -1.
  EXPECT_TRUE(JakSzukacParagonu(Bib, &U, A, Bb, C));
  EXPECT_EQ(A, 2);
  EXPECT_EQ(Bb, -1);
  EXPECT_EQ(C, -1);
}

}  // namespace
