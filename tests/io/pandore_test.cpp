// Pandore files: header and dimension words byte for byte, round trips for every pixel type, both byte orders, region maps, points and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::bytes_of;
using codec_test::hex;
using codec_test::image_of;
using io_test::read_file;
using io_test::TempDir;
using io_test::write_file;
using lumo_test::message_of;

namespace {

// Builds the 36 bytes that open a file: 12 bytes of magic, the identifier at offset 12, then 20
// bytes of name and date. Explicit lengths keep the embedded zero bytes, which a plain C string
// would cut off. The tests rely on these offsets: substr(12, 4) is the identifier and substr(36)
// starts the dimension words.
std::string header(unsigned int id) {
  std::string h("PANDORE04\0\0\0", 12);
  h += bytes_of<unsigned int>({id});
  h += std::string("Lumo\0\0\0\0\0No date\0\0\0\0", 20);
  return h;
}

// The same object as written on a machine of the other byte order.
std::string swapped_words(std::initializer_list<unsigned int> words) {
  // Shifts put the most significant byte first whatever the machine, so 5 becomes 00 00 00 05.
  std::string res;
  for (const unsigned int w : words) {
    const unsigned char b[4] = {(unsigned char)(w >> 24), (unsigned char)(w >> 16), (unsigned char)(w >> 8), (unsigned char)w};
    res.append((const char *)b, 4);
  }
  return res;
}
std::string swapped_header(unsigned int id) {
  // Only the identifier is swapped here; the magic, name and date are plain characters and have no
  // byte order.
  return std::string("PANDORE04\0\0\0", 12) + swapped_words({id}) + std::string("Lumo\0\0\0\0\0No date\0\0\0\0", 20);
}

template<typename T> std::string saved(const Lumo<T> &img, unsigned int colortype = 0) {
  // Passes an open stream and a null name, so the writer works on the given stream and the bytes
  // can be compared without naming a file.
  return codec_test::bytes_written([&](std::FILE *f) { img._save_pandore(f, nullptr, colortype); });
}

Lumo<float> loaded(const std::string &bytes) {
  // The stream belongs to this function, not to the reader, so it has to be closed on both ways
  // out.
  std::FILE *const f = codec_test::stream_of(bytes);
  Lumo<float> img;
  try {
    // Tests may expect the reader to throw. The handler closes the stream and rethrows the same
    // exception, so the caller still sees its type and message.
    img._load_pandore(f, nullptr);
  } catch (...) {
    std::fclose(f);
    throw;
  }
  std::fclose(f);
  return img;
}

std::string dims(const Lumo<float> &img) {
  // Order is width, height, depth, spectrum, the reverse of the order in which the file stores its
  // dimension words.
  return std::to_string(img.width()) + "x" + std::to_string(img.height()) + "x" + std::to_string(img.depth()) + "x" +
         std::to_string(img.spectrum());
}

}  // namespace

TEST(PandoreWriter, SmallFilesByteForByte) {
  EXPECT_EQ(hex(saved(image_of<unsigned char>(1, 1, 1, 1, {7}))), hex(header(2) + bytes_of<unsigned int>({1, 1}) + "\7"));
  // 36 header bytes, two words of 4 and one sample: 36 + 8 + 1 = 45.
  EXPECT_EQ(saved(image_of<unsigned char>(1, 1, 1, 1, {7})).size(), 45u);
  Lumo<float> colour(4, 3, 1, 3);
  // Quarters are exact in binary floating point, so the stored bytes can be compared without
  // rounding.
  for (unsigned int i = 0; i < colour.size(); ++i) colour[i] = (float)i / 4;
  std::string samples;
  for (unsigned int i = 0; i < 36; ++i) samples += bytes_of<float>({(float)i / 4});
  const std::string file = saved(colour, 0);
  // 36 header bytes, four words and 4 * 3 * 3 = 36 floats: 36 + 16 + 144 = 196.
  EXPECT_EQ(file.size(), 196u);
  EXPECT_EQ(hex(file), hex(header(18) + bytes_of<unsigned int>({3, 3, 4, 0}) + samples));
  // The colour-space code is stored as given.
  EXPECT_EQ(saved(colour, 9).substr(36, 16), bytes_of<unsigned int>({3, 3, 4, 9}));
}

TEST(PandoreWriter, FamiliesIdentifiersAndWords) {
  // The words run from the outermost size inwards: spectrum, depth, height, width, with the sizes
  // a family does not need left out. Three-channel images get their own families, which end in a
  // colour word. So 5x1x1x3 gives {3, 1, 5, 0}, with a height word although it has one row, while
  // 5x1x1x2 gives just {2, 5}.
  const struct {
    unsigned int w, h, d, s;
    unsigned int ids[3];  // unsigned char, int32 types, floating types
    std::initializer_list<unsigned int> words;
  } cases[] = {
      {5, 1, 1, 1, {2, 3, 4}, {1, 5}},          {5, 2, 1, 1, {5, 6, 7}, {1, 2, 5}},
      {5, 1, 6, 1, {8, 9, 10}, {1, 6, 1, 5}},   {5, 1, 1, 3, {16, 17, 18}, {3, 1, 5, 0}},
      {5, 2, 2, 3, {19, 20, 21}, {3, 2, 2, 5, 0}}, {5, 1, 1, 2, {22, 23, 25}, {2, 5}},
      {5, 1, 1, 4, {22, 23, 25}, {4, 5}},       {5, 2, 1, 7, {26, 27, 29}, {7, 2, 5}},
      {5, 2, 3, 2, {30, 31, 33}, {2, 3, 2, 5}},
  };
  for (const auto &c : cases) {
    // The first argument serves only to carry the pixel type, which a generic lambda cannot be
    // given by name when called this way.
    const auto check = [&](auto zero, unsigned int id) {
      using T = decltype(zero);
      const Lumo<T> img(c.w, c.h, c.d, c.s, (T)1);
      const std::string file = saved(img);
      std::string words;
      for (const unsigned int w : c.words) words += bytes_of<unsigned int>({w});
      EXPECT_EQ(hex(file.substr(0, 36 + words.size())), hex(header(id) + words)) << Lumo<T>::pixel_type() << " " << id;
      // Samples take one byte for unsigned char and four for the rest. Plain char has a size of 1
      // too but is stored as a 32-bit integer, hence the extra test; double shrinks to 4 bytes.
      EXPECT_EQ(file.size(), 36 + words.size() + img.size() * (sizeof(T) == 1 && !std::is_same<T, char>::value ? 1 : 4));
      // Five words are the longest list in the table, {3, 2, 2, 5, 0}, so the buffer must not be
      // smaller.
      unsigned int filled[5] = {};
      EXPECT_EQ(img._save_pandore_header_length(id, filled, 0), c.words.size());
      // Every object the writer produces reads back with its sizes.
      EXPECT_EQ(dims(loaded(file)), dims(Lumo<float>(c.w, c.h, c.d, c.s)));
    };
    // Six integer types share ids[1] with char and short, signed or not, since all are stored as
    // 32-bit integers. Float and double share ids[2].
    check((unsigned char)0, c.ids[0]), check((char)0, c.ids[1]), check((unsigned short)0, c.ids[1]);
    check((short)0, c.ids[1]), check((unsigned int)0, c.ids[1]), check((int)0, c.ids[1]);
    check((unsigned long)0, c.ids[1]), check((long)0, c.ids[1]), check((float)0, c.ids[2]), check((double)0, c.ids[2]);
  }
  // For these identifiers the writer has no word list and returns 0. Some of them, such as 11, 24,
  // 32 and 34, are still accepted by the reader, so the two sides do not cover the same set.
  unsigned int filled[5] = {};
  for (const unsigned int id : {0u, 1u, 11u, 14u, 24u, 28u, 32u, 34u, 37u})
    EXPECT_EQ(Lumo<float>(2, 2)._save_pandore_header_length(id, filled, 0), 0u) << id;
}

TEST(PandoreWriter, ValuesReadBack) {
  // Writes one pixel and reads it back as float, so each expectation covers the narrowing to the
  // stored type and the widening afterwards.
  const auto back = [](const auto &img) { return loaded(saved(img))[0]; };
  // Unsigned int is stored under the signed 32-bit identifier, so all bits set comes back as -1.
  EXPECT_EQ(back(image_of<unsigned int>(1, 1, 1, 1, {4294967295.0})), -1.0f);
  // Of a 64-bit value the low 32 bits are kept: 4294967301 is 2^32 + 5 and reads back as 5.
  EXPECT_EQ(back(image_of<long>(1, 1, 1, 1, {4294967301.0})), 5.0f);
  EXPECT_EQ(back(image_of<unsigned long>(1, 1, 1, 1, {4294967298.0})), 2.0f);
  EXPECT_EQ(back(image_of<char>(1, 1, 1, 1, {-1})), -1.0f);
  EXPECT_EQ(back(image_of<short>(1, 1, 1, 1, {-300})), -300.0f);
  EXPECT_EQ(back(image_of<unsigned short>(1, 1, 1, 1, {65535})), 65535.0f);
  EXPECT_EQ(back(image_of<double>(1, 1, 1, 1, {0.1})), 0.1f);
  // 1e300 is beyond the float range and turns into infinity when the double is narrowed.
  EXPECT_TRUE(std::isinf(back(image_of<double>(1, 1, 1, 1, {1e300}))));
  EXPECT_TRUE(std::isnan(back(image_of<float>(1, 1, 1, 1, {std::numeric_limits<double>::quiet_NaN()}))));
  EXPECT_EQ(back(image_of<unsigned char>(1, 1, 1, 1, {255})), 255.0f);
  // Planar samples: channel 0 whole, then channel 1.
  const Lumo<float> two = loaded(saved(image_of<int>(2, 1, 1, 2, {1, 2, 3, 4})));
  EXPECT_EQ(lumo_test::values_of(two), (std::vector<float>{1, 2, 3, 4}));
}

TEST(PandoreWriter, EmptyImagesAndNames) {
  TempDir dir;
  const std::string path = dir.file("x.pan");
  // Old content shows that saving an empty image truncates the file and does not merely skip the
  // write.
  write_file(path, "old");
  Lumo<float>()._save_pandore(nullptr, path.c_str());
  EXPECT_EQ(read_file(path), "");
  // An empty image yields no bytes, not even a header. Such a file does not read back: the reader
  // reports a missing header for zero bytes.
  EXPECT_EQ(saved(Lumo<float>()), "");
  const Lumo<short> img(2, 2);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._save_pandore(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_pandore(): Specified filename is (null).");
  img._save_pandore(nullptr, path.c_str());
  // A 2x2 short image has three words, {1, 2, 2}, and four samples widened to 4 bytes each.
  EXPECT_EQ(read_file(path).size(), 36u + 12u + 16u);
  // A full disk leaves the old file as it was.
  EXPECT_TRUE(codec_test::fails_when_short(dir.file("y.pan"), [&] { Lumo<float>(8, 8)._save_pandore(nullptr, dir.file("y.pan").c_str()); }));
  EXPECT_EQ(read_file(dir.file("y.pan")), "");
}

TEST(PandoreReader, HandMadeFilesInBothByteOrders) {
  // Region maps carry the label count as their last word: up to 255 a sample takes one byte, from
  // 256 two, from 65536 four. So 256 labels in the other byte order read 01 02 as 258. Points have
  // no dimension words at all; the identifier fixes their number of coordinates, which becomes the
  // width.
  const struct {
    std::string bytes;
    const char *sizes;
    std::vector<float> values;
  } cases[] = {
      // Magic in any case, any two characters after it; word 1 and the colour word ignored.
      {std::string("pAnDoRe99\0\0\0", 12) + header(5).substr(12) + bytes_of<unsigned int>({9, 1, 2}) + "\1\2",
       "2x1x1x1", {1, 2}},
      {swapped_header(5) + swapped_words({1, 1, 2}) + "\1\2", "2x1x1x1", {1, 2}},
      {swapped_header(6) + swapped_words({1, 1, 1, 0xFFFFFFFEu}), "1x1x1x1", {-2}},
      {swapped_header(4) + swapped_words({1, 1, 0x3F800000u}), "1x1x1x1", {1}},
      {header(16) + bytes_of<unsigned int>({7, 1, 1, 77}) + "\1\2\3", "1x1x1x3", {1, 2, 3}},
      {header(24) + bytes_of<unsigned int>({2, 1, 4000000000u, 5}), "1x1x1x2", {4000000000.0f, 5}},
      {header(32) + bytes_of<unsigned int>({1, 1, 1, 2, 1, 2}), "2x1x1x1", {1, 2}},
      // Region maps: the sample width follows the label count.
      {header(11) + bytes_of<unsigned int>({0, 2, 255}) + "\1\xff", "2x1x1x1", {1, 255}},
      {header(11) + bytes_of<unsigned int>({0, 1, 256}) + std::string("\x01\x01", 2), "1x1x1x1", {257}},
      {header(12) + bytes_of<unsigned int>({0, 1, 1, 65535}) + std::string("\xff\xff", 2), "1x1x1x1", {65535}},
      {header(13) + bytes_of<unsigned int>({0, 1, 1, 1, 65536}) + bytes_of<unsigned int>({70000}), "1x1x1x1", {70000}},
      {swapped_header(12) + swapped_words({0, 1, 1, 256}) + std::string("\x01\x02", 2), "1x1x1x1", {258}},
      // Points, stored in reverse.
      {header(34) + bytes_of<int>({-4}), "1x1x1x1", {-4}},
      {header(35) + bytes_of<int>({10, 20}), "2x1x1x1", {20, 10}},
      {header(36) + bytes_of<int>({1, 2, 3}), "3x1x1x1", {3, 2, 1}},
      {swapped_header(35) + swapped_words({10, 20}), "2x1x1x1", {20, 10}},
  };
  for (const auto &c : cases) {
    const Lumo<float> img = loaded(c.bytes);
    // The label is the identifier's four bytes at offset 12, enough to find the failing row.
    EXPECT_EQ(dims(img), c.sizes) << hex(c.bytes.substr(12, 4));
    EXPECT_EQ(lumo_test::values_of(img), c.values) << hex(c.bytes.substr(12, 4));
  }
}

TEST(PandoreReader, DamagedFilesNameThemAndLeaveTheImage) {
  TempDir dir;
  const std::string path = dir.file("x.pan");
  // Each %s takes the path of the test file. Identifier 300 is 0x0000012C; the reader takes it for
  // the other byte order and reports the swapped 0x2C010000, which is 738263040. The two rows with
  // sizes of 4000000000 describe more samples than 64 bits can count, and must end as a short
  // file, not as a huge allocation or a wrapped size.
  const struct {
    std::string bytes;
    const char *message;
  } cases[] = {
      {"", "PANDORE header not found in file '%s'."},
      {"PANDOR", "PANDORE header not found in file '%s'."},
      {std::string("PANDORA04\0\0\0", 12) + std::string(24, '\0'), "PANDORE header not found in file '%s'."},
      {header(14), "Unable to load data with ID_type 14 in file '%s'."},
      {header(0), "Unable to load data with ID_type 0 in file '%s'."},
      {header(1), "Unable to load data with ID_type 1 in file '%s'."},
      {header(15), "Unable to load data with ID_type 15 in file '%s'."},
      {header(37), "Unable to load data with ID_type 37 in file '%s'."},
      {header(300), "Unable to load data with ID_type 738263040 in file '%s'."},
      {header(5).substr(0, 20), "File '%s' ends before its data."},
      {header(5) + bytes_of<unsigned int>({1, 2}), "File '%s' ends before its data."},
      {header(5) + bytes_of<unsigned int>({1, 2, 2}) + "\1\2\3", "File '%s' ends before its data."},
      {header(10) + bytes_of<unsigned int>({1, 4000000000u, 4000000000u, 4000000000u}), "File '%s' ends before its data."},
      {header(33) + bytes_of<unsigned int>({4000000000u, 65536, 65536, 65536}), "File '%s' ends before its data."},
      {header(36) + bytes_of<int>({1, 2}), "File '%s' ends before its data."},
  };
  for (const auto &c : cases) {
    write_file(path, c.bytes);
    // A filled image with a shape of its own makes any resize or overwrite by the failing load
    // visible.
    Lumo<float> img(2, 3, 1, 1, 5.0f);
    // Taken before the load, because the message is expected to describe the image as it stood on
    // entry.
    const std::string before = codec_test::prefix(img);
    EXPECT_EQ(message_of<LumoIOException>([&] {
                lumo_test::exception_mode_guard quiet(0);
                img._load_pandore(nullptr, path.c_str());
              }),
              before + "load_pandore(): " + lumo_test::format(c.message, path.c_str()));
    // The old pixels must survive, so the reader may not touch the image before the header and
    // data have proved good.
    EXPECT_EQ(lumo_test::values_of(img), std::vector<float>(6, 5.0f));
  }
  Lumo<float> img;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._load_pandore(nullptr, nullptr); }),
            codec_test::prefix(img) + "load_pandore(): Specified filename is (null).");
  // This error comes from the opening helper, so the text has no image prefix.
  EXPECT_EQ(message_of<LumoIOException>([&] { img._load_pandore(nullptr, dir.file("missing.pan").c_str()); }),
            "lumo::fopen(): Failed to open file '" + dir.file("missing.pan") + "' with mode 'rb'.");
  // A dimension of 0 gives the empty image.
  EXPECT_TRUE(loaded(header(5) + bytes_of<unsigned int>({1, 0, 2})).is_empty());
  // By name through the dispatch, both ways.
  Lumo<float>(3, 2, 1, 3, 4.0f).save(dir.file("a.PAN").c_str());
  // The upper-case extension must select the same format for saving and loading, and three
  // channels go through the colour family.
  EXPECT_EQ(dims(Lumo<float>().load(dir.file("a.PAN").c_str())), "3x2x1x3");
}
