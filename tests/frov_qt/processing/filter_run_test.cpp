// The filter workers: status lists, failures of every kind, aborts asked before the run, and a
// running thread destroyed.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "frov_qt/processing/filter_sync_runner.h"
#include "frov_qt/processing/filter_thread.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/updater.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

// Each of the three characters is replaced wherever it occurs, so a case cannot use one of them as
// itself.
QString codes(const char *text) {
  QString s = QString::fromLatin1(text);
  return s.replace('<', QChar(24)).replace('>', QChar(25)).replace('~', QChar(26));
}

// A value needs both its opening and its closing code, so a text with only one of them gives no
// values. An empty group still counts as one empty value, which keeps the later values at their
// positions.
TEST(FilterRun, StatusListsOfBraceGroups) {
  const struct {
    const char *text;  // '<' and '>' stand for the codes 24 and 25, '~' for 26
    QStringList values;
  } cases[] = {
      {"", {}},
      {"abc", {}},
      {"<abc", {}},
      {"abc>", {}},
      {"<abc>", {"abc"}},
      {"<a><bc>", {"a", "bc"}},
      {"<>", {""}},
      {"<a><><b>", {"a", "", "b"}},
      {"<1~5>", {"1,5"}},
  };
  for (const auto &c : cases) EXPECT_EQ(FilterRun::statusList(codes(c.text)), c.values) << c.text;
}

// Runs a worker to its end on the given images.
template<typename Worker>
void runToEnd(Worker &worker, LumoList<float> &images) {
  // The worker takes the list by a swap, so the caller's list holds what the worker had before,
  // which is nothing for a new worker.
  worker.swapImages(images);
  // The thread form runs on its own thread and `wait` blocks until it has ended; the other form
  // runs within the call. Only the branch of the given worker is instantiated, so each type needs
  // just the calls of its own branch.
  if constexpr (std::is_same<Worker, FilterThread>::value) {
    worker.start();
    worker.wait();
  } else {
    worker.run();
  }
}

// Runs a worker to its end on one named image.
template<typename Worker>
void runToEndOn(Worker &worker, Lumo<float> image, const char *name) {
  LumoList<float> images;
  image.move_to(images);
  LumoList<char> names;
  Lumo<char>::string(name).move_to(names);
  // The names go in before the run starts, one for each image and in the same order.
  worker.setImageNames(names);
  runToEnd(worker, images);
}

template<typename Worker>
void expectStatusValuesAndImagesBack() {
  Worker worker(nullptr, "name", "skip 0", "u \"{1,5}{x}{}\"", "", FrovQt::Quiet);
  // The two images differ in size, channels and value, so a swapped order or a lost channel shows
  // in the checks below.
  LumoList<float> images(Lumo<float>(2, 2, 1, 3, 7.f), Lumo<float>(1, 1, 1, 1, 9.f), false);
  LumoList<char> names(Lumo<char>::string("first"), Lumo<char>::string("second"), false);
  worker.setImageNames(names);
  runToEnd(worker, images);
  EXPECT_FALSE(worker.failed());
  EXPECT_FALSE(worker.aborted());
  EXPECT_EQ(worker.errorMessage(), "");
  // Both forms give the values with the interpreter's protected codes mapped back.
  EXPECT_EQ(worker.frovStatus(), QStringList({"1,5", "x", ""}));
  EXPECT_EQ(images.size(), 0u);
  ASSERT_EQ(worker.images().size(), 2u);
  EXPECT_EQ(worker.images()[0](1, 1, 0, 2), 7.f);
  EXPECT_STREQ(worker.imageNames()[1].data(), "second");
  // The full command is the command and its arguments joined by one blank.
  EXPECT_EQ(worker.fullCommand(), "skip 0 u \"{1,5}{x}{}\"");
}

TEST(FilterRun, BothFormsReturnStatusValuesAndTheImages) {
  expectStatusValuesAndImagesBack<FilterThread>();
  expectStatusValuesAndImagesBack<FilterSyncRunner>();
}

// The window replaces the library text after an update while runs made before may not have
// read it yet: each run reads the text of when it was made.
template<typename Worker>
void expectTheLibraryTextOfWhenTheRunWasMade() {
  const QByteArray saved = FrovStdLib::Array;
  FrovStdLib::Array = "frov_qt_test_made :\n  fill 5\n";
  Worker worker(nullptr, "name", "frov_qt_test_made", "", "", FrovQt::Quiet);
  // The new text does not define `frov_qt_test_made`. A worker that read the library only when it
  // runs would fail on an unknown command instead of filling with 5.
  FrovStdLib::Array = "frov_qt_test_replaced :\n  fill 6\n";
  runToEndOn(worker, Lumo<float>(1, 1, 1, 1, 0.f), "one");
  // The library text is shared by the whole program. It is put back before the checks because a
  // failing ASSERT leaves the function at once and would keep the changed text for later tests.
  FrovStdLib::Array = saved;
  EXPECT_FALSE(worker.failed()) << worker.errorMessage().toStdString();
  ASSERT_EQ(worker.images().size(), 1u);
  EXPECT_EQ(worker.images()[0](0, 0), 5.f);
}

TEST(FilterRun, EachRunReadsTheLibraryTextOfWhenItWasMade) {
  expectTheLibraryTextOfWhenTheRunWasMade<FilterThread>();
  expectTheLibraryTextOfWhenTheRunWasMade<FilterSyncRunner>();
}

TEST(FilterRun, AFailingCommandEmptiesTheListsAndKeepsItsMessage) {
  for (const FrovQt::OutputMessageMode mode : {FrovQt::Quiet, FrovQt::VerboseConsole}) {
    FilterThread worker(nullptr, "name", "skip 0", "frov_qt_no_such_command", "", mode);
    // The list goes in with images, so the size of 0 after the run shows that a failure drops them
    // and no caller can take unprocessed inputs for results.
    LumoList<float> images(Lumo<float>(2, 2, 1, 3, 7.f), Lumo<float>(), false);
    testing::internal::CaptureStderr();
    runToEnd(worker, images);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(worker.failed());
    EXPECT_FALSE(worker.aborted());
    // The message is kept in both modes; only the log on stderr depends on the mode.
    EXPECT_NE(worker.errorMessage().indexOf("frov_qt_no_such_command"), -1) << worker.errorMessage().toStdString();
    EXPECT_EQ(worker.images().size(), 0u);
    EXPECT_TRUE(worker.frovStatus().isEmpty());
    // Only the modes above quiet log the command and its error.
    const bool logged = log.find("./error/ When running command 'v -99 skip 0 frov_qt_no_such_command'") != std::string::npos;
    EXPECT_EQ(logged, mode != FrovQt::Quiet) << log;
  }
}

// The expected text is the same in both modes, so nothing that a mode puts before the command may
// appear in the message. The quoted part leaves out `skip 0` but keeps `fv_sepia`.
TEST(FilterRun, AMessageQuotingTheLineNamesTheUsersTextOnly) {
  const struct {
    const char *command, *arguments, *quoted;
  } cases[] = {
      {"skip 0", "fill \"i*2", "fill \"i*2"},
      {"fv_sepia", "\"50", "fv_sepia \"50"},
  };
  for (const auto &c : cases)
    for (const FrovQt::OutputMessageMode mode : {FrovQt::Quiet, FrovQt::VeryVerboseConsole}) {
      FilterSyncRunner worker(nullptr, "name", c.command, c.arguments, "", mode);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      worker.run();
      // gtest allows one capture per stream at a time, so both must be ended before the next round
      // starts its own. The captured text itself is not needed.
      testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      EXPECT_TRUE(worker.failed());
      EXPECT_EQ(worker.errorMessage(),
                QString("*** Error in ./ *** Invalid command line: Double quotes are not closed, in expression '%1'.")
                    .arg(c.quoted))
          << c.arguments;
    }
}

TEST(FilterRun, AnErrorOfTheEnvironmentLineIsAFailure) {
  // The command `skip 0` has no error of its own, so the failure can only come from the
  // environment line.
  FilterSyncRunner worker(nullptr, "name", "skip 0", "", "frov_qt_no_such_command", FrovQt::Quiet);
  worker.run();
  EXPECT_TRUE(worker.failed());
  EXPECT_NE(worker.errorMessage().indexOf("frov_qt_no_such_command"), -1);
}

TEST(FilterRun, AnAbortAskedBeforeTheRunStopsItAtOnce) {
  FilterThread worker(nullptr, "name", "skip 0", "u \"{ran}\"", "", FrovQt::Quiet);
  // The request comes before the thread exists and must survive its start. Were it reset there,
  // the command would run and leave "ran" as its status.
  worker.abortFrov();
  LumoList<float> images;
  runToEnd(worker, images);
  EXPECT_TRUE(worker.aborted());
  EXPECT_FALSE(worker.failed());
  EXPECT_TRUE(worker.frovStatus().isEmpty());
}

template<typename Worker>
void expectAScriptsOwnQuitKeepsItsResults() {
  // `quit` raises the run's abort flag to stop the script's own threads; the owner did not cancel.
  const char *const lines[] = {
      "u \"{ran}\" fill 5 quit u \"{after}\"",
      "u \"{ran}\" fill 5 q u \"{after}\"",
      "u \"{ran}\" fill 5 parallel quit u \"{after}\"",
      "u \"{ran}\" fill 5 stop u \"{after}\"",
  };
  for (const char *line : lines) {
    // The command defines `stop` as a command that calls `quit`, so the last line quits from
    // inside another command.
    Worker worker(nullptr, "name", "command \"stop : quit\"", line, "", FrovQt::Quiet);
    runToEndOn(worker, Lumo<float>(2, 1, 1, 1, 0.f), "L");
    EXPECT_FALSE(worker.aborted()) << line;
    EXPECT_FALSE(worker.failed()) << line << ": " << worker.errorMessage().toStdString();
    // The status set before the quit is kept, and "after" would show that the script went on past
    // it.
    EXPECT_EQ(worker.frovStatus(), QStringList({"ran"})) << line;
    ASSERT_EQ(worker.images().size(), 1u) << line;
    EXPECT_EQ(worker.images()[0](1, 0), 5.f) << line;
  }
}

TEST(FilterRun, AScriptThatEndsItselfWithQuitIsNotAborted) {
  expectAScriptsOwnQuitKeepsItsResults<FilterThread>();
  expectAScriptsOwnQuitKeepsItsResults<FilterSyncRunner>();
}

TEST(FilterRun, DestroyingARunningThreadAbortsAndWaitsForIt) {
  QElapsedTimer clock;
  clock.start();
  {
    // The loop has no end of its own, so only an abort can stop it. The inner block destroys the
    // worker while it is still looping.
    FilterThread worker(nullptr, "name", "skip 0", "repeat inf done", "", FrovQt::Quiet);
    worker.start();
    QThread::msleep(50);
    EXPECT_TRUE(worker.isRunning());
  }
  // The bound is generous, as it only has to show that the destructor returned. A destructor that
  // waited without aborting would hang here.
  EXPECT_LT(clock.elapsed(), 30000);
}

}  // namespace
