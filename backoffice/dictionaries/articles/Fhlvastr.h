#pragma once
// The assortment tree that list windows embed: a tree grid over the tree of
// an assortment list with five product counts a node, the list's current
// assortment kept in step with the grid's row, tick boxes and a totals row
// for a multi-selection, incremental search by name and moving of branches
// by drag and drop or cut and paste. The hosts suspend it around every
// reload of the list, so that no row points into a freed tree.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/framework/Fhlvwdbs.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TBitmap;
class TFmHLVWykazAsortymentowZDrzewkiem;
class TFmHLVWykazTowarow;
class THLVDrzewkoAsortymentow;
class TImageList;
class TMHeader;
class TMMaster;
class TMSection;
class TMStatusButton;
class TMTextGrid;
class TPanel;
class TQelSetOfCoords;
class TTimer;

using THLVPobierzZaznaczenieEvent = std::function<void(TObject* Sender, TQelSetOfCoords*& Zaznaczenie)>;
using THLVZmianaAsortymentuEvent = std::function<void(TObject* Sender, bool ZNawigacji)>;
using THLVPrzyciskAkcjiEvent = std::function<void(TObject* Sender, TMStatusButton*& Przycisk)>;

// The row action posted after a double click: WParam the row, LParam 1 with Ctrl.
constexpr UINT WM_AKCJA_NA_WIERSZU = WM_USER + 431;

class TFmHLVDrzewkoAsortymentow : public TFmHLVWDBase {
  HLV_CLASS(TFmHLVDrzewkoAsortymentow, TFmHLVWDBase)
 public:
  // The hosts pass no owner and free the form themselves.
  TFmHLVDrzewkoAsortymentow(TComponent* owner, TFmHLVWykazTowarow* wykazTowarow,
                            TFmHLVWykazAsortymentowZDrzewkiem* wykazAsortymentow, TWinControl* panel,
                            TDmHLVListaAsortymentow* lista);
  ~TFmHLVDrzewkoAsortymentow() override;

  TPanel* PanAsortymenty;
  TMHeader* HdAsortymenty;
  TMTextGrid* GrZnajdz;
  TMTextGrid* GrAsortymenty;
  TMTextGrid* GrRazemKodow;
  TImageList* ImLCheck;  // 0 unticked, 1 disabled, 2 ticked, 3 partly ticked
  TTimer* TmDrag;
  TTimer* TimerKasowaniePrzeszukiwarki;

  // Set by the hosts that search; elsewhere typed characters are swallowed.
  bool SzukanieWlaczone = false;

  THLVPobierzZaznaczenieEvent OnPobierzZaznaczenie;
  TNotifyEvent OnZmianaZaznaczenia;
  THLVZmianaAsortymentuEvent OnZmianaAsortymentu;
  // Being assigned also allows moving branches outside the list window.
  TNotifyEvent OnOdswiezPoPrzeniesieniu;
  THLVPrzyciskAkcjiEvent OnPrzyciskAkcji;

  TDmHLVListaAsortymentow* GetLista() const { return FLista; }
  const THLVWierszeAs& Wiersze() const { return FWiersze; }

  bool CzyZablokowane() const { return FZawieszenie > 0; }
  void ZablokujOdswiezanie(bool zachowajSzukanie);
  void OdblokujOdswiezanie();
  void OdswiezDrzewko();
  void UstawBiezacyAsortyment(bool powiadom);
  THLVAsTreeNode* PobierzBiezacyWezel();
  TQelSetOfCoords* PobierzZaznaczenie();
  void UstawStanyZaznaczenia();
  void ZglosZmianeZaznaczenia();
  void UstawKolumneNazwyPierwsza();
  void PokazTylkoNazwe();
  void WykonajAkcjeNaWierszu(int wiersz, bool ctrl);
  void PokazMenuKontekstowe(int wiersz, int x, int y);
  // The ids from the current row's node up to the root, as the last
  // suspension or refresh remembered them.
  TQelListOfIntegers& SciezkaBiezacego() { return FSciezka; }
  // The first row showing the node; -1 when none.
  int WierszWezla(THLVAsTreeNode* wezel) const;

  // Search.
  bool CzySzukanieAktywne() const { return !FSzukany.empty(); }
  const std::string& SzukanyTekst() const { return FSzukany; }
  void KasujPrzeszukiwarke(bool pelne);
  bool ZnajdzAsortyment(bool tylkoSprawdz, bool wPrzod);
  void SkrocSzukanyTekst();

  // Moving branches.
  bool CzyMoznaPrzenosic();
  bool WytnijAsortyment(bool tylkoSprawdz);
  bool AnulujWyciecie(bool tylkoSprawdz);
  bool WklejAsortyment(bool tylkoSprawdz);
  bool PrzerwijPrzeciaganie();
  void ZakonczPrzeciaganie();
  void PrzeniesAsortyment(int asId, int nowyRodzicId);
  void OdswiezPoPrzeniesieniu(int asId);
  // The target rule: the node may become the parent of the assortment.
  bool CzyDozwolonyCel(THLVAsTreeNode* cel, int asId);
  int WycietyAsId() const { return FWyciety; }
  int PrzeciaganyAsId() const { return FPrzeciagany; }
  // Inside OdswiezDrzewko, which tells the list window of the selection.
  bool CzyWOdswiezaniu() const { return FWOdswiezaniu; }

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void Dispatch(TMessage& Message) override;
  void ObsluzKomunikatAkcji(TMessage& Message);

  void GrAsortymentyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrAsortymentyGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor,
                              bool Highlighted);
  void GrAsortymentyGetImages(TObject* Sender, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask,
                              bool Highlighted);
  void GrAsortymentyGetTreeNodeState(TObject* Sender, int ARow, int& ATreeLevel, bool& AHasChildren,
                                     bool& AIsExpanded);
  void GrAsortymentyExpandOrCollapseTreeBranch(TObject* Sender, int ARow, int& ASelRow, bool AExpand);
  void GrAsortymentyPaintTreeStructure(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int ARow,
                                       bool ABranchUp, bool ABranchDown, bool ABranchRight, bool AHasChildren,
                                       bool AIsExpanded, bool AHighlighted, bool AFocused);
  void GrAsortymentySelectCell(TObject* Sender);
  void GrAsortymentyCellClick(TObject* Sender, int ACol, int ARow, int X, int Y, TMouseButton Button,
                              TShiftState Shift);
  void GrAsortymentyGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrAsortymentyGetCheckStateEx(TObject* Sender, int ACol, int ARow, bool& Checked, bool& Enabled,
                                    bool& Grayed);
  void GrAsortymentyPaintCheckbox(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int ACol, int ARow,
                                  bool AChecked, bool AEnabled, bool AGrayed);
  void GrAsortymentyButtonClick(TObject* Sender, int ACol, int ARow, bool& Down);
  void GrRazemKodowGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrRazemKodowGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor,
                             bool Highlighted);
  void HdAsortymentySectionClick(TMMaster* Sender, TMSection* Section, TMouseButton Button, TShiftState Shift);
  void GrAsortymentyKeyPress(TObject* Sender, char& Key);
  void GrAsortymentyCanProcessKeyDown(TObject* Sender, bool& AResult, WORD AKey, TShiftState AShift);
  void GrAsortymentyExit(TObject* Sender);
  void GrZnajdzGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrZnajdzGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void TimerKasowaniePrzeszukiwarkiTimer(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void GrAsortymentyMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void GrAsortymentyDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void GrAsortymentyDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void GrAsortymentyEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void TmDragTimer(TObject* Sender);

 private:
  THLVAsTreeNode* WezelWiersza(int wiersz) const;
  TMSection* SekcjaKolumny(int kolumna) const;
  void ZapamietajSciezke();
  void UstawWiersz(int wiersz);
  void PokazWezel(THLVAsTreeNode* wezel);
  // Runs the host's handler under the product list window's busy lock.
  template <class F>
  void WBlokadzie(F f);
  void ZglosZmianeAsortymentu(bool zNawigacji);
  bool CzyUprawniony();
  void ResetujPrzeciaganie();
  void ResetujLiczniki();
  void PrzewinHeader(TMSection* sekcja);

  TFmHLVWykazTowarow* FWykazTowarow;                     // not owned
  TFmHLVWykazAsortymentowZDrzewkiem* FWykazAsortymentow;  // not owned
  TDmHLVListaAsortymentow* FLista;                        // not owned
  THLVWierszeAs FWiersze;
  int FZawieszenie = 0;
  bool FZachowajSzukanie = false;
  bool FWOdswiezaniu = false;
  TQelListOfIntegers FSciezka{32};
  std::unique_ptr<TBitmap> FBitmapa;

  std::string FSzukany;
  TDateTime FCzasSzukania = 0;
  bool FKursor = false;

  int FPrzeciagany = -1;
  TDateTime FStartPrzeciagania = 0;
  int FWyciety = -1;
  int FTiki = 0, FOkres = 4, FKierunek = 0, FNadWezlem = -1;
};
// The tree in the product list window's tree panel.
std::unique_ptr<THLVDrzewkoAsortymentow> UtworzDrzewkoWykazuTowarow(TFmHLVWykazTowarow* okno,
                                                                    TDmHLVListaAsortymentow* lista, TWinControl* panel);
