// Where log lines and the library's messages go (standard output or the log file), and a timing log.
#pragma once

#include <cstdio>
#include <memory>

#include <QString>

#include "frov_qt/processing/modes.h"

class Logger {
 public:
  enum Mode { StandardOutput = 0, File = 1 };

  static void setMode(Mode mode);
  // Log-file message modes (3, 5, 7) select the file, every other one standard output.
  static void setMode(FrovQt::OutputMessageMode mode);
  static Mode mode() { return _currentMode; }
  static void clear();
  // Writes the text as it is to the library's output stream and flushes it; any thread.
  static void log(const QString &text);

 private:
  static Mode _currentMode;
  static std::FILE *_logFile;
};

// Numbered timing lines on standard output and in "timing_log.txt" of the resource folder.
class TimeLogger {
 public:
  static TimeLogger *getInstance();
  void step(const char *tag, int line, const char *filename);
  ~TimeLogger();

 private:
  TimeLogger();
  std::FILE *_file;
  static std::unique_ptr<TimeLogger> _instance;
};
