/*
 * Edits the exchange rate of one currency for one chosen date, on the sales or the purchase side,
 * as a two-step modal dialog. PokazDate shows the date panel, and OK then calls PrzejdzDoKursu,
 * which looks up the nearest rate row in the currency's QKursy and switches to the rate panel. A
 * second OK pulls the controls into the fields, and ZapiszKurs writes, inserts or clears the row.
 * KontrolkaDoDanych keeps the three rate values consistent. The side chosen in the constructor
 * fixes which columns of a rate row are read and written.
 */
#include "backoffice/documents/Fhlvkuwa.h"

#include <memory>

#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Registry key under which the window's settings are loaded before the modal show and saved after
// it.
const char* const KluczOkna = "Okna\\KursWaluty";
// Longest table number kept; longer input is cut in KontrolkaDoDanych.
const size_t DlugoscNrTabeli = 60;

// Whole-day difference a minus b, with the time of day dropped first. For example, a on the 12th
// at 18:00 and b on the 10th at 08:00 give 2; the result is negative when a is earlier.
int Dni(TDateTime a, TDateTime b) {
  return static_cast<int>(TdtTools(a).Date()) - static_cast<int>(TdtTools(b).Date());
}

}  // namespace

TFmHLVKursWaluty::TFmHLVKursWaluty(TComponent* owner, bool sprzedaz, TDmHLVWaluta* waluta)
    : TFmHLVWDDlgBase(owner), Waluta(waluta), Sprzedaz(sprzedaz) {
  // Each side has its own four columns in a rate row; these names are later passed to FieldByName
  // for the side being edited.
  KolKursZr = sprzedaz ? "KursZr" : "KursZakZr";
  KolSpread = sprzedaz ? "Spread" : "SpreadZak";
  KolKurs = sprzedaz ? "Kurs" : "KursZak";
  KolNrTabeli = sprzedaz ? "NrTabeli" : "NrTabeliZak";
  SetName("FmHLVKursWaluty");
  SetCaption("Kurs waluty dla dokumentów sprzedaży");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(380);
  // Both panels fill the client area, and only one is visible at a time, switched by PokazDate and
  // PrzejdzDoKursu.
  auto Panel = [this](const char* nazwa) {
    auto* P = new TPanel(this);
    P->SetParent(this);
    P->SetName(nazwa);
    P->SetCaption("");
    P->SetBevelOuter(bvNone);
    P->SetAlign(alClient);
    return P;
  };
  PanData = Panel("PanData");
  DtpData = new TDateTimePicker(this);
  DtpData->SetParent(PanData);
  DtpData->SetName("DtpData");
  DtpData->SetBounds(120, 20, 110, 21);
  DtpData->SetTabStop(true);
  LblData = EtykietaOkna(this, PanData, "LblData", "Data:", 20, 23, DtpData);
  PanKurs = Panel("PanKurs");
  CbJestKurs = new TCheckBox(this);
  CbJestKurs->SetParent(PanKurs);
  CbJestKurs->SetName("CbJestKurs");
  CbJestKurs->SetBounds(12, 8, 362, 19);
  CbJestKurs->SetTabStop(true);
  // Clicking the check box and leaving it both push its state into JestKurs through
  // ZmianaKontrolki, so the editors enable or disable at once.
  CbJestKurs->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
  CbJestKurs->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  auto Edytor = [this](const char* nazwa, int y) {
    auto* E = new TMEditor(this);
    E->SetParent(PanKurs);
    E->SetName(nazwa);
    E->SetAlignment(maRightBottom);
    E->SetBounds(150, y, 100, 21);
    E->SetTabStop(true);
    // All three editors share the form's handlers; TekstEdytora and KontrolkaDoDanych compare the
    // editor pointer to decide which value is shown or changed.
    E->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
      MEditorAcceptText(S, C, R, V, I);
    };
    E->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
    E->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
    return E;
  };
  MEdKursZr = Edytor("MEdKursZr", 34);
  LblKursZr = EtykietaOkna(this, PanKurs, "LblKursZr", "Kurs źródłowy:", 30, 37, MEdKursZr);
  MEdSpread = Edytor("MEdSpread", 59);
  LblSpread = EtykietaOkna(this, PanKurs, "LblSpread", "Spread:", 30, 62, MEdSpread);
  MEdKurs = Edytor("MEdKurs", 84);
  LblKurs = EtykietaOkna(this, PanKurs, "LblKurs", "Kurs efektywny:", 30, 87, MEdKurs);
  EdNrTabeli = new TEdit(this);
  EdNrTabeli->SetParent(PanKurs);
  EdNrTabeli->SetName("EdNrTabeli");
  EdNrTabeli->SetBounds(150, 109, 218, 21);
  EdNrTabeli->SetTabStop(true);
  EdNrTabeli->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNrTabeli = EtykietaOkna(this, PanKurs, "LblNrTabeli", "Nr tabeli kursowej:", 30, 112, EdNrTabeli);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  SetHeight(188);

  TKMQuery* Q = Waluta->QKursy;
  // The start date is the date of the row QKursy is currently positioned on, or today when the
  // currency has no rate rows.
  Data = TdtTools(Q->GetCount() > 0 ? Q->FieldByName("Data")->GetAsDateTime() : Now()).Date();
}

void TFmHLVKursWaluty::PokazDate() {
  DtpData->SetDate(Data);
  PanKurs->SetVisible(false);
  PanData->SetVisible(true);
  // On the date step the OK button reads Dalej and only advances; PrzyciskKlikniety tells the
  // steps apart by PanData's visibility.
  StatBar->FindButton("OK")->SetText("Dalej");
  SetHeight(188);
  AktywujKontrolke(DtpData);
}

void TFmHLVKursWaluty::PrzejdzDoKursu() {
  Data = TdtTools(DtpData->Date()).Date();
  CbJestKurs->SetCaption("Dla daty " + TdtTools(Data).ToString(fmt4YDate) + " zapamiętać kurs " +
                         (Sprzedaz ? "sprzedażowy" : "zakupowy") + " waluty");
  // These are the defaults when no row carries this side's rate: the currency's current rate and
  // spread, with the source rate derived by taking the spread off.
  Spread = Sprzedaz ? Waluta->GetSpread() : Waluta->GetSpreadZak();
  Kurs = Sprzedaz ? Waluta->GetKurs() : Waluta->GetKursZak();
  KursZr = KursBezSpreadu(Spread, Kurs);
  NrTabeli.clear();

  TKMQuery* Q = Waluta->QKursy;
  const int Biezacy = Q->GetPosition();
  int Dokladny = -1, Wczesniejszy = -1, Pozniejszy = -1, DniWcz = 0, DniPoz = 0;
  // Rows without this side's rate are skipped. The loop stops at an exact date match; otherwise it
  // keeps the closest earlier row and the closest later row.
  for (int I = 0; I < Q->GetCount() && Dokladny < 0; ++I) {
    Q->SetPosition(I);
    if (Q->FieldByName(KolKurs)->GetIsNull()) continue;
    const int D = Dni(Q->FieldByName("Data")->GetAsDateTime(), Data);
    if (D == 0) {
      Dokladny = I;
    } else if (D < 0 && (Wczesniejszy < 0 || -D < DniWcz)) {
      Wczesniejszy = I;
      DniWcz = -D;
    } else if (D > 0 && (Pozniejszy < 0 || D < DniPoz)) {
      Pozniejszy = I;
      DniPoz = D;
    }
  }
  int Wiersz = Dokladny;
  // With no exact match the nearer row wins, and a tie goes to the later one. For the 10th, rows
  // of the 7th and 13th pick the 13th, while rows of the 8th and 13th pick the 8th.
  if (Wiersz < 0) Wiersz = Wczesniejszy >= 0 && (Pozniejszy < 0 || DniWcz < DniPoz) ? Wczesniejszy : Pozniejszy;
  // JestKurs starts checked even when no row was found; in that case the currency defaults above
  // stay in the editors.
  JestKurs = true;
  if (Wiersz >= 0) {
    Q->SetPosition(Wiersz);
    Kurs = KursZPola(Q->FieldByName(KolKurs));
    if (Kurs < 0) Kurs = 0;
    // A null spread column keeps the currency's spread, and a null source rate is derived from the
    // rate and that spread.
    if (!Q->FieldByName(KolSpread)->GetIsNull()) Spread = SpreadZPola(Q->FieldByName(KolSpread));
    TMField* Zr = Q->FieldByName(KolKursZr);
    KursZr = Zr->GetIsNull() ? KursBezSpreadu(Spread, Kurs) : KursZPola(Zr);
    NrTabeli = Trim(Q->FieldByName(KolNrTabeli)->GetAsString());
  }
  // The query's original position is restored so the lookup does not move the currency card's
  // current row.
  if (Biezacy >= 0 && Biezacy < Q->GetCount()) Q->SetPosition(Biezacy);
  PanData->SetVisible(false);
  PanKurs->SetVisible(true);
  DaneDoKontrolek();
  StatBar->FindButton("OK")->SetText("OK");
  SetHeight(188);
  AktywujKontrolke(CbJestKurs);
}

void TFmHLVKursWaluty::ZapiszKurs() {
  TKMQuery* Q = Waluta->QKursy;
  TUpdateGuard Aktualizacja(Q);
  int Dokladny = -1, Pozniejszy = -1, DniPoz = 0;
  // Unlike the lookup, this scan counts every row whatever side it holds a rate for, so a row for
  // the exact date that is shared with the other side is reused.
  for (int I = 0; I < Q->GetCount() && Dokladny < 0; ++I) {
    Q->SetPosition(I);
    const int D = Dni(Q->FieldByName("Data")->GetAsDateTime(), Data);
    if (D == 0) {
      Dokladny = I;
    } else if (D > 0 && (Pozniejszy < 0 || D < DniPoz)) {
      Pozniejszy = I;
      DniPoz = D;
    }
  }
  bool Wiersz = true, Najnowszy = false;
  if (Dokladny >= 0) {
    Q->SetPosition(Dokladny);
    Najnowszy = Dokladny == Q->GetCount() - 1;
  } else if (Pozniejszy >= 0) {
    Q->SetPosition(Pozniejszy);
    Q->Insert();
    Q->FieldByName("Data")->SetAsDateTime(Data);
  } else if (JestKurs) {
    Q->Append();
    Q->FieldByName("Data")->SetAsDateTime(Data);
    Najnowszy = true;
  } else {
    Wiersz = false;
  }
  if (Wiersz && JestKurs) {
    UstawKursWPolu(Q->FieldByName(KolKursZr), KursZr);
    UstawSpreadWPolu(Q->FieldByName(KolSpread), Spread);
    UstawKursWPolu(Q->FieldByName(KolKurs), Kurs);
    Q->FieldByName(KolNrTabeli)->SetAsString(Trim(NrTabeli));
    // Only a rate for the newest date also becomes the currency's current rate and spread for this
    // side.
    if (Najnowszy) {
      if (Sprzedaz) {
        Waluta->SetSpread(Spread);
        Waluta->SetKurs(Kurs);
      } else {
        Waluta->SetSpreadZak(Spread);
        Waluta->SetKursZak(Kurs);
      }
    }
  } else if (Wiersz) {
    if (Q->FieldByName(Sprzedaz ? "KursZak" : "Kurs")->GetIsNull()) {
      Q->Delete();
    } else {
      for (const char* K : {KolKursZr, KolSpread, KolKurs, KolNrTabeli}) Q->FieldByName(K)->SetNull();
    }
  }
  // Called on every save, even when no row was written.
  Waluta->OznaczZmianeKursu(Sprzedaz, Data);
}

void TFmHLVKursWaluty::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbJestKurs) CbJestKurs->SetChecked(JestKurs);
  // Editors are invalidated so they repaint through TekstEdytora with the current values. They and
  // their labels are usable only while JestKurs is set.
  for (auto [Edytor, Etykieta] : {std::pair{MEdKursZr, LblKursZr}, {MEdSpread, LblSpread}, {MEdKurs, LblKurs}})
    if (Kontrolka == Edytor) {
      Edytor->Invalidate();
      Edytor->SetEnabled(JestKurs);
      Etykieta->SetEnabled(JestKurs);
    }
  if (Kontrolka == EdNrTabeli) {
    EdNrTabeli->SetText(NrTabeli);
    EdNrTabeli->SetEnabled(JestKurs);
    LblNrTabeli->SetEnabled(JestKurs);
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVKursWaluty::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  // The display form of the spread gets a percent sign; the edit form is what TekstNaSpread reads
  // back.
  if (Edytor == MEdKursZr || Edytor == MEdKurs)
    Tekst = KursNaTekst(DoWyswietlenia, Edytor == MEdKurs ? Kurs : KursZr);
  else if (Edytor == MEdSpread)
    Tekst = DoWyswietlenia ? SpreadNaTekst(1, Spread) + " %" : SpreadNaTekst(0, Spread);
  TFmHLVWDDlgBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVKursWaluty::KontrolkaDoDanych(TWinControl* Kontrolka) {
  auto Odswiez = [this](TWinControl* K) {
    if (!WTrakciePrzenoszenia) DaneDoKontrolki(K);
  };
  // Differences that PorownajLiczby with precision 4 treats as equal are ignored, so re-reading an
  // unchanged editor does not recompute the other rate.
  auto Rozne = [](long double a, long double b) { return PorownajLiczby(4, a, b) != 0; };
  if (Kontrolka == CbJestKurs) {
    JestKurs = CbJestKurs->Checked();
    for (TWinControl* K : {static_cast<TWinControl*>(MEdKursZr), static_cast<TWinControl*>(MEdSpread),
                           static_cast<TWinControl*>(MEdKurs), static_cast<TWinControl*>(EdNrTabeli)})
      Odswiez(K);
  } else if (JestKurs && Kontrolka == MEdKursZr) {
    // Editing the source rate or the spread recomputes the effective rate, and editing the
    // effective rate recomputes the source rate; the spread stays fixed in both directions.
    const long double X = TekstNaKurs(MEdKursZr->GetText());
    if (Rozne(X, KursZr)) {
      KursZr = X;
      Kurs = KursZeSpreadem(Spread, KursZr);
      Odswiez(MEdKurs);
    }
  } else if (JestKurs && Kontrolka == MEdSpread) {
    const long double X = TekstNaSpread(MEdSpread->GetText());
    if (Rozne(X, Spread)) {
      Spread = X;
      Kurs = KursZeSpreadem(Spread, KursZr);
      Odswiez(MEdKurs);
    }
  } else if (JestKurs && Kontrolka == MEdKurs) {
    const long double X = TekstNaKurs(MEdKurs->GetText());
    if (Rozne(X, Kurs)) {
      Kurs = X;
      KursZr = KursBezSpreadu(Spread, Kurs);
      Odswiez(MEdKursZr);
    }
  } else if (JestKurs && Kontrolka == EdNrTabeli) {
    NrTabeli = Trim(EdNrTabeli->GetText());
    // The cut can leave trailing blanks, hence the second Trim.
    if (NrTabeli.size() > DlugoscNrTabeli) NrTabeli = Trim(NrTabeli.substr(0, DlugoscNrTabeli));
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

bool TFmHLVKursWaluty::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // On the date step OK only moves to the rate step; on the rate step it reads every control,
    // saves and closes with mrOk.
    if (PanData->Visible()) {
      PrzejdzDoKursu();
    } else {
      KontrolkiDoDanych();
      ZapiszKurs();
      SetModalResult(mrOk);
    }
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool EdytujKursWaluty(TDmHLVWaluta* waluta, bool sprzedaz) {
  // The window has no owner and is freed by the unique_ptr; its settings are saved whatever the
  // result.
  std::unique_ptr<TFmHLVKursWaluty> Okno(new TFmHLVKursWaluty(nullptr, sprzedaz, waluta));
  Okno->PokazDate();
  Okno->WczytajUstawienia(KluczOkna, nullptr);
  const bool Wynik = Okno->ShowModal() == mrOk;
  Okno->ZapiszUstawienia(KluczOkna, nullptr);
  return Wynik;
}

namespace {

struct TUslugiDokumentowWaluty : THLVUslugiDokumentowWaluty {
  // strona 1 selects the sales side; any other value edits the purchase side.
  bool EdytujKursWaluty(TDmHLVWaluta* waluta, int strona) override { return ::EdytujKursWaluty(waluta, strona == 1); }
};

}  // namespace

void HLVZarejestrujKursWaluty() {
  // Registers this dialog as the THLVUslugiDokumentowWaluty service.
  HLVZarejestrujUsluge<THLVUslugiDokumentowWaluty>(std::make_shared<TUslugiDokumentowWaluty>());
}
