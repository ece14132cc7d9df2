/*
 * Builds and saves the warehouse documents of the products' group operations through the document
 * element TDmHLVDokument, and offers them as a registered service. ZapiszPrzecene writes one whole
 * document with one position per line. The VAT-rate change is split in two. OtworzZmianeStawek
 * saves an empty header and returns its DokId. ZamknijZmianeStawek then reloads that id,
 * recalculates the totals and saves again. So the close must get the id that the open returned.
 */
#include "backoffice/documents/Dhlvgrdk.h"

#include <memory>

#include "backoffice/dictionaries/articles/Uhlvgrdk.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"

namespace {

constexpr short ParametrPrzecenyVatOdWartosci = 89;
constexpr int TypPrzeceny = 18, TypZamrozenia = 19, TypZmianyStawek = 100;
constexpr int TrybTylkoNaglowek = 8;

bool VatOdWartosci(TDmHLVWDWykazy* W) {
  return W->ParametrKonfiguracji(ParametrPrzecenyVatOdWartosci, true)->GetAsInteger() != 0;
}

void ZapiszPrzecene(TDmHLVWDWykazy* W, int opcja, int magId, const std::vector<THLVLiniaPrzeceny>& linie) {
  // An option of 2 or less gives the freeze document (type 19). Any higher option gives the price
  // change (type 18), the only kind whose totals are recalculated below.
  const bool Zamrozenie = opcja <= 2;
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(W);
  D->UtworzNowy();
  D->SetTypDok(Zamrozenie ? TypZamrozenia : TypPrzeceny);
  D->SetMagId(magId);
  D->SetPoziomCen(1);
  D->SetOpcja3Flaga(true);
  if (Zamrozenie) {
    D->SetWCenachZakupu(false);
    D->SetOpcja2Flaga(false);
    D->SetWyroznikNumeru("Auto");
  } else {
    D->SetOpcja2(1);
  }
  TDmHLVPozycjeDok* P = D->GetPozycje();
  for (const THLVLiniaPrzeceny& L : linie) {
    P->DodajPozycje(L.TowId);
    P->SetTypTowaru(static_cast<int8_t>(L.TypTowaru));
    P->SetStawka(L.Stawka);
    P->SetCenaMag(L.CenaMag);
    P->SetCenaDet(L.StaraCenaDet);
    P->UstawCeneDomyslna(1, L.StaraCenaDet);
    P->SetTypPoz(Zamrozenie ? 0 : 6);
    P->UstawPozycjeCeny(L.CenaEw, L.Stan, 0, L.NowaCenaDet);
  }
  if (!Zamrozenie) {
    D->SetVatOdWartosci(VatOdWartosci(W));
    P->PrzeliczDokument(false, nullptr, 0);
    // Razem keeps the difference between the totals at the document's prices and those at retail.
    // For example, Netto 100 and Podatek 23 against NettoDet 80 and PodatekDet 18.4 give 24.6.
    D->SetRazem(D->GetNetto() + D->GetPodatek() - (D->GetNettoDet() + D->GetPodatekDet()));
  }
  D->Zapisz();
}

int OtworzZmianeStawek(TDmHLVWDWykazy* W, int magId, TDateTime data) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(W);
  D->UtworzNowy();
  D->SetTypDok(TypZmianyStawek);
  D->SetData(data);
  D->SetMagId(magId);
  D->SetPoziomCen(5);
  D->SetVatOdWartosci(VatOdWartosci(W));
  // The Opcja2 flag is set when the document opens and is cleared again by ZamknijZmianeStawek.
  D->SetOpcja2Flaga(true);
  return D->Zapisz();
}

void ZamknijZmianeStawek(TDmHLVWDWykazy* W, int dokId) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokument>(W);
  D->Wczytaj(dokId);
  D->GetPozycje()->PrzeliczDokument(false, nullptr, 0);
  D->SetRazem(D->GetNetto() + D->GetPodatek());
  // The second save uses mode 8 (TrybTylkoNaglowek), so only the recalculated header goes back.
  D->TrybZapisu = TrybTylkoNaglowek;
  D->SetOpcja2Flaga(false);
  D->Zapisz();
}

}  // namespace

namespace {

struct TDokumentyOperacjiGrupowych : THLVDokumentyOperacjiGrupowych {
  // Thin adapter. The `::` qualifiers are needed because each override's name hides the
  // namespace-scope function of the same name.
  void ZapiszPrzecene(TDmHLVWDWykazy* W, int opcjaPrzeceny, int magId,
                      const std::vector<THLVLiniaPrzeceny>& linie) override {
    ::ZapiszPrzecene(W, opcjaPrzeceny, magId, linie);
  }
  int OtworzZmianeStawek(TDmHLVWDWykazy* W, int magId, TDateTime data) override {
    return ::OtworzZmianeStawek(W, magId, data);
  }
  void ZamknijZmianeStawek(TDmHLVWDWykazy* W, int dokId) override { ::ZamknijZmianeStawek(W, dokId); }
};

}  // namespace

// One shared instance serves every caller of the service.
void HLVZarejestrujDokumentyOperacjiGrupowych() {
  HLVZarejestrujUsluge<THLVDokumentyOperacjiGrupowych>(std::make_shared<TDokumentyOperacjiGrupowych>());
}
