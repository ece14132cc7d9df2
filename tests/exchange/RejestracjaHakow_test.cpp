// The hooks not yet behind a service: after the program's registration each
// one the program reaches is filled, so no window or operation behind one
// ends in a silent abort in the program. Left out: the product card's
// reports, whose buttons are hidden while nothing stands behind them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvupgr.h"
#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwg.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "loyalty/Plengine.h"
#include "exchange/Rejestracja.h"

namespace {

TEST(RejestracjaProgramu, FillsEveryHookTheProgramReaches) {
  HLVZarejestrujBiblioteki();
  const std::vector<std::pair<const char*, bool>> Haki = {
      {"HLVPobierzDateOstatniegoBO", static_cast<bool>(HLVPobierzDateOstatniegoBO)},
      {"HLVNazwyFormPlatnosci", static_cast<bool>(HLVNazwyFormPlatnosci)},
      {"HLVEdytujDateZmianyStawekVAT", static_cast<bool>(HLVEdytujDateZmianyStawekVAT)},
      {"HLVNazwaKontrahenta", static_cast<bool>(HLVNazwaKontrahenta)},
      {"HLVFormularzTowaru", static_cast<bool>(HLVFormularzTowaru)},
      {"HLVWczytajTowarDoBufora", static_cast<bool>(HLVWczytajTowarDoBufora)},
      {"HLVAsortymentyRegulLojalnosci", static_cast<bool>(HLVAsortymentyRegulLojalnosci)},
      {"HLVWybierzZdjecie", static_cast<bool>(HLVWybierzZdjecie)},
      {"HLVEdytujZestawGastro", static_cast<bool>(HLVEdytujZestawGastro)},
      {"HLVBlokadaWzorcowPrzesuniec", static_cast<bool>(HLVBlokadaWzorcowPrzesuniec)},
      {"HLVFormularzKoduWazonego", static_cast<bool>(HLVFormularzKoduWazonego)},
      {"HLVWczytajNazwyProfiliPrtMag", static_cast<bool>(HLVWczytajNazwyProfiliPrtMag)},
      {"HLVWykazTowarow", static_cast<bool>(HLVWykazTowarow)},
      {"HLVWykazTowPorownanieGrupSklepow", static_cast<bool>(HLVWykazTowPorownanieGrupSklepow)},
      {"HLVOknoKompletu", static_cast<bool>(HLVOknoKompletu)},
      {"HLVWybierzKompletZListy", static_cast<bool>(HLVWybierzKompletZListy)},
      {"HLVWykazKodowWazonych", static_cast<bool>(HLVWykazKodowWazonych)},
      {"HLVOknoKonfiguracjiLojalnosci", static_cast<bool>(HLVOknoKonfiguracjiLojalnosci)},
      {"HLVUslugiWykazuTowarow.UtworzDrzewko", static_cast<bool>(HLVUslugiWykazuTowarow.UtworzDrzewko)},
      {"HLVUslugiWykazuTowarow.OpisTypowTowarow", static_cast<bool>(HLVUslugiWykazuTowarow.OpisTypowTowarow)},
      {"HLVUslugiWykazuTowarow.WybierzTypyTowarow", static_cast<bool>(HLVUslugiWykazuTowarow.WybierzTypyTowarow)},
      {"HLVUslugiWykazuTowarow.WybierzParametryKolumn", static_cast<bool>(HLVUslugiWykazuTowarow.WybierzParametryKolumn)},
      {"HLVAkcjeGrupoweTowarow.GrupowaZmianaWartosciParametru", static_cast<bool>(HLVAkcjeGrupoweTowarow.GrupowaZmianaWartosciParametru)},
      {"HLVAkcjeGrupoweTowarow.GrupoweNarzucanieCenSp", static_cast<bool>(HLVAkcjeGrupoweTowarow.GrupoweNarzucanieCenSp)},
      {"HLVAkcjeGrupoweTowarow.GrupowaZmianaStawkiVAT", static_cast<bool>(HLVAkcjeGrupoweTowarow.GrupowaZmianaStawkiVAT)},
      {"HLVAkcjeGrupoweTowarow.GrupowaZmianaDrukarkiKuchennej", static_cast<bool>(HLVAkcjeGrupoweTowarow.GrupowaZmianaDrukarkiKuchennej)},
      {"HLVAkcjeGrupoweTowarow.GrupowaZmianaProfiluPrtMag", static_cast<bool>(HLVAkcjeGrupoweTowarow.GrupowaZmianaProfiluPrtMag)},
      {"HLVAkcjeGrupoweTowarow.GrupowaZmianaDodRabatuNaKasach", static_cast<bool>(HLVAkcjeGrupoweTowarow.GrupowaZmianaDodRabatuNaKasach)},
      {"HLVAkcjeGrupoweTowarow.PytajORabatKlonow", static_cast<bool>(HLVAkcjeGrupoweTowarow.PytajORabatKlonow)},
      {"HLVOknaUpgrade.BrakUpgrade", static_cast<bool>(HLVOknaUpgrade.BrakUpgrade)},
      {"HLVOknaUpgrade.NieznanyUpgrade", static_cast<bool>(HLVOknaUpgrade.NieznanyUpgrade)},
      {"HLVOknaBazy.Logowanie", static_cast<bool>(HLVOknaBazy.Logowanie)},
      {"HLVOknaBazy.WeryfikacjaHasla", static_cast<bool>(HLVOknaBazy.WeryfikacjaHasla)},
      {"HLVOknaBazy.ZmianaUzytkownika", static_cast<bool>(HLVOknaBazy.ZmianaUzytkownika)},
      {"HLVOknaBazy.ZmianaHasla", static_cast<bool>(HLVOknaBazy.ZmianaHasla)},
      {"HLVOknaBazy.HasloPrzedOperacjaSerwisowa", static_cast<bool>(HLVOknaBazy.HasloPrzedOperacjaSerwisowa)},
      {"HLVOknaBazy.NazwaStanowiska", static_cast<bool>(HLVOknaBazy.NazwaStanowiska)},
      {"HLVOknaBazy.UslugaZamykaniaDnia", static_cast<bool>(HLVOknaBazy.UslugaZamykaniaDnia)},
      {"HLVOknaBazy.Tapety", static_cast<bool>(HLVOknaBazy.Tapety)},
      {"HLVAkcjeGrupoweTowarow.KlonowanieKartotek", static_cast<bool>(HLVAkcjeGrupoweTowarow.KlonowanieKartotek)},
      {"HLVLadowanieBuforaTowarow.WczytajWszystko", static_cast<bool>(HLVLadowanieBuforaTowarow.WczytajWszystko)},
      {"HLVLadowanieBuforaTowarow.WczytajZmiany", static_cast<bool>(HLVLadowanieBuforaTowarow.WczytajZmiany)},
  };
  for (const auto& [Nazwa, Wypelniony] : Haki) EXPECT_TRUE(Wypelniony) << Nazwa;
}

}  // namespace
