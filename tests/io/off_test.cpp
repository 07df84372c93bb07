// OFF meshes: the writer's lines and number forms, the reader's faces, colours, warnings and errors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "codec_helpers.h"

using namespace lumo_library;

namespace {

// What the reader fills: entry j of colors belongs to entry j of primitives.
struct object {
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
};

// Vertices (x, y, z) per entry.
Lumo<float> vertices_of(std::initializer_list<std::array<float, 3>> points) {
  // One column per vertex and one row per coordinate, so the values lie in memory as all x, then
  // all y, then all z.
  Lumo<float> v((unsigned int)points.size(), 3, 1, 1);
  unsigned int k = 0;
  for (const auto &p : points) {
    v(k, 0) = p[0], v(k, 1) = p[1], v(k, 2) = p[2];
    ++k;
  }
  return v;
}

// Each entry becomes an image one pixel wide. Values come as double and are cast to T, so the same
// helper builds indices, bytes and fractional colours.
template<typename T> LumoList<T> list_of(std::initializer_list<std::vector<double>> entries) {
  LumoList<T> list;
  for (const auto &e : entries) {
    Lumo<T> img(1, (unsigned int)e.size(), 1, 1);
    for (unsigned int k = 0; k < e.size(); ++k) img[k] = (T)e[k];
    list.insert(img);
  }
  return list;
}

template<typename tc>
std::string off_text(const Lumo<float> &vertices, const LumoList<unsigned int> &primitives, const LumoList<tc> &colors) {
  return codec_test::bytes_written([&](std::FILE *f) { vertices._save_off(primitives, colors, f, nullptr); });
}

// Reads from a stream, not a path, which is why the expected warnings name the file '(FILE*)'. The
// console is captured even when the caller does not ask for the warnings.
object read_off(const std::string &text, std::string *warnings = nullptr) {
  object res;
  std::FILE *const f = codec_test::stream_of(text);
  {
    io_test::ConsoleCapture console;
    res.vertices._load_off(res.primitives, res.colors, f, nullptr);
    if (warnings) *warnings = console.text();
  }
  std::fclose(f);
  return res;
}

std::vector<std::vector<float>> entries_of(const LumoList<float> &list) {
  std::vector<std::vector<float>> res;
  for (const Lumo<float> &img : list) res.push_back(lumo_test::values_of(img));
  return res;
}
std::vector<std::vector<unsigned int>> entries_of(const LumoList<unsigned int> &list) {
  std::vector<std::vector<unsigned int>> res;
  for (const Lumo<unsigned int> &img : list) res.emplace_back(img.data(), img.data() + img.size());
  return res;
}

// The %u stands for the number of faces and is filled in by the reader test, which then appends
// the face lines.
const char *const three_vertices = "3 %u 0\n0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"
                                   "0.000000 1.000000 0.000000\n";

}  // namespace

// Faces are written with the first index kept and the others reversed: {0, 1, 3, 2} becomes "0 2 3
// 1". Colours are divided by 255, so 51 is written as 0.200000.
TEST(OffWriter, LinesPerPrimitiveKind) {
  const Lumo<float> v = vertices_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}});
  // Values go channel by channel: at (1, 0) the texture holds 10, 50 and 90, written as 0.039216,
  // 0.196078 and 0.352941.
  const Lumo<float> texture = codec_test::image_of<float>(2, 2, 1, 3, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110});
  struct write_case {
    const char *name;
    LumoList<unsigned int> primitives;
    LumoList<float> colors;
    std::string faces;
  };
  // list_of() makes images one pixel wide, so the 2x2 texture has to be inserted separately.
  LumoList<float> textured = list_of<float>({{255, 0, 0}});
  textured.insert(texture);
  std::vector<write_case> cases;
  cases.push_back({"no primitives", {}, {}, ""});
  cases.push_back({"red triangle", list_of<unsigned int>({{0, 1, 2}}), list_of<float>({{255, 0, 0}}),
                   "3 0 2 1 1.000000 0.000000 0.000000\n"});
  // Missing channels repeat the last one given: {51} gives 0.2 three times, and {51, 102} gives
  // 0.2, 0.4, 0.4.
  cases.push_back({"point, segment, quadrangle", list_of<unsigned int>({{3}, {1, 2}, {0, 1, 3, 2}}),
                   list_of<float>({{51}, {51, 102}, {0, 127.5, 255}}),
                   "1 3 0.200000 0.200000 0.200000\n2 1 2 0.200000 0.400000 0.400000\n"
                   "4 0 2 3 1 0.000000 0.500000 1.000000\n"});
  // The second triangle has no colour of its own and gets the default of 200 in each channel: 200
  // / 255 = 0.784314.
  cases.push_back({"default colour, light texture unwritten", list_of<unsigned int>({{0, 1, 2}, {1, 2, 3}}),
                   list_of<float>({{255, 255, 255}}), "3 0 2 1 1.000000 1.000000 1.000000\n3 1 3 2 0.784314 0.784314 0.784314\n"});
  // Five values make a sphere; only its first two indices are written, as a segment.
  cases.push_back({"sphere as its segment", list_of<unsigned int>({{0, 3, 0, 0, 0}}), list_of<float>({{0, 255, 0}}),
                   "2 0 3 0.000000 1.000000 0.000000\n"});
  // Textured: the colour at the first coordinates (clamped), channels 0 to 2.
  cases.push_back({"textured triangle", list_of<unsigned int>({{0, 1, 2}, {0, 1, 2, 1, 0, 0, 0, 0, 0}}), textured,
                   "3 0 2 1 1.000000 0.000000 0.000000\n3 0 2 1 0.039216 0.196078 0.352941\n"});
  {
    LumoList<float> one_channel, two_channels;
    codec_test::image_of<float>(1, 1, 1, 1, {51}).move_to(one_channel);
    codec_test::image_of<float>(1, 1, 1, 2, {51, 102}).move_to(two_channels);
    // Six values are a segment's two indices followed by two pairs of texture coordinates. The
    // pair (9, 9) lies outside the 1x1 texture and is brought back to its only pixel.
    cases.push_back({"one-channel texture, clamped coordinates", list_of<unsigned int>({{0, 1, 9, 9, 0, 0}}), one_channel,
                     "2 0 1 0.200000 0.200000 0.200000\n"});
    cases.push_back({"two-channel texture", list_of<unsigned int>({{0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}}), two_channels,
                     "4 0 3 2 1 0.200000 0.400000 0.400000\n"});
    // A textured primitive without an entry in the colours falls back to the same default of 200.
    cases.push_back({"textured beyond the colours", list_of<unsigned int>({{0, 1, 0, 2, 0, 0}}), {},
                     "2 0 1 0.784314 0.784314 0.784314\n"});
  }
  const std::string vertex_lines = "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n0.000000 1.000000 0.000000\n"
                                   "1.000000 1.000000 0.500000\n";
  for (const write_case &c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned int P = c.primitives.size();
    // The third number of the header is three times the primitive count, whatever their kinds:
    // three primitives give "4 3 9".
    const std::string expected = lumo_test::format("OFF\n4 %u %u\n", P, 3 * P) + vertex_lines + c.faces;
    EXPECT_EQ(off_text(v, c.primitives, c.colors), expected);
    // Byte colours write the same text for the same values.
    bool is_bytes = true;
    // Only whole values can be compared as bytes: 127.5 would be cut to 127 and written as
    // 0.498039 instead of 0.500000.
    for (const Lumo<float> &colour : c.colors)
      for (const float value : lumo_test::values_of(colour)) is_bytes &= value == std::floor(value);
    if (is_bytes) EXPECT_EQ(off_text(v, c.primitives, LumoList<unsigned char>(c.colors, false)), expected);
  }
}

// The expected text comes from %f itself. Ties show the rounding: 1/128 = 0.0078125 gives
// 0.007812, while 3/128 = 0.0234375 gives 0.023438, the even last digit each time.
TEST(OffWriter, NumbersAsTheCFormatterPrintsThem) {
  const float inf = std::numeric_limits<float>::infinity();
  // Ties at the sixth decimal (k/128) round to even both ways; large values take another path.
  const std::vector<float> values = {0.0078125f, -0.0078125f, 0.0234375f, 0.0390625f, 0.5e-6f, 1.5e-6f, 2.5f, -0.0f,
                                     -1e-9f, 1e30f, -3.4e38f, 1e-40f, 123456.789f, 0.1f, 16777217.0f, 9e12f, 1e13f,
                                     inf, -inf, std::nanf(""), 0.9999995f, 999999.94f};
  Lumo<float> v((unsigned int)values.size(), 3, 1, 1);
  std::string expected = lumo_test::format("OFF\n%u 0 0\n", v.width());
  for (unsigned int k = 0; k < values.size(); ++k) {
    // Each value is also tried negated and tripled, which adds cases such as -3.4e38 overflowing
    // to minus infinity. The expected line uses the same float expressions, so both sides round
    // alike.
    v(k, 0) = values[k], v(k, 1) = -values[k], v(k, 2) = values[k] * 3;
    expected += lumo_test::format("%f %f %f\n", values[k], -values[k], values[k] * 3);
  }
  EXPECT_EQ(off_text(v, LumoList<unsigned int>(), LumoList<float>()), expected);
}

TEST(OffWriter, SameTextAtEveryThreadCount) {
  // Enough lines for several chunks written side by side.
  const unsigned int N = 100000;
  Lumo<float> v(N, 3, 1, 1);
  for (unsigned int k = 0; k < 3 * N; ++k) v[k] = (float)k * 0.37f - 5000;
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
  // The condition keeps the last index, k + 2, below N. Steps of two up to k = 99996 give 49,999
  // triangles.
  for (unsigned int k = 0; k + 2 < N; k += 2) {
    primitives.insert(codec_test::image_of<unsigned int>(1, 3, 1, 1, {(double)k, (double)k + 1, (double)k + 2}));
    colors.insert(codec_test::image_of<float>(1, 3, 1, 1, {(double)(k % 256), 7, 255}));
  }
  std::string expected = lumo_test::format("OFF\n%u %u %u\n", N, primitives.size(), 3 * primitives.size());
  for (unsigned int k = 0; k < N; ++k) expected += lumo_test::format("%f %f %f\n", v(k, 0), v(k, 1), v(k, 2));
  // The expected colour is multiplied by the float 1/255, not divided by 255, because the two can
  // round differently and change the last printed digit.
  for (unsigned int j = 0; j < primitives.size(); ++j)
    expected += lumo_test::format("3 %u %u %u %f %f %f\n", primitives[j][0], primitives[j][2], primitives[j][1],
                                  colors[j][0] * (1.0f / 255), colors[j][1] * (1.0f / 255), colors[j][2] * (1.0f / 255));
  lumo_test::parallel_guard guard;
  // Compared with == inside EXPECT_TRUE, so that a mismatch does not print megabytes of text.
  io_test::each_thread_count([&] { EXPECT_TRUE(off_text(v, primitives, colors) == expected); });
}

// Invalid input must be refused before the destination is touched: each case starts from a file
// holding "old" and expects to find it unchanged.
TEST(OffWriter, ErrorsBeforeTheFile) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.off");
  const Lumo<float> v = vertices_of({{0, 0, 0}, {1, 0, 0}});
  const std::string p = codec_test::prefix(v);
  struct error_case {
    LumoList<unsigned int> primitives;
    std::string message;
  };
  std::vector<error_case> cases;
  // With two vertices the valid indices are 0 and 1, so index 2 is refused. The (2,1) in the
  // message counts vertices and primitives.
  cases.push_back({list_of<unsigned int>({{0, 1, 2}}),
                   "save_off(): Invalid specified 3D object, for file '" + path +
                       "' (3D object (2,1) refers to invalid vertex indices (0,1,2) in triangle primitive [0])."});
  // Each index is valid here, so the size of 7 alone is the reason for the refusal.
  cases.push_back({list_of<unsigned int>({{0, 1, 1, 0, 1, 1, 0}}),
                   "save_off(): Invalid specified 3D object, for file '" + path +
                       "' (3D object (2,1) defines an invalid primitive [0] of size 7)."});
  for (const error_case &c : cases) {
    io_test::write_file(path, "old");
    EXPECT_EQ(io_test::message_of<LumoInstanceException>(
                  [&] { v._save_off(c.primitives, LumoList<float>(), nullptr, path.c_str()); }),
              p + c.message);
    EXPECT_EQ(io_test::read_file(path), "old");
  }
  EXPECT_EQ(io_test::message_of<LumoInstanceException>(
                [&] { Lumo<float>()._save_off(LumoList<unsigned int>(), LumoList<float>(), nullptr, path.c_str()); }),
            codec_test::prefix(Lumo<float>()) + "save_off(): Empty instance, for file '" + path + "'.");
  // With neither a stream nor a filename there is nowhere to write, which is an argument error and
  // not an instance error.
  EXPECT_EQ(io_test::message_of<LumoArgumentException>(
                [&] { v._save_off(LumoList<unsigned int>(), LumoList<unsigned char>(), nullptr, nullptr); }),
            p + "save_off(): Specified filename is (null).");
  EXPECT_EQ(io_test::read_file(path), "old");
  // A thousand lines of 27 bytes make 27,000 bytes, far above the 100 passed at the end.
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] {
    Lumo<float>(1000, 3, 1, 1, 1.0f)._save_off(LumoList<unsigned int>(), LumoList<float>(), nullptr, path.c_str());
  }, 100));
  // A save that fails partway must also leave the earlier file as it was.
  EXPECT_EQ(io_test::read_file(path), "old");
}

TEST(OffReader, FacesColoursAndWarnings) {
  const std::string head = std::string("OFF\n") + three_vertices;
  // An empty warning means that the console must stay silent, not merely that its text is ignored.
  struct read_case {
    std::string text;
    std::vector<std::vector<unsigned int>> primitives;
    std::vector<std::vector<float>> colors;
    std::string warning;  // a part of the warnings, or nothing
  };
  const auto h = [&](unsigned int F) { return lumo_test::format(head.c_str(), F); };
  // The default colour is 0.7 * 255 = 178.5, and it fills missing components one by one: a lone
  // "1" gives {255, 178.5, 178.5}.
  const std::vector<float> grey = {178.5f, 178.5f, 178.5f};
  // Indices after the first are reversed, undoing the writer's order, and may continue on the next
  // line. Colours are multiplied by 255 without clamping, so 255 becomes 65025. Faces of five to
  // eight vertices are split into triangles and quadrangles that share the face's colour: "5 0 1 2
  // 0 1" gives {0, 0, 2, 1} and {0, 1, 0}. Such a face still counts as one against the header,
  // hence no warning.
  const std::vector<read_case> cases = {
      {h(1) + "3 0 2 1 1.000000 0.000000 0.000000\n", {{0, 1, 2}}, {{255, 0, 0}}, ""},
      {h(1) + "3 0 2 1\n", {{0, 1, 2}}, {grey}, ""},
      {h(1) + "3 0 2 1 1\n", {{0, 1, 2}}, {{255, 178.5f, 178.5f}}, ""},
      {h(1) + "3 0 2 1 255 0 0\n", {{0, 1, 2}}, {{65025, 0, 0}}, ""},
      {h(1) + "3 0\n 2\n1 0 1 0\n", {{0, 1, 2}}, {{0, 255, 0}}, ""},
      {h(2) + "1 2\n2 0 1 0.2\n", {{2}, {0, 1}}, {grey, {51, 178.5f, 178.5f}}, ""},
      {h(1) + "4 0 1 2 0\n", {{0, 0, 2, 1}}, {grey}, ""},
      {h(1) + "5 0 1 2 0 1\n", {{0, 0, 2, 1}, {0, 1, 0}}, {grey, grey}, ""},
      {h(1) + "6 0 1 2 0 1 2 0 0 1\n", {{0, 0, 2, 1}, {0, 2, 1, 0}}, {{0, 0, 255}, {0, 0, 255}}, ""},
      {h(1) + "7 0 1 2 0 1 2 0\n", {{0, 1, 0, 1}, {0, 0, 2, 1}, {0, 2, 1}}, {grey, grey, grey}, ""},
      {h(1) + "8 0 1 2 0 1 2 0 1\n", {{0, 0, 2, 1}, {0, 2, 1, 0}, {0, 1, 0, 2}}, {grey, grey, grey}, ""},
      {h(1) + "9 0 1 2 0 1 2 0 1 2\n", {}, {}, "load_off(): Failed to read primitive 1/1 (9 vertices) from file '(FILE*)'."},
      {h(1) + "9 0 1 2 0 1 2 0 1 2\n", {}, {}, "load_off(): Only 0/1 primitives read from file '(FILE*)'."},
      {h(2) + "3 0 1\n", {}, {}, "load_off(): Failed to read primitive 1/2 from file '(FILE*)'."},
      {h(2) + "0\n3 0 2 1\n", {{0, 1, 2}}, {grey}, "load_off(): Failed to read primitive 1/2 (0 vertices) from file '(FILE*)'."},
      {h(2) + "3 0 2 1\n# end\n3 0 2 1\n", {{0, 1, 2}}, {grey}, "load_off(): Only 1/2 primitives read from file '(FILE*)'."},
      {h(1) + "1 0\n1 1\n", {{0}, {1}}, {grey, grey}, "load_off(): Only 2/1 primitives read from file '(FILE*)'."},
      // Headers in any case, comments and blank lines before the header, counts and vertices.
      {"\n\n# c\nOff\n# c\n\n3 0\n0 0 0\n# c\n\n1 0 0 extra\n0 1 0\n", {}, {}, ""},
      {"off 3 0 0\n3 0\n0 0 0\n1 0 0\n0 1 0\n", {}, {}, ""},
      {"COFF\n3 0\n0 0 0 1 1 1\n1 0 0 1 1 1\n0 1 0 1 1 1\n", {}, {}, ""},
      {"coff\r\n3 0\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n", {}, {}, ""},
  };
  for (const read_case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string warnings;
    const object o = read_off(c.text, &warnings);
    // The cases all describe the same three vertices, listed here as x (0, 1, 0), y (0, 0, 1) and
    // z (0, 0, 0). They must survive even when the faces cause warnings.
    EXPECT_EQ(lumo_test::values_of(o.vertices), (std::vector<float>{0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(entries_of(o.primitives), c.primitives);
    EXPECT_EQ(entries_of(o.colors), c.colors);
    // The prefix is that of an empty image, because the vertices are loaded into a new object.
    if (c.warning.empty()) EXPECT_EQ(warnings, "");
    else EXPECT_NE(warnings.find(codec_test::prefix(Lumo<float>()) + c.warning), std::string::npos) << warnings;
  }
}

TEST(OffReader, ErrorsLeaveEverythingAsItWas) {
  io_test::TempDir dir;
  const std::string path = dir.file("bad.off");
  struct error_case {
    std::string text, message;
  };
  // Blank lines may come before the header, but not spaces on its own line. Counts are taken from
  // a line after the header, so "OFF 3 0 0" alone has none. A vertex needs its three coordinates
  // on one line: "1 1" followed by "2" is refused, unlike a face, which may continue.
  const std::vector<error_case> cases = {
      {"", "load_off(): OFF header not found in file '%s'."},
      {"NOFF\n0 0\n", "load_off(): OFF header not found in file '%s'."},
      {"4OFF\n0 0\n", "load_off(): OFF header not found in file '%s'."},
      {"  OFF\n0 0\n", "load_off(): OFF header not found in file '%s'."},
      {"OFF 3 0 0\n", "load_off(): Invalid number of vertices or primitives specified in file '%s'."},
      {"OFF\n3\n", "load_off(): Invalid number of vertices or primitives specified in file '%s'."},
      {"OFF\nx 3\n", "load_off(): Invalid number of vertices or primitives specified in file '%s'."},
      {"OFF\n8 12 0\n", "load_off(): Failed to read vertex 1/8 in file '%s'."},
      {"OFF\n2 0\n0 0 0\n1 1\n", "load_off(): Failed to read vertex 2/2 in file '%s'."},
      {"OFF\n2 0\n0 0 0\n1 1\n2\n", "load_off(): Failed to read vertex 2/2 in file '%s'."},
      // A count that the file cannot hold fails without asking for its size.
      {"OFF\n4000000000 0\n0 0 0\n", "load_off(): Failed to read vertex 2/4000000000 in file '%s'."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.text);
    io_test::write_file(path, c.text);
    object o;
    // The object starts with content in its three parts, so that a partial load or an early
    // clearing would show.
    o.vertices = vertices_of({{1, 2, 3}});
    o.primitives = list_of<unsigned int>({{0}});
    o.colors = list_of<float>({{1, 2, 3}});
    // Taken before the load; the message must describe the image as it was.
    const std::string p = codec_test::prefix(o.vertices);
    EXPECT_EQ(io_test::message_of<LumoIOException>(
                  [&] { o.vertices._load_off(o.primitives, o.colors, nullptr, path.c_str()); }),
              p + lumo_test::format(c.message.c_str(), path.c_str()));
    EXPECT_EQ(lumo_test::values_of(o.vertices), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(entries_of(o.primitives), (std::vector<std::vector<unsigned int>>{{0}}));
    EXPECT_EQ(entries_of(o.colors), (std::vector<std::vector<float>>{{1, 2, 3}}));
  }
  object o;
  EXPECT_EQ(io_test::message_of<LumoArgumentException>(
                [&] { o.vertices._load_off(o.primitives, o.colors, nullptr, nullptr); }),
            codec_test::prefix(o.vertices) + "load_off(): Specified filename is (null).");
}

// Indices are reversed once on writing and once on reading, so they return in their first order:
// {0, 1, 2, 3} is stored as "0 3 2 1".
TEST(OffReader, WrittenObjectsReadBack) {
  io_test::TempDir dir;
  const std::string path = dir.file("round.off");
  // These coordinates keep their value through six decimals, which allows the exact comparison
  // below; a value such as 1e-9 would come back as zero.
  const Lumo<float> v = vertices_of({{0.5f, -2, 3.25f}, {1, 0, 0}, {0, 1, 0}, {1e6f, -1e-3f, 0}});
  const LumoList<unsigned int> primitives = list_of<unsigned int>({{3}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}});
  // One colour fewer than primitives, so the last primitive is written with the default of 200.
  const LumoList<unsigned char> colors = list_of<unsigned char>({{0, 0, 0}, {255, 255, 255}, {255, 0, 0}});
  v._save_off(primitives, colors, nullptr, path.c_str());
  object o;
  {
    io_test::ConsoleCapture console;
    o.vertices._load_off(o.primitives, o.colors, nullptr, path.c_str());
    EXPECT_EQ(console.text(), "");
  }
  EXPECT_EQ(lumo_test::values_of(o.vertices), lumo_test::values_of(v));
  EXPECT_EQ(entries_of(o.primitives), entries_of(primitives));
  // The default comes back slightly off: 0.784314 * 255 is about 200.00007. Rounding to six
  // decimals costs at most 0.0000005 * 255, or about 0.00013, well within the tolerance of 0.001.
  const std::vector<std::vector<float>> expected = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {200.000061f, 200.000061f, 200.000061f}};
  // ASSERT stops the test here, because the loop below would otherwise index entries that do not
  // exist.
  ASSERT_EQ(o.colors.size(), 4u);
  for (unsigned int j = 0; j < 4; ++j)
    for (unsigned int c = 0; c < 3; ++c) EXPECT_NEAR(o.colors[j][c], expected[j][c], 1e-3) << j;
}
