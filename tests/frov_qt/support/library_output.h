// What the image library's output stream receives while an action runs.
#pragma once

#include <cstdio>

#include <QByteArray>

#include "lumo/core/exception.h"

// Points the library's output stream at a temporary file while the action runs, puts the previous
// stream back, then rewinds the file and returns its bytes in chunks.
template <typename Action>
QByteArray libraryOutputOf(Action action) {
  std::FILE *const file = std::tmpfile();
  std::FILE *const previous = lumo_library::lumo::output();
  lumo_library::lumo::output(file);
  action();
  lumo_library::lumo::output(previous);
  QByteArray bytes;
  std::rewind(file);
  char chunk[256];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, (int)n);
  std::fclose(file);
  return bytes;
}
