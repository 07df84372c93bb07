// Downloads from loopback HTTP and HTTPS servers that the tests start themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "io/io_helpers.h"
#include "lumo/io/network_testing.h"
#include "support/loopback_server.h"

using namespace io_test;
using lumo_test::loopback_server;

namespace {
// Downloads into a private temporary folder, so that what a download leaves there can be listed.
class Downloads : public ::testing::Test {
 protected:
  // Saves the current folder as a std::string before replacing it, because the setting is shared
  // by the whole process and TearDown has to put it back.
  void SetUp() override {
    _saved_folder = lumo::temporary_path();
    lumo::temporary_path(_dir.path().c_str());
  }
  // Runs even after a failed assertion, so a CA file set halfway through a test does not reach the
  // next one.
  void TearDown() override {
    lumo::temporary_path(_saved_folder.c_str());
    lumo::testing::set_network_ca_file(nullptr);
  }
  // Lists _dir without the two entries that every directory has; an empty result means that
  // nothing was left there.
  std::vector<std::string> left_behind() const {
    std::vector<std::string> names;
    DIR *const d = opendir(_dir.path().c_str());
    while (const dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
    return names;
  }
  // Downloads url and returns the local file's name relative to the folder, and its content.
  std::pair<std::string, std::string> fetch(const std::string &url, unsigned int timeout = 0, bool fallback = false,
                                            bool is_https_only = false) {
    char local[256];
    // Compares pointers, not text: the call must return the very buffer that it was given.
    EXPECT_EQ(lumo::load_network(url.c_str(), local, timeout, fallback, nullptr, is_https_only), local);
    const std::string name = local;
    const std::string content = read_file(name);
    // The downloaded file goes once its content is read, so anything left_behind() still finds was
    // left by load_network() itself.
    std::remove(local);
    // With a start position of 0, rfind() can match only at the beginning, which makes this a test
    // that the file lies in _dir.
    EXPECT_EQ(name.rfind(_dir.path() + "/", 0), 0U) << name;
    return {name.substr(_dir.path().size() + 1), content};
  }
  std::string failure(const std::string &url, unsigned int timeout = 0, bool fallback = false, bool is_https_only = false) {
    return message_of<LumoIOException>([&] {
      char local[256];
      lumo::load_network(url.c_str(), local, timeout, fallback, nullptr, is_https_only);
    });
  }
  TempDir _dir;
  std::string _saved_folder;
};

std::string localhost(const loopback_server &server, const std::string &path) {
  std::string url = server.url(path);
  url.replace(url.find("127.0.0.1"), 9, "localhost");
  return url;
}
}  // namespace

TEST_F(Downloads, LocalNamesEndWithTheUrlsExtension) {
  loopback_server server;
  // The suffix runs from the dot to the end of the URL, query included, with characters such as ?
  // / < > | * turned into underscores. It is dropped when more than 14 characters follow the dot,
  // or for cgi in either case.
  const struct {
    const char *path, *suffix;
  } cases[] = {
      {"/images/photo.png", ".png"},
      {"/noextension", ""},
      {"/page.php?id=3", ".php_id=3"},
      {"/site.org/", ".org_"},
      {"/x.abcdefghijklmn", ".abcdefghijklmn"},  // 14 characters
      {"/x.abcdefghijklmno", ""},                // 15
      {"/run.cgi", ""},
      {"/run.CGI", ""},
      {"/run.cgi?x=1", ""},
      {"/odd.a<b>c|d*e", ".a_b_c_d_e"},
  };
  for (const auto &c : cases) {
    server.route(c.path, {200, std::string("body of ") + c.path, "", false});
    const auto got = fetch(localhost(server, c.path));
    // Eight characters come before the suffix: for /page.php?id=3 the suffix .php_id=3 has 9, so
    // the name has 17.
    EXPECT_EQ(got.first.size(), 8 + std::strlen(c.suffix)) << c.path << " -> " << got.first;
    EXPECT_EQ(got.first.substr(8), c.suffix) << c.path;
    EXPECT_EQ(got.second, std::string("body of ") + c.path);
  }
  EXPECT_TRUE(left_behind().empty());
}

// An error status, an empty body and an endless redirection all end in the same exception and
// message.
TEST_F(Downloads, FailuresRaiseAndLeaveNothing) {
  loopback_server server;
  server.route("/empty.txt", {200, "", "", false});
  server.route("/loop", {302, "", "/loop", false});
  server.route("/hop1", {301, "", "/hop2", false});
  server.route("/hop2", {302, "", "/target.txt", false});
  server.route("/target.txt", {200, "arrived", "", false});
  for (const char *path : {"/missing.txt", "/empty.txt", "/loop"}) {
    const std::string url = server.url(path);
    EXPECT_EQ(failure(url), "lumo::load_network(): Failed to load file '" + url + "' with libcurl.");
  }
  // The first request plus ten followed redirections makes 11 hits, the most that is accepted.
  EXPECT_GE(server.hits("/loop"), 10U);
  EXPECT_LE(server.hits("/loop"), 11U);
  EXPECT_EQ(fetch(server.url("/hop1")).second, "arrived");
  EXPECT_TRUE(left_behind().empty());
  // Null arguments raise an argument exception, unlike the I/O exception of a failed transfer.
  EXPECT_EQ(message_of<LumoArgumentException>([] {
              char local[256];
              lumo::load_network(nullptr, local);
            }),
            "lumo::load_network(): Specified URL is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lumo::load_network(server.url("/x").c_str(), nullptr); }),
            "lumo::load_network(): Specified destination string is (null).");
}

TEST_F(Downloads, StalledTransfersEndByTimeOutOrAbort) {
  loopback_server server;
  server.route("/slow.bin", {200, "partial", "", true});
  // Both time limits below count from here, so the 8 seconds also cover the first download.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(failure(server.url("/slow.bin"), 1), "lumo::load_network(): Failed to load file '" +
                                                      server.url("/slow.bin") + "' with libcurl.");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // Static, so that the hook and the thread can use it without capturing anything; a lambda with
  // captures would not convert to a plain function pointer.
  static bool flag = false;
  lumo::set_abort_flag_hook([](bool *) { return &flag; });
  std::thread aborter([] {
    // The delay lets the transfer begin, so that the abort comes while it is waiting for data.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    flag = true;
  });
  bool is_aborted = false;
  try {
    char local[256];
    lumo::load_network(server.url("/slow.bin").c_str(), local);
  } catch (const LumoAbortException &) {
    is_aborted = true;
  }
  // Joined before the flag is cleared; otherwise the thread could set it again afterwards.
  aborter.join();
  lumo::set_abort_flag_hook(nullptr);
  flag = false;
  EXPECT_TRUE(is_aborted);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_TRUE(left_behind().empty());
}

TEST_F(Downloads, HttpsVerifiesCertificatesAndCanRefusePlainHttp) {
  loopback_server tls(true), plain;
  tls.route("/defs.frov", {200, "foo : echo hi", "", false});
  tls.route("/to_plain", {302, "", plain.url("/defs.frov"), false});
  plain.route("/defs.frov", {200, "plain", "", false});
  // The server's certificate is its own: not trusted by the system's authorities.
  EXPECT_EQ(failure(tls.url("/defs.frov")),
            "lumo::load_network(): Failed to load file '" + tls.url("/defs.frov") + "' with libcurl.");
  // From here on the certificate is accepted, so the later failures come from the refusal of plain
  // HTTP and not from verification.
  lumo::testing::set_network_ca_file(tls.ca_file().c_str());
  EXPECT_EQ(fetch(tls.url("/defs.frov")).second, "foo : echo hi");
  EXPECT_EQ(fetch(tls.url("/defs.frov"), 0, false, true).second, "foo : echo hi");
  EXPECT_EQ(fetch(tls.url("/to_plain")).second, "plain");
  // The restriction holds for redirections too: the first address is HTTPS, but its target is not.
  EXPECT_EQ(failure(tls.url("/to_plain"), 0, false, true),
            "lumo::load_network(): Failed to load file '" + tls.url("/to_plain") + "' with libcurl.");
  // Fallback is on, yet the message still names libcurl: a refused plain address is not handed to
  // the outside programs.
  EXPECT_EQ(failure(plain.url("/defs.frov"), 0, true, true),
            "lumo::load_network(): Failed to load file '" + plain.url("/defs.frov") + "' with libcurl.");
  // The single hit comes from the redirection that was allowed; neither refused download reached
  // the plain server.
  EXPECT_EQ(plain.hits("/defs.frov"), 1U);
  EXPECT_TRUE(left_behind().empty());
}

namespace {
// Outside programs replaced by scripts: they record their arguments and write what they are told.
struct stand_in_programs {
  // Declared first because the paths below are built from it; it is also destroyed last.
  TempDir dir;
  std::string curl = dir.file("curl"), wget = dir.file("wget"), log = dir.file("arguments");
  stand_in_programs(const std::string &curl_body, const std::string &wget_body) {
    // Puts each argument on a line of its own, after the program's name, so a test can see where
    // one argument ends and the next begins.
    const std::string record = "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n";
    write_file(curl, "#!/bin/sh\necho curl >> '" + log + "'\n" + record + curl_body);
    write_file(wget, "#!/bin/sh\necho wget >> '" + log + "'\n" + record + wget_body);
    chmod(curl.c_str(), 0700);
    chmod(wget.c_str(), 0700);
    lumo::curl_path(curl.c_str());
    lumo::wget_path(wget.c_str());
  }
  // The body runs before dir is destroyed, so the paths are changed while the scripts still exist.
  ~stand_in_programs() {
    lumo::curl_path(nullptr, true);
    lumo::wget_path(nullptr, true);
  }
};
// The last argument before the URL is the output file, for both programs.
const char *const write_output = "eval out=\\${$(($# - 1))}\nprintf 'fetched' > \"$out\"\n";
}  // namespace

TEST_F(Downloads, FallbackProgramsGetTheUrlAsOneArgument) {
  loopback_server server;
  // No route matches this URL, so libcurl fails first and the fallback is reached. The path holds
  // characters that a shell would expand or take as quotes.
  const std::string url = server.url("/missing/x.$(id)`id`\"q\\b");
  stand_in_programs programs(write_output, "exit 1\n");
  const auto got = fetch(url, 7, true);
  EXPECT_EQ(got.second, "fetched");
  // The quote and the backslash become underscores while the other signs stay. 13 characters
  // follow the dot, within the limit of 14.
  EXPECT_EQ(got.first.substr(8), ".$(id)`id`_q_b");
  const std::string expected_args = std::string("curl\n-m\n7\n-f\n--silent\n--compressed\n-o\n");
  const std::string args = read_file(programs.log);
  EXPECT_EQ(args.rfind(expected_args, 0), 0U) << args;
  // The URL fills a whole line of the log unchanged, so it arrived as one argument and no shell
  // expanded it.
  EXPECT_NE(args.find("\n" + url + "\n"), std::string::npos) << args;
  EXPECT_EQ(args.find("wget"), std::string::npos);
  EXPECT_TRUE(left_behind().empty());
}

TEST_F(Downloads, WgetResultsAreUnpackedWhenCompressed) {
  loopback_server server;
  const std::string url = server.url("/missing.txt");
  {
    // curl fails, so wget is tried next; its gzip output must come back as plain text.
    stand_in_programs programs("exit 1\n", "eval out=\\${$(($# - 1))}\nprintf 'packed text' | gzip -c > \"$out\"\n");
    EXPECT_EQ(fetch(url, 0, true).second, "packed text");
    EXPECT_NE(read_file(programs.log).find("wget\n-q\n--no-cache\n-O\n"), std::string::npos);
  }
  {
    // Output that is not compressed passes through unchanged.
    stand_in_programs programs("exit 1\n", write_output);
    EXPECT_EQ(fetch(url, 0, true).second, "fetched");
  }
  {
    stand_in_programs programs("exit 1\n", "exit 1\n");
    EXPECT_EQ(failure(url, 0, true),
              "lumo::load_network(): Failed to load file '" + url + "' with external commands 'wget' or 'curl'.");
  }
  {
    // curl succeeds here but leaves an empty file. That raises a different message, with "URL" in
    // place of "file", and wget is not tried.
    stand_in_programs programs("eval out=\\${$(($# - 1))}\n: > \"$out\"\n", write_output);
    EXPECT_EQ(failure(url, 0, true),
              "lumo::load_network(): Failed to load URL '" + url + "' with external commands 'wget' or 'curl'.");
    EXPECT_EQ(read_file(programs.log).find("wget"), std::string::npos);
  }
  EXPECT_TRUE(left_behind().empty());
}
