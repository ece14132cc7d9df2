#pragma once
// The list of assortments and the tree built from it: the list repairs
// parent links that loop or point nowhere, then builds the tree level by
// level with product counts and "<bez podasortymentów>" nodes; the tree is
// expanded, selected, searched and laid out as visible rows. Free helpers
// answer tree questions from one shared, cached tree.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvlist.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class THLVAsTreeNode {
 public:
  // A root: id -1, "<wszystkie asortymenty>".
  explicit THLVAsTreeNode(bool rozwiniety);
  ~THLVAsTreeNode();
  THLVAsTreeNode(const THLVAsTreeNode&) = delete;
  THLVAsTreeNode& operator=(const THLVAsTreeNode&) = delete;

  enum : uint8_t { rKorzen = 0, rGrupa = 1, rLisc = 2, rBezPodasortymentow = 3 };
  enum : uint8_t { swNieustalony = 0, swMieszany = 1, swWybrany = 2, swNiewybrany = 3 };

  int AsId = -1;
  std::string Nazwa;
  int IleGlownych = 0, IleDodatkowych = 0, IleOpakowan = 0, IleUslug = 0, IleWazonych = 0;
  uint8_t Rodzaj = rKorzen;
  THLVAsTreeNode* Rodzic = nullptr;
  std::vector<THLVAsTreeNode*> Dzieci;  // owned, in the order added
  bool Rozwiniety = false;
  uint8_t StanWyboru = swNieustalony;

  THLVAsTreeNode* Dziecko(int i);
  // Null for a pseudo-node, which takes no children.
  THLVAsTreeNode* DodajDziecko(int asId, const std::string& nazwa, bool zBezPodasortymentow, int ileGlownych,
                               int ileDodatkowych, int ileOpakowan, int ileUslug, int ileWazonych, bool rozwiniety,
                               bool rozwinPrzodkow);
  void DodajLiczniki(int ileGlownych, int ileDodatkowych, int ileOpakowan, int ileUslug, int ileWazonych);
  THLVAsTreeNode* ZnajdzWezel(int asId);
  int PobierzPotomkow(TQelSetOfIntegers& ids);

  void UstawRozwiniecie(bool rozwiniety);
  void PobierzRozwiniete(TQelSetOfIntegers& ids);
  bool CzyZawiera(int asId, bool tylkoDzieci);
  bool CzyMaPrzodka(int asId, bool tylkoRodzic);
  void RozwinPrzodkow();
  bool UstawWybor(TQelSetOfCoords& wybor, bool zaznacz);
  void UstawStanyWyboru(TQelSetOfCoords& wybor);
  THLVAsTreeNode* UzgodnijStanPrzodkow();
  void SumujLicznikiWybranych(int& ileGlownych, int& ileDodatkowych, int& ileOpakowan, int& ileUslug,
                              int& ileWazonych);
  // Compared upper-cased by the code page's own table.
  int DlugoscWspolnegoPoczatku(const std::string& tekst);
  void NajdluzszyPrefiks(int& dlugosc, const std::string& tekst);
  THLVAsTreeNode* ZnajdzWgPoczatku(THLVAsTreeNode*& od, const std::string& tekst, bool naprzod);

 private:
  THLVAsTreeNode() = default;
  bool CzyWybieralny() const { return Rodzaj == rLisc || Rodzaj == rBezPodasortymentow; }
};

// One visible row of a tree.
struct THLVAsIdxNode {
  THLVAsTreeNode* Wezel;  // not owned
  int Poziom;
  bool Cieniowanie;
};
using THLVWierszeAs = std::vector<std::unique_ptr<THLVAsIdxNode>>;

void WyczyscWiersze(THLVWierszeAs* wiersze);
THLVAsTreeNode* WezelWiersza(THLVWierszeAs* wiersze, int i);
int PoziomWiersza(THLVWierszeAs* wiersze, int i);
bool CieniowanieWiersza(THLVWierszeAs* wiersze, int i);
void SciezkaWiersza(THLVWierszeAs* wiersze, TQelListOfIntegers& sciezka, int i);
// Returns the row of the deepest node of the remembered path still shown.
int ZbudujWiersze(THLVWierszeAs* wiersze, THLVAsTreeNode* wezel, TQelListOfIntegers* sciezka);

class TDmHLVListaAsortymentow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaAsortymentow, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;
  ~TDmHLVListaAsortymentow() override;

  // Ids a caller wants nodes for; each build stores their nodes here and
  // expands their ancestors.
  TQelPointerIndex IndeksWezlow{100};
  bool ZLicznikami = false;
  bool ZBezPodasortymentow = false;
  std::unique_ptr<THLVAsTreeNode> Korzen;
  TQelSetOfIntegers Rozwiniete{100};  // -1 stands for the root
  int BiezacyAsId = -1;
  uint8_t BiezacyRodzaj = 0;
  bool DoPokazania = false;
  int PokazAsId = -1;
  bool PokazBezPodasortymentow = false;
  TDmHLVElement* ElementWywolujacy = nullptr;  // not owned
  TDateTime DataWczytania = 0;

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Asortyment"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "AsId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PrzedOtwarciem(bool pelne) override;
  bool CzyPonowicOdswiezanie(bool pelne) override;
  void PoOtwarciu(bool pelne) override;
  bool CzyMoznaOdswiezac() override;
  void SetPoleSortowania(const std::string& pole) override;
  void SetSortowanieRosnace(bool rosnaco) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }

 private:
  struct TWiersz {
    int AsId;
    std::string Nazwa;
    int Rodzic;
  };
  std::vector<TWiersz> Wiersze();
  void WypelnijLiczniki();
  void ZbudujDrzewo();
  // The five counts of the rows read, by id.
  std::map<int, std::array<int, 5>> FLiczniki;
};

int PobierzPodasortymenty(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers& ids, int asId, bool zSoba);
std::string PelnaNazwaAsortymentu(TDmHLVWDWykazy* wykazy, int asId, bool& maPodasortymenty, std::string& nazwa);
void SprawdzDomyslnyAsortyment(TDmHLVWDWykazy* wykazy);

// The names the product code knows these two by.
inline void ZapewnijDomyslnyAsortyment(TDmHLVWDWykazy* wykazy) { SprawdzDomyslnyAsortyment(wykazy); }
inline int SpiszAsortymentyPodrzedne(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers& ids, int asId, bool zSoba) {
  return PobierzPodasortymenty(wykazy, ids, asId, zSoba);
}
