#pragma once
// A product's photo: the choice of one .jpg file of the connection's photo
// folder, with a preview and an incremental search of the names, or only an
// enlarged view of the present photo.
#include <memory>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TImage;
class TLabel;
class TMHeader;
class TMTextGrid;
class TPanel;
class TStringList;
class TTimer;

class TFmHLVZdjecie : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVZdjecie, TFmHLVWDDlgBase)
 public:
  TFmHLVZdjecie(TComponent* owner, bool wybor, TDmHLVWDWykazy* wykazy);
  ~TFmHLVZdjecie() override;

  TPanel* PanWszystko;
  TLabel* LblZdjecie;
  TLabel* LblBlad;
  TImage* Image;
  TPanel* PanLista;
  TMHeader* HdLista;
  TMTextGrid* GrZnajdz;
  TMTextGrid* GrLista;
  TTimer* TimerKasowaniePrzeszukiwarki;

  const bool Wybor;        // choosing; otherwise only a preview
  TDmHLVWDWykazy* Wykazy;  // not owned
  std::string Katalog;
  std::unique_ptr<TStringList> Pliki;  // sorted, case ignored, no duplicates
  int Wybrany = -1;
  int Pokazany = -2;  // the index whose picture shows now; -2 none yet
  std::string TekstSzukania;
  TDateTime CzasSzukania = 0;
  bool Kursor = false;
  // Set while a keystroke moves the selection, so that it keeps the text.
  bool Pisanie = false;

  // False (with the warning) when the folder is not usable.
  bool WczytajListePlikow(const std::string& biezacy);
  void PokazZdjecie();
  void KasujPrzeszukiwarke(bool pelne);
  // The first index the text leads to; the text keeps only the characters
  // that matched.
  int SzukajTekstu(std::string& tekst, int domyslny);
  bool ZnajdzZakresZnaku(int& od, int& do_, char znak, int pozycja);

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void UstawPrzyciski(TMStatusButtonBar* Pasek) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;

  void FormResize(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void GrListaGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrListaSelectCell(TObject* Sender);
  void GrListaKeyPress(TObject* Sender, char& Key);
  void GrListaExit(TObject* Sender);
  void GrZnajdzGetText(TObject* Sender, int ACol, int ARow, std::string& Txt);
  void GrZnajdzGetColors(TObject* Sender, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool Highlighted);
  void TimerKasowaniePrzeszukiwarkiTimer(TObject* Sender);
};

// The trimmed text after the last backslash or path delimiter.
std::string NazwaPlikuBezSciezki(const std::string& sciezka);

// The product form's photo button: wybor chooses (true on OK, plik then
// holds the bare file name, empty for no photo); otherwise the present
// photo plik is shown enlarged and the answer is false. False at once,
// without a window, when the connection has no usable photo folder.
bool WybierzZdjecie(TDmHLVWDWykazy* wykazy, std::string& plik, bool wybor);
