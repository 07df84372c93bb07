// Files given by URL: definitions come over https only, with the certificate checked and no
// redirection to plain http; images may come over plain http.
#include <string>

#include "frov/command_lines.h"
#include "frov/run/commands/file_folders.h"
#include "lumo/io/network_testing.h"
#include "support/loopback_server.h"

using namespace frov_test;

namespace {

test_image one(float v, const char *name = nullptr) { return image(1, 1, 1, 1, {v}, name); }

// Downloads land in the fixture's temporary folder, which must be left empty.
class NetworkFiles : public file_folders::FileFolders {
 protected:
  void TearDown() override {
    lumo_library::lumo::testing::set_network_ca_file(nullptr);
    FileFolders::TearDown();
  }
};

}  // namespace

TEST_F(NetworkFiles, DefinitionsComeOverHttpsOnlyAndImagesOverHttpToo) {
  lumo_test::loopback_server tls(true), plain;
  tls.route("/defs.frov", {200, "net : fill 7\n", "", false});
  tls.route("/to_plain.frov", {302, "", plain.url("/defs.frov"), false});
  tls.route("/to_plain.pgm", {302, "", plain.url("/dot.pgm"), false});
  plain.route("/defs.frov", {200, "net : fill 8\n", "", false});
  plain.route("/defs", {200, "net : fill 8\n", "", false});
  plain.route("/dot.pgm", {200, "P2\n1 1\n255\n9\n", "", false});
  lumo_library::lumo::testing::set_network_ca_file(tls.ca_file().c_str());

  const std::string refused = "*** Error in ./ *** Command 'input': Unable to load custom command file '";
  const std::string definitions = "v - i " + tls.url("/defs.frov") + " net";
  const std::string http = "v - i " + plain.url("/defs.frov") + " net";
  const std::string http_error = refused + plain.url("/defs.frov") + "' from network.";
  const std::string prefixed = "v - i frov:" + plain.url("/defs") + " net";
  const std::string prefixed_error = refused + plain.url("/defs") + "' from network.";
  const std::string redirected = "v - i " + tls.url("/to_plain.frov") + " net";
  const std::string redirect_error = "*** Error in ./ *** Unreachable network file '" + tls.url("/to_plain.frov") + "'.";
  const std::string picture = plain.url("/dot.pgm"), redirected_picture = tls.url("/to_plain.pgm");
  const std::string image_over_http = "v - i " + picture, image_redirected = "v - i " + redirected_picture;
  const line_case cases[] = {
      {definitions.c_str(), {one(1)}, {one(7)}, nullptr, nullptr, no_error},
      {http.c_str(), {one(1)}, {one(1)}, nullptr, nullptr, http_error.c_str()},
      {prefixed.c_str(), {one(1)}, {one(1)}, nullptr, nullptr, prefixed_error.c_str()},
      {redirected.c_str(), {one(1)}, {one(1)}, nullptr, nullptr, redirect_error.c_str()},
      {image_over_http.c_str(), {}, {one(9, picture.c_str())}, nullptr, nullptr, no_error},
      {image_redirected.c_str(), {}, {one(9, redirected_picture.c_str())}, nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // The definitions over plain http were never asked for.
  EXPECT_EQ(plain.hits("/defs.frov"), 0U);
  EXPECT_EQ(plain.hits("/defs"), 0U);
  EXPECT_EQ(plain.hits("/dot.pgm"), 2U);
}
