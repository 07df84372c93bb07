// Exceptions, the exception mode, warnings and the console stream.
#include <gtest/gtest.h>

#include <string>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;

using ModeGuard = lumo_test::exception_mode_guard;
using lumo_test::ConsoleCapture;

TEST(ExceptionMode, StartsAtOneAndCapsAtFour) {
  EXPECT_EQ(lumo::exception_mode(), 1U);
  // A request above the top mode is lowered to 4, not refused.
  ModeGuard guard(9);
  EXPECT_EQ(lumo::exception_mode(), 4U);
}

TEST(ExceptionMode, SilentModePrintsNothingButKeepsMessage) {
  ModeGuard guard(0);
  ConsoleCapture capture;
  // The object is only built, never thrown. Mode 0 stops the printing, but the message must still
  // be formatted and kept.
  LumoArgumentException e("value %d of %s", 12, "twelve");
  lumo::warn("nothing %d", 1);
  EXPECT_STREQ(e.what(), "value 12 of twelve");
  EXPECT_EQ(capture.text(), "");
}

TEST(ExceptionMode, ModeOnePrintsOneLinePerException) {
  ModeGuard guard(1);
  ConsoleCapture capture;
  { LumoIOException e("cannot read '%s'.", "a.png"); }
  // The whole output is compared, including the line break at each end and the escape sequences
  // that colour the tag and reset it before the message.
  EXPECT_EQ(capture.text(), "\n\033[0;31;59m[Lumo] *** LumoIOException ***\033[0;0;0m cannot read 'a.png'.\n");
}

TEST(ExceptionMode, ClassNamesInConsoleLines) {
  ModeGuard guard(1);
  ConsoleCapture capture;
  { LumoArgumentException a("a"); }
  { LumoInstanceException b("b"); }
  { LumoDisplayException c("c"); }
  const std::string text = capture.text();
  EXPECT_NE(text.find("*** LumoArgumentException ***"), std::string::npos);
  EXPECT_NE(text.find("*** LumoInstanceException ***"), std::string::npos);
  EXPECT_NE(text.find("*** LumoDisplayException ***"), std::string::npos);
}

TEST(ExceptionMode, ModeThreeAddsConfigurationReport) {
  ModeGuard guard(3);
  ConsoleCapture capture;
  { LumoArgumentException e("reported"); }
  const std::string text = capture.text();
  const std::size_t line = text.find("reported");
  const std::size_t report = text.find("Lumo Library 2.4.1");
  ASSERT_NE(line, std::string::npos);
  ASSERT_NE(report, std::string::npos);
  // The report has to come after the message line, so the positions are compared, not just the
  // presence of both texts.
  EXPECT_LT(line, report);
  // This text depends on the build: it expects lumo_use_openmp to be defined.
  EXPECT_NE(text.find("  > Using OpenMP:           \033[1mYes          \033[0;0;0m \033[0;32;59m('lumo_use_openmp' defined)"),
            std::string::npos);
  // Checked only up to the opening quote, since the path differs between machines.
  EXPECT_NE(text.find("  > Path of ImageMagick:    \033[1m\""), std::string::npos);
  EXPECT_NE(text.find("  > Temporary path:         "), std::string::npos);
}

TEST(ExceptionMode, EvenModeWithoutDisplayStillThrowsAndPrints) {
  ModeGuard guard(2);
  ConsoleCapture capture;
  try {
    throw LumoInstanceException("no window here");
  } catch (const LumoException &e) {
    EXPECT_STREQ(e.what(), "no window here");
  }
  EXPECT_NE(capture.text().find("no window here"), std::string::npos);
}

TEST(Exceptions, LongMessagesAreNeverCut) {
  ModeGuard guard(0);
  const std::string long_text(100000, 'x');
  LumoArgumentException e("%s", long_text.c_str());
  EXPECT_EQ(std::string(e.what()), long_text);
  // The copy must give the full text too, so copying may not shorten it to some fixed buffer.
  LumoArgumentException copy(e);
  EXPECT_EQ(std::string(copy.what()), long_text);
}

TEST(Exceptions, WarningsAreCutAt16383Characters) {
  ModeGuard guard(1);
  ConsoleCapture capture;
  const std::string long_text(20000, 'w');
  lumo::warn("%s", long_text.c_str());
  const std::string text = capture.text();
  const std::string prefix = "\n\033[0;31;59m[Lumo] *** Warning ***\033[0;0;0m";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(text.rfind(prefix, 0), 0U);
  // Of the 20000 letters, at least 3616 are dropped: only 16384 characters follow the prefix.
  // Exception texts have no such limit, as the test above shows.
  EXPECT_EQ(text.size(), prefix.size() + 16383 + 1);
}

TEST(Exceptions, AbortIsNotALibraryError) {
  bool caught_as_library_error = false, caught_as_abort = false;
  try {
    try {
      // The abort type does not derive from LumoException, so the inner handler lets it pass. Code
      // that catches library errors therefore cannot swallow an abort by accident.
      throw LumoAbortException();
    } catch (const LumoException &) {
      caught_as_library_error = true;
    }
  } catch (const LumoAbortException &e) {
    caught_as_abort = true;
    EXPECT_STREQ(e.what(), "");
  }
  EXPECT_FALSE(caught_as_library_error);
  EXPECT_TRUE(caught_as_abort);
}

TEST(Exceptions, SilentExceptionsRestoresMode) {
  ModeGuard guard(3);
  try {
    // Declared inside the try block, so stack unwinding destroys it before the handler runs. The
    // mode is back at 3 even though the scope was left by an exception.
    lumo::silent_exceptions quiet;
    EXPECT_EQ(lumo::exception_mode(), 0U);
    throw LumoArgumentException("probe");
  } catch (const LumoArgumentException &) {
  }
  EXPECT_EQ(lumo::exception_mode(), 3U);
}
