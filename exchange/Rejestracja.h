#pragma once
// What every library of the back office owes the program at start: its
// windows, its members of the system-parameter module and the services the
// libraries below it reach it through. The program runs this once, before
// it creates its first module; the libraries register in the order they
// lie, each through its own registration function.
#include "backoffice/dictionaries/articles/Uhlvgrdk.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/contractors/Uhlvussk.h"
#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "backoffice/documents/Uhlvurdk.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvusur.h"

void HLVZarejestrujBiblioteki();

// The services a library declares for a higher one to implement and that
// the program cannot do without.
template <class... I>
struct THLVListaUslug {};
using THLVUslugiWymagane = THLVListaUslug<THLVUslugaKontroliCentralnej,
                                          THLVUslugiDokumentowTowaru,
                                          THLVUslugiDokumentowWykazuTowarow,
                                          THLVUslugiSklepowWykazuTowarow,
                                          THLVUslugiLojalnosciTowaru,
                                          THLVUslugiSlownikowWykazow,
                                          THLVUslugiDokumentowWykazow,
                                          THLVLadowanieBuforaTowarow,
                                          THLVUslugiDokumentowWaluty,
                                          THLVDokumentyOperacjiGrupowych,
                                          THLVUslugiSklepowKontrahentow,
                                          THLVUslugiUrzadzen,
                                          THLVUslugiUrzadzenDokumentow,
                                          THLVUslugiSklepowDokumentow>;

// Raises EHLVWDError 2029 naming the first required service that no library
// registered.
void HLVSprawdzUslugi();
