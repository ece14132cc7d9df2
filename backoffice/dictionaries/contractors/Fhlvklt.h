#pragma once
// A small dialog editing a list of texts in one column: entries are added
// at the end (the "<dodaj>" row) and deleted, never changed in place. It
// works on a sorted copy and hands it back, sorted, only when the user
// saves a change; the caller's check may refuse to delete an entry in use.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "library/data/Mctltypes.h"

class TMHeader;
class TMTextGrid;
class TPanel;
class TStringList;

// The entry's text in, the message out; true when the entry is in use.
using THLVSprawdzenieUsuniecia = std::function<bool(const std::string& tekst, std::string& komunikat)>;

class TFmHLVKonfiguracjaListyTekstow : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVKonfiguracjaListyTekstow, TFmHLVWDDlgBase)
 public:
  TFmHLVKonfiguracjaListyTekstow(TComponent* owner, THLVSprawdzenieUsuniecia sprawdzenie, bool edycja,
                                 TStringList* zrodlo);
  ~TFmHLVKonfiguracjaListyTekstow() override;

  // True when the user saved a change; lista then holds the entries sorted.
  static bool Wykonaj(TStringList* lista, const std::string& tytul, const std::string& tytulKolumny,
                      THLVSprawdzenieUsuniecia sprawdzenie, bool edycja);

  TPanel* PanTlo;
  TMHeader* Header;
  TMTextGrid* GrTeksty;

  void UstawTytulKolumny(const std::string& tekst);
  void OdswiezWiersze();
  int GetLiczbaTekstow() const;
  std::string GetTekst(int i) const;
  bool CzyZmieniony() const { return FZmieniony; }

  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void Dispatch(TMessage& Message) override;

  void GrTekstyGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrTekstyGetEditText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrTekstyGetEditStyle(TObject* Sender, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit);
  void GrTekstyAcceptText(TObject* Sender, int ACol, int ARow, const std::string& Value, int SelIdx);
  void GrTekstyGetAlignment(TObject* Sender, int ACol, int ARow, TMAlignment& Al);
  void GrTekstyGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void GrTekstySelectCell(TObject* Sender);

  void ZlecWyborWiersza(int wiersz);
  void WybierzWiersz(TMessage& Message);

 private:
  std::unique_ptr<TStringList> FTeksty;
  std::string FTytulKolumny;
  bool FEdycja;
  bool FZmieniony = false;
  THLVSprawdzenieUsuniecia FSprawdzenie;
  bool CzyWierszTekstu(int ACol, int ARow) const;
};
