// PFM files: the writer's bytes and warnings, both byte orders on reading, and damaged files.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::bytes_of;
using codec_test::hex;
using codec_test::image_of;

namespace {
std::string big_endian(std::initializer_list<float> values) {
  // The floats come in host order, so each group of four bytes is reversed on a little-endian
  // host: 2.0 turns from 00 00 00 40 into 40 00 00 00.
  std::string res = bytes_of<float>(values);
  if (lumo::is_little_endian_host())
    for (std::size_t i = 0; i < res.size(); i += 4) std::swap(res[i], res[i + 3]), std::swap(res[i + 1], res[i + 2]);
  return res;
}
// The mirror image of big_endian, swapping only on hosts that are not little-endian. It builds the
// data of files whose scale is zero or negative.
std::string little_endian(std::initializer_list<float> values) {
  std::string res = bytes_of<float>(values);
  if (!lumo::is_little_endian_host())
    for (std::size_t i = 0; i < res.size(); i += 4) std::swap(res[i], res[i + 3]), std::swap(res[i + 1], res[i + 2]);
  return res;
}
Lumo<float> read_pfm(const std::string &bytes) {
  std::FILE *const f = codec_test::stream_of(bytes);
  Lumo<float> img;
  // With a null name the loader reads the given stream and leaves it open, so it is closed here.
  img._load_pfm(f, nullptr);
  std::fclose(f);
  return img;
}
}  // namespace

TEST(PfmWriter, BytesForEveryPixelType) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.pfm");
  // A generic lambda, so one helper serves each pixel type. Every call overwrites the same file
  // and returns its full contents.
  const auto saved = [&](const auto &img) {
    img.save_pfm(path.c_str());
    return io_test::read_file(path);
  };
  // PFM stores the bottom row first, so the column 1, 2 is written as 2, 1. A positive scale
  // announces big-endian data.
  const std::string grey = "Pf\n1 2\n1.0\n" + big_endian({2, 1});
  EXPECT_EQ(hex(saved(image_of<float>(1, 2, 1, 1, {1, 2}))), hex(grey));
  // The same file spelled out byte by byte, so the check does not lean on big_endian: 40 00 00 00
  // is 2.0 and 3F 80 00 00 is 1.0.
  EXPECT_EQ(hex(saved(image_of<float>(1, 2, 1, 1, {1, 2}))), "50 66 0A 31 20 32 0A 31 2E 30 0A 40 00 00 00 3F 80 00 00");
  EXPECT_EQ(saved(image_of<unsigned char>(1, 2, 1, 1, {1, 2})), grey);
  EXPECT_EQ(saved(image_of<char>(2, 1, 1, 1, {-128, 127})), "Pf\n2 1\n1.0\n" + big_endian({-128, 127}));
  EXPECT_EQ(saved(image_of<unsigned short>(1, 1, 1, 1, {65535})), "Pf\n1 1\n1.0\n" + big_endian({65535}));
  EXPECT_EQ(saved(image_of<short>(1, 1, 1, 1, {-300})), "Pf\n1 1\n1.0\n" + big_endian({-300}));
  // 16777217 is 2^24 + 1, one bit more than a float's significand holds, so it is rounded to
  // 16777216. The unsigned maximum on the next line is rounded up to 2^32 in the same way.
  EXPECT_EQ(saved(image_of<int>(1, 1, 1, 1, {16777217})), "Pf\n1 1\n1.0\n" + big_endian({16777216}));
  EXPECT_EQ(saved(image_of<unsigned int>(1, 1, 1, 1, {4294967295.0})), "Pf\n1 1\n1.0\n" + big_endian({4294967296.0f}));
  EXPECT_EQ(saved(image_of<long>(1, 1, 1, 1, {-5})), "Pf\n1 1\n1.0\n" + big_endian({-5}));
  EXPECT_EQ(saved(image_of<unsigned long>(1, 1, 1, 1, {7})), "Pf\n1 1\n1.0\n" + big_endian({7}));
  EXPECT_EQ(saved(image_of<double>(1, 1, 1, 1, {0.1})), "Pf\n1 1\n1.0\n" + big_endian({0.1f}));
  // Two channels gain a zero third; colour rows go from the last to the first.
  EXPECT_EQ(saved(image_of<float>(1, 1, 1, 2, {1, 2})), "PF\n1 1\n1.0\n" + big_endian({1, 2, 0}));
  // The planes are 1-4, 5-8 and 9-12. The lower row comes first as the pixels (3,7,11) and
  // (4,8,12), then the upper row as (1,5,9) and (2,6,10).
  EXPECT_EQ(saved(image_of<float>(2, 2, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})),
            "PF\n2 2\n1.0\n" + big_endian({3, 7, 11, 4, 8, 12, 1, 5, 9, 2, 6, 10}));
}

TEST(PfmWriter, WarningsEmptyImagesAndFailures) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.pfm");
  const Lumo<float> img = image_of<float>(1, 1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
  {
    io_test::ConsoleCapture console;
    img.save_pfm(path.c_str());
    const std::string text = console.text();
    const std::size_t volumetric = text.find(codec_test::prefix(img) + "save_pfm(): Instance is volumetric, only the "
                                                                      "first slice will be saved in file '" + path + "'.");
    const std::size_t multispectral = text.find(codec_test::prefix(img) + "save_pfm(): image instance is multispectral, "
                                                                          "only the three first channels will be saved in file '" + path + "'.");
    EXPECT_NE(volumetric, std::string::npos);
    EXPECT_NE(multispectral, std::string::npos);
    // Both warnings appear for one save, and the one about slices must come first.
    EXPECT_LT(volumetric, multispectral);
  }
  // Slices vary faster than channels in memory, so the first slice holds 1, 3, 5 and 7. The fourth
  // channel is dropped, which leaves 1, 3, 5.
  EXPECT_EQ(io_test::read_file(path), "PF\n1 1\n1.0\n" + big_endian({1, 3, 5}));
  {
    io_test::ConsoleCapture console;
    // An empty image writes no header and no warning, but it still replaces the earlier contents
    // with an empty file.
    Lumo<int>().save_pfm(path.c_str());
    EXPECT_EQ(console.text(), "");
  }
  EXPECT_EQ(io_test::read_file(path), "");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([] { Lumo<float>().save_pfm(nullptr); }),
            codec_test::prefix(Lumo<float>()) + "save_pfm(): Specified filename is (null).");
  io_test::write_file(path, "old");
  // The image needs 120000 bytes of floats, far more than 100. The check after it wants the old
  // contents, so a save that writes straight over the target would not pass.
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { Lumo<float>(100, 100, 1, 3, 1).save_pfm(path.c_str()); }, 100));
  EXPECT_EQ(io_test::read_file(path), "old");
}

TEST(PfmReader, HeadersAndByteOrders) {
  struct read_case {
    std::string bytes;
    unsigned int w, h, s;
    // Expected values in memory order, one whole channel after another, top row first.
    std::vector<float> values;
  };
  // The sign of the scale alone picks the byte order: 1.0 and 2.5 read as big-endian, -1 and 0 as
  // little-endian. Its size does not multiply the values, as the 2.5 case still gives 1, 2. In the
  // colour case the pixels (1,2,3) and (4,5,6) become the planes 1,4 then 2,5 then 3,6. The later
  // cases add comments, blank lines, trailing text, carriage returns and leading spaces to the
  // header.
  const std::vector<read_case> cases = {
      {"Pf\n1 2\n1.0\n" + big_endian({2, 1}), 1, 2, 1, {1, 2}},
      {"Pf\n1 2\n2.5\n" + big_endian({2, 1}), 1, 2, 1, {1, 2}},
      {"Pf\n1 2\n-1.0\n" + little_endian({2, 1}), 1, 2, 1, {1, 2}},
      {"Pf\n1 2\n0\n" + little_endian({2, 1}), 1, 2, 1, {1, 2}},
      {"P7\n1 1\n1\n" + big_endian({3}), 1, 1, 1, {3}},
      {"PF\n2 1\n-1\n" + little_endian({1, 2, 3, 4, 5, 6}), 2, 1, 3, {1, 4, 2, 5, 3, 6}},
      {"# c\n\nPf\n# c\n\n1 1 extra\n# c\n1.0\n" + big_endian({9}), 1, 1, 1, {9}},
      {"Pf\r\n1 1\r\n1.0\r\n" + big_endian({9}), 1, 1, 1, {9}},
      {"  Pf\n1 1\n1.0\n" + big_endian({9}), 1, 1, 1, {9}},
  };
  for (const read_case &c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    const Lumo<float> img = read_pfm(c.bytes);
    EXPECT_EQ((unsigned)img.width(), c.w);
    EXPECT_EQ((unsigned)img.height(), c.h);
    EXPECT_EQ((unsigned)img.spectrum(), c.s);
    EXPECT_EQ(lumo_test::values_of(img), c.values);
  }
  io_test::ConsoleCapture console;
  // A scale that is not a number brings a warning, not an error, and the data is then read as
  // little-endian, as for a scale of 0.
  EXPECT_EQ(lumo_test::values_of(read_pfm("Pf\n1 1\nabc\n" + little_endian({4}))), (std::vector<float>{4}));
  EXPECT_NE(console.text().find("load_pfm(): SCALE field is undefined in file '(FILE*)'."), std::string::npos);
}

TEST(PfmReader, ErrorsLeaveTheImage) {
  io_test::TempDir dir;
  const std::string path = dir.file("bad.pfm");
  struct error_case {
    std::string bytes, message;
  };
  // Each message keeps its %s because it is checked twice, once with the path and once with
  // "(FILE*)". Width and height must share a line, so "3" and "4" on separate lines are refused.
  // In the last case a byte count kept in 64 bits would wrap to 44, exactly the number of data
  // bytes supplied, and the file would look complete.
  const std::vector<error_case> cases = {
      {"", "load_pfm(): PFM header not found in file '%s'."},
      {"   \n", "load_pfm(): PFM header not found in file '%s'."},
      {"  #x\nPf\n", "load_pfm(): PFM header not found in file '%s'."},
      {"Pf\n3\n1.0\n", "load_pfm(): WIDTH and HEIGHT fields are undefined in file '%s'."},
      {"Pf\n3\n4\n1.0\n", "load_pfm(): WIDTH and HEIGHT fields are undefined in file '%s'."},
      {"Pf\n0 5\n1.0\n", "load_pfm(): WIDTH (0) and HEIGHT (5) fields are invalid in file '%s'."},
      {"Pf\n-2 5\n1.0\n", "load_pfm(): WIDTH (-2) and HEIGHT (5) fields are invalid in file '%s'."},
      {"Pf\n1 2\n1.0\n" + big_endian({1}), "load_pfm(): File '%s' ends before the end of its data."},
      {"PF\n2 1\n1.0\n" + big_endian({1, 2, 3, 4, 5}), "load_pfm(): File '%s' ends before the end of its data."},
      {"PF\n40000 40000\n1.0\n", "load_pfm(): File '%s' ends before the end of its data."},
      // 12 bytes a pixel: 2^64 + 44 bytes, more than any file holds.
      {"PF\n997906453 1540453685\n1.0\n" + std::string(44, '\0'), "load_pfm(): File '%s' ends before the end of its data."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    io_test::write_file(path, c.bytes);
    Lumo<float> img(2, 1, 1, 1, 4.0f);
    // Taken before the load, so the message must describe the instance as it was, not one already
    // resized from the header.
    const std::string before = codec_test::prefix(img);
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img.load_pfm(path.c_str()); }),
              before + lumo_test::format(c.message.c_str(), path.c_str()));
    EXPECT_EQ(lumo_test::values_of(img), std::vector<float>(2, 4.0f));
    // This header asks for 19.2 billion bytes. A pipe has no length to hold that against in
    // advance, so the case is only tried with a real file.
    if (c.bytes.find("40000") != std::string::npos) continue;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Nobody reads yet, so this relies on each case being small enough for the pipe's buffer; a
    // larger one would block here.
    ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()), (ssize_t)c.bytes.size());
    // Without this the reader would wait for more bytes instead of finding the data cut short.
    close(fds[1]);
    std::FILE *const in = fdopen(fds[0], "rb");
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_pfm(in, nullptr); }),
              before + lumo_test::format(c.message.c_str(), "(FILE*)"));
    std::fclose(in);
  }
  Lumo<float> img;
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._load_pfm(nullptr, nullptr); }),
            codec_test::prefix(img) + "load_pfm(): Specified filename is (null).");
}

TEST(PfmFiles, RoundTripsKeepTheRowOrder) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.pfm");
  // Rows of several writes, rows wider than one read or one write, many rows a write.
  const unsigned int shapes[][3] = {{1100, 3, 1}, {1100, 3, 3}, {400000, 2, 3}, {3, 400000, 1}};
  for (const auto &shape : shapes) {
    SCOPED_TRACE(lumo_test::format("%ux%ux%u", shape[0], shape[1], shape[2]));
    Lumo<float> img(shape[0], shape[1], 1, shape[2]);
    // Each value is different, so a misplaced row shows up. The largest index is 2399999 and
    // quarters of that size are exact in a float, so equality can be demanded.
    for (std::uint64_t i = 0; i < img.size(); ++i) img.data()[i] = (float)i * 0.25f - 100;
    img.save_pfm(path.c_str());
    Lumo<float> back;
    back.load_pfm(path.c_str());
    EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(img));
  }
}

TEST(PfmReader, ColourRowsOfMoreThan2To32Values) {
  // 3 x 1431655766 values a row, 2^32 + 2: a sparse file holds them all (17 GB on a few KB of
  // disk), so the reader gets to its rows. Given room for the image alone and a moment of
  // processor time, it must still be reading when stopped, not have written past a buffer.
  io_test::TempDir dir;
  const std::string path = dir.file("wide.pfm"), header = "PF\n1431655766 1\n-1.0\n";
  // The ULL suffix makes the product 64-bit. In 32 bits the 4294967298 values of a row would wrap
  // to 2, and a row buffer sized from that would be far too small.
  const std::uint64_t image_bytes = 3ULL * 1431655766 * 4;
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate lengthens the file without writing, and the hole reads back as zeros, so almost no
  // disk is used.
  const bool is_written = write(fd, header.data(), header.size()) == (ssize_t)header.size() &&
                          !ftruncate(fd, (off_t)(header.size() + image_bytes));
  close(fd);
  if (!is_written) GTEST_SKIP() << "no sparse file of 17 GB in " << dir.path();
  // The limit is the image plus 256 MiB, which leaves space for working buffers but not for a
  // second copy of the picture.
  const codec_test::bounded_run run = codec_test::run_bounded(
      [&] { Lumo<float>().load_pfm(path.c_str()); }, image_bytes + (256 << 20), 100);
  // A machine may have too little memory to promise the image at all.
  if (run.message.find("Failed to allocate memory (16.0 Gio) for image (1431655766,1,1,3).") != std::string::npos)
    GTEST_SKIP() << run.message;
  // Being stopped while reading, or an input error, both count as success; a crash is neither.
  EXPECT_TRUE(run.is_stopped || run.is_io_error) << run.message;
  // Through a pipe, the same header with a few KB of values: a read that ends at once, whose
  // bytes AddressSanitizer checks.
  const codec_test::bounded_run piped = codec_test::run_bounded(
      [&] {
        // 4096 bytes are 1024 of the 4294967298 values, so the very first row is incomplete and
        // the load must report the early end.
        codec_test::read_piped(header + std::string(4096, '\0'), [](std::FILE *f) { Lumo<float>()._load_pfm(f, nullptr); });
      },
      image_bytes + (256 << 20));
  EXPECT_TRUE(piped.is_io_error) << piped.message;
  EXPECT_NE(piped.message.find("load_pfm(): File '(FILE*)' ends before the end of its data."), std::string::npos)
      << piped.message;
}
