/*
 * Builds and runs the dialog that sets margins, the wholesale discount, the night markup and the
 * prices derived from them for all selected products at once. The three price sections share one
 * layout. Each percent editor is bound to a modifier object through ModyfikatorEdytora, while
 * checkboxes and lists are bound to fields through lookup tables in KontrolkaDoDanych and
 * DaneDoKontrolki. Each of these ends in UstawWyglad, which greys out unused parts. When
 * ParametrOdCenyZak is on, the wholesale and night editors edit margins instead of the discount
 * and markup. Settings are kept per database connection, loaded before the dialog shows and saved
 * after OK; the change itself runs on the progress window through WykonajZmiany.
 */
#include "backoffice/dictionaries/articles/Fhlvgrma.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Uhlvgrop.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

// Numbers of the parameters read through ParametrWlaczony. The first three choose the form in
// which the margin, discount and markup percentages are figured, and the fourth switches the
// wholesale and night sections to margins.
constexpr short ParametrRachunekMarzy = 1, ParametrRachunekRabatu = 2, ParametrRachunekNarzutu = 3;
constexpr short ParametrOdCenyZak = 4;
const char* const KluczOkna = "Okna\\GrupoweNarzucanieCenSp";
const char* const Tytul = "Grupowe narzucanie warunków sprzedaży";
// Colour of an active section heading; inactive headings are grey, as set in UstawWyglad.
constexpr TColor KolorSekcji = 0x00AF7F00;

TLabel* Etykieta(TFmHLVWDBase* okno, const char* nazwa, const std::string& tekst, int x, int y) {
  // Each helper gives the window as both owner and parent, so the window frees the control along
  // with itself.
  auto* L = new TLabel(okno);
  L->SetName(nazwa);
  L->SetParent(okno);
  L->SetCaption(tekst);
  L->SetLeft(x);
  L->SetTop(y);
  return L;
}

TLabel* Sekcja(TFmHLVWDBase* okno, const char* nazwa, const std::string& tekst, int y) {
  TLabel* L = Etykieta(okno, nazwa, tekst, 8, y);
  L->Font()->SetStyle(TFontStyles() << fsBold);
  return L;
}

TCheckBox* Pole(TFmHLVWDBase* okno, const char* nazwa, const std::string& tekst, int x, int y) {
  auto* C = new TCheckBox(okno);
  C->SetName(nazwa);
  C->SetParent(okno);
  C->SetText(tekst);
  C->SetBounds(x, y, 520, 17);
  // Both clicking and leaving the box route through ZmianaKontrolki, so the field follows the box
  // as soon as it changes.
  C->OnClick = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  C->OnExit = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return C;
}

TMEditor* Edytor(TFmHLVWDBase* okno, const char* nazwa, int x, int y) {
  auto* E = new TMEditor(okno);
  E->SetParent(okno);
  E->SetName(nazwa);
  E->SetAlignment(maRightBottom);
  E->SetBounds(x, y, 60, 21);
  E->SetTabStop(true);
  // Accepting text and fetching the text to show and to edit are all delegated to the window's
  // MEditor handlers.
  E->OnAcceptText = [okno](TObject* S, int C, int R, const std::string& V, int I) {
    okno->MEditorAcceptText(S, C, R, V, I);
  };
  E->OnGetEditText = [okno](TObject* S, int C, int R, std::string& T) { okno->MEditorGetEditText(S, C, R, T); };
  E->OnGetText = [okno](TObject* S, int C, int R, std::string& T) { okno->MEditorGetText(S, C, R, T); };
  return E;
}

TComboBox* Lista(TFmHLVWDBase* okno, const char* nazwa, std::initializer_list<const char*> pozycje, int x, int y,
                 int w) {
  auto* C = new TComboBox(okno);
  C->SetName(nazwa);
  C->SetParent(okno);
  // The drop-down list style allows only the listed items, so an item index is the option number
  // kept in the fields.
  C->SetStyle(csDropDownList);
  C->SetBounds(x, y, w, 21);
  for (const char* P : pozycje) C->Items()->Add(P);
  C->OnCloseUp = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  C->OnExit = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return C;
}

}  // namespace

TFmHLVGrupoweNarzucanieMarzy::TFmHLVGrupoweNarzucanieMarzy(TComponent* owner, TQelSetOfIntegers* zaznaczone,
                                                           TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), THLVGrupoweNarzucanieMarzy(zaznaczone, wykazy) {
  SetName("FmHLVGrupoweNarzucanieMarzy");
  SetCaption("Grupowe ustalenie marży, rabatu hurtowego, narzutu nocnego i cen sprzedaży");
  SetClientWidth(570);
  SetClientHeight(560);
  // Read once here; it decides both the captions set below and which modifier ModyfikatorEdytora
  // binds to the wholesale and night editors.
  RachunekOdCenyZak = ParametrWlaczony(wykazy, ParametrOdCenyZak);
  // The dialog works in the configured forms from its first use on.
  const bool MarzaOd100 = ParametrWlaczony(wykazy, ParametrRachunekMarzy);
  Marza.UstawRachunekOd100(MarzaOd100);
  MarzaHurt.UstawRachunekOd100(MarzaOd100);
  MarzaNoc.UstawRachunekOd100(MarzaOd100);
  Rabat.UstawRachunekOd100(ParametrWlaczony(wykazy, ParametrRachunekRabatu));
  Narzut.UstawRachunekOd100(ParametrWlaczony(wykazy, ParametrRachunekNarzutu));

  LblTytul = Etykieta(this, "LblTytul", "D L A    W S Z Y S T K I C H    Z A Z N A C Z O N Y C H    T O W A R Ó W . . .",
                      8, 6);
  LblTytul->Font()->SetStyle(TFontStyles() << fsBold);
  // Lays out one price section from y down. The heading sits at y, the value editor and "%" at
  // y+21..y+24, three checkboxes 20 pixels apart from y+48, and the smallest-change line at
  // y+109..y+112. For the wholesale section, y=196 puts the checkboxes at 244, 264 and 284. Only
  // the third checkbox gets its caption here; the others and the value label get theirs below,
  // since they depend on the section and on RachunekOdCenyZak.
  auto Blok = [&](int y, const char* sekcja, const char* nazwaSekcji, TLabel*& lblSekcja, const char* lblNazwa,
                  TLabel*& lbl, const char* edNazwa, TMEditor*& ed, const char* cb1, TCheckBox*& c1, const char* cb2,
                  TCheckBox*& c2, const char* cb3, TCheckBox*& c3, const char* dociagnij, const char* m1n,
                  TLabel*& m1, const char* m1t, const char* medn, TMEditor*& med, const char* m2n, TLabel*& m2) {
    lblSekcja = Sekcja(this, nazwaSekcji, sekcja, y);
    lbl = Etykieta(this, lblNazwa, "", 24, y + 24);
    ed = Edytor(this, edNazwa, 130, y + 21);
    // The "%" label is named after the editor plus "Proc" and is not kept in a field.
    Etykieta(this, (std::string(edNazwa) + "Proc").c_str(), "%", 194, y + 24);
    c1 = Pole(this, cb1, "", 24, y + 48);
    c2 = Pole(this, cb2, "", 24, y + 68);
    c3 = Pole(this, cb3, dociagnij, 24, y + 88);
    m1 = Etykieta(this, m1n, m1t, 24, y + 112);
    med = Edytor(this, medn, 300, y + 109);
    m2 = Etykieta(this, m2n, "% ceny sprzed zmiany.", 366, y + 112);
  };
  Blok(30, "CENY DETALICZNE", "LblDetaliczne", LblDetaliczne, "LblNowaMarza", LblNowaMarza, "MEdNowaMarza",
       MEdNowaMarza, "CbWpisacMarze", CbWpisacMarze, "CbWpisacCeneDet", CbWpisacCeneDet, "CbDociagnacCeneDet",
       CbDociagnacCeneDet, "Dociągnąć cenę detaliczną do najbliższej końcówki marżownika", "LblMarginesDet1",
       LblMarginesDet1, "Nie modyfikować ceny detalicznej o mniej niż", "MEdMarginesDet", MEdMarginesDet,
       "LblMarginesDet2", LblMarginesDet2);
  LblPrzeceny = Etykieta(this, "LblPrzeceny", "Tworzenie przecen w magazynach po zmianie ceny det.:", 24, 166);
  CbPrzeceny = Lista(this, "CbPrzeceny",
                     {"nie tworzyć", "zamrożenie, gdy stan dodatni", "zamrożenie, zawsze", "przecena, gdy stan dodatni",
                      "przecena, zerować stany ujemne", "przecena, zawsze"},
                     350, 163, 210);
  MakeRoomForLabel(LblPrzeceny, CbPrzeceny);
  Blok(196, "CENY HURTOWE", "LblHurtowe", LblHurtowe, "LblNowyRabat1", LblNowyRabat1, "MEdNowyRabat", MEdNowyRabat,
       "CbWpisacRabat", CbWpisacRabat, "CbWpisacCeneHurt", CbWpisacCeneHurt, "CbDociagnacCeneHurt",
       CbDociagnacCeneHurt, "Dociągnąć cenę hurtową do najbliższej końcówki marżownika", "LblMarginesHurt1",
       LblMarginesHurt1, "Nie modyfikować ceny hurtowej o mniej niż", "MEdMarginesHurt", MEdMarginesHurt,
       "LblMarginesHurt2", LblMarginesHurt2);
  Blok(336, "CENY NOCNE", "LblNocne", LblNocne, "LblNowyNarzut1", LblNowyNarzut1, "MEdNowyNarzut", MEdNowyNarzut,
       "CbWpisacNarzut", CbWpisacNarzut, "CbWpisacCeneNoc", CbWpisacCeneNoc, "CbDociagnacCeneNoc", CbDociagnacCeneNoc,
       "Dociągnąć cenę nocną do najbliższej końcówki marżownika", "LblMarginesNoc1", LblMarginesNoc1,
       "Nie modyfikować ceny nocnej o mniej niż", "MEdMarginesNoc", MEdMarginesNoc, "LblMarginesNoc2",
       LblMarginesNoc2);
  LblNowaMarza->SetCaption("Marża:");
  CbWpisacMarze->SetText("Wpisać tę marżę do karty towaru jako marżę domyślną");
  CbWpisacCeneDet->SetText("Obliczyć nową cenę detaliczną wg ceny ewidencyjnej i podanej tutaj marży");
  // With Z on, the wholesale and night sections speak of margins over the registered cost price;
  // with it off, of a discount and a markup figured from the retail price.
  const bool Z = RachunekOdCenyZak;
  LblNowyRabat1->SetCaption(Z ? "Marża hurtowa:" : "Rabat hurtowy:");
  CbWpisacRabat->SetText(Z ? "Wpisać do karty towaru jako domyślną marżę hurtową"
                           : "Wpisać ten rabat do karty towaru jako rabat domyślny");
  CbWpisacCeneHurt->SetText(Z ? "Obliczyć nową cenę hurtową wg ceny ewidencyjnej i podanej tutaj marży"
                              : "Obliczyć nową cenę hurtową wg ceny detalicznej i podanego tutaj rabatu");
  LblNowyNarzut1->SetCaption(Z ? "Marża nocna:" : "Narzut nocny:");
  CbWpisacNarzut->SetText(Z ? "Wpisać do karty towaru jako domyślną marżę nocną"
                            : "Wpisać ten narzut do karty towaru jako narzut domyślny");
  CbWpisacCeneNoc->SetText(Z ? "Obliczyć nową cenę nocną wg ceny ewidencyjnej i podanej tutaj marży"
                             : "Obliczyć nową cenę nocną wg ceny detalicznej i podanego tutaj narzutu");
  LblDodatkowe = Sekcja(this, "LblDodatkowe", "CENY DODATKOWE", 476);
  Etykieta(this, "LblZmianaCenyDod", "Jako cenę dodatkową wpisać:", 24, 497);
  CbZmianaCenyDod = Lista(this, "CbZmianaCenyDod",
                          {"nie zmieniać ceny dodatkowej", "dotychczasową cenę detaliczną", "dotychczasową cenę hurtową",
                           "dotychczasową cenę nocną", "nową cenę detaliczną", "nową cenę hurtową", "nową cenę nocną"},
                          200, 494, 240);
  LblJakieZmiany = Sekcja(this, "LblJakieZmiany", "JAKIE DOZWOLONE ZMIANY CEN TOWARU", 520);
  Etykieta(this, "LblJakieZmiany1", "Dla zaznaczonych towarów:", 24, 541);
  CbJakieZmiany = Lista(this, "CbJakieZmiany",
                        {"pozostawić dotychczasowe wartości", "wpisać 'cena zamknięta'", "wpisać 'cena otwarta'",
                         "wpisać 'rabat tylko z karty'"},
                        200, 538, 240);
  SetClientHeight(600);
  DodajPrzycisk(StatBar, "OK", "Wykonaj zmiany na zaznaczonych towarach", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

// Maps an editor to the value object it edits. Null means the editor is not one of the six percent
// editors, and callers then fall back to the base class.
THLVModyfikatorBase* TFmHLVGrupoweNarzucanieMarzy::ModyfikatorEdytora(TMEditor* e) {
  if (e == MEdNowaMarza) return &Marza;
  // With RachunekOdCenyZak the same editor edits MarzaHurt instead of Rabat; both values are kept,
  // but only the bound one is shown and quoted in the question.
  if (e == MEdNowyRabat) return RachunekOdCenyZak ? static_cast<THLVModyfikatorBase*>(&MarzaHurt) : &Rabat;
  if (e == MEdNowyNarzut) return RachunekOdCenyZak ? static_cast<THLVModyfikatorBase*>(&MarzaNoc) : &Narzut;
  if (e == MEdMarginesDet) return &MarginesDet;
  if (e == MEdMarginesHurt) return &MarginesHurt;
  if (e == MEdMarginesNoc) return &MarginesNoc;
  return nullptr;
}

void TFmHLVGrupoweNarzucanieMarzy::TekstEdytora(std::string& tekst, TMEditor* e, bool doWyswietlenia) {
  if (THLVModyfikatorBase* M = ModyfikatorEdytora(e)) {
    const bool Margines = e == MEdMarginesDet || e == MEdMarginesHurt || e == MEdMarginesNoc;
    // Margins always show their full text. The other percentages show two decimals on display but
    // their full text when edited, so an edit starts from the full value.
    tekst = doWyswietlenia && !Margines ? M->GetTekst2Miejsca() : M->GetTekst();
    return;
  }
  TFmHLVWDDlgBase::TekstEdytora(tekst, e, doWyswietlenia);
}

void TFmHLVGrupoweNarzucanieMarzy::KontrolkaDoDanych(TWinControl* k) {
  if (auto* E = dynamic_cast<TMEditor*>(k)) {
    // Editors with a modifier are handled here and never reach the checkbox and list tables below.
    if (THLVModyfikatorBase* M = ModyfikatorEdytora(E)) {
      const std::string T = E->GetText();
      // The modifier is written only when the text differs from its own full text, so an untouched
      // editor leaves the value as it was. Blank text, after trimming, stores zero instead of
      // being parsed.
      if (T != M->GetTekst()) {
        if (Trim(T).empty())
          M->SetWartosc(0);
        else
          M->SetTekst(T);
      }
      return;
    }
  }
  // Each checkbox is paired with its field; a match copies the state and refreshes the look, so
  // the section heading and the smallest-change editor follow at once.
  const std::pair<TCheckBox*, bool*> Pola[] = {
      {CbWpisacMarze, &WpisacMarze},       {CbWpisacCeneDet, &WpisacCeneDet},     {CbDociagnacCeneDet, &DociagnacCeneDet},
      {CbWpisacRabat, &WpisacRabat},       {CbWpisacCeneHurt, &WpisacCeneHurt},   {CbDociagnacCeneHurt, &DociagnacCeneHurt},
      {CbWpisacNarzut, &WpisacNarzut},     {CbWpisacCeneNoc, &WpisacCeneNoc},     {CbDociagnacCeneNoc, &DociagnacCeneNoc}};
  for (const auto& P : Pola)
    if (k == P.first) {
      *P.second = P.first->Checked();
      UstawWyglad();
      return;
    }
  const std::pair<TComboBox*, int*> Listy[] = {
      {CbPrzeceny, &OpcjaPrzeceny}, {CbZmianaCenyDod, &OpcjaCenyDod}, {CbJakieZmiany, &OpcjaCenyOtwartej}};
  for (const auto& L : Listy)
    if (k == L.first) {
      const int I = L.first->ItemIndex();
      // An index outside the list, such as -1 with nothing selected, keeps the field's previous
      // option.
      if (I >= 0 && I < L.first->Items()->Count()) *L.second = I;
      UstawWyglad();
      return;
    }
  TFmHLVWDDlgBase::KontrolkaDoDanych(k);
}

void TFmHLVGrupoweNarzucanieMarzy::DaneDoKontrolki(TWinControl* k) {
  if (auto* E = dynamic_cast<TMEditor*>(k)) {
    // Editor text is not set here; the repaint makes the editor fetch it again through the
    // handlers wired in Edytor.
    if (ModyfikatorEdytora(E)) {
      E->Invalidate();
      return;
    }
  }
  const std::pair<TCheckBox*, bool> Pola[] = {
      {CbWpisacMarze, WpisacMarze},   {CbWpisacCeneDet, WpisacCeneDet},   {CbDociagnacCeneDet, DociagnacCeneDet},
      {CbWpisacRabat, WpisacRabat},   {CbWpisacCeneHurt, WpisacCeneHurt}, {CbDociagnacCeneHurt, DociagnacCeneHurt},
      {CbWpisacNarzut, WpisacNarzut}, {CbWpisacCeneNoc, WpisacCeneNoc},   {CbDociagnacCeneNoc, DociagnacCeneNoc}};
  for (const auto& P : Pola)
    if (k == P.first) {
      P.first->SetChecked(P.second);
      UstawWyglad();
      return;
    }
  const std::pair<TComboBox*, int> Listy[] = {
      {CbPrzeceny, OpcjaPrzeceny}, {CbZmianaCenyDod, OpcjaCenyDod}, {CbJakieZmiany, OpcjaCenyOtwartej}};
  for (const auto& L : Listy)
    if (k == L.first) {
      // The fields hold item indexes; both KontrolkaDoDanych and the registry reading keep them
      // inside each list's range.
      L.first->SetItemIndex(L.second);
      UstawWyglad();
      return;
    }
  TFmHLVWDDlgBase::DaneDoKontrolki(k);
}

void TFmHLVGrupoweNarzucanieMarzy::UstawWyglad() {
  // A section heading is coloured while any of its options is on and grey otherwise. For the
  // extra-price and allowed-changes sections, it is coloured while their list is past item 0.
  auto Kolor = [](TLabel* l, bool aktywna) { l->Font()->SetColor(aktywna ? KolorSekcji : clGray); };
  Kolor(LblDetaliczne, WpisacMarze || WpisacCeneDet || DociagnacCeneDet);
  Kolor(LblHurtowe, WpisacRabat || WpisacCeneHurt || DociagnacCeneHurt);
  Kolor(LblNocne, WpisacNarzut || WpisacCeneNoc || DociagnacCeneNoc);
  Kolor(LblDodatkowe, OpcjaCenyDod != 0);
  Kolor(LblJakieZmiany, OpcjaCenyOtwartej != 0);
  auto Margines = [](TMEditor* e, TLabel* l1, TLabel* l2, bool wlaczony) {
    e->SetEnabled(wlaczony);
    e->Font()->SetColor(wlaczony ? clWindowText : clGrayText);
    l1->SetEnabled(wlaczony);
    l2->SetEnabled(wlaczony);
  };
  // The smallest-change editors matter only when a price is computed or rounded, so each is
  // enabled just then. The markdown list follows the same condition as the retail section.
  const bool Det = WpisacCeneDet || DociagnacCeneDet;
  Margines(MEdMarginesDet, LblMarginesDet1, LblMarginesDet2, Det);
  CbPrzeceny->SetEnabled(Det);
  LblPrzeceny->SetEnabled(Det);
  Margines(MEdMarginesHurt, LblMarginesHurt1, LblMarginesHurt2, WpisacCeneHurt || DociagnacCeneHurt);
  Margines(MEdMarginesNoc, LblMarginesNoc1, LblMarginesNoc2, WpisacCeneNoc || DociagnacCeneNoc);
}

void TFmHLVGrupoweNarzucanieMarzy::UstawPrzyciski(TMStatusButtonBar* pasek) {
  TFmHLVWDDlgBase::UstawPrzyciski(pasek);
  // OK is enabled only when CzyCosDoZmiany reports something to do, and the look is refreshed on
  // every button update.
  if (TMStatusButton* P = pasek->FindButton("OK")) P->SetEnabled(CzyCosDoZmiany());
  UstawWyglad();
}

std::string TFmHLVGrupoweNarzucanieMarzy::TekstPotwierdzenia() {
  // An empty string means there is nothing to change; PrzyciskKlikniety then keeps the window open
  // without asking.
  if (!CzyCosDoZmiany()) return "";
  std::string T = "Zaznaczonych towarów: " + IntToStr(Zaznaczone->GetCount()) + ".\r\n\r\n";
  // Closes a section: it adds "- brak zmian" when no option of the section is on, and always a
  // blank line. For example, with only WpisacMarze on, the retail part gets its one line and the
  // wholesale part gets "- brak zmian".
  auto Brak = [&](bool jest) {
    if (!jest) T += "- brak zmian\r\n";
    T += "\r\n";
  };
  T += "Opcje dla CENY DETALICZNEJ:\r\n";
  if (WpisacMarze) T += "- wpisać domyślną marżę " + Marza.GetTekstProcent() + "\r\n";
  if (WpisacCeneDet)
    T += "- obliczyć cenę detaliczną wg marży " + Marza.GetTekstProcent() + " od aktualnej ceny ewidencyjnej\r\n";
  if (DociagnacCeneDet) T += "- dociągnąć cenę detaliczną do najbliższej końcówki marżownika\r\n";
  Brak(WpisacMarze || WpisacCeneDet || DociagnacCeneDet);
  T += "Opcje dla CENY HURTOWEJ:\r\n";
  // The wholesale lines follow the same switch as the editor binding, so the question quotes
  // MarzaHurt or Rabat, whichever the editor showed.
  if (RachunekOdCenyZak) {
    if (WpisacRabat) T += "- wpisać domyślną marżę hurtową " + MarzaHurt.GetTekstProcent() + "\r\n";
    if (WpisacCeneHurt)
      T += "- obliczyć cenę hurtową wg marży " + MarzaHurt.GetTekstProcent() + " od aktualnej ceny ewidencyjnej\r\n";
  } else {
    if (WpisacRabat) T += "- wpisać domyślny rabat hurtowy " + Rabat.GetTekstProcent() + "\r\n";
    if (WpisacCeneHurt)
      T += "- obliczyć cenę hurtową wg rabatu " + Rabat.GetTekstProcent() + " od ceny detalicznej\r\n";
  }
  if (DociagnacCeneHurt) T += "- dociągnąć cenę hurtową do najbliższej końcówki marżownika\r\n";
  Brak(WpisacRabat || WpisacCeneHurt || DociagnacCeneHurt);
  T += "Opcje dla CENY NOCNEJ:\r\n";
  if (RachunekOdCenyZak) {
    if (WpisacNarzut) T += "- wpisać domyślną marżę nocną " + MarzaNoc.GetTekstProcent() + "\r\n";
    if (WpisacCeneNoc)
      T += "- obliczyć cenę nocną wg marży " + MarzaNoc.GetTekstProcent() + " od aktualnej ceny ewidencyjnej\r\n";
  } else {
    if (WpisacNarzut) T += "- wpisać domyślny narzut nocny " + Narzut.GetTekstProcent() + "\r\n";
    if (WpisacCeneNoc)
      T += "- obliczyć cenę nocną wg narzutu " + Narzut.GetTekstProcent() + " od ceny detalicznej\r\n";
  }
  if (DociagnacCeneNoc) T += "- dociągnąć cenę nocną do najbliższej końcówki marżownika\r\n";
  Brak(WpisacNarzut || WpisacCeneNoc || DociagnacCeneNoc);
  // Indexed by OpcjaCenyDod in list order; entry 0, "nie zmieniać", adds nothing, and Brak
  // supplies "- brak zmian" instead.
  static const char* const Dodatkowe[] = {"",
                                          "- wpisać dotychczasową cenę detaliczną\r\n",
                                          "- wpisać dotychczasową cenę hurtową\r\n",
                                          "- wpisać dotychczasową cenę nocną\r\n",
                                          "- wpisać nową cenę detaliczną\r\n",
                                          "- wpisać nową cenę hurtową\r\n",
                                          "- wpisać nową cenę nocną\r\n"};
  T += "Modyfikacja CENY DODATKOWEJ:\r\n";
  // Values outside 1..6 add no line and count as no change.
  if (OpcjaCenyDod >= 1 && OpcjaCenyDod <= 6) T += Dodatkowe[OpcjaCenyDod];
  Brak(OpcjaCenyDod >= 1 && OpcjaCenyDod <= 6);
  static const char* const Otwarte[] = {"", "- zmienić na 'cena zamknięta'\r\n", "- zmienić na 'cena otwarta'\r\n",
                                        "- zmienić na 'rabat tylko z karty'\r\n"};
  T += "Modyfikacja JAKIE ZMIANY DOZWOLONE:\r\n";
  // The last section writes its own no-change line and ends without Brak's blank line, right
  // before the closing question.
  if (OpcjaCenyOtwartej >= 1 && OpcjaCenyOtwartej <= 3)
    T += Otwarte[OpcjaCenyOtwartej];
  else
    T += "- brak zmian\r\n";
  return T + "\r\nCzy uruchomić teraz operację dla wybranych towarów ?";
}

bool TFmHLVGrupoweNarzucanieMarzy::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                     bool dozwolony) {
  if (przycisk->HasName("Anuluj")) {
    // Cancel closes the window only when allowed, but reports the button as handled either way.
    if (dozwolony) SetModalResult(mrCancel);
    return true;
  }
  // Buttons other than OK and Anuluj go to the base class.
  if (!przycisk->HasName("OK")) return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  if (!dozwolony) return true;
  // Controls are read first, so the question and the check for anything to change use what is on
  // screen now.
  KontrolkiDoDanych();
  const std::string Pytanie = TekstPotwierdzenia();
  if (Pytanie.empty()) return true;
  // No is the default button, so pressing Enter does not start the change; answering No keeps the
  // window open.
  if (Application->MessageBox(Pytanie, Tytul, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return true;
  // The window closes with OK only after the password check returns; an exception from the check
  // leaves it open and leaves this method.
  WykazyGrupowe->BazaDanych->WeryfikacjaHaslaPrzedOperacjaSerwisowa(3);
  SetModalResult(mrOk);
  return true;
}

namespace {

struct TModyfikatorWRejestrze {
  const char* Nazwa;
  THLVModyfikatorBase* M;
};

}  // namespace

// Fractions are kept as text of their value: the registry layer here keeps
// strings and integers only.
void TFmHLVGrupoweNarzucanieMarzy::WczytajUstawieniaDodatkowe(TRegistry* r, const std::string& klucz) {
  // Settings sit in a subkey named after the database connection, so each database keeps its own.
  const std::string Podklucz = klucz + "\\" + WykazyGrupowe->BazaDanych->GetNazwaPolaczenia();
  // The forms set from the parameters in the constructor are saved here so they can be put back
  // after the stored values are read.
  const bool MarzaOd100 = Marza.Od100, RabatOd100 = Rabat.Od100, NarzutOd100 = Narzut.Od100;
  if (r->OpenKeyReadOnly(Podklucz)) {
    auto Calkowita = [&](const char* n, int& v) {
      // A value counts only if it was stored with the expected type and can be read; otherwise the
      // field keeps its current value.
      return r->GetDataType(n) == rdInteger && r->TryReadInteger(n, v);
    };
    auto Ulamek = [&](const char* n, THLVModyfikatorBase& m) {
      std::string T;
      // Fractions are stored as text and parsed with FromDBField; a missing or wrongly typed value
      // leaves the modifier unchanged.
      if (r->GetDataType(n) == rdString && r->TryReadString(n, T)) m.SetWartosc(TxfTools().FromDBField(T).Value());
    };
    int V = 0;
    // The stored form is applied before the stored values are read, so each value is taken in the
    // form it was saved in; the end of the method then puts back the configured forms.
    if (Calkowita("MarzaOd100", V))
      for (THLVModyfikatorBase* M : {static_cast<THLVModyfikatorBase*>(&Marza), static_cast<THLVModyfikatorBase*>(&MarzaHurt),
                                     static_cast<THLVModyfikatorBase*>(&MarzaNoc)})
        M->UstawRachunekOd100(V != 0);
    Ulamek("Marza", Marza);
    Ulamek("MarzaHurt", MarzaHurt);
    Ulamek("MarzaNoc", MarzaNoc);
    if (Calkowita("RabatOd100", V)) Rabat.UstawRachunekOd100(V != 0);
    Ulamek("Rabat", Rabat);
    if (Calkowita("NarzutOd100", V)) Narzut.UstawRachunekOd100(V != 0);
    Ulamek("Narzut", Narzut);
    Ulamek("MarginesDet", MarginesDet);
    Ulamek("MarginesHurt", MarginesHurt);
    Ulamek("MarginesNoc", MarginesNoc);
    const std::pair<const char*, bool*> Opcje[] = {{"WpisacMarze", &WpisacMarze},     {"WpisacCeneDet", &WpisacCeneDet},
                                                   {"WpisacRabat", &WpisacRabat},     {"WpisacCeneHurt", &WpisacCeneHurt},
                                                   {"WpisacNarzut", &WpisacNarzut},   {"WpisacCeneNoc", &WpisacCeneNoc}};
    for (const auto& O : Opcje)
      if (Calkowita(O.first, V)) *O.second = V != 0;
    // Read after the Wpisac options: a missing rounding flag defaults to whether the same section
    // computes its price, using the value just loaded.
    const std::tuple<const char*, bool*, bool> Dociaganie[] = {{"DociagnacCeneDet", &DociagnacCeneDet, WpisacCeneDet},
                                                               {"DociagnacCeneHurt", &DociagnacCeneHurt, WpisacCeneHurt},
                                                               {"DociagnacCeneNoc", &DociagnacCeneNoc, WpisacCeneNoc}};
    for (const auto& [Nazwa, Pole, Domyslnie] : Dociaganie) *Pole = Calkowita(Nazwa, V) ? V != 0 : Domyslnie;
    // A list option is taken only within 1..Max, Max being the list's last index; anything else
    // becomes 0, the first item. For example, a stored OpcjaCenyOtwartej of 4 becomes 0, while 3
    // is kept.
    const std::tuple<const char*, int*, int> Wybory[] = {
        {"OpcjaCenyDod", &OpcjaCenyDod, 6}, {"OpcjaCenyOtwartej", &OpcjaCenyOtwartej, 3}, {"OpcjaPrzeceny", &OpcjaPrzeceny, 5}};
    for (const auto& [Nazwa, Pole, Max] : Wybory)
      if (Calkowita(Nazwa, V)) *Pole = V >= 1 && V <= Max ? V : 0;
    r->CloseKey();
  }
  // The configured forms win over the stored ones for as long as the window is used.
  Marza.UstawRachunekOd100(MarzaOd100);
  MarzaHurt.UstawRachunekOd100(MarzaOd100);
  MarzaNoc.UstawRachunekOd100(MarzaOd100);
  Rabat.UstawRachunekOd100(RabatOd100);
  Narzut.UstawRachunekOd100(NarzutOd100);
}

void TFmHLVGrupoweNarzucanieMarzy::ZapiszUstawieniaDodatkowe(TRegistry* r, const std::string& klucz) {
  // Nothing is saved unless the window closed with OK, so a cancelled session leaves the stored
  // settings as they were.
  if (ModalResult() != mrOk) return;
  // The subkey is created when missing; if it cannot be opened, nothing is saved.
  if (!r->OpenKey(klucz + "\\" + WykazyGrupowe->BazaDanych->GetNazwaPolaczenia(), true)) return;
  auto Calkowita = [&](const char* n, int v) {
    r->DeleteValue(n);
    r->WriteInteger(n, v);
  };
  // Fractions are written as text in the form FromDBField reads back when loading.
  auto Ulamek = [&](const char* n, THLVModyfikatorBase& m) {
    r->DeleteValue(n);
    r->WriteString(n, TxfTools(m.GetWartosc()).ToDBField(1, 10));
  };
  // The form flags are written next to the values, so loading can read each value in the form it
  // was saved in.
  Calkowita("MarzaOd100", Marza.Od100 ? 1 : 0);
  Ulamek("Marza", Marza);
  Ulamek("MarzaHurt", MarzaHurt);
  Ulamek("MarzaNoc", MarzaNoc);
  Calkowita("RabatOd100", Rabat.Od100 ? 1 : 0);
  Ulamek("Rabat", Rabat);
  Calkowita("NarzutOd100", Narzut.Od100 ? 1 : 0);
  Ulamek("Narzut", Narzut);
  Ulamek("MarginesDet", MarginesDet);
  Ulamek("MarginesHurt", MarginesHurt);
  Ulamek("MarginesNoc", MarginesNoc);
  const std::pair<const char*, bool> Opcje[] = {
      {"WpisacMarze", WpisacMarze},           {"WpisacCeneDet", WpisacCeneDet},       {"WpisacRabat", WpisacRabat},
      {"WpisacCeneHurt", WpisacCeneHurt},     {"WpisacNarzut", WpisacNarzut},         {"WpisacCeneNoc", WpisacCeneNoc},
      {"DociagnacCeneDet", DociagnacCeneDet}, {"DociagnacCeneHurt", DociagnacCeneHurt}, {"DociagnacCeneNoc", DociagnacCeneNoc}};
  // All nine checkbox options are stored as 0 or 1, the rounding flags included, so loading uses
  // these values rather than the defaults.
  for (const auto& O : Opcje) Calkowita(O.first, O.second ? 1 : 0);
  // List options are stored as item indexes; loading checks their range.
  Calkowita("OpcjaCenyDod", OpcjaCenyDod);
  Calkowita("OpcjaCenyOtwartej", OpcjaCenyOtwartej);
  Calkowita("OpcjaPrzeceny", OpcjaPrzeceny);
  r->CloseKey();
}

bool WykonajGrupoweNarzucanieMarzy(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zaznaczone) {
  // The dialog has no owner; the unique_ptr frees it on every way out, exceptions included.
  std::unique_ptr<TFmHLVGrupoweNarzucanieMarzy> D(new TFmHLVGrupoweNarzucanieMarzy(nullptr, zaznaczone, wykazy));
  // Order matters: settings first, then the controls from the fields, then the look, which
  // UstawWyglad derives from the fields.
  D->WczytajUstawienia(KluczOkna, nullptr);
  D->DaneDoKontrolek();
  D->UstawWyglad();
  const bool OK = D->ShowModal() == mrOk;
  // Called whatever the result of the window.
  D->ZapiszUstawienia(KluczOkna, nullptr);
  if (OK) {
    // The change runs on the progress window; false from it means the run was interrupted, and the
    // message then says part of the changes were not made.
    if (WykonajZPostepem(wykazy, true, nullptr, [&](TFmHLVProgress* P) { D->WykonajZmiany(P); }))
      Application->MessageBox("Operacja zakończona pomyślnie", Tytul, MB_OK | MB_ICONINFORMATION);
    else
      Application->MessageBox("Operacja została przerwana.\r\nCzęść zmian nie została uwzględniona.", Tytul,
                              MB_OK | MB_ICONWARNING);
  }
  // The result reports the user's OK, not whether the run finished.
  return OK;
}
