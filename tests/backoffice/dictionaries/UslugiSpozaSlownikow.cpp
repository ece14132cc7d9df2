#include "tests/backoffice/dictionaries/UslugiSpozaSlownikow.h"

#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwg.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/dictionaries/DokumentyTowaruTestowe.h"
#include "tests/backoffice/framework/UslugiWykazowTestowe.h"

namespace hlvtest {

void UslugiSpozaSlownikow() {
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowWykazow>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowWykazow>(std::make_shared<DokumentyWykazowTestowe>());
  if (!HLVUtworzPanelParametrowKth)
    HLVUtworzPanelParametrowKth = [](TPanel*, TDmHLVWDWykazy*, THLVPanelParametrowKth::TWartosci) {
      return std::unique_ptr<THLVPanelParametrowKth>();
    };
  if (!HLVParametryKthKontrahentow.Niewymagane)
    HLVParametryKthKontrahentow.Niewymagane = [](TDmHLVWDWykazy*) { return std::vector<std::pair<int, std::string>>(); };
  if (!HLVParametryKthKontrahentow.IdZapisanego)
    HLVParametryKthKontrahentow.IdZapisanego = [](TDmHLVKthParam*) { return -1; };
  if (!HLVWczytajNazwyProfiliPrtMag)
    HLVWczytajNazwyProfiliPrtMag = [](TDmHLVWDWykazy*) { return std::unique_ptr<THLVNazwyProfiliPrtMag>(); };
  if (!HLVBlokadaWzorcowPrzesuniec) HLVBlokadaWzorcowPrzesuniec = [](TDmHLVWDWykazy*) { return false; };
  if (!HLVAsortymentyRegulLojalnosci) HLVAsortymentyRegulLojalnosci = [](TDmHLVWDWykazy*, bool, TQelSetOfIntegers*) {};
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowTowaru>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowTowaru>(std::make_shared<DokumentyTowaruTestowe>());
}

}  // namespace hlvtest
