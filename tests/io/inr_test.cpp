// INRIMAGE-4 files: the writer's header and interleaved values, the header parser's forms and checks, the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::image_of;

namespace {

// A written header is 256 bytes: the text, newlines up to byte 252, then the four bytes of the end
// mark. A text of 78 characters gets 174 newlines. The text must not exceed 252 characters, or the
// unsigned subtraction wraps to a huge count.
std::string padded(const std::string &text) { return text + std::string(252 - text.size(), '\n') + "##}\n"; }

// Reverses the bytes of each value separately, so the values keep their order. This gives
// big-endian data on a little-endian host: the short 300 (0x012C) becomes 01 2C.
template<typename V> std::string big_endian(std::initializer_list<V> values) {
  std::string res;
  for (V v : values) {
    std::string b((const char *)&v, sizeof(V));
    std::reverse(b.begin(), b.end());
    res += b;
  }
  return res;
}

// What the header parser fills in, kept as arrays so that a test compares a whole header at once.
struct parsed {
  // In order: the four dimensions; the kind of value, 0 for fixed, 1 for float and 2 for packed; 1
  // if signed; the bits per value; 1 if the data are big-endian.
  std::array<int, 8> fields;
  std::array<float, 3> sizes;
};

parsed parse(const std::string &text) {
  parsed res{};
  // Voxel sizes that a header does not give compare as 1, whether or not the parser writes them.
  res.sizes = {1, 1, 1};
  std::FILE *const f = codec_test::stream_of(text);
  try {
    Lumo<float>::_load_inr_header(f, res.fields.data(), res.sizes.data());
  } catch (...) {
    // Malformed headers are passed here on purpose, so the stream is closed on this path too; the
    // bare throw then hands on the same exception for its type and message to be checked.
    std::fclose(f);
    throw;
  }
  std::fclose(f);
  return res;
}

// Loads through a stream with no file name, always into floats, whatever type the header gives.
// The stream is closed here, not by the reader.
Lumo<float> read_inr(const std::string &bytes) {
  std::FILE *const f = codec_test::stream_of(bytes);
  Lumo<float> img;
  img._load_inr(f, nullptr);
  std::fclose(f);
  return img;
}

// The dimensions are compared as well, because equal value lists can belong to different shapes,
// such as 2 x 3 and 3 x 2.
bool is_same_image(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && lumo_test::values_of(a) == lumo_test::values_of(b);
}

// An unfinished header for two values: users append the type lines and the "##}" mark.
const std::string head = "#INRIMAGE-4#{\nXDIM=2\nYDIM=1\nZDIM=1\nVDIM=1\n";

}  // namespace

TEST(InrWriter, HeaderAndInterleavedValues) {
  // The list runs channel by channel: the first pixel holds 1, 3, 5 and the second 2, 4, 6. The
  // file must hold them in that order, pixel by pixel.
  const Lumo<float> img = image_of<float>(2, 1, 1, 3, {1, 2, 3, 4, 5, 6});
  const std::string text = "#INRIMAGE-4#{\nXDIM=2\nYDIM=1\nZDIM=1\nVDIM=3\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n";
  // Ties the text to the 174 newlines expected below: 78 + 174 + 4 = 256.
  ASSERT_EQ(text.size(), 78u);
  const std::string bytes = codec_test::bytes_written([&](std::FILE *f) { img._save_inr(f, nullptr); });
  EXPECT_EQ(bytes, text + std::string(174, '\n') + "##}\n" + codec_test::bytes_of<float>({1, 3, 5, 2, 4, 6}));
  const float sizes[3] = {1, 1, 2.5f};
  const std::string with_sizes = codec_test::bytes_written([&](std::FILE *f) { img._save_inr(f, nullptr, sizes); });
  // The optional sizes add three lines between VDIM and TYPE, and the padding shrinks to match, so
  // the data still start at byte 256.
  EXPECT_EQ(with_sizes.substr(0, 256),
            padded("#INRIMAGE-4#{\nXDIM=2\nYDIM=1\nZDIM=1\nVDIM=3\nVX=1\nVY=1\nVZ=2.5\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n"));

  struct type_case {
    std::string bytes, type_lines;
    std::vector<float> back;
  };
  // Generic because each case has its own pixel type, which decides the type lines written.
  const auto saved = [](const auto &img) { return codec_test::bytes_written([&](std::FILE *f) { img._save_inr(f, nullptr); }); };
  // The last column is what a float image gets back, not what was stored. Floats hold 24
  // significant bits, so 4294967295 comes back as 4294967296 and -16777217 as -16777216, while the
  // double 1e300 is out of range and becomes infinity.
  const std::vector<type_case> cases = {
      {saved(image_of<unsigned char>(2, 1, 1, 1, {0, 255})), "TYPE=unsigned fixed\nPIXSIZE=8 bits\nSCALE=2**0\n", {0, 255}},
      {saved(image_of<char>(2, 1, 1, 1, {-128, 127})), "TYPE=fixed\nPIXSIZE=8 bits\nSCALE=2**0\n", {-128, 127}},
      {saved(image_of<unsigned short>(2, 1, 1, 1, {65535, 1})), "TYPE=unsigned fixed\nPIXSIZE=16 bits\nSCALE=2**0\n", {65535, 1}},
      {saved(image_of<short>(2, 1, 1, 1, {-300, 2})), "TYPE=fixed\nPIXSIZE=16 bits\nSCALE=2**0\n", {-300, 2}},
      {saved(image_of<unsigned int>(2, 1, 1, 1, {4294967295.0, 16777217})), "TYPE=unsigned fixed\nPIXSIZE=32 bits\nSCALE=2**0\n",
       {4294967296.0f, 16777216}},
      {saved(image_of<int>(2, 1, 1, 1, {-16777217, 5})), "TYPE=fixed\nPIXSIZE=32 bits\nSCALE=2**0\n", {-16777216, 5}},
      {saved(image_of<float>(2, 1, 1, 1, {0.1, -2})), "TYPE=float\nPIXSIZE=32 bits\n", {0.1f, -2}},
      {saved(image_of<double>(2, 1, 1, 1, {0.1, 1e300})), "TYPE=float\nPIXSIZE=64 bits\n", {0.1f, INFINITY}},
  };
  for (const type_case &c : cases) {
    SCOPED_TRACE(c.type_lines);
    // Every image here is 2 x 1 x 1 x 1, so the same start fits all headers and only the type
    // lines differ. The SCALE line belongs to the integer types alone.
    EXPECT_EQ(c.bytes.substr(0, 256), padded(head + c.type_lines + "CPU=decm\n"));
    EXPECT_EQ(lumo_test::values_of(read_inr(c.bytes)), c.back);
  }
}

TEST(InrWriter, RefusalsAndEmptyImages) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.inr");
  const Lumo<long> wide = image_of<long>(1, 1, 1, 1, {1});
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { wide._save_inr(nullptr, path.c_str()); }),
            codec_test::prefix(wide) + "save_inr(): Unsupported pixel type 'int64' for file '" + path + "'");
  const Lumo<unsigned long> uwide = image_of<unsigned long>(1, 1, 1, 1, {1});
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { uwide._save_inr(nullptr, path.c_str()); }),
            codec_test::prefix(uwide) + "save_inr(): Unsupported pixel type 'unsigned int64' for file '" + path + "'");
  // The pixel type must be refused before the file is opened for writing, or an empty file would
  // be left here.
  EXPECT_FALSE(std::ifstream(path).good());
  io_test::write_file(path, "old");
  EXPECT_NE(io_test::message_of<LumoIOException>([&] { wide._save_inr(nullptr, path.c_str()); }), "");
  // The same order protects an existing file: opening it in write mode would have emptied it
  // before the refusal.
  EXPECT_EQ(io_test::read_file(path), "old");
  // An empty image, of any type, gives an empty file, which no reader takes.
  Lumo<long>()._save_inr(nullptr, path.c_str());
  EXPECT_EQ(io_test::read_file(path), "");
  Lumo<float> img(1, 1, 1, 1, 3.0f);
  // This error comes from the header parser, which is called without an image, so the message
  // starts with the class name and no instance details.
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_inr(nullptr, path.c_str()); }),
            "Lumo<float>::load_inr(): INRIMAGE-4 header not found.");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._save_inr(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_inr(): Specified filename is (null).");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._load_inr(nullptr, nullptr); }),
            codec_test::prefix(img) + "load_inr(): Specified filename is (null).");
  // The file needs 256 + 100 x 100 x 3 x 4 = 120256 bytes, so the 300 given here falls among the
  // values, just after the header.
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { Lumo<float>(100, 100, 1, 3, 1.0f)._save_inr(nullptr, path.c_str()); }, 300));
  // No part of the image may remain. read_file also returns "" for a file it cannot open, so an
  // emptied and a removed file both pass.
  EXPECT_EQ(io_test::read_file(path), "");
}

TEST(InrHeader, ScanFormsAndKeys) {
  struct header_case {
    std::string text;
    std::array<int, 8> fields;
    std::array<float, 3> sizes;
  };
  // The type, the bits and the byte order are required in every header; sharing them lets a case
  // vary just the lines before.
  const std::string tail = "TYPE=float\nPIXSIZE=32 bits\nCPU=decm\n##}\n";
  // The rows fix how loosely keys are read. The first line matches in either case and may have
  // text after it; "=" may be a space or absent, as in ZDIM4; a negative dimension loses its sign,
  // so -5 gives 5, while a voxel size keeps it. VDIMENSION=3 is not read as VDIM and leaves 1. The
  // words int and double count as fixed and float, and SUNOS as sun.
  const std::vector<header_case> cases = {
      {head + tail, {2, 1, 1, 1, 1, 1, 32, 0}, {1, 1, 1}},
      {"#inrimage-4#{extra\n" + tail, {1, 1, 1, 1, 1, 1, 32, 0}, {1, 1, 1}},
      {"#INRIMAGE-4#{\nXDIM=-5\nYDIM 7\nZDIM4\nVDIMENSION=3\n" + tail, {5, 7, 1, 3, 1, 1, 32, 0}, {1, 1, 1}},
      {"#INRIMAGE-4#{\nVX=0.5\nVY=-2\nVZ=+3e1\n" + tail, {1, 1, 1, 1, 1, 1, 32, 0}, {0.5f, -2, 30}},
      {"#INRIMAGE-4#{\nTYPE=fixed\nPIXSIZE=8\nCPU=sun\n##}\n", {1, 1, 1, 1, 0, 1, 8, 1}, {1, 1, 1}},
      {"#INRIMAGE-4#{\nTYPE=unsigned fixed\nPIXSIZE=8\nCPU=SUNOS\n##}\n", {1, 1, 1, 1, 0, 0, 8, 1}, {1, 1, 1}},
      {"#INRIMAGE-4#{\nTYPE=unsigned int\nPIXSIZE=16\nCPU=pc\n##}\n", {1, 1, 1, 1, 0, 0, 16, 0}, {1, 1, 1}},
      {"#INRIMAGE-4#{\nTYPE signed double\nPIXSIZE=64\nCPU decm\n##}\n", {1, 1, 1, 1, 1, 1, 64, 0}, {1, 1, 1}},
      {"#INRIMAGE-4#{\nTYPE=packed\nPIXSIZE=1\nCPU=decm\n##}\n", {1, 1, 1, 1, 2, 1, 1, 0}, {1, 1, 1}},
      // A later unknown TYPE word keeps the earlier kind; comments and SCALE lines change nothing.
      {"#INRIMAGE-4#{\nTYPE=float\nTYPE=complex\n# XDIM=9\nSCALE=2**3\nPIXSIZE=32\nCPU=decm\n##}\n", {1, 1, 1, 1, 1, 1, 32, 0}, {1, 1, 1}},
      // A line of more than 63 characters: its 64th is dropped and the rest is a line of its own.
      {"#INRIMAGE-4#{\n" + std::string(63, '#') + "?XDIM=6\n" + tail, {6, 1, 1, 1, 1, 1, 32, 0}, {1, 1, 1}},
      // Without "##}" the header ends with the file.
      {"#INRIMAGE-4#{\nTYPE=float\nPIXSIZE=32\nCPU=decm\n", {1, 1, 1, 1, 1, 1, 32, 0}, {1, 1, 1}},
  };
  for (const header_case &c : cases) {
    SCOPED_TRACE(c.text);
    const parsed p = parse(c.text);
    EXPECT_EQ(p.fields, c.fields);
    EXPECT_EQ(p.sizes, c.sizes);
  }
}

TEST(InrHeader, ChecksInOrder) {
  struct error_case {
    std::string text, message;
  };
  // Rows with several faults show which one is reported first: the TYPE=complex header also lacks
  // PIXSIZE and CPU, yet the type is named. After the type come the missing kind, the bits and the
  // byte order. The first line needs both its leading "#" and its brace, and a bare TY is taken as
  // a type line with an empty word.
  const std::vector<error_case> cases = {
      {"", "Lumo<float>::load_inr(): INRIMAGE-4 header not found."},
      {"#INRIMAGE-4#\nXDIM=1\n", "Lumo<float>::load_inr(): INRIMAGE-4 header not found."},
      {"INRIMAGE-4#{\n", "Lumo<float>::load_inr(): INRIMAGE-4 header not found."},
      {"#INRIMAGE-4#{\nTYPE=complex\n##}\n", "Lumo<float>::load_inr(): Invalid pixel type 'complex' defined in header."},
      {"#INRIMAGE-4#{\nTYPE=\n##}\n", "Lumo<float>::load_inr(): Invalid pixel type '' defined in header."},
      {"#INRIMAGE-4#{\nTY\n##}\n", "Lumo<float>::load_inr(): Invalid pixel type '' defined in header."},
      {"#INRIMAGE-4#{\nPIXSIZE=8\nCPU=decm\n##}\n", "Lumo<float>::load_inr(): Incomplete pixel type defined in header."},
      {"#INRIMAGE-4#{\nTYPE=float\nCPU=decm\n##}\n", "Lumo<float>::load_inr(): Incomplete PIXSIZE field defined in header."},
      {"#INRIMAGE-4#{\nTYPE=float\nPIXSIZE=32\n##}\n",
       "Lumo<float>::load_inr(): Big/Little Endian coding type undefined in header."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.text);
    // The parser has no image to describe, so the whole message can be compared as a fixed text.
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { parse(c.text); }), c.message);
  }
}

TEST(InrReader, ByteOrdersAndDamagedFiles) {
  // Big-endian values of every width; bytes are never swapped.
  const std::string sun = "CPU=sun\n##}\n";
  // Values that read differently if the swap is missed: -2 is stored as FF FE and would come back
  // as -257, and 300 as 11265.
  EXPECT_EQ(lumo_test::values_of(read_inr(head + "TYPE=fixed\nPIXSIZE=16 bits\n" + sun + big_endian<short>({-2, 300}))),
            (std::vector<float>{-2, 300}));
  EXPECT_EQ(lumo_test::values_of(read_inr(head + "TYPE=float\nPIXSIZE=32\n" + sun + big_endian<float>({1.5f, -8}))),
            (std::vector<float>{1.5f, -8}));
  EXPECT_EQ(lumo_test::values_of(read_inr(head + "TYPE=float\nPIXSIZE=64\n" + sun + big_endian<double>({0.25, 3}))),
            (std::vector<float>{0.25f, 3}));
  // 4000000000 is above 2^31, so reading it as signed would give -294967296. It is a multiple of
  // 256 and therefore exact as a float.
  EXPECT_EQ(lumo_test::values_of(read_inr(head + "TYPE=unsigned int\nPIXSIZE=32\n" + sun + big_endian<unsigned int>({7, 4000000000U}))),
            (std::vector<float>{7, 4000000000.0f}));
  // The first byte is 255 if taken as unsigned; fixed alone means signed, hence -1.
  EXPECT_EQ(lumo_test::values_of(read_inr(head + "TYPE=fixed\nPIXSIZE=8\n" + sun + "\xff\x05")), (std::vector<float>{-1, 5}));
  // The data start after the "##}" line, wherever it stands.
  const Lumo<float> two = read_inr("#INRIMAGE-4#{\nXDIM=1\nZDIM=2\nTYPE=unsigned fixed\nPIXSIZE=8\nCPU=decm\n##}\nAB");
  EXPECT_EQ(two.depth(), 2);
  EXPECT_EQ(lumo_test::values_of(two), (std::vector<float>{65, 66}));
  // A zero dimension is not an error: it gives an empty image and needs no data.
  EXPECT_TRUE(read_inr("#INRIMAGE-4#{\nZDIM=0\nTYPE=float\nPIXSIZE=32\nCPU=decm\n##}\n").is_empty());

  io_test::TempDir dir;
  const std::string path = dir.file("bad.inr");
  struct error_case {
    std::string bytes, message;
  };
  // The header parser accepts the first three rows, and the reader then refuses the pairing of
  // kind and bits: packed at 32, float at 16 and fixed at 64. The later rows are short of data:
  // the fourth promises two floats and holds one, the fifth promises 8 x 10^15 bytes and holds
  // three.
  const std::vector<error_case> cases = {
      {head + "TYPE=packed\nPIXSIZE=32\nCPU=decm\n##}\n", "load_inr(): Unknown pixel type defined in file '%s'."},
      {head + "TYPE=float\nPIXSIZE=16\nCPU=decm\n##}\n", "load_inr(): Unknown pixel type defined in file '%s'."},
      {head + "TYPE=fixed\nPIXSIZE=64\nCPU=decm\n##}\n", "load_inr(): Unknown pixel type defined in file '%s'."},
      {head + "TYPE=float\nPIXSIZE=32\nCPU=decm\n##}\n" + codec_test::bytes_of<float>({1}),
       "load_inr(): File '%s' ends before the end of its data."},
      {"#INRIMAGE-4#{\nXDIM=100000\nYDIM=100000\nZDIM=100000\nTYPE=float\nPIXSIZE=64\nCPU=decm\n##}\nabc",
       "load_inr(): File '%s' ends before the end of its data."},
      // 2^64 values, a count that wraps to 0 in 64 bits.
      {"#INRIMAGE-4#{\nXDIM=65536\nYDIM=65536\nZDIM=65536\nVDIM=65536\nTYPE=fixed\nPIXSIZE=8\nCPU=decm\n##}\nabc",
       "load_inr(): File '%s' ends before the end of its data."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.bytes);
    io_test::write_file(path, c.bytes);
    // Starts with known values so that the last check can show that a refused file leaves the
    // image as it was.
    Lumo<float> img(3, 1, 1, 1, 9.0f);
    // Taken before the load, so the message must describe the image as it stood then.
    const std::string before = codec_test::prefix(img);
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_inr(nullptr, path.c_str()); }),
              before + lumo_test::format(c.message.c_str(), path.c_str()));
    EXPECT_EQ(lumo_test::values_of(img), (std::vector<float>{9, 9, 9}));
  }
  // Voxel sizes come back through the reader, (1, 1, 1) when the header has none.
  const float sizes[3] = {0.5f, 2, 3};
  image_of<float>(1, 1, 1, 1, {4})._save_inr(nullptr, path.c_str(), sizes);
  // Starts at zero, so sizes that the reader did not write cannot pass for the expected ones.
  float back[3] = {0, 0, 0};
  Lumo<float> img;
  img._load_inr(nullptr, path.c_str(), back);
  EXPECT_EQ(std::vector<float>(back, back + 3), (std::vector<float>{0.5f, 2, 3}));
  image_of<float>(1, 1, 1, 1, {4})._save_inr(nullptr, path.c_str());
  // The array still holds 0.5, 2 and 3 from the load before, so the ones expected next prove that
  // the reader writes its defaults instead of leaving the array alone.
  img._load_inr(nullptr, path.c_str(), back);
  EXPECT_EQ(std::vector<float>(back, back + 3), (std::vector<float>{1, 1, 1}));
}

TEST(InrReader, LargeVolumesAtEveryThreadCount) {
  // Enough rows for several blocks, channels interleaved.
  Lumo<float> img(300, 200, 7, 3);
  // The period 9973 divides neither a row, a slice nor a channel, so shifted blocks show up:
  // neighbouring channels are 420000 values apart, which is 1134 modulo 9973. The largest value is
  // 4986, within the range of short, and halves are exact in a float.
  for (unsigned int k = 0; k < img.size(); ++k) img[k] = (float)(k % 9973) * 0.5f;
  Lumo<short> shorts(img);
  lumo_test::parallel_guard guard;
  io_test::each_thread_count([&] {
    const std::string bytes = codec_test::bytes_written([&](std::FILE *f) { img._save_inr(f, nullptr); });
    // 300 x 200 x 7 x 3 values of four bytes make 5040256 bytes with the header. The check is
    // fatal because the loop below copies from the buffer at offsets that rely on this size.
    ASSERT_EQ(bytes.size(), 256 + img.size() * 4);
    // The reference: voxel by voxel, channels together.
    bool is_interleaved = true;
    // k counts values in file order, with the channel changing fastest, so value k lies at byte
    // 256 + 4k.
    for (unsigned int z = 0, k = 0; z < 7; ++z)
      for (unsigned int y = 0; y < 200; ++y)
        for (unsigned int x = 0; x < 300; ++x)
          for (unsigned int c = 0; c < 3; ++c, ++k) {
            float v;
            std::memcpy(&v, bytes.data() + 256 + 4 * k, 4);
            // Gathered in one flag, so a wrong layout gives a single failure instead of up to
            // 1260000.
            is_interleaved &= v == img(x, y, z, c);
          }
    EXPECT_TRUE(is_interleaved);
    EXPECT_TRUE(is_same_image(read_inr(bytes), img));
    const std::string short_bytes = codec_test::bytes_written([&](std::FILE *f) { shorts._save_inr(f, nullptr); });
    // The shorts are converted before comparing because read_inr returns floats; this pass covers
    // two-byte values.
    EXPECT_TRUE(is_same_image(read_inr(short_bytes), Lumo<float>(shorts)));
  });
}
