// The custom grid on long lists, offscreen: painting a screenful and moving
// through the rows cost what shows, not the row count. Each case runs on a
// grid of 1,000 and of 100,000 rows; the times should match.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "library/controls/Ucstgrid.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/Forms.h"

namespace {

struct ListWindow {
  std::unique_ptr<TForm> Form;
  TMCustomGrid *Grid = nullptr;
  explicit ListWindow(int rows)
  {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    auto *header = new TMHeader(Form.get());
    header->SetParent(Form.get());
    for (int size : {60, 90, 250, 90, 90}) header->Sections()->Add()->SetSize(size);
    Grid = new TMCustomGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetAlign(alClient);
    Grid->SetStyle(mgsRowSelect);
    Grid->SetMode(mgmStatic);
    Grid->OnGetText = [](TObject *, int c, int r, std::string &t) { t = std::to_string(c * 1000003 + r); };
    Grid->SetHeader(header);
    Grid->SetRows(rows);
    Form->Show();
    Grid->SetFocus();
    Application->ProcessMessages();
  }
};

void BM_PaintScreenful(benchmark::State &state)
{
  ListWindow w(static_cast<int>(state.range(0)));
  w.Grid->SetSelRow(w.Grid->Rows() / 2);
  for (auto _ : state) w.Grid->Repaint();
}
BENCHMARK(BM_PaintScreenful)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PageDownAndPaint(benchmark::State &state)
{
  ListWindow w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (w.Grid->SelRow() == w.Grid->Rows() - 1) w.Grid->Navigate(mgnFirstRow);
    w.Grid->Navigate(mgnPageDown);
    w.Grid->Repaint();
  }
}
BENCHMARK(BM_PageDownAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DownKeyAtTheEnd(benchmark::State &state)
{
  ListWindow w(static_cast<int>(state.range(0)));
  w.Grid->Navigate(mgnLastRow);
  for (auto _ : state) {
    w.Grid->Navigate(mgnUp);
    w.Grid->Navigate(mgnDown);
  }
}
BENCHMARK(BM_DownKeyAtTheEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ScrollBarDrag(benchmark::State &state)
{
  ListWindow w(static_cast<int>(state.range(0)));
  int pos = 0;
  for (auto _ : state) {
    pos = (pos + 997) % w.Grid->Rows();
    w.Grid->Scroll(SB_VERT, SB_THUMBPOSITION, pos);
    w.Grid->Repaint();
  }
}
BENCHMARK(BM_ScrollBarDrag)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
