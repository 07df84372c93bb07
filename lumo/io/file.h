// File access utilities shared by every reader and writer.
#pragma once

#include <cstdint>
#include <cstdio>

namespace lumo_library {
namespace lumo {

// Opens path with mode; "-" or a name starting with "-." is standard input (mode "r...") or
// standard output. Never returns null: a failure raises LumoIOException.
std::FILE *fopen(const char *path, const char *mode);

// Closes a stream; standard input and output are left open. Returns the C library's code.
int fclose(std::FILE *file);

// Creates (or truncates) an empty file; does nothing when a stream is given.
void fempty(std::FILE *file, const char *filename);

// Move nmemb elements between a stream and a buffer in calls of at most 63 MiB; a short
// transfer stops there with a warning. Return the count of elements moved.
template<typename T> std::uint64_t fread(T *ptr, std::uint64_t nmemb, std::FILE *stream);
template<typename T> std::uint64_t fwrite(const T *ptr, std::uint64_t nmemb, std::FILE *stream);

// Points just after the last '.' of filename's last component, after its last '/' (the
// terminator when there is none); body, when given, receives what precedes that dot and must hold
// strlen(filename) + 1 characters.
const char *split_filename(const char *filename, char *body = nullptr);

// Writes into str the name with "_" and the number (at least digits digits) before the
// extension: out.png, 7, 6 gives out_000007.png. Returns str.
char *number_filename(const char *filename, int number, unsigned int digits, char *str);

// Compares the first three characters of a and b without regard to ASCII case (the keyword
// test of readers, such as "big"); stops early when both strings end together.
int strncasecmp(const char *a, const char *b);

}  // namespace lumo
}  // namespace lumo_library
