#pragma once
// The panel of parameter value editors that several windows embed: one row
// per parameter with its name and an editor of its value (a combo of a
// list's values, a number within a range's bounds, or the text of a filter
// condition with a button). The panel reads and writes nothing itself:
// every value goes through the four events its host assigns.
#include <functional>
#include <string>
#include <vector>

#include "backoffice/framework/Fhlvwdbs.h"

class TLabel;
class TEdit;
class THLVComboBox;
class TMEditor;
class TScrollBox;
class TSpeedButton;
class TStringList;
class TQelListOfIntegers;
class TFmHLVParametry;

using THLVPobierzTekstParametru = std::function<void(TFmHLVParametry* panel, int parId, std::string& tekst)>;
using THLVEdytujParametr = std::function<void(TFmHLVParametry* panel, int parId, bool& zmieniony)>;
using THLVPobierzWartoscParametru = std::function<void(TFmHLVParametry* panel, int parId, int& wartosc)>;
using THLVUstawWartoscParametru = std::function<void(TFmHLVParametry* panel, int parId, int wartosc)>;

class TFmHLVParametr : public TFmHLVWDBase {
  HLV_CLASS(TFmHLVParametr, TFmHLVWDBase)
 public:
  TFmHLVParametr(TComponent* owner, const std::string& nazwa, int parId, TFmHLVParametry* panel);
  ~TFmHLVParametr() override;

  TLabel* LblNr;
  TLabel* LblOpis;
  TFmHLVParametry* Panel;  // not owned
  const int ParId;

  virtual TWinControl* KontrolkaWartosci() = 0;
  virtual void UstawKolumne(int lewa, int szerokosc) = 0;

  int GetSzerokoscOpisu();
  bool CzyMoznaZmieniac();
  bool CzyMoznaEdytowac();
  // Each fires its event for this parameter; an unassigned event gives 0,
  // "" or false.
  int PobierzWartosc();
  void UstawWartosc(int wartosc);
  std::string PobierzTekst();
  bool Edytuj();
};

class TFmHLVParametrLista : public TFmHLVParametr {
  HLV_CLASS(TFmHLVParametrLista, TFmHLVParametr)
 public:
  // Texts and codes pair up by position; surplus ones of either are ignored.
  TFmHLVParametrLista(TComponent* owner, TStringList* teksty, TQelListOfIntegers* kody, const std::string& nazwa,
                      int parId, TFmHLVParametry* panel);
  ~TFmHLVParametrLista() override;

  THLVComboBox* CbWartosc;
  std::vector<int> Kody;

  TWinControl* KontrolkaWartosci() override;
  void UstawKolumne(int lewa, int szerokosc) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
};

class TFmHLVParametrZakres : public TFmHLVParametr {
  HLV_CLASS(TFmHLVParametrZakres, TFmHLVParametr)
 public:
  TFmHLVParametrZakres(TComponent* owner, int dolna, int gorna, const std::string& nazwa, int parId,
                       TFmHLVParametry* panel);

  TMEditor* MEdWartosc;
  TSpeedButton* SbUp;
  TSpeedButton* SbDown;
  const int Dolna, Gorna;

  TWinControl* KontrolkaWartosci() override;
  void UstawKolumne(int lewa, int szerokosc) override;
  void TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void KontrolkaDoDanych(TWinControl* Kontrolka) override;
  void SbUpClick(TObject* Sender);
  void SbDownClick(TObject* Sender);
  void MEdWartoscKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

 private:
  void Krok(int o);
  int WGranicach(int v) const;
};

class TFmHLVParametrFiltr : public TFmHLVParametr {
  HLV_CLASS(TFmHLVParametrFiltr, TFmHLVParametr)
 public:
  TFmHLVParametrFiltr(TComponent* owner, const std::string& nazwa, int parId, TFmHLVParametry* panel);

  TEdit* EdFiltr;
  TSpeedButton* SbFiltr;

  TWinControl* KontrolkaWartosci() override;
  void UstawKolumne(int lewa, int szerokosc) override;
  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  void ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) override;
  void SbFiltrClick(TObject* Sender);
};

class TFmHLVParametry : public TFmHLVWDBase {
  HLV_CLASS(TFmHLVParametry, TFmHLVWDBase)
 public:
  explicit TFmHLVParametry(TComponent* owner);
  ~TFmHLVParametry() override;

  TScrollBox* SBox;
  THLVPobierzTekstParametru OnPobierzTekst;
  THLVEdytujParametr OnEdytuj;
  THLVPobierzWartoscParametru OnPobierzWartosc;
  THLVUstawWartoscParametru OnUstawWartosc;

  void UsunParametry();
  int GetIloscParametrow() const { return static_cast<int>(FParametry.size()); }
  TFmHLVParametr* GetParametr(int n) const { return FParametry.at(n); }
  int GetIndeksAktywnego();
  void UstawAktywny(int n);
  void DodajParametrLista(int parId, const std::string& nazwa, TStringList* teksty, TQelListOfIntegers* kody);
  void DodajParametrZakres(int parId, const std::string& nazwa, int dolna, int gorna);
  void DodajParametrFiltr(int parId, const std::string& nazwa);
  // With letters the first 26 editors get A..Z in front of their names.
  void Rozmiesc(bool litery);
  void OdswiezParametry();
  void FormResize(TObject* Sender);

 private:
  friend class TFmHLVParametr;
  std::vector<TFmHLVParametr*> FParametry;
  // The editor UstawAktywny chose before it could take the focus.
  int FDoAktywacji = -1;
};

// The edge width Windows reports as SM_CXEDGE, which the window layer does
// not offer among its system metrics.
constexpr int HLVSzerokoscKrawedzi = 2;
