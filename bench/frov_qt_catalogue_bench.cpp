// The filter catalogue: generated definitions (five parameters each, in 40 folders) read into the
// model, beside splitting the same bytes into lines, which is the limit of any line reader; and one
// search keystroke over the catalogue and 50 faves, the tree rebuilt and shown offscreen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>

#include "frov_qt/filters/filters_model.h"
#include "frov_qt/filters/filters_model_reader.h"
#include "frov_qt/filters/filters_presenter.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/widgets/filters_view.h"

namespace {

constexpr int Folders = 40;

QByteArray definitions(int filters) {
  QByteArray text;
  for (int f = 0; f < filters; ++f) {
    // Side by side: a folder line after the first climbs out of the previous folder ("_").
    if (f % (filters / Folders) == 0)
      text += QByteArray(f ? "#@gui _" : "#@gui ") + "<b>Folder " + QByteArray::number(f / (filters / Folders)) + "</b>\n";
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

// Two keystrokes taken in turn, so that every round rebuilds the tree: argument 0 types "f" and "fi"
// (every filter matches), 1 types "filter 12" and "filter 123" (a hundred and a dozen match).
void BM_SearchKeystroke(benchmark::State &state) {
  const QByteArray savedLibrary = FrovStdLib::Array;
  FrovStdLib::Array = definitions(4000);
  FiltersView view;
  view.resize(400, 800);
  view.show();
  {
    FiltersPresenter presenter(nullptr);
    presenter.setFiltersView(&view);
    presenter.readFilters();
    QList<QString> hashes;
    for (auto filter = presenter.filtersModel().cbegin(); filter != presenter.filtersModel().cend(); ++filter)
      hashes.push_back(filter->hash());
    for (int fave = 0; fave < 50; ++fave) {
      presenter.onFilterChanged(hashes[fave * 80]);
      presenter.addSelectedFilterAsNewFave({"1", "2"}, FrovQt::InputOutputState());
    }
    presenter.onFilterChanged(QString());
    presenter.applySearchCriterion("");
    const char *const texts[2][2] = {{"f", "fi"}, {"filter 12", "filter 123"}};
    int keystroke = 0;
    for (auto _ : state) {
      presenter.applySearchCriterion(texts[state.range(0)][keystroke++ % 2]);
      // What the keystroke left for the event loop (the view's layout and paint) belongs to it.
      QCoreApplication::processEvents();
    }
    if (presenter.favesModel().faveCount() != 50) state.SkipWithError("wrong fave count");
    presenter.applySearchCriterion("");
  }
  FrovStdLib::Array = savedLibrary;
}

BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextToModel)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SplitIntoLines)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  // Faves are written as they are added: into a private home, never the user's resource folder.
  char pattern[] = "/tmp/frov_qt_catalogue_bench_XXXXXX";
  const char *const home = mkdtemp(pattern);
  if (!home) return 2;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
  setenv("FROV_PATH", home, 1);
  // Plain texts of names go through a text document, which needs a GUI application.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("FROV");
    QCoreApplication::setApplicationName("frov_qt_catalogue_bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::filesystem::remove_all(home);
  return 0;
}
