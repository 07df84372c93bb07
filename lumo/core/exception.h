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

// Sets (is_set true) or reads the process-wide exception mode 0..4; returns the mode in force.
unsigned int _exception_mode(unsigned int value, bool is_set);
inline unsigned int exception_mode() { return _exception_mode(0, false); }
inline unsigned int exception_mode(unsigned int value) { return _exception_mode(value, true); }

// Saves the exception mode, sets it to 0, and writes the saved value back on every way out.
class silent_exceptions {
 public:
  silent_exceptions() : _saved(exception_mode()) { exception_mode(0); }
  ~silent_exceptions() { exception_mode(_saved); }
  silent_exceptions(const silent_exceptions &) = delete;
  silent_exceptions &operator=(const silent_exceptions &) = delete;

 private:
  unsigned int _saved;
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
