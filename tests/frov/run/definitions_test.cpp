// Definitions at run time (command, uncommand), noarg, pass, and exec.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include "frov/command_lines.h"
#include "lumo/io/network_testing.h"
#include "support/loopback_server.h"

using namespace frov_test;

namespace {

test_image one(float v, const char *name = nullptr) { return image(1, 1, 1, 1, {v}, name); }

// Owns a folder under /tmp for the length of one test. Paths taken from it are good only until the
// object goes out of scope, so it must outlive the command lines that use them.
struct scratch_folder {
  std::string path;
  scratch_folder() {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array, not
    // a pointer to a literal. The result points into that array and is copied into path before the
    // array goes away.
    char templ[] = "/tmp/frov_definitions_XXXXXX";
    path = mkdtemp(templ);
  }
  // Removal is recursive since the tests leave definition files and shell output behind.
  ~scratch_folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  // Writes the content and returns the full path. The file is closed before the return, so the
  // text is on disk when a command line opens it. fputs stops at a zero byte, so the content must
  // be plain text.
  std::string file(const char *name, const std::string &content) const {
    const std::string p = path + "/" + name;
    std::FILE *const f = std::fopen(p.c_str(), "wb");
    std::fputs(content.c_str(), f);
    std::fclose(f);
    return p;
  }
  // Counts the names that do not start with a dot, which leaves out the folder's own "." and ".."
  // entries; an empty folder gives 0.
  unsigned int entries() const {
    unsigned int n = 0;
    DIR *const d = opendir(path.c_str());
    while (const dirent *e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
  }
};

}  // namespace

TEST(Definitions, FromTextAndFiles) {
  scratch_folder dir;
  // The line breaks matter: `error broken` stands on the fourth line, which is the number the
  // error below must report.
  const std::string defs = dir.file("defs.frov", "bar :\n  fill 4\nbad :\n  error broken\n");
  const std::string with_file = "v - command " + defs + " bar", with_file_bad = "v - command " + defs + " bad";
  // The leading 0 turns line information off, so the same failing command is reported without file
  // and line.
  const std::string without_info = "v - command 0," + defs + " bad";
  const line_case cases[] = {
      {"v - command \"foo : fill 3\" foo", {one(1)}, {one(3)}},
      {with_file.c_str(), {one(1)}, {one(4)}},
      // Replacing a definition runs the new body.
      {"v - command \"foo : fill 3\" command \"foo : fill 5\" foo", {one(1)}, {one(5)}},
      {"v - m \"foo : fill 6\" foo", {one(1)}, {one(6)}},
  };
  for (const line_case &c : cases) expect_line(c);
  // With line information the errors of the file's commands name the file and the line.
  const line_result informed = run_line(with_file_bad.c_str());
  EXPECT_EQ(informed.error, "*** Error in ./bad/ (file '" + defs + "', line #4) *** broken");
  const line_result plain = run_line(without_info.c_str());
  EXPECT_EQ(plain.error, "*** Error in ./bad/ *** broken");
}

// Both paths can be opened but not read: a folder fails with "Is a directory", and /proc/self/mem
// fails at offset 0, where nothing is mapped. A read error must not pass for the end of an empty
// file, which is why the truly empty file is the third case.
TEST(Definitions, FilesThatCanNotBeReadAreErrors) {
  scratch_folder dir;
  const std::string empty = dir.file("empty.frov", "");
  const std::string refused = "*** Error in ./ *** Command 'command': Unable to read custom command file '";
  // The lines and messages are named strings because the cases hold pointers from c_str();
  // temporaries would be gone before the loop runs them.
  const std::string folder_line = "v - command " + dir.path, unreadable_line = "v - command 0,/proc/self/mem",
                    empty_line = "v - command " + empty + " u ok";
  const std::string folder_error = refused + dir.path + "' (Is a directory).",
                    unreadable_error = refused + "/proc/self/mem' (Input/output error).";
  const line_case cases[] = {
      {folder_line.c_str(), {}, {}, nullptr, nullptr, folder_error.c_str(), "command"},
      {unreadable_line.c_str(), {}, {}, nullptr, nullptr, unreadable_error.c_str(), "command"},
      // Only a file that holds nothing adds nothing.
      {empty_line.c_str(), {}, {}, "ok", nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Definitions, CountsInTheLog) {
  // One run with three imports: the first adds foo, the second replaces foo and adds baz, the
  // third only replaces foo. A count of zero is left out of the log, hence "1 replaced" with no "0
  // new". The searched text stops before the total.
  const line_result res =
      run_line("command \"foo : fill 1\" command \"foo : fill 2\nbaz : fill 3\" command \"foo : u 1\"", {}, with_commands(nullptr, 0));
  EXPECT_FALSE(res.is_error) << res.error;
  const std::string log = log_of(res.console);
  EXPECT_NE(log.find("Import custom commands from expression 'foo : fill 1' (1 new, total: "), std::string::npos) << log;
  EXPECT_NE(log.find(" (1 new, 1 replaced, total: "), std::string::npos) << log;
  EXPECT_NE(log.find("Import custom commands from expression 'foo : u 1' (1 replaced, total: "), std::string::npos)
      << log;
}

TEST(Definitions, Uncommand) {
  // Only foo is defined, so one of the two names is found; the unknown bar is just not counted.
  const line_result one_found = run_line("uncommand foo,bar", {}, with_commands("foo : u 1", 0));
  EXPECT_NE(log_of(one_found.console).find("Discard definitions of custom commands 'foo,bar' (1 found, "),
            std::string::npos)
      << one_found.console;
  // A lone comma names no command, so foo survives and still sets the status to 1.
  const line_case cases[] = {
      {"v - uncommand , foo", {}, {}, "1", nullptr, no_error, nullptr, false, with_commands("foo : u 1")},
      // A command that removes itself while it runs finishes its body.
      {"v - foo u $_x", {}, {}, "done", nullptr, no_error, nullptr, false, with_commands("foo : uncommand foo _x=done")},
  };
  for (const line_case &c : cases) expect_line(c);
  // Removed definitions are unknown names; `*` removes the standard library's too.
  for (const char *line : {"v - uncommand foo foo", "v - uncommand * flip"}) {
    const line_result res = run_line(line, {}, with_commands("foo : u 1"));
    // The last word of the line is the command that must have become unknown.
    const std::string name = std::string(line).substr(std::string(line).rfind(' ') + 1);
    // rfind with position 0 tests for a prefix, so whatever follows the quoted name in the message
    // is left open.
    EXPECT_EQ(res.error.rfind("*** Error in ./ *** Unknown command or filename '" + name + "'", 0), 0U) << res.error;
  }
  const line_result all = run_line("uncommand *", {}, with_commands("foo : u 1", 0));
  EXPECT_NE(log_of(all.console).find("Discard definitions of all custom commands ("), std::string::npos);
}

TEST(Definitions, FromHttpsOnly) {
  // The two servers define `net` differently, fill 7 over TLS and fill 8 over plain HTTP, so the
  // pixel value tells which definition was loaded.
  lumo_test::loopback_server tls(true), plain;
  tls.route("/defs.frov", {200, "net : fill 7\n", "", false});
  // A redirect from the TLS server to the plain one must be refused just like a direct plain
  // address.
  tls.route("/to_plain", {302, "", plain.url("/defs.frov"), false});
  plain.route("/defs.frov", {200, "net : fill 8\n", "", false});
  // Has to be set before the first download, or the certificate of the local TLS server would not
  // be accepted.
  lumo_library::lumo::testing::set_network_ca_file(tls.ca_file().c_str());
  scratch_folder dir;
  // The temporary folder is a setting of the whole process. It is copied here and pointed at the
  // scratch folder, so that files left by downloads can be counted.
  const std::string saved_folder = lumo_library::lumo::temporary_path();
  lumo_library::lumo::temporary_path(dir.path.c_str());
  const std::string ok = "v - command " + tls.url("/defs.frov") + " net";
  const std::string http = "v - command " + plain.url("/defs.frov") + " net";
  const std::string redirected = "v - command " + tls.url("/to_plain") + " net";
  const std::string missing = "v - command " + tls.url("/missing.frov");
  const std::string refused = "*** Error in ./ *** Command 'command': Unable to load custom command file '";
  const std::string http_error = refused + plain.url("/defs.frov") + "' from network.";
  const std::string redirect_error = refused + tls.url("/to_plain") + "' from network.";
  const std::string missing_error = refused + tls.url("/missing.frov") + "' from network.";
  const line_case cases[] = {
      {ok.c_str(), {one(1)}, {one(7)}},
      {http.c_str(), {one(1)}, {one(1)}, nullptr, nullptr, http_error.c_str()},
      {redirected.c_str(), {one(1)}, {one(1)}, nullptr, nullptr, redirect_error.c_str()},
      {missing.c_str(), {}, {}, nullptr, nullptr, missing_error.c_str()},
  };
  for (const line_case &c : cases) expect_line(c);
  // Zero hits show that the plain server was not even contacted, neither directly nor through the
  // redirect. These checks are EXPECT, not ASSERT, so a failure still reaches the two restoring
  // calls below.
  EXPECT_EQ(plain.hits("/defs.frov"), 0U);
  EXPECT_EQ(dir.entries(), 0U);  // every download was removed
  // Restored before the scratch folder is deleted at the end of the scope; later tests would
  // otherwise inherit a path that no longer exists.
  lumo_library::lumo::temporary_path(saved_folder.c_str());
  lumo_library::lumo::testing::set_network_ca_file(nullptr);
}

TEST(Pass, ImagesOfTheParentContext) {
  // In the case without a selection, the body's list holds three images (1, 6, 7) but the parent
  // has only two, so images 0 and 1 are passed. The five results then replace the caller's image
  // 0, and its image 1 follows them.
  const line_case cases[] = {
      // In a local block, the image the block works on: a copy, or a shared view with state 1.
      {"v - local[0] pass[0] check !r endl", {one(1, "a"), one(2)}, {one(1, "a"), one(1, "a~"), one(2)}},
      {"v - local[0] pass[0] 1 check r endl", {one(1, "a")}, {one(1, "a"), one(1, "a~")}},
      {"v - local[0] pass[0] 0 endl", {one(1, "a")}, {one(1, "a"), one(1, "a~")}},
      // The state may be an expression: the item is substituted to be tested.
      {"v - local[0] pass[0] {0+1} check r endl", {one(1, "a")}, {one(1, "a"), one(1, "a~")}},
      {"v - local[0] pass[0] {2-2} check !r endl", {one(1, "a")}, {one(1, "a"), one(1, "a~")}},
      // Inside a command called on image 0, the caller's image 1 as a view.
      {"v - foo[0]", {one(1), one(2)}, {one(5), one(2, "[unnamed~]"), one(2)}, nullptr, nullptr, no_error, nullptr,
       false, with_commands("foo : pass[1] check r fill[0] 5")},
      // Without a selection: never more parent images than the parent has.
      {"v - foo[0]", {one(1), one(2)}, {one(1), one(6, "(6)"), one(7, "(7)"), one(1, "[unnamed~]"), one(2, "[unnamed~]"), one(2)},
       nullptr, nullptr, no_error, nullptr, false, with_commands("foo : (6) (7) pass")},
      // Not a state: the next item runs on its own.
      {"v - local[0] pass[0] u x endl", {one(1)}, {one(1), one(1, "[unnamed~]")}, "x"},
  };
  for (const line_case &c : cases) expect_line(c);
  // The body removes the image it was given and puts a new one in its place, so parent image 0 can
  // no longer be traced to anything in the current list.
  const line_result lost = run_line("v - foo[0]", {one(1)}, with_commands("foo : rm (5) pass[0]"));
  EXPECT_EQ(lost.error,
            "*** Error in ./foo/ *** Command 'pass': Unreferenced image [0] from parent context (has been re-allocated in "
            "current context or reserved by another thread).");
  // What the body made before it failed comes back in place of the selection.
  expect_images(lost, {one(5, "(5)")}, "foo : rm (5) pass[0]");
}

// The status is the raw value from the shell call, with the exit code in the high byte: exit 1
// gives 256 and exit 3 gives 3 * 256 = 768.
TEST(Exec, RunsTheUsersShellLine) {
  scratch_folder dir;
  const std::string out = dir.path + "/out.txt";
  // The quotes keep the semicolons and redirections together as one argument, which the shell then
  // runs as three commands.
  const std::string both = "v - x 0,\"echo one > " + out + "; echo two >> " + out + "; echo silenced\"";
  const line_case cases[] = {
      {"v - exec true", {}, {}, "0"},
      {"v - exec 0,false", {}, {}, "256"},
      {"v - x 0,\"exit 3\"", {}, {}, "768"},
      {both.c_str(), {}, {}, "0"},
  };
  for (const line_case &c : cases) expect_line(c);
  std::FILE *const f = std::fopen(out.c_str(), "rb");
  // Stops here if the shell line made no file, since reading from a null stream would crash the
  // test.
  ASSERT_NE(f, nullptr);
  char text[64] = {0};
  // "one\n" and "two\n" are 4 bytes each. Reading at most 63 bytes into the zeroed array keeps the
  // terminator that the string comparison needs.
  EXPECT_EQ(std::fread(text, 1, sizeof(text) - 1, f), 8U);
  std::fclose(f);
  EXPECT_STREQ(text, "one\ntwo\n");
  // A failing program does not fail the run; its code goes to the log, under the full name `exec`
  // even when the line uses `x`.
  const line_result logged = run_line("x 0,false", {}, with_commands(nullptr, 0));
  const std::string log = log_of(logged.console);
  EXPECT_NE(log.find("Execute external command 'false' ."), std::string::npos) << log;
  EXPECT_NE(log.find("Command 'exec' returned error code '256'."), std::string::npos) << log;
}
