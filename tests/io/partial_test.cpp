// The partial reader: boxes of image ranges read by seeking, their bounds and their failures.
#include <gtest/gtest.h>

#include "native_helpers.h"

using namespace lumo_library;
using namespace io_test;

namespace {
// As an upper corner this stands for the last coordinate of whichever image is read. Error
// messages print it as 4294967295.
constexpr unsigned int all = ~0U;

// Images 0 to 3: a 5x4x3x2 image, an empty one, a 3x3x1x1 and a 6x2x2x1 image; every value is
// 1000 * image + its offset, so any box can be told from any other.
LumoList<int> sample() {
  // Image 0 holds 0 to 119, image 2 holds 2000 to 2008 and image 3 holds 3000 to 3023. An image of
  // more than 1000 values would run into the numbers of the next one.
  LumoList<int> list(4);
  const unsigned int sizes[4][4] = {{5, 4, 3, 2}, {0, 0, 0, 0}, {3, 3, 1, 1}, {6, 2, 2, 1}};
  for (unsigned int l = 0; l < 4; ++l) {
    list[l].assign(sizes[l][0], sizes[l][1], sizes[l][2], sizes[l][3]);
    for (std::uint64_t i = 0; i < list[l].size(); ++i) list[l][i] = (int)(1000 * l + i);
  }
  return list;
}

// The box of img, clipped to its sizes, as a plain reference.
Lumo<float> box_of(const Lumo<int> &img, unsigned int x0, unsigned int y0, unsigned int z0, unsigned int c0,
                   unsigned int x1, unsigned int y1, unsigned int z1, unsigned int c1) {
  // Only the value all is replaced, by the last index; other corners are used as given. Callers
  // must therefore pass first corners no greater than last ones, and last ones inside the image.
  const unsigned int x1c = x1 == all ? img.width() - 1 : x1, y1c = y1 == all ? img.height() - 1 : y1,
                     z1c = z1 == all ? img.depth() - 1 : z1, c1c = c1 == all ? img.spectrum() - 1 : c1;
  // Both corners belong to the box, hence the + 1: x from 1 to 3 is 3 wide.
  Lumo<float> res(x1c - x0 + 1, y1c - y0 + 1, z1c - z0 + 1, c1c - c0 + 1);
  for (unsigned int c = c0; c <= c1c; ++c)
    for (unsigned int z = z0; z <= z1c; ++z)
      for (unsigned int y = y0; y <= y1c; ++y)
        for (unsigned int x = x0; x <= x1c; ++x) res(x - x0, y - y0, z - z0, c - c0) = (float)img(x, y, z, c);
  return res;
}

::testing::AssertionResult same_image(const Lumo<float> &a, const Lumo<float> &b) {
  // The shared comparison works on lists, so each image is wrapped in a list of one.
  LumoList<float> la(1), lb(1);
  la[0].assign(a);
  lb[0].assign(b);
  return same_lists(la, lb);
}

// A file under test, made either from hand-written bytes or by saving a list. The directory has to
// be declared before the path, since members are built in that order and the path is asked from
// the directory.
struct PartialFile {
  TempDir dir;
  std::string path;
  explicit PartialFile(const std::string &bytes) : path(dir.file("part.lumo")) { write_file(path, bytes); }
  PartialFile(const LumoList<int> &list, bool is_compressed) : path(dir.file("part.lumo")) {
    list._save_lumo(nullptr, path.c_str(), is_compressed);
  }
  LumoList<float> read(unsigned int n0, unsigned int n1, unsigned int x0, unsigned int y0, unsigned int z0,
                       unsigned int c0, unsigned int x1, unsigned int y1, unsigned int z1, unsigned int c1) const {
    // Starts from an empty list on each call. Tests of what a failed load leaves behind must call
    // the loader on their own list, because an exception here discards this one.
    LumoList<float> list;
    list._load_lumo(nullptr, path.c_str(), n0, n1, x0, y0, z0, c0, x1, y1, z1, c1);
    return list;
  }
};
}  // namespace

TEST(PartialReader, WholeImagesAndRanges) {
  const LumoList<int> list = sample();
  const PartialFile file(list, false);
  // Both image bounds are included, so 0 to 0 gives a list of one.
  LumoList<float> part = file.read(0, 0, 0, 0, 0, 0, all, all, all, all);
  ASSERT_EQ(part.size(), 1U);
  EXPECT_TRUE(same_image(part[0], box_of(list[0], 0, 0, 0, 0, all, all, all, all)));

  // The bounds may come in either order. Slots count from the lower one, so slot 0 is image 1, the
  // empty one, which keeps its place in the result.
  for (const auto bounds : {std::make_pair(3U, 1U), std::make_pair(1U, 3U)}) {
    part = file.read(bounds.first, bounds.second, 0, 0, 0, 0, all, all, all, all);
    ASSERT_EQ(part.size(), 3U);
    EXPECT_TRUE(part[0].is_empty());
    EXPECT_TRUE(same_image(part[1], box_of(list[2], 0, 0, 0, 0, all, all, all, all)));
    EXPECT_TRUE(same_image(part[2], box_of(list[3], 0, 0, 0, 0, all, all, all, all)));
  }
  // All bits set for both bounds is the last image.
  part = file.read(all, all, 0, 0, 0, 0, all, all, all, all);
  ASSERT_EQ(part.size(), 1U);
  EXPECT_TRUE(same_image(part[0], box_of(list[3], 0, 0, 0, 0, all, all, all, all)));
}

TEST(PartialReader, BoxesOnEveryAxis) {
  const LumoList<int> list = sample();
  const PartialFile file(list, false);
  struct Box { unsigned int x0, y0, z0, c0, x1, y1, z1, c1; };
  // A box inside all borders; the very last value alone, at offset 4 + 5*3 + 20*2 + 60 = 119; full
  // rows of the second channel; and a single column through two planes. Together they cover runs
  // that span a whole row and runs of one value.
  const Box boxes[] = {{1, 1, 1, 0, 3, 2, 2, 1}, {4, 3, 2, 1, 4, 3, 2, 1}, {0, 2, 0, 1, all, all, 0, all},
                       {2, 0, 1, 0, 2, all, all, 0}};
  for (const Box &b : boxes) {
    const LumoList<float> part = file.read(0, 0, b.x0, b.y0, b.z0, b.c0, b.x1, b.y1, b.z1, b.c1);
    EXPECT_TRUE(same_image(part[0], box_of(list[0], b.x0, b.y0, b.z0, b.c0, b.x1, b.y1, b.z1, b.c1)));
    // Corners given the other way round select the same box.
    if (b.x1 != all && b.y1 != all && b.z1 != all && b.c1 != all) {
      // All four axes are reversed at once, so (1,1,1,0) to (3,2,2,1) is asked for as (3,2,2,1) to
      // (1,1,1,0).
      const LumoList<float> swapped = file.read(0, 0, b.x1, b.y1, b.z1, b.c1, b.x0, b.y0, b.z0, b.c0);
      EXPECT_TRUE(same_lists(swapped, part));
    }
  }
  // A first corner beyond an image leaves its slot empty; images 0 and 3 are 5 and 6 wide.
  const LumoList<float> part = file.read(0, 3, 4, 0, 0, 0, 4, 1, 0, 0);
  ASSERT_EQ(part.size(), 4U);
  // Column 4 of rows 0 and 1 holds the values 4 and 9.
  EXPECT_TRUE(same_image(part[0], box_of(list[0], 4, 0, 0, 0, 4, 1, 0, 0)));
  EXPECT_TRUE(part[1].is_empty());
  // Image 2 is 3 wide, so x = 4 lies outside it. That is no error as long as the first corner is
  // the one outside.
  EXPECT_TRUE(part[2].is_empty());
  // Here rows are 6 long, so the same column gives 3004 and 3010.
  EXPECT_TRUE(same_image(part[3], box_of(list[3], 4, 0, 0, 0, 4, 1, 0, 0)));
}

TEST(PartialReader, StoredTypesAndByteOrders) {
  // The golden files: every stored type in both byte orders gives the same floats.
  for (const char *name : {"short", "unsigned_short", "int", "unsigned_int", "int64", "unsigned_int64", "float", "double"}) {
    const std::string little = data_file(std::string(name) + ".lumo"), big = data_file(std::string("big_") + name + ".lumo");
    LumoList<float> a, b;
    // Starting at x = 1 makes the reader skip the first value of each row, so a wrong element size
    // or byte order would shift the result.
    a._load_lumo(nullptr, little.c_str(), 0, all, 1, 0, 0, 0, all, all, all, all);
    b._load_lumo(nullptr, big.c_str(), 0, all, 1, 0, 0, 0, all, all, all, all);
    EXPECT_TRUE(same_lists(a, b)) << name;
    ASSERT_EQ(a.size(), 3U);
    // Two columns are left from x = 1 on, so the stored image is 3 wide.
    EXPECT_EQ(a[0].width(), 2) << name;
    EXPECT_TRUE(a[2].is_empty()) << name << ": first corner beyond a 1-wide image";
  }
  // Type names and the byte order word are matched in any case. The bytes 01 02 give 258 with the
  // big-endian word and 513 without it. 2^63 is a power of two and thus exact as a float; read as
  // a signed number it would come out negative. Strings with zero bytes need their explicit
  // length.
  struct Case { std::string bytes; std::vector<float> values; };
  const Case cases[] = {
      {"1 ulong\n2 1 1 1\n" + raw_bytes<unsigned long>({7, 1UL << 63}), {7, 9.22337203685477581e18f}},
      {"1 uint64\n2 1 1 1\n" + raw_bytes<unsigned long>({8, 9}), {8, 9}},
      {"1 bool\n2 1 1 1\n" + std::string("\x01\x00", 2), {1, 0}},
      {"1 CHAR\n2 1 1 1\n\xff\x02", {-1, 2}},
      {"1 short BiG\n2 1 1 1\n" + std::string("\x01\x02\x00\x03", 4), {258, 3}},
      {"1 short\n2 1 1 1\n" + std::string("\x01\x02\x00\x03", 4), {513, 768}},
  };
  for (const Case &c : cases) {
    const PartialFile file(c.bytes);
    const LumoList<float> part = file.read(0, 0, 0, 0, 0, 0, all, all, all, all);
    ASSERT_EQ(part.size(), 1U);
    EXPECT_EQ(std::vector<float>(part[0].begin(), part[0].end()), c.values) << c.bytes;
  }
}

TEST(PartialReader, CompressedImagesAreSkippedButNeverCropped) {
  const LumoList<int> list = sample();
  const PartialFile file(list, true);
  // Images outside the box are passed over by their block size.
  EXPECT_EQ(file.read(0, 0, 10, 0, 0, 0, all, all, all, all)[0].is_empty(), true);
  LumoList<float> target;
  // Here the box covers a 2x2 corner of image 0, which could be had only by cropping the
  // compressed data, so the load is refused.
  const std::string msg = message_of<LumoIOException>([&] { target = file.read(0, 2, 0, 0, 0, 0, 1, 1, 0, 0); });
  EXPECT_NE(msg.find("LumoList<float>::load_lumo(): Cannot read a part of compressed image 0 in file '" + file.path + "'."),
            std::string::npos);
  // So are compressed images before the range.
  const PartialFile mixed("2 int\n1 1 1 1 #8\nxxxxxxxx2 1 1 1\n" + raw_bytes<int>({4, 5}));
  const LumoList<float> part = mixed.read(1, 1, 0, 0, 0, 0, all, all, all, all);
  // The skipped block is eight filler characters, the count given by #8, and the next size line
  // starts directly after them. Reading 4 and 5 shows that the reader moved on by exactly that
  // count without unpacking the block.
  EXPECT_EQ(std::vector<float>(part[0].begin(), part[0].end()), std::vector<float>({4, 5}));
}

TEST(PartialReader, ReadsFromAPipe) {
  const LumoList<int> list = sample();
  const PartialFile file(list, false);
  // A pipe cannot seek, so the reader has to get past unwanted data by reading it. The quotes keep
  // the shell from splitting the path.
  std::FILE *const pipe = popen(("cat '" + file.path + "'").c_str(), "r");
  LumoList<float> part;
  // Starting at image 2 forces it past images 0 and 1, and x from 1 to 2 leaves gaps within each
  // row as well.
  part._load_lumo(pipe, nullptr, 2, 3, 1, 0, 0, 0, 2, all, all, all);
  // The caller still owns the stream after the load, and one opened by popen has to be closed by
  // pclose.
  pclose(pipe);
  EXPECT_TRUE(same_lists(part, file.read(2, 3, 1, 0, 0, 0, 2, all, all, all)));
  EXPECT_TRUE(same_image(part[1], box_of(list[3], 1, 0, 0, 0, 2, all, all, all)));
}

TEST(PartialReaderFailure, Messages) {
  const LumoList<int> list = sample();
  const PartialFile file(list, false);
  LumoList<float> target;
  target.assign(1);
  target[0].assign(1, 1, 1, 1, 3.0f);
  // Reads the list at the moment it is called. A failing load may already have resized the list,
  // so the prefix must be built after the call whose message it is compared with.
  const auto prefix = [&] {
    return format("[instance(%u,%u,%p)] LumoList<float>::load_lumo(): ", target.size(), target.capacity(),
                  (void *)target.images());
  };
  // Image indices end at 3, so an upper bound of 4 is one too far. The range is checked against
  // the header before the list is touched.
  std::string msg = message_of<LumoArgumentException>(
      [&] { target._load_lumo(nullptr, file.path.c_str(), 1, 4, 0, 0, 0, 0, all, all, all, all); });
  EXPECT_EQ(msg, prefix() + "Invalid specified coordinates [1](0,0,0,0) -> [4](4294967295,4294967295,4294967295,"
                            "4294967295) because file '" + file.path + "' contains only 4 images.");
  ASSERT_EQ(target.size(), 1U);
  EXPECT_EQ(target[0][0], 3.0f);  // unchanged
  // The lower bound can be out of range too, even with an upper bound of all.
  msg = message_of<LumoArgumentException>(
      [&] { target._load_lumo(nullptr, file.path.c_str(), 7, all, 0, 0, 0, 0, 1, 1, 1, 1); });
  EXPECT_NE(msg.find("because file '" + file.path + "' contains only 4 images."), std::string::npos);

  msg = message_of<LumoArgumentException>(
      [&] { target._load_lumo(nullptr, file.path.c_str(), 0, 2, 1, 0, 0, 0, 4, 2, 0, 0); });
  // Image 2 is 3 wide: the first corner x = 1 is inside but the last corner x = 4 is not, which is
  // an error. Compare a first corner outside, which just leaves an empty slot.
  EXPECT_EQ(msg, prefix() + "Invalid specified coordinates [0](1,0,0,0) -> [2](4,2,0,0) because image [2] in file '" +
                     file.path + "' has size (3,3,1,1).");
  // The list gets its three slots before any pixel is read, so after a failure part way it already
  // has the new size.
  EXPECT_EQ(target.size(), 3U);
  EXPECT_FALSE(target[0].is_empty()) << "the images read before stay";

  // Image 0 is complete, then the size line of image 1 has two numbers in place of four. The
  // absent ones are reported as 0.
  const PartialFile bad_size("3 int\n1 1 1 1\n" + raw_bytes<int>({1}) + "1 2\n");
  msg = message_of<LumoIOException>(
      [&] { target._load_lumo(nullptr, bad_size.path.c_str(), 0, 2, 0, 0, 0, 0, all, all, all, all); });
  EXPECT_EQ(msg, prefix() + "Invalid specified size (1,2,0,0) of image 1 in file '" + bad_size.path + "'");
  // The value of image 0 from this file, read before the bad size line was met.
  EXPECT_EQ(target[0][0], 1.0f);

  // Type and count are in the wrong order, so the line does not pass as a header.
  const PartialFile no_header("float 1\n");
  msg = message_of<LumoIOException>(
      [&] { target._load_lumo(nullptr, no_header.path.c_str(), 0, 0, 0, 0, 0, 0, all, all, all, all); });
  EXPECT_EQ(msg, prefix() + "Lumo header not found in file '" + no_header.path + "'.");
  // The partial reader takes the first line as the header: no comment is skipped.
  const PartialFile comment("# note\n1 float\n1 1 1 1\n1234");
  EXPECT_NE(message_of<LumoIOException>([&] { comment.read(0, 0, 0, 0, 0, 0, all, all, all, all); })
                .find("Lumo header not found"),
            std::string::npos);

  const PartialFile unsupported("2 quad\n");
  msg = message_of<LumoIOException>(
      [&] { target._load_lumo(nullptr, unsupported.path.c_str(), 0, 1, 0, 0, 0, 0, all, all, all, all); });
  EXPECT_EQ(msg, prefix() + "Unsupported pixel type 'quad' for file '" + unsupported.path + "'.");
  // The count in the header was applied before the type was found to be unknown.
  EXPECT_EQ(target.size(), 2U);

  // Three doubles are 24 bytes, while the first wanted value, at x = 1 and y = 1, has offset 5 and
  // starts at byte 40. The message gives the size of the stored image, not that of the box.
  const PartialFile truncated("1 double\n4 4 1 1\n" + raw_bytes<double>({1, 2, 3}));
  msg = message_of<LumoIOException>(
      [&] { target._load_lumo(nullptr, truncated.path.c_str(), 0, 0, 1, 1, 0, 0, 2, 2, 0, 0); });
  EXPECT_EQ(msg, prefix() + "Truncated data for image 0 of size (4,4,1,1) in file '" + truncated.path + "'.");
  // The announced size is close to 2^64 values, and their byte count no longer fits in 64 bits. It
  // must be reported as truncated data, not end in a failed allocation or a wrapped size.
  const PartialFile forged("1 float\n65535 65535 65535 65535\n1234");
  EXPECT_NE(message_of<LumoIOException>([&] { forged.read(0, 0, 0, 0, 0, 0, all, all, all, all); })
                .find("Truncated data for image 0 of size (65535,65535,65535,65535)"),
            std::string::npos);

  // With neither a stream nor a name the arguments themselves are at fault, so the exception type
  // differs from that of a damaged file.
  msg = message_of<LumoArgumentException>([&] { target._load_lumo(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); });
  EXPECT_EQ(msg, prefix() + "Specified filename is (null).");
}
