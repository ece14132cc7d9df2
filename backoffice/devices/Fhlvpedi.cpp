// The comparison of a delivered file's lines with the products they were
// matched to, before the chosen lines go onto the target.
#include "backoffice/devices/Fhlvpedi.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/ScopeExit.h"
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
#include "backoffice/devices/Fhlvszedi.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/core/Qelerror.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

// Wybrane belongs to the caller and holds the result of the window; the three sets Niepowiazane,
// Usuniete and InneStawki are owned here and rebuilt by Przelicz.
THLVStanyLiniiEDI::THLVStanyLiniiEDI(TDmHLVWDWykazy* wykazy, TMDataSet* linie, TQelSetOfIntegers* wybrane)
    : Niepowiazane(16), Usuniete(16), InneStawki(16), Wybrane(wybrane), FWykazy(wykazy), FLinie(linie) {}

// Walks every line of FLinie, moving its current position, and sorts each line into the state
// sets. A missing or null TowId makes the line unlinked; a linked product whose buffer record has
// Aktywny equal to 0 makes it deleted; an active product whose VAT rate differs from the line's
// non-null Stawka puts it in InneStawki. Unlinked and deleted lines are also removed from Wybrane,
// so after each call the selection holds only lines that may be checked.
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
    {
      // The buffer's Pole reads are made inside this block, while the buffer is locked on the
      // line's product; the lock ends before Usuniete and Wybrane are updated.
      THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(Tow->GetAsInteger());
      Dobra = B->Pole("Aktywny")->GetAsInteger() != 0;
      TMField* Stawka = FLinie->FindField("Stawka");
      // A line without a Stawka field, or with a null rate, is never flagged; deleted products are
      // not compared at all.
      if (Dobra && Stawka && !Stawka->GetIsNull() && StawkaVatZPola(Stawka) != StawkaVatZPola(B->Pole("Stawka")))
        InneStawki.Add(I);
    }
    if (!Dobra) {
      Usuniete.Add(I);
      Wybrane->Remove(I);
    }
  }
}

// A line with a different VAT rate can still be checked; only unlinked and deleted lines are
// excluded. The answer comes from the sets of the last Przelicz.
bool THLVStanyLiniiEDI::MoznaZaznaczyc(int linia) { return !Niepowiazane.Contains(linia) && !Usuniete.Contains(linia); }

void THLVStanyLiniiEDI::ZaznaczWszystkie() {
  // Cleared first, so lines that are no longer eligible drop out of the selection.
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

// Because Przelicz keeps unlinked and deleted lines out of Wybrane, equal counts mean every line
// is selected and linked to an active product; the window can be skipped only when, in addition,
// no line differs in VAT rate and configuration parameter 300 is nonzero.
bool THLVStanyLiniiEDI::MoznaPominacOkno() {
  return Wybrane->GetCount() == FLinie->GetCount() && InneStawki.GetIsEmpty() &&
         FWykazy->ParametrKonfiguracji(300, true)->GetAsInteger() != 0;
}

namespace {
const char* const KluczOkna = "Okna\\PorownanieEDI";
// KolorPliku is the same value GrLinieGetColors uses as the background of the file line, so the
// legend matches the grid.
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
  // Without permission bit 13, GrLinieGetText blanks the Cena and Wartosc columns for supplier and
  // schedule kinds.
  UkryjCenyZakupu = !wykazy->BazaDanych->GetUprawnienia().test(13);
  PanLegenda = new TPanel(this);
  PanLegenda->SetParent(this);
  PanLegenda->SetName("PanLegenda");
  PanLegenda->SetAlign(alTop);
  PanLegenda->SetHeight(48);
  PanLegenda->SetCaption("");
  PanLegenda->SetBevelOuter(bvNone);
  // Creates a sunken panel 20 pixels high inside PanLegenda; the description panels below then
  // drop the bevel and act as labels.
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
  // The counter panels start at "0" and are rewritten by PokazLiczniki.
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
  const bool Hzc = CzyTypDokEDIWpisuHZC(typ);
  // Section names must match the field names of FLinie, because GrLinieGetText reads the file
  // line's field under the section's name. Liczba right-aligns the numeric columns.
  for (const TSekcja& K : {TSekcja{"LP", "LP", 60, true}, TSekcja{"Nazwa", "Nazwa", 200, false},
                           TSekcja{"Kody", "Kod(-y)", 100, false}, TSekcja{"JM", "JM", 50, false},
                           TSekcja{"Asortyment", "Asortyment", 90, false}, TSekcja{"Indeks1", "Indeks", 70, false},
                           TSekcja{"Indeks2", "PKWiU", 70, false}, TSekcja{"Stawka", "Stawka", 50, true},
                           TSekcja{"Cena", "Cena", 70, true},
                           TSekcja{"CenaHurt", "C. hurt.", 70, true}, TSekcja{"CenaDod", "C. dod.", 70, true},
                           TSekcja{"CenaNoc", "C. noc.", 70, true}, TSekcja{"CenaSp", "Cena sp.", 70, true},
                           TSekcja{"StanPocz", "Stan pocz.", 70, true}, TSekcja{"Ilosc", "Ilość", 70, true},
                           TSekcja{"Wartosc", "Wartość", 80, true}, TSekcja{"IleWZgrzewce", "W zgrzewce", 80, true}}) {
    TMSection* S = HdLinie->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetAlignment(K.Liczba ? maRightBottom : maLeftTop);
    S->SetSize(K.Szerokosc);
    // The LP column cannot be narrowed below 20 pixels, the others below 3.
    S->SetMinSize(std::string(K.Nazwa) == "LP" ? 20 : 3);
    const std::string N = K.Nazwa;
    // Only these columns react to clicks; HdLinieSectionClick toggles gross and net for the price
    // and value columns, while IleWZgrzewce reaches it and leaves without a change.
    S->SetAllowClick(N == "Cena" || N == "CenaHurt" || N == "CenaDod" || N == "CenaNoc" || N == "CenaSp" ||
                     N == "Wartosc" || N == "IleWZgrzewce");
  }
  HdLinie->OnSectionClick = [this](TMMaster*, TMSection* S, TMouseButton B, TShiftState) { HdLinieSectionClick(S, B); };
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
    // Only the database line of a valid row is affected, and only when that row is unlinked.
    if (GrLinie->CurrentLine != 1 || R < 0 || R >= FLinie->GetCount()) return;
    FLinie->SetPosition(R);
    TMField* Tow = FLinie->FindField("TowId");
    if (!Tow || Tow->GetIsNull()) Al = maCenter;
  };
  GrLinie->OnGetEditStyle = [](TObject*, int C, int, TMEditStyle& St, bool& A) {
    // Column 0 holds the check box used to select lines for import.
    if (C == 0) St = mesLeftCheck;
    A = false;
  };
  GrLinie->OnGetCheckState = [this](TObject*, int, int R, bool& Ch, bool& E) {
    // The check box is disabled for unlinked and deleted lines and never shown checked for them,
    // whatever Wybrane holds.
    E = Stany.MoznaZaznaczyc(R);
    Ch = E && Stany.Wybrane->Contains(R);
  };
  GrLinie->OnButtonClick = [this](TObject*, int, int R, bool& Down) {
    // Clicks on lines that may not be checked are ignored; PokazLiczniki then updates the counters
    // and repaints the grid.
    if (!Stany.MoznaZaznaczyc(R)) return;
    if (Down)
      Stany.Wybrane->Add(R);
    else
      Stany.Wybrane->Remove(R);
    PokazLiczniki();
  };
  GrLinie->OnGetColors = [this](TObject*, int C, int R, TColor& B, TColor& F, bool Zaznaczony) {
    GrLinieGetColors(C, R, B, F, Zaznaczony);
  };
  GrLinie->OnKeyDown = [this](TObject*, WORD& K, TShiftState Sh) {
    // Shift+Plus selects every eligible line and Shift+Minus clears the selection; plain Plus or
    // Minus checks or unchecks the current row and moves down one row, so repeated presses walk
    // the list; plain Multiply inverts the selection. Any other key, and any key with Ctrl or Alt,
    // returns without refreshing.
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
      // On the last row the selection stays where it is.
      if (R + 1 < FLinie->GetCount()) GrLinie->SetSelRow(R + 1);
    } else if (K == VK_MULTIPLY && !Sh.Contains(ssShift)) {
      Stany.OdwrocZaznaczenie();
    } else {
      return;
    }
    PokazLiczniki();
  };

  GrLinie->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  GrLinie->OnGetImagesEx = [this](TObject*, int C, int R, bool& ShowStat, bool& ShowPic, int& Stat, int& StatMask,
                                  int&, int&, bool) {
    // Only the status image is drawn; GrLinieGetImages decides which one.
    ShowPic = false;
    GrLinieGetImages(C, R, ShowStat, Stat, StatMask);
  };

  PanPrzyciski = new TPanel(this);
  PanPrzyciski->SetParent(this);
  PanPrzyciski->SetName("PanPrzyciski");
  PanPrzyciski->SetAlign(alBottom);
  PanPrzyciski->SetHeight(112);
  PanPrzyciski->SetCaption("");
  PanPrzyciski->SetBevelOuter(bvNone);
  // Above the status bar, which keeps the bottom edge.
  PanPrzyciski->SetTop(0);
  // Creates a speed button whose caption is the key, and a label to its right named by dropping
  // the first two letters of the button name, e.g. "SbWybor" gives "LblWybor". Each pair is stored
  // in FEtykiety so UstawPrzyciski can enable each label together with its button.
  auto Przycisk = [this](const char* nazwa, const char* klawisz, const char* opis, int x, int y,
                         void (TFmHLVPorownanieEDI::*akcja)(TObject*)) {
    auto* B = new TSpeedButton(this);
    B->SetParent(PanPrzyciski);
    B->SetName(nazwa);
    B->SetCaption(klawisz);
    B->SetBounds(x, y, 84, 24);
    B->OnClick = [this, akcja](TObject* S) { (this->*akcja)(S); };
    auto* L = new TLabel(this);
    L->SetParent(PanPrzyciski);
    L->SetName(std::string("Lbl") + (nazwa + 2));
    L->SetCaption(opis);
    L->SetBounds(x + 90, y + 5, x < 200 ? 140 : 420, 16);  // left labels end before the right column
    FEtykiety.emplace_back(B, L);
    return std::pair{B, L};
  };
  SbWybor = Przycisk("SbWybor", "F5", "Wybór towaru", 4, 4, &TFmHLVPorownanieEDI::SbWyborClick).first;
  SbPrzywroc = Przycisk("SbPrzywroc", "F6", "Przywróć towar", 4, 32, &TFmHLVPorownanieEDI::SbPrzywrocClick).first;
  // Only this button keeps its label, because UstawPrzyciski switches its caption between "Nowy
  // towar" and "Karta towaru".
  std::tie(SbKartaNowy, LblKartaNowy) =
      Przycisk("SbKartaNowy", "F7", "Karta towaru", 4, 60, &TFmHLVPorownanieEDI::SbKartaNowyClick);
  SbUsunPowiazanie =
      Przycisk("SbUsunPowiazanie", "F8", "Usuń powiązanie", 4, 88, &TFmHLVPorownanieEDI::SbUsunPowiazanieClick).first;
  SbAutomat = Przycisk("SbAutomat", "Shift+F5", "Ponowne wyszukiwanie towarów dla pozycji niepowiązanych", 240, 4,
                       &TFmHLVPorownanieEDI::SbAutomatClick)
                  .first;
  SbPrzywrocWszystkie =
      Przycisk("SbPrzywrocWszystkie", "Shift+F6", "Przywróć wszystkie usunięte towary, powiązane z pozycjami", 240,
               32, &TFmHLVPorownanieEDI::SbPrzywrocWszystkieClick)
          .first;
  SbNoweWszystkie = Przycisk("SbNoweWszystkie", "Shift+F7", "Załóż nowe towary dla wszystkich pozycji niepowiązanych",
                             240, 60, &TFmHLVPorownanieEDI::SbNoweWszystkieClick)
                        .first;
  SbUsunWszystkie = Przycisk("SbUsunWszystkie", "Shift+F8",
                             "Usuń powiązania (wszystkie lub tylko z towarami usuniętymi)", 240, 88,
                             &TFmHLVPorownanieEDI::SbUsunWszystkieClick)
                        .first;

  PopMenSzukaj = new TPopupMenu(this);
  PopMenSzukaj->SetName("PopMenSzukaj");
  // An item with a null akcja gets an empty handler and is created disabled.
  auto Pozycja = [this](const char* nazwa, const char* tekst, void (TFmHLVPorownanieEDI::*akcja)(TObject*)) {
    TMenuItem* M = NewItem(tekst, 0, false, akcja != nullptr,
                           akcja ? TNotifyEvent([this, akcja](TObject* S) { (this->*akcja)(S); }) : TNotifyEvent(),
                           nazwa);
    PopMenSzukaj->Items()->Add(M);
    return M;
  };
  MISzukajBrakPowiazania = Pozycja("MISzukajBrakPowiazania", "Szukaj pozycji &niepowiązanych",
                                   &TFmHLVPorownanieEDI::MISzukajBrakPowiazaniaClick);
  MISzukajTowarUsuniety = Pozycja("MISzukajTowarUsuniety", "Szukaj towarów &usuniętych",
                                  &TFmHLVPorownanieEDI::MISzukajTowarUsunietyClick);
  MISzukajRozneStawki = Pozycja("MISzukajRozneStawki", "Szukaj różnic w stawce &VAT",
                                &TFmHLVPorownanieEDI::MISzukajRozneStawkiClick);
  // No shop assignments reach this window, so this search has nothing to find.
  Pozycja("MISzukajNieprzydzielonych", "Szukaj towarów nieprzydzielonych do &sklepu", nullptr);

  TMStatusButton* Ok = DodajPrzycisk(StatBar, "OK", Hzc ? "Do harmonogramu" : "Na dokument", ShortCut(VK_F2, TShiftState()));
  Ok->SetShortCutText("F2");
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  const TShiftState Shift = TShiftState() << ssShift;
  // Hidden status-bar buttons carry the F5–F8 and Shift+F5–F8 shortcuts; PrzyciskKlikniety maps
  // each name to the speed button with the same suffix and presses it.
  for (auto [Nazwa, Klawisz] : {std::pair{"Wybor", ShortCut(VK_F5, TShiftState())},
                                std::pair{"Przywroc", ShortCut(VK_F6, TShiftState())},
                                std::pair{"KartaNowy", ShortCut(VK_F7, TShiftState())},
                                std::pair{"UsunPowiazanie", ShortCut(VK_F8, TShiftState())},
                                std::pair{"Automat", ShortCut(VK_F5, Shift)},
                                std::pair{"PrzywrocWszystkie", ShortCut(VK_F6, Shift)},
                                std::pair{"NoweWszystkie", ShortCut(VK_F7, Shift)},
                                std::pair{"UsunWszystkie", ShortCut(VK_F8, Shift)}})
    DodajPrzycisk(StatBar, Nazwa, "", Klawisz)->SetVisible(false);
  DodajPrzycisk(StatBar, "Szukaj", "Szukaj", ShortCut('S', TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "SzukajWgNazwy", "Szukaj nazwy", ShortCut(VK_F9, TShiftState()));
  // Poprzedni stays hidden; the hint "[Shift+]Ctrl+N" on Nastepny covers both directions.
  DodajPrzycisk(StatBar, "Poprzedni", "", ShortCut('N', TShiftState() << ssCtrl << ssShift))->SetVisible(false);
  DodajPrzycisk(StatBar, "Nastepny", "Następny", ShortCut('N', TShiftState() << ssCtrl))
      ->SetShortCutText("[Shift+]Ctrl+N");
  DodajPrzycisk(StatBar, "Wszystkie", "Zazn. wszystkie", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Zaden", "Odzn. wszystkie", ShortCut(VK_DELETE, TShiftState()));
  OnCloseQuery = [this](TObject* S, bool& C) { FormCloseQuery(S, C); };
  SetCaption("Identyfikacja towarów przy imporcie (plik EDI \"" + Trim(plik) + "\")");
  SetClientWidth(900);
  SetClientHeight(472);
  SetActiveControl(GrLinie);
  UtworzObrazki();
}

TFmHLVPorownanieEDI::~TFmHLVPorownanieEDI() = default;

// Any change to the links or product states is followed by this call, which rebuilds the sets and
// then refreshes counters and the grid.
void TFmHLVPorownanieEDI::PrzeliczStanyLinii() {
  Stany.Przelicz();
  PokazLiczniki();
}

void TFmHLVPorownanieEDI::PokazLiczniki() {
  // The four counters show the sizes of the sets, so they are right only after PrzeliczStanyLinii
  // or after a change of Wybrane.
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
  // Purchase prices and values are hidden on both lines of the row.
  if (UkryjCenyZakupu && (Dostawca || CzyTypDokEDIWpisuHZC(RodzajEDI)) && (C == "Cena" || C == "Wartosc")) return;
  FLinie->SetPosition(ARow);
  if (GrLinie->CurrentLine == 0) {
    // A section with no field of that name in FLinie stays empty.
    if (TMField* F = FLinie->FindField(C)) Txt = F->GetDisplayText();
    return;
  }
  TMField* Tow = FLinie->FindField("TowId");
  if (!Tow || Tow->GetIsNull()) {
    if (C == "Nazwa") Txt = "<brak powiązania>";
    return;
  }
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(Tow->GetAsInteger());
    if (C == "Nazwa") Txt = B->Pole("Nazwa")->GetAsString();
    // Three dots after the main code mean the product has more codes.
    if (C == "Kody") Txt = B->Pole("Kod")->GetAsString() + (B->Pole("IleKodowDod")->GetAsInteger() > 0 ? "..." : "");
    if (C == "Indeks1" || C == "Indeks2") Txt = B->Pole(C.c_str())->GetAsString();
    if (C == "Stawka") Txt = StawkaVatNaTekst(StawkaVatZPola(B->Pole("Stawka")), true);
    if (C == "JM" && B->UstawSieNaJM()) Txt = B->Jednostki()->FieldByName("JM")->GetAsString();
    if (C == "Asortyment" && B->UstawSieNaAsortymencie())
      Txt = B->Asortymenty()->FieldByName("Asortyment")->GetAsString();
    if (C == "Cena" && Dostawca) {
      // The stored purchase price CenaEw is rounded to 4 decimal places and turned into gross with
      // the product's VAT rate when CenyZakBrutto is set.
      long double Cena = TxfTools(B->Pole("CenaEw")->GetAsExtended()).Round(4);
      if (FModul->CenyZakBrutto) Cena = NettoNaBrutto(StawkaVatZPola(B->Pole("Stawka")), Cena);
      Txt = CenaNaTekst(true, Cena);
    }
  }
}

namespace {

// Same test as in Przelicz, made on the current record, so FLinie must be positioned on the line
// first.
bool Niepowiazana(TMDataSet* linie) {
  TMField* Tow = linie->FindField("TowId");
  return !Tow || Tow->GetIsNull();
}

}  // namespace

void TFmHLVPorownanieEDI::GrLinieGetColors(int ACol, int ARow, TColor& Tlo, TColor& Tekst, bool Zaznaczony) {
  if (ARow < 0 || ARow >= FLinie->GetCount() || ACol < 0 || ACol >= HdLinie->GetActiveSectionCount()) return;
  // True only for the Stawka column of a row whose VAT rate differs from the product's.
  const bool Stawka = Stany.InneStawki.Contains(ARow) && HdLinie->GetActiveSections(ACol)->Name() == "Stawka";
  // Background and text, not selected and selected.
  struct TKolory {
    // Colour pairs: background and text for an unselected cell, then for a selected one.
    unsigned Tlo, Tekst, TloZazn, TekstZazn;
  };
  TKolory K;
  // The file line only distinguishes a different VAT rate; the database line checks unlinked
  // first, then deleted, then a different rate, then the normal case, so an unlinked line never
  // gets the rate colouring.
  if (GrLinie->CurrentLine == 0)
    K = Stawka ? TKolory{0xEFEFFF, 0x000000, 0x5F005F, 0xDFFFFF} : TKolory{0xDFFFFF, 0x000000, 0x7F0000, 0xDFFFFF};
  else if (Stany.Niepowiazane.Contains(ARow))
    K = {0xEFEFFF, 0x0000CF, 0x5F005F, 0xFFFFFF};
  else if (Stany.Usuniete.Contains(ARow))
    K = {0xEFEFFF, 0x3F3F3F, 0x5F005F, 0xCFCFCF};
  else if (Stawka)
    K = {0xEFEFFF, 0x0000FF, 0x5F005F, 0xCFCFFF};
  else
    K = {0xFFFFFF, 0x9F0000, 0x7F0000, 0xFFDFDF};
  Tlo = static_cast<TColor>(Zaznaczony ? K.TloZazn : K.Tlo);
  Tekst = static_cast<TColor>(Zaznaczony ? K.TekstZazn : K.Tekst);
}

void TFmHLVPorownanieEDI::GrLinieGetImages(int ACol, int ARow, bool& ShowStatPic, int& StatPic, int& StatMask) {
  // The status image appears only in column 0.
  ShowStatPic = ACol == 0;
  if (!ShowStatPic || ARow < 0 || ARow >= FLinie->GetCount()) return;
  FLinie->SetPosition(ARow);
  if (Niepowiazana(FLinie)) {
    // Image 4 marks an unlinked line; linked lines get 1, 2 or 3 from TypTowaru 0, 1 or any other
    // value, e.g. TypTowaru 5 gives 3.
    StatPic = 4;
    return;
  }
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(FLinie->FieldByName("TowId")->GetAsInteger());
    const int Typ = B->Pole("TypTowaru")->GetAsInteger();
    StatPic = Typ == 0 ? 1 : Typ == 1 ? 2 : 3;
    // StatMask is set to 0 for deleted products and otherwise left as the grid passed it.
    if (B->Pole("Aktywny")->GetAsInteger() == 0) StatMask = 0;
  }
}

// With domyslnieNie the No button is the default, so Enter does not confirm; bulk actions use
// this.
bool TFmHLVPorownanieEDI::Tak(const std::string& tekst, const char* tytul, bool domyslnieNie) {
  return Application->MessageBox(tekst, tytul, MB_YESNO | MB_ICONQUESTION | (domyslnieNie ? MB_DEFBUTTON2 : 0)) ==
         IDYES;
}

// Returns -1 when the grid has no valid selected row, which every caller checks first.
int TFmHLVPorownanieEDI::BiezacaLinia() {
  const int R = GrLinie->SelRow();
  return R >= 0 && R < FLinie->GetCount() ? R : -1;
}

// Permission bit 11 gates restoring deleted products, one by one and all at once.
bool TFmHLVPorownanieEDI::CzyMoznaZmieniacTowary() { return FWykazy->BazaDanych->GetUprawnienia().test(11); }

void TFmHLVPorownanieEDI::DaneDoKontrolki(TWinControl* Kontrolka) {
  // For schedule kinds the wholesale, extra and night price columns are shown and quantity,
  // opening stock, value and pack columns hidden; for other kinds the reverse. The second image
  // index shows gross (1) or net (0) from the module's flags, and the price titles follow the
  // kind.
  if (Kontrolka == HdLinie) {
    const bool Hzc = CzyTypDokEDIWpisuHZC(RodzajEDI);
    auto* Sekcje = HdLinie->Sections();
    for (int I = 0; I < Sekcje->Count(); ++I) {
      TMSection* S = (*Sekcje)[I];
      const std::string N = S->Name();
      if (N == "Cena") {
        S->SetSecondImageIndex(FModul->CenyZakBrutto ? 1 : 0);
        S->SetTitle(Hzc ? "Cena zak." : (CzyTypDokEDIOdDostawcy(RodzajEDI) ? "Cena/ew." : "Cena"));
      } else if (N == "CenaSp" || N == "CenaHurt" || N == "CenaDod" || N == "CenaNoc") {
        S->SetSecondImageIndex(FModul->CenySpBrutto ? 1 : 0);
        if (N == "CenaSp")
          S->SetTitle(Hzc ? "C. det." : "Cena sp.");
        else
          S->SetActive(Hzc);
      } else if (N == "Wartosc" || N == "StanPocz" || N == "Ilosc" || N == "IleWZgrzewce") {
        if (N == "Wartosc") S->SetSecondImageIndex(FModul->WartosciBrutto ? 1 : 0);
        S->SetActive(!Hzc);
      }
    }
    // The gross/net marks take room beside the titles.
    HdLinie->FitTitles();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVPorownanieEDI::HdLinieSectionClick(TMSection* Sekcja, TMouseButton Przycisk) {
  // Only a left click on a price or value column does anything.
  if (!Sekcja || Przycisk != mbLeft) return;
  const std::string N = Sekcja->Name();
  std::vector<std::string> Kolumny{N};
  // The gross flags live in FModul, not in the window; the four sale price columns share one flag
  // and are repainted together.
  if (N == "Cena")
    FModul->CenyZakBrutto = !FModul->CenyZakBrutto;
  else if (N == "Wartosc")
    FModul->WartosciBrutto = !FModul->WartosciBrutto;
  else if (N == "CenaSp" || N == "CenaHurt" || N == "CenaDod" || N == "CenaNoc") {
    FModul->CenySpBrutto = !FModul->CenySpBrutto;
    Kolumny = {"CenaSp", "CenaHurt", "CenaDod", "CenaNoc"};
  } else
    return;
  // Header titles and marks are rebuilt first, then only the active columns listed in Kolumny are
  // repainted.
  DaneDoKontrolki(HdLinie);
  for (int C = 0; C < HdLinie->GetActiveSectionCount(); ++C)
    for (const std::string& K : Kolumny)
      if (HdLinie->GetActiveSections(C)->Name() == K) GrLinie->InvalidateColEx(C);
}

void TFmHLVPorownanieEDI::SbPrzywrocClick(TObject*) {
  const int L = BiezacaLinia();
  // Only a line linked to a deleted product, and only with permission bit 11.
  if (L < 0 || !Stany.Usuniete.Contains(L) || !CzyMoznaZmieniacTowary()) return;
  FLinie->SetPosition(L);
  const int TowId = FLinie->FieldByName("TowId")->GetAsInteger();
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  // The product is reloaded before the check so Aktywny reflects the database, not a stale buffer.
  B->WczytajTowar(TowId, TDateTime(0.0));
  bool Usuniety;
  std::string Nazwa;
  {
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(TowId);
    Usuniety = B->Pole("Aktywny")->GetAsInteger() == 0;
    Nazwa = Trim(B->Pole("Nazwa")->GetAsString());
  }
  if (Usuniety &&
      Tak("Czy na pewno przywrócić towar [" + std::to_string(TowId) + "] '" + Nazwa + "' ?", "Przywracanie towaru",
          false) &&
      CzyMoznaPrzywrocicTowar(FWykazy, TowId)) {
    PrzywrocTowar(FWykazy, TowId);
    B->WczytajTowar(TowId, TDateTime(0.0));
  }
  // L is added even when nothing was restored; if the product stays deleted, PrzeliczStanyLinii
  // removes it from Wybrane again.
  Stany.Wybrane->Add(L);
  PrzeliczStanyLinii();
}

void TFmHLVPorownanieEDI::PokazBledy(const std::function<void()>& Akcja) {
  try {
    // EAbort is swallowed without a message; other standard exceptions are shown, and anything
    // else propagates.
    Akcja();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
  }
}

void TFmHLVPorownanieEDI::BezOdswiezania(const std::function<void()>& Akcja) {
  // Grid updates are suspended for the guard's scope, so a bulk change does not repaint row by
  // row.
  TUpdateGuard Aktualizacja(GrLinie);
  PokazBledy(Akcja);
}

void TFmHLVPorownanieEDI::AkcjaGrupowa(const std::function<void()>& Akcja) {
  BezOdswiezania(Akcja);
  // The recount runs after the guard is gone, so the grid repaints once with the new states and
  // counters.
  PrzeliczStanyLinii();
}

void TFmHLVPorownanieEDI::PrzywrocUsunieteTowary(TFmHLVProgress* Postep) {
  // Runs inside the progress window. Product changes are read into the buffer before the loop and
  // again at the end; the ScopeExit makes the final read happen also after an abort or an
  // exception.
  UstawProgressTekst1(Postep, "Przywracanie towarów usuniętych, powiązanych z liniami importu");
  UstawProgressTekst2(Postep, "Odczyt zmian towarów do bufora");
  UstawProgressTekst3(Postep, "");
  UstawProgress(Postep, -1);
  if (Postep->GetPrzerwano()) return;
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  B->WczytajZmiany(nullptr, nullptr);
  UstawProgressTekst2(Postep, "Przywracanie...");
  UstawProgress(Postep, 0);
  auto Koniec = [&] {
    UstawProgressTekst2(Postep, "Odczyt zmian towarów do bufora");
    UstawProgressTekst3(Postep, "");
    UstawProgress(Postep, -1);
    B->WczytajZmiany(nullptr, nullptr);
  };
  {
    auto Zakonczenie = ScopeExit(Koniec);
    // Usuniete comes from the last recount and is not changed during the loop.
    const int Ile = Stany.Usuniete.GetCount();
    for (int I = 0; I < Ile; ++I) {
      // Every tenth line updates the percentage and checks for an abort; with 25 lines the checks
      // fall at 0, 10 and 20, showing 0, 40 and 80 percent. With no lines the loop body never
      // runs, so Ile is never a divisor.
      if (I % 10 == 0) {
        UstawProgress(Postep, I * 100 / Ile);
        if (Postep->GetPrzerwano()) break;
      }
      const int L = Stany.Usuniete.GetValues(I);
      FLinie->SetPosition(L);
      const int TowId = FLinie->FieldByName("TowId")->GetAsInteger();
      bool Aktywny;
      {
        THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(TowId);
        // Lines whose product is active in the buffer are only selected, not restored.
        Aktywny = B->Pole("Aktywny")->GetAsInteger() != 0;
      }
      if (!Aktywny) PrzywrocTowar(FWykazy, TowId);
      // The line is selected whether or not the restore happened; the recount after AkcjaGrupowa
      // drops it if its product is still deleted.
      Stany.Wybrane->Add(L);
    }
  }
}

void TFmHLVPorownanieEDI::SbPrzywrocWszystkieClick(TObject*) {
  if (!CzyMoznaZmieniacTowary() ||
      !Tak("Czy na pewno przywrócić wszystkie usunięte towary powiązane z liniami importu ?", "Przywracanie towarów",
           true))
    return;
  // The restore runs in the progress window with grid updates suspended, followed by one recount.
  AkcjaGrupowa([this] { WykonajZPostepem(FWykazy, true, nullptr, [this](TFmHLVProgress* P) { PrzywrocUsunieteTowary(P); }); });
}

void TFmHLVPorownanieEDI::SbUsunPowiazanieClick(TObject*) {
  const int L = BiezacaLinia();
  // An unlinked line has no link to remove.
  if (L < 0 || Stany.Niepowiazane.Contains(L)) return;
  if (!Tak("Czy na pewno usunąć powiązanie z towarem dla tej pozycji ?", "Usuwanie powiązania", false)) return;
  FLinie->SetPosition(L);
  // With TowId null the line counts as unlinked at the next recount.
  FLinie->FieldByName("TowId")->SetNull();
  Stany.Wybrane->Remove(L);
  GrLinie->InvalidateRowEx(L);
  PrzeliczStanyLinii();
}

void TFmHLVPorownanieEDI::SbUsunWszystkieClick(TObject*) {
  const int Odp = Application->MessageBox(
      "Czy usunąć tylko powiązania z towarami usuniętymi ?\r\n Tak - tylko z towarami usuniętymi\r\n Nie - usuwanie "
      "wszystkich powiązań\r\n Anuluj - rezygnacja",
      "Usuwanie powiązań", MB_YESNOCANCEL | MB_ICONQUESTION);
  // Yes removes only links to deleted products, No removes every link, and Cancel or closing the
  // box does nothing.
  if (Odp != IDYES && Odp != IDNO) return;
  AkcjaGrupowa([this, Odp] {
    for (int L = 0; L < FLinie->GetCount(); ++L) {
      // Usuniete is from the last recount, so the Yes choice acts on the lines shown as deleted.
      if (Odp == IDYES && !Stany.Usuniete.Contains(L)) continue;
      FLinie->SetPosition(L);
      if (TMField* Tow = FLinie->FindField("TowId"); Tow && !Tow->GetIsNull()) {
        Tow->SetNull();
      }
      // Every visited line is dropped from Wybrane, whether or not it had a link.
      Stany.Wybrane->Remove(L);
    }
  });
}

void TFmHLVPorownanieEDI::SbAutomatClick(TObject*) {
  if (!Tak("Czy uruchomić teraz ponownie wyszukiwanie towarów\r\ndla wszystkich pozycji aktualnie niepowiązanych ?",
           "Automatyczne wyszukiwanie towarów", true))
    return;
  // The unlinked lines are remembered so that those linked by the search can be selected
  // afterwards.
  TQelSetOfIntegers Przed(100);
  Przed.CopySet(Stany.Niepowiazane);
  // BezOdswiezania is used rather than AkcjaGrupowa because the selection must be extended between
  // the search and the recount.
  BezOdswiezania([this] {
    WykonajZPostepem(FWykazy, true, nullptr, [this](TFmHLVProgress* P) { FModul->WyszukajTowaryDlaLinii(P); });
  });
  for (int I = 0; I < Przed.GetCount(); ++I) {
    FLinie->SetPosition(Przed.GetValues(I));
    // Only lines that were unlinked before and are linked now get selected; lines linked before
    // keep their selection state.
    if (!Niepowiazana(FLinie)) Stany.Wybrane->Add(Przed.GetValues(I));
  }
  PrzeliczStanyLinii();
}

void TFmHLVPorownanieEDI::MISzukajBrakPowiazaniaClick(TObject*) {
  // Each search menu item remembers its kind, so Ctrl+N and Shift+Ctrl+N repeat it, and starts
  // from the first matching line.
  OstatnieSzukanie = TSzukanie::Niepowiazane;
  Szukaj(TKierunek::Poczatek);
  OdswiezStan();
}

void TFmHLVPorownanieEDI::MISzukajTowarUsunietyClick(TObject*) {
  OstatnieSzukanie = TSzukanie::Usuniete;
  Szukaj(TKierunek::Poczatek);
  OdswiezStan();
}

void TFmHLVPorownanieEDI::MISzukajRozneStawkiClick(TObject*) {
  OstatnieSzukanie = TSzukanie::InneStawki;
  Szukaj(TKierunek::Poczatek);
  OdswiezStan();
}

void TFmHLVPorownanieEDI::Szukaj(TKierunek Kierunek) {
  // TSzukanie::Brak does nothing, since no search has been set or the last one found nothing.
  switch (OstatnieSzukanie) {
    case TSzukanie::Niepowiazane:
      SzukajWZbiorze(Stany.Niepowiazane,
                     "Nie znaleziono ani jednej pozycji, która nie byłaby powiązana z jakimś towarem", Kierunek);
      break;
    case TSzukanie::Usuniete:
      SzukajWZbiorze(Stany.Usuniete, "Nie znaleziono ani jednej pozycji powiązanej z towarem usuniętym", Kierunek);
      break;
    case TSzukanie::InneStawki:
      SzukajWZbiorze(Stany.InneStawki, "Nie znaleziono ani jednej pozycji powiązanej z towarem o innej stawce VAT",
                     Kierunek);
      break;
    case TSzukanie::Nazwa:
      SzukajNazwy(Kierunek);
      break;
    case TSzukanie::Brak:
      break;
  }
}

void TFmHLVPorownanieEDI::SzukajWZbiorze(TQelSetOfIntegers& Zbior, const char* Komunikat, TKierunek Kierunek) {
  const int Ile = FLinie->GetCount();
  // With no lines or an empty set the message is shown and the search kind reset to Brak, which
  // disables Next and Previous in UstawPrzyciski.
  if (Ile == 0 || Zbior.GetIsEmpty()) {
    Application->MessageBox(Komunikat, "Brak pasujących pozycji", MB_OK | MB_ICONINFORMATION);
    OstatnieSzukanie = TSzukanie::Brak;
    return;
  }
  // Clamped because SelRow can be -1 or past the last line.
  const int Biezacy = std::clamp(GrLinie->SelRow(), 0, Ile - 1);
  // The loops treat the set's values as ascending row numbers. Example with {2, 5, 9} and current
  // row 5: forward gives 9, backward 2, Poczatek 2; from row 9 forward wraps to 2, from row 2
  // backward wraps to 9.
  const int Pierwszy = Zbior.GetValues(0), Ostatni = Zbior.GetValues(Zbior.GetCount() - 1);
  int Wiersz = Pierwszy;
  if (Kierunek == TKierunek::Naprzod) {
    for (int I = 0; I < Zbior.GetCount(); ++I)
      if (Zbior.GetValues(I) > Biezacy) {
        Wiersz = Zbior.GetValues(I);
        break;
      }
  } else if (Kierunek == TKierunek::Wstecz) {
    Wiersz = Ostatni;
    for (int I = Zbior.GetCount() - 1; I >= 0; --I)
      if (Zbior.GetValues(I) < Biezacy) {
        Wiersz = Zbior.GetValues(I);
        break;
      }
  }
  GrLinie->SetSelRow(Wiersz);
}

void TFmHLVPorownanieEDI::SzukajNazwy(TKierunek Kierunek) {
  // The search is limited to rows present both in the grid and in FLinie.
  const int Ostatni = std::min(GrLinie->Rows() - 1, FLinie->GetCount() - 1);
  const int Biezacy = std::min(GrLinie->SelRow(), Ostatni);
  const std::string Wzor = AnsiUpperCase(SzukanyTekst);
  // Case-insensitive on trimmed names; with SzukajOdPoczatku only a prefix matches, otherwise any
  // position. An empty pattern matches nothing.
  auto Pasuje = [&](const std::string& nazwa) {
    if (Wzor.empty()) return false;
    const std::string N = AnsiUpperCase(Trim(nazwa));
    const size_t P = N.find(Wzor);
    return P == 0 || (P != std::string::npos && !SzukajOdPoczatku);
  };
  THLVBuforTowarow* B = FWykazy->BuforTowarow.Utworzony();
  // The name from the file is tried when SzukajWEDI is set, the linked product's name when
  // SzukajWBazie is set; unlinked lines have no product name to try.
  auto PasujeLinia = [&](int L) {
    FLinie->SetPosition(L);
    if (SzukajWEDI && Pasuje(FLinie->FieldByName("Nazwa")->GetAsString())) return true;
    if (!SzukajWBazie || Niepowiazana(FLinie)) return false;
    THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(FLinie->FieldByName("TowId")->GetAsInteger());
    return Pasuje(B->Pole("Nazwa")->GetAsString());
  };
  if (Ostatni >= 0) {
    // Poczatek scans 0 to Ostatni. Naprzod and Wstecz start next to the current row, wrap around,
    // and end on the current row itself. Example with Ostatni 4 and current row 2: forward visits
    // 3, 4, 0, 1, 2; backward visits 1, 0, 4, 3, 2.
    int Od = 0, Do = Ostatni, Krok = 1;
    if (Kierunek == TKierunek::Naprzod) {
      Od = Biezacy + 1 > Ostatni ? 0 : Biezacy + 1;
      Do = std::max(Biezacy, 0);
    } else if (Kierunek == TKierunek::Wstecz) {
      Od = Biezacy - 1 < 0 ? Ostatni : Biezacy - 1;
      Do = std::max(Biezacy, 0);
      Krok = -1;
    }
    for (int L = Od;; L += Krok) {
      // Wraps past either end before the match test, so Od may lie at the far end.
      if (L > Ostatni) L = 0;
      if (L < 0) L = Ostatni;
      if (PasujeLinia(L)) {
        GrLinie->SetSelRow(L);
        return;
      }
      if (L == Do) break;
    }
  }
  Application->MessageBox("Nie znaleziono ani jednej pozycji z towarem o szukanej nazwie", "Brak pasujących pozycji",
                          MB_OK | MB_ICONINFORMATION);
  OstatnieSzukanie = TSzukanie::Brak;
}

void TFmHLVPorownanieEDI::FormCloseQuery(TObject*, bool& CanClose) {
  // Closing by OK needs no confirmation; any other close asks, and No keeps the window open.
  if (ModalResult() == mrOk) return;
  CanClose = Tak(CzyTypDokEDIWpisuHZC(RodzajEDI) ? "Czy rezygnujesz z importu linii do wpisu harmonogramu ?"
                                                 : "Czy rezygnujesz z importu linii na dokument ?",
                 "Import EDI", false);
}

void TFmHLVPorownanieEDI::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  const int L = BiezacaLinia();
  const bool Niepowiazana = L >= 0 && Stany.Niepowiazane.Contains(L);
  const bool Prawo11 = CzyMoznaZmieniacTowary();
  const bool Karty = CzyMoznaZakladacKarty();
  // Choosing a product applies only to an unlinked line, while removing a link is offered for
  // lines that are not unlinked.
  SbWybor->SetEnabled(Niepowiazana);
  SbPrzywroc->SetEnabled(L >= 0 && Stany.Usuniete.Contains(L) && Prawo11);
  LblKartaNowy->SetCaption(Niepowiazana ? "Nowy towar" : "Karta towaru");
  // For an unlinked line the button creates a product and needs CzyMoznaZakladacKarty; otherwise
  // it opens the product card for any valid row.
  SbKartaNowy->SetEnabled(Niepowiazana ? Karty : L >= 0);
  SbUsunPowiazanie->SetEnabled(!Niepowiazana);
  SbAutomat->SetEnabled(!Stany.Niepowiazane.GetIsEmpty());
  SbPrzywrocWszystkie->SetEnabled(!Stany.Usuniete.GetIsEmpty() && Prawo11);
  SbNoweWszystkie->SetEnabled(!Stany.Niepowiazane.GetIsEmpty() && Karty);
  // Removing links in bulk needs at least one linked line.
  SbUsunWszystkie->SetEnabled(FLinie->GetCount() > Stany.Niepowiazane.GetCount());
  // Labels are enabled together with their buttons, using the pairs collected by the Przycisk
  // lambda.
  for (auto& [Przycisk, Etykieta] : FEtykiety) Etykieta->SetEnabled(Przycisk->Enabled());
  const bool Szukanie = OstatnieSzukanie != TSzukanie::Brak;
  Pasek->FindButton("Poprzedni")->SetEnabled(Szukanie);
  Pasek->FindButton("Nastepny")->SetEnabled(Szukanie);
  // OK needs at least one selected line.
  Pasek->FindButton("OK")->SetEnabled(!Stany.Wybrane->GetIsEmpty());
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVPorownanieEDI::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  for (auto [Nazwa, Sb] : {std::pair{"Wybor", SbWybor}, std::pair{"Przywroc", SbPrzywroc},
                           std::pair{"KartaNowy", SbKartaNowy}, std::pair{"UsunPowiazanie", SbUsunPowiazanie},
                           std::pair{"Automat", SbAutomat}, std::pair{"PrzywrocWszystkie", SbPrzywrocWszystkie},
                           std::pair{"NoweWszystkie", SbNoweWszystkie}, std::pair{"UsunWszystkie", SbUsunWszystkie}})
    if (Przycisk->HasName(Nazwa)) {
      if (!Dozwolony) return false;
      // The hidden shortcut buttons forward to the matching speed button.
      NacisnijPrzycisk(Sb);
      return true;
    }
  if (Przycisk->HasName("Szukaj")) {
    if (!Dozwolony) return false;
    Przycisk->DoPopupMenu(PopMenSzukaj);
    return true;
  }
  if (Przycisk->HasName("SzukajWgNazwy")) {
    if (!Dozwolony) return false;
    // A confirmed search dialog starts a name search from the first line; cancelling it clears the
    // remembered search, disabling Next and Previous.
    if (PokazWyszukiwarkeEDI(SzukanyTekst, SzukajOdPoczatku, SzukajWEDI, SzukajWBazie)) {
      OstatnieSzukanie = TSzukanie::Nazwa;
      Szukaj(TKierunek::Poczatek);
    } else {
      OstatnieSzukanie = TSzukanie::Brak;
    }
    OdswiezStan();
    return true;
  }
  if (Przycisk->HasName("Nastepny") || Przycisk->HasName("Poprzedni")) {
    if (!Dozwolony) return false;
    if (OstatnieSzukanie == TSzukanie::Brak) return true;
    const bool Wstecz = Przycisk->HasName("Poprzedni");
    // Poprzedni is hidden, so the press is emulated on the visible Nastepny button.
    if (Wstecz) Przycisk->Bar()->FindButton("Nastepny")->DoPressEmulation();
    Szukaj(Wstecz ? TKierunek::Wstecz : TKierunek::Naprzod);
    OdswiezStan();
    return true;
  }
  if (Przycisk->HasName("Wszystkie") || Przycisk->HasName("Zaden")) {
    if (!Dozwolony) return false;
    if (Przycisk->HasName("Wszystkie"))
      Stany.ZaznaczWszystkie();
    else
      Stany.OdznaczWszystkie();
    PokazLiczniki();
    return true;
  }
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    // The states are recounted before the check, so the selection and the VAT warning reflect
    // current links; with nothing left selected the window simply stays open.
    PrzeliczStanyLinii();
    if (Stany.Wybrane->GetIsEmpty()) return true;
    bool Inna = false;
    // Any selected line in InneStawki triggers the warning; answering No leaves the window open.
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

// Recounts the states and selects every eligible line, replacing whatever wybrane held on entry.
// When MoznaPominacOkno allows it the window is never shown; otherwise saved column widths are
// applied by position, the window runs modally, and the current widths are saved afterwards. The
// chosen lines stay in wybrane for the caller.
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
    // Widths are applied by position; extra saved widths are ignored and missing ones keep the
    // defaults from the constructor.
    for (int I = 0; I < Szerokosci.GetCount() && I < Okno->HdLinie->Sections()->Count(); ++I)
      (*Okno->HdLinie->Sections())[I]->SetSize(Szerokosci.GetValues(I));
    Okno->DaneDoKontrolek();
    Wynik = Okno->ShowModal() == mrOk;
    Szerokosci.Clear();
    for (int I = 0; I < Okno->HdLinie->Sections()->Count(); ++I)
      Szerokosci.Add((*Okno->HdLinie->Sections())[I]->Size());
    Okno->ZapiszUstawienia(KluczOkna, &Szerokosci);
  }
  // An empty selection always yields false; e.g. a file with no lines can pass MoznaPominacOkno (0
  // selected of 0) when the parameter is set, yet returns false here.
  return Wynik && !wybrane->GetIsEmpty();
}
