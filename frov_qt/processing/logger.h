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
};

// Numbered timing lines on standard output and in "timing_log.txt" of the resource folder.
class TimeLogger {
 public:
  static TimeLogger *getInstance();
  void step(const char *tag, int line, const char *filename);
  // The timing log of a run is on when the variable FROV_QT_TIMING is set and not "0".
  static bool isOn();
  // The file's name without its folders, as the steps show it.
  static const char *fileName(const char *path) {
    const char *name = path;
    for (const char *p = path; *p; ++p)
      if (*p == '/') name = p + 1;
    return name;
  }
  ~TimeLogger();

 private:
  TimeLogger();
  std::FILE *_file;
  static std::unique_ptr<TimeLogger> _instance;
};

// One step of the timing log, where it is on; nothing else.
#define FROV_QT_TIME_STEP(tag) \
  do { \
    if (TimeLogger::isOn()) TimeLogger::getInstance()->step(tag, __LINE__, TimeLogger::fileName(__FILE__)); \
  } while (0)
