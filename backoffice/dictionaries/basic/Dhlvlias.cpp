/*
 * Builds and serves the assortment tree. Each assortment's parent id is kept as text in a Zasob
 * row, and the list query reads it next to the Asort row. On open, the list checks the parent
 * links and cuts any that form a cycle or point to a missing row, then asks to be refreshed. It
 * then fills the per-assortment product counts from the product buffer and rebuilds the node tree
 * level by level. Nodes keep their parent pointer and counters that add up towards the root, and
 * they support selection states, prefix search and flattening into visible rows. A tree shared by
 * the whole program answers questions about sub-assortments and full names, and the
 * default-assortment check makes sure the configured id exists.
 */
#include "backoffice/dictionaries/basic/Dhlvlias.h"

#include <algorithm>
#include <set>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Fhlvwyax.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Fhlvwyas.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The Tabela value under which parent links are stored in Zasob, always together with Typ
// TREE_PARENT.
const int ZasobRodzica = 1052;
// The system parameter that holds the default assortment's id.
const short ParDomyslnyAsortyment = 31;

// A null path means no parent (-1); any other text is converted with -1 as the fallback.
int RodzicZTekstu(TMField* pole) { return pole->GetIsNull() ? -1 : TekstNaInt(pole->GetAsString(), -1); }

}  // namespace

// ================================================================ tree nodes

THLVAsTreeNode::THLVAsTreeNode(bool rozwiniety)
    : Nazwa("<wszystkie asortymenty>"), Rodzaj(rKorzen), Rozwiniety(rozwiniety) {}

// Each node owns its children and deletes them, last child first.
THLVAsTreeNode::~THLVAsTreeNode() {
  for (auto It = Dzieci.rbegin(); It != Dzieci.rend(); ++It) delete *It;
}

// An index out of range gives nullptr instead of failing.
THLVAsTreeNode* THLVAsTreeNode::Dziecko(int i) {
  return i >= 0 && i < static_cast<int>(Dzieci.size()) ? Dzieci[i] : nullptr;
}

THLVAsTreeNode* THLVAsTreeNode::DodajDziecko(int asId, const std::string& nazwa, bool zBezPodasortymentow,
                                             int ileGlownych, int ileDodatkowych, int ileOpakowan, int ileUslug,
                                             int ileWazonych, bool rozwiniety, bool rozwinPrzodkow) {
  // A placeholder never takes children, so the caller gets nullptr back.
  if (Rodzaj == rBezPodasortymentow) return nullptr;
  // The first child turns a leaf into a group. Outside the root, a placeholder may be put in front
  // of it, carrying the same AsId and the group's counts as they were before any child. Example: a
  // group holding 4 main products that gets a child with 3 ends with a placeholder showing 4 and
  // the group showing 7.
  if (Dzieci.empty()) {
    if (Rodzaj == rLisc) Rodzaj = rGrupa;
    if (zBezPodasortymentow && Rodzaj != rKorzen) {
      auto* P = new THLVAsTreeNode();
      P->AsId = AsId;
      P->Nazwa = "<bez podasortymentów>";
      P->IleGlownych = IleGlownych;
      P->IleDodatkowych = IleDodatkowych;
      P->IleOpakowan = IleOpakowan;
      P->IleUslug = IleUslug;
      P->IleWazonych = IleWazonych;
      P->Rodzaj = rBezPodasortymentow;
      P->Rodzic = this;
      Dzieci.push_back(P);
    }
  }
  auto* N = new THLVAsTreeNode();
  N->AsId = asId;
  N->Nazwa = nazwa;
  N->IleGlownych = ileGlownych;
  N->IleDodatkowych = ileDodatkowych;
  N->IleOpakowan = ileOpakowan;
  N->IleUslug = ileUslug;
  N->IleWazonych = ileWazonych;
  N->Rodzaj = rLisc;
  N->Rodzic = this;
  N->Rozwiniety = rozwiniety;
  Dzieci.push_back(N);
  // DodajLiczniki starts at this node, which is the parent, so the parent and every ancestor up to
  // the root grow by the child's counts; the new node already holds its own.
  if (ileGlownych || ileDodatkowych || ileOpakowan || ileUslug || ileWazonych)
    DodajLiczniki(ileGlownych, ileDodatkowych, ileOpakowan, ileUslug, ileWazonych);
  if (rozwinPrzodkow) N->RozwinPrzodkow();
  return N;
}

void THLVAsTreeNode::DodajLiczniki(int ileGlownych, int ileDodatkowych, int ileOpakowan, int ileUslug,
                                   int ileWazonych) {
  for (THLVAsTreeNode* W = this; W; W = W->Rodzic) {
    W->IleGlownych += ileGlownych;
    W->IleDodatkowych += ileDodatkowych;
    W->IleOpakowan += ileOpakowan;
    W->IleUslug += ileUslug;
    W->IleWazonych += ileWazonych;
  }
}

// Negative ids never match. A placeholder is skipped because it shares its group's AsId, so the
// search returns the group itself. The search is depth-first with the node checked before its
// children.
THLVAsTreeNode* THLVAsTreeNode::ZnajdzWezel(int asId) {
  if (asId < 0) return nullptr;
  if (AsId == asId && Rodzaj != rBezPodasortymentow) return this;
  for (THLVAsTreeNode* D : Dzieci)
    if (THLVAsTreeNode* W = D->ZnajdzWezel(asId)) return W;
  return nullptr;
}

// Collects the ids of all real descendants in pre-order and returns how many were visited; leaves
// and placeholders give 0.
int THLVAsTreeNode::PobierzPotomkow(TQelSetOfIntegers& ids) {
  if (Rodzaj != rKorzen && Rodzaj != rGrupa) return 0;
  int Ile = 0;
  for (THLVAsTreeNode* D : Dzieci) {
    if (D->Rodzaj == rBezPodasortymentow) continue;
    ids.Add(D->AsId);
    Ile += 1 + D->PobierzPotomkow(ids);
  }
  return Ile;
}

void THLVAsTreeNode::UstawRozwiniecie(bool rozwiniety) {
  // A placeholder's expansion flag never changes.
  if (Rodzaj != rBezPodasortymentow) Rozwiniety = rozwiniety;
  for (THLVAsTreeNode* D : Dzieci) D->UstawRozwiniecie(rozwiniety);
}

void THLVAsTreeNode::PobierzRozwiniete(TQelSetOfIntegers& ids) {
  if (Rodzaj == rBezPodasortymentow) return;
  if (Rozwiniety) ids.Add(AsId);
  for (THLVAsTreeNode* D : Dzieci) D->PobierzRozwiniete(ids);
}

// tylkoDzieci limits the check to direct children; otherwise the check goes down through groups
// only.
bool THLVAsTreeNode::CzyZawiera(int asId, bool tylkoDzieci) {
  if (asId < 0 || (Rodzaj != rKorzen && Rodzaj != rGrupa)) return false;
  for (THLVAsTreeNode* D : Dzieci) {
    if (D->Rodzaj == rBezPodasortymentow) continue;
    if (D->AsId == asId) return true;
    if (!tylkoDzieci && D->Rodzaj == rGrupa && D->CzyZawiera(asId, false)) return true;
  }
  return false;
}

bool THLVAsTreeNode::CzyMaPrzodka(int asId, bool tylkoRodzic) {
  // Walks up the tree but never compares the root's id; with tylkoRodzic only the direct parent is
  // checked.
  for (THLVAsTreeNode* R = Rodzic; R && R->Rodzaj != rKorzen; R = R->Rodzic) {
    if (R->AsId == asId) return true;
    if (tylkoRodzic) break;
  }
  return false;
}

void THLVAsTreeNode::RozwinPrzodkow() {
  for (THLVAsTreeNode* R = Rodzic; R; R = R->Rodzic) R->Rozwiniety = true;
}

// A node that CzyWybieralny accepts adds or removes its own (-1, AsId) entry and reports whether
// the set changed; any other node passes the request on to its children.
bool THLVAsTreeNode::UstawWybor(TQelSetOfCoords& wybor, bool zaznacz) {
  if (CzyWybieralny()) {
    if (wybor.Contains(-1, AsId) == zaznacz) return false;
    if (zaznacz)
      wybor.Add(-1, AsId);
    else
      wybor.Remove(-1, AsId);
    return true;
  }
  bool Zmiana = false;
  // The call comes first in the expression so that every child is visited, even after an earlier
  // child has already reported a change.
  for (THLVAsTreeNode* D : Dzieci) Zmiana = D->UstawWybor(wybor, zaznacz) || Zmiana;
  return Zmiana;
}

// A selectable node takes its state from the set and pushes it upwards. Any other node starts
// undetermined and lets its children decide its state. If no selectable descendant reaches it, it
// ends as mixed.
void THLVAsTreeNode::UstawStanyWyboru(TQelSetOfCoords& wybor) {
  if (CzyWybieralny()) {
    StanWyboru = wybor.Contains(-1, AsId) ? swWybrany : swNiewybrany;
    UzgodnijStanPrzodkow();
    return;
  }
  StanWyboru = swNieustalony;
  for (THLVAsTreeNode* D : Dzieci) D->UstawStanyWyboru(wybor);
  if (StanWyboru == swNieustalony) StanWyboru = swMieszany;
}

// Walking upwards, an undetermined parent copies the child's state, and a parent with a different
// state becomes mixed. The walk stops at a parent that is already mixed, because the walk that
// made it mixed has already marked everything above it. Example: one selected child and one
// unselected child leave their parent mixed.
THLVAsTreeNode* THLVAsTreeNode::UzgodnijStanPrzodkow() {
  THLVAsTreeNode* W = this;
  while (W->Rodzic && W->StanWyboru != swNieustalony) {
    THLVAsTreeNode* R = W->Rodzic;
    if (R->StanWyboru == swMieszany) return R;
    if (R->StanWyboru == swNieustalony)
      R->StanWyboru = W->StanWyboru;
    else if (R->StanWyboru != W->StanWyboru)
      R->StanWyboru = swMieszany;
    W = R;
  }
  return W;
}

void THLVAsTreeNode::SumujLicznikiWybranych(int& ileGlownych, int& ileDodatkowych, int& ileOpakowan, int& ileUslug,
                                            int& ileWazonych) {
  // An unselected node adds nothing. A selected node adds its totals, which already include its
  // descendants, and does not descend. Any other state sums over the children.
  if (StanWyboru == swNiewybrany) return;
  if (StanWyboru == swWybrany) {
    ileGlownych += IleGlownych;
    ileDodatkowych += IleDodatkowych;
    ileOpakowan += IleOpakowan;
    ileUslug += IleUslug;
    ileWazonych += IleWazonych;
    return;
  }
  for (THLVAsTreeNode* D : Dzieci)
    D->SumujLicznikiWybranych(ileGlownych, ileDodatkowych, ileOpakowan, ileUslug, ileWazonych);
}

int THLVAsTreeNode::DlugoscWspolnegoPoczatku(const std::string& tekst) {
  // The length of the common start of the two strings, ignoring case: "Napoje" against "nap" gives
  // 3. The root and placeholders always give 0.
  if (Rodzaj == rKorzen || Rodzaj == rBezPodasortymentow) return 0;
  std::string A = AnsiUpperCase(Nazwa), B = AnsiUpperCase(tekst);
  size_t N = 0;
  while (N < A.size() && N < B.size() && A[N] == B[N]) ++N;
  return static_cast<int>(N);
}

void THLVAsTreeNode::NajdluzszyPrefiks(int& dlugosc, const std::string& tekst) {
  dlugosc = std::max(dlugosc, DlugoscWspolnegoPoczatku(tekst));
  // dlugosc is the best length found so far. Once it covers the whole text, the search stops going
  // down and the value is capped at the text's length.
  if (dlugosc < static_cast<int>(tekst.size())) {
    if ((Rodzaj == rKorzen || Rodzaj == rGrupa) && !Dzieci.empty())
      for (THLVAsTreeNode* D : Dzieci) D->NajdluzszyPrefiks(dlugosc, tekst);
  } else {
    dlugosc = static_cast<int>(tekst.size());
  }
}

// Finds the next node whose name starts with tekst, ignoring case. od is a cursor passed by
// reference: matches are skipped until the node equal to od has been passed, then od is cleared so
// that the next match is returned. Going forward, a node is checked before its subtree; going
// backward, the subtree is checked before the node, so the two orders mirror each other.
THLVAsTreeNode* THLVAsTreeNode::ZnajdzWgPoczatku(THLVAsTreeNode*& od, const std::string& tekst, bool naprzod) {
  if ((Rodzaj != rKorzen && Rodzaj != rGrupa) || Dzieci.empty() || tekst.empty()) return nullptr;
  const int Dl = static_cast<int>(tekst.size());
  auto Pasuje = [&](THLVAsTreeNode* D) { return D->DlugoscWspolnegoPoczatku(tekst) == Dl; };
  if (naprzod) {
    for (THLVAsTreeNode* D : Dzieci) {
      if (D->Rodzaj == rBezPodasortymentow) continue;
      if (!od && Pasuje(D)) return D;
      if (od == D) od = nullptr;
      if (THLVAsTreeNode* W = D->ZnajdzWgPoczatku(od, tekst, true)) return W;
    }
  } else {
    for (auto It = Dzieci.rbegin(); It != Dzieci.rend(); ++It) {
      THLVAsTreeNode* D = *It;
      if (D->Rodzaj == rBezPodasortymentow) continue;
      if (THLVAsTreeNode* W = D->ZnajdzWgPoczatku(od, tekst, false)) return W;
      if (!od && Pasuje(D)) return D;
      if (od == D) od = nullptr;
    }
  }
  return nullptr;
}

// ============================================================= visible rows

void WyczyscWiersze(THLVWierszeAs* wiersze) {
  while (!wiersze->empty()) wiersze->pop_back();
}

namespace {
// An index out of range gives nullptr, and the callers below then return their defaults.
THLVAsIdxNode* Wiersz(THLVWierszeAs* wiersze, int i) {
  return i >= 0 && i < static_cast<int>(wiersze->size()) ? (*wiersze)[i].get() : nullptr;
}
}  // namespace

THLVAsTreeNode* WezelWiersza(THLVWierszeAs* wiersze, int i) {
  THLVAsIdxNode* W = Wiersz(wiersze, i);
  return W ? W->Wezel : nullptr;
}

int PoziomWiersza(THLVWierszeAs* wiersze, int i) {
  THLVAsIdxNode* W = Wiersz(wiersze, i);
  return W ? W->Poziom : 0;
}

bool CieniowanieWiersza(THLVWierszeAs* wiersze, int i) {
  THLVAsIdxNode* W = Wiersz(wiersze, i);
  return W && W->Cieniowanie;
}

void SciezkaWiersza(THLVWierszeAs* wiersze, TQelListOfIntegers& sciezka, int i) {
  sciezka.Clear();
  // The path runs from the row's node up to the root, so the node's own id comes first and the
  // root's id last; a missing row gives an empty path.
  for (THLVAsTreeNode* W = WezelWiersza(wiersze, i); W; W = W->Rodzic) sciezka.Add(W->AsId);
}

// Flattens the expanded nodes in pre-order, with Cien alternating on each row. The return value is
// the row of the deepest node on sciezka that is visible, or 0 when there is none. Example: for
// the path [7, 3, root] with 3 collapsed, the result is the row of 3.
int ZbudujWiersze(THLVWierszeAs* wiersze, THLVAsTreeNode* wezel, TQelListOfIntegers* sciezka) {
  WyczyscWiersze(wiersze);
  bool Cien = false;
  int P = sciezka ? sciezka->GetCount() : 0;
  int Wynik = 0;
  std::function<void(THLVAsTreeNode*, int)> Dodaj = [&](THLVAsTreeNode* N, int Poziom) {
    wiersze->push_back(std::make_unique<THLVAsIdxNode>(THLVAsIdxNode{N, Poziom, Cien}));
    if (sciezka)
      for (int J = std::min(P - 1, sciezka->GetCount() - 1); J >= 0; --J)
        if (sciezka->GetValues(J) == N->AsId) {
          Wynik = static_cast<int>(wiersze->size()) - 1;
          P = J;
          break;
        }
    Cien = !Cien;
    if (N->Rozwiniety && (N->Rodzaj == THLVAsTreeNode::rKorzen || N->Rodzaj == THLVAsTreeNode::rGrupa))
      for (THLVAsTreeNode* D : N->Dzieci) {
        // The extra flip gives a placeholder the same shading as the group row just above it.
        if (D->Rodzaj == THLVAsTreeNode::rBezPodasortymentow) Cien = !Cien;
        Dodaj(D, Poziom + 1);
      }
  };
  if (wezel) Dodaj(wezel, 0);
  return Wynik;
}

// ==================================================================== list

TDmHLVListaAsortymentow::~TDmHLVListaAsortymentow() {
  // The tree is freed first, then the index, which holds raw pointers into that tree.
  Korzen.reset();
  Rozwiniete.Clear();
  IndeksWezlow.Clear();
}

// The match ignores case and surrounding spaces, and pole is rewritten to the canonical spelling.
bool TDmHLVListaAsortymentow::CzyPoleSortowania(std::string& pole) {
  for (const char* N : {"AsId", "Nazwa"})
    if (AnsiUpperCase(Trim(pole)) == AnsiUpperCase(N)) {
      pole = N;
      return true;
    }
  return false;
}

TFmHLVWykazElementow* TDmHLVListaAsortymentow::UtworzOknoWykazu(int tryb) {
  // The plain list for modes 3 and 4, the list with the tree for the others.
  if (tryb == 3 || tryb == 4) return new TFmHLVWykazAsortymentow(nullptr, char(tryb), this);
  return new TFmHLVWykazAsortymentowZDrzewkiem(nullptr, char(tryb), this);
}

void TDmHLVListaAsortymentow::ZbudujSQL() {
  std::string Porzadek = "order by AsId asc";
  // Any other sort field falls back to AsId ascending; the parent id comes from a correlated
  // subquery as the text of Zasob.Sciezka.
  if (PoleSortowania == "AsId" || PoleSortowania == "Nazwa")
    Porzadek = "order by " + PoleSortowania + (SortowanieRosnace ? " asc" : " desc");
  UstawTekstSQL(Query, LinieSQL({"/* Drzewko asortymentow */", "select AsId, Nazwa,", " (select Sciezka from Zasob",
                                 "  where Tabela = " + IntToStr(ZasobRodzica), "  and   Id = Asort.AsId",
                                 "  and   Typ = " + LiteralSQL("TREE_PARENT") + ") as RodzicAsId", "from Asort",
                                 Porzadek}));
}

void TDmHLVListaAsortymentow::OpisWiersza(std::string& opis) { opis = Trim(Query->FieldByName("Nazwa")->GetAsString()); }

void TDmHLVListaAsortymentow::KopiujZElementu(TDmHLVElement* element) {
  Query->FieldByName("Nazwa")->SetAsString(static_cast<TDmHLVAsortyment*>(element)->GetNazwa());
}

void TDmHLVListaAsortymentow::PrzedOtwarciem(bool pelne) {
  TDmHLVListaElementow::PrzedOtwarciem(pelne);
  // The counts are needed only on a full open with counters switched on.
  if (!pelne || !ZLicznikami) return;
  // The counts come from the product buffer, brought up to date first.
  Wykazy->OdswiezBuforTowarow(false);
}

std::vector<TDmHLVListaAsortymentow::TWiersz> TDmHLVListaAsortymentow::Wiersze() {
  std::vector<TWiersz> W;
  // An inactive query gives no rows; a null AsId reads as -1.
  if (!Query->Active()) return W;
  TMField* Id = Query->FieldByName("AsId");
  TMField* Nazwa = Query->FieldByName("Nazwa");
  TMField* Rodzic = Query->FieldByName("RodzicAsId");
  {
    TScrollUpdateGuard Przewijanie(Query);
    for (Query->First(); !Query->Eof(); Query->Next())
      W.push_back({AsIntegerOr(Id, -1), Trim(Nazwa->GetAsString()), RodzicZTekstu(Rodzic)});
  }
  return W;
}

bool TDmHLVListaAsortymentow::CzyPonowicOdswiezanie(bool) {
  std::vector<TWiersz> Rzedy = Wiersze();
  // A list cut at its row limit may lack parents that exist: their links
  // are not broken, and the build puts such rows under the root.
  if (MaksWierszy > 0 && static_cast<int>(Rzedy.size()) >= MaksWierszy) return false;
  // Rows are checked for parent links that form a cycle or point to a missing row. Each such link
  // is cut and written to the database as an empty path. true then reports that the rows changed.
  // Example: with 5→6 and 6→5, the walk from 5 comes back to 5, so the link of 5 is cut; the later
  // walk from 6 then ends at 5, which has no parent.
  std::map<int, int> Rodzice;
  for (const TWiersz& W : Rzedy) Rodzice.emplace(W.AsId, W.Rodzic);
  std::set<int> Naprawa;
  for (auto& [Start, Pierwszy] : Rodzice) {
    int Biezacy = Start;
    // A loop that does not pass the start would never end: as many steps
    // as there are entries reach every member of a chain.
    for (size_t Krok = 0; Krok <= Rodzice.size(); ++Krok) {
      int R = Rodzice[Biezacy];
      if (R < 0) break;
      if (R == Start) {
        Naprawa.insert(Start);
        Rodzice[Start] = -1;
        break;
      }
      // A parent missing from the rows: the link of the last member reached is cut.
      if (!Rodzice.count(R)) {
        Naprawa.insert(Biezacy);
        Rodzice[Biezacy] = -1;
        break;
      }
      Biezacy = R;
    }
  }
  if (Naprawa.empty()) return false;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WTransakcji(B, [&] {
    for (int Id : Naprawa)
      B->ExecSQL(LinieSQL({"update Zasob set Sciezka = ''", "where Tabela = " + IntToStr(ZasobRodzica),
                           "and   Id = " + IntToStr(Id), "and   Typ = " + LiteralSQL("TREE_PARENT")}) +
                 "\r\n");
    // The assortment change is recorded inside the same transaction as the updates.
    ZarejestrujZmianeAsortymentow(B);
  });
  return true;
}

void TDmHLVListaAsortymentow::WypelnijLiczniki() {
  FLiczniki.clear();
  if (!ZLicznikami) return;
  TQelSetOfIntegers Ids(100);
  PobierzWszystkieId(&Ids);
  int N = Ids.GetCount();
  if (N == 0) return;
  // Tab[0..4] hold the main, additional, packaging, service and weighed counts, in the order that
  // DodajDziecko takes them.
  std::vector<int> Id(N), Tab[5];
  for (auto& T : Tab) T.assign(N, 0);
  for (int I = 0; I < N; ++I) Id[I] = Ids.GetValues(I);
  Wykazy->BuforTowarow.Utworzony()->WypelnijIlosciKodow(Id.data(), Tab[0].data(), Tab[1].data(), Tab[2].data(),
                                                         Tab[3].data(), Tab[4].data(), N);
  for (const TWiersz& W : Wiersze()) {
    // std::lower_bound needs Id to be in ascending order; rows whose id the buffer did not return
    // get no entry, and they later count as zeros.
    auto It = std::lower_bound(Id.begin(), Id.end(), W.AsId);
    if (It == Id.end() || *It != W.AsId) continue;
    size_t K = It - Id.begin();
    FLiczniki[W.AsId] = {Tab[0][K], Tab[1][K], Tab[2][K], Tab[3][K], Tab[4][K]};
  }
}

void TDmHLVListaAsortymentow::ZbudujDrzewo() {
  // The index's pointers go into the tree that is about to be freed, so they are cleared before
  // the rebuild.
  for (int I = 0; I < IndeksWezlow.GetCount(); ++I) IndeksWezlow.SetPointers(I, nullptr);
  // The expanded set is taken from the old tree only when that tree had children, so rebuilding an
  // empty tree keeps the set saved before.
  if (Korzen && !Korzen->Dzieci.empty()) {
    Rozwiniete.Clear();
    Korzen->PobierzRozwiniete(Rozwiniete);
  }
  Korzen.reset();
  // The root opens expanded when -1 is in the saved set.
  Korzen.reset(new THLVAsTreeNode(Rozwiniete.Contains(-1)));
  std::map<int, THLVAsTreeNode*> Mapa;
  THLVAsTreeNode* Pokaz = nullptr;
  const std::vector<TWiersz> Rzedy = Wiersze();
  bool Wymuszony = false;
  // Each pass adds only rows whose parent was placed in an earlier pass, so every pass adds one
  // more level and keeps the query's order among siblings. When a pass adds nothing while rows are
  // still waiting, one forced pass puts each of them under its parent if that parent is known, and
  // under the root otherwise.
  for (;;) {
    std::set<int> Dodane;
    bool Odlozone = false;
    for (const TWiersz& W : Rzedy) {
      if (W.AsId < 0 || Mapa.count(W.AsId)) continue;
      THLVAsTreeNode* Rodzic = Korzen.get();
      if (W.Rodzic >= 0) {
        auto It = Mapa.find(W.Rodzic);
        if (!Wymuszony && (Dodane.count(W.Rodzic) || It == Mapa.end())) {
          Odlozone = true;
          continue;
        }
        if (It != Mapa.end()) Rodzic = It->second;
      }
      std::array<int, 5> L{};
      if (ZLicznikami) {
        auto It = FLiczniki.find(W.AsId);
        if (It != FLiczniki.end()) L = It->second;
      }
      THLVAsTreeNode* N = Rodzic->DodajDziecko(W.AsId, W.Nazwa, ZBezPodasortymentow, L[0], L[1], L[2], L[3], L[4],
                                               Rozwiniete.Contains(W.AsId), IndeksWezlow.Contains(W.AsId));
      Mapa[W.AsId] = N;
      Dodane.insert(W.AsId);
      void* Stary;
      int Ix = IndeksWezlow.IndexOf(W.AsId, &Stary);
      if (Ix >= 0) IndeksWezlow.SetPointers(Ix, N);
      if (DoPokazania && PokazAsId >= 0 && W.AsId == PokazAsId) Pokaz = N;
    }
    if (!Odlozone || Wymuszony) break;
    if (Dodane.empty()) Wymuszony = true;
  }
  if (DoPokazania) {
    THLVAsTreeNode* N = Pokaz ? Pokaz : Korzen.get();
    // For a group with PokazBezPodasortymentow set, its own placeholder becomes the node to show,
    // so the group itself ends up expanded.
    if (N->Rodzaj == THLVAsTreeNode::rGrupa && PokazBezPodasortymentow) {
      THLVAsTreeNode* P = N->Dziecko(0);
      if (P && P->Rodzaj == THLVAsTreeNode::rBezPodasortymentow && P->AsId == N->AsId) N = P;
    }
    N->RozwinPrzodkow();
  }
}

void TDmHLVListaAsortymentow::PoOtwarciu(bool pelne) {
  // The counts must exist before the tree is built, because ZbudujDrzewo reads FLiczniki.
  WypelnijLiczniki();
  ZbudujDrzewo();
  TDmHLVListaElementow::PoOtwarciu(pelne);
}

bool TDmHLVListaAsortymentow::CzyMoznaOdswiezac() { return Wykazy->CzyZmienilySieAsortymenty(DataWczytania); }

void TDmHLVListaAsortymentow::SetPoleSortowania(const std::string& pole) {
  std::string Bylo = PoleSortowania;
  TDmHLVListaElementow::SetPoleSortowania(pole);
  // The load stamp is cleared only when the order really changed; setting the same value keeps it.
  if (PoleSortowania != Bylo) DataWczytania = 0;
}

void TDmHLVListaAsortymentow::SetSortowanieRosnace(bool rosnaco) {
  bool Bylo = SortowanieRosnace;
  TDmHLVListaElementow::SetSortowanieRosnace(rosnaco);
  // The same rule applies to the sort direction.
  if (SortowanieRosnace != Bylo) DataWczytania = 0;
}

std::unique_ptr<TDmHLVElement> TDmHLVListaAsortymentow::UtworzElement(TDmHLVElement*) {
  return TDmHLVWDBase::Utworz<TDmHLVAsortyment>(Wykazy);
}

bool TDmHLVListaAsortymentow::UsunElement(int id) {
  // Reports success once UsunAsortyment has returned.
  UsunAsortyment(Wykazy->BazaDanych, id);
  return true;
}

// ============================================================ shared tree

namespace {

// The node of asId in the program's shared tree, read again when the
// assortments changed since it was built.
THLVAsTreeNode* WezelWspolny(TDmHLVWDWykazy* wykazy, int asId) {
  // The shared list is created on first use.
  if (!wykazy->WspolnaListaAsortymentow)
    wykazy->WspolnaListaAsortymentow.Ustaw(TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(true, wykazy));
  TDmHLVListaAsortymentow* L = wykazy->WspolnaListaAsortymentow;
  THLVAsTreeNode* N = nullptr;
  // When the tree is stale, the index is reduced to this one id so that the refresh records its
  // node. Otherwise, or when the refresh did not find it, the current tree is searched.
  if (wykazy->CzyZmienilySieAsortymenty(L->DataWczytania)) {
    L->IndeksWezlow.Clear();
    L->IndeksWezlow.Add(asId, nullptr);
    L->Odswiez();
    void* P = nullptr;
    if (L->IndeksWezlow.Contains(asId, &P)) N = static_cast<THLVAsTreeNode*>(P);
  }
  if (!N && L->Korzen) N = L->Korzen->ZnajdzWezel(asId);
  return N;
}

}  // namespace

int PobierzPodasortymenty(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers& ids, int asId, bool zSoba) {
  ids.Clear();
  if (asId < 0) return 0;
  // With zSoba, the set holds asId itself first. An id not found in the tree leaves only that
  // entry, or an empty set without zSoba.
  if (zSoba) ids.Add(asId);
  if (THLVAsTreeNode* N = WezelWspolny(wykazy, asId)) N->PobierzPotomkow(ids);
  return ids.GetCount();
}

// Returns the names from the top level down to the node, joined by " / ", with the root left out;
// nazwa gets the node's own name. An unknown id gives "" and false.
std::string PelnaNazwaAsortymentu(TDmHLVWDWykazy* wykazy, int asId, bool& maPodasortymenty, std::string& nazwa) {
  maPodasortymenty = false;
  nazwa.clear();
  if (asId < 0) return "";
  THLVAsTreeNode* N = WezelWspolny(wykazy, asId);
  if (!N) return "";
  nazwa = N->Nazwa;
  maPodasortymenty = N->Rodzaj == THLVAsTreeNode::rGrupa;
  std::string Sciezka = N->Nazwa;
  for (THLVAsTreeNode* R = N->Rodzic; R && R->Rodzaj != THLVAsTreeNode::rKorzen; R = R->Rodzic)
    Sciezka = R->Nazwa + " / " + Sciezka;
  return Sciezka;
}

void SprawdzDomyslnyAsortyment(TDmHLVWDWykazy* wykazy) {
  TMCfgParam* Param = wykazy->ParametrKonfiguracji(ParDomyslnyAsortyment, true);
  int Id = Param->GetAsInteger();
  // Nothing is reloaded when the parameter, the shared id and the confirmed id all hold the same
  // non-negative id.
  if (Id >= 0 && Id == wykazy->WspolnyAsortymentId && Id == HLVPotwierdzonyDomyslnyAsortyment) return;
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, wykazy);
  Lista->SetPoleSortowania("AsId");
  Lista->SetSortowanieRosnace(true);
  Lista->Odswiez();
  // A negative or missing id is replaced by the lowest existing AsId. If no assortment exists, one
  // named "Domyślny" is created and saved. The parameter is written only in these cases.
  if (Id < 0 || !Lista->UstawSieNaElemencie(Id, -1)) {
    if (Lista->GetLiczbaElementow() > 0) {
      Lista->SetPozycja(0);
      Id = Lista->GetBiezaceId();
    } else {
      auto E = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(wykazy);
      E->SetNazwa("Domyślny");
      Id = E->Zapisz();
    }
    Param->SetAsInteger(Id);
  }
  wykazy->WspolnyAsortymentId = Id;
  HLVPotwierdzonyDomyslnyAsortyment = Id;
}
