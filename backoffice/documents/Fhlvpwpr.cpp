/*
 * Shows the goods of a promotion being saved that are also on other promotions in the same period.
 * They appear in a purchase grid and a sales grid, fed from THLVPromocjeTowarow lists the caller
 * owns. The rows of one item form a group whose first row carries the check box, and ticking it
 * marks every row of that item. SpiszZaznaczone copies the marked items into the caller's two
 * TQelSetOfIntegers. PokazOknoPowtorzonychPromocji sets the lists and sets, lays the window out
 * for what is present and returns the modal result: 1 to save, 4 to remove and go back, 2 to
 * abort.
 */
#include "backoffice/documents/Fhlvpwpr.h"

#include <memory>

#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const KluczOkna = "Okna\\PowtorzonePromocje";
// Colours as the platform's BGR values.
TColor Kolor(int r, int g, int b) { return static_cast<TColor>((b << 16) | (g << 8) | r); }

// Values at or below -0.9 show as a blank cell, so a negative price marks one that is absent.
std::string Cena(long double c) { return c > -0.9 ? TxfTools(c).ToString(2, 2) : ""; }

std::string TekstDatyICzasu(TDateTime d) { return DateToStr(d) + " " + FormatDateTime("hh:nn", d); }

// Two times are equal when both fall in the same minute; seconds are ignored.
bool CzyTenSamCzas(TDateTime a, TDateTime b) { return FormatDateTime("yyyymmddhhnn", a) == FormatDateTime("yyyymmddhhnn", b); }

TLabel* Etykieta(TWinControl* rodzic, const char* nazwa, const std::string& tekst, int x, int y) {
  // Owned by the parent's owner, so the form frees these together with itself.
  auto* L = new TLabel(rodzic->Owner());
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(y);
  L->SetCaption(tekst);
  return L;
}

TPanel* Panel(TWinControl* rodzic, const char* nazwa, TAlign wyrownanie, int wysokosc) {
  auto* P = new TPanel(rodzic->Owner());
  P->SetName(nazwa);
  P->SetParent(rodzic);
  P->SetAlign(wyrownanie);
  P->SetHeight(wysokosc);
  P->SetBevelOuter(bvNone);
  P->SetCaption("");
  return P;
}

}  // namespace

// For example, 12 and "Lato" give "[12] Lato".
std::string TekstWpisuHarmonogramu(int harmId, const std::string& nazwa) {
  return "[" + IntToStr(harmId) + "] " + nazwa;
}

std::string TekstCzasuPromocji(TDateTime od, TDateTime do_) {
  return TekstDatyICzasu(od) + " - " + TekstDatyICzasu(do_);
}

TFmHLVPowtorzonePromocje::TFmHLVPowtorzonePromocje(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVPowtorzonePromocje");
  SetCaption("Towary na innych promocjach");
  SetClientWidth(900);
  SetClientHeight(520);
  TPanel* Gora = Panel(this, "PanGora", alTop, 100);
  LblInfo1 = Etykieta(Gora, "LblInfo1", "Wykryto towary znajdujące się na innych promocjach w tym samym czasie:", 8, 6);
  Etykieta(Gora, "LblNazwa", "Nazwa promocji:", 8, 28);
  LblNazwaPromocji = Etykieta(Gora, "LblNazwaPromocji", "", 120, 28);
  LblCzas1 = Etykieta(Gora, "LblCzas1", "Czas promocji:", 8, 48);
  Etykieta(Gora, "LblOd1", "od", 120, 48);
  LblCzasPromocjiOd1 = Etykieta(Gora, "LblCzasPromocjiOd1", "", 140, 48);
  Etykieta(Gora, "LblDo1", "do", 270, 48);
  LblCzasPromocjiDo1 = Etykieta(Gora, "LblCzasPromocjiDo1", "", 290, 48);
  // Row for a second period, shown by UstawUkladOkna only when the purchase and sales times
  // differ.
  PanCzasPromocji2 = new TPanel(this);
  PanCzasPromocji2->SetName("PanCzasPromocji2");
  PanCzasPromocji2->SetParent(Gora);
  PanCzasPromocji2->SetBounds(0, 64, 600, 18);
  PanCzasPromocji2->SetBevelOuter(bvNone);
  PanCzasPromocji2->SetCaption("");
  LblCzas2 = Etykieta(PanCzasPromocji2, "LblCzas2", "", 8, 2);
  Etykieta(PanCzasPromocji2, "LblOd2", "od", 120, 2);
  LblCzasPromocjiOd2 = Etykieta(PanCzasPromocji2, "LblCzasPromocjiOd2", "", 140, 2);
  Etykieta(PanCzasPromocji2, "LblDo2", "do", 270, 2);
  LblCzasPromocjiDo2 = Etykieta(PanCzasPromocji2, "LblCzasPromocjiDo2", "", 290, 2);
  // Shown only when a shop list is passed.
  PanSklepy = new TPanel(this);
  PanSklepy->SetName("PanSklepy");
  PanSklepy->SetParent(Gora);
  PanSklepy->SetBounds(0, 82, 900, 18);
  PanSklepy->SetBevelOuter(bvNone);
  PanSklepy->SetCaption("");
  Etykieta(PanSklepy, "LblSklepyT", "Sklepy:", 8, 2);
  LblSklepy = Etykieta(PanSklepy, "LblSklepy", "", 120, 2);
  PanPromocjeZak = Panel(this, "PanPromocjeZak", alTop, 180);
  Etykieta(Panel(PanPromocjeZak, "PanTytulZak", alTop, 18), "LblPromocjeZak", "Promocje zakupu", 8, 2);
  Siatka(PanPromocjeZak, HPromZak, GrPromZak, "PromZak", false);
  // The purchase grid sits on top with a fixed height, with the splitter below it; the sales grid
  // takes the rest of the window.
  Splitter = new TSplitter(this);
  Splitter->SetName("Splitter");
  Splitter->SetParent(this);
  Splitter->SetAlign(alTop);
  PanPromocjeSp = Panel(this, "PanPromocjeSp", alClient, 200);
  Etykieta(Panel(PanPromocjeSp, "PanTytulSp", alTop, 18), "LblPromocjeSp", "Promocje sprzedaży", 8, 2);
  Siatka(PanPromocjeSp, HPromSp, GrPromSp, "PromSp", true);
  // UstawPrzyciski rewrites the count in this caption as items are marked.
  DodajPrzycisk(StatBar, "OK", "Zapisz (wybranych towarów do usunięcia: 0)", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "UsunIWroc", "Usuń zaznaczone i wróć do edycji hzc", ShortCut(VK_F3, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Powrót do edycji promocji", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Zaznacz", "Zaznacz wszystkie", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Odznacz", "Odznacz wszystkie", ShortCut(VK_DELETE, TShiftState()));
}

void TFmHLVPowtorzonePromocje::Siatka(TPanel* panel, TMHeader*& naglowek, TMTextGrid*& siatka, const char* nazwa,
                                      bool sprzedaz) {
  naglowek = new TMHeader(this);
  naglowek->SetName(std::string("H") + nazwa);
  naglowek->SetParent(panel);
  naglowek->SetAlign(alTop);
  struct TKolumna {
    const char* Nazwa;
    const char* Tytul;
    int Rozmiar;
    bool Widoczna;
  };
  // The sales grid adds hidden wholesale, extra and night price columns on both sides, and HarmId
  // is always hidden. Text, colours and alignment are looked up by section name, not by position.
  std::vector<TKolumna> K = {{"Lp", "Nr poz.", 60, true}, {"Towar", "Towar", 200, true}, {"Kod", "Kod", 100, true},
                             {"TypCeny", "Typ ceny", 70, true}, {"Cena", "Z bieżącego HZC", 90, true}};
  if (sprzedaz)
    K.insert(K.end(), {{"CenaHurt", "Cena hurt.", 70, false}, {"CenaDod", "Cena dod.", 70, false},
                       {"CenaNoc", "Cena noc.", 70, false}});
  K.insert(K.end(), {{"HarmId", "HarmId", 50, false}, {"Separator", "", 20, true},
                     {"InnaCena", "Zaplanowana na innym HZC", 90, true}});
  if (sprzedaz)
    K.insert(K.end(), {{"InnaCenaHurt", "Cena hurt.", 70, false}, {"InnaCenaDod", "Cena dod.", 70, false},
                       {"InnaCenaNoc", "Cena noc.", 70, false}});
  K.insert(K.end(), {{"HarmNazwa", "[HarmId]  Nazwa HZC", 180, true}, {"CzasPromocji", "Czas promocji", 220, true}});
  for (const auto& D : K) {
    TMSection* S = naglowek->Sections()->Add();
    S->SetName(D.Nazwa);
    S->SetTitle(D.Tytul);
    S->SetSize(D.Rozmiar);
    S->SetTitleAlignment(maCenter);
    S->SetActive(D.Widoczna);
    naglowek->FitTitle(S);
  }
  siatka = new TMTextGrid(this);
  siatka->SetName(std::string("Gr") + nazwa);
  siatka->SetParent(panel);
  siatka->SetAlign(alClient);
  siatka->SetMode(mgmNormal);
  siatka->SetStyle(mgsRowSelect);
  siatka->SetHeader(naglowek);
  // Each sales row is drawn as four lines, one per price type, in TypySp order.
  if (sprzedaz) siatka->SetLinesPerRow(4);
  TMTextGrid* G = siatka;
  TMHeader* H = naglowek;
  auto Kolumna = [H](int C) {
    // Column indexes count only active sections, so hidden ones are skipped; an out-of-range index
    // gives an empty name.
    return C >= 0 && C < H->GetActiveSectionCount() ? H->GetActiveSections(C)->Name() : std::string();
  };
  G->OnGetText = [this, G, Kolumna](TObject*, int C, int R, std::string& T) {
    T.clear();
    THLVPromocjeTowarow* L = Lista(G);
    // Rows beyond the list, or a grid without a list, leave the cell blank.
    if (!L || R < 0 || R >= static_cast<int>(L->size())) return;
    const THLVPromocjaTowaru& P = (*L)[R];
    const bool Pierwszy = PierwszyWierszGrupy(*L, R);
    // CurrentLine is the line of the multi-line row being drawn; the purchase grid has one line
    // per row, so its line is always 0.
    const int Linia = G == GrPromSp ? G->CurrentLine : 0;
    const std::string N = Kolumna(C);
    const char* TypySp[] = {"Cena det.", "Cena hurt.", "Cena dod.", "Cena noc."};
    const long double Ceny[] = {P.Cena, P.CenaHurt, P.CenaDod, P.CenaNoc};
    const long double Inne[] = {P.InnaCena, P.InnaCenaHurt, P.InnaCenaDod, P.InnaCenaNoc};
    // In the sales grid the price type and the own price follow the line. In the purchase grid
    // they show only on the group's first row.
    if (N == "TypCeny") T = G == GrPromSp ? TypySp[Linia] : (Pierwszy ? "Cena zak." : "");
    if (N == "Cena") T = G == GrPromSp ? Cena(Ceny[Linia]) : (Pierwszy ? Cena(P.Cena) : "");
    // On the retail line, a missing own price also blanks the other schedule's price.
    if (N == "InnaCena") T = Linia == 0 && G == GrPromSp && P.Cena <= -0.9 ? "" : Cena(Inne[Linia]);
    // Every other column is drawn on the first line only, and the item's own data only on the
    // group's first row. As a result, a group reads as one item with several conflicting
    // schedules.
    if (Linia > 0) return;
    // Lp is stored zero-based and shown from 1.
    if (Pierwszy && N == "Lp") T = IntToStr(P.Lp + 1);
    if (Pierwszy && N == "Towar") T = P.Towar;
    if (Pierwszy && N == "Kod") T = P.Kod;
    if (Pierwszy && N == "CenaHurt") T = Cena(P.CenaHurt);
    if (Pierwszy && N == "CenaDod") T = Cena(P.CenaDod);
    if (Pierwszy && N == "CenaNoc") T = Cena(P.CenaNoc);
    if (N == "InnaCenaHurt") T = Cena(P.InnaCenaHurt);
    if (N == "InnaCenaDod") T = Cena(P.InnaCenaDod);
    if (N == "InnaCenaNoc") T = Cena(P.InnaCenaNoc);
    if (N == "HarmId") T = IntToStr(P.HarmId);
    if (N == "HarmNazwa") T = TekstWpisuHarmonogramu(P.HarmId, P.HarmNazwa);
    if (N == "CzasPromocji") T = TekstCzasuPromocji(P.WaznyOd, P.WaznyDo);
  };
  G->OnGetAlignment = [Kolumna](TObject*, int C, int, TMAlignment& A) {
    const std::string N = Kolumna(C);
    // Numbers and every price column, recognised by the Cena or InnaCena prefix, are
    // right-aligned.
    A = N == "Lp" || N == "HarmId" || N.rfind("Cena", 0) == 0 || N.rfind("InnaCena", 0) == 0 ? maRightBottom : maLeftTop;
  };
  G->OnGetColors = [this, G, Kolumna](TObject*, int C, int R, TColor& B, TColor& F, bool Zazn) {
    THLVPromocjeTowarow* L = Lista(G);
    if (!L || R < 0 || R >= static_cast<int>(L->size())) return;
    const std::string N = Kolumna(C);
    if (N == "Separator") {
      // Text and background share one colour, so the separator shows as an empty gap between this
      // schedule's columns and the other schedule's.
      B = F = clBtnFace;
      return;
    }
    // Columns describing the other schedule are tinted. An InnaCena that RoznaCenaPromocji reports
    // as different is highlighted in red instead, and all other columns keep the grid's colours.
    const bool Inny = N == "HarmId" || N == "HarmNazwa" || N.rfind("InnaCena", 0) == 0 || N == "CzasPromocji";
    if (N == "InnaCena" && RoznaCenaPromocji((*L)[R], G == GrPromSp)) {
      B = Zazn ? Kolor(255, 34, 34) : Kolor(255, 136, 136);
      F = Zazn ? clWhite : clBlack;
    } else if (Inny) {
      B = Zazn ? Kolor(0, 68, 68) : Kolor(204, 255, 255);
    }
  };
  G->OnGetEditStyle = [this, G, Kolumna](TObject*, int C, int R, TMEditStyle& St, bool& A) {
    THLVPromocjeTowarow* L = Lista(G);
    // Cells are never editable; only the Lp cell of a group's first row shows a check box.
    A = false;
    if (L && R >= 0 && R < static_cast<int>(L->size()) && Kolumna(C) == "Lp" && PierwszyWierszGrupy(*L, R))
      St = mesLeftCheck;
  };
  G->OnGetCheckState = [this, G](TObject*, int, int R, bool& Zazn, bool& Wl) {
    THLVPromocjeTowarow* L = Lista(G);
    if (!L || R < 0 || R >= static_cast<int>(L->size())) return;
    Wl = true;
    Zazn = (*L)[R].Zaznaczony;
  };
  G->OnButtonClick = [this, G](TObject*, int, int R, bool& Dol) {
    THLVPromocjeTowarow* L = Lista(G);
    if (!L || R < 0 || R >= static_cast<int>(L->size())) return;
    // Marks every row with the same TowId, so the group is ticked or cleared as a whole, then
    // repaints the grid and refreshes the state.
    ZaznaczTowar(*L, (*L)[R].TowId, Dol);
    G->Invalidate();
    OdswiezStan();
  };
  naglowek->OnSectionClick = nullptr;
}

void TFmHLVPowtorzonePromocje::UstawUkladOkna(const std::string& nazwa, TDateTime odZak, TDateTime doZak,
                                              TDateTime odSp, TDateTime doSp, const std::string& sklepy) {
  LblCzas1->SetCaption("Czas promocji:");
  LblNazwaPromocji->SetCaption(nazwa);
  PanCzasPromocji2->SetVisible(false);
  // The shop panel and the shop-specific info text appear only for a non-empty shop list.
  PanSklepy->SetVisible(!sklepy.empty());
  LblSklepy->SetCaption(sklepy);
  if (!sklepy.empty())
    LblInfo1->SetCaption("Wykryto towary znajdujące się na innych promocjach dla wybranych sklepów w tym samym czasie");
  const bool Zak = PromocjeZakupu && !PromocjeZakupu->empty();
  const bool Sp = PromocjeSprzedazy && !PromocjeSprzedazy->empty();
  auto Okres = [](TLabel* Od, TLabel* Do, TDateTime A, TDateTime B) {
    Od->SetCaption(TekstDatyICzasu(A));
    Do->SetCaption(TekstDatyICzasu(B));
  };
  // A missing or empty list gives a grid with no rows.
  GrPromZak->SetRows(Zak ? static_cast<int>(PromocjeZakupu->size()) : 0);
  GrPromSp->SetRows(Sp ? static_cast<int>(PromocjeSprzedazy->size()) : 0);
  if (Zak && Sp) {
    // Times equal to the minute are shown once, from the sales pair. Otherwise two labelled lines
    // show the purchase period and the sales period.
    if (CzyTenSamCzas(odZak, odSp) && CzyTenSamCzas(doZak, doSp)) {
      Okres(LblCzasPromocjiOd1, LblCzasPromocjiDo1, odSp, doSp);
    } else {
      LblCzas1->SetCaption("Czas promocji zak:");
      Okres(LblCzasPromocjiOd1, LblCzasPromocjiDo1, odZak, doZak);
      PanCzasPromocji2->SetVisible(true);
      LblCzas2->SetCaption("Czas promocji sp:");
      Okres(LblCzasPromocjiOd2, LblCzasPromocjiDo2, odSp, doSp);
    }
  } else if (Zak) {
    // With only purchases, the sales grid and splitter are hidden and the purchase grid takes the
    // whole area.
    PanPromocjeSp->SetVisible(false);
    Splitter->SetVisible(false);
    PanPromocjeZak->SetAlign(alClient);
    Okres(LblCzasPromocjiOd1, LblCzasPromocjiDo1, odZak, doZak);
  } else {
    // Only sales can reach this branch, since PokazOknoPowtorzonychPromocji returns before showing
    // the window when both lists are empty.
    PanPromocjeZak->SetVisible(false);
    Splitter->SetVisible(false);
    Okres(LblCzasPromocjiOd1, LblCzasPromocjiDo1, odSp, doSp);
  }
}

void TFmHLVPowtorzonePromocje::UstawPrzyciski(TMStatusButtonBar* pasek) {
  // Keeps the count in the OK caption current.
  if (TMStatusButton* P = pasek->FindButton("OK"))
    P->SetText("Zapisz (wybranych towarów do usunięcia: " +
               IntToStr(LiczbaZaznaczonychTowarow(PromocjeZakupu, PromocjeSprzedazy)) + ")");
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
}

void TFmHLVPowtorzonePromocje::SpiszZaznaczone() {
  // The caller's sets are emptied first, so they hold exactly the items marked now.
  DoUsunieciaZZakupu->Clear();
  DoUsunieciaZeSprzedazy->Clear();
  ::SpiszZaznaczone(PromocjeZakupu, *DoUsunieciaZZakupu);
  ::SpiszZaznaczone(PromocjeSprzedazy, *DoUsunieciaZeSprzedazy);
}

bool TFmHLVPowtorzonePromocje::CzyZaznaczone() {
  return LiczbaZaznaczonychTowarow(PromocjeZakupu, PromocjeSprzedazy) > 0;
}

void TFmHLVPowtorzonePromocje::Zaznacz(bool zaznacz) {
  for (THLVPromocjeTowarow* L : {PromocjeZakupu, PromocjeSprzedazy}) {
    if (!L) continue;
    THLVPromocjeTowarow* Inna = L == PromocjeZakupu ? PromocjeSprzedazy : PromocjeZakupu;
    TMTextGrid* G = L == PromocjeZakupu ? GrPromZak : GrPromSp;
    // With both lists present, only the grid that has focus is changed; a single list is changed
    // wherever the focus is.
    if (Inna && AktywnaKontrolka() != G) continue;
    for (auto& P : *L) P.Zaznaczony = zaznacz;
  }
  GrPromZak->Invalidate();
  GrPromSp->Invalidate();
  OdswiezStan();
}

bool TFmHLVPowtorzonePromocje::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  auto Pytanie = [](const std::string& T) {
    return Application->MessageBox(T, "Pytanie", MB_YESNO | MB_ICONQUESTION) == IDYES;
  };
  // Marking all or none does not depend on dozwolony.
  if (przycisk->HasName("Zaznacz") || przycisk->HasName("Odznacz")) {
    Zaznacz(przycisk->HasName("Zaznacz"));
    return true;
  }
  if (przycisk->HasName("OK")) {
    if (!dozwolony) return false;
    SpiszZaznaczone();
    std::string T;
    // The question lists a count for each side only when its set is non-empty; answering no keeps
    // the window open.
    if (PromocjeZakupu && !DoUsunieciaZZakupu->GetIsEmpty())
      T += "Wybranych towarów do usunięcia z promocji zakupu: " + IntToStr(DoUsunieciaZZakupu->GetCount()) + "\r\n";
    if (PromocjeSprzedazy && !DoUsunieciaZeSprzedazy->GetIsEmpty())
      T += "Wybranych towarów do usunięcia z promocji sprzedaży: " + IntToStr(DoUsunieciaZeSprzedazy->GetCount()) +
           "\r\n";
    T += T.empty() ? "Nie wybrano żadnego towaru do usunięcia.\r\nKontynuować zapis harmonogramu?"
                   : "Usunąć te towary i kontynuować zapis harmonogramu?";
    if (Pytanie(T)) SetModalResult(1);
    return true;
  }
  if (przycisk->HasName("UsunIWroc")) {
    if (!dozwolony) return false;
    SpiszZaznaczone();
    // With nothing marked the window closes with 4 at once; otherwise it closes only after
    // confirmation.
    if (!CzyZaznaczone() || Pytanie("Usunąć wskazane towary i wrócić do edycji harmonogramu?")) SetModalResult(4);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    std::string T = CzyZaznaczone() ? "W oknie są zaznaczone towary.\r\n" : "";
    // The sets are emptied before the question, so an aborted window returns none. OK and
    // UsunIWroc rebuild them from the marks, so answering no loses nothing.
    DoUsunieciaZZakupu->Clear();
    DoUsunieciaZeSprzedazy->Clear();
    if (Pytanie(T + "Czy na pewno przerwać zapis harmonogramu?")) SetModalResult(2);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

int PokazOknoPowtorzonychPromocji(THLVPromocjeTowarow* zakupu, THLVPromocjeTowarow* sprzedazy,
                                  TQelSetOfIntegers& zZakupu, TQelSetOfIntegers& zeSprzedazy, const std::string& nazwa,
                                  TDateTime odZak, TDateTime doZak, TDateTime odSp, TDateTime doSp,
                                  const std::string& sklepy) {
  // When there is nothing to show, returns 2, as for an aborted save, without opening the window.
  if ((!zakupu || zakupu->empty()) && (!sprzedazy || sprzedazy->empty())) return 2;
  auto D = std::make_unique<TFmHLVPowtorzonePromocje>(nullptr);
  D->PromocjeZakupu = zakupu;
  D->PromocjeSprzedazy = sprzedazy;
  D->DoUsunieciaZZakupu = &zZakupu;
  D->DoUsunieciaZeSprzedazy = &zeSprzedazy;
  // Settings are loaded before UstawUkladOkna hides panels and sets the row counts.
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->UstawUkladOkna(nazwa, odZak, doZak, odSp, doSp, sklepy);
  const int Wynik = D->ShowModal();
  D->ZapiszUstawienia(KluczOkna, nullptr);
  return Wynik;
}
