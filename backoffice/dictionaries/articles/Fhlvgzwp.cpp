/*
 * Sets one parameter to a single value on all marked products.
 * WykonajGrupowaZmianeWartosciParametru rejects an empty selection and a list parameter with no
 * values. It then runs AnalizujKategorie on a progress window and aborts when no marked product
 * uses the parameter. The value editor is a TFmHLVParametry panel, built once in DaneDoKontrolek
 * according to the parameter's type, and it reads and writes NowaWartosc through PobierzWartosc
 * and UstawWartosc. After OK the counters are zeroed, ZmienWartosci runs on the progress window,
 * and a message reports the counts.
 */
#include "backoffice/dictionaries/articles/Fhlvgzwp.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Uhlvgrop.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const Tytul = "Grupowa zmiana wartości parametru";
const char* const KluczOkna = "Okna\\GrupowaZmianaParametru";

// A read-only counter that Tab skips. It only displays the counts set by the caller.
TEdit* Licznik(TFmHLVWDBase* okno, const char* nazwa, int x, int y) {
  auto* E = new TEdit(okno);
  E->SetName(nazwa);
  E->SetParent(okno);
  E->SetReadOnly(true);
  E->SetTabStop(false);
  E->SetBounds(x, y, 70, 21);
  return E;
}

}  // namespace

TFmHLVGrupowaZmianaWartosciParametru::TFmHLVGrupowaZmianaWartosciParametru(TComponent* owner,
                                                                           TDmHLVParametr* parametr,
                                                                           TQelSetOfIntegers* zaznaczone,
                                                                           TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), THLVGrupowaZmianaWartosciParametru(parametr, zaznaczone, wykazy) {
  SetName("FmHLVGrupowaZmianaWartosciParametru");
  SetCaption(Tytul);
  SetClientWidth(460);
  SetClientHeight(170);
  MEdTowarow = Licznik(this, "MEdTowarow", 370, 8);
  EtykietaOkna(this, this, "LblTowarow", "Zaznaczono towarów:", 12, 11, MEdTowarow);
  MEdBezBlokady = Licznik(this, "MEdBezBlokady", 370, 32);
  EtykietaOkna(this, this, "LblBezBlokady", "w tym z kategorii używających wybranego parametru:", 12, 35,
               MEdBezBlokady);
  // The label shows the name of the parameter being changed.
  LblNowaWartosc = EtykietaOkna(this, this, "LblNowaWartosc", "Nowa wartość parametru " + parametr->GetNazwa() + ":",
                                12, 66, nullptr);
  PanParametry = new TPanel(this);
  PanParametry->SetName("PanParametry");
  PanParametry->SetParent(this);
  PanParametry->SetBounds(8, 84, 444, 50);
  // The parameter editor panel fills PanParametry and is owned by the window.
  Parametry = new TFmHLVParametry(this);
  Parametry->SetParent(PanParametry);
  Parametry->SetAlign(alClient);
  Parametry->SetVisible(true);
  DodajPrzycisk(StatBar, "OK", "Ustaw wartość parametru", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

// The panel holds a single parameter, so the panel and id arguments are ignored and NowaWartosc is
// the only value returned.
void TFmHLVGrupowaZmianaWartosciParametru::PobierzWartosc(TFmHLVParametry*, int, int& wartosc) {
  wartosc = NowaWartosc;
}

// Every edit made in the panel lands directly in NowaWartosc.
void TFmHLVGrupowaZmianaWartosciParametru::UstawWartosc(TFmHLVParametry*, int, int wartosc) { NowaWartosc = wartosc; }

// The editor is built only on the first call, while the panel has no parameters. The callbacks
// stay cleared during the build, so the panel cannot touch NowaWartosc until they are attached
// again below.
void TFmHLVGrupowaZmianaWartosciParametru::DaneDoKontrolek() {
  if (Parametry->GetIloscParametrow() == 0) {
    Parametry->OnPobierzWartosc = nullptr;
    Parametry->OnUstawWartosc = nullptr;
    const int ParId = Parametr->GetId();
    // For a range parameter, Max is raised to Min when it is lower, so std::clamp gets a valid
    // range. For example, Min 5 and Max 3 give a range of 5 to 5, and NowaWartosc 0 becomes 5.
    if (Parametr->GetTypPar()) {
      const int Min = Parametr->GetWartMin();
      const int Max = std::max(Parametr->GetWartMax(), Min);
      NowaWartosc = std::clamp(NowaWartosc, Min, Max);
      Parametry->DodajParametrZakres(ParId, Parametr->GetNazwa(), Min, Max);
    } else {
      // Builds the list of values. A repeated code is skipped, so each code keeps the text of its
      // first occurrence. When NowaWartosc is not among the codes, a code from the set replaces
      // it, so the value written is always listed.
      TStringList Teksty;
      TQelListOfIntegers Kody(16);
      TQelSetOfIntegers Byly(16);
      for (int I = 0; I < Parametr->GetIloscWartosci(); ++I) {
        const int Kod = Parametr->GetWartosc(I);
        if (Byly.Contains(Kod)) continue;
        Byly.Add(Kod);
        Teksty.Add(Parametr->GetTekstWartosci(I));
        Kody.Add(Kod);
      }
      if (!Byly.GetIsEmpty() && !Byly.Contains(NowaWartosc)) NowaWartosc = Byly.GetValues(0);
      Parametry->DodajParametrLista(ParId, Parametr->GetNazwa(), &Teksty, &Kody);
    }
    // The single parameter is made active and the panel laid out.
    Parametry->UstawAktywny(0);
    Parametry->Rozmiesc(false);
  }
  // The callbacks are attached on every call, and the refresh pulls the current NowaWartosc into
  // the editor.
  Parametry->OnPobierzWartosc = [this](TFmHLVParametry* P, int Id, int& W) { PobierzWartosc(P, Id, W); };
  Parametry->OnUstawWartosc = [this](TFmHLVParametry* P, int Id, int W) { UstawWartosc(P, Id, W); };
  Parametry->OdswiezParametry();
  TFmHLVWDDlgBase::DaneDoKontrolek();
}

bool TFmHLVGrupowaZmianaWartosciParametru::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                             bool dozwolony) {
  if (przycisk->HasName("Anuluj")) {
    if (dozwolony) SetModalResult(mrCancel);
    return true;
  }
  if (!przycisk->HasName("OK")) return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  if (!dozwolony) return true;
  // No further check is needed on OK: the editor only offers values that are in range or listed.
  KontrolkiDoDanych();
  const int Ile = TowaryZParametrem.GetCount();
  if (!PotwierdzWOknie("Czy ustawić taką wartość parametru dla " + IntToStr(Ile) + TowarowSlownie(Ile) + " ?", Tytul))
    return true;
  // The password check for the service operation comes before the modal result is set.
  WykazyGrupowe->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  SetModalResult(mrOk);
  return true;
}

bool WykonajGrupowaZmianeWartosciParametru(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone,
                                           TDmHLVParametr* parametr) {
  if (zaznaczone->GetIsEmpty()) {
    Application->MessageBox("Nie zaznaczono ani jednego towaru.", Tytul, MB_OK | MB_ICONWARNING);
    return false;
  }
  // A list without values has no code to write: every product would get 0.
  if (!parametr->GetTypPar() && parametr->GetIloscWartosci() == 0) {
    Application->MessageBox("Wybrany parametr ma pustą listę wartości.", Tytul, MB_OK | MB_ICONWARNING);
    return false;
  }
  std::unique_ptr<TFmHLVGrupowaZmianaWartosciParametru> D(
      new TFmHLVGrupowaZmianaWartosciParametru(nullptr, parametr, zaznaczone, wykazy));
  // A stopped analysis leaves through the silent Abort, before the dialog is shown.
  if (!WykonajZPostepem(wykazy, true, nullptr, [&](TFmHLVProgress* P) { D->AnalizujKategorie(P); })) Abort();
  if (D->TowaryZParametrem.GetIsEmpty()) {
    Application->MessageBox("Żaden z zaznaczonych towarów nie ma w swej kategorii parametru wskazanego.", Tytul,
                            MB_OK | MB_ICONWARNING);
    Abort();
  }
  // DaneDoKontrolek runs after the saved settings and the counters, so the editor is built and
  // filled last.
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->MEdTowarow->SetText(IntToStr(zaznaczone->GetCount()));
  D->MEdBezBlokady->SetText(IntToStr(D->TowaryZParametrem.GetCount()));
  D->DaneDoKontrolek();
  const bool OK = D->ShowModal() == mrOk;
  // Settings are saved after both OK and cancel.
  D->ZapiszUstawienia(KluczOkna, nullptr);
  if (!OK) return false;
  // The counters are zeroed before the run that updates them.
  D->IlePominietych = D->IleZmienionych = 0;
  const bool Zakonczona = WykonajZPostepem(wykazy, true, nullptr, [&](TFmHLVProgress* P) { D->ZmienWartosci(P); });
  // One message covers both a finished and a stopped run, reporting the changed and skipped
  // counts.
  Application->MessageBox(std::string(Zakonczona ? "Operacja zakończona.\r\n" : "Operacja została przerwana !\r\n") +
                              "Zmieniono wartość parametru dla tylu towarów: " + IntToStr(D->IleZmienionych) +
                              ".\r\nTyle towarów pominięto: " + IntToStr(D->IlePominietych) +
                              " bo już miały tą właśnie wartość.\r\n",
                          Tytul, MB_OK | MB_ICONINFORMATION);
  return true;
}
