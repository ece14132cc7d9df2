#pragma once
// What the two group price dialogs of a schedule entry share: the marked
// products in the header, a choice of method on the first page, one page of
// values per method, Dalej / Zapisz and Wstecz / Rezygnacja, and the last
// choice remembered under the window's key.
#include <string>
#include <vector>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/core/Qellist.h"

class TDmHLVHarmWpis;
class TEdit;
class TLabel;
class TMEditor;
class TPageControl;
class TRadioButton;
class TRegistry;
class TTabSheet;

class TFmHLVHarmWpisGrupowaBase : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVHarmWpisGrupowaBase, TFmHLVWDDlgBase)
 public:
  TFmHLVHarmWpisGrupowaBase(TComponent* owner, TDmHLVHarmWpis* wpis, TQelSetOfIntegers* zaznaczone,
                            const std::string& naglowek);

  TEdit* EdTowary;
  TPageControl* PgCtrl;
  TTabSheet* TsWybor;
  // Per method, in the order of the choice: its radio, its page and the
  // editor that opens the page and the one whose Enter saves.
  std::vector<TRadioButton*> Radia;
  std::vector<TTabSheet*> Strony;
  std::vector<TMEditor*> PierwszeEdytory, OstatnieEdytory;
  TDmHLVHarmWpis* Wpis;           // not owned
  TQelSetOfIntegers* Zaznaczone;  // not owned

  void PokazStrone(TTabSheet* strona);
  bool CzyStronaWidoczna(TTabSheet* strona);
  bool CzyKontrolkaWidocznejStrony(TWinControl* kontrolka);
  // The method of the page shown, -1 on the choice page.
  int WidocznySposob();

  void WczytajUstawieniaDodatkowe(TRegistry* rejestr, const std::string& klucz) override;
  void ZapiszUstawieniaDodatkowe(TRegistry* rejestr, const std::string& klucz) override;
  bool PrzejdzZKontrolki(TWinControl* kontrolka, bool naprzod) override;
  void ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) override;
  void DaneDoKontrolki(TWinControl* kontrolka) override;

 protected:
  // A method: its radio on the choice page and its own page.
  TTabSheet* DodajSposob(const char* radio, const std::string& tekst, const char* strona);
  TMEditor* Edytor(TTabSheet* strona, const char* nazwa, int x, int y);
  TLabel* Etykieta(TTabSheet* strona, const char* nazwa, const std::string& tekst, int x, int y, TWinControl* k);
  virtual int WczytajUstawieniaGrupowe(TRegistry* rejestr) = 0;
  virtual void ZapiszUstawieniaGrupowe(TRegistry* rejestr, int sposob) = 0;
  virtual void UstawCeny(int sposob) = 0;
};

// Shows the dialog with its remembered settings and frees it; true when
// prices were set.
bool PokazDialogGrupowy(TFmHLVHarmWpisGrupowaBase* dialog, const std::string& kluczOkna);
