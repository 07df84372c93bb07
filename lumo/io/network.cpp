// Downloads of files given by URL: libcurl, then optionally the outside programs curl and wget.
#include "lumo/io/network.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/io/file.h"
#include "lumo/io/network_testing.h"
#include "lumo/io/paths.h"
#include "lumo/io/programs.h"
#include "lumo/math/math_expression.h"

namespace lumo_library {
namespace lumo {

namespace {
std::string ca_file;  // set by tests only, before any download

// The local file's tail: '.' and the URL's extension, unless it is long, empty or a cgi script,
// with the characters that file systems or shells mind replaced.
std::string url_suffix(const char *url) {
  const char *const dot = std::strrchr(url, '.');
  if (!dot || !dot[1]) return std::string();
  std::string suffix(dot);
  if (suffix.size() >= 16 || !lumo::strncasecmp(dot + 1, "cgi", 3)) return std::string();
  for (char &c : suffix)
    if (std::strchr("<>:\"/\\|?*", c)) c = '_';
  return suffix;
}

long file_size(const char *path) {
  struct stat st;
  return ::stat(path, &st) ? -1 : (long)st.st_size;
}

bool exists(const char *path) {
  struct stat st;
  return ::lstat(path, &st) == 0;
}

int on_progress(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const bool *const flag = abort_flag();
  return flag && lumo::load_flag(flag) ? 1 : 0;
}

// One libcurl transfer into local_name. Returns true on a complete, non-empty download; sets
// is_aborted when the abort flag stopped it.
bool download_with_libcurl(const char *url, const char *local_name, unsigned int timeout, const char *referer,
                           bool is_https_only, bool &is_aborted) {
  static std::once_flag is_initialised;
  std::call_once(is_initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL *const curl = curl_easy_init();
  if (!curl) return false;
  std::FILE *file = nullptr;
  CURLcode res = CURLE_FAILED_INIT;
  try {
    file = lumo::fopen(local_name, "wb");
  } catch (const LumoException &) {
    curl_easy_cleanup(curl);
    return false;
  }
  const char *const protocols = is_https_only ? "https" : "http,https";
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A transfer that stalls for a minute fails instead of holding the caller forever.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
  if (timeout) curl_easy_setopt(curl, CURLOPT_TIMEOUT, (long)timeout);
  if (std::strchr(url, '?')) curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  if (referer) curl_easy_setopt(curl, CURLOPT_REFERER, referer);
  res = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  lumo::fclose(file);
  is_aborted = res == CURLE_ABORTED_BY_CALLBACK;
  return res == CURLE_OK && size > 0;
}

// The outside programs, run in a private folder so that nothing else can name their output.
// Returns the downloaded file's path inside folder, or raises.
std::string download_with_programs(const char *url, const std::string &folder, unsigned int timeout,
                                   const char *referer, scoped_removal &download, scoped_removal &packed) {
  const std::string target = folder + "/download", timeout_text = std::to_string(timeout);
  download.reset(target);
  std::vector<std::string> curl_args = {curl_path()};
  if (referer) curl_args.insert(curl_args.end(), {"-e", referer});
  if (timeout) curl_args.insert(curl_args.end(), {"-m", timeout_text});
  curl_args.insert(curl_args.end(), {"-f", "--silent", "--compressed", "-o", target, url});
  run_program(curl_args);
  if (!exists(target.c_str())) {
    std::vector<std::string> wget_args = {wget_path()};
    if (referer) wget_args.push_back(std::string("--referer=") + referer);
    if (timeout) wget_args.insert(wget_args.end(), {"-T", timeout_text});
    wget_args.insert(wget_args.end(), {"-q", "--no-cache", "-O", target, url});
    run_program(wget_args);
    if (!exists(target.c_str()))
      throw LumoIOException("lumo::load_network(): Failed to load file '%s' with external commands 'wget' or 'curl'.",
                            url);
    // wget may leave the data as the server compressed it.
    const std::string gz = target + ".gz";
    packed.reset(gz);
    if (!std::rename(target.c_str(), gz.c_str())) {
      run_program({gunzip_path(), "--quiet", gz});
      if (!exists(target.c_str()) && std::rename(gz.c_str(), target.c_str()))
        throw LumoIOException("lumo::load_network(): Failed to load URL '%s' with external commands 'wget' or 'curl'.",
                              url);
    }
  }
  if (file_size(target.c_str()) <= 0)
    throw LumoIOException("lumo::load_network(): Failed to load URL '%s' with external commands 'wget' or 'curl'.",
                          url);
  return target;
}
}  // namespace

namespace testing {
void set_network_ca_file(const char *path) { ca_file = path ? path : ""; }
}  // namespace testing

char *load_network(const char *url, char *filename_local, unsigned int timeout, bool try_fallback,
                   const char *referer, bool is_https_only) {
  if (!url) throw LumoArgumentException("lumo::load_network(): Specified URL is (null).");
  if (!filename_local) throw LumoArgumentException("lumo::load_network(): Specified destination string is (null).");
  const std::string suffix = url_suffix(url);
  // The name is reserved by creating the file, so that a name planted by someone else is never used.
  scoped_removal local(temporary_file(suffix.c_str()));
  if (local.path().size() > 255)
    throw LumoIOException("lumo::load_network(): Temporary file name '%s' for URL '%s' is longer than 255 characters.",
                          local.path().c_str(), url);
  bool is_aborted = false, is_loaded = false;
  {
    silent_exceptions quiet;
    try {
      is_loaded = download_with_libcurl(url, local.path().c_str(), timeout, referer, is_https_only, is_aborted);
    } catch (...) {
      is_loaded = false;
    }
  }
  if (is_aborted) throw LumoAbortException();
  if (!is_loaded) {
    if (!try_fallback || is_https_only)
      throw LumoIOException("lumo::load_network(): Failed to load file '%s' with libcurl.", url);
    const std::string folder_template =
        (*temporary_path() ? std::string(temporary_path()) + "/" : std::string()) + "lumo_download_XXXXXX";
    std::vector<char> folder_name(folder_template.begin(), folder_template.end());
    folder_name.push_back(0);
    if (!mkdtemp(folder_name.data()))
      throw LumoIOException("lumo::load_network(): Failed to load file '%s' with external commands 'wget' or 'curl'.",
                            url);
    scoped_removal folder(folder_name.data(), true), download, packed;
    const std::string target = download_with_programs(url, folder.path(), timeout, referer, download, packed);
    if (std::rename(target.c_str(), local.path().c_str()))
      throw LumoIOException("lumo::load_network(): Failed to load URL '%s' with external commands 'wget' or 'curl'.",
                            url);
    download.release();
  }
  std::snprintf(filename_local, 256, "%s", local.path().c_str());
  local.release();
  return filename_local;
}

}  // namespace lumo
}  // namespace lumo_library
