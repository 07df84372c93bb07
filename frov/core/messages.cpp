// Messages of the interpreter: log lines, warnings, errors (which also fail the run) and debug traces.
#include <cstdio>
#include <cstring>
#include <memory>

#include "frov/core/interpreter.h"
#include "frov/core/shared_lists.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace {

// Buffer sizes: long log lines are allowed, everything else stays cheap.
constexpr unsigned int print_buffer_size = 65536, message_buffer_size = 1024;

// The formatted message, its protected codes turned back (unless is_protected_kept), shortened
// with "(...)" when it filled the buffer.
std::unique_ptr<char[]> format_message(unsigned int size, const char *format, std::va_list ap,
                                       bool is_protected_kept = false) {
  std::unique_ptr<char[]> text(new char[size]);
  text[size - 2] = 0;
  std::va_list aq;
  va_copy(aq, ap);
  std::vsnprintf(text.get(), size, format, aq);
  va_end(aq);
  if (!is_protected_kept) frov::strreplace_fw(text.get());
  if (text[size - 2]) lumo::strellipsize(text.get(), size - 2, true);
  return text;
}

// Writes the line feeds the previous message still owes, then the line; under library mutex 29
// (taken before the stream's own mutex 1).
template<typename Writer>
void write_message(unsigned int &pending_line_breaks, const char *message, Writer &&writer) {
  lumo::mutex_guard lock(29);
  std::FILE *const out = lumo::output();
  if (*message != '\r')
    for (unsigned int k = 0; k < pending_line_breaks; ++k) std::fputc('\n', out);
  pending_line_breaks = 1;
  writer(out);
  std::fflush(out);
}

// The debug form of a message: protected codes written as their escaped characters.
void write_debug_text(std::FILE *out, const char *message) {
  for (const char *s = message; *s; ++s) switch (*s) {
      case 23: std::fputs("\\$", out); break;
      case 24: std::fputs("\\{", out); break;
      case 25: std::fputs("\\}", out); break;
      case 26: std::fputs("\\,", out); break;
      case 28: std::fputs("\\\"", out); break;
      default: std::fputc(*s, out);
    }
}

}  // namespace

//----------------------------------------------------------------------
// Log lines.
//----------------------------------------------------------------------
frov &frov::print(const char *format, ...) {
  if (!_is_verbose()) return *this;
  std::va_list ap;
  va_start(ap, format);
  _print_message(nullptr, nullptr, format, ap);
  va_end(ap);
  return *this;
}

unsigned int frov::_list_count(const void *list, const unsigned int &count) const {
  const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(*this, list));
  return count;
}

void frov::_print_message(const unsigned int *list_count, const Lumo<unsigned int> *callstack_selection,
                          const char *format, std::va_list ap) {
  const std::unique_ptr<char[]> message = format_message(print_buffer_size, format, ap);
  const Lumo<char> stack = callstack2string(callstack_selection, false);
  write_message(pending_line_breaks, message.get(), [&](std::FILE *out) {
    if (!list_count) std::fprintf(out, "[frov]%s %s", stack._data, message.get());
    else if (callstack_selection && callstack_selection->is_empty()) std::fputs(message.get(), out);
    else std::fprintf(out, "[frov]-%u%s %s", *list_count, stack._data, message.get());
  });
}

//----------------------------------------------------------------------
// Warnings.
//----------------------------------------------------------------------
void frov::_warn_message(unsigned int list_count, const Lumo<unsigned int> *callstack_selection, const char *format,
                         std::va_list ap) {
  const std::unique_ptr<char[]> message = format_message(message_buffer_size, format, ap);
  const Lumo<char> stack = callstack2string(callstack_selection, false);
  const bool is_file_known = debug_file_index < command_files._count && debug_line_number != ~0U;
  write_message(pending_line_breaks, message.get(), [&](std::FILE *out) {
    if (callstack_selection && callstack_selection->is_empty())
      std::fprintf(out, "%s%s%s%s", lumo::t_magenta, lumo::t_bold, message.get(), lumo::t_normal);
    else if (is_file_known)
      std::fprintf(out, "[frov]-%u%s %s%s*** Warning (file '%s', %sline #%u) *** %s%s", list_count, stack._data,
                   lumo::t_magenta, lumo::t_bold, command_files[debug_file_index]._data,
                   debug_info_known ? "" : "call from ", debug_line_number, message.get(), lumo::t_normal);
    else
      std::fprintf(out, "[frov]-%u%s %s%s*** Warning *** %s%s", list_count, stack._data, lumo::t_magenta,
                   lumo::t_bold, message.get(), lumo::t_normal);
  });
}

//----------------------------------------------------------------------
// Errors: the status text, then the exception.
//----------------------------------------------------------------------
frov &frov::error(const char *format, ...) {
  std::va_list ap;
  va_start(ap, format);
  try {
    _error_message(nullptr, nullptr, nullptr, format, ap);
  } catch (...) {
    va_end(ap);
    throw;
  }
}

void frov::_error_message(const unsigned int *list_count, const Lumo<unsigned int> *callstack_selection,
                          const char *command, const char *format, std::va_list ap) {
  const std::unique_ptr<char[]> message = format_message(message_buffer_size, format, ap);
  const Lumo<char> stack = callstack2string(callstack_selection, false);
  const bool is_file_known = debug_file_index < command_files._count && debug_line_number != ~0U;
  const char *const file = is_file_known ? command_files[debug_file_index]._data : "";
  const char *const from = debug_info_known ? "" : "call from ";
  if (_is_verbose())
    write_message(pending_line_breaks, message.get(), [&](std::FILE *out) {
      if (!list_count) {
        if (debug_info_known && is_file_known)
          std::fprintf(out, "[frov]%s %s%s*** Error (file '%s', %sline #%u) *** %s%s", stack._data, lumo::t_red,
                       lumo::t_bold, file, "", debug_line_number, message.get(), lumo::t_normal);
        else
          std::fprintf(out, "[frov]%s %s%s*** Error *** %s%s", stack._data, lumo::t_red, lumo::t_bold, message.get(),
                       lumo::t_normal);
      } else if (callstack_selection && callstack_selection->is_empty()) {
        std::fputs(message.get(), out);
      } else if (is_file_known) {
        std::fprintf(out, "[frov]-%u%s %s%s*** Error (file '%s', %sline #%u) *** %s%s", *list_count, stack._data,
                     lumo::t_red, lumo::t_bold, file, from, debug_line_number, message.get(), lumo::t_normal);
      } else {
        std::fprintf(out, "[frov]-%u%s %s%s*** Error *** %s%s", *list_count, stack._data, lumo::t_red, lumo::t_bold,
                     message.get(), lumo::t_normal);
      }
    });

  // The status records the file whenever it is known, whatever the console line showed.
  constexpr unsigned int status_size = message_buffer_size + 512;
  std::unique_ptr<char[]> status(new char[status_size]);
  if (is_file_known)
    std::snprintf(status.get(), status_size, "*** Error in %s (file '%s', %sline #%u) *** %s", stack._data, file, from,
                  debug_line_number, message.get());
  else
    std::snprintf(status.get(), status_size, "*** Error in %s *** %s", stack._data, message.get());
  status_text = Lumo<char>::string(status.get());
  throw frov_exception(command, status_text._data);
}

//----------------------------------------------------------------------
// Debug traces: the whole call stack, protected codes shown escaped.
//----------------------------------------------------------------------
frov &frov::debug(const char *format, ...) {
  if (!debug_mode) return *this;
  std::va_list ap;
  va_start(ap, format);
  _debug_message(nullptr, format, ap);
  va_end(ap);
  return *this;
}

void frov::_debug_message(const unsigned int *list_count, const char *format, std::va_list ap) {
  const std::unique_ptr<char[]> message = format_message(message_buffer_size, format, ap, true);
  const Lumo<char> stack = callstack2string(nullptr, true);
  const bool is_line_known =
      debug_info_known && debug_line_number != ~0U &&
      (list_count ? debug_file_index != ~0U : debug_file_index < command_files._count);
  write_message(pending_line_breaks, message.get(), [&](std::FILE *out) {
    if (list_count) {
      if (is_line_known) std::fprintf(out, "%s<frov>-%u%s#%u ", lumo::t_green, *list_count, stack._data, debug_line_number);
      else std::fprintf(out, "%s<frov>-%u%s ", lumo::t_green, *list_count, stack._data);
    } else {
      if (is_line_known) std::fprintf(out, "%s<frov>%s#%u ", lumo::t_green, stack._data, debug_line_number);
      else std::fprintf(out, "%s<frov>%s ", lumo::t_green, stack._data);
    }
    write_debug_text(out, message.get());
    std::fputs(lumo::t_normal, out);
  });
}
