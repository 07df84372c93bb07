// The library's exceptions, the exception mode and the console stream.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace lumo_library {

// Holds one formatted message; construction may also announce itself (see the exception mode).
class LumoException : public std::exception {
 public:
  LumoException();
  LumoException(const LumoException &other);
  LumoException &operator=(const LumoException &other);
  ~LumoException() override;
  const char *what() const noexcept override;

 protected:
  void _assign(const char *class_name, bool can_open_window, const char *format, std::va_list ap);
  char *_message;
};

#define LUMO_DECLARE_EXCEPTION_(name) \
  class name : public LumoException { \
   public: \
    explicit name(const char *format, ...) __attribute__((format(printf, 2, 3))); \
  };
LUMO_DECLARE_EXCEPTION_(LumoArgumentException)
LUMO_DECLARE_EXCEPTION_(LumoInstanceException)
LUMO_DECLARE_EXCEPTION_(LumoIOException)
LUMO_DECLARE_EXCEPTION_(LumoDisplayException)
#undef LUMO_DECLARE_EXCEPTION_

// Stops a run the user aborted; deliberately not a LumoException, so error handlers let it pass.
class LumoAbortException : public std::exception {
 public:
  LumoAbortException() noexcept {}
  const char *what() const noexcept override { return _message; }

 private:
  const char *_message = "";
};

namespace lumo {

// Sets (is_set true) or reads the process-wide exception mode 0..4; returns the mode in force
// for the calling thread, 0 while it has a quiet scope open.
unsigned int _exception_mode(unsigned int value, bool is_set);
inline unsigned int exception_mode() { return _exception_mode(0, false); }
inline unsigned int exception_mode(unsigned int value) { return _exception_mode(value, true); }

// Mode 0 for the calling thread alone until restore() or the end of the scope: the tries of a probe
// print nothing. The process-wide mode is never written, so scopes opened by several threads at
// once cannot leave it at 0.
class silent_exceptions {
 public:
  silent_exceptions();
  ~silent_exceptions() { restore(); }
  silent_exceptions(const silent_exceptions &) = delete;
  silent_exceptions &operator=(const silent_exceptions &) = delete;
  // The caller's mode again, so that an error raised from here on is announced.
  void restore();
  // Whether the calling thread has a quiet scope open.
  static bool is_open();

 private:
  bool _is_quiet = true;
};

// Prints a library warning to the console stream unless the exception mode is 0.
void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Sets (non-null) and returns the console stream; standard error until something else is set.
std::FILE *output(std::FILE *file = nullptr);

// Prints the configuration report to the console stream.
void info();

// Console colours.
extern const char *const t_red;
extern const char *const t_green;
extern const char *const t_magenta;
extern const char *const t_bold;
extern const char *const t_normal;

}  // namespace lumo
}  // namespace lumo_library
