// The filter catalogue: generated definitions (five parameters each, in 40 folders) read into the
// model, beside splitting the same bytes into lines, which is the limit of any line reader.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>

#include "frov_qt/filters/filters_model.h"
#include "frov_qt/filters/filters_model_reader.h"

namespace {

constexpr int Folders = 40;

QByteArray definitions(int filters) {
  QByteArray text;
  for (int f = 0; f < filters; ++f) {
    if (f % (filters / Folders) == 0) text += "#@gui <b>Folder " + QByteArray::number(f / (filters / Folders)) + "</b>\n";
    const QByteArray n = QByteArray::number(f);
    text += "#@gui Filter " + n + " : fx_filter_" + n + ", fx_filter_" + n + "_preview(0)+\n";
    text += "#@gui : Amplitude = float(50,0,100)\n";
    text += "#@gui : Iterations = int(3,1,10)\n";
    text += "#@gui : Smooth = bool(1)\n";
    text += "#@gui : Channel(s) = choice(\"All\",\"RGB\",\"Luminance\")\n";
    text += "#@gui : sep = separator()\n";
    text += "fx_filter_" + n + " :\n  fv_invert\n\n";
  }
  return text;
}

void BM_TextToModel(benchmark::State &state) {
  QByteArray text = definitions((int)state.range(0));
  FiltersModel model;
  for (auto _ : state) {
    model.clear();
    FiltersModelReader(model).parseFiltersDefinitions(text);
    benchmark::DoNotOptimize(model.filterCount());
  }
  if (model.filterCount() != state.range(0)) state.SkipWithError("wrong filter count");
  state.SetBytesProcessed((int64_t)state.iterations() * text.size());
}

void BM_SplitIntoLines(benchmark::State &state) {
  const QByteArray text = definitions((int)state.range(0));
  for (auto _ : state) {
    const QList<QByteArray> lines = text.split('\n');
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetBytesProcessed((int64_t)state.iterations() * text.size());
}

BENCHMARK(BM_TextToModel)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SplitIntoLines)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  // Plain texts of names go through a text document, which needs a GUI application.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("FROV");
  QCoreApplication::setApplicationName("frov_qt_catalogue_bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
