// The comparison of a delivered file's lines with the products they were
// matched to, before the chosen lines go onto the target.
#include "backoffice/devices/Fhlvpedi.h"

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/documents/Fhlvetd.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

THLVStanyLiniiEDI::THLVStanyLiniiEDI(TDmHLVWDWykazy* wykazy, TMDataSet* linie, TQelSetOfIntegers* wybrane)
    : Niepowiazane(16), Usuniete(16), InneStawki(16), Wybrane(wybrane), FWykazy(wykazy), FLinie(linie) {}

void THLVStanyLiniiEDI::Przelicz() {
  Niepowiazane.Clear();
  Usuniete.Clear();
  InneStawki.Clear();
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  for (int I = 0; I < FLinie->GetCount(); ++I) {
    FLinie->SetPosition(I);
    TMField* Tow = FLinie->FindField("TowId");
    if (!Tow || Tow->GetIsNull()) {
      Niepowiazane.Add(I);
      Wybrane->Remove(I);
      continue;
    }
    bool Dobra;
    B->ZablokujNaTowarze(Tow->GetAsInteger());
    try {
      Dobra = B->Pole("Aktywny")->GetAsInteger() != 0;
      TMField* Stawka = FLinie->FindField("Stawka");
      if (Dobra && Stawka && !Stawka->GetIsNull() && StawkaVatZPola(Stawka) != StawkaVatZPola(B->Pole("Stawka")))
        InneStawki.Add(I);
    } catch (...) {
      B->Odblokuj();
      throw;
    }
    B->Odblokuj();
    if (!Dobra) {
      Usuniete.Add(I);
      Wybrane->Remove(I);
    }
  }
}

bool THLVStanyLiniiEDI::MoznaZaznaczyc(int linia) { return !Niepowiazane.Contains(linia) && !Usuniete.Contains(linia); }

void THLVStanyLiniiEDI::ZaznaczWszystkie() {
  Wybrane->Clear();
  for (int I = 0; I < FLinie->GetCount(); ++I)
    if (MoznaZaznaczyc(I)) Wybrane->Add(I);
}

void THLVStanyLiniiEDI::OdznaczWszystkie() { Wybrane->Clear(); }

void THLVStanyLiniiEDI::OdwrocZaznaczenie() {
  for (int I = 0; I < FLinie->GetCount(); ++I) {
    if (!MoznaZaznaczyc(I) || Wybrane->Contains(I))
      Wybrane->Remove(I);
    else
      Wybrane->Add(I);
  }
}

bool THLVStanyLiniiEDI::MoznaPominacOkno() {
  return Wybrane->GetCount() == FLinie->GetCount() && InneStawki.GetIsEmpty() &&
         FWykazy->ParametrKonfiguracji(300, true)->GetAsInteger() != 0;
}

namespace {
const char* const KluczOkna = "Okna\\PorownanieEDI";
constexpr TColor KolorPliku = static_cast<TColor>(0xDFFFFF), KolorBazy = static_cast<TColor>(0xFFFFFF),
                 TekstBazy = static_cast<TColor>(0x9F0000);
}  // namespace

TFmHLVPorownanieEDI::TFmHLVPorownanieEDI(TComponent* owner, TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul,
                                         TMDataSet* linie, const std::string& plik, uint8_t typ,
                                         TQelSetOfIntegers* wybrane)
    : TFmHLVWDDlgBase(owner), Stany(wykazy, linie, wybrane), RodzajEDI(typ), FWykazy(wykazy), FModul(modul),
      FLinie(linie), FPlik(plik) {
  SetName("FmHLVPorownanieEDI");
  SetBorderIcons(TBorderIcons() << biSystemMenu << biMaximize);
  UkryjCenyZakupu = !wykazy->BazaDanych->GetUprawnienia().test(13);
  PanLegenda = new TPanel(this);
  PanLegenda->SetParent(this);
  PanLegenda->SetName("PanLegenda");
  PanLegenda->SetAlign(alTop);
  PanLegenda->SetHeight(48);
  PanLegenda->SetCaption("");
  PanLegenda->SetBevelOuter(bvNone);
  auto Panel = [this](const char* nazwa, const std::string& tekst, int x, int y, int w) {
    auto* P = new TPanel(this);
    P->SetParent(PanLegenda);
    P->SetName(nazwa);
    P->SetCaption(tekst);
    P->SetBevelOuter(bvLowered);
    P->SetBounds(x, y, w, 20);
    return P;
  };
  PanPlik = Panel("PanPlik", "Dane z pliku EDI", 4, 2, 200);
  PanPlik->SetColor(KolorPliku);
  PanBaza = Panel("PanBaza", "Dane z bazy", 4, 24, 200);
  PanBaza->SetColor(KolorBazy);
  PanBaza->Font()->SetColor(TekstBazy);
  Panel("PanNiepowiazanychOpis", "Bez powiązania:", 212, 2, 110)->SetBevelOuter(bvNone);
  PanNiepowiazanych = Panel("PanNiepowiazanych", "0", 324, 2, 50);
  Panel("PanUsunietychOpis", "Towary usunięte:", 212, 24, 110)->SetBevelOuter(bvNone);
  PanUsunietych = Panel("PanUsunietych", "0", 324, 24, 50);
  Panel("PanInnychStawekOpis", "Inna stawka VAT:", 382, 2, 110)->SetBevelOuter(bvNone);
  PanInnychStawek = Panel("PanInnychStawek", "0", 494, 2, 50);
  Panel("PanWybranychOpis", CzyTypDokEDIWpisuHZC(typ) ? "Pozycji wybranych do wciągnięcia na wpis harmonogramu:"
                                                      : "Pozycji wybranych do wciągnięcia na dokument:",
        382, 24, 350)
      ->SetBevelOuter(bvNone);
  PanWybranych = Panel("PanWybranych", "0", 734, 24, 50);

  HdLinie = new TMHeader(this);
  HdLinie->SetParent(this);
  HdLinie->SetName("HdLinie");
  HdLinie->SetAlign(alTop);
  struct TSekcja {
    const char *Nazwa, *Tytul;
    int Szerokosc;
    bool Liczba;
  };
  const bool Hzc = CzyTypDokEDIWpisuHZC(typ), Dostawca = CzyTypDokEDIOdDostawcy(typ);
  for (const TSekcja& K : {TSekcja{"LP", "LP", 60, true}, TSekcja{"Nazwa", "Nazwa", 200, false},
                           TSekcja{"Kody", "Kod(-y)", 100, false}, TSekcja{"JM", "JM", 50, false},
                           TSekcja{"Asortyment", "Asortyment", 90, false}, TSekcja{"Indeks1", "Indeks", 70, false},
                           TSekcja{"Indeks2", "PKWiU", 70, false}, TSekcja{"Stawka", "Stawka", 50, true},
                           TSekcja{"Cena", Hzc ? "Cena zak." : (Dostawca ? "Cena/ew." : "Cena"), 70, true},
                           TSekcja{"CenaHurt", "C. hurt.", 70, true}, TSekcja{"CenaDod", "C. dod.", 70, true},
                           TSekcja{"CenaNoc", "C. noc.", 70, true}, TSekcja{"CenaSp", "Cena sp.", 70, true},
                           TSekcja{"StanPocz", "Stan pocz.", 70, true}, TSekcja{"Ilosc", "Ilość", 70, true},
                           TSekcja{"Wartosc", "Wartość", 80, true}, TSekcja{"IleWZgrzewce", "W zgrzewce", 80, true}}) {
    TMSection* S = HdLinie->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetAlignment(K.Liczba ? maRightBottom : maLeftTop);
    S->SetSize(K.Szerokosc);
    S->SetMinSize(std::string(K.Nazwa) == "LP" ? 20 : 3);
    S->SetAllowClick(false);
  }
  GrLinie = new TMTextGrid(this);
  GrLinie->SetParent(this);
  GrLinie->SetName("GrLinie");
  GrLinie->SetAlign(alClient);
  GrLinie->SetHeader(HdLinie);
  GrLinie->SetMode(mgmStatic);
  GrLinie->SetStyle(mgsRowSelect);
  GrLinie->SetLinesPerRow(2);
  GrLinie->SetTabStop(true);
  HdLinie->SetFocusControl(GrLinie);
  GrLinie->SetRows(linie->GetCount());
  GrLinie->OnGetText = [this](TObject*, int C, int R, std::string& T) { GrLinieGetText(C, R, T); };
  GrLinie->OnGetEditedLine = [](TObject*, int, int, int& L) { L = 0; };
  // "<brak powiązania>" stands in the middle of an unlinked row.
  GrLinie->OnGetAlignment = [this](TObject*, int, int R, TMAlignment& Al) {
    if (GrLinie->CurrentLine != 1 || R < 0 || R >= FLinie->GetCount()) return;
    FLinie->SetPosition(R);
    TMField* Tow = FLinie->FindField("TowId");
    if (!Tow || Tow->GetIsNull()) Al = maCenter;
  };
  GrLinie->OnGetEditStyle = [](TObject*, int C, int, TMEditStyle& St, bool& A) {
    if (C == 0) St = mesLeftCheck;
    A = false;
  };
  GrLinie->OnGetCheckState = [this](TObject*, int, int R, bool& Ch, bool& E) {
    E = Stany.MoznaZaznaczyc(R);
    Ch = E && Stany.Wybrane->Contains(R);
  };
  GrLinie->OnButtonClick = [this](TObject*, int, int R, bool& Down) {
    if (!Stany.MoznaZaznaczyc(R)) return;
    if (Down)
      Stany.Wybrane->Add(R);
    else
      Stany.Wybrane->Remove(R);
    PokazLiczniki();
  };
  GrLinie->OnGetColors = [this](TObject*, int C, int R, TColor& B, TColor& F, bool Zaznaczony) {
    const bool Plik = GrLinie->CurrentLine == 0;
    const bool Inna = Plik && Stany.InneStawki.Contains(R) && C >= 0 && C < HdLinie->GetActiveSectionCount() &&
                      HdLinie->GetActiveSections(C)->Name() == "Stawka";
    if (Plik) {
      B = Zaznaczony ? static_cast<TColor>(Inna ? 0x5F005F : 0x7F0000) : static_cast<TColor>(Inna ? 0xEFEFFF : 0xDFFFFF);
      F = Zaznaczony ? KolorPliku : static_cast<TColor>(0);
    } else {
      B = Zaznaczony ? TekstBazy : KolorBazy;
      F = Zaznaczony ? KolorBazy : TekstBazy;
    }
  };
  GrLinie->OnKeyDown = [this](TObject*, WORD& K, TShiftState Sh) {
    if (Sh.Contains(ssCtrl) || Sh.Contains(ssAlt)) return;
    const int R = GrLinie->SelRow();
    if ((K == VK_ADD || K == VK_SUBTRACT) && Sh.Contains(ssShift)) {
      if (K == VK_ADD)
        Stany.ZaznaczWszystkie();
      else
        Stany.OdznaczWszystkie();
    } else if (K == VK_ADD || K == VK_SUBTRACT) {
      if (R >= 0 && R < FLinie->GetCount() && Stany.MoznaZaznaczyc(R)) {
        if (K == VK_ADD)
          Stany.Wybrane->Add(R);
        else
          Stany.Wybrane->Remove(R);
      }
      if (R + 1 < FLinie->GetCount()) GrLinie->SetSelRow(R + 1);
    } else if (K == VK_MULTIPLY && !Sh.Contains(ssShift)) {
      Stany.OdwrocZaznaczenie();
    } else {
      return;
    }
    PokazLiczniki();
  };

  TMStatusButton* Ok = DodajPrzycisk(StatBar, "OK", Hzc ? "Do harmonogramu" : "Na dokument", ShortCut(VK_F2, TShiftState()));
  Ok->SetShortCutText("F2");
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetCaption("Identyfikacja towarów przy imporcie (plik EDI \"" + Trim(plik) + "\")");
  SetClientWidth(900);
  SetClientHeight(360);
  SetActiveControl(GrLinie);
}

TFmHLVPorownanieEDI::~TFmHLVPorownanieEDI() = default;

void TFmHLVPorownanieEDI::PrzeliczStanyLinii() {
  Stany.Przelicz();
  PokazLiczniki();
}

void TFmHLVPorownanieEDI::PokazLiczniki() {
  PanNiepowiazanych->SetCaption(std::to_string(Stany.Niepowiazane.GetCount()));
  PanUsunietych->SetCaption(std::to_string(Stany.Usuniete.GetCount()));
  PanInnychStawek->SetCaption(std::to_string(Stany.InneStawki.GetCount()));
  PanWybranych->SetCaption(std::to_string(Stany.Wybrane->GetCount()));
  GrLinie->Invalidate();
  OdswiezStan();
}

void TFmHLVPorownanieEDI::GrLinieGetText(int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  if (ARow < 0 || ARow >= FLinie->GetCount() || ACol < 0 || ACol >= HdLinie->GetActiveSectionCount()) return;
  const std::string C = HdLinie->GetActiveSections(ACol)->Name();
  const bool Dostawca = CzyTypDokEDIOdDostawcy(RodzajEDI);
  if (UkryjCenyZakupu && (Dostawca || CzyTypDokEDIWpisuHZC(RodzajEDI)) && (C == "Cena" || C == "Wartosc")) return;
  FLinie->SetPosition(ARow);
  if (GrLinie->CurrentLine == 0) {
    if (TMField* F = FLinie->FindField(C)) Txt = F->GetDisplayText();
    return;
  }
  TMField* Tow = FLinie->FindField("TowId");
  if (!Tow || Tow->GetIsNull()) {
    if (C == "Nazwa") Txt = "<brak powiązania>";
    return;
  }
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  B->ZablokujNaTowarze(Tow->GetAsInteger());
  try {
    if (C == "Nazwa") Txt = B->Pole("Nazwa")->GetAsString();
    if (C == "Kody") Txt = B->Pole("Kod")->GetAsString() + (B->Pole("IleKodowDod")->GetAsInteger() > 0 ? "..." : "");
    if (C == "Indeks1" || C == "Indeks2") Txt = B->Pole(C.c_str())->GetAsString();
    if (C == "Stawka") Txt = StawkaVatNaTekst(StawkaVatZPola(B->Pole("Stawka")), true);
    if (C == "JM" && B->UstawSieNaJM()) Txt = B->Jednostki()->FieldByName("JM")->GetAsString();
    if (C == "Asortyment" && B->UstawSieNaAsortymencie())
      Txt = B->Asortymenty()->FieldByName("Asortyment")->GetAsString();
    if (C == "Cena" && Dostawca) {
      long double Cena = TxfTools(B->Pole("CenaEw")->GetAsExtended()).Round(4);
      if (FModul->CenyZakBrutto) Cena = NettoNaBrutto(StawkaVatZPola(B->Pole("Stawka")), Cena);
      Txt = CenaNaTekst(true, Cena);
    }
  } catch (...) {
    B->Odblokuj();
    throw;
  }
  B->Odblokuj();
}

void TFmHLVPorownanieEDI::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
  Pasek->FindButton("OK")->SetEnabled(!Stany.Wybrane->GetIsEmpty());
}

bool TFmHLVPorownanieEDI::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    PrzeliczStanyLinii();
    if (Stany.Wybrane->GetIsEmpty()) return true;
    bool Inna = false;
    for (int I = 0; I < Stany.Wybrane->GetCount(); ++I) Inna |= Stany.InneStawki.Contains(Stany.Wybrane->GetValues(I));
    if (!Inna || Application->MessageBox("UWAGA: Niektóre z wybranych pozycji mają inną stawkę VAT niż towary z "
                                         "którymi są powiązane.\r\nCzy na pewno kontynuować import ?",
                                         "Import EDI", MB_YESNO | MB_ICONQUESTION) == IDYES)
      SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool PokazPorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* modul, TMDataSet* linie, const std::string& plik,
                        uint8_t typ, TQelSetOfIntegers* wybrane) {
  std::unique_ptr<TFmHLVPorownanieEDI> Okno(new TFmHLVPorownanieEDI(nullptr, wykazy, modul, linie, plik, typ, wybrane));
  Okno->PrzeliczStanyLinii();
  Okno->Stany.ZaznaczWszystkie();
  Okno->PokazLiczniki();
  bool Wynik = Okno->Stany.MoznaPominacOkno();
  if (!Wynik) {
    TQelListOfIntegers Szerokosci(32);
    Okno->WczytajUstawienia(KluczOkna, &Szerokosci);
    for (int I = 0; I < Szerokosci.GetCount() && I < Okno->HdLinie->Sections()->Count(); ++I)
      (*Okno->HdLinie->Sections())[I]->SetSize(Szerokosci.GetValues(I));
    Okno->DaneDoKontrolek();
    Wynik = Okno->ShowModal() == mrOk;
    Szerokosci.Clear();
    for (int I = 0; I < Okno->HdLinie->Sections()->Count(); ++I)
      Szerokosci.Add((*Okno->HdLinie->Sections())[I]->Size());
    Okno->ZapiszUstawienia(KluczOkna, &Szerokosci);
  }
  return Wynik && !wybrane->GetIsEmpty();
}
