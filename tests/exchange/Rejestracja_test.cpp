// The program's registration at start, run as the program runs it: every
// required service and every member the module makes is there, and a
// missing one is named.
#include "exchange/Rejestracja.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/framework/Uhlvwder.h"
#include "backoffice/shops/Uhlvvrnr.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

template <class I>
void Obecna() {
  EXPECT_TRUE(HLVCzyZarejestrowanaUsluga<I>()) << I::Nazwa;
}

template <class... I>
void KazdaObecna(THLVListaUslug<I...>) {
  (Obecna<I>(), ...);
}

template <class T>
void Zarejestrowany() {
  EXPECT_TRUE(HLVCzyZarejestrowany<T>()) << __PRETTY_FUNCTION__;
}

template <class... T>
void KazdyZarejestrowany() {
  (Zarejestrowany<T>(), ...);
}

TEST(RejestracjaProgramu, LeavesNoRequiredServiceNorModuleMemberMissing) {
  HLVZarejestrujBiblioteki();
  EXPECT_NO_THROW(HLVSprawdzUslugi());
  KazdaObecna(THLVUslugiWymagane());
  KazdyZarejestrowany<THLVBuforTowarow, THLVBuforyStanowMag, THLVKontrolaCentralna, TDmHLVNumeryDokumentow,
                      THLVFormyPlatnosci, THLVUstawieniaTypowDokEDI, TDmHLVInwentaryzator, TDmHLVDrukarka,
                      TDmHLVKodyKreskowe, TDmHLVWyswietlaczKasowy, TDmHLVListaJednostek, TDmHLVListaAsortymentow,
                      TDmHLVListaMagazynow, TDmHLVListaKontrahentow, TDmHLVKontrahent, THLVDaneLogistyczne>();
}

TEST(RejestracjaProgramu, AMissingRequiredServiceIsNamedAtStartAndWhereItIsRead) {
  HLVZarejestrujBiblioteki();
  auto Prawdziwa = HLVZamienUsluge<THLVUslugaKontroliCentralnej>(nullptr);
  try {
    HLVSprawdzUslugi();
    ADD_FAILURE() << "no error";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2029);
    EXPECT_EQ(E.Tekst, "THLVKontrolaCentralna");
  }
  EXPECT_THROW(HLVCzyZarzadzaCentrala(nullptr, THLVZarzadzanieCentralne::Towary), EHLVWDError);
  HLVZarejestrujUsluge(std::move(Prawdziwa));
  EXPECT_NO_THROW(HLVSprawdzUslugi());
}

// The module of a shop database made after the program's registration:
// the head office's flags are the shop's stored settings.
TEST(RejestracjaProgramu, HeadOfficeControlAnswersFromTheShopsStoredSettings) {
  HLVZarejestrujBiblioteki();
  hlvtest::PolaczonaBaza P;
  P.W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('KontrolaCentralna', 'ZarzTowK', '1'), "
                "('KontrolaCentralna', 'ZarzUzytK', '0'), ('KontrolaCentralna', 'ZarzOdbK', '1')");
  auto M = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, P.B.get(), nullptr);
  M->WczytajParametry();
  struct Przypadek {
    THLVZarzadzanieCentralne Co;
    bool Zarzadza;
  } const Przypadki[] = {{THLVZarzadzanieCentralne::Towary, true},
                         {THLVZarzadzanieCentralne::Uzytkownicy, false},
                         {THLVZarzadzanieCentralne::Odbiorcy, true},
                         {THLVZarzadzanieCentralne::Dostawcy, false},
                         {THLVZarzadzanieCentralne::ZrodlaDostaw, false}};
  for (const Przypadek& C : Przypadki)
    EXPECT_EQ(HLVCzyZarzadzaCentrala(M.get(), C.Co), C.Zarzadza) << static_cast<int>(C.Co);
  // A change of the settings reaches the module with its next load.
  P.W.Sql->Exec("update Konfig set ParWartosc = '0' where ParGrupa = 'KontrolaCentralna'");
  M->WczytajParametry();
  EXPECT_FALSE(HLVCzyZarzadzaCentrala(M.get(), THLVZarzadzanieCentralne::Towary));
}

}  // namespace
