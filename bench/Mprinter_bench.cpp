// A long printout: records laid out over pages with a header and a numbered
// footer, then exported as plain text. Time should grow linearly with pages.
//   build/bench/Mprinter_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "library/print/Mprinter.h"

namespace
{

std::unique_ptr<TMPrintBand> Band(const std::string &name, int width)
{
  auto band = std::make_unique<TMPrintBand>(nullptr);
  band->SetName(name);
  band->Styles()->Add();
  for (int i = 0; i < 3; ++i) {
    TMPrintColumn *c = band->Columns()->Add();
    c->SetTextWidth(width / 3);
    c->SetWidth(width * 20);
  }
  band->Rows()->Add()->SetTextHeight(1);
  for (int i = 0; i < 3; ++i) {
    TMPrintField *f = band->Fields()->Add();
    f->SetColBegin(band->Columns()->GetColumns(i));
    f->SetRowBegin(band->Rows()->GetRows(0));
    f->SetStyle(band->Styles()->GetStyles(0));
    f->SetTextFrame(0, 1);
  }
  return band;
}

void SetFieldText(TMPrintBand *band, int field, const std::string &text)
{
  TStringList l;
  l.Add(text);
  band->Fields()->GetFields(field)->SetLines(&l);
}

struct TPrintout {
  TMPrinter Printer{nullptr};
  std::unique_ptr<TMPrintBand> Header = Band("Naglowek", 60), Row = Band("Pozycja", 60), Footer = Band("Stopka", 60);
  explicit TPrintout(int rows)
  {
    Printer.PrintOptions = mpoText;
    SetFieldText(Header.get(), 0, "Cennik");
    Row->OnPlacement = [](TMPrintBand *b, TMPrintDocument *, const TMPrintRecordDescription &d) {
      SetFieldText(b, 0, std::to_string(d.RecordIndex + 1));
      SetFieldText(b, 1, "Towar " + std::to_string(d.RecordIndex * 7 % 1000));
      SetFieldText(b, 2, std::to_string(d.RecordIndex % 97) + ",50");
    };
    Footer->OnModification = [](TMPrintBand *b, TMPrintDocument *doc, const TMPrintRecordDescription &d) {
      SetFieldText(b, 0, std::to_string(d.PageIndex + 1) + " / " + std::to_string(doc->GetPageCount()));
    };
    Printer.OnBuildDoc = [this, rows](TMPrinter *, TMPrintDocument *doc) {
      doc->AddRecordsInOneColumn(rows, Row.get(), maLeftTop, Header.get(), maLeftTop, Footer.get(), maLeftTop, 0,
                                 "", nullptr, nullptr, true, 0);
      doc->CountAndModifyRecords(Footer.get());
    };
  }
};

void BM_LayOut(benchmark::State &state)
{
  TPrintout p(static_cast<int>(state.range(0)));
  for (auto _ : state) p.Printer.RebuildTextDoc();
  state.counters["pages"] = p.Printer.TextDoc()->GetPageCount();
  state.SetComplexityN(p.Printer.TextDoc()->GetPageCount());
}
BENCHMARK(BM_LayOut)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(
    benchmark::oN);

void BM_ExportPlainText(benchmark::State &state)
{
  TPrintout p(static_cast<int>(state.range(0)));
  p.Printer.RebuildTextDoc();
  const std::string file = "/tmp/hlv_bench_printout_" + std::to_string(state.range(0)) + ".txt";
  for (auto _ : state) p.Printer.ExportTextToFile(file, 0, -1);
  std::remove(file.c_str());
  state.counters["pages"] = p.Printer.TextDoc()->GetPageCount();
  state.SetComplexityN(p.Printer.TextDoc()->GetPageCount());
}
BENCHMARK(BM_ExportPlainText)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(
    benchmark::oN);

} // namespace

BENCHMARK_MAIN();
