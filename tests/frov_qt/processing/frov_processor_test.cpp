// The filter processor against the stand-in editor: environment lines, seeds, preview modes, what
// an apply writes and records, aborted workers, and failing previews and applies.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "frov_qt/processing/filter_thread.h"
#include "frov_qt/processing/frov_processor.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/support/stand_in_host.h"
#include "frov_qt/widgets/override_cursor.h"
#include "lumo/lumo.h"
#include "support/test_helpers.h"

using frov_qt_test::StandInHost;
using lumo_library::Lumo;
using Context = FrovProcessor::FilterContext;

namespace {

// Builds a request on the active layer, in place, with the first output as preview. The hash is
// made from the command, so `fill` gives "hash_fill" and a test can tell from a recorded hash
// which request it came from.
Context context(Context::RequestType type, const QString &command, const QString &arguments = QString()) {
  Context c;
  c.requestType = type;
  c.inputOutputState = FrovQt::InputOutputState(FrovQt::Active, FrovQt::InPlace, FrovQt::FirstOutput);
  c.zoomFactor = 1;
  c.previewWidth = 320;
  c.previewHeight = 200;
  c.previewTimeout = 16;
  c.filterName = "Test";
  c.filterCommand = command;
  c.filterArguments = arguments;
  c.filterHash = "hash_" + command;
  // An apply keeps the default rectangle, while a preview asks for the whole image as fractions
  // from 0 to 1.
  if (type == Context::FullImage) c.visibleRect = Context::VisibleRect();
  else c.visibleRect = {0, 0, 1, 1};
  return c;
}

// What the processor signalled, in order.
struct Signals {
  QStringList events;
  // The handlers hold `this` and are connected without a receiver object, so Qt drops them only
  // with the processor. The object must therefore stay where it is for as long as the processor
  // can signal.
  explicit Signals(FrovProcessor &processor) {
    QObject::connect(&processor, &FrovProcessor::previewCommandFailed,
                     [this](const QString &m) { events << "previewFailed: " + m; });
    QObject::connect(&processor, &FrovProcessor::fullImageProcessingFailed,
                     [this](const QString &m) { events << "applyFailed: " + m; });
    QObject::connect(&processor, &FrovProcessor::previewImageAvailable, [this] { events << "preview"; });
    QObject::connect(&processor, &FrovProcessor::fullImageProcessingDone, [this] { events << "applied"; });
    QObject::connect(&processor, &FrovProcessor::noMoreUnfinishedJobs, [this] { events << "noMoreJobs"; });
  }
};

// Runs the event loop until the condition holds; false when it still does not after a minute.
bool runUntil(const std::function<bool()> &condition) {
  // The condition is tested about every millisecond from inside the loop, so it may be called many
  // times and must not change anything.
  QEventLoop loop;
  QTimer poll, guard;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (condition()) loop.quit();
  });
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(1);
  guard.start(60000);
  // When the condition already holds the loop is not entered, and events that are still queued
  // stay undelivered.
  if (!condition()) loop.exec();
  // The condition is asked again because the loop can also end through the guard, and then the
  // answer is false.
  return condition();
}

// Runs one request to its end signal.
void runRequest(FrovProcessor &processor, Signals &events, const Context &c) {
  // The end is recognised by a new entry in the list, so the count must be taken before `execute`:
  // a synchronous preview can signal before that call returns.
  const int before = events.events.size();
  processor.init();
  processor.setContext(c);
  processor.execute();
  // A failing ASSERT leaves only this helper, and the calling test goes on with its own checks.
  ASSERT_TRUE(runUntil([&] { return events.events.size() > before && processor.isIdle(); }))
      << c.filterCommand.toStdString();
}

class Processor : public testing::Test {
 protected:
  void SetUp() override {
    // The three layers differ in size and in channel count (3, 1, 3), so the size of a result
    // tells which layers it was made from. The first one's name carries a position.
    StandInHost::reset(200, 100, 3, 10.f, "mode(alpha),opacity(100),pos(100,50),name(L)");
    StandInHost::addLayer(4, 3, 1, 20.f, "name(second)");
    StandInHost::addLayer(5, 2, 3, 30.f, "name(third)");
    clearCaches();
    QSettings().clear();
  }
  void TearDown() override {
    clearCaches();
    QSettings().clear();
  }
  // The caches answer a repeated rectangle, mode and zoom without asking the host, so they must be
  // emptied whenever the host's layers are changed after a read.
  static void clearCaches() {
    LayersExtentProxy::clear();
    CroppedImageListProxy::clear();
    CroppedActiveLayerProxy::clear();
  }
  // The processor writes its record anew at each call and the key is read back from the settings,
  // so the value is that of the moment of the call. A missing key gives an empty text.
  QString saved(const char *key) {
    QSettings settings;
    processor.saveSettings(settings);
    return settings.value(QString("LastExecution/host_gimp/") + key).toString();
  }
  FrovProcessor processor;
  // Declared after the processor because its initializer connects to it, and members are built in
  // the order of their declaration.
  Signals events{processor};
};

// The numbers are the values of the enumerators: All is 2, NewLayers 1, VerboseConsole 2 and
// AllOutputs 7. Only the two preview types add the size and the timeout.
TEST_F(Processor, EnvironmentLines) {
  Context c = context(Context::FullImage, "x");
  c.inputOutputState = FrovQt::InputOutputState(FrovQt::All, FrovQt::NewLayers, FrovQt::AllOutputs);
  c.outputMessageMode = FrovQt::VerboseConsole;
  EXPECT_EQ(FrovProcessor::environmentLine(c), "_input_layers=2 _output_mode=1 _output_messages=2 _preview_mode=7");
  for (const Context::RequestType type : {Context::SynchronousPreview, Context::ThreadedPreview}) {
    c.requestType = type;
    EXPECT_EQ(FrovProcessor::environmentLine(c),
              "_input_layers=2 _output_mode=1 _output_messages=2 _preview_mode=7 _preview_width=320 "
              "_preview_height=200 _preview_timeout=16");
  }
}

TEST_F(Processor, TheCommandSeesItsEnvironment) {
  runRequest(processor, events,
             context(Context::ThreadedPreview,
                     "u \\{$_input_layers\\}\\{$_output_mode\\}\\{$_preview_mode\\}\\{$_preview_width\\}"
                     "\\{$_preview_height\\}\\{$_preview_timeout\\}\\{$_host\\}"));
  EXPECT_EQ(events.events, QStringList({"preview"}));
  // The first six values come from the request: the active layer is 1, in place and first output
  // are both 0, then the size and the timeout. `_host` is given to the command although the
  // environment line does not hold it.
  EXPECT_EQ(processor.frovStatus(), QStringList({"1", "0", "0", "320", "200", "16", "gimp"}));
  // An apply's command sees no preview variables.
  runRequest(processor, events, context(Context::FullImage, "u \\{$_preview_width\\}\\{$_input_layers\\}"));
  // A variable that is not set expands to an empty text, so its group stays as an empty value and
  // the second keeps its place.
  EXPECT_EQ(processor.frovStatus(), QStringList({"", "1"}));
  EXPECT_EQ(saved("FrovEnvironment"), "_input_layers=1 _output_mode=0 _output_messages=0 _preview_mode=0");
}

TEST_F(Processor, AnApplyDrawsTheRandomValuesOfThePrecedingPreview) {
  StandInHost::reset(16, 16, 1, 0.f, "name(L)");
  const char *const noise = "rand 0,255 round";
  Context preview = context(Context::SynchronousPreview, noise);
  // With the default rectangle the preview works on the same 16 x 16 pixels as the apply, so the
  // two can be compared pixel by pixel.
  preview.visibleRect = Context::VisibleRect();
  runRequest(processor, events, preview);
  ASSERT_EQ(events.events, QStringList({"preview"}));
  // Only the first channel is taken, as the preview image of a one-channel layer also carries an
  // alpha channel.
  const Lumo<float> previewed = processor.previewImage().get_shared_channels(0, 0);
  // The second round shows that an apply does not use the seed up: repeated, it gives the same
  // values again.
  for (int apply = 0; apply < 2; ++apply) {
    runRequest(processor, events, context(Context::FullImage, noise));
    ASSERT_EQ(StandInHost::written.size(), 1u);
    const Lumo<float> &written = StandInHost::written[0];
    ASSERT_EQ(written.width(), 16);
    unsigned int differing = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) differing += written(x, y) != previewed(x, y);
    EXPECT_EQ(differing, 0u) << "apply " << apply;
  }
  // Another preview takes a new seed, and the next apply follows it.
  runRequest(processor, events, preview);
  const Lumo<float> second = processor.previewImage().get_shared_channels(0, 0);
  runRequest(processor, events, context(Context::FullImage, noise));
  EXPECT_EQ(lumo_test::values_of(StandInHost::written[0]), lumo_test::values_of(second));
}

TEST_F(Processor, ApplyBeforeAnyPreviewUsesTheSeedOfConstruction) {
  StandInHost::reset(8, 8, 1, 0.f, "name(L)");
  // A processor of its own, so that no preview can have set the seed.
  FrovProcessor fresh;
  Signals freshEvents(fresh);
  runRequest(fresh, freshEvents, context(Context::FullImage, "rand 0,1000"));
  // This is a copy, because the next apply replaces what the host holds as written.
  const Lumo<float> first = StandInHost::written[0];
  runRequest(fresh, freshEvents, context(Context::FullImage, "rand 0,1000"));
  EXPECT_EQ(lumo_test::values_of(StandInHost::written[0]), lumo_test::values_of(first));
  EXPECT_EQ(freshEvents.events, QStringList({"applied", "applied"}));
}

// Single outputs keep their size and gain an alpha channel, and a missing fourth output gives an
// empty image. Stacked outputs each get a border of one pixel: mode 4 gives a width of 200 + 2 and
// a height of 102 + 5 = 107, and the third output adds 4 to make 111. Modes 6 and 7 find no more
// than these three.
TEST_F(Processor, PreviewsComposeTheOutputsOfTheirMode) {
  // Three outputs of widths 200, 4 and 5: the mode picks, the preview calibrates and stacks.
  const struct {
    int mode;
    int width, height, spectrum;
  } cases[] = {
      {0, 200, 100, 4}, {1, 4, 3, 2}, {2, 5, 2, 4}, {3, 0, 0, 0}, {4, 202, 107, 4},
      {5, 202, 111, 4}, {6, 202, 111, 4}, {7, 202, 111, 4},
  };
  for (const Context::RequestType type : {Context::SynchronousPreview, Context::ThreadedPreview})
    for (const auto &c : cases) {
      Context request = context(type, "skip");
      request.inputOutputState = FrovQt::InputOutputState(FrovQt::All, FrovQt::InPlace, (FrovQt::PreviewMode)c.mode);
      runRequest(processor, events, request);
      // A mode that picks a missing output still ends as a preview with an empty image, not as a
      // failure.
      ASSERT_EQ(events.events.last(), "preview");
      const Lumo<float> &image = processor.previewImage();
      EXPECT_EQ(image.width(), c.width) << "mode " << c.mode << ", type " << type;
      EXPECT_EQ(image.height(), c.height) << "mode " << c.mode << ", type " << type;
      if (c.width) EXPECT_EQ(image.spectrum(), c.spectrum) << "mode " << c.mode;
    }
  // The reads came from the cache: one read for one rectangle, mode and zoom.
  EXPECT_EQ(StandInHost::reads, 1);
}

// The input names a preview's command sees, one per image, as its status values.
QStringList previewNames(FrovProcessor &processor, Signals &events, double correctionX, double correctionY) {
  // `{0,n}` expands to the name of the first image, and the escaped outer braces make it one
  // status value.
  Context c = context(Context::SynchronousPreview, "u \\{{0,n}\\}");
  c.positionStringCorrection = {correctionX, correctionY};
  runRequest(processor, events, c);
  return processor.frovStatus();
}

// One layer with its name, and the name that the command must see in the preview.
struct NameCase {
  unsigned int width, height;
  const char *name;
  double correctionX, correctionY;  // times the layer's width and height
  const char *expected;
};

void expectPreviewNames(FrovProcessor &processor, Signals &events, const std::vector<NameCase> &cases) {
  for (const NameCase &c : cases) {
    StandInHost::reset(c.width, c.height, 1, 0.f, c.name);
    // An empty image is put in by hand with its name and made active, so that the command still
    // has a name to report for a layer without an extent.
    if (!c.width) {
      StandInHost::layers.insert(Lumo<float>());
      StandInHost::layerNames.insert(Lumo<char>::string(c.name));
      StandInHost::activeLayer = 0;
    }
    // Each case uses the same rectangle, mode and zoom, so without this the caches would answer
    // with the previous case's layer.
    LayersExtentProxy::clear();
    CroppedImageListProxy::clear();
    // The processor divides the correction by the extent, so the factor is multiplied by it here.
    // In the first case 0.5 is passed as 100, and 100 / 200 takes x from 100 to 50.
    const QStringList names = previewNames(processor, events, c.correctionX * c.width, c.correctionY * c.height);
    ASSERT_EQ(events.events.last(), "preview") << c.name;
    EXPECT_EQ(names, QStringList({QString::fromUtf8(c.expected)})) << c.name;
  }
}

// With a factor of 0.25 a y of 50 gives 12.5 and becomes 12, and -50 becomes -12. The last case
// shows that a name in UTF-8 comes through unchanged beside a rewritten position.
TEST_F(Processor, PreviewNamesHoldPositionsAtThePreviewScale) {
  expectPreviewNames(processor, events,
                     {
                         {200, 200, "mode(alpha),opacity(100),pos(100,50),name(L)", 0.5, 0.25,
                          "mode(alpha),opacity(100),pos(50,12),name(L)"},
                         {200, 200, "pos(-5,7)", 0.5, 0.5, "pos(-5,7)"},        // a negative x does not match
                         {200, 200, "pos(100,-50)", 0.5, 0.25, "pos(50,-12)"},  // a negative y keeps its sign
                         {200, 200, "pos(10,20) pos(10,20)", 2, 2, "pos(20,40) pos(20,40)"},  // every occurrence
                         {200, 200, "pos(,)", 0.5, 0.5, "pos(0,0)"},            // empty groups read as 0
                         {200, 200, "name(no position)", 0.5, 0.5, "name(no position)"},
                         {200, 200, "pos(100,50),name(\xc3\xa9t\xc3\xa9)", 0.1, 0.1, "pos(10,5),name(\xc3\xa9t\xc3\xa9)"},
                     });
}

// With a width of 0 both the correction and the extent are 0, and 0 / 0 is not a number.
// 99999999999 is above 2147483647, the largest 32-bit int. In these cases the text is kept instead
// of a wrong position being written.
TEST_F(Processor, APositionWithoutAnExtentOrAnIntValueStaysAsItWas) {
  expectPreviewNames(processor, events,
                     {
                         {0, 200, "pos(100,50)", 0.5, 0.5, "pos(100,50)"},  // a division by an extent of 0
                         {200, 200, "pos(99999999999,1)", 1, 1, "pos(99999999999,1)"},
                         {200, 200, "pos(1,99999999999)", 1, 1, "pos(1,99999999999)"},
                     });
}

TEST_F(Processor, AnApplyWritesItsResultsAndRecordsTheExecution) {
  // Before any apply: empty texts, modes 100, the flags given and no hash.
  processor.setFrovStatusQuotedParameters("01");
  EXPECT_EQ(saved("Command"), "");
  EXPECT_EQ(saved("FilterHash"), "");
  EXPECT_EQ(saved("InputMode"), "100");
  EXPECT_EQ(saved("PreviewMode"), "100");
  EXPECT_EQ(saved("QuotedParameters"), "01");

  Context apply = context(Context::FullImage, "fill", "7");
  // The preview mode is recorded but does not limit an apply: with ThirdOutput all three results
  // are still written.
  apply.inputOutputState = FrovQt::InputOutputState(FrovQt::All, FrovQt::NewLayers, FrovQt::ThirdOutput);
  apply.outputMessageMode = FrovQt::VerboseLayerName;
  runRequest(processor, events, apply);
  EXPECT_EQ(events.events, QStringList({"applied"}));
  ASSERT_EQ(StandInHost::writes, 1);
  EXPECT_EQ(StandInHost::writtenMode, (int)FrovQt::NewLayers);
  // The label passed to the host is made of the filter's name, its command and its arguments. Only
  // this message mode asks for it.
  EXPECT_EQ(StandInHost::writtenLabel, "[FROV] Test: fill 7");
  ASSERT_EQ(StandInHost::written.size(), 3u);
  EXPECT_EQ(StandInHost::written[2](0, 0), 7.f);
  EXPECT_EQ(StandInHost::writtenInputs.size(), 3u);
  const struct {
    const char *key, *value;
  } keys[] = {
      {"Command", "fill"}, {"FilterName", "Test"}, {"FilterHash", "hash_fill"}, {"Arguments", "7"},
      {"QuotedParameters", "01"}, {"InputMode", "2"}, {"OutputMode", "1"}, {"PreviewMode", "2"},
      {"FrovEnvironment", "_input_layers=2 _output_mode=1 _output_messages=1 _preview_mode=2"},
  };
  for (const auto &k : keys) EXPECT_EQ(saved(k.key), k.value) << k.key;

  // Any other message mode passes no label; the caches were cleared, so the next apply reads again.
  apply.outputMessageMode = FrovQt::VerboseConsole;
  runRequest(processor, events, apply);
  EXPECT_EQ(StandInHost::writtenLabel, "<none>");
  // One read for each of the two applies: the second was not served from the cache although its
  // request has the same rectangle, input mode and zoom.
  EXPECT_EQ(StandInHost::reads, 2);
}

TEST_F(Processor, TheStatusOfAnApplyIsRecorded) {
  runRequest(processor, events, context(Context::FullImage, "u", "\"{3}{x}\""));
  EXPECT_EQ(processor.frovStatus(), QStringList({"3", "x"}));
  // The status is stored as a list, so it is read here with `toStringList` and not through
  // `saved`, which returns a single text.
  QSettings settings;
  processor.saveSettings(settings);
  EXPECT_EQ(settings.value("LastExecution/host_gimp/FrovStatus").toStringList(), QStringList({"3", "x"}));
}

TEST_F(Processor, TheRecordedHashIsTheAppliedFiltersNotTheLastPreviewed) {
  runRequest(processor, events, context(Context::FullImage, "fill", "1"));
  Context other = context(Context::ThreadedPreview, "blur", "2");
  // The preview gets a hash, a command and arguments that differ from those of the apply, so any
  // of them leaking into the record would show.
  other.filterHash = "hash_of_another_filter";
  runRequest(processor, events, other);
  EXPECT_EQ(saved("FilterHash"), "hash_fill");
  EXPECT_EQ(saved("Command"), "fill");
  // A failed apply clears the hash with the command, name and arguments.
  runRequest(processor, events, context(Context::FullImage, "frov_qt_no_such_command"));
  for (const char *key : {"Command", "FilterName", "Arguments", "FilterHash"}) EXPECT_EQ(saved(key), "") << key;
  // Unlike the texts above, the environment and the modes stay filled after a failure.
  EXPECT_EQ(saved("FrovEnvironment"), "_input_layers=1 _output_mode=0 _output_messages=0 _preview_mode=0");
  EXPECT_EQ(saved("InputMode"), "1");
}

TEST_F(Processor, ResultsGoWhereTheRunsOwnReadCameFrom) {
  // A preview of the active layer, then an apply of all layers: the apply's record is its own read's.
  runRequest(processor, events, context(Context::ThreadedPreview, "skip"));
  Context apply = context(Context::FullImage, "fill", "1");
  apply.inputOutputState = FrovQt::InputOutputState(FrovQt::All, FrovQt::InPlace, FrovQt::FirstOutput);
  // The steps are written out instead of calling `runRequest`, because the other read has to fall
  // between `execute` and the event loop. The result is handled only once the loop runs.
  processor.init();
  processor.setContext(apply);
  processor.execute();
  // While it runs, the preview widget reads the active layer alone.
  CroppedActiveLayerProxy::update(0, 0, 1, 1);
  // The count of 1 shows that the host really was asked for the active layer in the meantime.
  // Without that read the test would prove nothing.
  ASSERT_EQ(StandInHost::readLog.back().count, 1u);
  ASSERT_TRUE(runUntil([&] { return processor.isIdle() && !events.events.isEmpty() && events.events.last() == "applied"; }));
  // The inputs handed to the write must be the three layers of the apply's own read. Those of the
  // latest read would be a single layer.
  ASSERT_EQ(StandInHost::writtenInputs.size(), 3u);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(StandInHost::writtenInputs[i].id, (int)i + 1);
  EXPECT_EQ(StandInHost::written.size(), 3u);
}

// A write can fail in two ways, by returning false or by throwing, and each has its own message.
// Failed reads are tried for all three request types, as each reports through its own path.
TEST_F(Processor, AFailedCommandReadOrWriteIsReportedAsAFailureNeverAsSuccess) {
  const struct {
    Context::RequestType type;
    bool readThrows, writeFails, writeThrows;
    const char *command;
    const char *event;  // what the signal starts with, or its whole text
  } cases[] = {
      {Context::SynchronousPreview, false, false, false, "frov_qt_no_such_command", "previewFailed: "},
      {Context::ThreadedPreview, false, false, false, "frov_qt_no_such_command", "previewFailed: "},
      {Context::FullImage, false, false, false, "frov_qt_no_such_command", "applyFailed: "},
      {Context::SynchronousPreview, true, false, false, "skip",
       "previewFailed: Cannot read the input layers: stand-in read failure"},
      {Context::ThreadedPreview, true, false, false, "skip",
       "previewFailed: Cannot read the input layers: stand-in read failure"},
      {Context::FullImage, true, false, false, "skip",
       "applyFailed: Cannot read the input layers: stand-in read failure"},
      {Context::FullImage, false, true, false, "skip",
       "applyFailed: The results were not written: the output mode needs an active layer."},
      {Context::FullImage, false, false, true, "skip", "applyFailed: Cannot write the results: stand-in write failure"},
  };
  for (const auto &c : cases) {
    // Called again for each case because the host's failure switches and the settings outlive a
    // case. The processor itself is kept.
    SetUp();
    // This apply must succeed, so it runs before the switches are set. It leaves "kept" in the
    // record, to be compared after the failure.
    runRequest(processor, events, context(Context::FullImage, "u", "\"{kept}\""));
    StandInHost::readThrows = c.readThrows;
    StandInHost::writeSucceeds = !c.writeFails;
    StandInHost::writeThrows = c.writeThrows;
    // Without this the request could be answered from the cache, and a read that is meant to throw
    // would not happen.
    clearCaches();
    events.events.clear();
    runRequest(processor, events, context(c.type, c.command));
    ASSERT_EQ(events.events.size(), 1) << c.command;
    EXPECT_TRUE(events.events[0].startsWith(c.event)) << events.events[0].toStdString();
    // An expected text that ends in ": " is only a beginning, as the rest comes from the
    // interpreter, and the message must then name the failing command. Any other text must match
    // in full.
    if (!QString(c.event).endsWith(": ")) EXPECT_EQ(events.events[0], c.event);
    else EXPECT_NE(events.events[0].indexOf(c.command), -1) << events.events[0].toStdString();
    // The processor's current status is emptied by a failure, although the recorded one below
    // stays.
    EXPECT_TRUE(processor.frovStatus().isEmpty()) << c.event;
    if (c.type == Context::FullImage) {
      EXPECT_EQ(saved("Command"), "");
      // The status of the last successful apply stays.
      QSettings settings;
      processor.saveSettings(settings);
      EXPECT_EQ(settings.value("LastExecution/host_gimp/FrovStatus").toStringList(), QStringList({"kept"}));
    }
    EXPECT_TRUE(processor.isIdle());
  }
}

TEST_F(Processor, ASynchronousPreviewRecordsItsDurationAfterAFailureTooAThreadedOneOnlyOnSuccess) {
  // A duration of 100 seconds, which none of these short runs comes near, so any newly recorded
  // one differs from it.
  const int long_ago = 100000;
  const struct {
    Context::RequestType type;
    const char *command;
    bool recorded;
  } cases[] = {
      {Context::SynchronousPreview, "frov_qt_no_such_command", true},
      {Context::SynchronousPreview, "skip", true},
      {Context::ThreadedPreview, "frov_qt_no_such_command", false},
      {Context::ThreadedPreview, "skip", true},
  };
  for (const auto &c : cases) {
    processor.resetLastPreviewFilterExecutionDurations();
    // Five entries fill the history, so a newly recorded duration has to push one of them out.
    for (int i = 0; i < 5; ++i) processor.recordPreviewFilterExecutionDurationMS(long_ago);
    runRequest(processor, events, context(c.type, c.command));
    EXPECT_EQ(processor.lastPreviewFilterExecutionDurationMS() != long_ago, c.recorded) << c.command << " " << c.type;
  }
}

TEST_F(Processor, PreviewDurations) {
  EXPECT_EQ(processor.averagePreviewFilterExecutionDuration(), 0);
  EXPECT_EQ(processor.lastPreviewFilterExecutionDurationMS(), 0);
  for (const int ms : {10, 20, 25}) processor.recordPreviewFilterExecutionDurationMS(ms);
  // The mean is taken in whole numbers: 55 / 3 is 18.33 and gives 18.
  EXPECT_EQ(processor.averagePreviewFilterExecutionDuration(), 18);
  EXPECT_EQ(processor.lastPreviewFilterExecutionDurationMS(), 25);
  // At most five: the sixth drops the first.
  for (const int ms : {30, 40, 50}) processor.recordPreviewFilterExecutionDurationMS(ms);
  EXPECT_EQ(processor.averagePreviewFilterExecutionDuration(), (20 + 25 + 30 + 40 + 50) / 5);
  processor.resetLastPreviewFilterExecutionDurations();
  EXPECT_EQ(processor.averagePreviewFilterExecutionDuration(), 0);
}

TEST_F(Processor, AWorkerThatFinishedBeforeItsAbortIsReaped) {
  processor.setContext(context(Context::ThreadedPreview, "skip"));
  processor.execute();
  // The worker is a child of the processor, which is how the test can reach it.
  FilterThread *const worker = processor.findChild<FilterThread *>();
  ASSERT_NE(worker, nullptr);
  // Its only finished is queued to the preview handler, which never runs: the request is replaced.
  worker->wait();
  processor.init();
  ASSERT_TRUE(runUntil([&] { return events.events.contains("noMoreJobs"); }));
  EXPECT_FALSE(processor.hasUnfinishedAbortedThreads());
  // The result of the replaced request must not be shown, even though its run was complete.
  EXPECT_FALSE(events.events.contains("preview"));
  // Qt holds back deferred deletes until control is back in a suitable event loop, so they are
  // sent explicitly before the worker is looked up again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(processor.findChild<FilterThread *>(), nullptr);
}

TEST_F(Processor, ARunningWorkerIsAbortedAndReapedWhenItEnds) {
  for (const Context::RequestType type : {Context::ThreadedPreview, Context::FullImage}) {
    events.events.clear();
    processor.setContext(context(type, "do while 1"));
    processor.execute();
    EXPECT_TRUE(processor.isProcessing());
    EXPECT_EQ(processor.isProcessingFullImage(), type == Context::FullImage);
    processor.cancel();
    // The processor is idle as soon as it is cancelled and can take a new request, while the
    // aborted worker is kept apart until its end is handled in the event loop.
    EXPECT_TRUE(processor.isIdle());
    EXPECT_TRUE(processor.hasUnfinishedAbortedThreads());
    ASSERT_TRUE(runUntil([&] { return events.events.contains("noMoreJobs"); }));
    // An aborted run reports neither a result nor a failure, only that no worker is left.
    EXPECT_EQ(events.events, QStringList({"noMoreJobs"}));
    EXPECT_FALSE(processor.hasUnfinishedAbortedThreads());
  }
  EXPECT_EQ(StandInHost::writes, 0);
}

TEST_F(Processor, ARunThatGoesOnShowsTheWaitingCursorUntilItIsAborted) {
  // A synchronous preview is over before the cursor's delay.
  runRequest(processor, events, context(Context::SynchronousPreview, "skip"));
  // The request may have ended without entering the event loop, so events that are due are handled
  // here before the cursor is checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(OverrideCursor::currentCursorIsWaiting());
  processor.setContext(context(Context::ThreadedPreview, "do while 1"));
  processor.execute();
  ASSERT_TRUE(runUntil([] { return OverrideCursor::currentCursorIsWaiting(); }));
  processor.cancel();
  // The cursor goes within `cancel` itself, without waiting for the worker to end.
  EXPECT_FALSE(OverrideCursor::currentCursorIsWaiting());
  ASSERT_TRUE(runUntil([&] { return events.events.contains("noMoreJobs"); }));
  // A run that ends takes the cursor away with it.
  processor.setContext(context(Context::FullImage, "repeat 20 wait 20 done"));
  processor.execute();
  ASSERT_TRUE(runUntil([] { return OverrideCursor::currentCursorIsWaiting(); }));
  ASSERT_TRUE(runUntil([&] { return events.events.contains("applied"); }));
  EXPECT_FALSE(OverrideCursor::currentCursorIsWaiting());
}

TEST_F(Processor, ARequestWithoutInitAbortsTheRunningOne) {
  processor.setContext(context(Context::ThreadedPreview, "do while 1"));
  processor.execute();
  // `init` is left out on purpose, so `execute` has to set the running worker aside by itself.
  processor.setContext(context(Context::ThreadedPreview, "skip"));
  processor.execute();
  EXPECT_TRUE(processor.hasUnfinishedAbortedThreads());
  // The end of the aborted worker and the new preview can come in either order, so both are
  // awaited.
  ASSERT_TRUE(runUntil([&] { return events.events.contains("preview") && events.events.contains("noMoreJobs"); }));
  EXPECT_EQ(events.events.count("preview"), 1);
}

TEST_F(Processor, InitAndCancelWithoutAWorkerChangeNothing) {
  processor.cancel();
  processor.init();
  EXPECT_TRUE(processor.isIdle());
  EXPECT_FALSE(processor.hasUnfinishedAbortedThreads());
  EXPECT_EQ(processor.progress(), 0.f);
  EXPECT_EQ(processor.duration(), 0);
  // The end of a worker it does not know still says that none is left.
  processor.onAbortedThreadFinished();
  ASSERT_TRUE(runUntil([&] { return events.events.contains("noMoreJobs"); }));
  // The single entry shows that the `cancel` and `init` above signalled nothing.
  EXPECT_EQ(events.events, QStringList({"noMoreJobs"}));
}

TEST_F(Processor, DestroyingTheProcessorAbortsAndWaitsForItsWorkers) {
  // Made on the heap so that the test decides when it is destroyed. At that moment it has one
  // aborted worker and one current, and both would loop for ever without an abort.
  auto *doomed = new FrovProcessor;
  doomed->setContext(context(Context::ThreadedPreview, "do while 1"));
  doomed->execute();
  doomed->init();  // one aborted worker
  doomed->setContext(context(Context::FullImage, "do while 1"));
  doomed->execute();  // and one current
  delete doomed;
  // Delivers what the workers may have left queued. None of it may reach the deleted processor or
  // cause a write.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(StandInHost::writes, 0);
}

}  // namespace
