// frov_exception: construction, copies and moves of its two texts.
#include "frov/core/exception.h"

using namespace lumo_library;

// Holds the two texts of an error as owned strings, either of which may stay empty.
frov_exception::frov_exception() {}

frov_exception::frov_exception(const char *command, const char *message) {
  if (command) _command = Lumo<char>::string(command);
  if (message) _message = Lumo<char>::string(message);
}

frov_exception::frov_exception(const frov_exception &e) : _command(e._command), _message(e._message) {}

// Swapping with fresh empty fields takes the texts without allocating and leaves the source empty.
frov_exception::frov_exception(frov_exception &&e) noexcept {
  _command.swap(e._command);
  _message.swap(e._message);
}

frov_exception &frov_exception::operator=(const frov_exception &e) {
  if (&e != this) {
    // Both copies are made before either field changes, so a failed allocation leaves the old pair
    // intact.
    Lumo<char> command(e._command), message(e._message);
    _command.swap(command);
    _message.swap(message);
  }
  return *this;
}

frov_exception &frov_exception::operator=(frov_exception &&e) noexcept {
  // Without this test a self-move would clear its own texts.
  if (&e != this) {
    _command.assign();
    _message.assign();
    _command.swap(e._command);
    _message.swap(e._message);
  }
  return *this;
}

frov_exception::~frov_exception() {}

// The pointer refers to the field itself, so it must not outlive the exception.
const char *frov_exception::what() const noexcept { return _message._data ? _message._data : ""; }

const char *frov_exception::command() const noexcept { return _command._data ? _command._data : ""; }
