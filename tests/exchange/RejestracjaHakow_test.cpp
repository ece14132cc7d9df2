// The hooks not yet behind a service: after the program's registration each
// one the program reaches is filled, so no window or operation behind one
// ends in a silent abort in the program. Left out: the schedule's label
// printing, whose button is hidden while nothing stands behind it, the
// Torsk 7 work-mode dialog, which raises 2029 where it is asked for.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvupgr.h"
#include "backoffice/devices/Dhlvkasa.h"
#include "backoffice/devices/Dhlvliks.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/articles/Uhlvgrdk.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Dhlvrbdf.h"
#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvlidk.h"
#include "backoffice/documents/Dhlvlihw.h"
#include "backoffice/documents/Dhlvpahw.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/documents/Fhlvwydo.h"
#include "backoffice/framework/Dhlvdrwy.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "loyalty/Plengine.h"
#include "exchange/Rejestracja.h"

namespace {

// Only checks that each hook converts to true; no hook is called, so a hook that is filled but
// fails when used still passes here. The text in each pair is only the failure label, so it must
// be kept in step with the expression beside it by hand. A hook the program reaches needs its own
// entry here, or an empty one goes unnoticed.
TEST(RejestracjaProgramu, FillsEveryHookTheProgramReaches) {
  // The hooks are read right after this call, with no module or database made, so registration
  // alone has to fill every one of them.
  HLVZarejestrujBiblioteki();
  // Each pair holds a label and the hook's fill state taken by static_cast<bool>. All states are
  // read before any check runs. Members of hook groups such as HLVOknaBazy and HLVUslugiFiltraKasy
  // are listed one by one, so a group with a single empty member is reported down to that member
  // rather than passing as a whole.
  const std::vector<std::pair<const char*, bool>> Haki = {
      {"HLVPobierzDateOstatniegoBO", static_cast<bool>(HLVPobierzDateOstatniegoBO)},
      {"HLVNazwyFormPlatnosci", static_cast<bool>(HLVNazwyFormPlatnosci)},
      {"HLVEdytujDateZmianyStawekVAT", static_cast<bool>(HLVEdytujDateZmianyStawekVAT)},
      {"HLVNazwaKontrahenta", static_cast<bool>(HLVNazwaKontrahenta)},
      {"HLVPokazStatusOperacji", static_cast<bool>(HLVPokazStatusOperacji)},
      {"HLVWykazArtykulow", static_cast<bool>(HLVWykazArtykulow)},
      {"HLVFormularzArtykulu", static_cast<bool>(HLVFormularzArtykulu)},
      {"HLVSlownikTowId2KatId", static_cast<bool>(HLVSlownikTowId2KatId)},
      {"HLVOknoHaslaFTP", static_cast<bool>(HLVOknoHaslaFTP)},
      {"HLVFormularzKontrahenta", static_cast<bool>(HLVFormularzKontrahenta)},
      {"HLVEdycjaKontrahentaZRegulami", static_cast<bool>(HLVEdycjaKontrahentaZRegulami)},
      {"HLVOknoNumerowRejestracyjnych", static_cast<bool>(HLVOknoNumerowRejestracyjnych)},
      {"HLVWykazKrajow", static_cast<bool>(HLVWykazKrajow)},
      {"HLVWyborRabatuLubCeny", static_cast<bool>(HLVWyborRabatuLubCeny)},
      {"HLVWykazKontrahentow", static_cast<bool>(HLVWykazKontrahentow)},
      {"HLVGrupowaZmianaKthParam", static_cast<bool>(HLVGrupowaZmianaKthParam)},
      {"HLVUtworzPanelParametrowKth", static_cast<bool>(HLVUtworzPanelParametrowKth)},
      {"HLVUstawUzytkownikowSklepu", static_cast<bool>(HLVUstawUzytkownikowSklepu)},
      {"HLVWykazJednostek", static_cast<bool>(HLVWykazJednostek)},
      {"HLVFormularzWaluty", static_cast<bool>(HLVFormularzWaluty)},
      {"HLVFormularzUzytkownika", static_cast<bool>(HLVFormularzUzytkownika)},
      {"HLVFormularzMagazynu", static_cast<bool>(HLVFormularzMagazynu)},
      {"HLVFormularzJednostki", static_cast<bool>(HLVFormularzJednostki)},
      {"HLVWykazWalut", static_cast<bool>(HLVWykazWalut)},
      {"HLVFormularzAsortymentu", static_cast<bool>(HLVFormularzAsortymentu)},
      {"HLVWykazMagazynow", static_cast<bool>(HLVWykazMagazynow)},
      {"HLVWykazUzytkownikow", static_cast<bool>(HLVWykazUzytkownikow)},
      {"HLVWybierzSklep", static_cast<bool>(HLVWybierzSklep)},
      {"HLVEdytujKursWaluty", static_cast<bool>(HLVEdytujKursWaluty)},
      {"HLVEdytujFiltrNazwyTowaru", static_cast<bool>(HLVEdytujFiltrNazwyTowaru)},
      {"HLVWykazAsortymentow", static_cast<bool>(HLVWykazAsortymentow)},
      {"HLVWykazAsortymentowZDrzewkiem", static_cast<bool>(HLVWykazAsortymentowZDrzewkiem)},
      {"HLVWykazKas", static_cast<bool>(HLVWykazKas)},
      {"HLVFormularzKasy", static_cast<bool>(HLVFormularzKasy)},
      {"PokazPowtorzonePromocje", static_cast<bool>(PokazPowtorzonePromocje)},
      {"HLVWykazDokumentow", static_cast<bool>(HLVWykazDokumentow)},
      {"HLVImportujParagonNaDokument", static_cast<bool>(HLVImportujParagonNaDokument)},
      {"HLVImportujParagonyNaDokument", static_cast<bool>(HLVImportujParagonyNaDokument)},
      {"HLVEksportujHarmDoEDI", static_cast<bool>(HLVEksportujHarmDoEDI)},
      {"HLVImportujHarmZEDI", static_cast<bool>(HLVImportujHarmZEDI)},
      {"HLVWykazHarmWpisow", static_cast<bool>(HLVWykazHarmWpisow)},
      {"HLVFormularzHarmWpisu", static_cast<bool>(HLVFormularzHarmWpisu)},
      {"HLVOknoKonfiguracjiLojalnosci", static_cast<bool>(HLVOknoKonfiguracjiLojalnosci)},
      {"HLVDokumentyOperacjiGrupowych.ZapiszPrzecene", static_cast<bool>(HLVDokumentyOperacjiGrupowych.ZapiszPrzecene)},
      {"HLVDokumentyOperacjiGrupowych.OtworzZmianeStawek", static_cast<bool>(HLVDokumentyOperacjiGrupowych.OtworzZmianeStawek)},
      {"HLVDokumentyOperacjiGrupowych.ZamknijZmianeStawek", static_cast<bool>(HLVDokumentyOperacjiGrupowych.ZamknijZmianeStawek)},
      {"HLVParametryKthKontrahentow.UtworzFiltr", static_cast<bool>(HLVParametryKthKontrahentow.UtworzFiltr)},
      {"HLVParametryKthKontrahentow.Niewymagane", static_cast<bool>(HLVParametryKthKontrahentow.Niewymagane)},
      {"HLVParametryKthKontrahentow.IdZapisanego", static_cast<bool>(HLVParametryKthKontrahentow.IdZapisanego)},
      {"HLVIlosciKodowAsortymentow.OdswiezBuforTowarow", static_cast<bool>(HLVIlosciKodowAsortymentow.OdswiezBuforTowarow)},
      {"HLVIlosciKodowAsortymentow.WypelnijIlosciKodow", static_cast<bool>(HLVIlosciKodowAsortymentow.WypelnijIlosciKodow)},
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
      {"HLVDrukujWydruk", static_cast<bool>(HLVDrukujWydruk)},
      {"HLVUslugiFiltraKasy.PrzygotujWybor", static_cast<bool>(HLVUslugiFiltraKasy.PrzygotujWybor)},
      {"HLVUslugiFiltraKasy.OpisKasy", static_cast<bool>(HLVUslugiFiltraKasy.OpisKasy)},
      {"HLVLadowanieBuforaTowarow.WczytajWszystko", static_cast<bool>(HLVLadowanieBuforaTowarow.WczytajWszystko)},
      {"HLVLadowanieBuforaTowarow.WczytajZmiany", static_cast<bool>(HLVLadowanieBuforaTowarow.WczytajZmiany)},
  };
  // EXPECT_TRUE rather than ASSERT_TRUE keeps the loop going, so one run reports every empty hook,
  // each named through the streamed Nazwa.
  for (const auto& [Nazwa, Wypelniony] : Haki) EXPECT_TRUE(Wypelniony) << Nazwa;
}

}  // namespace
