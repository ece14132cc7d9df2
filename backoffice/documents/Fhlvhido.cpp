/*
 * Shows the delivery history of one product in a modal grid. The rows are lines of delivery-type
 * documents from recent days, newest first, each with how much of its quantity may still be in
 * stock. PokazHistorieDostaw creates the window and loads under a progress window through
 * WczytajHistorie. That load runs the query built by ZbudujSQLHistorii and fills the Pozostalo
 * column. The function then installs column texts, sorts and shows the window. Sorting works
 * through the query's compare callbacks: Sortuj installs handlers that cache a pivot row and
 * compare rows to it, then restores the previous handlers. The window owns the Pozycje module.
 */
#include "backoffice/documents/Fhlvhido.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// Configuration parameter numbers read through Parametr: a nonzero first one shows sale prices
// gross, and the second gives the number of days of history.
const short ParCenySprzedazyBrutto = 0, ParDniHistoriiDostaw = 40;
const char* const KluczOkna = "Okna\\HistoriaDostaw";
// PZ, MP, DOST_PAL, ROZB_DOST, WYMIANA, PW, RW, OBR_OPAK, ZW_DOST, DOST_PRASY, ROZL_PRASY.
const char* const TypyDostaw = "2, 3, 91, 26, 27, 9, 10, 1, 4, 81, 82";

// The whole-day number of a date is used for day comparisons and for progress.
int Dzien(TDateTime d) { return static_cast<int>(TdtTools(d).Date()); }

int Parametr(TDmHLVWDWykazy* wykazy, short numer) {
  return wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger();
}

}  // namespace

TFmHLVHistoriaDostaw::TFmHLVHistoriaDostaw(TComponent* owner, TDmHLVTowar* towar)
    : TFmHLVWDDlgBase(owner), Towar(towar) {
  SetName("FmHLVHistoriaDostaw");
  SetCaption("Historia dostaw towaru");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetClientWidth(620);
  SetClientHeight(320);
  Constraints()->SetMinWidth(300);
  Constraints()->SetMinHeight(200);
  PanTowar = new TPanel(this);
  PanTowar->SetParent(this);
  PanTowar->SetName("PanTowar");
  PanTowar->SetHeight(28);
  PanTowar->SetAlign(alTop);
  PanTowar->SetCaption("");
  PanTowar->Font()->SetName("Arial");
  PanTowar->Font()->SetColor(clNavy);
  PanTowar->Font()->SetStyle(TFontStyles() << fsBold);
  PanHistoria = new TPanel(this);
  PanHistoria->SetParent(this);
  PanHistoria->SetName("PanHistoria");
  PanHistoria->SetAlign(alClient);
  PanHistoria->SetCaption("");
  HdHistoria = new TMHeader(this);
  HdHistoria->SetParent(PanHistoria);
  HdHistoria->SetName("HdHistoria");
  HdHistoria->SetAlign(alTop);
  HdHistoria->SetFloatingTitles(true);
  struct TSekcja {
    const char *Nazwa, *Tytul;
    int Szerokosc;
    TMAlignment Wyrownanie;
  };
  // Sections get Param 0 to 7 in order. Sortuj and the sort switches rely on these: 0 Data, 1 and
  // 2 text, 3 IloscPlus, 4 Pozostalo, 5 CenaPoRab, 6 CenaDet, 7 supplier text.
  int Param = 0;
  for (const TSekcja& K :
       {TSekcja{"Data", "Data", 80, maRightBottom}, TSekcja{"NrDok", "Nr dokumentu", 90, maLeftTop},
        TSekcja{"Faktura", "Faktura", 90, maLeftTop}, TSekcja{"IloscPlus", "Ilość", 65, maRightBottom},
        TSekcja{"Pozostalo", "Pozostało", 65, maRightBottom}, TSekcja{"CenaPoRab", "Cena netto", 70, maRightBottom},
        TSekcja{"CenaDet", "Cena sp.", 70, maRightBottom}, TSekcja{"Kontrahent", "Dostawca", 80, maLeftTop}}) {
    TMSection* S = HdHistoria->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetSize(K.Szerokosc);
    S->SetAlignment(K.Wyrownanie);
    S->SetTitleAlignment(maCenter);
    S->Param = Param++;
  }
  HdHistoria->OnSectionClick = [this](TMMaster* M, TMSection* S, TMouseButton B, TShiftState Sh) {
    HdHistoriaSectionClick(M, S, B, Sh);
  };
  GrHistoria = new TMDataGrid(this);
  GrHistoria->SetParent(PanHistoria);
  GrHistoria->SetName("GrHistoria");
  GrHistoria->SetAlign(alClient);
  GrHistoria->SetHeader(HdHistoria);
  GrHistoria->SetTabStop(true);
  HdHistoria->SetFocusControl(GrHistoria);
  // Esc and F2 both close the window: the visible Powrot shows both keys, while the hidden OK
  // holds F2 and forwards to Powrot.
  DodajPrzycisk(StatBar, "Powrot", "Powrot", ShortCut(VK_ESCAPE, TShiftState()))->SetShortCutText("F2, Esc");
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()))->SetVisible(false);

  // release hands ownership to the window; the destructor frees the module.
  Pozycje = TDmHLVWDBase::Utworz<TDmHLVPozycjeDok>(Towar->Wykazy, nullptr).release();
  // WczytajHistorie sets DataOstatniegoBO before loading the lines, so the SQL built here can use
  // it as a lower bound.
  Pozycje->PrzygotujSQL = [this](TDmHLVPozycjeDok* P, TKMQuery* Q) { ZbudujSQLHistorii(P, Q); };
}

TFmHLVHistoriaDostaw::~TFmHLVHistoriaDostaw() {
  // The grid is detached before Pozycje is freed, so it no longer points at the deleted query.
  GrHistoria->SetDataSet(nullptr);
  delete Pozycje;
}

int TFmHLVHistoriaDostaw::OkreslPoczatekHistorii() {
  int MinKolejny = -1, MaxKolejny = -1;
  // This fills the member DataOstatniegoBO, which later limits the SQL; the two order numbers are
  // not used further.
  PobierzDateOstatniegoBO(Towar->Wykazy, DataOstatniegoBO, MinKolejny, MaxKolejny, nullptr);
  TDateTime Poczatek = DataOstatniegoBO;
  // A date below 0.1 is taken as no such date, and the earliest document date is used instead.
  if (Poczatek < 0.1) {
    TZapytanieSlownika Z(Towar->Wykazy->BazaDanych, true);
    Z.Otworz("select min(Data) as MinData from Dok");
    // With no document at all the minimum is null: the history starts today.
    Poczatek = Z.Koniec() || Z.Pole("MinData")->GetIsNull() ? Date() : Z.Pole("MinData")->GetAsDateTime();
  }
  // The start day is used only as the lower end of the progress scale.
  return Dzien(Poczatek);
}

void TFmHLVHistoriaDostaw::ZbudujSQLHistorii(TDmHLVPozycjeDok*, TKMQuery* linie) {
  // The document's columns come beside the line's; the remaining stock is ours.
  for (auto [Nazwa, Typ] : {std::pair{"Pozostalo", mftExtended}, std::pair{"KontrId", mftInteger},
                            std::pair{"Kontrahent", mftString}, std::pair{"Ulica", mftString},
                            std::pair{"KodPocztowy", mftString}, std::pair{"Miasto", mftString},
                            std::pair{"NIP", mftString}, std::pair{"Data", mftDateTime},
                            std::pair{"KolejnyWDniu", mftInteger}, std::pair{"NrDok", mftString},
                            std::pair{"TypDok", mftInteger}, std::pair{"CenyZakBrutto", mftInteger},
                            std::pair{"CenySpBrutto", mftInteger}, std::pair{"Opcja1", mftInteger},
                            std::pair{"Opcja3", mftInteger}, std::pair{"Faktura", mftString}})
    if (!linie->FindField(Nazwa)) {
      // Only fields that are not yet present are added, so a second build adds nothing.
      TMField* F = linie->Fields()->Add();
      F->SetName(Nazwa);
      F->SetType(Typ);
    }
  // The window starts that many days before today but never before DataOstatniegoBO. With 40 days
  // and that date 10 days ago, it starts 10 days ago.
  TDateTime Od = Date() - Parametr(Towar->Wykazy, ParDniHistoriiDostaw);
  if (Od < DataOstatniegoBO) Od = DataOstatniegoBO;
  const THLVRodzajBazyDanych Rodzaj = Towar->Wykazy->BazaDanych->GetRodzajBazyDanych();
  // These servers get ANSI outer joins; the others get the older *= outer join syntax.
  const bool Ansi = Rodzaj == rbdMSSQLServer || Rodzaj == rbdSybaseASAny || Rodzaj == rbdPostgreSQL;
  std::string S =
      "select K.KontrId, K.Nazwa as Kontrahent, K.Ulica, K.Kod as KodPocztowy, K.Miasto, K.NIP,\r\n"
      " D.Data, D.KolejnyWDniu, D.NrDok, D.TypDok, D.CenyZakBrutto, D.CenySpBrutto, D.Opcja1, D.Opcja3, PD.*,\r\n"
      " (select min(F.NrDok) from Dok F, Rozlicza R where F.DokId = R.DokId and R.RozliczanyDokId = D.DokId) as "
      "Faktura\r\n";
  if (Ansi)
    S += "from PozDok PD,\r\n Dok D left outer join DokKontr DK on (D.DokId = DK.DokId)\r\n"
         "  left outer join Kontrahent K on (DK.KontrId = K.KontrId)\r\nwhere PD.DokId = D.DokId\r\n";
  else
    S += "from PozDok PD, Dok D, DokKontr DK, Kontrahent K\r\nwhere PD.DokId = D.DokId\r\n"
         "and   D.DokId *= DK.DokId\r\nand   DK.KontrId *= K.KontrId\r\n";
  // Only active documents of the listed types since Od are read, newest day first and latest in
  // the day first; the Pozostalo allocation depends on this order.
  S += "and   PD.TowId = " + IntToStr(Towar->GetId()) + "\r\nand   D.TypDok in (" + TypyDostaw +
       ")\r\nand   D.Aktywny <> 0\r\nand   D.Data >= " + TdtTools(Od).ToDBField(fmtSQLAnyDate) +
       "\r\norder by D.Data desc, D.KolejnyWDniu desc";
  UstawTekstSQL(linie, S);
}

// Lines of type 4 count their quantity negated, lines of type 7 count IloscMinus negated, and all
// others count their quantity as is.
long double TFmHLVHistoriaDostaw::IloscPrzychodu() {
  const int8_t Typ = Pozycje->GetTypPoz();
  if (Typ == 4) return -Pozycje->GetIlosc();
  if (Typ == 7) return -Pozycje->GetIloscMinus();
  return Pozycje->GetIlosc();
}

void TFmHLVHistoriaDostaw::WczytajHistorie(TFmHLVProgress* okno) {
  UstawProgressTekst1(okno, "Gromadzenie danych");
  const int Poczatek = OkreslPoczatekHistorii();
  Pozycje->WczytajPozycje();
  UstawProgressTekst2(okno, "Tworzenie listy dostaw...");
  UstawProgress(okno, 0);
  // Current stock is handed out to deliveries from the newest back. With a stock of 10 and
  // deliveries of 4, 8 and 5, the results are 4 (6 left), then 6 (0 left), then 0.
  long double Reszta = Towar->GetStanRazem();
  TKMQuery* Q = Pozycje->QLinie;
  TMField* Pozostalo = Q->FieldByName("Pozostalo");
  TMField* Data = Q->FieldByName("Data");
  int Najnowszy = 0;
  for (int I = 0; I < Pozycje->GetIloscPozycji(); ++I) {
    Pozycje->PrzejdzDoPozycji(I);
    if (I == 0) Najnowszy = Dzien(Data->GetAsDateTime());
    const long double Q0 = IloscPrzychodu();
    // Lines that bring in nothing get a null Pozostalo, which shows as blank.
    if (Q0 <= 0) {
      Pozostalo->SetNull();
    } else if (Q0 <= Reszta) {
      UstawIloscWPolu(Pozostalo, Q0);
      // Rounding to 3 places keeps repeated subtraction from drifting.
      Reszta = TxfTools(Reszta - Q0).Round(3);
    } else {
      // A negative stock gives 0 rather than a negative remainder.
      UstawIloscWPolu(Pozostalo, Reszta > 0 ? Reszta : 0);
      Reszta = 0;
    }
    // Every 50 lines the loop checks for a cancel and updates progress; a cancel throws through
    // Abort.
    if (I % 50 == 0) {
      if (CzyPrzerwac(okno)) Abort();
      // The max avoids a division by zero when all lines fall on the start day.
      const int Zakres = std::max(Najnowszy - Poczatek, 1);
      // With a start day of 100 and the newest line on day 140, a line on day 130 gives (130 -
      // 100) * 100 / 40 = 75.
      UstawProgress(okno, std::max(Dzien(Data->GetAsDateTime()) - Poczatek, 0) * 100 / Zakres);
    }
  }
  // The cursor goes back to the first line after the walk.
  if (Pozycje->GetIloscPozycji() > 0) Pozycje->PrzejdzDoPozycji(0);
}

void TFmHLVHistoriaDostaw::UstawTekstyKolumn() {
  TKMQuery* Q = Pozycje->QLinie;
  Q->FieldByName("Data")->OnGetText = [](TMField* F, std::string& T, bool) {
    T = F->GetIsNull() ? "" : TdtTools(F->GetAsDateTime()).ToString(fmt4YDate);
  };
  Q->FieldByName("IloscPlus")->OnGetText = [this](TMField*, std::string& T, bool Wyswietlanie) {
    T = IloscNaTekst(3, Wyswietlanie, IloscPrzychodu());
  };
  Q->FieldByName("Pozostalo")->OnGetText = [](TMField* F, std::string& T, bool Wyswietlanie) {
    // A null Pozostalo shows as blank.
    const long double X = F->GetIsNull() ? 0 : IloscZPola(F, false);
    T = F->GetIsNull() ? "" : IloscNaTekst(3, Wyswietlanie, X);
  };
  Q->FieldByName("CenaPoRab")->OnGetText = [](TMField* F, std::string& T, bool Wyswietlanie) {
    T = F->GetIsNull() ? "" : CenaNaTekst(Wyswietlanie, CenaZPola(F));
  };
  Q->FieldByName("CenaDet")->OnGetText = [this](TMField* F, std::string& T, bool Wyswietlanie) {
    if (F->GetIsNull()) {
      T.clear();
      return;
    }
    const long double C = CenaZPola(F);
    // In gross mode the net price is converted with the VAT rate of the current line.
    T = CenaNaTekst(Wyswietlanie, CenyBrutto ? NettoNaBrutto(Pozycje->GetStawka(), C) : C);
  };
}

// ------------------------------------------------------------------ sorting

long double TFmHLVHistoriaDostaw::WartoscKlucza() {
  // Numeric key per column. A null Pozostalo gives -1 so it sorts below any remainder; prices are
  // rounded to 4 places; text and date columns give 0.
  switch (KolumnaSortowania) {
    case 3:
      return IloscPrzychodu();
    case 4:
      return PolePozostalo->GetIsNull() ? -1 : IloscZPola(PolePozostalo, false);
    case 5:
    case 6:
      return TxfTools(CenaZPola(PoleSortowania)).Round(4);
    default:
      return 0;
  }
}

int TFmHLVHistoriaDostaw::PorownajZWzorem() {
  int W = 0;
  switch (KolumnaSortowania) {
    case 3:
    case 4:
      W = PorownajLiczby(3, WartoscKlucza(), WzorLiczba);
      break;
    case 5:
    case 6: {
      long double A = WartoscKlucza(), B = WzorLiczba;
      // In gross mode each side is converted with its own rate, and the pivot's rate is the one
      // cached in WzorStawka.
      if (CenyBrutto) {
        A = NettoNaBrutto(Pozycje->GetStawka(), A);
        B = NettoNaBrutto(WzorStawka, B);
      }
      W = PorownajLiczby(2, A, B);
      break;
    }
    case 1:
    case 2:
    case 7:
      // Text columns compare case-insensitively after trimming, the same way the pivot was trimmed
      // when it was cached.
      W = AnsiCompareText(Trim(PoleSortowania->GetAsString()), WzorTekst);
      break;
    default:
      break;
  }
  if (W == 0) {
    // The later day first, then the later document of the day.
    const int D = Dzien(PoleData->GetAsDateTime()), WD = Dzien(WzorData);
    const int32_t K = PoleKolejnyWDniu->GetAsInteger();
    // Ties fall back to date and then to the order in the day, both descending. A row from day 141
    // against a pivot from day 140 gives -1 and comes first.
    W = D != WD ? (D > WD ? -1 : 1) : K != WzorKolejny ? (K > WzorKolejny ? -1 : 1) : 0;
  }
  // Reversal flips the whole result, including the tie-break.
  return Odwrotnie ? -W : W;
}

void TFmHLVHistoriaDostaw::Sortuj(int klucz) {
  // Out-of-range keys are clamped to 0 through 7.
  klucz = klucz < 0 ? 0 : klucz > 7 ? 7 : klucz;
  // Clicking the sorted column again reverses it; a new column starts unreversed.
  Odwrotnie = klucz == KolumnaSortowania ? !Odwrotnie : false;
  KolumnaSortowania = static_cast<int8_t>(klucz);
  TKMQuery* Q = Pozycje->QLinie;
  PoleData = Q->FieldByName("Data");
  PoleKolejnyWDniu = Q->FieldByName("KolejnyWDniu");
  PolePozostalo = Q->FieldByName("Pozostalo");
  HdHistoria->SetImages(Towar->Wykazy->ImLSort);
  for (int I = 0; I < HdHistoria->Sections()->Count(); ++I) {
    TMSection* S = (*HdHistoria->Sections())[I];
    if (S->Param == klucz) {
      // Only the sorted section gets a second image, chosen by direction; the others have theirs
      // cleared.
      S->SetSecondImageIndex(Odwrotnie ? 11 : 10);
      // The sort field has the section's name, for example CenaDet for Param 6.
      PoleSortowania = Q->FieldByName(S->Name());
    } else {
      S->SetSecondImageIndex(-1);
    }
  }
  // The previous handlers are kept so they can be restored after the sort.
  auto Cache = Q->OnCacheCurrentValue;
  auto Compare = Q->OnCompareCurrentValue;
  // The pivot's values are cached once, so each comparison reads only the current row.
  Q->OnCacheCurrentValue = [this](TMCustomDataSet*) {
    WzorData = PoleData->GetAsDateTime();
    WzorKolejny = PoleKolejnyWDniu->GetAsInteger();
    WzorTekst = Trim(PoleSortowania->GetAsString());
    WzorLiczba = WartoscKlucza();
    WzorStawka = Pozycje->GetStawka();
  };
  Q->OnCompareCurrentValue = [this](TMCustomDataSet*, TMDSCompareResult& Wynik) {
    const int W = PorownajZWzorem();
    Wynik = W < 0 ? mdscrLess : W == 0 ? mdscrEqual : mdscrGreater;
  };
  {
    // ScopeExit restores the handlers even when QuickSort throws.
    auto Sprzatanie = ScopeExit([&] {
      Q->OnCacheCurrentValue = Cache;
      Q->OnCompareCurrentValue = Compare;
    });
    // Updates are held off during the sort and resumed when the guard leaves scope.
    TUpdateGuard Aktualizacja(Q);
    Q->QuickSort();
  }
  // After the sort the cursor moves to the first row.
  Q->First();
}

void TFmHLVHistoriaDostaw::HdHistoriaSectionClick(TMMaster*, TMSection* Section, TMouseButton Button, TShiftState) {
  // Only a left click sorts.
  if (Button == mbLeft) Sortuj(Section->Param);
}

bool TFmHLVHistoriaDostaw::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("Powrot")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // OK acts as Powrot.
    return PrzyciskKlikniety(StatBar->FindButton("Powrot"), NawigacjaDozwolona, true);
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void PokazHistorieDostaw(TDmHLVTowar* towar) {
  // The unique_ptr frees the window on return and also on Abort.
  std::unique_ptr<TFmHLVHistoriaDostaw> Okno(new TFmHLVHistoriaDostaw(nullptr, towar));
  TDmHLVWDWykazy* W = towar->Wykazy;
  // This must be set before the column texts and sorting read it.
  Okno->CenyBrutto = Parametr(W, ParCenySprzedazyBrutto) != 0;
  Okno->SetCaption("Historia dostaw towaru - ostatnich " + IntToStr(Parametr(W, ParDniHistoriiDostaw)) + " dni");
  TFmHLVHistoriaDostaw* O = Okno.get();
  // A failed or cancelled load ends the whole call silently through Abort.
  if (!WykonajZPostepem(W, true, nullptr, [O](TFmHLVProgress* P) { O->WczytajHistorie(P); })) Abort();
  Okno->UstawTekstyKolumn();
  Okno->WczytajUstawienia(KluczOkna, nullptr);
  Okno->PanTowar->SetCaption(towar->GetNazwa());
  // The grid is attached only after the data and column texts are ready.
  Okno->GrHistoria->SetDataSet(Okno->Pozycje->QLinie);
  Okno->DaneDoKontrolek();
  // The first sort is by date, the section with Param 0.
  Okno->Sortuj(0);
  Okno->ShowModal();
  // Window settings are saved whatever way the window closed.
  Okno->ZapiszUstawienia(KluczOkna, nullptr);
}
