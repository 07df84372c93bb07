// The temporary folder, random file names and the paths of outside programs.
#pragma once

namespace lumo_library {
namespace lumo {

// Each takes a path to set (or null) and a reset flag: null and false read the value, probing
// on first use; a path sets it; null and true probe again. The returned text stays valid
// until the same value is set or reset.
const char *temporary_path(const char *user_path = nullptr, bool reinit_path = false);
const char *imagemagick_path(const char *user_path = nullptr, bool reinit_path = false);
const char *graphicsmagick_path(const char *user_path = nullptr, bool reinit_path = false);
const char *dcraw_path(const char *user_path = nullptr, bool reinit_path = false);
const char *gzip_path(const char *user_path = nullptr, bool reinit_path = false);
const char *gunzip_path(const char *user_path = nullptr, bool reinit_path = false);
const char *curl_path(const char *user_path = nullptr, bool reinit_path = false);
const char *wget_path(const char *user_path = nullptr, bool reinit_path = false);
const char *ffmpeg_path(const char *user_path = nullptr, bool reinit_path = false);
const char *medcon_path(const char *user_path = nullptr, bool reinit_path = false);

// Eight characters from 0-9, a-z and A-Z, in a shared buffer the next call overwrites.
const char *filenamerand();

}  // namespace lumo
}  // namespace lumo_library
