// What the load and save dispatchers share: extension lists, standard streams, program arguments.
#pragma once

#include <cstring>
#include <string>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

namespace lumo_library {
namespace lumo {
namespace dispatch {

// The 23 extensions of video files, in the tables' form.
constexpr const char *video_extensions =
    "avi|mov|asf|divx|flv|mpg|m1v|m2v|m4v|mjp|mp4|mkv|mpe|movie|ogm|ogg|ogv|qt|rm|vob|wmv|xvid|mpeg";

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }

// Whether ext is one of the '|'-separated words of list, ASCII case ignored; an empty word
// (as in "lumo|lumoz|") stands for the empty extension.
inline bool is_one_of(const char *ext, const char *list) {
  const std::size_t n = std::strlen(ext);
  for (const char *word = list;;) {
    const char *const end = std::strchr(word, '|');
    const std::size_t length = end ? (std::size_t)(end - word) : std::strlen(word);
    if (length == n) {
      std::size_t k = 0;
      while (k < n && ascii_lower(ext[k]) == word[k]) ++k;
      if (k == n) return true;
    }
    if (!end) return false;
    word = end + 1;
  }
}

// Whether text begins with head (lower case), ASCII case ignored.
inline bool starts_with(const char *text, const char *head) {
  for (; *head; ++text, ++head)
    if (ascii_lower(*text) != *head) return false;
  return true;
}

// "-" and names starting with "-." stand for the standard streams.
inline bool is_standard_stream(const char *filename) {
  return filename[0] == '-' && (!filename[1] || filename[1] == '.');
}

// A file name as an outside program's argument: one starting with '-' would read as an option.
inline std::string program_argument(const char *filename) {
  return filename[0] == '-' ? std::string("./") + filename : std::string(filename);
}

}  // namespace dispatch
}  // namespace lumo
}  // namespace lumo_library
