// Serialized list buffers: the writer's layout, the float and byte readers, and every failure.
#include <gtest/gtest.h>

#include <omp.h>
#include <zlib.h>

#include "native_helpers.h"

using namespace lumo_library;
using namespace io_test;

namespace {
// The buffer's bytes as one float element each.
Lumo<float> float_buffer(const std::string &bytes) {
  Lumo<float> buffer(1, (unsigned int)bytes.size());
  // The cast through unsigned char keeps bytes above 127 positive where char is signed: FF becomes
  // 255 and not -1.
  for (std::size_t i = 0; i < bytes.size(); ++i) buffer[i] = (float)(unsigned char)bytes[i];
  return buffer;
}

LumoList<float> sample_list() {
  // The middle image stays empty, so readers and writers must also carry an entry without pixels
  // between two that have some.
  LumoList<float> list(3);
  list[0].assign(7, 3, 2, 3);
  // Sine values fill the bits of the mantissa irregularly, so a lost or misplaced byte shows up in
  // the comparison.
  for (std::uint64_t i = 0; i < list[0].size(); ++i) list[0][i] = (float)std::sin(0.1 * (double)i) * 1e3f;
  list[2].assign(1, 40, 1, 1, -0.125f);
  return list;
}
}  // namespace

TEST(Serialize, FloatBuffersReadBackBitForBit) {
  const LumoList<float> list = sample_list();
  for (const bool is_compressed : {false, true}) {
    const Lumo<unsigned char> bytes = list.get_serialize(is_compressed);
    // Floats hold the integers 0 to 255 exactly, so passing the bytes through float elements loses
    // nothing.
    EXPECT_TRUE(same_lists(LumoList<float>::get_unserialize(float_buffer(bytes_of(bytes))), list));
    EXPECT_TRUE(same_lists(LumoList<float>::get_unserialize(bytes), list));
  }
}

TEST(Serialize, BufferIsIndependentOfTheList) {
  LumoList<float> list = sample_list();
  const float first = list[0][5];
  const Lumo<unsigned char> buffer = list.get_serialize(false);
  // Serializing must leave the list itself as it was.
  EXPECT_EQ(list[0][5], first);
  // The pixels are overwritten and then the list is emptied, so a buffer that still referred to
  // them could not give the first value back.
  list[0].fill(0);
  list.assign();
  const LumoList<float> back = LumoList<float>::get_unserialize(buffer);
  EXPECT_EQ(back[0][5], first);
}

TEST(CompressedWriters, SameBytesWhateverTheThreadsAndModes) {
  LumoList<int> list(9);
  for (unsigned int l = 0; l < 9; ++l) {
    // The images differ in width and content, so a block stored under the wrong index or in the
    // order the threads finish would change the bytes. The first alone has 200 x 300 x 2 = 120000
    // values.
    list[l].assign(200 + l, 300, 1, 2);
    for (std::uint64_t i = 0; i < list[l].size(); ++i) list[l][i] = (int)((i * (l + 1)) % 1000);
  }
  lumo::_openmp_mode(0, true);
  // The reference is taken in mode 0, and each combination of thread count and mode below must
  // repeat it byte for byte, in the memory buffer as well as in the saved file.
  const std::string reference = saved_bytes(list, true);
  const int threads = omp_get_max_threads();
  for (const int n : {1, 3, 8}) {
    omp_set_num_threads(n);
    for (const unsigned int mode : {0U, 1U, 2U}) {
      lumo::_openmp_mode(mode, true);
      EXPECT_EQ(bytes_of(list.get_serialize(true)), reference) << n << " threads, mode " << mode;
      EXPECT_EQ(saved_bytes(list, true), reference) << n << " threads, mode " << mode;
    }
  }
  // Both settings are global to the process, so mode 2 and the earlier thread count are set for
  // the tests that follow.
  lumo::_openmp_mode(2, true);
  omp_set_num_threads(threads);
}

TEST(Unserialize, ByteBufferOfATextAsTheStandardLibraryIsStored) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "cmd" + std::to_string(i) + " : echo $1\n";
  // The zero is part of the stored text, which lets the pixels be read as a C string at the end of
  // this test.
  text.push_back('\0');
  // The bound is the largest size the compressed text can need. compress() then replaces it with
  // the real size, to which the block is cut.
  uLongf length = compressBound((uLong)text.size());
  std::string block(length, '\0');
  ASSERT_EQ(compress((Bytef *)&block[0], &length, (const Bytef *)text.data(), (uLong)text.size()), Z_OK);
  block.resize(length);
  // This is the layout the reader expects, built by hand: image count and type with byte order,
  // then the four sizes with the compressed length after "#", then the block itself. The text
  // becomes a column of width 1.
  const std::string stored =
      "1 char little_endian\n1 " + std::to_string(text.size()) + " 1 1 #" + std::to_string(length) + "\n" + block;
  // Viewed in place, as a shared column.
  const Lumo<unsigned char> view((const unsigned char *)stored.data(), 1, (unsigned int)stored.size(), 1, 1, true);
  const LumoList<char> lib = LumoList<char>::get_unserialize(view);
  ASSERT_EQ(lib.size(), 1U);
  EXPECT_EQ(lib[0].width(), 1);
  EXPECT_EQ(lib[0].height(), (int)text.size());
  EXPECT_EQ(lib[0][lib[0].size() - 1], 0);
  // Construction from the pointer stops at the stored zero, so the comparison leaves out the last
  // character of the text.
  EXPECT_EQ(std::string(lib[0].data()), text.substr(0, text.size() - 1));
}

TEST(Unserialize, ShapeOfTheBufferDoesNotMatter) {
  std::string bytes = saved_bytes(sample_list(), true);
  if (bytes.size() % 2) bytes += "!";  // ignored after the last image
  // Half of the bytes lie in each of two channels, which is why their number had to be even. The
  // reader has to follow the memory order and not assume a column.
  const Lumo<unsigned char> wide((const unsigned char *)bytes.data(), (unsigned int)bytes.size() / 2, 1, 1, 2);
  EXPECT_TRUE(same_lists(LumoList<float>::get_unserialize(wide), sample_list()));
}

TEST(Unserialize, FloatElementsAreTruncatedToIntegers) {
  // 10.7 ends a line; -1 gives the byte 255; 1e10 is an element outside the 32-bit range.
  Lumo<float> buffer = float_buffer(std::string("1 uchar\n1 1 1 1\n?", 17));
  // Element 7 is the newline that ends "1 uchar" and element 16 is the only pixel, after two lines
  // of 8 characters each. 10.7 must still count as the newline, code 10.
  buffer[7] = 10.7f;
  buffer[16] = -1.0f;
  EXPECT_EQ(LumoList<float>::get_unserialize(buffer)[0][0], 255.0f);
  buffer[16] = 1e10f;
  // Only the absence of an exception is required here; the resulting pixel value is left open.
  EXPECT_NO_THROW(LumoList<float>::get_unserialize(buffer));
}

TEST(UnserializeFailure, Messages) {
  struct Case { std::string bytes, message; };
  const std::string block = saved_bytes(sample_list(), true);
  // The header is matched strictly: a second space or an empty first line hides it, and the type
  // is checked even for 0 images. The count -3 is taken as unsigned, 2^32 - 3 = 4294967293. Sizes
  // missing from a line count as 0; in the "3 char" case image 1 is empty and image 2 has no line
  // left. Two floats need 8 bytes, so 4 are a truncation, as is a block announced with 100 bytes,
  // while 4 bytes that are present but do not decompress are a corruption.
  const Case cases[] = {
      {"# only\n# comments\n", "LumoList<float>::get_unserialize(): Lumo header not found in serialized buffer."},
      {"1  float\n", "LumoList<float>::get_unserialize(): Lumo header not found in serialized buffer."},
      {"\n1 float\n", "LumoList<float>::get_unserialize(): Lumo header not found in serialized buffer."},
      {"0 long little_endian\n", "LumoList<float>::get_unserialize(): Unsupported pixel type 'long' defined in serialized buffer."},
      {"1 ulong\n1 1 1 1\n12345678", "LumoList<float>::get_unserialize(): Unsupported pixel type 'ulong' defined in serialized buffer."},
      {"1 unsigned_long\n", "LumoList<float>::get_unserialize(): Unsupported pixel type 'unsigned_long' defined in serialized buffer."},
      {"1 float\n1 2\n", "LumoList<float>::unserialize(): Invalid specified size (1,2,0,0) for image #0 in serialized buffer."},
      {"3 char\n1 1 1 1\na3 0 1 1\n", "LumoList<float>::unserialize(): Invalid specified size (0,0,0,0) for image #2 in serialized buffer."},
      {"-3 float\n", "LumoList<float>::get_unserialize(): Invalid image count 4294967293 declared in serialized buffer."},
      {"1 float\n2 1 1 1\n1234", "LumoList<float>::get_unserialize(): Truncated data for image #0 of size (2,1,1,1) in serialized buffer."},
      {"1 float\n2 1 1 1 #100\n1234", "LumoList<float>::get_unserialize(): Truncated data for image #0 of size (2,1,1,1) in serialized buffer."},
      {"1 float\n2 1 1 1 #4\n1234", "LumoList<float>::get_unserialize(): Corrupted compressed data for image #0 of size (2,1,1,1) in serialized buffer."},
      {"1 float\n65535 65535 65535 65535 #4\n1234", "LumoList<float>::get_unserialize(): Corrupted compressed data for image #0 of size (65535,65535,65535,65535) in serialized buffer."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(message_of<LumoArgumentException>([&] { load_buffer<float>(c.bytes); }), c.message) << c.bytes;
    // The float reader must refuse the same bytes with the same words as the byte reader.
    EXPECT_EQ(message_of<LumoArgumentException>([&] { LumoList<float>::get_unserialize(float_buffer(c.bytes)); }),
              c.message)
        << c.bytes;
  }
  EXPECT_EQ(message_of<LumoArgumentException>([] { LumoList<char>::get_unserialize(Lumo<unsigned char>()); }),
            "LumoList<char>::get_unserialize(): Specified serialized buffer is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([] { LumoList<float>::get_unserialize(Lumo<float>()); }),
            "LumoList<float>::get_unserialize(): Specified serialized buffer is (null).");
}

TEST(UnserializeFailure, EveryCutOfABufferFailsCleanly) {
  // Every proper prefix of a valid buffer lacks some of what its header announces, so each one
  // raises the reader's exception; the sanitizer build also checks that nothing past the end is
  // ever touched.
  LumoList<unsigned short> list(3);
  list[0].assign(3, 2, 1, 1, 7);
  // The last image has pixels, so even a buffer one byte short lacks some of its data. An empty
  // last image would not give that certainty.
  list[2].assign(2, 2, 1, 1, 9);
  lumo::silent_exceptions quiet;
  for (const bool is_compressed : {false, true}) {
    const std::string bytes = bytes_of(list.get_serialize(is_compressed));
    // The loop starts at 1 because an empty buffer is a case of its own, and stops before the full
    // size, which is valid.
    for (std::size_t n = 1; n < bytes.size(); ++n) {
      const Lumo<unsigned char> cut = buffer_of(bytes.substr(0, n));
      EXPECT_THROW(LumoList<unsigned short>::get_unserialize(cut), LumoArgumentException)
          << n << " of " << bytes.size() << " bytes, compressed " << is_compressed;
      EXPECT_THROW(LumoList<float>::get_unserialize(float_buffer(bytes.substr(0, n))), LumoArgumentException)
          << n << " of " << bytes.size() << " bytes, compressed " << is_compressed;
    }
  }
}
