// The custom grid on long lists, offscreen: painting a screenful and moving
// through the rows cost what shows, not the row count. Each case runs on a
// grid of 1,000 and of 100,000 rows; the times should match. The data grid
// cases do the same over a query of that many records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "library/controls/Qelgrid.h"
#include "library/controls/Ucstgrid.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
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

// A data grid over a query of many records: painting reads the records on
// show (each cell in its own position bracket) and leaves the position alone.
struct DataWindow {
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TKMQuery> Query;
  TMDataGrid *Grid = nullptr;
  explicit DataWindow(int rows)
  {
    Query = std::make_unique<TKMQuery>(nullptr);
    Query->SetOpenEmpty(true);
    Query->SetCachedUpdates(true);
    const char *names[] = {"Id", "Kod", "Nazwa", "Ilosc", "Cena"};
    for (const char *n : names) Query->Fields()->Add()->SetName(n);
    Query->Open();
    Query->BeginUpdate();
    for (int r = 0; r < rows; ++r) {
      Query->Append();
      for (int c = 0; c < 5; ++c) (*Query->Fields())[c]->SetAsString(std::to_string(c * 1000003 + r));
    }
    Query->EndUpdate();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    auto *header = new TMHeader(Form.get());
    header->SetParent(Form.get());
    int i = 0;
    for (int size : {60, 90, 250, 90, 90}) {
      TMSection *s = header->Sections()->Add();
      s->SetSize(size);
      s->SetName(names[i++]);
    }
    Grid = new TMDataGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetAlign(alClient);
    Grid->SetHeader(header);
    Grid->SetDataSet(Query.get());
    Form->Show();
    Grid->SetFocus();
    Application->ProcessMessages();
  }
};

void BM_DataGridPaintScreenful(benchmark::State &state)
{
  DataWindow w(static_cast<int>(state.range(0)));
  w.Grid->SetSelRow(w.Grid->Rows() / 2);
  const int before = w.Query->GetPosition();
  for (auto _ : state) w.Grid->Repaint();
  if (w.Query->GetPosition() != before) state.SkipWithError("painting moved the dataset");
}
BENCHMARK(BM_DataGridPaintScreenful)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DataGridPageDownAndPaint(benchmark::State &state)
{
  DataWindow w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (w.Grid->SelRow() == w.Grid->Rows() - 1) w.Grid->Navigate(mgnFirstRow);
    w.Grid->Navigate(mgnPageDown);
    w.Grid->Repaint();
  }
}
BENCHMARK(BM_DataGridPageDownAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
