// frov_exception: the error of a command line, with the failing command's name and the full text.
#pragma once

#include "lumo/core/image.h"

// Deliberately no base class: handlers of library errors must not catch the interpreter's own.
struct frov_exception {
  lumo_library::Lumo<char> _command, _message;

  frov_exception();
  // Either text may be null, which leaves its field empty.
  frov_exception(const char *command, const char *message);
  frov_exception(const frov_exception &e);
  frov_exception(frov_exception &&e) noexcept;
  frov_exception &operator=(const frov_exception &e);
  frov_exception &operator=(frov_exception &&e) noexcept;
  ~frov_exception();

  // Never null: an empty field reads as the empty text.
  const char *what() const noexcept;
  const char *command() const noexcept;
};
