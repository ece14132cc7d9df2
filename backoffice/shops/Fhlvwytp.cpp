#include "backoffice/shops/Fhlvwytp.h"

#include <algorithm>
#include <tuple>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Dhlvlipk.h"
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/shops/Fhlvfikp.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const KluczRejestru = "SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\TowaryNaGrupachSklepow";
const char* const WartoscTypu = "TypDanychDlaSklepow";

// "sklep", "sklepy" or "sklepów" after a count, as Polish counts them.
std::string Sklepow(int n) {
  const int J = n % 10, D = n % 100;
  if (n == 1) return "1 sklep";
  return IntToStr(n) + ((D >= 10 && D <= 19) || J < 2 || J > 4 ? " sklepów" : " sklepy");
}

TLabel* Etykieta(TFmHLVWykazTowPorownanieGrupSklepow* okno, TWinControl* rodzic, const char* nazwa,
                 const char* tekst, int x, int szerokosc) {
  auto* L = new TLabel(okno);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetBounds(x, 12, szerokosc, 16);
  L->SetCaption(tekst);
  return L;
}

}  // namespace

TFmHLVWykazTowPorownanieGrupSklepow::TFmHLVWykazTowPorownanieGrupSklepow(TComponent* owner, char tryb,
                                                                         TDmHLVListaElementow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb), FCykl(lista->Wykazy) {
  SetName("FmHLVWykazTowPorownanieGrupSklepow");
  SetBounds(0, 0, 1000, 400);
  Constraints()->SetMinWidth(1000);
  PanFiltry->SetHeight(40);
  LblFiltrParametrySklepow1 = Etykieta(this, PanFiltry, "LblFiltrParametrySklepow1", "F11", 8, 24);
  LblFiltrParametrySklepow2 = Etykieta(this, PanFiltry, "LblFiltrParametrySklepow2", "Sklepy:", 34, 44);
  EdFiltrParametrySklepow = new TEdit(this);
  EdFiltrParametrySklepow->SetName("EdFiltrParametrySklepow");
  EdFiltrParametrySklepow->SetParent(PanFiltry);
  EdFiltrParametrySklepow->SetBounds(80, 8, 180, 24);
  EdFiltrParametrySklepow->SetReadOnly(true);
  EdFiltrParametrySklepow->SetTabStop(false);
  SbFiltrParametrySklepow = new TSpeedButton(this);
  SbFiltrParametrySklepow->SetName("SbFiltrParametrySklepow");
  SbFiltrParametrySklepow->SetParent(PanFiltry);
  SbFiltrParametrySklepow->SetBounds(260, 8, 23, 24);
  SbFiltrParametrySklepow->SetCaption("...");
  SbFiltrParametrySklepow->SetHint("Wybór parametrów sklepów");
  SbFiltrParametrySklepow->SetShowHint(true);
  SbFiltrParametrySklepow->OnClick = [this](TObject* S) { SbFiltrParametrySklepowClick(S); };
  LblGrupowanie1 = Etykieta(this, PanFiltry, "LblGrupowanie1", "Alt+G", 296, 40);
  LblGrupowanie2 = Etykieta(this, PanFiltry, "LblGrupowanie2", "Grupować po:", 338, 80);
  CbGrupowanie = new THLVComboBox(this);
  CbGrupowanie->SetName("CbGrupowanie");
  CbGrupowanie->SetParent(PanFiltry);
  CbGrupowanie->SetBounds(420, 8, 180, 24);
  CbGrupowanie->SetStyle(csDropDownList);
  CbGrupowanie->SetTabStop(false);
  CbGrupowanie->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  LblPole1 = Etykieta(this, PanFiltry, "LblPole1", "F12", 620, 30);
  LblPole2 = Etykieta(this, PanFiltry, "LblPole2", "Typ danych:", 652, 76);
  CbPole = new THLVComboBox(this);
  CbPole->SetName("CbPole");
  CbPole->SetParent(PanFiltry);
  CbPole->SetBounds(732, 8, 250, 24);
  CbPole->SetStyle(csDropDownList);
  CbPole->SetTabStop(false);
  CbPole->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };

  // The product pane on the left, the shop pane filling the rest.
  PanDane->SetAlign(alLeft);
  PanDane->SetWidth(420);
  SplitTowary = new TSplitter(this);
  SplitTowary->SetName("SplitTowary");
  SplitTowary->SetParent(PanWszystko);
  SplitTowary->SetAlign(alLeft);
  SplitTowary->SetLeft(PanDane->Left() + PanDane->Width());
  SplitTowary->MinSize = 200;
  PanSklepy = new TPanel(this);
  PanSklepy->SetName("PanSklepy");
  PanSklepy->SetParent(PanWszystko);
  PanSklepy->SetAlign(alClient);
  PanSklepy->SetBevelOuter(bvLowered);
  HdSklepy = new TMHeader(this);
  HdSklepy->SetName("HdSklepy");
  HdSklepy->SetParent(PanSklepy);
  HdSklepy->SetAlign(alTop);
  HdSklepy->SetFloatingTitles(true);
  HdSklepy->SetLastSectionAdjust(false);
  GrZnajdzSklepy = new TMTextGrid(this);
  GrZnajdzSklepy->SetName("GrZnajdzSklepy");
  GrZnajdzSklepy->SetParent(PanSklepy);
  GrZnajdzSklepy->SetAlign(alTop);
  GrZnajdzSklepy->SetMode(mgmStatic);
  GrZnajdzSklepy->SetStyle(mgsRowSelect);
  GrZnajdzSklepy->SetHeader(HdSklepy);
  GrZnajdzSklepy->SetRows(1);
  GrZnajdzSklepy->SetHeight(20);
  GrZnajdzSklepy->SetEnabled(false);
  GrZnajdzSklepy->SetTabStop(false);
  GrZnajdzSklepy->SetScrollBars(ssNone);
  GrZnajdzSklepy->SetTop(HdSklepy->Top() + HdSklepy->Height());  // under the header
  GrZnajdzSklepy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrZnajdzSklepyGetText(S, C, R, T); };
  GrZnajdzSklepy->OnGetAlignment = [](TObject*, int, int, TMAlignment& A) { A = maCenter; };
  GrZnajdzSklepy->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrZnajdzSklepyGetColors(S, C, R, B, F, H);
  };
  GrSklepy = new TMTextGrid(this);
  GrSklepy->SetName("GrSklepy");
  GrSklepy->SetParent(PanSklepy);
  GrSklepy->SetAlign(alClient);
  GrSklepy->SetHeader(HdSklepy);
  GrSklepy->SetReadOnly(true);
  GrSklepy->SetStyle(mgsRowSelect);
  GrSklepy->SetHideSelection(false);
  GrSklepy->AlwaysWantChars = true;
  GrSklepy->SetTabStop(true);
  GrSklepy->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrSklepyGetText(S, C, R, T); };
  GrSklepy->OnGetAlignment = [this](TObject* S, int C, int R, TMAlignment& A) { GrSklepyGetAlignment(S, C, R, A); };
  GrSklepy->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrSklepyGetColors(S, C, R, B, F, H);
  };
  GrSklepy->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GrDaneKeyDown(S, K, Sh); };
  GrSklepy->OnKeyPress = [this](TObject* S, char& K) { GrDaneKeyPress(S, K); };
  GrSklepy->OnExit = [this](TObject* S) { GrDaneExit(S); };
  GrSklepy->OnSelectCell = [this](TObject* S) { GrDaneSelectCell(S); };
  GrSklepy->OnTopLeftChanged = [this](TObject* S) { GrDaneTopLeftChanged(S); };
  GrSklepy->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrDaneCellClick(S, C, R, X, Y, B, Sh);
  };
  GrSklepy->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E,
                                  bool& H) { GrSklepyNavigation(S, N, C, R, L, T, E, H); };

  for (auto [Nazwa, Tytul, Rozmiar, Wyrownanie, Aktywna] :
       {std::tuple{"TowId", "Id", 70, maRightBottom, false}, {"Nazwa", "Nazwa", 200, maLeftTop, true},
        {"Kod", "Kod", 120, maLeftTop, true}, {"CKU", "CKU", 100, maLeftTop, false}}) {
    TMSection* K = Header->Sections()->Add();
    K->SetName(Nazwa);
    K->SetTitle(Tytul);
    K->SetSize(Rozmiar);
    K->SetAlignment(Wyrownanie);
    K->SetTitleAlignment(maCenter);
    K->SetActive(Aktywna);
  }
  DodajPrzycisk(StatBar, "FiltrParametrySklepow", "Sklepy", ShortCut(VK_F11, TShiftState()), false);
  DodajPrzycisk(StatBar, "GrupowanieSklepow", "Grupowanie", ShortCut('G', TShiftState() << ssAlt), false);
  DodajPrzycisk(StatBar, "FiltrPole", "Typ danych", ShortCut(VK_F12, TShiftState()), false);

  TimerSklepy = new TTimer(this);
  TimerSklepy->SetName("TimerSklepy");
  TimerSklepy->SetEnabled(false);
  TimerSklepy->SetInterval(300);
  TimerSklepy->OnTimer = [this](TObject* S) { TimerSklepyTimer(S); };
  FCykl.Zablokuj = [this](bool czekaj, int w) { return Zablokuj(czekaj, w); };
  FCykl.Odblokuj = [this](int w) { Odblokuj(w); };

  FSklepy = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, lista->Wykazy);
  FSklepy->UstawRodzajKontrahentow(5);
  FSklepy->SetPoleSortowania("NrSklepu");
  FSklepy->SetSortowanieRosnace(true);
  FParametry = TDmHLVWDBase::Utworz<TDmHLVListaKthParam>(lista->Wykazy, false, false);
  FParametry->SetPoleSortowania("Kolejnosc");
  FParametry->SetSortowanieRosnace(true);
  FParametry->Odswiez();
  FFiltrParametrow = std::make_unique<TFmHLVFiltrKthParam>(nullptr, lista->Wykazy, 0);
}

TFmHLVWykazTowPorownanieGrupSklepow::~TFmHLVWykazTowPorownanieGrupSklepow() {
  TimerSklepy->SetEnabled(false);
  FCykl.Zatrzymaj();
}

// ---- title, settings, opening

void TFmHLVWykazTowPorownanieGrupSklepow::UstawTytul(bool pelny) {
  std::string T = "Porównanie towarów na grupach sklepów";
  if (pelny) T += " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow());
  SetCaption(T);
}

void TFmHLVWykazTowPorownanieGrupSklepow::OtworzWykaz(bool pelne) {
  // The kinds first, so that the stored index falls into a filled list.
  FTypyDanych.Wypelnij(false, true);
  CbPole->Items()->Clear();
  for (int I = 0; I < FTypyDanych.Ilosc(); ++I) CbPole->Items()->Add(FTypyDanych.Nazwa(I));
  TFmHLVWykazZwykly::OtworzWykaz(pelne);
}

void TFmHLVWykazTowPorownanieGrupSklepow::WczytajUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazZwykly::WczytajUstawieniaFiltru(klucz);
  FFiltrParametrow->WczytajFiltr(klucz);
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_CURRENT_USER);
  int Indeks;
  if (R.OpenKeyReadOnly(KluczRejestru) && R.TryReadInteger(WartoscTypu, Indeks)) FTypyDanych.SetBiezacyIndeks(Indeks);
}

void TFmHLVWykazTowPorownanieGrupSklepow::ZapiszUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazZwykly::ZapiszUstawieniaFiltru(klucz);
  FFiltrParametrow->ZapiszFiltr(klucz);
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(KluczRejestru, true)) return;
  R.DeleteValue(WartoscTypu);
  R.WriteInteger(WartoscTypu, FTypyDanych.GetBiezacyIndeks());
}

bool TFmHLVWykazTowPorownanieGrupSklepow::ParametryWydruku(std::string& tytul, std::string& podtytul,
                                                          std::string& klucz) {
  tytul.clear();
  podtytul.clear();
  KluczWykazu(klucz);
  return false;
}

// ---- columns

void TFmHLVWykazTowPorownanieGrupSklepow::ZbudujKolumny() {
  FSklepDoKolumny.Clear();
  FSklepWKolumnie.Clear();
  FNrSklepu.Clear();
  FWartoscDoKolumny.Clear();
  FWartoscWKolumnie.Clear();
  FIloscSklepowWartosci.Clear();
  TQelIntegerIndex Wartosci(100);  // SklepId -> value id
  FFiltrParametrow->PobierzWarunki(*FSklepy->FiltrParametrow);
  FSklepy->KolumnyParametrow->Clear();
  if (FGrupowanieParId >= 0) FSklepy->KolumnyParametrow->Add(FGrupowanieParId);
  FSklepy->Odswiez();
  const std::string Kolumna = "KPWId" + IntToStr(FGrupowanieParId);
  std::unique_ptr<TDmHLVKthParam> Parametr;
  if (FGrupowanieParId >= 0) {
    if (FSklepy->Query->FindField(Kolumna) && FParametry->UstawSieNaElemencie(FGrupowanieParId, -1)) {
      Parametr = TDmHLVWDBase::Utworz<TDmHLVKthParam>(Lista->Wykazy);
      Parametr->Wczytaj(FGrupowanieParId);
    } else {
      FGrupowanieParId = -1;
    }
  }
  std::vector<std::pair<std::string, std::string>> Kolumny;  // name, title
  if (!Parametr) {
    for (int I = 0; I < FSklepy->GetLiczbaElementow(); ++I) {
      FSklepy->SetPozycja(I);
      const int Id = FSklepy->GetBiezaceId();
      FSklepDoKolumny.Add(Id, FSklepWKolumnie.Add(Id));
      TMField* Nr = FSklepy->Query->FieldByName("NrSklepu");
      if (!Nr->GetIsNull()) FNrSklepu.Add(Id, Nr->GetAsInteger());
      std::string Tytul = Trim(FSklepy->Query->FieldByName("Skrot")->GetAsString());
      if (Tytul.empty()) Tytul = Trim(FSklepy->Query->FieldByName("Nazwa")->GetAsString());
      Kolumny.emplace_back("SklepId" + IntToStr(Id), Tytul);
    }
  } else {
    for (int I = 0; I < Parametr->GetLiczbaWartosci(); ++I) FIloscSklepowWartosci.Add(Parametr->GetIdWartosci(I), 0);
    for (int I = 0; I < FSklepy->GetLiczbaElementow(); ++I) {
      FSklepy->SetPozycja(I);
      TMField* W = FSklepy->Query->FieldByName(Kolumna);
      int Pozycja = FIloscSklepowWartosci.IndexOf(W->GetIsNull() ? -1 : W->GetAsInteger(), Pozycja);
      if (W->GetIsNull() || Pozycja < 0) continue;
      FIloscSklepowWartosci.SetPointers(Pozycja, FIloscSklepowWartosci.GetPointers(Pozycja) + 1);
      Wartosci.Add(FSklepy->GetBiezaceId(), W->GetAsInteger());
    }
    for (int I = 0; I < Parametr->GetLiczbaWartosci(); ++I) {
      const int Id = Parametr->GetIdWartosci(I);
      int Ile = 0;
      if (!FIloscSklepowWartosci.Contains(Id, Ile) || Ile == 0) continue;
      FWartoscDoKolumny.Add(Id, FWartoscWKolumnie.Add(Id));
      Kolumny.emplace_back("KPWId" + IntToStr(Id), Trim(Parametr->GetTekstWartosci(I)));
    }
    for (int I = 0; I < Wartosci.GetCount(); ++I) {
      int K;
      if (FWartoscDoKolumny.Contains(Wartosci.GetPointers(I), K)) FSklepDoKolumny.Add(Wartosci.GetKeys(I), K);
    }
  }
  // The user's widths stay while the columns are the same ones.
  TMSections* S = HdSklepy->Sections();
  bool Przebuduj = S->Count() != static_cast<int>(Kolumny.size());
  for (int I = 0; !Przebuduj && I < S->Count(); ++I)
    Przebuduj = (*S)[I]->Alignment() != maLeftTop || (*S)[I]->Name() != Kolumny[I].first ||
                (*S)[I]->Title() != Kolumny[I].second;
  if (Przebuduj) {
    S->Clear();
    for (const auto& [Nazwa, Tytul] : Kolumny) {
      TMSection* K = S->Add();
      K->SetName(Nazwa);
      K->SetTitle(Tytul);
      K->SetMinSize(10);
      K->SetMaxSize(1000);
      K->SetSize(100);
      K->SetTitleAlignment(maCenter);
      K->SetAlignment(maLeftTop);
      K->SetAllowClick(false);
    }
  }
}

void TFmHLVWykazTowPorownanieGrupSklepow::Odswiez(bool pelne) {
  TimerSklepy->SetEnabled(false);
  try {
    FCykl.Odswiez([&] {
      ZbudujKolumny();
      GrZnajdzSklepy->Invalidate();
      try {
        TFmHLVWykazZwykly::Odswiez(pelne);
      } catch (...) {
        ObsluzKomunikatOdroczony(0);
        throw;
      }
      ObsluzKomunikatOdroczony(0);
    });
  } catch (...) {
    TimerSklepy->SetEnabled(true);
    throw;
  }
  TimerSklepy->SetEnabled(true);
  ObsluzKolejki(true);
}

// ---- controls

void TFmHLVWykazTowPorownanieGrupSklepow::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbGrupowanie) {
    if (CbGrupowanie->Items()->Count() != FParametry->GetLiczbaElementow() + 1) {
      CbGrupowanie->Items()->Clear();
      CbGrupowanie->Items()->Add("<bez grupowania>");
      for (int I = 0; I < FParametry->GetLiczbaElementow(); ++I) {
        FParametry->SetPozycja(I);
        CbGrupowanie->Items()->Add(FParametry->GetNazwa());
      }
    }
    int Pozycja = 0;
    if (FGrupowanieParId >= 0) {
      if (FParametry->UstawSieNaElemencie(FGrupowanieParId, -1))
        Pozycja = FParametry->GetPozycja() + 1;
      else
        FGrupowanieParId = -1;
    }
    CbGrupowanie->SetItemIndex(Pozycja);
  } else if (Kontrolka == EdFiltrParametrySklepow) {
    bool Aktywny = false;
    EdFiltrParametrySklepow->SetText(FFiltrParametrow->OpisFiltru(Aktywny));
    EdFiltrParametrySklepow->Font()->SetColor(Aktywny ? clRed : clBlack);
  } else if (Kontrolka == CbPole) {
    CbPole->SetItemIndex(FTypyDanych.GetBiezacyIndeks());
  } else if (Kontrolka == GrSklepy) {
    GrSklepy->Invalidate();
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(Kontrolka);
}

void TFmHLVWykazTowPorownanieGrupSklepow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == CbGrupowanie) {
    const int I = CbGrupowanie->ItemIndex();
    int Id = -1;
    if (I >= 1 && I <= FParametry->GetLiczbaElementow()) {
      FParametry->SetPozycja(I - 1);
      Id = FParametry->GetBiezaceId();
    }
    PrzywrocAktywnaKontrolke();
    if (Id != FGrupowanieParId) {
      FGrupowanieParId = Id;
      Odswiez(true);
    }
  } else if (Kontrolka == CbPole) {
    PrzywrocAktywnaKontrolke();
    const int Byl = FTypyDanych.GetBiezacyIndeks();
    FTypyDanych.SetBiezacyIndeks(CbPole->ItemIndex());
    if (FTypyDanych.GetBiezacyIndeks() != Byl) Odswiez(false);
  }
  TFmHLVWykazZwykly::KontrolkaDoDanych(Kontrolka);
}

bool TFmHLVWykazTowPorownanieGrupSklepow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                           bool Dozwolony) {
  if (Przycisk->HasName("FiltrParametrySklepow")) {
    if (!Dozwolony) return false;
    NacisnijPrzycisk(SbFiltrParametrySklepow);
    return true;
  }
  if (Przycisk->HasName("GrupowanieSklepow")) {
    if (!CzyWykazAktywny()) return false;
    AktywujKontrolke(CbGrupowanie);
    CbGrupowanie->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrPole")) {
    if (!Dozwolony) return false;
    AktywujKontrolke(CbPole);
    CbPole->SetDroppedDown(true);
    return true;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool TFmHLVWykazTowPorownanieGrupSklepow::CzyWykazAktywny() {
  return AktywnaKontrolka() == GrSklepy || TFmHLVWykazZwykly::CzyWykazAktywny();
}

void TFmHLVWykazTowPorownanieGrupSklepow::PrzyZamknieciu() {
  TimerSklepy->SetEnabled(false);
  FCykl.Zatrzymaj();
  TFmHLVWykazZwykly::PrzyZamknieciu();
}

void TFmHLVWykazTowPorownanieGrupSklepow::SbFiltrParametrySklepowClick(TObject*) {
  const TPoint Lewy = EdFiltrParametrySklepow->ClientToScreen(TPoint{0, EdFiltrParametrySklepow->Height()});
  const TPoint Przycisk = SbFiltrParametrySklepow->ClientToScreen(TPoint{0, 0});
  const TRect Prostokat{Przycisk.X, Przycisk.Y, Przycisk.X + SbFiltrParametrySklepow->Width(),
                        Przycisk.Y + SbFiltrParametrySklepow->Height()};
  if (!FFiltrParametrow->Pokaz(Lewy.X, Lewy.Y, Prostokat.Right - Lewy.X, &Prostokat)) return;
  DaneDoKontrolki(EdFiltrParametrySklepow);
  Odswiez(true);
}

// ---- cells

int TFmHLVWykazTowPorownanieGrupSklepow::IdTowaruWWierszu(int wiersz) {
  if (wiersz < 0 || wiersz >= Lista->GetLiczbaElementow()) return -1;
  Lista->Query->BeginScrollUpdate();
  int Id = -1;
  try {
    Lista->SetPozycja(wiersz);
    Id = Lista->GetBiezaceId();
  } catch (...) {
    Lista->Query->EndScrollUpdate();
    throw;
  }
  Lista->Query->EndScrollUpdate();
  return Id;
}

int TFmHLVWykazTowPorownanieGrupSklepow::PobierzIdTowarow(TQelSetOfIntegers& towary, int pierwszy, int ile) {
  towary.Clear();
  pierwszy = std::max(pierwszy, 0);
  ile = std::min(ile, Lista->GetLiczbaElementow() - pierwszy);
  if (ile <= 0) return 0;
  Lista->Query->BeginScrollUpdate();
  try {
    for (int I = pierwszy; I < pierwszy + ile; ++I) {
      Lista->SetPozycja(I);
      towary.Add(Lista->GetBiezaceId());
    }
  } catch (...) {
    Lista->Query->EndScrollUpdate();
    throw;
  }
  Lista->Query->EndScrollUpdate();
  return towary.GetCount();
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  const int Tow = IdTowaruWWierszu(ARow);
  if (Tow >= 0) FCykl.Bufor.TekstKomorki(Txt, FTypyDanych.GetBiezacyTyp(), Tow, ACol, FSklepDoKolumny);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  const int Tow = IdTowaruWWierszu(ARow);
  if (Tow >= 0) FCykl.Bufor.WyrownanieKomorki(Al, FTypyDanych.GetBiezacyTyp(), Tow, ACol, FSklepDoKolumny);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrZnajdzSklepyGetText(TObject*, int ACol, int, std::string& Txt) {
  Txt.clear();
  if (FGrupowanieParId < 0) {
    int Nr;
    if (ACol >= 0 && ACol < FSklepWKolumnie.GetCount() && FNrSklepu.Contains(FSklepWKolumnie.GetValues(ACol), Nr))
      Txt = "sklep nr " + IntToStr(Nr);
  } else if (ACol >= 0 && ACol < FWartoscWKolumnie.GetCount()) {
    int Ile = 0;
    FIloscSklepowWartosci.Contains(FWartoscWKolumnie.GetValues(ACol), Ile);
    Txt = Sklepow(Ile);
  }
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrZnajdzSklepyGetColors(TObject*, int, int, TColor& BGColor,
                                                                  TColor& FGColor, bool) {
  BGColor = clBtnFace;
  FGColor = FGrupowanieParId < 0 ? RGB(0, 0, 128) : RGB(128, 0, 128);
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyGetColors(TObject*, int ACol, int ARow, TColor& BGColor,
                                                            TColor& FGColor, bool Highlighted) {
  FRysowanieSklepow = true;
  try {
    UstalKoloryKomorki(ACol, ARow, BGColor, FGColor, Highlighted);
  } catch (...) {
    FRysowanieSklepow = false;
    throw;
  }
  FRysowanieSklepow = false;
}

void TFmHLVWykazTowPorownanieGrupSklepow::UstalKoloryKomorki(int kolumna, int wiersz, TColor& tlo, TColor& tekst,
                                                             bool podswietlona) {
  TFmHLVWykazZwykly::UstalKoloryKomorki(kolumna, wiersz, tlo, tekst, podswietlona);
  TMCustomGrid* Siatka = FRysowanieSklepow ? static_cast<TMCustomGrid*>(GrSklepy) : GrDane;
  bool Zaznaczony = false;
  if (Tryb == 5) {
    if (!FRysowanieSklepow)
      Zaznaczony = CzyBiezacyZaznaczony();
    else
      Zaznaczony = IdTowaruWWierszu(wiersz) >= 0 && Zaznaczenie->Contains(-1, wiersz);
  }
  const bool Fokus = podswietlona && AktywnaKontrolka() == Siatka && kolumna == Siatka->SelCol();
  if (Fokus) {
    tekst = Zaznaczony ? clWhite : RGB(192, 192, 192);
    tlo = RGB(0, 0, 128);
    return;
  }
  tekst = Zaznaczony ? clBlack : RGB(128, 128, 128);
  if (!FRysowanieSklepow)
    tlo = podswietlona ? RGB(192, 192, 223) : RGB(224, 224, 255);
  else if (CzyTypBlokadyLubCeny(FTypyDanych.GetBiezacyTyp()))
    tlo = podswietlona ? RGB(223, 192, 192) : RGB(255, 224, 224);
  else
    tlo = podswietlona ? RGB(192, 223, 192) : RGB(224, 255, 224);
}

// ---- the two grids as one

void TFmHLVWykazTowPorownanieGrupSklepow::ZmianaBiezacegoWiersza(TObject* siatka) {
  if (GrSklepy->Rows() != GrDane->Rows()) {
    GrSklepy->SetRows(GrDane->Rows());
    GrSklepy->SetSelRow(GrDane->SelRow());
    GrSklepy->SetTopRow(GrDane->TopRow());
  } else if (siatka == GrDane) {
    GrSklepy->SetSelRow(GrDane->SelRow());
  } else if (siatka == GrSklepy) {
    GrDane->SetSelRow(GrSklepy->SelRow());
  }
}

bool TFmHLVWykazTowPorownanieGrupSklepow::CzyWyslacKomunikatOdroczony(int& parametr, TObject* siatka) {
  parametr = siatka == GrSklepy ? 1 : 0;
  return GrSklepy->TopRow() != GrDane->TopRow();
}

void TFmHLVWykazTowPorownanieGrupSklepow::ObsluzKomunikatOdroczony(int parametr) {
  if (GrSklepy->Rows() != GrDane->Rows()) GrSklepy->SetRows(GrDane->Rows());
  if (parametr == 1)
    GrDane->SetTopRow(GrSklepy->TopRow());
  else
    GrSklepy->SetTopRow(GrDane->TopRow());
}

void TFmHLVWykazTowPorownanieGrupSklepow::GrSklepyNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol,
                                                            int& ARow, int& ALeftCol, int& ATopRow, bool& EdMode,
                                                            bool& Handled) {
  Handled = true;
  if (Nav == mgnReturn) return;
  const int StaraKolumna = ACol, StaraLewa = ALeftCol;
  GrSklepy->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  const int Ostatnia = std::max(GrSklepy->Cols() - 1, 0);
  NawigacjaWSiatce(GrSklepy, Nav, std::clamp(StaraLewa, 0, Ostatnia), std::clamp(StaraKolumna, 0, Ostatnia),
                   std::clamp(ALeftCol, 0, Ostatnia), std::clamp(ACol, 0, Ostatnia));
  ZmianaBiezacegoWiersza(Sender);
}

void TFmHLVWykazTowPorownanieGrupSklepow::NawigacjaWSiatce(TMCustomGrid* siatka, TMGridNavigation nawigacja,
                                                           int, int staraKolumna, int, int nowaKolumna) {
  const bool WLewo = nawigacja == mgnLeft || nawigacja == mgnPageLeft;
  const bool WPrawo = nawigacja == mgnRight || nawigacja == mgnPageRight;
  if (siatka == GrSklepy) {
    if ((WLewo && staraKolumna == 0 && nowaKolumna == 0) || nawigacja == mgnFirstCol || nawigacja == mgnFirstCell) {
      AktywujKontrolke(GrDane);
      if (WLewo) {
        int Aktywne = 0;
        for (int I = 0; I < Header->Sections()->Count(); ++I)
          if ((*Header->Sections())[I]->Active()) ++Aktywne;
        GrDane->SetLeftCol(std::max(Aktywne - GrDane->VisibleColCount(), 0));
        GrDane->SetSelCol(std::max(GrDane->Cols() - 1, 0));
      } else {
        GrDane->SetSelCol(0);
      }
    }
    return;
  }
  const int Ostatnia = std::max(GrDane->Cols() - 1, 0);
  if ((WPrawo && staraKolumna == Ostatnia && nowaKolumna == Ostatnia) || nawigacja == mgnLastCol ||
      nawigacja == mgnLastCell) {
    if (GrSklepy->Cols() == 0) return;
    AktywujKontrolke(GrSklepy);
    GrSklepy->SetSelCol(WPrawo ? 0 : GrSklepy->Cols() - 1);
  }
}

// ---- the worker cycle

void TFmHLVWykazTowPorownanieGrupSklepow::ObsluzKolejki(bool pelne) {
  const int N = std::max(GrSklepy->VisibleRowCount(), 1);
  TQelSetOfIntegers Towary(2 * N + 1);
  PobierzIdTowarow(Towary, GrSklepy->TopRow() - N / 2, 2 * N);
  FCykl.ObsluzKolejki(
      pelne, FTypyDanych.GetBiezacyTyp(), Towary, FSklepDoKolumny,
      [this](int k) { GrSklepy->InvalidateColEx(k); }, [this] { GrSklepy->Invalidate(); });
}

void TFmHLVWykazTowPorownanieGrupSklepow::TimerSklepyTimer(TObject*) { ObsluzKolejki(false); }

void TFmHLVWykazTowPorownanieGrupSklepow::DoShow() {
  TFmHLVWykazZwykly::DoShow();
  if (!FPierwszePokazanie) return;
  FPierwszePokazanie = false;
  FCykl.Uruchom();
  TimerSklepy->SetEnabled(true);
}

void ZainstalujWykazTowPorownanieGrupSklepow() {
  HLVWykazTowPorownanieGrupSklepow = [](TDmHLVListaElementow* lista, int tryb) -> TFmHLVWykazElementow* {
    return new TFmHLVWykazTowPorownanieGrupSklepow(nullptr, static_cast<char>(tryb), lista);
  };
}
