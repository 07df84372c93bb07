// One live preview: fv_invert on a 1000 x 1000 RGBA layer through the filter processor (inputs from
// the warm cache, worker thread, preview picture), beside the interpreter alone running the same
// line on a copy of the same list in this process. Threads: OMP_NUM_THREADS.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QEventLoop>

#include "frov/frov.h"
#include "frov_qt/processing/frov_processor.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/support/stand_in_host.h"
#include "lumo/lumo.h"

using frov_qt_test::StandInHost;
using lumo_library::LumoList;

namespace {

// Compares the full path of a preview request with a bare interpreter run on the same pixels. Both
// benchmarks refill the host's layer first and take their settings from one context, so the
// difference is what the processor adds around the command. Both then check the first pixel, which
// is 0 in the layer and must be 255 once inverted. The interpreter reads its definitions from
// FrovStdLib::Array, so main fills that before any benchmark runs.
constexpr int Side = 1000;

FrovProcessor::FilterContext previewContext() {
  FrovProcessor::FilterContext context;
  context.requestType = FrovProcessor::FilterContext::ThreadedPreview;
  context.visibleRect = {0, 0, 1, 1};
  context.inputOutputState = FrovQt::InputOutputState(FrovQt::Active, FrovQt::InPlace, FrovQt::FirstOutput);
  context.zoomFactor = 1;
  context.previewWidth = Side;
  context.previewHeight = Side;
  context.filterName = "Invert";
  context.filterCommand = "fv_invert";
  return context;
}

// Values cycle through 0 to 255, starting 0, 7, 14.
void layer() {
  StandInHost::reset(Side, Side, 4, 0.f, "mode(alpha),opacity(100),pos(0,0),name(Layer)");
  float *p = StandInHost::layers[0].data();
  for (std::uint64_t i = 0; i < StandInHost::layers[0].size(); ++i) p[i] = (float)(i * 7 % 256);
}

// Clearing both caches keeps inputs of an earlier run out; the untimed first round then fills them
// from this layer. Success and failure both quit the loop, so a failed command ends its round and
// is reported after timing.
void BM_PreviewThroughProcessor(benchmark::State &state) {
  layer();
  CroppedImageListProxy::clear();
  LayersExtentProxy::clear();
  FrovProcessor processor;
  QEventLoop loop;
  bool failed = false;
  QObject::connect(&processor, &FrovProcessor::previewImageAvailable, &loop, &QEventLoop::quit);
  QObject::connect(&processor, &FrovProcessor::previewCommandFailed, [&](const QString &) {
    failed = true;
    loop.quit();
  });
  const auto once = [&] {
    processor.init();
    processor.setContext(previewContext());
    processor.execute();
    loop.exec();
  };
  once();  // the cache made warm
  for (auto _ : state) once();
  if (failed || processor.previewImage().width() != Side || processor.previewImage()(0, 0, 0, 0) != 255.f)
    state.SkipWithError("the preview is not the inverted layer");
}

void BM_InterpreterAlone(benchmark::State &state) {
  layer();
  const QByteArray environment =
      QString("v - %1").arg(FrovProcessor::environmentLine(previewContext())).toLocal8Bit();
  float progress = -1;
  bool abort = false;
  LumoList<float> images;
  LumoList<char> names;
  for (auto _ : state) {
    // Fresh buffers, as the processor's copy from its cache: the same buffer policy on both sides.
    images.assign();
    names.assign();
    // Each round starts from the layer again: inverting the previous result would bring the first
    // pixel back to 0 every second round.
    images = StandInHost::layers;
    names = StandInHost::layerNames;
    // Built inside the timed loop, so reading the definitions counts in every round.
    frov interpreter(environment.constData(), FrovStdLib::Array.constData(), true, nullptr, nullptr);
    interpreter.set_variable("_host", FrovQt::HostApplicationShortname.toLocal8Bit().constData(), '=', nullptr);
    interpreter.set_variable("_tk", "qt", '=', nullptr);
    interpreter.run("v - fv_invert ", images, names, &progress, &abort);
    benchmark::DoNotOptimize(images[0].data());
  }
  if (images.size() != 1 || images[0](0, 0, 0, 0) != 255.f) state.SkipWithError("the result is not the inverted layer");
}

// Wall time, since the CPU time of the main thread would miss the worker's share.
BENCHMARK(BM_PreviewThroughProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterpreterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  // Set before QApplication, which picks its platform when constructed; the final 0 keeps a value
  // already in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("FROV");
  QCoreApplication::setApplicationName("frov_qt_preview_bench");
  FrovStdLib::Array = FrovStdLib::builtinText();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
