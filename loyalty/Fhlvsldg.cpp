/*
 * Builds a dialog at run time from an XML description supplied by the client, and passes control
 * values to and from the client as XML. initialize finds controls by name and exact class, reusing
 * them or creating missing ones, so it runs again on every rebuild. setClient builds the dialog
 * and then fills it, and each event is reported to the client by control name, with grid columns
 * named by header sections. When a callback returns true the dialog is rebuilt. The OK button
 * sends getControlValues to the client; if the client refuses a value, the error is shown and the
 * client's values are loaded back. Enter clicks a button chosen per control, or the default
 * button.
 */
#include "loyalty/Fhlvsldg.h"

#include <cstdio>

#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qxml.h"
#include "loyalty/Errors.h"
#include "loyalty/Fhlvslbs.h"
#include "loyalty/Kutil.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The place given with every ELPSError raised while building the dialog.
const char* const Miejsce = "TFmHlvPLDlgBase::initialize()";

template <class T>
bool Dokladnie(const TObject* O) {
  // Compares exact class info, so a derived class does not match; a null object gives false.
  return O && O->ClassInfo() == T::StaticClassInfo();
}

int Liczba(const TQXmlNode& N, const char* Nazwa, int Domyslna = 0) {
  // Missing or non-numeric text gives Domyslna.
  return StrToIntDef(N.GetChildText(Nazwa), Domyslna);
}

// Only the exact text "true" counts, so a missing element reads as false.
bool Prawda(const TQXmlNode& N, const char* Nazwa) { return N.GetChildText(Nazwa) == "true"; }

// The section of that name, or an empty node when the description lacks it.
TQXmlNode Sekcja(const TQXmlNode& N, const char* Nazwa) {
  // The found flag is ignored; a missing section stays a default node, which loops over no
  // children.
  TQXmlNode S;
  N.GetChildByName(Nazwa, &S);
  return S;
}

void Wyrownanie(const std::string& T, TMAlignment& A, bool& Jest) {
  // When the text is not one of the three names, Jest is false and A is left unchanged.
  Jest = true;
  if (T == "maLeftTop") A = maLeftTop;
  else if (T == "maRightBottom") A = maRightBottom;
  else if (T == "maCenter") A = maCenter;
  else Jest = false;
}

// Align with the size that goes with it; false for an unknown alignment.
void UstawAlign(TControl* K, const TQXmlNode& N) {
  // Width is set only for left or right alignment and height only for top or bottom, the size the
  // alignment leaves free; a missing or unknown Align leaves the control's alignment as it was.
  const std::string A = N.GetChildText("Align");
  if (A == "alClient") K->SetAlign(alClient);
  else if (A == "alLeft" || A == "alRight") {
    K->SetAlign(A == "alLeft" ? alLeft : alRight);
    K->SetWidth(Liczba(N, "Width"));
  } else if (A == "alTop" || A == "alBottom") {
    K->SetAlign(A == "alTop" ? alTop : alBottom);
    K->SetHeight(Liczba(N, "Height"));
  }
}

// Left, Top always; Width, Height when above 0; Enabled only for "true".
void UstawMiejsce(TControl* K, const TQXmlNode& N) {
  K->SetLeft(Liczba(N, "Left"));
  K->SetTop(Liczba(N, "Top"));
  if (Liczba(N, "Width") > 0) K->SetWidth(Liczba(N, "Width"));
  if (Liczba(N, "Height") > 0) K->SetHeight(Liczba(N, "Height"));
  // A description without Enabled disables the control.
  K->SetEnabled(Prawda(N, "Enabled"));
}

// Refills a list keeping its selection when it still fits.
void UstawPozycje(TStrings* Lista, int Wybrana, const TQXmlNode& N, const std::function<void(int)>& Wybierz) {
  // Only "Item" children are listed.
  Lista->Clear();
  TQXmlNode Items = Sekcja(N, "Items");
  for (int i = 0; i < Items.GetChildCount(); ++i)
    if (Items.ChildAt(i)->GetName() == "Item") Lista->Add(Items.ChildAt(i)->GetText());
  // The earlier index is kept only if it still fits: index 3 with a new list of 2 items gives -1.
  Wybierz(Wybrana < Lista->Count() ? Wybrana : -1);
}

}  // namespace

TFmHlvPLDlgBase::TFmHlvPLDlgBase(TComponent* AOwner, bool readOnly_)
    : TFmHLVDBDlgBase(AOwner), readOnly(readOnly_), enterButtons(std::make_unique<TStringList>()) {
  SetName("FmHlvPLDlgBase");
  SetBounds(425, 402, 342, 206);
  UstawWygladLojalnosci(this);
}

TFmHlvPLDlgBase::~TFmHlvPLDlgBase() = default;

void TFmHlvPLDlgBase::setClient(ILPSUIServer* server_, ILPSUIClient* client_) {
  server = server_;
  client = client_;
  // The description is applied before the values, because values are matched to controls by name
  // and the controls must exist first. client must not be null.
  initialize(client->getDialogDescription(readOnly));
  setControlValues(client->getDialogValues());
}

// Values are not reloaded; controls found again by name keep what they hold.
void TFmHlvPLDlgBase::rebuild() { initialize(client->getDialogDescription(readOnly)); }

// Looks only at components this form owns, which includes every panel and control made by
// initialize.
TComponent* TFmHlvPLDlgBase::findControl(const std::string& name) {
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->Name() == name) return Components(i);
  return nullptr;
}

bool TFmHlvPLDlgBase::parseColor(const std::string& text, int& colour) {
  // Besides this one name, text is read as hex: "00FF00" gives 0x00FF00, and trailing text after
  // the digits is ignored. Empty or non-hex text returns false and leaves colour untouched, so the
  // caller keeps the control's colour.
  if (text == "clInfoBk") {
    colour = static_cast<int>(clInfoBk);
    return true;
  }
  unsigned V = 0;
  if (std::sscanf(text.c_str(), "%x", &V) != 1) return false;
  colour = static_cast<int>(V);
  return true;
}

bool TFmHlvPLDlgBase::setEnterButton(const std::string& controlName, const std::string& buttonName) {
  // An earlier pair for the control is dropped first, so an empty button name just removes the
  // mapping.
  const int i = enterButtons->IndexOfName(controlName);
  if (i >= 0) enterButtons->Delete(i);
  if (!buttonName.empty()) enterButtons->Add(controlName + "=" + buttonName);
  return true;
}

void TFmHlvPLDlgBase::initialize(std::string description) {
  TQXmlNode Opis;
  Opis.Parse(description);

  const TQXmlNode F = Sekcja(Opis, "TForm");
  SetCaption(F.GetChildText("Caption"));
  // The size is set before the position, because Right and Center placement use the new width: a
  // screen 1024 wide with width 342 centred gives 341. An unknown alignment leaves the form where
  // it was.
  if (Liczba(F, "Width")) SetWidth(Liczba(F, "Width"));
  if (Liczba(F, "Height")) SetHeight(Liczba(F, "Height"));
  const std::string H = F.GetChildText("HAlignment"), V = F.GetChildText("VAlignment");
  if (H == "Left") SetLeft(Liczba(F, "Left"));
  else if (H == "Right") SetLeft(Screen->Width() - Width());
  else if (H == "Center") SetLeft((Screen->Width() - Width()) / 2);
  if (V == "Top") SetTop(Liczba(F, "Top"));
  else if (V == "Bottom") SetTop(Screen->Height() - Height());
  else if (V == "Center") SetTop((Screen->Height() - Height()) / 2);
  const std::string B = F.GetChildText("BorderStyle");
  if (B == "bsDialog") SetBorderStyle(bsDialog);
  else if (B == "bsNone") SetBorderStyle(bsNone);
  else if (B == "bsSingle") SetBorderStyle(bsSingle);
  else if (B == "bsSizeable") SetBorderStyle(bsSizeable);
  TQXmlNode Ikony;
  if (F.GetChildByName("BorderIcons", &Ikony)) {
    // Icons not listed are cleared; without a BorderIcons section the form keeps its icons.
    TBorderIcons I = 0;
    for (int i = 0; i < Ikony.GetChildCount(); ++i) {
      const TQXmlNode* N = Ikony.ChildAt(i);
      if (N->GetName() != "TBorderIcon") continue;
      if (N->GetText() == "biSystemMenu") I |= biSystemMenu;
      else if (N->GetText() == "biMinimize") I |= biMinimize;
      else if (N->GetText() == "biMaximize") I |= biMaximize;
    }
    SetBorderIcons(I);
  }

  const TQXmlNode Przyciski = Sekcja(Opis, "StatusButtons");
  for (int i = 0; i < Przyciski.GetChildCount(); ++i) {
    const TQXmlNode& N = *Przyciski.ChildAt(i);
    const std::string Nazwa = N.GetChildText("Name");
    // Buttons are found by name or added, so a rebuild updates the ones already there.
    TMStatusButton* P = StatBar->FindButton(Nazwa);
    if (!P) P = StatBar->Buttons()->Add();
    P->SetName(Nazwa);
    P->SetShortCut(TextToShortCut(N.GetChildText("ShortCut")));
    P->SetShortCutText(N.GetChildText("ShortCutText"));
    P->SetText(N.GetChildText("Caption"));
    P->SetEnabled(Prawda(N, "Enabled"));
    P->SetVisible(Prawda(N, "Visible"));
    P->Param = 1;
    const std::string M = N.GetChildText("ModalResult");
    // Only the names are recorded, and PrzyciskKlikniety compares against them. A later
    // description that marks no button keeps the earlier name.
    if (M == "mrOk") okButtonName = Nazwa;
    else if (M == "mrCancel") cancelButtonName = Nazwa;
    if (Prawda(N, "DefaultOnEnter")) defaultButtonName = Nazwa;
  }

  const TQXmlNode Kontenery = Sekcja(Opis, "Containers");
  for (int c = 0; c < Kontenery.GetChildCount(); ++c) {
    const TQXmlNode& K = *Kontenery.ChildAt(c);
    TQXmlNode P;
    if (K.GetName() != "Container" || !K.GetChildByName("TPanel", &P)) continue;
    const std::string NazwaPanelu = P.GetChildText("Name");
    TComponent* Jest = findControl(NazwaPanelu);
    // A name held by anything other than a panel stops the build.
    if (Jest && !Dokladnie<TPanel>(Jest)) throw ELPSError("Powtórzony panel o nazwie " + NazwaPanelu, Miejsce);
    auto* Panel = static_cast<TPanel*>(Jest);
    if (!Panel) {
      // The form owns the panel so that findControl finds it on rebuild.
      Panel = new TPanel(this);
      if (!NazwaPanelu.empty()) Panel->SetName(NazwaPanelu);
      Panel->SetParent(this);
    }
    UstawAlign(Panel, P);
    const std::string Bevel = P.GetChildText("BevelOuter");
    if (Bevel == "Lowered") Panel->SetBevelOuter(bvLowered);
    else if (Bevel == "Raised") Panel->SetBevelOuter(bvRaised);
    else if (Bevel == "Space") Panel->SetBevelOuter(bvSpace);
    else if (Bevel == "None") Panel->SetBevelOuter(bvNone);
    // Panels never show a caption.
    Panel->SetCaption("");

    const TQXmlNode Kontrolki = Sekcja(K, "Controls");
    for (int k = 0; k < Kontrolki.GetChildCount(); ++k) {
      const TQXmlNode& N = *Kontrolki.ChildAt(k);
      const std::string& Rodzaj = N.GetName();
      const std::string Nazwa = N.GetChildText("Name");
      // Finds the control of that kind or makes it on the panel.
      auto Daj = [&]<class T>(T*) -> std::pair<T*, bool> {
        TComponent* C = findControl(Nazwa);
        if (C && !Dokladnie<T>(C)) throw ELPSError("Powtórzona kontrolka o nazwie " + Nazwa, Miejsce);
        if (C) return {static_cast<T*>(C), false};
        auto* Nowa = new T(this);
        if (!Nazwa.empty()) Nowa->SetName(Nazwa);
        Nowa->SetParent(Panel);
        return {Nowa, true};
      };
      if (Rodzaj == "TButton") {
        auto [Btn, Nowy] = Daj(static_cast<TButton*>(nullptr));
        Btn->SetCaption(N.GetChildText("Caption"));
        if (Liczba(N, "Width")) Btn->SetWidth(Liczba(N, "Width"));
        if (Liczba(N, "Height")) Btn->SetHeight(Liczba(N, "Height"));
        const std::string BH = N.GetChildText("HAlignment"), BV = N.GetChildText("VAlignment");
        // The button's size is set first, because these positions use it against the panel's
        // current size. "None" takes Left from the description, and anything else leaves the
        // position as it was.
        if (BH == "Left") Btn->SetLeft(0);
        else if (BH == "Right") Btn->SetLeft(Panel->Width() - Btn->Width());
        else if (BH == "Center") Btn->SetLeft((Panel->Width() - Btn->Width()) / 2);
        else if (BH == "None") Btn->SetLeft(Liczba(N, "Left"));
        if (BV == "Top") Btn->SetTop(0);
        else if (BV == "Bottom") Btn->SetTop(Panel->Height() - Btn->Height());
        else if (BV == "Center") Btn->SetTop((Panel->Height() - Btn->Height()) / 2);
        else if (BV == "None") Btn->SetTop(Liczba(N, "Top"));
        // Handlers are reassigned on every build, replacing the previous ones.
        Btn->OnClick = [this](TObject* S) { buttonClick(S); };
      } else if (Rodzaj == "TMHeader") {
        auto [Hd, Nowy] = Daj(static_cast<TMHeader*>(nullptr));
        // Floating titles are set only on creation, so a later change to the header keeps them.
        if (Nowy) Hd->SetFloatingTitles(true);
        const TQXmlNode Sekcje = Sekcja(N, "Sections");
        for (int s = 0; s < Sekcje.GetChildCount(); ++s) {
          const TQXmlNode& SN = *Sekcje.ChildAt(s);
          if (SN.GetName() != "TMSection") continue;
          const std::string NS = SN.GetChildText("Name");
          TMSection* S = Hd->FindSection(NS);
          if (!S) S = Hd->Sections()->Add();
          S->SetName(NS);
          S->SetTitle(SN.GetChildText("Title"));
          // A is shared by both lookups, but a title alignment that is not recognised is still
          // skipped because Znane is false.
          TMAlignment A = maLeftTop;
          bool Znane;
          Wyrownanie(SN.GetChildText("Alignment"), A, Znane);
          if (Znane) S->SetAlignment(A);
          Wyrownanie(SN.GetChildText("TitleAlignment"), A, Znane);
          if (Znane) S->SetTitleAlignment(A);
          // A missing Size sets 0.
          S->SetSize(Liczba(SN, "Size"));
          S->SetAllowClick(Prawda(SN, "AllowClick"));
        }
        Hd->SetAlign(alTop);
        Hd->SetAutoHeight(true);
        Hd->OnSectionClick = [this](TMMaster*, TMSection* S, TMouseButton, TShiftState) { headerSectionClick(S); };
      } else if (Rodzaj == "TMTextGrid") {
        auto [G, Nowy] = Daj(static_cast<TMTextGrid*>(nullptr));
        G->SetMode(mgmNormal);
        G->SetGridLineColor(clBtnFace);
        G->SetGridLineSize(1);
        if (Liczba(N, "Width")) G->SetWidth(Liczba(N, "Width"));
        if (Liczba(N, "Height")) G->SetHeight(Liczba(N, "Height"));
        UstawAlign(G, N);
        const std::string NH = N.GetChildText("Header");
        // A Header name that finds no control leaves the grid's header as it is; finding a control
        // of another class stops the build.
        if (TComponent* HC = findControl(NH)) {
          if (!Dokladnie<TMHeader>(HC)) throw ELPSError("Brak headera o nazwie " + NH, Miejsce);
          G->SetHeader(static_cast<TMHeader*>(HC));
        }
        G->SetLinesPerRow(Liczba(N, "LinesPerRow", 1));
        G->SetRows(Liczba(N, "Rows"));
        const std::string St = N.GetChildText("Style");
        if (St == "mgsRowSelect") G->SetStyle(mgsRowSelect);
        else if (St == "mgsCellSelect") G->SetStyle(mgsCellSelect);
        else if (St == "mgsMultiRowSelect") G->SetStyle(mgsMultiRowSelect);
        // ReadOnly and TabStop are on unless the text is exactly "false", unlike the "true" test
        // used elsewhere.
        G->SetReadOnly(N.GetChildText("ReadOnly") != "false");
        G->SetTabStop(N.GetChildText("TabStop") != "false");
        // Edit text is fetched the same way as shown text.
        G->OnGetText = [this](TObject* S, int C, int R, std::string& T) { gridGetText(S, C, R, T); };
        G->OnGetEditText = G->OnGetText;
        G->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& E, bool& A) {
          gridGetEditStyle(S, C, R, E, A);
        };
        G->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int) { gridAcceptText(S, C, R, V); };
        G->OnCellClick = [this](TObject* S, int C, int R, int, int, TMouseButton B, TShiftState Sh) {
          gridCellClick(S, C, R, B, Sh);
        };
        G->OnEnter = [this](TObject* S) { controlEnterExit(S); };
        G->OnExit = G->OnEnter;
        // Invalidate and Repaint so that cells are asked for again after a rebuild.
        G->Invalidate();
        G->Repaint();
      } else if (Rodzaj == "TEdit" || Rodzaj == "TMEditor") {
        TWinControl* E;
        if (Rodzaj == "TEdit") {
          auto [Ed, Nowy] = Daj(static_cast<TEdit*>(nullptr));
          // A missing MaxLength sets 0.
          Ed->SetMaxLength(Liczba(N, "MaxLength"));
          E = Ed;
        } else {
          auto [Ed, Nowy] = Daj(static_cast<TMEditor*>(nullptr));
          // Entering or leaving a TMEditor rebuilds the dialog, as grids do.
          Ed->OnEnter = [this](TObject* S) { controlEnterExit(S); };
          Ed->OnExit = Ed->OnEnter;
          E = Ed;
        }
        UstawMiejsce(E, N);
        int Kolor;
        if (parseColor(N.GetChildText("Color"), Kolor)) E->SetColor(static_cast<TColor>(Kolor));
        // The button name is trimmed; a blank one removes any Enter mapping for this control.
        setEnterButton(Nazwa, Trim(N.GetChildText("BtnNameOnEnter")));
      } else if (Rodzaj == "TLabel") {
        // Labels get no size from the description.
        auto [L, Nowy] = Daj(static_cast<TLabel*>(nullptr));
        L->SetLeft(Liczba(N, "Left"));
        L->SetTop(Liczba(N, "Top"));
        L->SetEnabled(Prawda(N, "Enabled"));
        L->SetCaption(N.GetChildText("Caption"));
      } else if (Rodzaj == "TCheckBox") {
        auto [Cb, Nowy] = Daj(static_cast<TCheckBox*>(nullptr));
        Cb->SetCaption(N.GetChildText("Caption"));
        const std::string A = N.GetChildText("Alignment");
        // An unknown alignment leaves the check box's alignment as it was.
        if (A == "taRightJustify") Cb->Alignment = taRightJustify;
        else if (A == "taLeftJustify") Cb->Alignment = taLeftJustify;
        UstawMiejsce(Cb, N);
        Cb->OnClick = [this](TObject* S) { checkBoxClick(S); };
      } else if (Rodzaj == "THLVComboBox") {
        auto [Co, Nowy] = Daj(static_cast<THLVComboBox*>(nullptr));
        // The drop-down list style is set only when the combo box is created.
        if (Nowy) Co->SetStyle(csDropDownList);
        UstawMiejsce(Co, N);
        UstawPozycje(Co->Items(), Co->ItemIndex(), N, [Co](int i) { Co->SetItemIndex(i); });
        Co->OnChange = [this](TObject* S) { comboBoxChange(S); };
      } else if (Rodzaj == "TRadioGroup") {
        auto [Rg, Nowy] = Daj(static_cast<TRadioGroup*>(nullptr));
        Rg->SetCaption(N.GetChildText("Caption"));
        UstawMiejsce(Rg, N);
        // Columns defaults to 1.
        Rg->SetColumns(Liczba(N, "Columns", 1));
        UstawPozycje(Rg->Items(), Rg->ItemIndex(), N, [Rg](int i) { Rg->SetItemIndex(i); });
        Rg->OnClick = [this](TObject* S) { radioGroupClick(S); };
      }
    }
  }
}

void TFmHlvPLDlgBase::setControlValues(std::string values) {
  TQXmlNode W;
  W.Parse(values);
  // Each child names a control. Names that find nothing or a control of another kind, a grid for
  // instance, are skipped because the exact class test fails on null too.
  for (int i = 0; i < W.GetChildCount(); ++i) {
    const TQXmlNode& N = *W.ChildAt(i);
    TComponent* K = findControl(N.GetName());
    // The values are a rule's definition, whose names are escaped.
    if (Dokladnie<TEdit>(K)) static_cast<TEdit*>(K)->SetText(ZnakiZDefinicji(N.GetText()));
    else if (Dokladnie<TMEditor>(K)) static_cast<TMEditor*>(K)->SetText(ZnakiZDefinicji(N.GetText()));
    else if (Dokladnie<TCheckBox>(K)) static_cast<TCheckBox*>(K)->SetChecked(N.GetText() == "1");
    else if (Dokladnie<THLVComboBox>(K)) static_cast<THLVComboBox*>(K)->SetItemIndex(StrToIntDef(N.GetText(), -1));
    else if (Dokladnie<TRadioGroup>(K)) static_cast<TRadioGroup*>(K)->SetItemIndex(StrToIntDef(N.GetText(), -1));
  }
}

std::string TFmHlvPLDlgBase::getControlValues() {
  TQXmlNode W;
  // Writes a value for every owned control of the six kinds, named by the control. A grid's value
  // is its selected row, which setControlValues does not read back.
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* K = Components(i);
    std::string T;
    if (Dokladnie<TEdit>(K)) T = static_cast<TEdit*>(K)->Text();
    else if (Dokladnie<TMEditor>(K)) T = static_cast<TMEditor*>(K)->GetText();
    else if (Dokladnie<TCheckBox>(K)) T = static_cast<TCheckBox*>(K)->Checked() ? "1" : "0";
    else if (Dokladnie<THLVComboBox>(K)) T = IntToStr(static_cast<THLVComboBox*>(K)->ItemIndex());
    else if (Dokladnie<TRadioGroup>(K)) T = IntToStr(static_cast<TRadioGroup*>(K)->ItemIndex());
    else if (Dokladnie<TMTextGrid>(K)) T = IntToStr(static_cast<TMTextGrid*>(K)->GetSelRow());
    else continue;
    TQXmlNode N;
    N.SetName(K->Name());
    // The tree is written unescaped: a typed "<" or ">" would garble the text
    // or be stored in a rule's definition, whose reading it would then break.
    N.SetText(ZamienZnakiNaSpacje(T, "<>"));
    W.AddChild(N);
  }
  return W.ToString();
}

// The flag is not used; the editor's text is taken as it is.
void TFmHlvPLDlgBase::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool) { Tekst = Edytor->GetText(); }

void TFmHlvPLDlgBase::kliknij(TMStatusButton* Przycisk) {
  // KontrolkiDoDanych runs before the button acts.
  KontrolkiDoDanych();
  Przycisk->DoClick();
}

void TFmHlvPLDlgBase::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Ctrl+Enter is always left to the base form.
  if (CtrlEnter) {
    TFmHLVDBDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
    return;
  }
  const int i = Kontrolka ? enterButtons->IndexOfName(Kontrolka->Name()) : -1;
  const std::string Wlasny = i >= 0 ? enterButtons->ValueFromIndex(i) : "";
  // When the control has its own button, the default button is not tried, even if its own button
  // is not found. Dalej is cleared only when a button is actually clicked.
  if (!Wlasny.empty()) {
    if (TMStatusButton* P = StatBar->FindButton(Wlasny)) {
      Dalej = false;
      kliknij(P);
    }
    return;
  }
  if (!defaultButtonName.empty())
    if (TMStatusButton* P = StatBar->FindButton(defaultButtonName)) {
      Dalej = false;
      kliknij(P);
    }
}

bool TFmHlvPLDlgBase::PrzyciskKlikniety(TMStatusButton* Przycisk, bool, bool Dozwolony) {
  // If the button is not allowed, nothing is sent.
  if (Przycisk->HasName(okButtonName)) {
    if (!Dozwolony) return false;
    try {
      client->setDialogValues(getControlValues());
    } catch (const EAbort&) {
      return false;
    } catch (const ELPSInvalidValue& E) {
      server->showError(E.Message);
      setControlValues(client->getDialogValues());
      return false;
    } catch (const Exception& E) {
      server->showError(E.Message);
      return false;
    }
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName(cancelButtonName)) {
    // The result is set only when allowed, and that same flag is returned.
    if (Dozwolony) SetModalResult(mrCancel);
    return Dozwolony;
  }
  if (!client) return false;
  // Any other status button goes to the client by name and reports true whether or not the dialog
  // is rebuilt.
  if (client->onButtonClick(Przycisk->Name())) rebuild();
  return true;
}

void TFmHlvPLDlgBase::buttonClick(TObject* Sender) {
  // Panel buttons go to the same client callback as status buttons.
  if (Dokladnie<TButton>(Sender) && client->onButtonClick(static_cast<TButton*>(Sender)->Name())) rebuild();
}

void TFmHlvPLDlgBase::headerSectionClick(TMSection* Section) {
  // Header sections act as buttons to the client, reported under the section's name.
  if (Section && client->onButtonClick(Section->Name())) rebuild();
}

void TFmHlvPLDlgBase::checkBoxClick(TObject* Sender) {
  if (!Dokladnie<TCheckBox>(Sender)) return;
  auto* C = static_cast<TCheckBox*>(Sender);
  // The client returns true when the description should be read again.
  if (client && client->onCheckBoxClick(C->Name(), C->Checked())) rebuild();
}

void TFmHlvPLDlgBase::comboBoxChange(TObject* Sender) {
  if (!Dokladnie<THLVComboBox>(Sender)) return;
  auto* C = static_cast<THLVComboBox*>(Sender);
  if (client && client->onItemIndexChange(C->Name(), C->ItemIndex())) rebuild();
}

void TFmHlvPLDlgBase::radioGroupClick(TObject* Sender) {
  if (!Dokladnie<TRadioGroup>(Sender)) return;
  auto* R = static_cast<TRadioGroup*>(Sender);
  if (client && client->onItemIndexChange(R->Name(), R->ItemIndex())) rebuild();
}

namespace {

std::string Kolumna(TMTextGrid* G, int ACol) {
  TMCustomHeader* H = G->Header();
  // An empty name is given for a negative column or a grid without a header.
  TMSection* S = H && ACol >= 0 ? H->GetActiveSections(ACol) : nullptr;
  return S ? S->Name() : "";
}

}  // namespace

void TFmHlvPLDlgBase::gridGetText(TObject* Sender, int ACol, int ARow, std::string& Txt) {
  if (!Dokladnie<TMTextGrid>(Sender) || !client) return;
  auto* G = static_cast<TMTextGrid*>(Sender);
  Txt = client->getGridCellText(G->Name(), Kolumna(G, ACol), ARow);
}

void TFmHlvPLDlgBase::gridGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& Style, bool& AllowEdit) {
  if (!Dokladnie<TMTextGrid>(Sender) || !client) return;
  auto* G = static_cast<TMTextGrid*>(Sender);
  // The client fills Style, and its return value decides whether the cell can be edited.
  AllowEdit = client->getGridCellEditStyle(G->Name(), Kolumna(G, ACol), ARow, Style);
}

void TFmHlvPLDlgBase::gridAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value) {
  if (!Dokladnie<TMTextGrid>(Sender) || !client) return;
  auto* G = static_cast<TMTextGrid*>(Sender);
  client->setGridCellText(G->Name(), Kolumna(G, ACol), ARow, Value);
  // Every accepted edit rebuilds, so controls that depend on the grid are refreshed.
  rebuild();
}

void TFmHlvPLDlgBase::gridCellClick(TObject* Sender, int ACol, int ARow, TMouseButton Button, TShiftState Shift) {
  if (!Dokladnie<TMTextGrid>(Sender) || !client) return;
  // Only left double-clicks on a real cell are reported.
  if (Button != mbLeft || !Shift.Contains(ssDouble) || ACol < 0 || ARow < 0) return;
  auto* G = static_cast<TMTextGrid*>(Sender);
  client->onGridCellClick(G->Name(), Kolumna(G, ACol), ARow);
}

void TFmHlvPLDlgBase::controlEnterExit(TObject*) {
  // Every focus change into or out of a grid or TMEditor rebuilds the dialog.
  if (client) rebuild();
}
