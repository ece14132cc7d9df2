#include "tests/backoffice/dictionaries/UslugiSpozaSlownikow.h"

#include "backoffice/dictionaries/contractors/Fhlvfmko.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/dictionaries/DokumentyTowaruTestowe.h"
#include "tests/backoffice/dictionaries/SklepyKontrahentowTestowe.h"
#include "tests/backoffice/framework/UslugiWykazowTestowe.h"
#include "tests/backoffice/dictionaries/UslugiTowarowTestowe.h"

namespace hlvtest {

std::unique_ptr<THLVPanelParametrowKth> SklepyKontrahentowTestowe::UtworzPanelParametrowKth(
    TPanel*, TDmHLVWDWykazy*, std::function<void(TQelSetOfIntegers&)>) {
  // A null panel tells the caller there are no shop parameters to show.
  return nullptr;
}

std::unique_ptr<THLVFiltrKthParam> SklepyKontrahentowTestowe::UtworzFiltr(TDmHLVWDWykazy*) { return nullptr; }

// Each service is registered only when none is registered yet, so calling this more than once, or
// after a higher library's setup, keeps whatever was there first.
void UslugiSpozaSlownikow() {
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowWykazow>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowWykazow>(std::make_shared<DokumentyWykazowTestowe>());
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiSklepowKontrahentow>())
    HLVZarejestrujUsluge<THLVUslugiSklepowKontrahentow>(std::make_shared<SklepyKontrahentowTestowe>());
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowWykazuTowarow>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowWykazuTowarow>(std::make_shared<DokumentyWykazuTowarowTestowe>());
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiLojalnosciTowaru>())
    HLVZarejestrujUsluge<THLVUslugiLojalnosciTowaru>(std::make_shared<LojalnoscTowaruTestowa>());
  if (!HLVCzyZarejestrowanaUsluga<THLVUslugiDokumentowTowaru>())
    HLVZarejestrujUsluge<THLVUslugiDokumentowTowaru>(std::make_shared<DokumentyTowaruTestowe>());
}

}  // namespace hlvtest
