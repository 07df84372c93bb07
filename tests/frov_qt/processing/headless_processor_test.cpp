// The windowless processor: its two constructors, memory reports and how a run ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

#include "frov_qt/processing/headless_processor.h"

namespace {

TEST(HeadlessProcessor, TheCommandConstructorRunsTheCommandAfterSkip) {
  HeadlessProcessor processor(nullptr, "blur 3", FrovQt::All, FrovQt::NewImage);
  EXPECT_EQ(processor.filterName(), "Custom command");
  EXPECT_EQ(processor.command(), "skip 0");
  EXPECT_EQ(processor.arguments(), "blur 3");
  EXPECT_EQ(processor.inputMode(), FrovQt::All);
  EXPECT_EQ(processor.outputMode(), FrovQt::NewImage);
  EXPECT_EQ(processor.outputMessageMode(), FrovQt::Quiet);
  EXPECT_EQ(HeadlessProcessor(nullptr, nullptr, FrovQt::Active, FrovQt::InPlace).arguments(), "");
}

TEST(HeadlessProcessor, TheRepeatConstructorReadsTheLastExecution) {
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

TEST(HeadlessProcessor, ARunThatCannotExecuteEndsAsAFailureNeverASuccess) {
  HeadlessProcessor processor(nullptr, "blur 3", FrovQt::Active, FrovQt::InPlace);
  QString message;
  QObject::connect(&processor, &HeadlessProcessor::done, [&](const QString &m) { message = m; });
  QTimer::singleShot(0, &processor, &HeadlessProcessor::startProcessing);
  testing::internal::CaptureStderr();
  QCoreApplication::exec();
  const std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(processor.outcome().status, FrovQt::RunOutcome::ExecutionError);
  EXPECT_EQ(processor.outcome().message, message);
  EXPECT_NE(warning.find("Error:"), std::string::npos);
}

}  // namespace
