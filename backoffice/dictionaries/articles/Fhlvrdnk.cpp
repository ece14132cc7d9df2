/*
 * Sets, for the selected products, up to three register values packed into each product's
 * Rezerwa2: the additional discount at the registers, the manual discount range and, when a
 * configuration parameter allows, the losses. GrupowaZmianaRabatowNaKasach fixes the order of
 * steps. First it loads the settings. Then AnalizujBlokady fills one set per value with the
 * selected products whose lock leaves it open. Next the panels are sized and the dialog is shown,
 * and on OK WykonajZmiane rewrites Rezerwa2 in one transaction. Both steps run under a progress
 * window, and the counters they leave feed the closing message.
 */
#include "backoffice/dictionaries/articles/Fhlvrdnk.h"

#include <cmath>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Fhlvgdku.h"
#include "backoffice/dictionaries/articles/Uhlvgrtw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const Tytul = "Grupowa zmiana rabatów na kasach";
const char* const Klucz = "Okna\\GrOpZmDodRabNaKasach";
constexpr int ParSprzedazUbytki = 142;

TPanel* Panel(TFmHLVWDDlgBase* okno, const char* nazwa, int wysokosc) {
  // The large Top places each new top-aligned panel below those already created, so the panels
  // stack in the order the constructor makes them.
  auto* P = UtworzKontrolke<TPanel>(okno, nazwa, 0, 1000, okno->ClientWidth(), wysokosc);
  P->SetAlign(alTop);
  P->SetBevelOuter(bvNone);
  P->SetCaption("");
  return P;
}

TMEditor* Edytor(TFmHLVWDDlgBase* okno, TPanel* panel, const char* nazwa, int x, bool doEdycji) {
  auto* E = new TMEditor(okno);
  E->SetName(nazwa);
  E->SetParent(panel);
  E->SetBounds(x, 3, 70, 21);
  E->SetAlignment(maRightBottom);
  // Count editors take no tab stop and reject input; only the value editors can be edited.
  E->SetTabStop(doEdycji);
  E->AllowEdit = doEdycji;
  E->OnAcceptText = [okno](TObject* S, int C, int R, const std::string& V, int I) {
    okno->MEditorAcceptText(S, C, R, V, I);
  };
  E->OnGetEditText = [okno](TObject* S, int C, int R, std::string& T) { okno->MEditorGetEditText(S, C, R, T); };
  E->OnGetText = [okno](TObject* S, int C, int R, std::string& T) { okno->MEditorGetText(S, C, R, T); };
  return E;
}

TLabel* Napis(TPanel* panel, TFmHLVWDDlgBase* okno, const char* nazwa, const char* tekst, int x) {
  TLabel* L = UtworzEtykiete(okno, nazwa, tekst, x, 6);
  L->SetParent(panel);
  return L;
}

TCheckBox* Pole(TFmHLVWDDlgBase* okno, TPanel* panel, const char* nazwa, const char* tekst) {
  auto* C = new TCheckBox(okno);
  C->SetName(nazwa);
  C->SetParent(panel);
  C->SetBounds(8, 4, 240, 20);
  C->SetText(tekst);
  C->SetTabStop(true);
  C->OnClick = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return C;
}

// Formats a stored value the way the discount type shows it, with two decimals, for the closing
// message.
std::string Procent(long double wartosc) {
  THLVRabatKontrahenta R;
  R.SetWartosc(wartosc);
  return R.GetTekstFormat(2, false, true);
}

}  // namespace

TFmHLVZmianaDodRabatNaKasach::TFmHLVZmianaDodRabatNaKasach(TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(nullptr), Zaznaczone(zaznaczone), Wykazy(wykazy) {
  // Read once here; UstawWidocznoscPaneli hides both losses panels when the parameter is zero.
  PokazUbytki = wykazy->ParametrKonfiguracji(ParSprzedazUbytki, true)->GetAsInteger() != 0;
  SetName("FmHLVZmianaDodRabatNaKasach");
  SetCaption(Tytul);
  SetBorderStyle(bsSingle);
  SetClientWidth(380);
  PanIleTowarow = Panel(this, "PanIleTowarow", 28);
  Napis(PanIleTowarow, this, "LblTowarow", "Zaznaczono towarów:", 8);
  MEdTowarow = Edytor(this, PanIleTowarow, "MEdTowarow", 290, false);
  PanRabatNaKasach = Panel(this, "PanRabatNaKasach", 28);
  Napis(PanRabatNaKasach, this, "LblBezBlokRabatuNaKasach", "w tym bez blokady rabatu na kasach:", 8);
  MEdBezBlokRabatuNaKasach = Edytor(this, PanRabatNaKasach, "MEdBezBlokRabatuNaKasach", 290, false);
  PanRabatZReki = Panel(this, "PanRabatZReki", 28);
  Napis(PanRabatZReki, this, "LblBezBlokRabatuZReki", "w tym bez blokady rabatu \"z ręki\":", 8);
  MEdBezBlokRabatuZReki = Edytor(this, PanRabatZReki, "MEdBezBlokRabatuZReki", 290, false);
  PanUbytki = Panel(this, "PanUbytki", 28);
  Napis(PanUbytki, this, "LblBezBlokUbytkow", "w tym bez blokady ubytków:", 8);
  MEdBezBlokUbytkow = Edytor(this, PanUbytki, "MEdBezBlokUbytkow", 290, false);
  PanSep = Panel(this, "PanSep", 10);
  auto* Linia = new TBevel(this);
  Linia->SetName("BvSep");
  Linia->SetParent(PanSep);
  Linia->SetBounds(8, 4, 364, 2);
  PanNRabatNaKasach = Panel(this, "PanNRabatNaKasach", 28);
  CbRabatNaKasach = Pole(this, PanNRabatNaKasach, "CbRabatNaKasach", "Wartość rabatu na kasach:");
  MEdRabatNaKasach = Edytor(this, PanNRabatNaKasach, "MEdRabatNaKasach", 250, true);
  Napis(PanNRabatNaKasach, this, "LblProcent", "%", 324);
  PanWartRabZReki = Panel(this, "PanWartRabZReki", 28);
  CbRabatZReki = Pole(this, PanWartRabZReki, "CbRabatZReki", "Wartość rabatu \"z ręki\" (Torsk 7):");
  MEdMinRabatZReki = Edytor(this, PanWartRabZReki, "MEdMinRabatZReki", 250, true);
  Napis(PanWartRabZReki, this, "LblMinus", "-", 324);
  MEdMaxRabatZReki = Edytor(this, PanWartRabZReki, "MEdMaxRabatZReki", 332, true);
  MEdMaxRabatZReki->SetWidth(44);
  MEdMinRabatZReki->SetWidth(70);
  PanWartUbytkow = Panel(this, "PanWartUbytkow", 28);
  CbUbytki = Pole(this, PanWartUbytkow, "CbUbytki", "Wartość ubytków:");
  MEdUbytki = Edytor(this, PanWartUbytkow, "MEdUbytki", 250, true);
  CbRabatNaKasach->SetChecked(true);
  StatBar->SetAlign(alBottom);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  OnShow = [this](TObject* S) { FormShow(S); };
}

// Maps each editable editor to the field it edits. The four count editors, and any other control,
// give null, which TekstEdytora and KontrolkaDoDanych treat as not a value editor.
long double* TFmHLVZmianaDodRabatNaKasach::Wartosc(TMEditor* edytor) {
  if (edytor == MEdRabatNaKasach) return &RabatNaKasach;
  if (edytor == MEdMinRabatZReki) return &MinRabatZReki;
  if (edytor == MEdMaxRabatZReki) return &MaxRabatZReki;
  if (edytor == MEdUbytki) return &Ubytki;
  return nullptr;
}

void TFmHLVZmianaDodRabatNaKasach::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  // The count editors show all selected products, then the size of each value's set. The sets are
  // filled by AnalizujBlokady, so these read zero until the analysis has run.
  if (edytor == MEdTowarow) tekst = std::to_string(Zaznaczone->GetCount());
  if (edytor == MEdBezBlokRabatuNaKasach) tekst = std::to_string(ZbiorRabatu.GetCount());
  if (edytor == MEdBezBlokRabatuZReki) tekst = std::to_string(ZbiorZReki.GetCount());
  if (edytor == MEdBezBlokUbytkow) tekst = std::to_string(ZbiorUbytkow.GetCount());
  if (long double* W = Wartosc(edytor)) {
    THLVRabatKontrahenta R;
    R.SetWartosc(*W);
    // Display text shows the register discount with two decimals and the other values with one.
    // Edit text uses the full form that KontrolkaDoDanych compares against.
    tekst = doWyswietlenia ? R.GetTekstFormat(edytor == MEdRabatNaKasach ? 2 : 1, false, true) : R.GetTekst();
  }
}

void TFmHLVZmianaDodRabatNaKasach::KontrolkaDoDanych(TWinControl* kontrolka) {
  auto* E = static_cast<TMEditor*>(kontrolka);
  if (long double* W = Wartosc(E)) {
    std::string Stary;
    TekstEdytora(Stary, E, false);
    const std::string Tekst = Trim(E->GetText());
    // Only text that differs from the value's own edit text is parsed, so an untouched value stays
    // exact. Changed text is rounded to four decimals. An emptied editor stores whatever a fresh
    // THLVRabatKontrahenta holds.
    if (Tekst != Stary) {
      THLVRabatKontrahenta R;
      if (!Tekst.empty()) R.SetTekst(Tekst);
      *W = TxfTools(R.GetWartosc()).Round(4);
    }
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVZmianaDodRabatNaKasach::DaneDoKontrolki(TWinControl* kontrolka) {
  auto Wlacz = [](TMEditor* E, bool Wlaczony) {
    E->SetEnabled(Wlaczony);
    E->SetColor(Wlaczony ? clWindow : clBtnFace);
    E->Invalidate();
  };
  // Unticking a value disables and greys its editors; the manual discount has two editors, its
  // minimum and its maximum.
  if (kontrolka == CbRabatNaKasach) {
    Wlacz(MEdRabatNaKasach, CbRabatNaKasach->Checked());
  } else if (kontrolka == CbRabatZReki) {
    Wlacz(MEdMinRabatZReki, CbRabatZReki->Checked());
    Wlacz(MEdMaxRabatZReki, CbRabatZReki->Checked());
  } else if (kontrolka == CbUbytki) {
    Wlacz(MEdUbytki, CbUbytki->Checked());
  } else if (auto* E = dynamic_cast<TMEditor*>(kontrolka)) {
    E->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

bool TFmHLVZmianaDodRabatNaKasach::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                     bool dozwolony) {
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    // Editor text is taken into the fields before the check, so the later steps use the values
    // shown on screen.
    KontrolkiDoDanych();
    if (!CbRabatNaKasach->Checked() && !CbRabatZReki->Checked() && !CbUbytki->Checked()) {
      Application->MessageBox("Nie wybrano żadnej wartości do zmiany.", "Operacja przerwana", MB_OK | MB_ICONWARNING);
      // Returning true without a modal result keeps the dialog open after the warning.
      return true;
    }
    ZatwierdzZmianeGrupowa(this, Wykazy, "", Tytul);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVZmianaDodRabatNaKasach::FormShow(TObject*) { AktywujKontrolke(MEdRabatNaKasach); }

void TFmHLVZmianaDodRabatNaKasach::UstawWidocznoscPaneli() {
  PanUbytki->SetVisible(PokazUbytki);
  PanWartUbytkow->SetVisible(PokazUbytki);
  // Height is 60 plus every visible panel. Seven panels of 28 plus the 10-pixel separator give 266
  // with losses shown; without the two losses panels it is 210.
  int Wysokosc = 60;
  for (TPanel* P : {PanIleTowarow, PanRabatNaKasach, PanRabatZReki, PanUbytki, PanSep, PanNRabatNaKasach,
                    PanWartRabZReki, PanWartUbytkow})
    if (P->Visible()) Wysokosc += P->Height();
  SetHeight(Wysokosc);
}

void TFmHLVZmianaDodRabatNaKasach::AnalizujBlokady(TFmHLVProgress* okno) {
  PoczatekKroku(okno, Tytul, "Analiza blokad z centrali...");
  // Each entry pairs a lock number with the set to fill and the counter to set; the sets decide
  // which products WykonajZmiane may touch for each value.
  AnalizujBlokadyCentrali(Wykazy, okno, Zaznaczone,
                          {{8, &ZbiorRabatu, &ZablokowaneRabat},
                           {7, &ZbiorZReki, &ZablokowaneZReki},
                           {6, &ZbiorUbytkow, &ZablokowaneUbytki}});
}

void TFmHLVZmianaDodRabatNaKasach::WykonajZmiane(TFmHLVProgress* okno) {
  PoczatekKroku(okno, Tytul, "");
  const bool R = CbRabatNaKasach->Checked(), Z = CbRabatZReki->Checked(), U = CbUbytki->Checked();
  // Nothing is done when no product is open to any value or nothing is ticked; the counters then
  // stay as the caller reset them.
  if ((ZbiorRabatu.GetIsEmpty() && ZbiorZReki.GetIsEmpty() && ZbiorUbytkow.GetIsEmpty()) || !(R || Z || U)) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WlasnaTransakcja(B, [&] {
    // Rolled back: nothing counted as changed was kept.
    auto Sprzatanie = ScopeFail([&] { ZmienioneRabat = ZmienioneZReki = ZmienioneUbytki = 0; });
    // Each product's text is read by the transaction that writes it back, so
    // a run repeated after losing to another workstation keeps its change.
    UstawProgressTekst2(okno, "Odczyt aktualnych danych rabatów...");
    const auto Q = CzytajKolumneTowarow(Wykazy, okno, "Rezerwa2", Zaznaczone);
    UstawProgressTekst2(okno, "Aktualizacja danych...");
    UstawProgress(okno, 0);
    // Counting restarts inside the transaction body, so a body run again does not add to the
    // counts of an earlier attempt.
    ZmienioneRabat = PominieteRabat = ZmienioneZReki = PominieteZReki = ZmienioneUbytki = PominieteUbytki = 0;
    for (Q->First(); !Q->Eof(); Q->Next()) {
      const int TowId = Q->FieldByName("TowId")->GetAsInteger();
      // A value applies to a product only when it is ticked and the product is in that value's
      // set.
      const bool WR = R && ZbiorRabatu.Contains(TowId), WZ = Z && ZbiorZReki.Contains(TowId),
                 WU = U && ZbiorUbytkow.Contains(TowId);
      // A product read only because the whole table was read, or one whose
      // values are all locked, keeps its text as it stands.
      if (!WR && !WZ && !WU) continue;
      const std::string Stary = Q->FieldByName("Rezerwa2")->GetAsString();
      long double SU = 0, SR = 0, SMin = 0, SMax = 0;
      // The old text is split into losses, register discount, and manual minimum and maximum. Only
      // the applying values are replaced, so locked or unticked parts keep their old numbers.
      RozbierzRezerwa2(Stary, SU, SR, SMin, SMax);
      const std::string Nowy =
          ZlozRezerwa2(WU ? Ubytki : SU, WR ? RabatNaKasach : SR, WZ ? MinRabatZReki : SMin, WZ ? MaxRabatZReki : SMax);
      if (Stary != Nowy) {
        B->ExecSQL("update Towar set\r\n Rezerwa2 = " + TxTools(Nowy).ToDBField() + "\r\n" +
                   ", Zmiana = getdate(), ZmianaIstotna = getdate()\r\n" + "where TowId = " + std::to_string(TowId));
        // A value counts as changed only when it applied and differs from the old one; the
        // register discount compares with a tolerance of 0.00001. Otherwise a product in that
        // value's set counts as skipped. Example: the discount and the range are ticked, the
        // discount stays 5 and the range changes. The text then differs and is written, and
        // PominieteRabat and ZmienioneZReki each grow by one.
        const bool ZmR = WR && std::fabs(RabatNaKasach - SR) > 0.00001L;
        const bool ZmZ = WZ && (MinRabatZReki != SMin || MaxRabatZReki != SMax);
        const bool ZmU = WU && Ubytki != SU;
        (ZmR ? ZmienioneRabat : PominieteRabat) += ZmR || ZbiorRabatu.Contains(TowId);
        (ZmZ ? ZmienioneZReki : PominieteZReki) += ZmZ || ZbiorZReki.Contains(TowId);
        (ZmU ? ZmienioneUbytki : PominieteUbytki) += ZmU || ZbiorUbytkow.Contains(TowId);
      } else {
        // Unchanged text means every applying value already had its new number, so each set
        // holding the product counts it as skipped.
        PominieteRabat += ZbiorRabatu.Contains(TowId);
        PominieteZReki += ZbiorZReki.Contains(TowId);
        PominieteUbytki += ZbiorUbytkow.Contains(TowId);
      }
    }
  });
}

bool GrupowaZmianaRabatowNaKasach(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone) {
  std::unique_ptr<TFmHLVZmianaDodRabatNaKasach> O(new TFmHLVZmianaDodRabatNaKasach(zaznaczone, wykazy));
  auto* Okno = O.get();
  O->WczytajUstawienia(Klucz, nullptr);
  O->DaneDoKontrolek();
  // Abort raises EAbort, so the function leaves silently when the analysis did not finish.
  if (!WykonajZPostepem(wykazy, true, nullptr, [Okno](TFmHLVProgress* P) { Okno->AnalizujBlokady(P); })) Abort();
  // Panels are sized and the controls are filled again only now, so the count editors show the
  // analysis results.
  O->UstawWidocznoscPaneli();
  O->DaneDoKontrolek();
  const int Wynik = O->ShowModal();
  O->ZapiszUstawienia(Klucz, nullptr);
  if (Wynik != mrOk) return false;
  // Counters start at zero before the change, so an early return from WykonajZmiane reports no
  // changes.
  O->ZmienioneRabat = O->PominieteRabat = O->ZmienioneZReki = O->PominieteZReki = O->ZmienioneUbytki =
      O->PominieteUbytki = 0;
  const bool Zakonczona =
      WykonajZPostepem(wykazy, true, nullptr, [Okno](TFmHLVProgress* P) { Okno->WykonajZmiane(P); });
  // The message is built even when the change was interrupted, and the function still returns
  // true.
  std::string Tekst = Zakonczona ? "Operacja zakończona.\r\n" : "Operacja została przerwana !\r\n";
  const char* PominietoRabat = " bo już miały ustawiony taki rabat.\r\n";
  // Only ticked values are reported, each with its changed count and, when there are any, its
  // skipped products.
  if (O->CbRabatNaKasach->Checked()) {
    Tekst += "\r\nZmieniono dodatkowy rabat na \"" + Procent(O->RabatNaKasach) +
             "\" dla tylu towarów: " + std::to_string(O->ZmienioneRabat) + ".\r\n";
    if (O->PominieteRabat > 0) Tekst += "Tyle towarów pominięto: " + std::to_string(O->PominieteRabat) + PominietoRabat;
  }
  if (O->CbRabatZReki->Checked()) {
    Tekst += "\r\nZmieniono rabat z ręki na \"" + Procent(O->MinRabatZReki) + " - " + Procent(O->MaxRabatZReki) +
             "\" dla tylu towarów: " + std::to_string(O->ZmienioneZReki) + ".\r\n";
    if (O->PominieteZReki > 0) Tekst += "Tyle towarów pominięto: " + std::to_string(O->PominieteZReki) + PominietoRabat;
  }
  if (O->CbUbytki->Checked()) {
    Tekst += "\r\nZmieniono ubytki na \"" + Procent(O->Ubytki) +
             "\" dla tylu towarów: " + std::to_string(O->ZmienioneUbytki) + ".\r\n";
    if (O->PominieteUbytki > 0)
      Tekst +=
          "Tyle towarów pominięto: " + std::to_string(O->PominieteUbytki) + " bo już miały ustawione takie ubytki.\r\n";
  }
  Application->MessageBox(Tekst, "Grupowa zmiana dodatkowego rabatów", MB_OK | MB_ICONINFORMATION);
  return true;
}
