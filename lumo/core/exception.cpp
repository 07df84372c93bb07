// Exceptions, exception mode, warnings, the console stream and the configuration report.
#include "lumo/core/exception.h"

#include <cstdlib>
#include <cstring>

#include "lumo/core/utilities.h"
#include "lumo/display/display.h"
#include "lumo/io/paths.h"

namespace lumo_library {

namespace lumo {
// Terminal escape sequences. A style lasts until t_normal is written, so every message has to
// close with it; the codes are also written when output() has been pointed at a file.
const char *const t_red = "\033[0;31;59m";
const char *const t_green = "\033[0;32;59m";
const char *const t_magenta = "\033[0;35;59m";
const char *const t_bold = "\033[1m";
const char *const t_normal = "\033[0;0;0m";

namespace {
// 0 prints nothing, 1 prints the message, 2 also opens a window, 3 prints the message and the
// configuration report, and 4 does all three.
unsigned int exception_mode_value = 1;
// The quiet scopes the calling thread has open.
thread_local unsigned int quiet_depth = 0;
// Null until the first call of output(), which then picks stderr; read and written under mutex 1.
std::FILE *console_stream = nullptr;
}  // namespace

// Values above 4 are stored as 4. Inside a quiet scope the result is 0 even right after a set, but
// the new value is kept and shows once the thread's last scope has closed.
unsigned int _exception_mode(unsigned int value, bool is_set) {
  if (is_set) {
    mutex_guard lock(0);
    // Read without the lock by every thread that raises: the store is atomic as the load is.
    __atomic_store_n(&exception_mode_value, value < 4 ? value : 4, __ATOMIC_RELAXED);
  }
  return quiet_depth ? 0 : __atomic_load_n(&exception_mode_value, __ATOMIC_RELAXED);
}

// A depth rather than a flag lets scopes nest, and being per thread it leaves the messages of
// other threads alone.
silent_exceptions::silent_exceptions() { ++quiet_depth; }

bool silent_exceptions::is_open() { return quiet_depth != 0; }

// The flag makes a second call do nothing. Without it the unsigned depth could drop below zero,
// wrap round and keep the thread quiet. The call must come from the thread that opened the scope,
// since the depth is that thread's own.
void silent_exceptions::restore() {
  if (_is_quiet) --quiet_depth;
  _is_quiet = false;
}

// A null file only asks for the current stream. The stream that gets replaced is not closed, so it
// remains the caller's to manage.
std::FILE *output(std::FILE *file) {
  std::FILE *res;
  {
    mutex_guard lock(1);
    if (!console_stream) console_stream = stderr;
    if (file) console_stream = file;
    res = console_stream;
  }
  return res;
}

// Raises nothing, and prints only when the mode is not 0. Text beyond 16383 characters is cut off.
void warn(const char *format, ...) {
  if (!exception_mode()) return;
  char message[16384];
  std::va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof(message), format, ap);
  va_end(ap);
  std::fprintf(output(), "\n%s[Lumo] *** Warning ***%s%s\n", t_red, t_normal, message);
  std::fflush(output());
}

// The flag lines print values written out here, not read from the build, while the paths are
// looked up on each call.
void info() {
  std::FILE *const out = output();
  std::fprintf(out, "\n %s%sLumo Library %u.%u.%u%s, compiled %s ( %s ) with the following flags:\n\n",
               t_red, t_bold, 2U, 4U, 1U, t_normal, __DATE__, __TIME__);
  std::fprintf(out, "  > Operating System:       %s%-13s%s %s('lumo_OS'=%d)%s\n", t_bold, "Unix", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > CPU endianness:         %s%s Endian%s\n", t_bold, "Little", t_normal);
  std::fprintf(out, "  > Verbosity mode:         %s%-13s%s %s('lumo_verbosity'=%d)%s\n", t_bold, "Console", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > Stricts warnings:       %s%-13s%s %s('lumo_strict_warnings' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > C++17 support:          %s%-13s%s %s('lumo_use_cpp17'=%d)%s\n", t_bold, "Yes", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > Using VT100 messages:   %s%-13s%s %s('lumo_use_vt100' %s)%s\n", t_bold, "Yes", t_normal, t_green, "defined", t_normal);
  std::fprintf(out, "  > Display type:           %s%-13s%s %s('lumo_display'=%d)%s\n", t_bold, "X11", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > Using XShm for X11:     %s%-13s%s %s('lumo_use_xshm' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > Using XRand for X11:    %s%-13s%s %s('lumo_use_xrandr' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > Using OpenMP:           %s%-13s%s %s('lumo_use_openmp' %s)%s\n", t_bold, "Yes", t_normal, t_green, "defined", t_normal);
  std::fprintf(out, "  > Using PNG library:      %s%-13s%s %s('lumo_use_png' %s)%s\n", t_bold, "Yes", t_normal, t_green, "defined", t_normal);
  std::fprintf(out, "  > Using JPEG library:     %s%-13s%s %s('lumo_use_jpeg' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > Using TIFF library:     %s%-13s%s %s('lumo_use_tiff' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > Using Magick++ library: %s%-13s%s %s('lumo_use_magick' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > Using FFTW3 library:    %s%-13s%s %s('lumo_use_fftw3' %s)%s\n", t_bold, "Yes", t_normal, t_green, "defined", t_normal);
  std::fprintf(out, "  > Using LAPACK library:   %s%-13s%s %s('lumo_use_lapack' %s)%s\n", t_bold, "No", t_normal, t_green, "undefined", t_normal);

  // 1020 characters of path, two quotes and the terminator fit in the buffer, so a longer path is
  // cut but keeps its closing quote. Quoting first lets the 13-column padding count the quotes
  // too.
  char quoted[1024];
  const auto path_line = [&](const char *format, const char *path) {
    std::snprintf(quoted, sizeof(quoted), "\"%.1020s\"", path);
    std::fprintf(out, format, t_bold, quoted, t_normal);
  };
  path_line("  > Path of ImageMagick:    %s%-13s%s\n", imagemagick_path());
  path_line("  > Path of GraphicsMagick: %s%-13s%s\n", graphicsmagick_path());
  path_line("  > Path of 'medcon':       %s%-13s%s\n", medcon_path());
  // A missing temporary folder must not turn the report into a second exception.
  const char *temporary = "";
  try {
    // Quiet mode also stops the failing lookup from calling info() again in modes 3 and 4. If the
    // lookup throws, the path stays empty and the report goes on.
    silent_exceptions quiet;
    temporary = temporary_path();
  } catch (const LumoException &) {
  }
  path_line("  > Temporary path:         %s%-13s%s\n", temporary);
  std::fprintf(out, "\n");
  std::fflush(out);
}

}  // namespace lumo

//----------------------------------------------------------------------
// LumoException.
//----------------------------------------------------------------------
namespace {
// Even an exception without text owns a heap array, so what(), strlen and delete[] never have to
// deal with null.
char *empty_message() {
  char *const message = new char[1];
  *message = 0;
  return message;
}
}  // namespace

LumoException::LumoException() : _message(empty_message()) {}

// Each exception owns its text, so the copy duplicates it, terminator included.
LumoException::LumoException(const LumoException &other) : std::exception(other), _message(nullptr) {
  const std::size_t l = std::strlen(other._message);
  _message = new char[l + 1];
  std::memcpy(_message, other._message, l + 1);
}

LumoException &LumoException::operator=(const LumoException &other) {
  if (this != &other) {
    const std::size_t l = std::strlen(other._message);
    // The new array is allocated before the old one is released; if the allocation throws, the
    // target keeps its message.
    char *const message = new char[l + 1];
    std::memcpy(message, other._message, l + 1);
    delete[] _message;
    _message = message;
  }
  return *this;
}

LumoException::~LumoException() { delete[] _message; }

const char *LumoException::what() const noexcept { return _message; }

// Called from the constructors of the derived classes, when the base constructor has already set
// an empty message that can be deleted. It stores the text first and then reports it as the mode
// asks; the throw itself is left to the caller.
void LumoException::_assign(const char *class_name, bool can_open_window, const char *format, std::va_list ap) {
  // Formatting uses up an argument list, so the measuring pass runs on a copy and leaves ap for
  // the real one.
  std::va_list measure;
  va_copy(measure, ap);
  const int l = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // On a formatting error the message stays empty and nothing is reported.
  if (l < 0) return;
  char *const message = new char[(std::size_t)l + 1];
  std::vsnprintf(message, (std::size_t)l + 1, format, ap);
  delete[] _message;
  _message = message;

  const unsigned int mode = lumo::exception_mode();
  if (mode) {
    std::fprintf(lumo::output(), "\n%s[Lumo] *** %s ***%s %s\n", lumo::t_red, class_name, lumo::t_normal, _message);
    std::fflush(lumo::output());
  }
  // Even modes show the message in a window. A failure there (no display, most often) must not
  // replace the exception being built, and an exception raised while the window is built does
  // not open a second one.
  static thread_local bool is_in_dialog = false;
  if (can_open_window && mode && !(mode % 2) && !is_in_dialog) {
    is_in_dialog = true;
    try {
      lumo::dialog(class_name, _message, "Abort", nullptr, nullptr, nullptr, nullptr, nullptr, false);
    } catch (const LumoException &) {
    }
    is_in_dialog = false;
  }
  // The report comes last, after any window has closed, and the mode is read afresh for it.
  if (lumo::exception_mode() > 2) lumo::info();
}

// Variadic arguments cannot be passed on directly, so each constructor wraps them in a va_list for
// _assign. The class name, turned into a string, becomes the heading of the message and the title
// passed to the window.
#define LUMO_DEFINE_EXCEPTION_(name, can_open_window) \
  name::name(const char *format, ...) { \
    std::va_list ap; \
    va_start(ap, format); \
    _assign(#name, can_open_window, format, ap); \
    va_end(ap); \
  }
// Only the display exception passes false: a failure of the display should not try to open a
// window to announce itself.
LUMO_DEFINE_EXCEPTION_(LumoArgumentException, true)
LUMO_DEFINE_EXCEPTION_(LumoInstanceException, true)
LUMO_DEFINE_EXCEPTION_(LumoIOException, true)
LUMO_DEFINE_EXCEPTION_(LumoDisplayException, false)
#undef LUMO_DEFINE_EXCEPTION_

}  // namespace lumo_library
