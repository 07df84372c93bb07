// The log destination: standard output or the log file, which the library's messages follow.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <QFile>

#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

namespace {

QByteArray logFile() {
  QFile file(FrovQt::path_rc(true) + "frov_qt_log");
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class LoggerTest : public testing::Test {
 protected:
  void TearDown() override {
    Logger::setMode(Logger::StandardOutput);
    lumo_library::lumo::output(stderr);
  }
};

TEST_F(LoggerTest, FileModeAppendsLinesAndTheLibraryMessagesToTheLogFile) {
  Logger::clear();
  Logger::setMode(Logger::File);
  Logger::setMode(Logger::File);  // unchanged: the file is not opened twice
  Logger::log("\n[frov_gimp_qt]./apply/ one\n");
  std::fputs("library line\n", lumo_library::lumo::output());
  Logger::log("");
  Logger::setMode(Logger::StandardOutput);
  EXPECT_EQ(logFile(), "\n[frov_gimp_qt]./apply/ one\nlibrary line\n");
  EXPECT_EQ(lumo_library::lumo::output(), stdout);
}

TEST_F(LoggerTest, ClearEmptiesTheFileInEitherMode) {
  Logger::setMode(Logger::File);
  Logger::log("old\n");
  Logger::clear();
  Logger::log("new\n");
  EXPECT_EQ(Logger::mode(), Logger::File);
  Logger::setMode(Logger::StandardOutput);
  EXPECT_EQ(logFile(), "new\n");
  Logger::log("to standard output\n");
  Logger::clear();
  EXPECT_EQ(Logger::mode(), Logger::StandardOutput);
  EXPECT_EQ(logFile(), "");
}

// A writer of the interpreter holds its message lock from fetching the stream to its flush: the
// change that closes the log file waits for it, and the writer's line lands in the file whole.
TEST_F(LoggerTest, AModeChangeWaitsForAWriterHoldingTheMessageLock) {
  Logger::clear();
  Logger::setMode(Logger::File);
  std::atomic<bool> changed{false};
  std::thread changer;
  {
    const lumo_library::lumo::mutex_guard lock(29);
    std::FILE *const out = lumo_library::lumo::output();
    changer = std::thread([&] {
      Logger::setMode(Logger::StandardOutput);
      changed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const bool isChangedUnderTheWriter = changed;
    EXPECT_FALSE(isChangedUnderTheWriter);
    // Written only to a stream still open.
    if (!isChangedUnderTheWriter) {
      std::fputs("line of a writer\n", out);
      std::fflush(out);
    }
  }
  changer.join();
  EXPECT_TRUE(changed);
  EXPECT_EQ(logFile(), "line of a writer\n");
  EXPECT_EQ(lumo_library::lumo::output(), stdout);
}

// The expression engine's print() and echo() fetch the stream under a lock of their own: a writer
// that took the log file's stream before a change of mode still writes into an open file.
TEST_F(LoggerTest, AStreamTakenBeforeAModeChangeStaysOpen) {
  Logger::clear();
  Logger::setMode(Logger::File);
  std::FILE *const out = lumo_library::lumo::output();
  Logger::setMode(Logger::StandardOutput);
  EXPECT_EQ(std::fputs("late line\n", out) >= 0 && std::fflush(out) == 0, true);
  Logger::setMode(Logger::File);
  EXPECT_EQ(lumo_library::lumo::output(), out);
  Logger::clear();
  std::fputs("after the clear\n", out);
  std::fflush(out);
  Logger::setMode(Logger::StandardOutput);
  EXPECT_EQ(logFile(), "after the clear\n");
}

TEST_F(LoggerTest, OnlyTheLogFileMessageModesSelectTheFile) {
  for (int mode = 0; mode <= 7; ++mode) {
    Logger::setMode((FrovQt::OutputMessageMode)mode);
    EXPECT_EQ(Logger::mode(), mode == 3 || mode == 5 || mode == 7 ? Logger::File : Logger::StandardOutput) << mode;
  }
}

TEST(TimeLogger, NumbersEachStepTwiceAndStartsAtZero) {
  testing::internal::CaptureStdout();
  TimeLogger::getInstance()->step("first", 10, "a.cpp");
  TimeLogger::getInstance()->step("second", 20, "b.cpp");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, out.find('\n')), "00 @0.000 +0.000 first <a.cpp:10>");
  EXPECT_NE(out.find("\n02 @"), std::string::npos) << out;
  QFile file(FrovQt::path_rc(true) + "timing_log.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray logged = file.readAll();
  EXPECT_TRUE(logged.startsWith("01 @0.000 +0.000 first <a.cpp:10>\n03 @")) << logged.constData();
}

// The tests run without FROV_QT_TIMING: the steps of a run then print nothing.
TEST(TimeLogger, StepsOfARunAreSilentUnlessTheVariableAsksForThem) {
  ASSERT_EQ(std::getenv("FROV_QT_TIMING"), nullptr);
  testing::internal::CaptureStdout();
  FROV_QT_TIME_STEP("read");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(TimeLogger::isOn());
}

}  // namespace
