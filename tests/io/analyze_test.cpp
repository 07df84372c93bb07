// Analyze pairs and NIfTI files: the header bytes, names, both byte orders, every pixel type and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <cstring>
#include <vector>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::image_of;

namespace {

// Copying the bytes allows any offset, aligned or not, and reads them in the byte order of the
// machine. The offset is not checked: sizeof(V) bytes must follow it.
template<typename V> V field(const std::string &bytes, std::size_t offset) {
  V v;
  std::memcpy(&v, bytes.data() + offset, sizeof(V));
  return v;
}

// A header as the writer makes it, then changed field by field.
struct header {
  // Starts as 348 zero bytes, so a field that is not set reads as 0. Tests append pixel data
  // straight to this string, which then begins at byte 348.
  std::string bytes = std::string(348, '\0');
  // The width written is that of V, so callers name the type: a plain literal such as 100 would be
  // written as a four-byte int even into a two-byte field. Returning the header lets calls be
  // chained; the offset is not checked.
  template<typename V> header &set(std::size_t offset, V v) {
    std::memcpy(&bytes[offset], &v, sizeof(V));
    return *this;
  }
  // The number of dimensions goes to byte 40 and their sizes follow from byte 42, two bytes each.
  // A case can overwrite the count afterwards to make it disagree with the sizes given.
  header(short code, std::initializer_list<short> dims, float offset = 0, float scale = 1) {
    set<int>(0, 348).set<short>(40, (short)dims.size());
    std::size_t k = 42;
    for (const short d : dims) set<short>(k, d), k += 2;
    // The bits per pixel at byte 72 stay 0, so every case built from this header also shows that
    // the reader gets along without them.
    set<short>(70, code).set<float>(80, 1).set<float>(84, 1).set<float>(88, 1).set<float>(108, offset).set<float>(112, scale);
  }
  // The same header written on a machine of the other byte order.
  std::string swapped() const {
    // The header is returned as a changed copy. Each listed field is reversed on its own: on a
    // little-endian machine 348 is stored as 5C 01 00 00 and becomes 00 00 01 5C. The fields not
    // listed are zero for headers of up to four dimensions and need no swap.
    std::string res = bytes;
    const auto swap = [&](std::size_t offset, std::size_t n) { std::reverse(res.begin() + offset, res.begin() + offset + n); };
    swap(0, 4);
    for (std::size_t o = 40; o <= 48; o += 2) swap(o, 2);
    swap(70, 2), swap(72, 2);
    for (std::size_t o = 76; o <= 88; o += 4) swap(o, 4);
    swap(108, 4), swap(112, 4);
    return res;
  }
};

template<typename V> std::string swapped_values(std::initializer_list<V> values) {
  std::string res;
  // Bytes are reversed within each value, while the values keep their order.
  for (V v : values) {
    std::string b((const char *)&v, sizeof(V));
    std::reverse(b.begin(), b.end());
    res += b;
  }
  return res;
}

}  // namespace

TEST(AnalyzeWriter, SingleFileHeaderAndNames) {
  io_test::TempDir dir;
  const Lumo<float> img = image_of<float>(64, 64, 10, 1, {1.5, -2});
  img.save_analyze(dir.file("scan.nii").c_str());
  const std::string nii = io_test::read_file(dir.file("scan.nii"));
  // 64 * 64 * 10 = 40960 floats of four bytes follow 352 bytes of header. The assertion stops the
  // test here if the file is short, since the reads below don't check their offsets.
  ASSERT_EQ(nii.size(), 352u + 4 * 40960);
  EXPECT_EQ(field<int>(nii, 0), 348);
  // The length is given because the text holds zero bytes; without it the string would end at the
  // first one.
  EXPECT_EQ(nii.substr(4, 10), std::string("Lumo\0\0\0\0\0\0", 10));
  EXPECT_EQ(nii.substr(14, 18), std::string(" ") + std::string(17, '\0'));
  EXPECT_EQ(field<short>(nii, 36), 4096);
  EXPECT_EQ(nii[38], 'r');
  const std::vector<short> shorts = {field<short>(nii, 40), field<short>(nii, 42), field<short>(nii, 44),
                                     field<short>(nii, 46), field<short>(nii, 48), field<short>(nii, 70),
                                     field<short>(nii, 72)};
  // Four dimensions, their sizes, then the type code 16 and its 32 bits per pixel.
  EXPECT_EQ(shorts, (std::vector<short>{4, 64, 64, 10, 1, 16, 32}));
  EXPECT_EQ(field<float>(nii, 76), 0.0f);
  EXPECT_EQ(field<float>(nii, 80), 1.0f);
  EXPECT_EQ(field<float>(nii, 108), 352.0f);
  EXPECT_EQ(field<float>(nii, 112), 1.0f);
  // Every byte the table does not name is 0 but the single file's mark, the four before the
  // values included.
  EXPECT_EQ(nii.substr(116, 236), std::string(228, '\0') + std::string("n+1\0", 4) + std::string(4, '\0'));
  // The sizes end at byte 49 and the type code stands at byte 70; all between them is zero.
  EXPECT_EQ(nii.substr(50, 20), std::string(20, '\0'));
  EXPECT_EQ(field<float>(nii, 352), 1.5f);
  EXPECT_EQ(field<float>(nii, 356), -2.0f);

  // The pair: header and values apart, the companion's extension in lower case.
  struct name_case {
    // The name passed to save, the two files it has to produce, and the name the pair is read back
    // by.
    std::string given, header, image, load;
  };
  // Loading a header reads the image file of the same body with "img" in lower case.
  const std::vector<name_case> cases = {
      {"scan", "scan.hdr", "scan.img", "scan.hdr"}, {"scan.img", "scan.hdr", "scan.img", "scan.img"},
      {"A.HDR", "A.HDR", "A.img", "A.HDR"},         {"B.IMG", "B.hdr", "B.IMG", "B.IMG"},
      {"scan.", "scan..hdr", "scan..img", "scan..hdr"},
  };
  // An extension given in capitals is kept for its own file, and the companion gets a lower-case
  // one. "scan." has no extension after its dot, so a full one is appended and the name gets two
  // dots.
  for (const name_case &c : cases) {
    SCOPED_TRACE(c.given);
    // A directory for each case: "scan" and "scan.img" make the same two files, and leftovers of
    // one could hide a failure of the other.
    io_test::TempDir names;
    img.save_analyze(names.file(c.given).c_str());
    const std::string hdr = io_test::read_file(names.file(c.header)), values = io_test::read_file(names.file(c.image));
    // The pair: an Analyze header without the single file's mark.
    EXPECT_EQ(hdr, nii.substr(0, 108) + std::string(4, '\0') + nii.substr(112, 232) + std::string(4, '\0'));
    // The image file starts with the first value, without the 352 bytes that come before it in the
    // single file. That is why the pair's offset field is 0.
    EXPECT_EQ(values, nii.substr(352));
    Lumo<float> back;
    back._load_analyze(nullptr, names.file(c.load).c_str());
    EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(img));
    EXPECT_EQ(back.depth(), 10);
  }
}

TEST(AnalyzeWriter, EveryPixelTypeReadsBack) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.hdr");
  // Saves an image of any pixel type, checks its type code and bits, and reads it back as float.
  // The expected values are those after the trip, which differ from the stored ones where the file
  // type or float can't hold them. Each call overwrites the same pair.
  const auto round = [&](const auto &img, short code, short bits, std::vector<float> expected) {
    SCOPED_TRACE(img.pixel_type());
    img.save_analyze(path.c_str());
    const std::string hdr = io_test::read_file(path);
    EXPECT_EQ(field<short>(hdr, 70), code);
    EXPECT_EQ(field<short>(hdr, 72), bits);
    Lumo<float> back;
    back._load_analyze(nullptr, path.c_str());
    EXPECT_EQ(back.width(), img.width());
    EXPECT_EQ(back.spectrum(), img.spectrum());
    EXPECT_EQ(lumo_test::values_of(back), expected);
  };
  round(image_of<unsigned char>(3, 1, 1, 1, {0, 7, 255}), 2, 8, {0, 7, 255});
  // Signed bytes share code 2 with unsigned ones, so -1 comes back as 255.
  round(image_of<char>(3, 1, 1, 1, {-1, 5, 127}), 2, 8, {255, 5, 127});
  // Code 4 is read as signed: 40000 comes back as 40000 - 65536 = -25536.
  round(image_of<unsigned short>(2, 1, 1, 1, {40000, 7}), 4, 16, {40000 - 65536, 7});
  round(image_of<short>(2, 1, 1, 1, {-300, 300}), 4, 16, {-300, 300});
  // 16777217 is 2^24 + 1, the first whole number a float can't hold; it rounds to 16777216.
  // Unsigned int shares code 8 with int.
  round(image_of<unsigned int>(2, 1, 1, 1, {16777217, 3}), 8, 32, {16777216, 3});
  round(image_of<int>(1, 2, 1, 2, {-5, 16777216, 1, 2}), 8, 32, {-5, 16777216, 1, 2});
  round(image_of<float>(2, 1, 1, 1, {0.1, -1e30}), 16, 32, {0.1f, -1e30f});
  // 1e-50 is below the smallest float and becomes 0 when it is read back.
  round(image_of<double>(2, 1, 1, 1, {0.1, 1e-50}), 64, 64, {0.1f, 0});
  // 64-bit integers have no code of their width: refused before any file is made.
  const Lumo<long> wide = image_of<long>(1, 1, 1, 1, {1});
  const std::string nii = dir.file("wide.nii");
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { wide.save_analyze(nii.c_str()); }),
            codec_test::prefix(wide) + "save_analyze(): Unsupported pixel type 'int64' for file '" + nii + "'.");
  // The refusal has to come before the file is opened, or an empty one would be left behind.
  EXPECT_FALSE(std::ifstream(nii).good());
  const Lumo<unsigned long> uwide = image_of<unsigned long>(1, 1, 1, 1, {1});
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { uwide.save_analyze(nii.c_str()); }),
            codec_test::prefix(uwide) + "save_analyze(): Unsupported pixel type 'unsigned int64' for file '" + nii + "'.");
  EXPECT_FALSE(std::ifstream(nii).good());
  // Empty images make an empty file of exactly that name; voxel sizes come back.
  Lumo<long>().save_analyze(nii.c_str());
  // Pixels of type long were refused above, yet an empty image of that type is saved: emptiness is
  // settled before the type.
  EXPECT_TRUE(std::ifstream(nii).good());
  EXPECT_EQ(io_test::read_file(nii), "");
  const float sizes[3] = {0.5f, 0.5f, 2};
  image_of<float>(1, 1, 1, 1, {3}).save_analyze(path.c_str(), sizes);
  float back_sizes[3] = {0, 0, 0};
  Lumo<float> back;
  // The optional third argument receives the three voxel sizes; it starts at zero so that values
  // left unwritten would show.
  back._load_analyze(nullptr, path.c_str(), back_sizes);
  EXPECT_EQ(std::vector<float>(back_sizes, back_sizes + 3), (std::vector<float>{0.5f, 0.5f, 2}));
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([] { Lumo<float>().save_analyze(nullptr); }),
            codec_test::prefix(Lumo<float>()) + "save_analyze(): Specified filename is (null).");
}

TEST(AnalyzeWriter, SizesBeyondTheSixteenBitFieldsAreRefused) {
  io_test::TempDir dir;
  // The fields are signed 16-bit numbers, so 32767 is the largest size and 32768 the first to be
  // refused. Each axis is tried once. The format named in the message follows the extension: NIfTI
  // for .nii, Analyze for the others and for no extension.
  const struct {
    const char *name, *format;
    unsigned int w, h, d, s;
  } rows[] = {
      {"wide.nii", "a NIfTI", 70000, 1, 1, 1},
      {"tall.hdr", "an Analyze", 1, 32768, 1, 1},
      {"deep.img", "an Analyze", 1, 1, 40000, 1},
      {"channels", "an Analyze", 1, 1, 1, 32768},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    // One byte per pixel keeps even the widest of these images at 70000 bytes.
    const Lumo<unsigned char> img(r.w, r.h, r.d, r.s, 1);
    const std::string path = dir.file(r.name);
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img.save_analyze(path.c_str()); }),
              codec_test::prefix(img) + lumo_test::format("save_analyze(): Image of size %ux%ux%ux%u does not fit in "
                                                          "the 16-bit size fields of %s file '%s'.",
                                                          r.w, r.h, r.d, r.s, r.format, path.c_str()));
  }
  EXPECT_EQ(lumo::files(dir.file("").c_str(), false, 2, false).size(), 0u);  // refused before any file is made
  // The largest size the fields hold comes back whole.
  const Lumo<unsigned char> widest(32767, 2, 1, 1, 9);
  // Goes through the general save, so the choice of format by extension is covered as well.
  widest.save(dir.file("widest.nii").c_str());
  Lumo<float> back;
  back._load_analyze(nullptr, dir.file("widest.nii").c_str());
  EXPECT_EQ(back.width(), 32767u);
  EXPECT_EQ(back.height(), 2u);
}

TEST(AnalyzeReader, HandMadeHeadersInBothByteOrders) {
  struct read_case {
    const char *name;
    std::string bytes;
    unsigned int w, h, d, s;
    std::vector<float> values;
    // Text the console has to contain; when empty, the console has to stay silent.
    std::string warning;
  };
  // The two floats in the machine's own order, for use after a header that isn't swapped.
  const std::string f2 = codec_test::bytes_of<float>({1.5f, -2});
  // Offset 348 puts the values right after the header. With 350 the bytes x and y are skipped and
  // z gives 122. Offset 0 reads the header as pixels: 348 is 1 * 256 + 92, hence 92 and 1 on a
  // little-endian machine. A count of 2 makes the reader ignore the sizes 5 and 5, and a count of
  // 0 still gives one pixel. The width 40000 is stored as a negative short and has to come back
  // unsigned.
  std::vector<read_case> cases = {
      {"float", header(16, {2, 1, 1, 1}, 348).bytes + f2, 2, 1, 1, 1, {1.5f, -2}, ""},
      {"float swapped", header(16, {2, 1, 1, 1}, 348).swapped() + swapped_values<float>({1.5f, -2}), 2, 1, 1, 1, {1.5f, -2}, ""},
      {"bytes never swapped", header(2, {2}, 348).swapped() + std::string("\x01\xff", 2), 2, 1, 1, 1, {1, 255}, ""},
      {"short swapped", header(4, {2}, 348).swapped() + swapped_values<short>({-2, 300}), 2, 1, 1, 1, {-2, 300}, ""},
      {"int", header(8, {1, 1, 2}, 348).bytes + codec_test::bytes_of<int>({-7, 9}), 1, 1, 2, 1, {-7, 9}, ""},
      {"double swapped", header(64, {1}, 348).swapped() + swapped_values<double>({0.25}), 1, 1, 1, 1, {0.25f}, ""},
      {"scale 2", header(4, {2}, 348, 2).bytes + codec_test::bytes_of<short>({3, -4}), 2, 1, 1, 1, {6, -8}, ""},
      {"scale 0 as 1", header(4, {2}, 348, 0).bytes + codec_test::bytes_of<short>({3, -4}), 2, 1, 1, 1, {3, -4}, ""},
      {"two dimensions", header(2, {2, 1, 5, 5}, 348).set<short>(40, 2).bytes + "ab", 2, 1, 1, 1, {97, 98}, ""},
      {"zero dimensions", header(2, {9, 9}, 348).set<short>(40, 0).bytes + "ab", 1, 1, 1, 1, {97},
       "load_analyze(): File '(FILE*)' defines an image with zero dimensions."},
      {"seven dimensions", header(2, {1, 2, 1, 1}, 348).set<short>(40, 7).bytes + "ab", 1, 2, 1, 1, {97, 98},
       "load_analyze(): File '(FILE*)' defines an image with 7 dimensions, reading only the 4 first."},
      {"offset after a gap", header(2, {1}, 350).bytes + "xyz", 1, 1, 1, 1, {122}, ""},
      {"offset 0 reads the header", header(2, {2}, 0).bytes, 2, 1, 1, 1, {92, 1}, ""},
      {"a dimension of 0", header(2, {2, 0}).bytes, 0, 0, 0, 0, {}, ""},
      {"width above 32767", header(2, {(short)40000}, 348).bytes + std::string(40000, '\x03'), 40000, 1, 1, 1,
       std::vector<float>(40000, 3), ""},
  };
  for (const read_case &c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE *const f = codec_test::stream_of(c.bytes);
    Lumo<float> img;
    // The capture has to exist before the load, as warnings are printed while the header is read.
    io_test::ConsoleCapture console;
    img._load_analyze(f, nullptr);
    // The loader leaves a stream it was given open, so closing it is up to the test.
    std::fclose(f);
    EXPECT_EQ((unsigned)img.width(), c.w);
    EXPECT_EQ((unsigned)img.height(), c.h);
    EXPECT_EQ((unsigned)img.depth(), c.d);
    EXPECT_EQ((unsigned)img.spectrum(), c.s);
    EXPECT_EQ(lumo_test::values_of(img), c.values);
    // The prefix is built from an empty image because that is what img was when the warning was
    // printed.
    if (c.warning.empty()) EXPECT_EQ(console.text(), "");
    else EXPECT_NE(console.text().find(codec_test::prefix(Lumo<float>()) + c.warning), std::string::npos) << console.text();
  }
}

TEST(AnalyzeReader, DamagedFilesLeaveTheImage) {
  io_test::TempDir dir;
  const std::string path = dir.file("bad.nii");
  struct error_case {
    const char *name;
    // The message is a format: its %s is filled with the path when the case is checked.
    std::string bytes, message;
  };
  // The header size must be at least 348 and no larger than the file, with a message of its own
  // for zero. The offset must be a number, not negative and inside the file. In the last two cases
  // the header is sound but the data is short: 2x2 floats need 16 bytes and get 12, and 32767^4
  // doubles are announced where eight bytes follow.
  const std::vector<error_case> cases = {
      {"no bytes", "", "load_analyze(): Invalid header size in file '%s'."},
      {"zero size", std::string(4, '\0') + std::string(400, 'x'), "load_analyze(): Invalid zero-size header in file '%s'."},
      {"size below 348", header(16, {1}).set<int>(0, 100).bytes, "load_analyze(): Invalid header size in file '%s'."},
      {"size 3", header(16, {1}).set<int>(0, 3).bytes, "load_analyze(): Invalid header size in file '%s'."},
      {"size past the end", header(16, {1}).set<int>(0, 4000).bytes, "load_analyze(): Invalid header size in file '%s'."},
      {"swapped size past the end", header(16, {1}).set<int>(0, 0x7fffffff).bytes, "load_analyze(): Invalid header size in file '%s'."},
      {"unknown code", header(256, {1}, 348).bytes + "abcd", "load_analyze(): Unable to load datatype 256 in file '%s'"},
      {"NaN offset", header(2, {1}, std::nanf("")).bytes + "a", "load_analyze(): Invalid voxel offset in file '%s'."},
      {"negative offset", header(2, {1}, -4).bytes + "a", "load_analyze(): Invalid voxel offset in file '%s'."},
      {"offset past the end", header(2, {1}, 1e9f).bytes + "a", "load_analyze(): Invalid voxel offset in file '%s'."},
      {"short values", header(16, {2, 2}, 348).bytes + codec_test::bytes_of<float>({1, 2, 3}),
       "load_analyze(): File '%s' ends before the end of its data."},
      {"terabytes announced", header(64, {32767, 32767, 32767, 32767}, 348).bytes + "abcdefgh",
       "load_analyze(): File '%s' ends before the end of its data."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.name);
    io_test::write_file(path, c.bytes);
    // The image starts with known pixels so that the check at the end of the loop can show a
    // failed load leaves them alone.
    Lumo<float> img(2, 1, 1, 1, 4.0f);
    // Taken before the load, since the message describes the image as it was when the call was
    // made.
    const std::string before = codec_test::prefix(img);
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_analyze(nullptr, path.c_str()); }),
              before + lumo_test::format(c.message.c_str(), path.c_str()));
    EXPECT_EQ(lumo_test::values_of(img), (std::vector<float>{4, 4}));
  }
  // A pair whose image file is short or missing.
  const std::string hdr = dir.file("pair.hdr");
  // The header announces two floats. At first there is no pair.img at all, so the error comes from
  // opening that file and carries no image prefix.
  io_test::write_file(hdr, header(16, {2}).bytes);
  Lumo<float> img(1, 1, 1, 1, 5.0f);
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_analyze(nullptr, hdr.c_str()); }),
            "lumo::fopen(): Failed to open file '" + dir.file("pair.img") + "' with mode 'rb'.");
  // Now the image file exists but holds one float of the two. The message names the header, the
  // file that was asked for, although the image file is the short one.
  io_test::write_file(dir.file("pair.img"), codec_test::bytes_of<float>({1}));
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_analyze(nullptr, hdr.c_str()); }),
            codec_test::prefix(img) + "load_analyze(): File '" + hdr + "' ends before the end of its data.");
  EXPECT_EQ(lumo_test::values_of(img), (std::vector<float>{5}));
  // Neither a stream nor a name is given, which is an argument error and not an input one.
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._load_analyze(nullptr, nullptr); }),
            codec_test::prefix(img) + "load_analyze(): Specified filename is (null).");
  // Through a stream that is no regular file, whose length is unknown, a header that announces
  // terabytes of every code ends at the data's end without taking memory for what never came.
  for (const short code : {2, 4, 8, 16, 64}) {
    SCOPED_TRACE(code);
    // The stream reads from this buffer without a copy, so the string has to outlive it and keep
    // its size until fclose.
    std::string bytes = header(code, {32767, 32767, 32767, 32767}, 348).bytes + "abcdefgh";
    std::FILE *const stream = fmemopen(&bytes[0], bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    Lumo<float> piped(2, 1, 1, 1, 4.0f);
    const std::string message = io_test::message_of<LumoIOException>([&] { piped._load_analyze(stream, nullptr); });
    std::fclose(stream);
    // Just the tail of the message is compared, so the check doesn't depend on how a stream
    // without a name is described.
    EXPECT_NE(message.find("ends before the end of its data."), std::string::npos) << message;
    EXPECT_EQ(lumo_test::values_of(piped), (std::vector<float>{4, 4}));
  }
}
