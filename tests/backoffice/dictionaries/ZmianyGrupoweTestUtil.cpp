/*
 * Test-side wrappers that forward to the group changes of products, product cloning and the
 * product type filter, plus helpers that drive their windows from a test. PrzerwijPostep replaces
 * the clock and queues an answer for the next progress window: it moves time on until the window
 * shows, presses its abort button once and pumps messages until the window closes. ZbierajBledy
 * sends shown errors into a vector, or restores the default handler when given null. The
 * type-filter helpers all reach the open drop-down through Filtr, so they need the window
 * WybierzTypy opened to be the one RekaKarty holds.
 */
#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"

#include <chrono>
#include <memory>

#include "backoffice/dictionaries/articles/Fhlvftpt.h"
#include "backoffice/dictionaries/articles/Fhlvgdku.h"
#include "backoffice/dictionaries/articles/Fhlvkltw.h"
#include "backoffice/dictionaries/articles/Fhlvrdnk.h"
#include "backoffice/dictionaries/articles/Fhlvwypf.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelgrid.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

bool ZmianaDrukarkiKuchennej(TDmHLVWDWykazy* W, TQelSetOfIntegers* Z, int B) {
  return GrupowaZmianaDrukarkiKuchennej(W, Z, B);
}

bool ZmianaProfiluPrtMag(TDmHLVWDWykazy* W, TQelSetOfIntegers* Z, int B) { return GrupowaZmianaProfiluPrtMag(W, Z, B); }

// Returns true only when Operacja throws EAbort. The operation's own bool result is dropped, and
// any other exception reaches the caller.
bool CichoPrzerwana(bool (*Operacja)(TDmHLVWDWykazy*, TQelSetOfIntegers*, int), TDmHLVWDWykazy* W, TQelSetOfIntegers* Z,
                    int B) {
  try {
    Operacja(W, Z, B);
  } catch (const EAbort&) {
    return true;
  }
  return false;
}

std::string TytulKomunikatu() {
  // Gives an empty string when no message box was recorded, so a test can compare captions without
  // checking the count first.
  return Application->MessageBoxes.empty() ? std::string() : Application->MessageBoxes.back().Caption;
}

void PrzerwijPostep(std::atomic<bool>* Przerwane) {
  // Offset in days added to the replaced clock; it is shared so the window answerer can grow it
  // while the clock lambda reads it.
  auto Przesuniecie = std::make_shared<std::atomic<double>>(0);
  const TDateTime Start = Now();
  // The replacement clock runs at real speed from this call: Start plus the elapsed steady-clock
  // seconds over 86400, plus the offset. After 3 s and two advances it reads Start + 3/86400 +
  // 122/86400.
  SetNowFunction([Przesuniecie, Start, Zegar = std::chrono::steady_clock::now()] {
    const std::chrono::duration<double> Minelo = std::chrono::steady_clock::now() - Zegar;
    return TDateTime(Start + Minelo.count() / 86400.0 + Przesuniecie->load());
  });
  hlvtest::AnswerWaitWindow([Przerwane, Przesuniecie](TCustomForm* F) {
    auto* P = hlvtest::WindowAs<TFmHLVProgress>(F);
    while (P->ModalResult() == 0) {
      // Each pass while the window is still hidden moves the clock 61 seconds on, so the window's
      // own timing sees time pass and brings it out.
      if (P->GetUkryte()) *Przesuniecie = Przesuniecie->load() + 61.0 / 86400;
      // The abort is pressed once, and only after the window is visible; setting Przerwane both
      // tells the test and stops a second press.
      if (!*Przerwane && !P->GetUkryte()) {
        bool Obsluzono = false;
        P->StatBarButtonClick(P, P->StatBar->FindButton("Przerwij"), Obsluzono);
        *Przerwane = true;
      }
      // Messages are pumped so the window's work and its reaction to the abort go on; the loop
      // ends once ModalResult is nonzero.
      Application->ProcessMessages();
      Sleep(2);
    }
    // The real clock is restored before the result is returned, so code after the window sees
    // normal time.
    SetNowFunction(nullptr);
    return P->ModalResult();
  });
}

bool ZmianaRabatowNaKasach(TDmHLVWDWykazy* W, TQelSetOfIntegers* Z) { return GrupowaZmianaRabatowNaKasach(W, Z); }

void ZbierajBledy(std::vector<std::string>* Bledy) {
  if (!Bledy) {
    EMException::SetShowHandler(nullptr);
    return;
  }
  EMException::SetShowHandler([Bledy](const std::exception* E) { Bledy->push_back(E ? E->what() : "?"); });
}

bool KlonowanieTowarow(int& Strata, int IleTowarow) { return ParametryKlonowaniaTowarow(Strata, IleTowarow); }

std::string OpisTypow(TDmHLVListaTowarow* Lista, bool& Aktywny) { return OpisFiltruTypowTowarow(Lista, Aktywny); }

bool WybierzTypy(TDmHLVListaTowarow* Lista, bool& Zwiniete, int& Gorny, int& Wybrany) {
  return WybierzTypyTowarow(Lista, Zwiniete, Gorny, Wybrany, 100, 200, 180, TRect(300, 180, 320, 200));
}

namespace {

TFmHLVFiltrTypyTowarow* Filtr(RekaKarty& K) { return dynamic_cast<TFmHLVFiltrTypyTowarow*>(K.Okno()); }

}  // namespace

std::string WierszeTypow(RekaKarty& K) {
  TFmHLVFiltrTypyTowarow* F = Filtr(K);
  std::string Wynik;
  for (int W = 0; W < F->GrTree->Rows(); ++W) {
    std::string T;
    F->GrTree->OnGetText(F->GrTree, 0, W, T);
    bool Ch = false, En = false, Gr = false;
    F->GrTree->OnGetCheckStateEx(F->GrTree, 0, W, Ch, En, Gr);
    // Gr is tested before Ch, so a row that reports both shows "~".
    Wynik += (W ? "|" : "") + T + " " + (Gr ? "~" : Ch ? "x" : "-") + (En ? "" : "!");
  }
  return Wynik;
}

void KliknijTyp(RekaKarty& K, int Wiersz, bool Stan) {
  TFmHLVFiltrTypyTowarow* F = Filtr(K);
  F->GrTree->OnButtonClick(F->GrTree, 0, Wiersz, Stan);
}

void RozwinTypy(RekaKarty& K, bool Rozwin) {
  TFmHLVFiltrTypyTowarow* F = Filtr(K);
  // The selected index is read first and set again afterwards, so expanding or collapsing cannot
  // leave another index selected.
  int Sel = F->GrTree->SelRow();
  F->GrTree->OnExpandOrCollapseTreeBranch(F->GrTree, 0, Sel, Rozwin);
  F->GrTree->SetSelRow(Sel);
}

int WybranyTyp(RekaKarty& K) { return Filtr(K)->GrTree->SelRow(); }
void UstawWybranyTyp(RekaKarty& K, int Wiersz) { Filtr(K)->GrTree->SetSelRow(Wiersz); }

void MyszTypow(RekaKarty& K, int XDol, int YDol, int XGora, int YGora) {
  TFmHLVFiltrTypyTowarow* F = Filtr(K);
  // The form's mouse handlers take client points, so both screen points are converted first; the
  // left button is held during press and move and released at the second point.
  const TPoint D = F->ScreenToClient(TPoint(XDol, YDol)), G = F->ScreenToClient(TPoint(XGora, YGora));
  F->FormMouseDown(F, mbLeft, TShiftState() << ssLeft, D.X, D.Y);
  F->FormMouseMove(F, TShiftState() << ssLeft, G.X, G.Y);
  F->FormMouseUp(F, mbLeft, TShiftState(), G.X, G.Y);
}

}  // namespace hlvtest
