// BMP files: the writer's exact bytes for every pixel type, hand-made files of every depth and
// row order, and the files the reader refuses.
#include <sys/mman.h>

#include <climits>
#include <vector>

#include "io/io_helpers.h"

namespace {

using namespace io_test;
using bytes = std::vector<unsigned char>;

// Bytes are read as unsigned char, so values above 0x7F print as two digits rather than
// sign-extended: 0xC8 gives "C8 ". A space follows the last byte too; expected strings must end
// with one, which also lets them be joined end to end.
std::string hex(const std::string &s) {
  std::string out;
  for (unsigned char c : s) out += format("%02X ", c);
  return out;
}
std::string hex(const bytes &b) { return hex(std::string(b.begin(), b.end())); }

// Stores v low byte first, whatever the host's byte order: 70 becomes 46 00 00 00. The four bytes
// from at must already exist in b. Negative sizes cast to uint32 keep their two's complement
// pattern.
void put32(bytes &b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = (unsigned char)(v >> (8 * k));
}

// Fills a w x h x d x s image from values in buffer order (x fastest, then y, z and channel),
// saves it by name and returns the file's bytes. A short or empty list leaves the remaining values
// 0; a list longer than the image would write past its buffer.
template<typename T>
std::string saved(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const std::vector<double> &values,
                  std::string *console_text = nullptr) {
  Lumo<T> img(w, h, d, s, (T)0);
  for (std::size_t i = 0; i < values.size(); ++i) img._data[i] = lumo::value_cast<T>(values[i]);
  TempDir dir;
  const std::string path = dir.file("out.bmp");
  ConsoleCapture console;
  img._save_bmp(nullptr, path.c_str());
  if (console_text) *console_text = console.text();
  // The returned string is built before the locals are destroyed, so the file is read while dir
  // still exists.
  return read_file(path);
}

// Header of 54 bytes for a 2x2 picture. 0x46 is the file size, 70 = 54 + 16; 0x36 is the offset of
// the pixels, 54; 0x28 the info header's 40 bytes; 0x18 the 24 bits per pixel; 0x10 the pixel
// array, two rows of 6 bytes plus 2 of fill.
const char *const header_2x2 =
    "42 4D 46 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 02 00 00 00 02 00 00 00 01 00 18 00 00 00 00 00 10 00 "
    "00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 ";

TEST(BmpWriter, HeaderRowsAndFill) {
  // (0,0) red, (1,0) green, (0,1) blue, (1,1) (10,20,30); rows bottom-up, BGR.
  const std::string file = saved<unsigned char>(2, 2, 1, 3, {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30});
  // The bottom row comes first: blue is FF 00 00 and (10,20,30) is 1E 14 0A, then two fill bytes.
  // The top row follows with red 00 00 FF, green 00 FF 00 and its own fill.
  EXPECT_EQ(hex(file), std::string(header_2x2) + "FF 00 00 1E 14 0A 00 00 00 00 FF 00 FF 00 00 00 ");
  const std::string one = saved<unsigned char>(1, 1, 1, 1, {200});
  // One gray pixel takes 3 bytes and 1 of fill, so 54 + 4 = 58 bytes. The size field at offset 2
  // must agree (0x3A), as must the pixel array size at offset 34 (4).
  ASSERT_EQ(one.size(), 58U);
  EXPECT_EQ(hex(one.substr(2, 4)), "3A 00 00 00 ");
  EXPECT_EQ(hex(one.substr(34, 4)), "04 00 00 00 ");
  EXPECT_EQ(hex(one.substr(54)), "C8 C8 C8 00 ");
  // Fill after 3 * width bytes, for widths 1 to 4: rows of 4, 8, 12 and 12 bytes.
  for (unsigned int w = 1; w <= 4; ++w) {
    // Only the length matters here, so the values stay 0. Width 4 needs no fill, since 3 * 4 is
    // already a multiple of 4.
    const std::string f = saved<unsigned char>(w, 2, 1, 3, {});
    EXPECT_EQ(f.size(), 54 + 2 * (w == 1 ? 4U : w == 2 ? 8U : 12U)) << w;
  }
}

TEST(BmpWriter, BytesOfEveryPixelTypeAndChannelCount) {
  const double nan = std::nan("");
  struct row {
    const char *what;
    std::string file;
    const char *pixels;
  };
  // Each file is saved while the table is built. Expected bytes run blue, green, red, fill.
  // Integers keep their low byte: 300 is 0x12C, hence 2C, and -2 gives FE. Fractions are cut
  // toward zero first: 300.7 gives 300 and so 2C, -1.2 gives -1 and so FF, 255.9 gives FF. Nothing
  // is clamped, so 256 gives 00; NaN gives 00. A single channel is repeated three times, while a
  // missing third channel is written as 0.
  const row rows[] = {
    {"gray uchar", saved<unsigned char>(1, 1, 1, 1, {7}), "07 07 07 00 "},
    {"two channels", saved<unsigned char>(1, 1, 1, 2, {10, 20}), "00 14 0A 00 "},
    {"char -1", saved<char>(1, 1, 1, 3, {-1, 1, 2}), "02 01 FF 00 "},
    {"ushort 300", saved<unsigned short>(1, 1, 1, 1, {300}), "2C 2C 2C 00 "},
    {"short -1", saved<short>(1, 1, 1, 1, {-1}), "FF FF FF 00 "},
    {"uint 511", saved<unsigned int>(1, 1, 1, 1, {511}), "FF FF FF 00 "},
    {"int -256", saved<int>(1, 1, 1, 1, {-256}), "00 00 00 00 "},
    {"ulong 257", saved<unsigned long>(1, 1, 1, 1, {257}), "01 01 01 00 "},
    {"long -2", saved<long>(1, 1, 1, 1, {-2}), "FE FE FE 00 "},
    {"float 300.7 -1.2 NaN", saved<float>(1, 1, 1, 3, {300.7, -1.2, nan}), "00 FF 2C 00 "},
    {"double 255.9 256 -0.5", saved<double>(1, 1, 1, 3, {255.9, 256, -0.5}), "00 00 FF 00 "},
    {"float beyond int32", saved<float>(1, 1, 1, 1, {5e9}), "00 00 00 00 "},
    {"bool", saved<bool>(1, 1, 1, 1, {1}), "01 01 01 00 "},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // A fatal check, because substr(54) throws on a string shorter than 54 bytes.
    ASSERT_EQ(r.file.size(), 58U);
    EXPECT_EQ(hex(r.file.substr(54)), r.pixels);
  }
}

TEST(BmpWriter, WarningsEmptyImagesAndStreams) {
  struct row {
    unsigned int d, s;
    std::vector<std::string> warnings;
  };
  // The text stops at the opening quote because the path after it changes with each temporary
  // directory.
  const std::string volumetric = "save_bmp(): Instance is volumetric, only the first slice will be saved in file '";
  const std::string multispectral =
      "save_bmp(): Instance is multispectral, only the three first channels will be saved in file '";
  // Where both warnings apply, the volumetric one is expected first; the search below depends on
  // this order.
  const row rows[] = {{1, 5, {multispectral}}, {3, 1, {volumetric}}, {3, 5, {volumetric, multispectral}}};
  for (const row &r : rows) {
    std::string console;
    std::vector<double> values(r.d * r.s);
    // With one pixel per slice, the value at slice z and channel c is z + r.d * c. For d = 3 and s
    // = 5 the first slice holds 0, 3, 6 in channels 0 to 2, so the pixel is stored as 06 03 00
    // plus fill.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = (double)i;
    const std::string file = saved<float>(1, 1, r.d, r.s, values, &console);
    std::size_t at = 0, count = 0;
    for (const std::string &w : r.warnings) {
      // Searching onward from the previous match checks the order as well as the presence of the
      // warnings.
      at = console.find(w, at);
      EXPECT_NE(at, std::string::npos) << w;
      ++count;
    }
    std::size_t printed = 0;
    // Counting the markers catches extra warnings, which the searches above would let pass.
    for (std::size_t p = console.find("*** Warning ***"); p != std::string::npos; p = console.find("*** Warning ***", p + 1))
      ++printed;
    EXPECT_EQ(printed, count) << console;
    // Slice 0 and channels 0 to 2 only: channel c of slice 0 holds r.d * c.
    EXPECT_EQ(hex(file.substr(54)), r.s == 5 ? hex(std::string{(char)(2 * r.d), (char)r.d}) + "00 00 " : "00 00 00 00 ");
  }
  TempDir dir;
  const std::string path = dir.file("e.bmp");
  // Old content shows that saving an empty image truncates an existing file to zero bytes rather
  // than leaving it alone.
  write_file(path, "old");
  Lumo<int>()._save_bmp(nullptr, path.c_str());
  EXPECT_EQ(read_file(path), "");
  std::FILE *const stream = std::tmpfile();
  Lumo<int>()._save_bmp(stream, nullptr);
  EXPECT_EQ(std::ftell(stream), 0);
  {
    ConsoleCapture console;
    // Depth 2 is there to trigger a warning, whose text must name the stream, there being no path.
    Lumo<int>(1, 1, 2, 1, 0)._save_bmp(stream, nullptr);
    EXPECT_NE(console.text().find("in file '(FILE*)'."), std::string::npos);
  }
  // The 58 bytes are those of a 1x1 picture. Asking for the position also relies on the writer
  // having left the stream open; closing it is up to the caller.
  EXPECT_EQ(std::ftell(stream), 58);
  std::fclose(stream);
  // The message carries the address of the image's data, so the expected text has to be made from
  // this same instance.
  const Lumo<int> img(1, 1, 1, 1, 0);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._save_bmp(nullptr, nullptr); }),
            format("[instance(1,1,1,1,%p,non-shared)] Lumo<int>::save_bmp(): Specified filename is (null).",
                   (void *)img._data));
}

TEST(BmpWriter, SizesBeyondTheHeaderFieldsAreRefusedBeforeTheFileIsMade) {
  // Images over reserved, inaccessible memory: the writer must refuse them without a look at a value.
  const std::size_t reserved = std::size_t(1) << 33;
  void *const memory = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  TempDir dir;
  const std::string path = dir.file("big.bmp");
  write_file(path, "old");
  struct row { unsigned int w, h; };
  // 2^31 wide; a pixel array of 3 * 65536 * 21846 bytes, beyond 2^32 - 55.
  for (const row r : {row{1U << 31, 1}, row{1, 1U << 31}, row{65536, 21846}}) {
    const Lumo<unsigned char> img((unsigned char *)memory, r.w, r.h, 1, 1, true);
    EXPECT_EQ(message_of<LumoIOException>([&] { img._save_bmp(nullptr, path.c_str()); }),
              format("[instance(%u,%u,1,1,%p,shared)] Lumo<unsigned char>::save_bmp(): Image of size %ux%u does not "
                     "fit in the size fields of a BMP file '%s'.",
                     r.w, r.h, memory, r.w, r.h, path.c_str()));
    // Unchanged content proves that the refusal comes before the file is opened for writing.
    EXPECT_EQ(read_file(path), "old");
  }
  // Unmapped only after the loop, when the images that use this memory are gone.
  munmap(memory, reserved);
}

//----------------------------------------------------------------------
// Reader.
//----------------------------------------------------------------------
// A file from its fields, palette (B, G, R, 0 entries) and pixel rows as stored.
bytes bmp_file(int w, int h, unsigned int bits, const bytes &palette, const bytes &pixels, int colors_used = 0,
               unsigned int info_size = 40, int file_size = -1) {
  // Fields not set below stay 0, compression among them. info_size must be at least 36, since the
  // colour count ends at byte 50.
  bytes file(14 + info_size, 0);
  file[0] = 'B';
  file[1] = 'M';
  put32(file, 10, (std::uint32_t)(14 + info_size + palette.size()));
  put32(file, 14, info_size);
  put32(file, 18, (std::uint32_t)w);
  // A negative h is stored as such and marks rows kept top-down.
  put32(file, 22, (std::uint32_t)h);
  file[26] = 1;
  file[28] = (unsigned char)bits;
  put32(file, 46, (std::uint32_t)colors_used);
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  // Done last, once the palette and pixels are in, so that the default -1 records the true length.
  // Zero or a positive file_size is stored as given, which lets a test put a false length there.
  put32(file, 2, file_size < 0 ? (std::uint32_t)file.size() : (std::uint32_t)file_size);
  return file;
}

Lumo<float> load_bytes(const bytes &file, const std::string &path) {
  write_file(path, std::string(file.begin(), file.end()));
  Lumo<float> img;
  img._load_bmp(nullptr, path.c_str());
  return img;
}

// Values come out in buffer order: the whole red plane, then green, then blue, each from the top
// row down.
std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img._data, img._data + img.size()); }

TEST(BmpReader, EveryDepthAndBothRowOrders) {
  // Palette entries: 0 = (R,G,B) (1,2,3), 1 = (4,5,6), 2 = (7,8,9); the rest up to 16 of (0,0,100).
  bytes palette = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0};
  bytes palette16 = palette;
  // Entries are stored blue first, so {100, 0, 0, 0} is the colour (0,0,100).
  for (int k = 3; k < 16; ++k) palette16.insert(palette16.end(), {100, 0, 0, 0});
  bytes palette256 = palette16;
  for (int k = 16; k < 256; ++k) palette256.insert(palette256.end(), {0, 0, 0, 0});
  struct row {
    const char *what;
    bytes file;
    unsigned int w, h;
    std::vector<float> values;  // R plane, G plane, B plane
  };
  // Packed pixels start at the high bits: 0x81 0x40 at 1 bit gives indices 1,0,0,0,0,0,0,1,0,1,
  // and 0x12 0x00 at 4 bits gives 1,2,0. In 5-5-5 the values stay 0 to 31 and the top bit is
  // ignored: 0x83E0 is green 31 alone. The fourth byte of a 32-bit pixel is dropped. With 8 bits
  // and a colour count of 0 the palette has 256 entries.
  const row rows[] = {
    {"24 bits bottom-up", bmp_file(2, 2, 24, {}, {255, 0, 0, 0, 255, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}), 2, 2,
     {3, 6, 0, 0, 2, 5, 0, 255, 1, 4, 255, 0}},
    {"24 bits top-down", bmp_file(2, -2, 24, {}, {255, 0, 0, 0, 255, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}), 2, 2,
     {0, 0, 3, 6, 0, 255, 2, 5, 255, 0, 1, 4}},
    {"32 bits", bmp_file(1, 1, 32, {}, {10, 20, 30, 99}), 1, 1, {30, 20, 10}},
    {"16 bits 5-5-5", bmp_file(3, 1, 16, {}, {0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x83, 0, 0}), 3, 1,
     {31, 0, 0, 31, 0, 31, 31, 31, 0}},
    {"1 bit, width 10", bmp_file(10, 1, 1, bytes(palette.begin(), palette.begin() + 8), {0x81, 0x40, 0, 0}), 10, 1,
     {4, 1, 1, 1, 1, 1, 1, 4, 1, 4, 5, 2, 2, 2, 2, 2, 2, 5, 2, 5, 6, 3, 3, 3, 3, 3, 3, 6, 3, 6}},
    {"4 bits", bmp_file(3, 1, 4, palette16, {0x12, 0x00, 0, 0}), 3, 1, {4, 7, 1, 5, 8, 2, 6, 9, 3}},
    {"8 bits, full palette", bmp_file(2, 1, 8, palette256, {2, 0, 0, 0}), 2, 1, {7, 1, 8, 2, 9, 3}},
    {"8 bits, 16 colours", bmp_file(2, 1, 8, palette16, {15, 1, 0, 0}, 16), 2, 1, {0, 4, 0, 5, 100, 6}},
    {"8 bits, 3 colours, 2 rows", bmp_file(1, 2, 8, palette, {0, 0, 0, 0, 2, 0, 0, 0}, 3), 1, 2, {7, 1, 8, 2, 9, 3}},
    {"info header of 108 bytes", bmp_file(1, 1, 24, {}, {1, 2, 3, 0}, 0, 108), 1, 1, {3, 2, 1}},
    {"file size field 0", bmp_file(1, 1, 24, {}, {1, 2, 3, 0}, 0, 40, 0), 1, 1, {3, 2, 1}},
    {"24 bits, a colour count ignored", bmp_file(1, 1, 24, {}, {1, 2, 3, 0}, 7), 1, 1, {3, 2, 1}},
    {"last row without its fill", bmp_file(1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6}), 1, 2, {6, 3, 5, 2, 4, 1}},
  };
  TempDir dir;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const Lumo<float> img = load_bytes(r.file, dir.file("in.bmp"));
    EXPECT_EQ(img._width, r.w);
    EXPECT_EQ(img._height, r.h);
    EXPECT_EQ(img._depth, 1U);
    EXPECT_EQ(img._spectrum, 3U);
    EXPECT_EQ(values_of(img), r.values);
  }
}

TEST(BmpReader, RoundTripOfTheWriter) {
  TempDir dir;
  const std::string path = dir.file("r.bmp");
  // These widths need 1, 2, 3, 0 and 3 fill bytes, covering every possible amount.
  for (unsigned int w : {1U, 2U, 3U, 4U, 7U}) {
    Lumo<float> img(w, 3, 1, 3);
    // Whole values from 0 to 255 survive storage in a byte. As 53 is odd, values repeat only after
    // 256 steps, and the largest image has 63, so any exchange of pixels, rows or channels shows.
    for (std::uint64_t i = 0; i < img.size(); ++i) img._data[i] = (float)((i * 53 + 7) % 256);
    img._save_bmp(nullptr, path.c_str());
    Lumo<float> back;
    back._load_bmp(nullptr, path.c_str());
    EXPECT_TRUE(back.is_sameXYZC(img)) << w;
    EXPECT_EQ(values_of(back), values_of(img)) << w;
  }
}

TEST(BmpReader, DamagedAndUnsupportedFilesLeaveTheImageAsItWas) {
  bytes palette16;
  for (int k = 0; k < 16; ++k) palette16.insert(palette16.end(), {1, 2, 3, 0});
  // Two rows of 6 pixel bytes and 2 of fill: 16 bytes, 70 with the headers.
  const bytes good = bmp_file(2, 2, 24, {}, bytes(16, 1));
  bytes compressed = good;
  // Byte 30 is the low byte of the compression field; nonzero means compressed rows.
  compressed[30] = 1;
  bytes offset_far = good;
  put32(offset_far, 10, 5000);
  const std::string invalid = "load_bmp(): Invalid BMP file '%s'.";
  const std::string truncated = "load_bmp(): File '%s' ends before its data.";
  struct row {
    const char *what;
    bytes file;
    std::string message;
  };
  // A file that starts with BM but lacks bytes is "truncated"; bad fields are "invalid". Cutting 5
  // bytes removes the last row's 2 fill bytes and 3 of its pixel bytes. INT_MIN has no positive
  // counterpart in an int. A colour count of 0 at 8 bits asks for 256 * 4 palette bytes where only
  // 64 exist. With 16 colours, index 16 is the first one out of range.
  const row rows[] = {
    {"not BM", bytes{'B', 'X', 0, 0}, invalid},
    {"empty", bytes{}, invalid},
    {"short header", bytes(good.begin(), good.begin() + 30), truncated},
    {"data cut", bytes(good.begin(), good.end() - 5), truncated},
    {"data offset beyond the file", offset_far, truncated},
    {"huge size in a small file", bmp_file(100000, 100000, 24, {}, bytes(16, 0)), truncated},
    {"width 0", bmp_file(0, 2, 24, {}, bytes(16, 0)), invalid},
    {"width -1", bmp_file(-1, 2, 24, {}, bytes(16, 0)), invalid},
    {"height 0", bmp_file(2, 0, 24, {}, bytes(16, 0)), invalid},
    {"height INT_MIN", bmp_file(2, INT_MIN, 24, {}, bytes(16, 0)), invalid},
    {"2 bits per pixel", bmp_file(8, 2, 2, palette16, bytes(8, 0)), invalid},
    {"colour count above 2^bits", bmp_file(2, 1, 4, palette16, bytes(4, 0), 17), invalid},
    {"negative colour count", bmp_file(2, 1, 8, palette16, bytes(4, 0), -1), invalid},
    {"palette beyond the file", bmp_file(2, 1, 8, palette16, {}, 0), invalid},
    {"index beyond the palette", bmp_file(2, 1, 8, palette16, {3, 16, 0, 0}, 16), invalid},
  };
  TempDir dir;
  const std::string path = dir.file("bad.bmp");
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    write_file(path, std::string(r.file.begin(), r.file.end()));
    Lumo<float> img(2, 1, 1, 1, 5);
    // Taken before the load, so the message must show the size and data address the image had
    // then.
    const std::string prefix = format("[instance(2,1,1,1,%p,non-shared)] Lumo<float>::", (void *)img._data);
    EXPECT_EQ(message_of<LumoIOException>([&] { img._load_bmp(nullptr, path.c_str()); }),
              prefix + format(r.message.c_str(), path.c_str()));
    EXPECT_EQ(values_of(img), (std::vector<float>{5, 5}));
  }
  // Streams: named "(FILE*)", a compressed one refused (by name it goes to the converters), left
  // open; a pipe is read without seeking.
  write_file(path, std::string(compressed.begin(), compressed.end()));
  std::FILE *f = std::fopen(path.c_str(), "rb");
  Lumo<float> img;
  EXPECT_EQ(message_of<LumoIOException>([&] { img._load_bmp(f, nullptr); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_bmp(): Unable to load compressed data from "
            "'(*FILE)' inputs.");
  std::fclose(f);
  // The info header is 20 bytes longer than usual, so the pixels start at 74. On a pipe the reader
  // has to consume the extra bytes to get there.
  const bytes top = bmp_file(1, 1, 24, bytes(), {9, 8, 7, 0}, 0, 60);
  write_file(path, std::string(top.begin(), top.end()));
  f = popen(("cat '" + path + "'").c_str(), "r");
  img._load_bmp(f, nullptr);
  pclose(f);
  EXPECT_EQ(values_of(img), (std::vector<float>{7, 8, 9}));
  // The failed load must leave the 1x1x1x3 image of the previous load in place, as the expected
  // prefix shows.
  f = popen("printf 'BX'", "r");
  EXPECT_EQ(message_of<LumoIOException>([&] { img._load_bmp(f, nullptr); }),
            format("[instance(1,1,1,3,%p,non-shared)] Lumo<float>::load_bmp(): Invalid BMP file '(FILE*)'.",
                   (void *)img._data));
  pclose(f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._load_bmp(nullptr, nullptr); }),
            format("[instance(1,1,1,3,%p,non-shared)] Lumo<float>::load_bmp(): Specified filename is (null).",
                   (void *)img._data));
}

}  // namespace

// Rows go in strips of a few megabytes, each converted by all threads: pictures of several
// strips, an odd last one included, give the same bytes and values on every thread count; a
// bad palette index deep in the file is the same error.
TEST(BmpCodec, StripsOfRowsOnEveryThreadCount) {
  TempDir dir;
  const std::string path = dir.file("strips.bmp");
  Lumo<unsigned short> img(1501, 1203, 1, 3);
  // Values below 256 fit in a byte, so the picture read back can be compared exactly.
  for (std::uint64_t i = 0; i < img.size(); ++i) img._data[i] = (unsigned short)((i * 7919 + 13) % 256);
  lumo::_openmp_mode(0, true);
  // This file, saved under mode 0, is the reference for all the runs below; mode 2 is set before
  // they start.
  img._save_bmp(nullptr, path.c_str());
  lumo::_openmp_mode(2, true);
  const std::string serial = read_file(path);
  lumo_test::parallel_guard restore;
  io_test::each_thread_count([&] {
    img._save_bmp(nullptr, path.c_str());
    // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing two strings of over 5
    // MB.
    EXPECT_TRUE(read_file(path) == serial);
    Lumo<float> back;
    back._load_bmp(nullptr, path.c_str());
    // Fatal, since the loop below indexes both buffers by the size of img. It leaves only the
    // lambda, so the other thread counts still run.
    ASSERT_TRUE(back.is_sameXYZC(img));
    for (std::uint64_t i = 0; i < img.size(); ++i)
      if (back._data[i] != img._data[i]) {
        ADD_FAILURE() << "value " << i;
        // One report is enough; a systematic error would otherwise add millions.
        break;
      }
  });
  bytes palette16;
  for (int k = 0; k < 16; ++k) palette16.insert(palette16.end(), {(unsigned char)k, 2, 3, 0});
  // 3000 is a multiple of 4, so rows have no fill and each of the 9000000 bytes is a pixel.
  bytes pixels((std::size_t)3000 * 3000, 7);
  // The fifth byte from the end is column 2995 of the last stored row, the top row of the picture.
  // Its index 16 is one past the 16 palette entries.
  pixels[pixels.size() - 5] = 16;
  const bytes file = bmp_file(3000, 3000, 8, palette16, pixels, 16);
  write_file(path, std::string(file.begin(), file.end()));
  io_test::each_thread_count([&] {
    Lumo<float> unchanged(1, 1, 1, 1, 5);
    EXPECT_EQ(message_of<LumoIOException>([&] { unchanged._load_bmp(nullptr, path.c_str()); }),
              format("[instance(1,1,1,1,%p,non-shared)] Lumo<float>::load_bmp(): Invalid BMP file '%s'.",
                     (void *)unchanged._data, path.c_str()));
  });
}
