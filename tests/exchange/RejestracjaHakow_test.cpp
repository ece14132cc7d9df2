// The hooks not yet behind a service: after the program's registration each
// one the program reaches is filled, so no window or operation behind one
// ends in a silent abort in the program. Left out: the product card's
// reports, whose buttons are hidden while nothing stands behind them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwg.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/dictionaries/products/Uhlvkomp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Rejestracja.h"

namespace {

TEST(RejestracjaProgramu, FillsEveryHookTheProgramReaches) {
  HLVZarejestrujBiblioteki();
  const std::vector<std::pair<const char*, bool>> Haki = {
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
      {"HLVAkcjeGrupoweTowarow.KlonowanieKartotek", static_cast<bool>(HLVAkcjeGrupoweTowarow.KlonowanieKartotek)},
  };
  for (const auto& [Nazwa, Wypelniony] : Haki) EXPECT_TRUE(Wypelniony) << Nazwa;
}

}  // namespace
