/*
 * Drives the assortment tree form for tests by calling its event handlers directly and pumping the
 * message queue, so a test sees what a user's keys, clicks, drags and timer ticks would cause.
 * TReka wraps one form and answers the RekaDrzewka questions, and a reload function given to it
 * decides how the host refreshes the list. ZDrzewkiem builds a host window around a new form,
 * wires the form's selection and move events to the hand and to the test's vector, then passes the
 * hand to the work function. DrzewkoOkna and TOknoTowarow wrap tree forms that already sit inside
 * list windows. Timers are stopped or fired by hand, and Now() is replaced through SetNowFunction.
 */
#include "tests/backoffice/dictionaries/DrzewkoAsortymentowTestUtil.h"

#include <memory>

#include "backoffice/dictionaries/articles/Fhlvastr.h"
#include "backoffice/dictionaries/articles/Fhlvwyax.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

namespace hlvtest {

namespace {

// Both colour outputs start at this value, so a colour the handler leaves untouched comes back as
// this value and not as a real colour.
const int NieZmieniony = 0x7F7F7F7F;

// Holds a raw pointer to the form, which the caller keeps alive while the hand is used; its two
// counters are raised only by lambdas that ZDrzewkiem installs.
class TReka : public RekaDrzewka {
 public:
  TReka(TFmHLVDrzewkoAsortymentow* F, std::function<void()> Przeladuj) : F(F), Przeladuj(std::move(Przeladuj)) {}
  // Drops the clock function that Zegar may have installed, so a faked Now() does not outlive the
  // hand.
  ~TReka() override { SetNowFunction(nullptr); }

  TMTextGrid* G() { return F->GrAsortymenty; }
  // Maps a header section name to a grid column: -1 when the section is missing or inactive,
  // otherwise its index among the active sections.
  int Kolumna(const char* Sekcja) {
    TMSection* S = F->HdAsortymenty->Sections()->Find(Sekcja);
    return S && S->Active() ? F->HdAsortymenty->GetActiveIndexOfSection(S->Index()) : -1;
  }
  // A point in column 0 of row W, 20 px left of the cell's right edge and halfway down; e.g. a
  // cell with top 40 and height 20 gives Y 50. The mouse helpers aim here to hit the row's text
  // rather than its tree lines.
  TPoint Tekst(int W) {
    const TRect R = G()->CellRect(0, W);
    return TPoint(R.Right - 20, R.Top + R.Height() / 2);
  }

  // Each row is 2 spaces per level, the node name, and "~" when shaded; e.g. "Xab" at level 2,
  // shaded, gives "    Xab~".
  std::vector<std::string> Wiersze() override {
    std::vector<std::string> W;
    for (const auto& R : F->Wiersze())
      W.push_back(std::string(size_t(R->Poziom) * 2, ' ') + R->Wezel->Nazwa + (R->Cieniowanie ? "~" : ""));
    return W;
  }
  // Linear search from the top, so a repeated name, such as a pseudo-node, yields its first row.
  int Wiersz(const std::string& Nazwa) override {
    const auto& W = F->Wiersze();
    for (size_t i = 0; i < W.size(); ++i)
      if (W[i]->Wezel->Nazwa == Nazwa) return int(i);
    return -1;
  }
  // Reads through the grid's own GetText handler, so suspension and blank cells come back as the
  // form would draw them.
  std::string Komorka(const char* Sekcja, int W) override {
    const int K = Kolumna(Sekcja);
    if (K < 0) return "";
    std::string T;
    F->GrAsortymentyGetText(nullptr, K, W, T);
    return T;
  }
  int Biezacy() override { return G()->SelRow(); }
  void Aktywuj() override {
    F->AktywujKontrolke(G());
    // Lets messages posted by the activation run before the test checks the result.
    Application->ProcessMessages();
  }
  void Ustaw(int W) override {
    G()->SetSelRow(W);
    Application->ProcessMessages();
  }
  void Rozwin(int W, bool R) override {
    // Sel is an output the handler may set; its value is ignored here.
    int Sel = -1;
    F->GrAsortymentyExpandOrCollapseTreeBranch(nullptr, W, Sel, R);
  }
  void Enter(bool Ctrl) override {
    // Dalej starts true and is passed in; whatever the handler leaves in it is ignored.
    bool Dalej = true;
    F->ObsluzEnter(G(), Dalej, Ctrl);
    Application->ProcessMessages();
  }
  void Dwuklik(int W) override {
    G()->SetSelRow(W);  // the press moved the row
    // The double click is expressed as ssDouble in the shift state passed to the cell click
    // handler for column 0.
    F->GrAsortymentyCellClick(nullptr, 0, W, 0, 0, mbLeft, TShiftState() << ssDouble);
    Application->ProcessMessages();
  }
  void KliknijNaglowek(const char* Sekcja) override {
    F->HdAsortymentySectionClick(nullptr, F->HdAsortymenty->Sections()->Find(Sekcja), mbLeft, TShiftState());
  }
  // Each character goes through the key-press handler on its own, so "\b" acts as a backspace and
  // a refused letter leaves the following ones to carry on.
  void Pisz(const std::string& Znaki) override {
    for (char Z : Znaki) {
      char K = Z;
      F->GrAsortymentyKeyPress(nullptr, K);
    }
  }
  // The key-down handler can clear Obsluzy to pass the key on; the code is then typed as its
  // character, e.g. ' ' becomes Pisz(" ").
  void Klawisz(unsigned short Kod) override {
    bool Obsluzy = true;
    F->GrAsortymentyCanProcessKeyDown(nullptr, Obsluzy, Kod, TShiftState());
    if (!Obsluzy) Pisz(std::string(1, char(Kod)));
  }
  std::string Szukany() override { return F->SzukanyTekst(); }
  bool LiniaSzukaniaWidoczna() override { return F->GrZnajdz->Visible(); }
  bool Znajdz(bool TylkoSprawdz, bool WPrzod) override { return F->ZnajdzAsortyment(TylkoSprawdz, WPrzod); }
  void ZegarSzukania() override { F->TimerKasowaniePrzeszukiwarkiTimer(nullptr); }
  void Wyjdz() override { F->GrAsortymentyExit(nullptr); }
  // Both colour methods call GetColors for column 0 and keep only one of its two outputs.
  unsigned KolorTekstu(int W, bool Z) override {
    TColor B = TColor(NieZmieniony), T = TColor(NieZmieniony);
    F->GrAsortymentyGetColors(nullptr, 0, W, B, T, Z);
    return unsigned(T);
  }
  unsigned KolorTla(int W, bool Z) override {
    TColor B = TColor(NieZmieniony), T = TColor(NieZmieniony);
    F->GrAsortymentyGetColors(nullptr, 0, W, B, T, Z);
    return unsigned(B);
  }
  // "" unless the row's edit style is mesLeftCheck; otherwise C (ticked), Sz (partly) and E
  // (enabled) build the code, e.g. C false, Sz true, E false gives "?-".
  std::string Pole(int W) override {
    TMEditStyle S = mesStatic;
    bool A = true;
    F->GrAsortymentyGetEditStyle(nullptr, 0, W, S, A);
    if (S != mesLeftCheck) return "";
    bool C = false, E = false, Sz = false;
    F->GrAsortymentyGetCheckStateEx(nullptr, 0, W, C, E, Sz);
    return std::string(C ? "x" : Sz ? "?" : ".") + (E ? "" : "-");
  }
  void KliknijPole(int W) override {
    bool C = false, E = false, Sz = false;
    F->GrAsortymentyGetCheckStateEx(nullptr, 0, W, C, E, Sz);
    // Down is the opposite of the present tick, so a click on a ticked box asks to untick it.
    bool Down = !C;
    F->GrAsortymentyButtonClick(nullptr, 0, W, Down);
  }
  std::string Razem(const char* Sekcja) override {
    // "-" when the totals grid is hidden; "" when the section has no active column.
    if (!F->GrRazemKodow->Visible()) return "-";
    const int K = Kolumna(Sekcja);
    std::string T;
    if (K >= 0) F->GrRazemKodowGetText(nullptr, K, 0, T);
    return T;
  }
  bool Wytnij(bool T) override { return F->WytnijAsortyment(T); }
  bool Wklej(bool T) override { return F->WklejAsortyment(T); }
  bool AnulujWyciecie() override { return F->AnulujWyciecie(false); }
  int Wyciety() override { return F->WycietyAsId(); }
  // With NaDrzewie the press lands 4 px into the cell, on the tree lines; success needs both a
  // dragged AsId recorded by the form and the grid in drag mode.
  bool Chwyc(int W, bool NaDrzewie) override {
    TPoint P = Tekst(W);
    if (NaDrzewie) P.X = G()->CellRect(0, W).Left + 4;
    SendMouseDown(G(), P.X, P.Y);
    SendMouseMove(G(), P.X, P.Y + 10, TShiftState() << ssLeft);
    Application->ProcessMessages();
    return F->PrzeciaganyAsId() >= 0 && G()->Dragging();
  }
  bool Akceptuje(int W) override {
    const TPoint P = Tekst(W);
    // The pointer is moved first so the grid's drag position matches, then DragOver says whether a
    // drop there would be taken.
    SendMouseMove(G(), P.X, P.Y, TShiftState() << ssLeft);
    bool A = false;
    F->GrAsortymentyDragOver(nullptr, G(), P.X, P.Y, dsDragMove, A);
    return A;
  }
  void Upusc(int W, double Ms) override {
    // The clock is set before the release, so the form measures press-to-release against Ms; e.g.
    // a press at 1000 and Upusc at 1600 gives 600 ms.
    Zegar(Ms);
    const TPoint P = Tekst(W);
    SendMouseMove(G(), P.X, P.Y, TShiftState() << ssLeft);
    SendMouseUp(G(), P.X, P.Y);
    Application->ProcessMessages();
  }
  int TikPrzeciagania(int W, int X, int Y) override {
    // With a row, only Y is replaced by that row's middle; X stays as given. The top row is
    // returned so a test can follow scrolling tick by tick.
    if (W >= 0) {
      const TRect R = G()->CellRect(0, W);
      Y = R.Top + R.Height() / 2;
    }
    PlaceCursorOver(G(), X, Y);
    F->TmDragTimer(nullptr);
    return G()->TopRow();
  }
  unsigned PikselDrzewa(bool ZGory, bool WDol, bool Wlasny, bool Dzieci, bool Rozwiniety, int X, int Y) override {
    // Paints one level-0 cell into a fresh 16 x 20 bitmap, with the last two paint flags false,
    // and samples one pixel.
    TBitmap B(16, 20);
    F->GrAsortymentyPaintTreeStructure(nullptr, B.Canvas(), TRect(0, 0, 16, 20), 0, ZGory, WDol, Wlasny, Dzieci,
                                       Rozwiniety, false, false);
    return unsigned(B.Canvas()->Pixels(X, Y));
  }
  int WysokoscSiatki() override { return G()->ClientHeight(); }
  // Width is (level + 1) * 16, e.g. 32 for a level 1 row, and 0 for a row out of range.
  int SzerokoscDrzewa(int W) override {
    for (size_t i = 0; i < F->Wiersze().size(); ++i)
      if (int(i) == W) return (F->Wiersze()[i]->Poziom + 1) * 16;
    return 0;
  }
  void Zegar(double Ms) override {
    // Now() becomes a fixed base day plus Ms turned into a fraction of a day, so equal Ms always
    // give equal times.
    SetNowFunction([Ms] { return TDateTime(45000.0 + Ms / MSecsPerDay); });
  }
  void Zablokuj() override { F->ZablokujOdswiezanie(false); }
  void Odblokuj() override { F->OdblokujOdswiezanie(); }
  bool Zablokowane() override { return F->CzyZablokowane(); }
  // Runs the reload function chosen by whoever built the hand.
  void OdswiezListe() override { Przeladuj(); }
  int ZmianAsortymentu() override { return Asortymentu; }
  int ZmianZaznaczenia() override { return Zaznaczenia; }
  bool ZrzutPng(const std::string& Plik) override {
    Application->ProcessMessages();
    return GrabToPng(F->FormaGlowna(), Plik);
  }

  TFmHLVDrzewkoAsortymentow* F;
  std::function<void()> Przeladuj;
  // Counts of OnZmianaAsortymentu and OnZmianaZaznaczenia calls; only ZDrzewkiem increments them.
  int Asortymentu = 0, Zaznaczenia = 0;
};

void OdswiezKontrolki(TFmHLVDrzewkoAsortymentow* F) {
  // Pushes the data into the header, the tree grid and the totals grid, in that order.
  for (TWinControl* K : {static_cast<TWinControl*>(F->HdAsortymenty), static_cast<TWinControl*>(F->GrAsortymenty),
                         static_cast<TWinControl*>(F->GrRazemKodow)})
    F->DaneDoKontrolki(K);
}

}  // namespace

void ZDrzewkiem(TDmHLVListaAsortymentow* Lista, OpcjeDrzewka Opcje, std::vector<int>* Zaznaczone,
                const std::function<void(RekaDrzewka&)>& Praca) {
  // The host is an 800 px wide form of the requested height, with a client-aligned panel that
  // parents the tree form.
  std::unique_ptr<TForm> Gospodarz(new TForm(nullptr));
  Gospodarz->SetBounds(0, 0, 800, Opcje.Wysokosc);
  auto* Panel = new TPanel(Gospodarz.get());
  Panel->SetParent(Gospodarz.get());
  Panel->SetAlign(alClient);
  auto F = std::make_unique<TFmHLVDrzewkoAsortymentow>(nullptr, nullptr, nullptr, Panel, Lista);
  // Wybor is the host's selection set; the given AsIds enter it as (-1, AsId) pairs.
  TQelSetOfCoords Wybor(100);
  if (Zaznaczone)
    for (int Id : *Zaznaczone) Wybor.Add(-1, Id);
  // Reloads as the list window does: the remembered path's ancestors open.
  TReka R(F.get(), [&] {
    // Suspended while the node index is rebuilt and the list refreshed.
    F->ZablokujOdswiezanie(true);
    Lista->IndeksWezlow.Clear();
    TQelListOfIntegers& Sciezka = F->SciezkaBiezacego();
    // The index gets the current node's path up to its first negative id, so the refreshed list
    // reopens those ancestors.
    for (int i = 0; i < Sciezka.GetCount() && Sciezka.GetValues(i) >= 0; ++i)
      Lista->IndeksWezlow.Add(Sciezka.GetValues(i), nullptr);
    try {
      Lista->Odswiez();
    } catch (...) {
      F->OdblokujOdswiezanie();
      throw;
    }
    F->OdblokujOdswiezanie();
    // After the reload the search text is shortened, as the rename test shows: "Soki i" becomes
    // "Soki".
    F->SkrocSzukanyTekst();
  });
  F->SzukanieWlaczone = Opcje.Szukanie;
  F->GrAsortymenty->SetReadOnly(Opcje.TylkoDoOdczytu);
  F->OnZmianaAsortymentu = [&](TObject*, bool) { ++R.Asortymentu; };
  if (Opcje.Zaznaczanie) {
    // The form reads the set through this pointer on request; Wybor lives for the whole call.
    F->OnPobierzZaznaczenie = [&](TObject*, TQelSetOfCoords*& Z) { Z = &Wybor; };
    // Copies the set back into the vector: the Y of each pair the set yields, in set order.
    F->OnZmianaZaznaczenia = [&](TObject*) {
      ++R.Zaznaczenia;
      if (!Zaznaczone) return;
      Zaznaczone->clear();
      int X = 0, Y = 0;
      for (int i = 0; i < Wybor.GetCount(); ++i)
        if (Wybor.GetValues(i, X, Y)) Zaznaczone->push_back(Y);
    };
  }
  // Only with this hook can branches be cut or dragged, as the move tests show.
  if (Opcje.Przenoszenie) F->OnOdswiezPoPrzeniesieniu = [&](TObject*) { R.Przeladuj(); };
  Gospodarz->Show();
  // Showing starts the search timer; the test gives the ticks.
  if (!F->TimerKasowaniePrzeszukiwarki->Enabled()) throw std::logic_error("the search timer did not start");
  // Disabled so that only ZegarSzukania ticks it.
  F->TimerKasowaniePrzeszukiwarki->SetEnabled(false);
  // Builds the tree, fills the controls and focuses the grid, running the queue after each step so
  // the grid is ready when Praca starts.
  F->OdswiezDrzewko();
  OdswiezKontrolki(F.get());
  Application->ProcessMessages();
  F->GrAsortymenty->SetFocus();
  Application->ProcessMessages();
  Praca(R);
  // Destroys the tree form while R and the host window still exist.
  F.reset();
}

void DrzewkoOkna(RekaKarty& K, const std::function<void(RekaDrzewka&)>& Praca) {
  // Throws unless K's window is the assortment list window with tree; the hand reloads through
  // that window's Odswiez(true).
  auto* O = dynamic_cast<TFmHLVWykazAsortymentowZDrzewkiem*>(K.Okno());
  if (!O) throw std::logic_error("not the assortment list window with tree");
  TReka R(O->Drzewko.get(), [O] { O->Odswiez(true); });
  Praca(R);
}

std::vector<int> ZaznaczoneWOknie(RekaKarty& K) {
  // Empty when K's window is not a TFmHLVWykazElementow; otherwise the Y of each pair its
  // selection yields.
  auto* O = dynamic_cast<TFmHLVWykazElementow*>(K.Okno());
  std::vector<int> W;
  int X = 0, Y = 0;
  for (int i = 0; O && i < O->Zaznaczenie->GetCount(); ++i)
    if (O->Zaznaczenie->GetValues(i, X, Y)) W.push_back(Y);
  return W;
}

namespace {

class TOknoTowarow : public OknoTowarowZDrzewkiem {
 public:
  // F is the owner of the tree's grid, or nullptr when the window has no tree; R is built even
  // then, which is why Drzewko() checks F.
  explicit TOknoTowarow(TFmHLVWykazTowarow* O)
      : O(O),
        F(O->FDrzewko ? dynamic_cast<TFmHLVDrzewkoAsortymentow*>(O->FDrzewko->GrAsortymenty()->Owner()) : nullptr),
        R(F, [O] { O->Odswiez(true); }) {}
  ~TOknoTowarow() override { SetNowFunction(nullptr); }
  RekaDrzewka& Drzewko() override {
    if (!F) throw std::logic_error("no tree form in the product list window");
    return R;
  }
  // True only when the tree form's parent is the window's assortment panel.
  bool CzyDrzewoWbudowane() override { return F && F->Parent() == O->PanAsortymenty; }
  std::pair<int, bool> Filtr() override {
    auto* L = static_cast<TDmHLVListaTowarow*>(O->Lista);
    return {L->FAsId, L->FBezPodasortymentow};
  }
  int WierszyTowarow() override { return O->Lista->GetLiczbaElementow(); }
  void Tik(double Ms) override {
    // Sets the clock, then fires the window's tree-change timer handler directly.
    R.Zegar(Ms);
    O->TmZmianaAsTimer(O->TmZmianaAs);
  }
  bool Klik(const char* N) override {
    bool Handled = false;
    // Finds the status-bar button by name and returns whether the click handler reported it
    // handled.
    O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  bool Widoczny(const char* N) override {
    // The state refresh runs first so visibility follows the current row; an unknown button gives
    // false.
    O->OdswiezStan();
    TMStatusButton* P = O->StatBar->FindButton(N);
    return P && P->Visible();
  }
  bool ZrzutPng(const std::string& Plik) override {
    Application->ProcessMessages();
    return GrabToPng(O, Plik);
  }

 private:
  TFmHLVWykazTowarow* O;
  TFmHLVDrzewkoAsortymentow* F;
  TReka R;
};

}  // namespace

void ZOknemTowarowZDrzewkiem(TDmHLVListaTowarow* Lista, const std::function<void(OknoTowarowZDrzewkiem&)>& Praca) {
  // Opens the window as its list does, shows it and runs the queue before wrapping it; R is
  // destroyed before the window when the function returns.
  std::unique_ptr<TFmHLVWykazTowarow> O(static_cast<TFmHLVWykazTowarow*>(Lista->UtworzOknoWykazu(0)));
  O->OtworzWykaz(true);
  O->Show();
  Application->ProcessMessages();
  TOknoTowarow R(O.get());
  Praca(R);
}

}  // namespace hlvtest
