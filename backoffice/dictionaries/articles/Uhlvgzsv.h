#pragma once
// The group change of the VAT rate of marked products: the analysis that
// drops the products whose rate may not change here, and the run that
// changes the rates in transactions of 100 products, keeping the net or the
// gross prices, and balances every warehouse with a VAT-change document.
#include <string>
#include <vector>

#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TFmHLVProgress;

class THLVGrupowaZmianaStawkiVAT {
 public:
  THLVGrupowaZmianaStawkiVAT(int idBiezacegoTowaru, TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy);

  // Bodies for the progress window's worker.
  void AnalizujBlokady(TFmHLVProgress* okno);
  void ZmienStawki(TFmHLVProgress* okno);

  // The run's set-based statements for a batch of products.
  void OznaczZmianyDlaSklepow(TQelSetOfIntegers* towary);
  void OznaczZmianyDlaKas(TQelSetOfIntegers* towary);
  // Writes the lines prepared since the counter, for every document.
  void ZapiszPozycjeDokumentow(int& licznik);

  int IdBiezacegoTowaru;
  TQelSetOfIntegers* Zaznaczone;   // not owned
  TDmHLVWDWykazy* WykazyGrupowe;   // not owned
  TQelSetOfIntegers TowaryBezBlokady{100};
  THLVStawkiVat WszystkieStawki;
  THLVStawkiVat StawkiPoczatkowe;
  short NowaStawka = -1;
  bool TylkoZeStawkaPoczatkowa = false;
  short StawkaPoczatkowa = -1;
  short StawkaDoWybrania = 2200;
  bool ZachowajBruttoZak = false;
  bool ZachowajBruttoSp = false;
  TDateTime DataDokumentow = 0;
  int IleZablokowanychCentralnie = 0, IleWyslanychNaUrzadzenia = 0;
  int IlePominietychBezStawki = 0, IlePominietychZeStawka = 0, IleZmienionych = 0;

  // One document of the run and the lines prepared for it: first the old
  // rate out (TypPoz 4), then the new rate in (TypPoz 1).
  struct TLinia {
    int TowId;
    int TypPoz;
    short Stawka;
    int TypTowaru;
    long double CenaDet, CenaZak;
  };
  struct TDokument {
    int DokId, MagId;
    std::vector<TLinia> Linie;
  };
  std::vector<TDokument> Dokumenty;
};

// Gross of the old rate rounded to 2 decimals, then net of the new rate.
long double CenaZachowujacaBrutto(short staraStawka, short nowaStawka, long double netto);
