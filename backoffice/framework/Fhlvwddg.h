#pragma once
// The base of the back office's dialogs: a window with a status button bar
// whose every click, by mouse or shortcut, arrives in StatBarButtonClick.
// Up/Down move between fields, Enter stores the field and moves on,
// Ctrl+Enter stores it in place; every other button goes to
// PrzyciskKlikniety, with what the active control lets it do.
#include "backoffice/framework/Fhlvwdbs.h"

class TFmHLVWDDlgBase : public TFmHLVWDBase {
  HLV_CLASS(TFmHLVWDDlgBase, TFmHLVWDBase)
 public:
  explicit TFmHLVWDDlgBase(TComponent* AOwner);

  TMStatusButtonBar* StatBar;
  // Enter and Ctrl+Enter reach ObsluzEnter only while a control has the focus.
  bool EnterTylkoZFokusem = true;

  void OdswiezStan() override;
  void StatBarButtonClick(TObject* Sender, TMStatusButton* Przycisk, bool& Handled);
  // The flags the active control sets for a click of Przycisk.
  THLVFlagiPaska FlagiPaska(TMStatusButton* Przycisk);
};

class TMTextGrid;

// A tree of one column filling the panel, rows selected whole, no grid
// lines; the column comes from a header that is never shown.
TMTextGrid* UtworzSiatkeDrzewa(TComponent* Wlasciciel, TWinControl* Panel, const std::string& Nazwa,
                               const std::string& Sekcja);
