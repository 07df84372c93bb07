// The log destination and the timing log.
#include "frov_qt/processing/logger.h"

#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "frov_qt/processing/identity.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

namespace {
// The interpreter's message lock, library mutex 29: its threads hold it while they fetch the
// library's stream, write and flush, and so do the log's own writes and the swap of the stream
// with the close of the file, so no writer ever holds a closed stream. (Mutex 1 is taken inside
// lumo::output(), always after this one.)
const unsigned int StreamUse = 29;

QByteArray logFilePath() { return QString("%1frov_qt_log").arg(FrovQt::path_rc(true)).toLocal8Bit(); }
}  // namespace

Logger::Mode Logger::_currentMode = Logger::StandardOutput;
std::FILE *Logger::_logFile = nullptr;

void Logger::setMode(Mode mode) {
  if (mode == _currentMode) return;
  if (mode == File) {
    std::FILE *const file = std::fopen(logFilePath().constData(), "a");
    const lumo_library::lumo::mutex_guard lock(StreamUse);
    _logFile = file;
    lumo_library::lumo::output(file ? file : stdout);
  } else {
    const lumo_library::lumo::mutex_guard lock(StreamUse);
    lumo_library::lumo::output(stdout);
    if (_logFile) std::fclose(_logFile);
    _logFile = nullptr;
  }
  _currentMode = mode;
}

void Logger::setMode(FrovQt::OutputMessageMode mode) {
  const bool toFile = mode == FrovQt::VerboseLogFile || mode == FrovQt::VeryVerboseLogFile ||
                      mode == FrovQt::DebugLogFile;
  setMode(toFile ? File : StandardOutput);
}

void Logger::clear() {
  const Mode previous = _currentMode;
  if (previous == File) setMode(StandardOutput);
  if (std::FILE *const file = std::fopen(logFilePath().constData(), "w")) std::fclose(file);
  setMode(previous);
}

void Logger::log(const QString &text) {
  const QByteArray bytes = text.toLocal8Bit();
  const lumo_library::lumo::mutex_guard lock(StreamUse);
  std::FILE *const out = lumo_library::lumo::output();
  if (!bytes.isEmpty()) std::fwrite(bytes.constData(), 1, (std::size_t)bytes.size(), out);
  std::fflush(out);
}

std::unique_ptr<TimeLogger> TimeLogger::_instance;

TimeLogger *TimeLogger::getInstance() {
  // A run's steps come from its worker thread too.
  static std::once_flag once;
  std::call_once(once, [] { _instance.reset(new TimeLogger); });
  return _instance.get();
}

bool TimeLogger::isOn() {
  static const bool on = [] {
    const char *const value = std::getenv("FROV_QT_TIMING");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return on;
}

TimeLogger::TimeLogger() {
  const QByteArray path = (FrovQt::path_rc(true) + "timing_log.txt").toLocal8Bit();
  _file = std::fopen(path.constData(), "w");
}

TimeLogger::~TimeLogger() {
  if (_file) std::fclose(_file);
}

void TimeLogger::step(const char *tag, int line, const char *filename) {
  static std::mutex stepUse;
  static int counter = 0;
  static std::uint64_t first = 0, previous = 0;
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  const std::uint64_t now = (std::uint64_t)tv.tv_sec * 1000 + (std::uint64_t)tv.tv_usec / 1000;

  std::lock_guard<std::mutex> lock(stepUse);
  double elapsed = 0, delta = 0;
  if (!previous) first = previous = now;
  else {
    elapsed = (double)(now - first) * 0.001;
    delta = (double)(now - previous) * 0.001;
  }
  std::printf("%02d @%2.3f +%2.3f %s <%s:%d>\n", counter++, elapsed, delta, tag, filename, line);
  // A plug-in's standard output is a pipe of the editor's: unflushed, its lines would come at exit.
  std::fflush(stdout);
  // Without its file the instance still numbers its steps as if it had written them there.
  if (_file) {
    std::fprintf(_file, "%02d @%2.3f +%2.3f %s <%s:%d>\n", counter, elapsed, delta, tag, filename, line);
    std::fflush(_file);
  }
  ++counter;
  previous = now;
}
