#include "tests/backoffice/dictionaries/UslugiSpozaSlownikow.h"

#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/dictionaries/DokumentyTowaruTestowe.h"
#include "tests/backoffice/dictionaries/UslugiTowarowTestowe.h"

namespace hlvtest {

void UslugiSpozaSlownikow() {
  if (!HLVNazwyFormPlatnosci) HLVNazwyFormPlatnosci = [](TDmHLVWDWykazy*, bool, TStrings*) {};
  if (!HLVUtworzPanelParametrowKth)
    HLVUtworzPanelParametrowKth = [](TPanel*, TDmHLVWDWykazy*, THLVPanelParametrowKth::TWartosci) {
      return std::unique_ptr<THLVPanelParametrowKth>();
    };
  if (!HLVParametryKthKontrahentow.Niewymagane)
    HLVParametryKthKontrahentow.Niewymagane = [](TDmHLVWDWykazy*) { return std::vector<std::pair<int, std::string>>(); };
  if (!HLVParametryKthKontrahentow.IdZapisanego)
    HLVParametryKthKontrahentow.IdZapisanego = [](TDmHLVKthParam*) { return -1; };
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowWykazuTowarow>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowWykazuTowarow>(std::make_shared<DokumentyWykazuTowarowTestowe>());
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiLojalnosciTowaru>())
    HLVZarejestrujUsluge<THLVUslugiLojalnosciTowaru>(std::make_shared<LojalnoscTowaruTestowa>());
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowTowaru>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowTowaru>(std::make_shared<DokumentyTowaruTestowe>());
}

}  // namespace hlvtest
