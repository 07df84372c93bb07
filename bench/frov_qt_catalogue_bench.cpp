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

// The catalogue of 4000 filters with 50 faves, made once: the faves are added as a user adds them.
FiltersPresenter &cataloguePresenter() {
  static FiltersPresenter *const presenter = [] {
    FrovStdLib::Array = definitions(4000);
    auto made = new FiltersPresenter(nullptr);
    made->readFilters();
    QList<QString> hashes;
    for (auto filter = made->filtersModel().cbegin(); filter != made->filtersModel().cend(); ++filter)
      hashes.push_back(filter->hash());
    for (int fave = 0; fave < 50; ++fave) {
      made->onFilterChanged(hashes[fave * 80]);
      made->addSelectedFilterAsNewFave({"1", "2"}, FrovQt::InputOutputState());
    }
    made->onFilterChanged(QString());
    return made;
  }();
  return *presenter;
}

// One keystroke and what it leaves for the event loop (the view's layout and paint).
void keystroke(FiltersPresenter &presenter, const char *text) {
  presenter.applySearchCriterion(text);
  QCoreApplication::processEvents();
}

// A window that shows the catalogue, its folders closed; its first layout is not timed.
struct ShownCatalogue {
  FiltersView view;
  FiltersPresenter &presenter = cataloguePresenter();
  ShownCatalogue() {
    view.resize(400, 800);
    view.show();
    presenter.setFiltersView(&view);
    keystroke(presenter, "");
  }
  ~ShownCatalogue() {
    keystroke(presenter, "");
    presenter.setFiltersView(nullptr);
  }
};

// Two keystrokes taken in turn, so that every round rebuilds the tree, after a first search has
// measured every name: argument 0 types "f" and "fi" (every filter matches), 1 types "filter 12" and
// "filter 123" (a hundred and a dozen match).
void BM_SearchKeystroke(benchmark::State &state) {
  ShownCatalogue shown;
  const char *const texts[2][2] = {{"f", "fi"}, {"filter 12", "filter 123"}};
  keystroke(shown.presenter, texts[state.range(0)][1]);
  int round = 0;
  for (auto _ : state) keystroke(shown.presenter, texts[state.range(0)][round++ % 2]);
  if (shown.presenter.favesModel().faveCount() != 50) state.SkipWithError("wrong fave count");
}

// The first keystroke of a session, "f": every folder opens and every name is measured once.
void BM_FirstSearchKeystroke(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      ShownCatalogue shown;
      state.ResumeTiming();
      keystroke(shown.presenter, "f");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

BENCHMARK(BM_FirstSearchKeystroke)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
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
