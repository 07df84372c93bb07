// Downloads of files given by URL.
#pragma once

namespace lumo_library {
namespace lumo {

// Fetches url into a new file of the temporary folder and writes that file's name (at most
// 255 characters) into filename_local, which it returns; the file then belongs to the caller.
// The name ends like the URL's extension (".png"), within limits. Certificates are verified,
// redirections followed (at most 10), an HTTP error status is a failure, the abort flag is
// polled. timeout: seconds for the whole transfer, 0 for no limit. try_fallback: the outside
// programs curl, then wget, may be tried after libcurl failed. is_https_only: the URL and every
// redirection must be https (for downloaded code), and no outside program is tried.
// Failures raise LumoIOException (LumoAbortException when aborted); no file is left behind.
char *load_network(const char *url, char *filename_local, unsigned int timeout = 0, bool try_fallback = false,
                   const char *referer = nullptr, bool is_https_only = false);

}  // namespace lumo
}  // namespace lumo_library
