// The log destination and the timing log.
#include "frov_qt/processing/logger.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "frov_qt/processing/identity.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

namespace {
// The interpreter's message lock, library mutex 29: its threads hold it while they fetch the
// library's stream, write and flush, and so do the log's own writes and the swap of the stream.
// (Mutex 1 is taken inside lumo::output(), always after this one.)
const unsigned int StreamUse = 29;

QByteArray logFilePath() { return QString("%1frov_qt_log").arg(FrovQt::path_rc(true)).toLocal8Bit(); }

// The log file of each path is opened once and never closed: the expression engine's print() and
// echo() write under locks of their own, and may still hold the stream after the mode has changed.
std::FILE *openLogFile(const QByteArray &path) {
  static std::map<QByteArray, std::FILE *> files;
  std::FILE *&file = files[path];
  if (!file) file = std::fopen(path.constData(), "a");
  return file;
}
}  // namespace

Logger::Mode Logger::_currentMode = Logger::StandardOutput;

void Logger::setMode(Mode mode) {
  if (mode == _currentMode) return;
  std::FILE *const file = mode == File ? openLogFile(logFilePath()) : nullptr;
  {
    const lumo_library::lumo::mutex_guard lock(StreamUse);
    lumo_library::lumo::output(file ? file : stdout);
  }
  _currentMode = mode;
}

void Logger::setMode(FrovQt::OutputMessageMode mode) {
  const bool toFile = mode == FrovQt::VerboseLogFile || mode == FrovQt::VeryVerboseLogFile ||
                      mode == FrovQt::DebugLogFile;
  setMode(toFile ? File : StandardOutput);
}

void Logger::clear() {
  // Emptied in place: the stream stays open for whoever still holds it, and its appends start over.
  std::FILE *const file = openLogFile(logFilePath());
  if (!file) return;
  const lumo_library::lumo::mutex_guard lock(StreamUse);
  std::fflush(file);
  if (ftruncate(fileno(file), 0) != 0) {
    if (std::FILE *const emptied = std::fopen(logFilePath().constData(), "w")) std::fclose(emptied);
  }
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
