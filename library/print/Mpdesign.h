#pragma once
// The band designer: a modal window that edits one band in place (rows,
// columns, text styles and fields) through its item list and property grid,
// in the text or the graphic project.

#include <memory>
#include <string>

#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/print/Mpdsprop.h"
#include "library/print/Mprnband.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"

class TMPrintProject;
class TMPrintBandTextPreview;
class TMPrintBandGraphPreview;
class TMPrinter;
class TMPrintDocument;

// The host's design-time link: told whenever the band changed.
class TMPrintDesignerLink
{
public:
  virtual ~TMPrintDesignerLink() = default;
  virtual void Modified() = 0;
};

// ------------------------------------------------------ window arithmetic

// A number of the status bar: four digits in the graphic project, three in
// the text project, longer numbers whole.
std::string DesignerNumber(int value, bool textMode);
// "w X h".
std::string DesignerPair(int width, int height, bool textMode);
// The zoom box's items: font sizes in the text project, per cent in the
// graphic one.
const std::vector<std::string> &DesignerZoomItems(bool textMode);
// The item shown for a current value: the last one not above it, -1 when
// the first is already above.
int DesignerZoomIndex(const std::vector<std::string> &items, int current);
// After deleting item `index` of `count`: the next one, the one before for
// the last, -1 for the only one.
int DesignerIndexAfterDelete(int index, int count);

// Window placement from the stored settings.
struct TDesignerPlacement {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Split = 0;
  bool Maximized = false;
  bool TextMode = false;
};
// Defaults from the window's size and split, then the values stored under
// the user's key (bounds only when all four are stored), limited to the
// screen, with the split kept between the splitter's minimum and the room
// the window leaves.
TDesignerPlacement DesignerRestorePlacement(int width, int height, int split, int screenWidth, int screenHeight,
                                            int splitterHeight, int statusHeight);
extern const char *const DesignerSettingsKey;

// ------------------------------------------------------------------ window

class TFmMPrintBandEditor : public TForm, public TMPrintBandEditorLink
{
  HLV_CLASS(TFmMPrintBandEditor, TForm)
public:
  // The band must not be null; the link and the project may be.
  TFmMPrintBandEditor(TComponent *owner, TMPrintBand *band, TMPrintDesignerLink *link, TMPrintProject *project);
  ~TFmMPrintBandEditor() override;

  TPanel *PanCtrls;
  TSpeedButton *SbRows, *SbColumns, *SbStyles, *SbFields;
  TPanel *PanItems;
  TMHeader *HdItems;
  TMTextGrid *GrItems;
  TPanel *PamProperties;
  TMHeader *HdProperties;
  TMTextGrid *GrProperties;
  TSpeedButton *SbNew, *SbDel, *SbUp, *SbDown, *SbPrint, *SbExit;
  TCheckBox *CbCondensed;
  TLabel *LblZoom;
  TComboBox *CbZoom;
  TSplitter *Splitter;
  TPageControl *PgCtrl;
  TTabSheet *TsText, *TsGraph;
  TScrollBox *SBText, *SBGraph;
  TStatusBar *StatusBar;
  TTimer *Timer;
  TActionList *ActionList;
  TAction *DoWindowClose;

  TMPrintBand *Band() const { return FBand; }
  TMPrintProject *Project() const { return FProject; }
  TMPrintItemKind Kind() const { return FKind; }
  TCollectionItem *Selected() const { return FSelected; }
  bool IsTextMode() const { return PgCtrl->ActivePage() == TsText; }
  TMPrintBandTextPreview *TextPreview() const { return FTextPreview.get(); }
  TMPrintBandGraphPreview *GraphPreview() const { return FGraphPreview.get(); }

  void RestoreWindowSettings();
  void SaveWindowSettings();
  void InvalidateItem(TCollectionItem *item) override;

  void SelectItem(TCollectionItem *item);
  void SelectKindDefault();
  void FillItemList();
  void ClosePropertyGrid(bool remember);
  void FillPropertyGrid();
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  void UpdateZoomList();
  void UpdateSizePanels();
  // The band position under the mouse pointer, wherever the pointer is.
  void UpdateCursorPanel();
  void BuildTestDocument(TMPrinter *printer, TMPrintDocument *document);
  int GetPropertyId(int row) const;
  int GetPropertyCount() const;

  // Handlers.
  void PgCtrlChange(TObject *Sender);
  void PgCtrlChanging(TObject *Sender, bool &AllowChange);
  void SbItemKindClick(TObject *Sender);
  void GrItemsGetText(TObject *Sender, int ACol, int ARow, std::string &Txt);
  void GrItemsSelectCell(TObject *Sender);
  void SbNewClick(TObject *Sender);
  void SbDelClick(TObject *Sender);
  void SbUpClick(TObject *Sender);
  void SbDownClick(TObject *Sender);
  void CbCondensedClick(TObject *Sender);
  void CbZoomExit(TObject *Sender);
  void CbZoomCloseUp(TObject *Sender);
  void GrEnter(TObject *Sender);
  // Back to the grid last focused (the item list when none) unless a grid
  // has the focus.
  void RestoreGridFocus();
  void TimerTimer(TObject *Sender);
  void SbPrintClick(TObject *Sender);
  void DoWindowCloseExecute(TObject *Sender);
  void GrPropertiesGetText(TObject *Sender, int ACol, int ARow, std::string &Txt);
  void GrPropertiesGetEditStyle(TObject *Sender, int ACol, int ARow, TMEditStyle &EditStyle, bool &AllowEdit);
  void GrPropertiesGetDropList(TObject *Sender, int ACol, int ARow, TStrings *Strings, int &Rows);
  void GrPropertiesAcceptText(TObject *Sender, int ACol, int ARow, const std::string &Value, int SelIdx);
  void GrPropertiesButtonClick(TObject *Sender, int ACol, int ARow, bool &Down);
  void GrPropertiesNavigation(TObject *Sender, TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol,
                              int &ATopRow, bool &EdMode, bool &Handled);

private:
  TCollection *KindCollection(TMPrintItemKind kind) const;
  TSpeedButton *KindButton(TMPrintItemKind kind) const;
  void SetPanel(int index, const std::string &text);
  void SetCondensedBox();
  void AttachKindButtons(bool attach);

  TMPrintBand *FBand;
  TMPrintDesignerLink *FLink;
  TMPrintProject *FProject;
  TMPrintItemKind FKind = mikFields;
  TCollectionItem *FSelected = nullptr;
  TCollectionItem *FLastItem[4] = {nullptr, nullptr, nullptr, nullptr};
  int FLastRow[4] = {0, 0, 0, 0};
  int FUpdateCount = 0;
  TMTextGrid *FLastGrid = nullptr;
  std::unique_ptr<TMPrintBandTextPreview> FTextPreview;
  std::unique_ptr<TMPrintBandGraphPreview> FGraphPreview;
};

// Opens the designer modally for the band: restores the window's placement,
// shows it, saves the placement; the band's Editor points at the window
// meanwhile and is cleared also when the window fails.
void ShowPrintBandDesigner(TMPrintBand *band, TMPrintProject *project, TMPrintDesignerLink *link = nullptr);
// Makes TMPrintProject::ShowBandEditor open this designer.
void InstallPrintBandDesigner();
