// Preview refresh in the main window while a slider moves: from the parameter's announcement to
// the repainted preview (the slider's own wait excluded), fv_brightness_contrast on a 6000 x 4000
// RGB layer of the tests' in-memory editor, a 1000 x 700 preview at the fit zoom, inputs cached.
// Threads: OMP_NUM_THREADS. Goal: under 33 ms (two frames) at 8 threads.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QSettings>
#include <QSplitter>
#include <QTimer>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/filters/filters_presenter.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/support/stand_in_host.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/main_window.h"
#include "frov_qt/widgets/preview_widget.h"

using frov_qt_test::StandInHost;

namespace {

// Runs the event loop until the condition holds (at most a minute).
template <typename Condition>
bool runUntil(Condition condition) {
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer guard;
  guard.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (condition() || guard.elapsed() > 60000) loop.quit();
  });
  poll.start(0);
  if (!condition()) loop.exec();
  return condition();
}

// Waits, in the event loop and without polling, for the preview's first paint after its picture
// changed from the armed first pixel; the paint is done when the wait returns.
class RepaintWatch : public QObject {
 public:
  explicit RepaintWatch(PreviewWidget *preview) : _preview(preview) { preview->installEventFilter(this); }
  void arm(float before) {
    _before = before;
    _painted = false;
  }
  void wait() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &_loop, &QEventLoop::quit);
    guard.start(60000);
    if (!_painted) _loop.exec();
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == _preview && event->type() == QEvent::Paint && !_painted && !_preview->image().is_empty() &&
        _preview->image()(0, 0, 0, 0) != _before) {
      _painted = true;
      // Quitting takes effect once this paint is handled.
      _loop.quit();
    }
    return false;
  }

 private:
  PreviewWidget *_preview;
  QEventLoop _loop;
  float _before = -1;
  bool _painted = false;
};

void BM_SliderPreviewRefresh(benchmark::State &state) {
  StandInHost::reset(6000, 4000, 3, 0.f, "mode(alpha),opacity(100),pos(0,0),name(Layer)");
  float *p = StandInHost::layers[0].data();
  for (std::uint64_t i = 0; i < StandInHost::layers[0].size(); ++i) p[i] = (float)(i * 7 % 256);
  QSettings().clear();
  QSettings().setValue("Config/UpdatesPeriodicityValue", INT_MAX);
  DialogSettings::loadSettings();
  LayersExtentProxy::clear();
  CroppedImageListProxy::clear();
  MainWindow window;
  window.show();
  FiltersPresenter *const presenter = window.findChild<FiltersPresenter *>();
  if (!runUntil([&] { return presenter->filtersModel().filterCount() > 0; })) {
    state.SkipWithError("no catalogue");
    return;
  }
  QString hash;
  const FiltersModel &model = presenter->filtersModel();
  for (auto it = model.cbegin(); it != model.cend(); ++it)
    if (it->command() == "fv_brightness_contrast") hash = it->hash();
  presenter->selectFilterFromHash(hash, true);
  PreviewWidget *const preview = window.findChild<PreviewWidget *>("previewWidget");
  FilterParametersWidget *const panel = window.findChild<FilterParametersWidget *>("filterParams");
  // The preview area alone is sized: the rest of the window follows its layout.
  QSplitter *const splitter = window.findChild<QSplitter *>("splitter");
  window.resize(2000, 1000);
  QCoreApplication::processEvents();
  window.resize(window.width(), window.height() + 700 - preview->height());
  QCoreApplication::processEvents();
  QList<int> sizes = splitter->sizes();
  const int previewIndex = splitter->indexOf(window.findChild<QWidget *>("previewPanel"));
  const int extra = preview->width() - 1000;
  sizes[previewIndex] -= extra;
  sizes[(previewIndex + 1) % 3] += extra;
  splitter->setSizes(sizes);
  runUntil([&] { return preview->width() == 1000 && preview->height() == 700; });
  // The brightness walks up and down within 1 to 100: each step changes the first pixel (0 in the
  // layer) to the brightness itself, so a new preview always shows in it.
  int brightness = 0, step = 1;
  RepaintWatch watch(preview);
  const auto refresh = [&] {
    if (brightness + step < 1 || brightness + step > 100) step = -step;
    brightness += step;
    watch.arm(preview->image().is_empty() ? -1.f : preview->image()(0, 0, 0, 0));
    panel->setValues({QString::number(brightness), "0"}, true);
    watch.wait();
  };
  refresh();  // the inputs cached
  for (auto _ : state) refresh();
  state.counters["preview_width"] = preview->width();
  state.counters["preview_height"] = preview->height();
}
BENCHMARK(BM_SliderPreviewRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  char pattern[] = "/tmp/frov_qt_window_bench_XXXXXX";
  const char *const home = mkdtemp(pattern);
  if (!home) return 2;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
  setenv("FROV_PATH", home, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("FROV");
  QCoreApplication::setApplicationName("frov_qt");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(home);
  return 0;
}
