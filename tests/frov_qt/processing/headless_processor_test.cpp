// The windowless processor: its two constructors, memory reports and how a run ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include "frov_qt/processing/headless_processor.h"
#include "frov_qt/processing/parameters_cache.h"
#include "frov_qt/support/stand_in_host.h"

using frov_qt_test::StandInHost;

namespace {

// Drives HeadlessProcessor from construction to its done signal and checks what it leaves in the
// host, the settings and the parameters cache. The run tests reset StandInHost to one small layer,
// build a processor from a command or from the recorded LastExecution settings, pass it to
// runToEnd, then compare the outcome with the host's static counters. StandInHost, QSettings and
// ParametersCache are shared by the whole process, so a test has to set its own starting state.
// The repeat constructor reads the settings as it is built, so an execution must be recorded
// before that.
TEST(HeadlessProcessor, TheCommandConstructorRunsTheCommandAfterSkip) {
  HeadlessProcessor processor(nullptr, "blur 3", FrovQt::All, FrovQt::NewImage);
  EXPECT_EQ(processor.filterName(), "Custom command");
  // The given text is kept as the arguments of "skip 0", so "blur 3" comes back from arguments(),
  // not from command().
  EXPECT_EQ(processor.command(), "skip 0");
  EXPECT_EQ(processor.arguments(), "blur 3");
  EXPECT_EQ(processor.inputMode(), FrovQt::All);
  EXPECT_EQ(processor.outputMode(), FrovQt::NewImage);
  EXPECT_EQ(processor.outputMessageMode(), FrovQt::Quiet);
  // A null command is accepted and yields empty arguments.
  EXPECT_EQ(HeadlessProcessor(nullptr, nullptr, FrovQt::Active, FrovQt::InPlace).arguments(), "");
}

TEST(HeadlessProcessor, TheRepeatConstructorReadsTheLastExecution) {
  // An execution left in the settings would be picked up by the constructor and hide the defaults
  // checked below.
  QSettings().clear();
  HeadlessProcessor nothing(nullptr);
  EXPECT_TRUE(nothing.command().isEmpty());
  EXPECT_EQ(nothing.inputMode(), FrovQt::Active);
  EXPECT_EQ(nothing.outputMode(), FrovQt::InPlace);
  {
    QSettings settings;
    settings.setValue("LastExecution/host_gimp/FilterName", "Sharpen");
    settings.setValue("LastExecution/host_gimp/Command", "fx_sharpen");
    settings.setValue("LastExecution/host_gimp/Arguments", "1,2");
    // Modes are stored as plain numbers: 3 comes back as ActiveAndBelow and 2 as NewActiveLayers.
    // OutputMessageMode is kept outside the LastExecution group.
    settings.setValue("LastExecution/host_gimp/InputMode", 3);
    settings.setValue("LastExecution/host_gimp/OutputMode", 2);
    settings.setValue("LastExecution/host_gimp/FrovEnvironment", "_input_layers=3");
    settings.setValue("OutputMessageMode", 4);
  }
  HeadlessProcessor processor(nullptr);
  EXPECT_EQ(processor.filterName(), "Sharpen");
  EXPECT_EQ(processor.command(), "fx_sharpen");
  EXPECT_EQ(processor.arguments(), "1,2");
  EXPECT_EQ(processor.inputMode(), FrovQt::ActiveAndBelow);
  EXPECT_EQ(processor.outputMode(), FrovQt::NewActiveLayers);
  EXPECT_EQ(processor.environment(), "_input_layers=3");
  EXPECT_EQ(processor.outputMessageMode(), FrovQt::VeryVerboseConsole);
  QSettings().clear();
}

TEST(HeadlessProcessor, ResidentMemoryFromTheProcessStatus) {
  // The VmRSS figure is in kB and is returned in bytes, so 7 kB gives 7168. Another label, a
  // missing number or empty text gives 0, and the line need not end in a newline.
  const struct {
    const char *status;
    unsigned long bytes;
  } cases[] = {
      {"Name:\tx\nVmRSS:\t    1234 kB\n", 1234 * 1024UL},
      {"VmRSS:  7 kB", 7 * 1024UL},
      {"VmSize: 99 kB\n", 0},
      {"VmRSS:\t  kB\n", 0},
      {"", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(HeadlessProcessor::residentMemory(c.status), c.bytes) << c.status;
}

// Runs the processor's event loop to its end; the warning it printed is kept.
struct RunResult {
  QString message;
  std::string warning;
  // Tells a run that ended with an empty message from one that never emitted done, as message
  // compares equal to "" in both; it also exposes a second emission.
  int doneCount = 0;
};

RunResult runToEnd(HeadlessProcessor &processor) {
  RunResult run;
  QObject::connect(&processor, &HeadlessProcessor::done, [&](const QString &m) {
    run.message = m;
    ++run.doneCount;
  });
  // Queued so that processing starts inside exec(): a request to quit made before the loop runs
  // would have no effect, and exec() would not return.
  QTimer::singleShot(0, &processor, &HeadlessProcessor::startProcessing);
  testing::internal::CaptureStderr();
  QCoreApplication::exec();
  run.warning = testing::internal::GetCapturedStderr();
  return run;
}

// A missing key also reads as an empty string, so tests for absence use QSettings::contains
// instead.
QString lastExecution(const char *key) { return QSettings().value(QString("LastExecution/host_gimp/") + key).toString(); }

// Replaces all settings with one execution for the repeat constructor to read. No input or output
// mode is written, so the processor falls back to Active and InPlace. quoted holds one digit per
// argument: "01" lets the first value be recorded bare and the second in quotes.
void recordExecution(const QString &command, const QString &arguments, const QString &quoted, int messageMode = 0) {
  QSettings settings;
  settings.clear();
  settings.setValue("LastExecution/host_gimp/FilterName", "Recorded");
  settings.setValue("LastExecution/host_gimp/Command", command);
  settings.setValue("LastExecution/host_gimp/Arguments", arguments);
  settings.setValue("LastExecution/host_gimp/QuotedParameters", quoted);
  // The same key under which the tests look up the values in ParametersCache.
  settings.setValue("LastExecution/host_gimp/FilterHash", "0123abcd");
  settings.setValue("OutputMessageMode", messageMode);
}

TEST(HeadlessProcessor, AFailingCommandEndsAsAnExecutionErrorWithItsMessage) {
  StandInHost::reset(4, 3, 3, 10.f, "mode(alpha),opacity(100),pos(0,0),name(L)");
  HeadlessProcessor processor(nullptr, "frov_qt_no_such_command", FrovQt::Active, FrovQt::InPlace);
  const RunResult run = runToEnd(processor);
  EXPECT_NE(run.message.indexOf("frov_qt_no_such_command"), -1) << run.message.toStdString();
  EXPECT_EQ(run.doneCount, 1);
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::ExecutionError);
  EXPECT_EQ(processor.outcome().message, run.message);
  // The error reaches stderr although a processor built from a command has the Quiet message mode.
  EXPECT_NE(run.warning.find("Error:"), std::string::npos);
  EXPECT_EQ(StandInHost::writes, 0);
}

TEST(HeadlessProcessor, ACommandRunWritesItsResultsWhereTheLayersCameFrom) {
  StandInHost::reset(4, 3, 3, 10.f, "mode(alpha),opacity(100),pos(0,0),name(L)");
  HeadlessProcessor processor(nullptr, "u \"{5}\"", FrovQt::All, FrovQt::NewLayers);
  // Clears any FrovStatus left by another test, so that the check at the end can only find one
  // written by this run.
  QSettings().clear();
  const RunResult run = runToEnd(processor);
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::Success);
  EXPECT_EQ(StandInHost::reads, 1);
  EXPECT_EQ(StandInHost::message, "FROV: u \"{5}\"");
  ASSERT_EQ(StandInHost::writes, 1);
  EXPECT_EQ(StandInHost::writtenMode, (int)FrovQt::NewLayers);
  EXPECT_EQ(StandInHost::writtenLabel, "<none>");
  ASSERT_EQ(StandInHost::written.size(), 1u);
  // The last pixel of the 4 by 3 layer in its third channel, still 10 because the command sets a
  // status and leaves the image alone.
  EXPECT_EQ(StandInHost::written[0](3, 2, 0, 2), 10.f);
  ASSERT_EQ(StandInHost::writtenInputs.size(), 1u);
  EXPECT_EQ(StandInHost::writtenInputs[0].width, 4);
  // A command run returns its status to no one: the recorded execution stays as it was.
  EXPECT_FALSE(QSettings().contains("LastExecution/host_gimp/FrovStatus"));
}

TEST(HeadlessProcessor, ACommandThatEndsWithQuitWritesItsResults) {
  StandInHost::reset(2, 2, 1, 1.f, "name(L)");
  // quit stops the command after the first fill, so the pixel read below is 5 and not 9, and the
  // run still counts as a success.
  HeadlessProcessor processor(nullptr, "fill 5 quit fill 9", FrovQt::Active, FrovQt::InPlace);
  const RunResult run = runToEnd(processor);
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::Success);
  ASSERT_EQ(StandInHost::writes, 1);
  ASSERT_EQ(StandInHost::written.size(), 1u);
  EXPECT_EQ(StandInHost::written[0](1, 1), 5.f);
}

TEST(HeadlessProcessor, NothingWrittenForWantOfAnActiveLayerIsAnError) {
  StandInHost::reset(2, 2, 1, 1.f, "name(L)");
  // Only the host's write fails here, so the error comes from the output step and not from the
  // command. The flag is static: later tests rely on reset to restore it.
  StandInHost::writeSucceeds = false;
  HeadlessProcessor processor(nullptr, "", FrovQt::Active, FrovQt::NewLayers);
  const RunResult run = runToEnd(processor);
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::ExecutionError);
  EXPECT_NE(run.message.indexOf("active layer"), -1);
}

TEST(HeadlessProcessor, ARepeatRunRecordsTheStatusValuesAsArgumentsAndCachedValues) {
  StandInHost::reset(2, 2, 1, 1.f, "name(L)");
  // The command sets a status of two braced values, 7 and say "hi". The run splits it into that
  // list, caches the values unquoted, and records them as arguments joined by a comma, with the
  // second quoted and its inner quotes escaped.
  recordExecution("u", "\"{7}{say \\\"hi\\\"}\"", "01", 1);
  HeadlessProcessor processor(nullptr);
  const RunResult run = runToEnd(processor);
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::Success);
  EXPECT_EQ(QSettings().value("LastExecution/host_gimp/FrovStatus").toStringList(), QStringList({"7", "say \"hi\""}));
  EXPECT_EQ(lastExecution("Arguments"), "7,\"say \\\"hi\\\"\"");
  EXPECT_EQ(ParametersCache::getValues("0123abcd"), QList<QString>({"7", "say \"hi\""}));
  // Output message mode 1 names the result after the filter and its command.
  EXPECT_EQ(StandInHost::writtenLabel, "[FROV] Recorded: u \"{7}{say \\\"hi\\\"}\"");
  // The next repeat runs the command with the recorded values.
  EXPECT_EQ(HeadlessProcessor(nullptr).arguments(), "7,\"say \\\"hi\\\"\"");
  QSettings().clear();
  // Removed before the save, so that the saved cache no longer holds this test's entry.
  ParametersCache::remove("0123abcd");
  ParametersCache::save();
}

TEST(HeadlessProcessor, ARepeatRunThatFailsOrIsCancelledRecordsNothing) {
  for (const bool cancelled : {false, true}) {
    StandInHost::reset(2, 2, 1, 1.f, "name(L)");
    // The cancelled pass uses a valid command, so nothing but the cancellation can keep its status
    // from being recorded.
    recordExecution(cancelled ? "u" : "frov_qt_no_such_command", "\"{7}\"", "0");
    HeadlessProcessor processor(nullptr);
    // A marker value: had the run stored its status, the cache would hold 7 instead of "before".
    ParametersCache::setValues("0123abcd", {"before"});
    // The request comes before startProcessing and must still be honoured once the run starts.
    if (cancelled) processor.cancel();
    const RunResult run = runToEnd(processor);
    EXPECT_EQ(processor.outcome().status,
              cancelled ? FrovQt::RunOutcome::Cancelled : FrovQt::RunOutcome::ExecutionError);
    EXPECT_FALSE(QSettings().contains("LastExecution/host_gimp/FrovStatus")) << cancelled;
    EXPECT_EQ(lastExecution("Arguments"), "\"{7}\"");
    EXPECT_EQ(ParametersCache::getValues("0123abcd"), QList<QString>({"before"}));
    EXPECT_EQ(StandInHost::writes, 0);
  }
  QSettings().clear();
}

// Counts the timer events of the whole application.
class TimerEvents : public QObject {
 public:
  int count = 0;
  // Returning false lets each event go on to its receiver; true would swallow the timer that
  // cancels the run, and the endless command would keep the loop going.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Timer) ++count;
    return false;
  }
};

TEST(HeadlessProcessor, ACancelledCommandRunEndsAsCancelledWithoutSpinningTheEventLoop) {
  StandInHost::reset(2, 2, 1, 1.f, "name(L)");
  // This command never ends by itself, so the test finishes only if cancel really stops the
  // worker.
  HeadlessProcessor processor(nullptr, "repeat inf done", FrovQt::Active, FrovQt::InPlace);
  TimerEvents timers;
  QCoreApplication::instance()->installEventFilter(&timers);
  // The delay leaves time for the run to start, so the cancellation meets a working command,
  // unlike the early cancel in the test above.
  QTimer::singleShot(400, &processor, &HeadlessProcessor::cancel);
  const RunResult run = runToEnd(processor);
  QCoreApplication::instance()->removeEventFilter(&timers);
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::Cancelled);
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(run.doneCount, 1);
  EXPECT_EQ(StandInHost::writes, 0);
  // The progress timer and the two single shots: a handful, not one per turn of the loop.
  EXPECT_LT(timers.count, 40);
}

TEST(HeadlessProcessor, DestroyingAProcessorWithARunningWorkerWaitsForIt) {
  StandInHost::reset(2, 2, 1, 1.f, "name(L)");
  auto *processor = new HeadlessProcessor(nullptr, "repeat inf done", FrovQt::Active, FrovQt::InPlace);
  processor->startProcessing();
  // Gives the worker time to enter its endless loop before the processor is destroyed.
  QThread::msleep(50);
  // Waiting alone would hang here, as the command has no end: the destructor must also make it
  // stop.
  delete processor;
  EXPECT_EQ(StandInHost::writes, 0);
}

}  // namespace
