/*
 * Builds and runs the modal editor of one print band. Four grouped buttons choose which of the
 * band's collections the item grid lists: rows, columns, text styles or fields. A second grid
 * edits the selected item's properties, and two tab pages hold a text and a graphic preview of the
 * band. Selection goes through SelectItem, which finds the item's kind, moves the previews'
 * highlight and refills both grids; FKind, FSelected and the per-kind last item and last property
 * row are the state shared by the handlers. A 200 ms timer rechecks the selection and refreshes
 * the status panels and the preview size. The free functions do the placement, zoom and number
 * arithmetic, and ShowPrintBandDesigner ties the band to the window while it is shown.
 */
#include "library/print/Mpdesign.h"

#include <algorithm>
#include <memory>

#include "library/core/Qelerror.h"
#include "library/print/Fmplines.h"
#include "library/print/Fmppict.h"
#include "library/print/Mpdsprev.h"
#include "library/print/Mprinter.h"
#include "library/print/Mprndoc.h"
#include "library/print/Mprnproj.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ColorDlgs.h"
#include "platform/vcl/Messages.h"

// Registry key holding the editor's split, text mode, maximized state and normal bounds.
const char *const DesignerSettingsKey = "Software\\Dravik\\Do5Dadid\\Designer\\BandEditor";

namespace {

// Smallest height of the top control panel. It is the splitter's MinSize and the floor of a
// restored split.
constexpr int SplitMinSize = 185;

// Runs work with a handler detached, putting it back also on failure.
template <class E, class F>
void Detached(E &event, F work)
{
  // The handler is moved out and the event emptied, so changes made by work do not reach it.
  // ScopeExit puts the handler back even when work throws.
  E saved = std::move(event);
  event = nullptr;
  auto Sprzatanie = ScopeExit([&] { event = std::move(saved); });
  work();
}

}  // namespace

// ------------------------------------------------------ window arithmetic

std::string DesignerNumber(int value, bool textMode)
{
  std::string s = IntToStr(value);
  const size_t width = textMode ? 3 : 4;
  // Only non-negative values are zero-padded: to 3 digits in text mode and to 4 otherwise. So 7
  // gives "007" or "0007", -5 stays "-5", and 12345 is not cut.
  if (value >= 0 && s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

std::string DesignerPair(int width, int height, bool textMode)
{
  // Example: 80 and 5 in text mode give "080 X 005".
  return DesignerNumber(width, textMode) + " X " + DesignerNumber(height, textMode);
}

const std::vector<std::string> &DesignerZoomItems(bool textMode)
{
  static const std::vector<std::string> text{"4", "5", "6", "7", "8", "9", "10", "12", "16", "20", "25"};
  static const std::vector<std::string> graph{"10",  "12",  "16",  "20",  "25",  "32",  "40",
                                              "50",  "64",  "80",  "100", "125", "160", "200",
                                              "250", "320", "400", "500", "640", "800"};
  // Text mode lists font sizes and graphic mode lists zoom percentages. Both lists are ascending,
  // which DesignerZoomIndex relies on.
  return textMode ? text : graph;
}

int DesignerZoomIndex(const std::vector<std::string> &items, int current)
{
  int index = -1;
  for (const std::string &item : items) {
    // Returns the index of the last item not larger than current. With the graphic list, 100 gives
    // 10 ("100"), 90 gives 9 ("80"), and a value below the first item gives -1. An item that is
    // not a number reads as current, so it never stops the scan.
    if (StrToIntDef(Trim(item), current) > current) break;
    ++index;
  }
  return index;
}

int DesignerIndexAfterDelete(int index, int count)
{
  // Picks the item to select after the one at index is deleted: the next item, or the previous one
  // when the last was removed. Index 2 of 5 gives 3, index 4 of 5 gives 3, and a single item gives
  // -1.
  if (count <= 1) return -1;
  return index < count - 1 ? index + 1 : index - 1;
}

TDesignerPlacement DesignerRestorePlacement(int width, int height, int split, int screenWidth, int screenHeight,
                                            int splitterHeight, int statusHeight)
{
  // Starts from the given size clamped to the screen and centred, with the given split; registry
  // values replace these where present.
  TDesignerPlacement p;
  p.Width = std::clamp(width, 0, screenWidth);
  p.Height = std::clamp(height, 0, screenHeight);
  p.Left = (screenWidth - p.Width) / 2;
  p.Top = (screenHeight - p.Height) / 2;
  p.Split = split;
  TRegistry reg;
  if (reg.OpenKeyReadOnly(DesignerSettingsKey)) {
    auto read = [&](const char *name, int &value) {
      // A value counts only if it is stored as an integer and can be read; any other type keeps
      // the default.
      return reg.GetDataType(name) == rdInteger && reg.TryReadInteger(name, value);
    };
    int v = 0;
    if (read("Split", v)) p.Split = v;
    if (read("TextMode", v)) p.TextMode = v != 0;
    if (read("Maximized", v)) p.Maximized = v != 0;
    int l = 0, t = 0, w = 0, h = 0;
    // The bounds are used only when all four are present, each clamped so the window fits the
    // screen. Split, text mode and maximized are read each on its own.
    if (read("Left", l) && read("Top", t) && read("Width", w) && read("Height", h)) {
      p.Width = std::clamp(w, 0, screenWidth);
      p.Height = std::clamp(h, 0, screenHeight);
      p.Left = std::clamp(l, 0, screenWidth - p.Width);
      p.Top = std::clamp(t, 0, screenHeight - p.Height);
    }
  }
  // The split is kept at or above SplitMinSize and below what leaves room for the splitter, a
  // minimum-height lower part and the status bar within the window height less 50. Example: height
  // 600 with splitter 12 and status bar 19 gives a cap of 550 - 216 = 334, so a split of 400
  // becomes 334 and a split of 100 becomes 185.
  const int avail = (p.Maximized ? screenHeight : p.Height) - 50;
  if (p.Split < SplitMinSize)
    p.Split = SplitMinSize;
  else if (avail - (splitterHeight + SplitMinSize + statusHeight) < p.Split)
    p.Split = avail - (splitterHeight + SplitMinSize + statusHeight);
  return p;
}

// ------------------------------------------------------------------ window

namespace {

// Creates a control owned by owner but shown inside parent, with the given name and bounds.
template <class T>
T *Make(TWinControl *parent, TComponent *owner, const char *name, int left, int top, int width, int height)
{
  T *c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

}  // namespace

TFmMPrintBandEditor::TFmMPrintBandEditor(TComponent *owner, TMPrintBand *band, TMPrintDesignerLink *link,
                                         TMPrintProject *project)
    : TForm(owner), FBand(band), FLink(link), FProject(project)
{
  // A band is required. Owner, link and project may be null, as the caption code and
  // InvalidateItem handle.
  if (!band) throw Exception("TFmMPrintBandEditor: no band");
  SetName("FmMPrintBandEditor");
  SetClientWidth(600);
  SetClientHeight(450);
  // The window's starting size becomes its minimum size.
  Constraints()->SetMinWidth(Width());
  Constraints()->SetMinHeight(Height());
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Font()->SetStyle(fsBold);

  PanCtrls = Make<TPanel>(this, this, "PanCtrls", 0, 0, 600, 185);
  PanCtrls->SetAlign(alTop);
  PanCtrls->SetCaption("");
  const char *kindNames[] = {"SbRows", "SbColumns", "SbStyles", "SbFields"};
  const char *kindCaptions[] = {"&Wiersze", "&Kolumny", "&Style tekstu", "&Pola"};
  TSpeedButton **kindButtons[] = {&SbRows, &SbColumns, &SbStyles, &SbFields};
  for (int i = 0; i < 4; ++i) {
    TSpeedButton *b = Make<TSpeedButton>(PanCtrls, this, kindNames[i], 8 + i * 96, 6, 92, 22);
    b->SetCaption(kindCaptions[i]);
    // A shared group index makes the four kind buttons a single choice: pressing one raises the
    // others.
    b->SetGroupIndex(1);
    *kindButtons[i] = b;
  }
  SbFields->SetDown(true);
  auto flat = [&](const char *name, const char *hint, int left, int top) {
    TSpeedButton *b = Make<TSpeedButton>(PanCtrls, this, name, left, top, 24, 22);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
  };
  SbPrint = flat("SbPrint", "Wydruk testowy", 540, 6);
  SbExit = flat("SbExit", "Wyjście", 568, 6);
  SbPrint->SetCaption("P");
  SbExit->SetCaption("X");

  PanItems = Make<TPanel>(PanCtrls, this, "PanItems", 8, 32, 170, 118);
  HdItems = Make<TMHeader>(PanItems, this, "HdItems", 0, 0, 170, 18);
  HdItems->SetAlign(alTop);
  TMSection *section = HdItems->Sections()->Add();
  section->SetName("Items");
  section->SetTitle("Obiekty");
  section->SetSize(140);
  GrItems = Make<TMTextGrid>(PanItems, this, "GrItems", 0, 18, 170, 100);
  GrItems->SetAlign(alClient);
  GrItems->SetHint("List of collection items");
  GrItems->SetHeader(HdItems);
  GrItems->SetStyle(mgsRowSelect);
  GrItems->SetMode(mgmStatic);
  SbNew = flat("SbNew", "Nowy obiekt", 184, 32);
  SbDel = flat("SbDel", "Usuń obiekt", 184, 58);
  SbUp = flat("SbUp", "Rysuj obiekt wcześniej", 184, 84);
  SbDown = flat("SbDown", "Rysuj obiek później", 184, 110);
  SbNew->SetCaption("+");
  SbDel->SetCaption("-");
  SbUp->SetCaption("^");
  SbDown->SetCaption("v");

  PamProperties = Make<TPanel>(PanCtrls, this, "PamProperties", 214, 32, 378, 118);
  HdProperties = Make<TMHeader>(PamProperties, this, "HdProperties", 0, 0, 378, 18);
  HdProperties->SetAlign(alTop);
  section = HdProperties->Sections()->Add();
  section->SetName("Property");
  section->SetTitle("Właściwość obiektu");
  section->SetSize(150);
  section = HdProperties->Sections()->Add();
  section->SetName("Value");
  section->SetTitle("Wartość");
  section->SetSize(200);
  GrProperties = Make<TMTextGrid>(PamProperties, this, "GrProperties", 0, 18, 378, 100);
  GrProperties->SetAlign(alClient);
  GrProperties->SetHint("Collection item properties");
  GrProperties->SetMode(mgmPreferEdit);
  GrProperties->SetStyle(mgsRowSelect);
  GrProperties->SetHeader(HdProperties);

  CbCondensed = Make<TCheckBox>(PanCtrls, this, "CbCondensed", 8, 158, 150, 20);
  CbCondensed->SetCaption("Tryb &Condensed");
  CbCondensed->SetHint("A band property for text mode");
  LblZoom = Make<TLabel>(PanCtrls, this, "LblZoom", 214, 161, 80, 16);
  CbZoom = Make<TComboBox>(PanCtrls, this, "CbZoom", 300, 156, 70, 22);
  CbZoom->SetHint("Band preview zoom factor");
  LblZoom->FocusControl = CbZoom;

  // Made as a left splitter 12 wide; turned to the top, that width becomes its height.
  Splitter = Make<TSplitter>(this, this, "Splitter", 0, 185, 12, 265);
  Splitter->SetAlign(alTop);
  Splitter->MinSize = SplitMinSize;

  StatusBar = Make<TStatusBar>(this, this, "StatusBar", 0, 431, 600, 19);
  StatusBar->SetAlign(alBottom);
  // Panel 0 shows the cursor's position in the band, panels 1 and 2 the selected item's size and
  // required space, and panel 3 the whole band's size.
  const int panelWidths[] = {85, 150, 150, 150, 50};
  for (int w : panelWidths) StatusBar->Panels()->Add()->SetWidth(w);
  StatusBar->Panels()->Items(4)->SetAlignment(taCenter);

  PgCtrl = Make<TPageControl>(this, this, "PgCtrl", 0, 197, 600, 234);
  PgCtrl->SetAlign(alClient);
  TsText = new TTabSheet(this);
  TsText->SetName("TsText");
  TsText->SetPageControl(PgCtrl);
  TsText->SetCaption("Projekt &Tekstowy");
  TsGraph = new TTabSheet(this);
  TsGraph->SetName("TsGraph");
  TsGraph->SetPageControl(PgCtrl);
  TsGraph->SetCaption("Projekt &Graficzny");
  SBText = Make<TScrollBox>(TsText, this, "SBText", 0, 0, 592, 206);
  SBGraph = Make<TScrollBox>(TsGraph, this, "SBGraph", 0, 0, 592, 206);
  for (TScrollBox *p : {SBText, SBGraph}) {
    p->SetAlign(alClient);
    p->Font()->SetName("Courier New");
    p->Font()->SetHeight(-12);
  }
  PgCtrl->SetActivePage(TsGraph);

  ActionList = new TActionList(this);
  ActionList->SetName("ActionList");
  DoWindowClose = new TAction(this);
  DoWindowClose->SetName("DoWindowClose");
  DoWindowClose->Caption = "C&lose";
  DoWindowClose->ShortCut = ShortCut(VK_ESCAPE, TShiftState());
  DoWindowClose->SetActionList(ActionList);
  DoWindowClose->OnExecute = [this](TObject *s) { DoWindowCloseExecute(s); };

  Timer = new TTimer(this);
  Timer->SetName("Timer");
  // The timer drives TimerTimer, which rechecks the selection and refreshes the status bar.
  Timer->SetInterval(200);

  // Caption with the band's name in its project, or the component's name.
  std::string name;
  // Looks the band up among the project's bands. With several matches the last name wins, and no
  // match leaves the name empty.
  if (project) {
    for (int i = 0; i < project->GetBandCount(); ++i)
      if (project->GetBands(i) == band) name = project->GetBandNames(i);
  } else {
    name = band->Name();
  }
  SetCaption(std::string("Edycja parametrów pasma") + " - " + name);

  // The previews are built on the scroll boxes of the two tab pages, so those boxes must exist
  // first.
  FTextPreview = std::make_unique<TMPrintBandTextPreview>(this, SBText);
  FGraphPreview = std::make_unique<TMPrintBandGraphPreview>(this, SBGraph);
  FTextPreview->UpdateSize(false);
  FGraphPreview->UpdateSize(false);

  CbZoom->SetTabStop(false);
  CbCondensed->SetTabStop(false);
  // Shows the band's condensed flag with the click handler detached, so the band is not written
  // back.
  SetCondensedBox();

  AttachKindButtons(true);
  GrItems->OnGetText = [this](TObject *s, int c, int r, std::string &t) { GrItemsGetText(s, c, r, t); };
  GrItems->OnSelectCell = [this](TObject *s) { GrItemsSelectCell(s); };
  GrProperties->OnGetText = [this](TObject *s, int c, int r, std::string &t) { GrPropertiesGetText(s, c, r, t); };
  GrProperties->OnGetEditText = GrProperties->OnGetText;
  GrProperties->OnGetEditStyle = [this](TObject *s, int c, int r, TMEditStyle &e, bool &a) {
    GrPropertiesGetEditStyle(s, c, r, e, a);
  };
  GrProperties->OnGetDropList = [this](TObject *s, int c, int r, TStrings *l, int &n) {
    GrPropertiesGetDropList(s, c, r, l, n);
  };
  GrProperties->OnAcceptText = [this](TObject *s, int c, int r, const std::string &v, int i) {
    GrPropertiesAcceptText(s, c, r, v, i);
  };
  GrProperties->OnButtonClick = [this](TObject *s, int c, int r, bool &d) { GrPropertiesButtonClick(s, c, r, d); };
  GrProperties->OnNavigation = [this](TObject *s, TMGridNavigation n, int &c, int &r, int &lc, int &tr, bool &e,
                                      bool &h) { GrPropertiesNavigation(s, n, c, r, lc, tr, e, h); };
  SbNew->OnClick = [this](TObject *s) { SbNewClick(s); };
  SbDel->OnClick = [this](TObject *s) { SbDelClick(s); };
  SbUp->OnClick = [this](TObject *s) { SbUpClick(s); };
  SbDown->OnClick = [this](TObject *s) { SbDownClick(s); };
  SbExit->OnClick = [this](TObject *) { Close(); };
  SbPrint->OnClick = [this](TObject *s) { SbPrintClick(s); };
  CbCondensed->OnClick = [this](TObject *s) { CbCondensedClick(s); };
  CbZoom->OnExit = [this](TObject *s) { CbZoomExit(s); };
  CbZoom->OnCloseUp = [this](TObject *s) { CbZoomCloseUp(s); };
  GrItems->OnEnter = [this](TObject *s) { GrEnter(s); };
  GrProperties->OnEnter = [this](TObject *s) { GrEnter(s); };
  PgCtrl->OnChanging = [this](TObject *s, bool &a) { PgCtrlChanging(s, a); };
  PgCtrl->OnChange = [this](TObject *s) { PgCtrlChange(s); };
  Timer->OnTimer = [this](TObject *s) { TimerTimer(s); };

  // Starts with no selection and an empty property grid, then selects the current kind's default
  // item and fills both grids and the zoom list.
  SelectItem(nullptr);
  ClosePropertyGrid(false);
  SelectKindDefault();
  FillItemList();
  FillPropertyGrid();
  UpdateZoomList();
}

TFmMPrintBandEditor::~TFmMPrintBandEditor()
{
  // The previews are released here, the graphic one first. The band's Editor link is cleared only
  // if it still points at this window.
  FSelected = nullptr;
  FGraphPreview.reset();
  FTextPreview.reset();
  if (FBand->Editor == this) FBand->Editor = nullptr;
}

TCollection *TFmMPrintBandEditor::KindCollection(TMPrintItemKind kind) const
{
  switch (kind) {
  case mikRows: return FBand->Rows();
  case mikColumns: return FBand->Columns();
  case mikStyles: return FBand->Styles();
  case mikFields: return FBand->Fields();
  }
  // Fallback for a value outside the four kinds.
  return FBand->Fields();
}

TSpeedButton *TFmMPrintBandEditor::KindButton(TMPrintItemKind kind) const
{
  // kind is used as an index into this array, so the order must match kinds 0 to 3, the values the
  // loops cast from.
  TSpeedButton *const buttons[] = {SbRows, SbColumns, SbStyles, SbFields};
  return buttons[kind];
}

void TFmMPrintBandEditor::AttachKindButtons(bool attach)
{
  // Attaching or detaching all four at once lets SelectItem set a button down while no click
  // handler is attached.
  for (int k = 0; k < 4; ++k)
    KindButton(static_cast<TMPrintItemKind>(k))->OnClick =
        attach ? TNotifyEvent([this](TObject *s) { SbItemKindClick(s); }) : TNotifyEvent();
}

void TFmMPrintBandEditor::SetCondensedBox()
{
  // The checkbox's click handler is detached while it is set, so this does not write the flag back
  // to the band.
  Detached(CbCondensed->OnClick, [&] { CbCondensed->SetChecked(FBand->TextCondensed()); });
}

int TFmMPrintBandEditor::GetPropertyId(int row) const { return ::GetPropertyId(FKind, IsTextMode(), row); }

int TFmMPrintBandEditor::GetPropertyCount() const
{
  // With no selection the property grid has no rows. The property list depends on the kind and on
  // the active tab's mode.
  return FSelected ? ::GetPropertyCount(FKind, IsTextMode()) : 0;
}

// ------------------------------------------------------------- settings

void TFmMPrintBandEditor::RestoreWindowSettings()
{
  // The panel's current height is the default split when none is stored.
  const TDesignerPlacement p = DesignerRestorePlacement(Width(), Height(), PanCtrls->Height(), Screen->Width(),
                                                        Screen->Height(), Splitter->Height(), StatusBar->Height());
  SetBounds(p.Left, p.Top, p.Width, p.Height);
  SetWindowState(p.Maximized ? wsMaximized : wsNormal);
  PanCtrls->SetHeight(p.Split);
  PgCtrl->SetActivePage(p.TextMode ? TsText : TsGraph);
}

void TFmMPrintBandEditor::SaveWindowSettings()
{
  TRegistry reg;
  if (!reg.OpenKey(DesignerSettingsKey, true)) return;
  auto write = [&](const char *name, int value) {
    if (reg.ValueExists(name)) reg.DeleteValue(name);
    reg.WriteInteger(name, value);
  };
  write("Split", PanCtrls->Height());
  write("TextMode", IsTextMode() ? 1 : 0);
  write("Maximized", WindowState() == wsMaximized ? 1 : 0);
  // The bounds are written only in the normal state, so closing maximized keeps the last normal
  // bounds.
  if (WindowState() == wsNormal) {
    write("Left", Left());
    write("Top", Top());
    write("Width", Width());
    write("Height", Height());
  }
}

// ------------------------------------------------------------ selection

void TFmMPrintBandEditor::SelectItem(TCollectionItem *item)
{
  // The kind buttons are detached while their Down state is set, and ScopeExit reattaches them
  // even if the search throws.
  AttachKindButtons(false);
  {
    auto Sprzatanie = ScopeExit([&] { AttachKindButtons(true); });
    // The item is looked up in all four collections. When found, its kind becomes current and it
    // is remembered as that kind's last item. An item in none of them, such as one already
    // deleted, counts as null.
    if (item) {
      bool found = false;
      for (int k = 0; k < 4 && !found; ++k) {
        TCollection *c = KindCollection(static_cast<TMPrintItemKind>(k));
        for (int i = 0; i < c->Count() && !found; ++i)
          if (c->Items(i) == item) {
            found = true;
            FKind = static_cast<TMPrintItemKind>(k);
            FLastItem[k] = item;
          }
      }
      if (!found) item = nullptr;
    }
    KindButton(FKind)->SetDown(true);
  }
  // Selecting the current item again stops here. TimerTimer's call on each tick therefore refills
  // the grids only when the selection has left its collection.
  if (item == FSelected) return;
  // The old selection's property row is saved before the previews move their highlight and the
  // grids are refilled.
  ClosePropertyGrid(true);
  if (IsTextMode())
    FTextPreview->MoveSelection(item);
  else
    FGraphPreview->MoveSelection(item);
  FSelected = item;
  FillItemList();
  FillPropertyGrid();
}

void TFmMPrintBandEditor::SelectKindDefault()
{
  // The last item counts only while it is still one of the kind's items.
  TCollection *c = KindCollection(FKind);
  TCollectionItem *last = nullptr;
  for (int i = 0; i < c->Count(); ++i)
    if (c->Items(i) == FLastItem[FKind]) last = FLastItem[FKind];
  SelectItem(last);
  // If that leaves nothing selected and the kind has items, the first item is taken; an empty kind
  // leaves nothing selected.
  if (!FSelected && c->Count() > 0) SelectItem(c->Items(0));
}

void TFmMPrintBandEditor::FillItemList()
{
  // OnSelectCell is detached, so setting the row here does not call back into GrItemsSelectCell
  // and SelectItem.
  Detached(GrItems->OnSelectCell, [&] {
    TCollection *c = KindCollection(FKind);
    GrItems->SetRows(c->Count());
    // The highlight moves only when the selection belongs to the listed collection.
    if (FSelected && FSelected->Collection() == c) {
      const int index = FSelected->Index();
      if (index >= 0 && index < GrItems->Rows()) GrItems->SetSelRow(index);
    }
    GrItems->Invalidate();
  });
}

void TFmMPrintBandEditor::GrItemsGetText(TObject *, int, int ARow, std::string &Txt)
{
  TCollection *c = KindCollection(FKind);
  // A row outside the collection shows empty text.
  Txt = ARow >= 0 && ARow < c->Count() ? static_cast<TMPrintNamedItem *>(c->Items(ARow))->Name() : "";
}

void TFmMPrintBandEditor::GrItemsSelectCell(TObject *)
{
  TCollection *c = KindCollection(FKind);
  const int row = GrItems->SelRow();
  TCollectionItem *item = row >= 0 && row < c->Count() ? c->Items(row) : nullptr;
  // Any open in-place editor is closed before the selection changes.
  GrProperties->HideEditorNoMove();
  SelectItem(item);
}

void TFmMPrintBandEditor::ClosePropertyGrid(bool remember)
{
  // The selected property row is saved per kind, so switching back to that kind returns to the
  // same property.
  if (remember && GrProperties->Rows() > 0) {
    GrProperties->HideEditorNoMove();
    FLastRow[FKind] = GrProperties->SelRow();
  }
  GrProperties->SetRows(0);
}

void TFmMPrintBandEditor::FillPropertyGrid()
{
  // OnAcceptText is detached while the rows change, so nothing accepted during the refill reaches
  // SetItemProperty.
  Detached(GrProperties->OnAcceptText, [&] {
    GrProperties->SetRows(GetPropertyCount());
    GrProperties->Invalidate();
    if (GrProperties->Rows() > 0) {
      // The row saved for the current kind is selected, in the value column.
      GrProperties->SetSelRow(FLastRow[FKind]);
      GrProperties->SetSelCol(1);
    }
    GrProperties->HideEditorNoMove();
  });
}

void TFmMPrintBandEditor::SbItemKindClick(TObject *Sender)
{
  ClosePropertyGrid(true);
  // The sender tells which kind was chosen; that kind's default item is then selected.
  for (int k = 0; k < 4; ++k)
    if (Sender == KindButton(static_cast<TMPrintItemKind>(k))) FKind = static_cast<TMPrintItemKind>(k);
  SelectKindDefault();
  FillItemList();
  FillPropertyGrid();
}

// --------------------------------------------------------------- update

void TFmMPrintBandEditor::BeginUpdate()
{
  // Updates nest. Each BeginUpdate adds one and drops the selection. Only the EndUpdate that
  // brings the count back to zero resyncs the checkbox, repaints and refills, so two Begins
  // followed by one End refresh nothing.
  FSelected = nullptr;
  ++FUpdateCount;
}

void TFmMPrintBandEditor::EndUpdate()
{
  if (--FUpdateCount > 0) return;
  SetCondensedBox();
  InvalidateItem(nullptr);
  ClosePropertyGrid(false);
  SelectKindDefault();
  FillItemList();
  FillPropertyGrid();
}

void TFmMPrintBandEditor::InvalidateItem(TCollectionItem *item)
{
  if (IsUpdating()) return;
  TRect r;
  TColor color;
  if (IsTextMode()) {
    FTextPreview->GetItemRect(r, item, color);
    // The text preview scales band units to pixels. Left and top round down and right and bottom
    // round up, so partly covered pixels are repainted: at 600 px for 80 columns, a right edge at
    // 5 gives 38 (37.5 rounded up) and a left edge at 5 gives 37.
    const int tw = FBand->GetTextTotalWidth(), th = FBand->GetTextTotalHeight();
    // A band with no width or height is not repainted, and in that case FLink is not notified
    // either.
    if (tw <= 0 || th <= 0) return;
    const int w = FTextPreview->Width(), h = FTextPreview->Height();
    FTextPreview->InvalidateRect(
        TRect(w * r.Left / tw, h * r.Top / th, (w * r.Right + tw - 1) / tw, (h * r.Bottom + th - 1) / th));
  } else {
    FGraphPreview->GetItemRect(r, item, color);
    FGraphPreview->InvalidateRect(TRect(FGraphPreview->UnitsToPixels(r.Left, false),
                                        FGraphPreview->UnitsToPixels(r.Top, true),
                                        FGraphPreview->UnitsToPixels(r.Right, false),
                                        FGraphPreview->UnitsToPixels(r.Bottom, true)));
  }
  // The link, when there is one, is told that the band changed.
  if (FLink) FLink->Modified();
}

// -------------------------------------------------------------- actions

void TFmMPrintBandEditor::SbNewClick(TObject *)
{
  GrProperties->HideEditorNoMove();
  TUpdateGuard Aktualizacja(this);
  TMPrintNamedItem *added = nullptr;
  switch (FKind) {
  case mikRows: added = FBand->Rows()->Add(); break;
  case mikColumns: added = FBand->Columns()->Add(); break;
  case mikStyles: added = FBand->Styles()->Add(); break;
  case mikFields: added = FBand->Fields()->Add(); break;
  }
  // New styles and fields copy the settings of the kind's last chosen item but keep their own new
  // name. The search stops before the last entry, which is the one just added. Nothing is copied
  // when the last item is no longer in the collection.
  if (FKind == mikStyles || FKind == mikFields) {
    TCollection *c = KindCollection(FKind);
    for (int i = 0; i < c->Count() - 1; ++i)
      if (c->Items(i) == FLastItem[FKind]) {
        const std::string name = added->Name();
        added->Assign(FLastItem[FKind]);
        added->SetName(name);
      }
  }
  // A new field starts with its own name as its only line.
  if (auto *field = dynamic_cast<TMPrintField *>(added)) {
    TStringList lines;
    lines.Add(field->Name());
    field->SetLines(&lines);
  }
  SelectItem(added);
}

void TFmMPrintBandEditor::SbDelClick(TObject *)
{
  if (!FSelected) return;
  if (Application->MessageBox("Potwierdź usunięcie", "Usuwanie obiektu", MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  ClosePropertyGrid(true);
  TCollection *c = FSelected->Collection();
  // The next selection is chosen before the delete: the following item, or the previous one when
  // the last is removed. FSelected is moved off the item before that item is freed.
  const int next = DesignerIndexAfterDelete(FSelected->Index(), c->Count());
  TCollectionItem *doomed = FSelected;
  FSelected = next >= 0 ? c->Items(next) : nullptr;
  delete doomed;
  FillItemList();
  FillPropertyGrid();
}

void TFmMPrintBandEditor::SbUpClick(TObject *)
{
  // Moving up stops at index 0, and moving down stops at the last index; the list is refilled so
  // the highlight follows the item.
  if (FSelected && FSelected->Index() > 0) FSelected->SetIndex(FSelected->Index() - 1);
  FillItemList();
}

void TFmMPrintBandEditor::SbDownClick(TObject *)
{
  if (FSelected && FSelected->Index() < FSelected->Collection()->Count() - 1)
    FSelected->SetIndex(FSelected->Index() + 1);
  FillItemList();
}

// Remembers the grid entered last; RestoreGridFocus returns the focus to it after the zoom box or
// checkbox, or to GrItems if no grid was entered yet.
void TFmMPrintBandEditor::GrEnter(TObject *Sender) { FLastGrid = static_cast<TMTextGrid *>(Sender); }

void TFmMPrintBandEditor::RestoreGridFocus()
{
  if (ActiveControl() == GrItems || ActiveControl() == GrProperties) return;
  SetActiveControl(FLastGrid ? FLastGrid : GrItems);
}

void TFmMPrintBandEditor::CbZoomCloseUp(TObject *) { RestoreGridFocus(); }

void TFmMPrintBandEditor::CbCondensedClick(TObject *)
{
  FBand->SetTextCondensed(CbCondensed->Checked());
  RestoreGridFocus();
  // The checkbox stays out of the tab order after a click, as it is at start.
  CbCondensed->SetTabStop(false);
}

// Before the tab changes, the row is saved under the old mode. After the change the property list
// is rebuilt, because property ids depend on text or graphic mode.
void TFmMPrintBandEditor::PgCtrlChanging(TObject *, bool &) { ClosePropertyGrid(true); }

void TFmMPrintBandEditor::PgCtrlChange(TObject *)
{
  ClosePropertyGrid(false);
  UpdateZoomList();
  FillPropertyGrid();
}

// ----------------------------------------------------------------- zoom

void TFmMPrintBandEditor::UpdateZoomList()
{
  // Both zoom handlers are detached while the list is rebuilt, so setting the item index does not
  // apply a zoom.
  Detached(CbZoom->OnCloseUp, [&] { Detached(CbZoom->OnExit, [&] {
    const bool text = IsTextMode();
    LblZoom->SetCaption(text ? "C&zcionka:" : "&Zoom [%]:");
    CbZoom->Items()->Clear();
    for (const std::string &item : DesignerZoomItems(text)) CbZoom->Items()->Add(item);
    // The highlighted entry is the largest one not above the current font size (text) or zoom
    // (graphic), or none when the current value is below the whole list.
    CbZoom->SetItemIndex(
        DesignerZoomIndex(DesignerZoomItems(text), text ? FTextPreview->Font()->Size() : FGraphPreview->Zoom));
  }); });
}

void TFmMPrintBandEditor::CbZoomExit(TObject *)
{
  const bool text = IsTextMode();
  const int current = text ? FTextPreview->Font()->Size() : FGraphPreview->Zoom;
  const int index = CbZoom->ItemIndex();
  // No highlighted entry, or one that is not a number, keeps the current value, so nothing
  // changes; a new value resizes the preview on the active tab.
  const int value = index >= 0 ? StrToIntDef(Trim(CbZoom->Items()->Get(index)), current) : current;
  if (value != current) {
    if (text) {
      FTextPreview->Font()->SetSize(value);
      FTextPreview->UpdateSize(true);
    } else {
      FGraphPreview->Zoom = value;
      FGraphPreview->UpdateSize(true);
    }
  }
  CbZoom->SetTabStop(false);
}

// --------------------------------------------------------------- status

void TFmMPrintBandEditor::SetPanel(int index, const std::string &text)
{
  TStatusPanel *panel = StatusBar->Panels()->Items(index);
  // Text is set only when it differs, so the 200 ms refresh leaves unchanged panels alone.
  if (panel->Text() != text) panel->SetText(text);
}

void TFmMPrintBandEditor::UpdateSizePanels()
{
  const bool text = IsTextMode();
  const int tw = text ? FBand->GetTextTotalWidth() : FBand->GetTotalWidth();
  const int th = text ? FBand->GetTextTotalHeight() : FBand->GetTotalHeight();
  auto sized = [&](const char *word, int w, int h) {
    // A negative size shows the word alone; otherwise the panel reads, for example, "wiersz 0080 X
    // 0012" in graphic mode.
    return w < 0 || h < 0 ? std::string(word) : std::string(word) + " " + DesignerPair(w, h, text);
  };
  std::string p1, p2;
  // A row is shown with the band's total width and its own height, and a column with its own width
  // and the band's total height. A field shows its available space, and its required space in
  // panel 2. A style shows only its word, and any other selection leaves the panels blank.
  if (auto *row = dynamic_cast<TMPrintRow *>(FSelected)) {
    p1 = sized("wiersz", tw, text ? row->TextHeight() : row->Height());
  } else if (auto *column = dynamic_cast<TMPrintColumn *>(FSelected)) {
    p1 = sized("kolumna", text ? column->TextWidth() : column->Width(), th);
  } else if (auto *field = dynamic_cast<TMPrintField *>(FSelected)) {
    int w = 0, h = 0;
    field->ComputeAvailableSpace(w, h, text);
    p1 = sized("pole", w, h);
    field->ComputeRequiredSpace(w, h, text);
    if (w >= 0 && h >= 0) p2 = "potrzeba " + DesignerPair(w, h, text);
  } else if (dynamic_cast<TMPrintStyle *>(FSelected)) {
    p1 = "styl";
  }
  SetPanel(1, p1);
  SetPanel(2, p2);
  SetPanel(3, tw < 0 || th < 0 ? std::string() : "całe pasmo " + DesignerPair(tw, th, text));
}

void TFmMPrintBandEditor::TimerTimer(TObject *)
{
  if (!Visible() || IsUpdating()) return;
  // The timer is stopped while the refresh runs, so ticks cannot run into an error message shown
  // by the handler below; it is restarted afterwards.
  Timer->SetEnabled(false);
  try {
    SelectItem(FSelected);
    UpdateSizePanels();
    UpdateCursorPanel();
    if (IsTextMode())
      FTextPreview->UpdateSize(false);
    else
      FGraphPreview->UpdateSize(false);
  } catch (const std::exception &e) {
    // The window stays on screen: hiding a modal window would leave the
    // user with nothing to act on.
    EMException::ShowExceptionNow(&e);
  }
  Timer->SetEnabled(true);
}

void TFmMPrintBandEditor::UpdateCursorPanel()
{
  const bool text = IsTextMode();
  TScrollBox *box = text ? SBText : SBGraph;
  TMPrintBandPreview *preview = text ? static_cast<TMPrintBandPreview *>(FTextPreview.get())
                                     : static_cast<TMPrintBandPreview *>(FGraphPreview.get());
  TPoint screen;
  GetCursorPos(&screen);
  const TPoint p = box->ScreenToClient(screen);
  int x = -1, y = -1;
  // Outside the scroll box's client area the cursor panel is emptied. Inside it, the point is
  // taken relative to the preview's offset and converted to band units; a negative result also
  // empties the panel.
  if (p.X >= 0 && p.Y >= 0 && p.X < box->ClientWidth() && p.Y < box->ClientHeight()) {
    x = p.X - preview->Left();
    y = p.Y - preview->Top();
    preview->ClientToBand(x, y);
  }
  SetPanel(0, x >= 0 && y >= 0 ? "(" + DesignerNumber(x, text) + "," + DesignerNumber(y, text) + ")" : "");
}

void TFmMPrintBandEditor::DoWindowCloseExecute(TObject *)
{
  // Esc first closes an open drop list or an extended in-place editor.
  TWinControl *active = ActiveControl();
  if (auto *box = dynamic_cast<TComboBox *>(active); box && box->DroppedDown()) return;
  if (auto *grid = dynamic_cast<TMCustomGrid *>(active); grid && grid->ExtendedEdition()) return;
  Close();
}

// ------------------------------------------------------------- test print

void TFmMPrintBandEditor::SbPrintClick(TObject *)
{
  // The default column widths and row heights are saved before the test print. ScopeExit restores
  // them afterwards in reverse order, also on failure.
  FBand->StoreDefaultColumnWidths();
  FBand->StoreDefaultRowHeights();
  auto Sprzatanie = ScopeExit([&] {
    FBand->RestoreDefaultRowHeights();
    FBand->RestoreDefaultColumnWidths();
  });
  TMPrinter printer(nullptr);
  printer.OnBuildDoc = [this](TMPrinter *p, TMPrintDocument *d) { BuildTestDocument(p, d); };
  printer.JobTitle = "Test print";
  printer.PreviewTitle = "Test print";
  // The test print uses the mode of the active tab page, and BuildTestDocument supplies its
  // document.
  printer.PrintOptions = IsTextMode() ? mpoText : mpoGraphic;
  printer.ModalPreview();
}

void TFmMPrintBandEditor::BuildTestDocument(TMPrinter *, TMPrintDocument *document)
{
  const bool text = IsTextMode();
  TMPrintRecordDescription description;
  TMPrintPage *page = new TMPrintPage(document, nullptr);
  // One page holds the band once, at the origin, sized to the band's total in the current mode,
  // with an empty record description.
  TRect rect(0, 0, text ? FBand->GetTextTotalWidth() : FBand->GetTotalWidth(),
             text ? FBand->GetTextTotalHeight() : FBand->GetTotalHeight());
  page->AddBandImage(FBand, rect, description, maLeftTop, maLeftTop, true, true);
}

// ------------------------------------------------------- property grid

void TFmMPrintBandEditor::GrPropertiesGetText(TObject *, int ACol, int ARow, std::string &Txt)
{
  // Column 0 shows the property name and column 1 the selected item's value; anything else is
  // blank.
  if (ACol == 0)
    Txt = GetPropertyName(GetPropertyId(ARow));
  else if (ACol == 1 && FSelected)
    Txt = GetItemPropertyText(FSelected, GetPropertyId(ARow));
  else
    Txt.clear();
}

void TFmMPrintBandEditor::GrPropertiesGetEditStyle(TObject *, int ACol, int ARow, TMEditStyle &EditStyle,
                                                   bool &AllowEdit)
{
  // Defaults to a static, non-editable cell; only the value column asks for the property's own
  // style.
  EditStyle = mesStatic;
  AllowEdit = false;
  if (ACol == 1) GetPropertyEditStyle(GetPropertyId(ARow), EditStyle, AllowEdit);
}

void TFmMPrintBandEditor::GrPropertiesGetDropList(TObject *, int ACol, int ARow, TStrings *Strings, int &)
{
  Strings->Clear();
  if (ACol == 1) GetPropertyDropList(dynamic_cast<TMPrintNamedItem *>(FSelected), GetPropertyId(ARow), Strings);
}

void TFmMPrintBandEditor::GrPropertiesAcceptText(TObject *, int ACol, int ARow, const std::string &Value, int)
{
  if (ACol != 1 || !FSelected || IsUpdating()) return;
  const int id = GetPropertyId(ARow);
  SetItemProperty(FSelected, id, Value);
  // A changed name must also show in the item list.
  if (IsNameProperty(id)) GrItems->Invalidate();
  GrProperties->InvalidateColEx(1);
}

void TFmMPrintBandEditor::GrPropertiesButtonClick(TObject *, int ACol, int ARow, bool &Down)
{
  if (ACol != 1 || !FSelected) return;
  const int id = GetPropertyId(ARow);
  auto *field = dynamic_cast<TMPrintField *>(FSelected);
  auto *style = dynamic_cast<TMPrintStyle *>(FSelected);
  // StepItemProperty gets the button first; the dialogs run only when it does not handle it. For a
  // field, property 24 opens the lines editor, 44 the picture editor, and 41 and 43 a colour
  // dialog for the frame or background colour. For a style, property 10 opens a font dialog.
  if (!StepItemProperty(FSelected, id, Down)) {
    if (field && id == 24) {
      EditPrintFieldLines(field);
    } else if (field && id == 44) {
      EditPrintFieldPicture(field);
    } else if (field && (id == 41 || id == 43)) {
      std::unique_ptr<TColorDialog> dialog(new TColorDialog(this));
      dialog->Options = cdPreventFullOpen;
      dialog->SetColor(id == 41 ? field->FrameColor() : field->BackgroundColor());
      // The colour dialog is given a fixed set of 16 custom colours.
      for (const char *c : {"ColorA=000000", "ColorB=101010", "ColorC=203040", "ColorD=303030", "ColorE=404040",
                            "ColorF=505050", "ColorG=606060", "ColorH=707070", "ColorI=808080", "ColorJ=909090",
                            "ColorK=A0A0A0", "ColorL=B0B0B0", "ColorM=C0C0C0", "ColorN=D0D0D0", "ColorO=E0E0E0",
                            "ColorP=F0F0F0"})
        dialog->CustomColors()->Add(c);
      if (dialog->Execute()) {
        if (id == 41)
          field->SetFrameColor(dialog->Color());
        else
          field->SetBackgroundColor(dialog->Color());
      }
    } else if (style && id == 10) {
      std::unique_ptr<TFontDialog> dialog(new TFontDialog(Application));
      dialog->Device = fdBoth;
      dialog->Options = fdTrueTypeOnly | fdEffects | fdNoVectorFonts | fdWysiwyg | fdScalableOnly;
      dialog->Font()->Assign(style->Font());
      if (dialog->Execute()) style->SetFont(dialog->Font());
    }
  }
  // The button is always released and the value column repainted, whatever ran.
  Down = false;
  GrProperties->InvalidateColEx(1);
}

void TFmMPrintBandEditor::GrPropertiesNavigation(TObject *, TMGridNavigation Nav, int &ACol, int &ARow,
                                                 int &ALeftCol, int &ATopRow, bool &EdMode, bool &Handled)
{
  // After an accepted value the cursor stays on the property.
  if (static_cast<int>(Nav) == 4 || static_cast<int>(Nav) == 29) Nav = static_cast<TMGridNavigation>(0);
  GrProperties->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  // Navigation never rests on the name column.
  if (ACol == 0) ACol = 1;
  Handled = true;
}

// ---------------------------------------------------------------- opening

void ShowPrintBandDesigner(TMPrintBand *band, TMPrintProject *project, TMPrintDesignerLink *link)
{
  std::unique_ptr<TFmMPrintBandEditor> form(new TFmMPrintBandEditor(nullptr, band, link, project));
  // The band's Editor points at the window only while it is shown; ScopeExit clears it even if
  // showing throws.
  band->Editor = form.get();
  auto Sprzatanie = ScopeExit([&] { band->Editor = nullptr; });
  // Placement is restored before showing and saved after the modal loop ends.
  form->RestoreWindowSettings();
  form->ShowModal();
  form->SaveWindowSettings();
}

void InstallPrintBandDesigner()
{
  // Registers ShowPrintBandDesigner as the runner that TMPrintProject uses to open a band's
  // editor.
  TMPrintProject::BandEditorRunner = [](TMPrintBand *band, TMPrintProject *project) {
    ShowPrintBandDesigner(band, project);
  };
}
