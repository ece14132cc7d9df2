// The exchange file primitives on catalogue-sized data: parsing a state file
// of many products, a large order file and a hostile one nested too deeply,
// and comparing a dictionary list with its previous state.
#include <benchmark/benchmark.h>

#include "exchange/Iformate.h"
#include "exchange/Konfig.h"
#include "library/core/Qxml.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string StanTowarow(int ilosc) {
  std::string s = "<dane>\r\n\t<wykazy>\r\n\t\t<towary>\r\n";
  for (int i = 0; i < ilosc; ++i)
    s += "\t\t\t<towar>\r\n\t\t\t\t<towar_id>" + std::to_string(i) + "</towar_id>\r\n\t\t\t\t<nazwa>Towar &amp; " +
         std::to_string(i) + "</nazwa>\r\n\t\t\t\t<cena_detal>12.50</cena_detal>\r\n\t\t\t</towar>\r\n";
  return s + "\t\t</towary>\r\n\t</wykazy>\r\n</dane>\r\n";
}

void BM_ParseStateFile(benchmark::State& state) {
  const std::string plik = StanTowarow(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string s = plik;
    TQXmlNode n;
    n.Parse(s);
    benchmark::DoNotOptimize(n.GetChildCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plik.size()));
}
BENCHMARK(BM_ParseStateFile)->Arg(1000)->Arg(20000);

// Orders of a shop with Polish texts, about the given number of megabytes.
std::string PlikZamowien(size_t megabajty) {
  const std::string pozycja =
      "\t\t\t\t<pozycja>\r\n\t\t\t\t\t<towar_id>4711</towar_id>\r\n\t\t\t\t\t<ilosc>2</ilosc>\r\n"
      "\t\t\t\t\t<cena>12.50</cena>\r\n\t\t\t\t\t<uwagi>Pakowa\xE6 osobno, \xBF\xF3\xB3te pude\xB3ko</uwagi>\r\n"
      "\t\t\t\t</pozycja>\r\n";
  std::string s = "<dane>\r\n";
  for (int nr = 1; s.size() < megabajty * 1000000; ++nr) {
    s += "\t<zamowienie>\r\n\t\t<dok_id>" + std::to_string(nr) +
         "</dok_id>\r\n\t\t<kontrahent_id>17</kontrahent_id>\r\n\t\t<nazwa>Firma \xA3\xF3" "d\x9F &amp; syn</nazwa>\r\n"
         "\t\t<pozycje>\r\n";
    for (int i = 0; i < 8; ++i) s += pozycja;
    s += "\t\t</pozycje>\r\n\t</zamowienie>\r\n";
  }
  return s + "</dane>\r\n";
}

// An order file whose orders sit 250 elements deep, each level closed at the
// end: the reader refuses it for its depth.
std::string PlikWrogi(size_t megabajty) {
  std::string otwarcia, zamkniecia;
  for (int i = 1; i <= 250; ++i) {
    otwarcia += "<poziom" + std::to_string(i) + ">";
    zamkniecia = "</poziom" + std::to_string(i) + ">" + zamkniecia;
  }
  std::string srodek = PlikZamowien(megabajty);
  return otwarcia + srodek + zamkniecia;
}

void BM_ParseOrderFile(benchmark::State& state) {
  const std::string plik = PlikZamowien(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::string s = plik;
    TQXmlNode n;
    n.Parse(s);
    benchmark::DoNotOptimize(n.GetChildCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plik.size()));
}
BENCHMARK(BM_ParseOrderFile)->Arg(77)->Unit(benchmark::kMillisecond);

void BM_RefuseDeeplyNestedFile(benchmark::State& state) {
  const std::string plik = PlikWrogi(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::string s = plik;
    TQXmlNode n;
    try {
      n.Parse(s);
      state.SkipWithError("the nesting was not refused");
    } catch (const Exception& e) {
      benchmark::DoNotOptimize(e.Message.size());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plik.size()));
}
BENCHMARK(BM_RefuseDeeplyNestedFile)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CompareUnchangedList(benchmark::State& state) {
  const int ilosc = static_cast<int>(state.range(0));
  ListaDanych<DaneUzytkownika> poprzednia;
  for (int i = 0; i < ilosc; ++i)
    poprzednia.Dodaj(i, std::make_unique<DaneUzytkownika>(i, false, "u" + std::to_string(i), "Jan", "1"));
  for (auto _ : state) {
    ListaDanych<DaneUzytkownika> aktualna;
    for (int i = 0; i < ilosc; ++i)
      aktualna.Dodaj(i, std::make_unique<DaneUzytkownika>(i, false, "u" + std::to_string(i), "Jan", "1"));
    PorownajListy(aktualna, poprzednia, Uzytkownicy);
    benchmark::DoNotOptimize(aktualna.Ilosc());
  }
}
BENCHMARK(BM_CompareUnchangedList)->Arg(10000);

void BM_EscapeAndConvert(benchmark::State& state) {
  SkIntHLVKonfig k;
  k.PolskieZnaki = kpzUtf8;
  const std::string tekst = "Zażółć gęślą jaźń & <Łódź> \"cytat\"";
  for (auto _ : state) benchmark::DoNotOptimize(k.KodujPolskieZnaki(k.KodujZnakiXml(tekst)));
}
BENCHMARK(BM_EscapeAndConvert);

}  // namespace

BENCHMARK_MAIN();
