// Every reader of outside data that the load dispatch calls, given a few bytes whose header
// announces a huge image: it must raise its own error with little memory taken, never allocate
// what the bytes cannot hold.
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codec_helpers.h"

using namespace lumo_library;

namespace {

// Puts the low byte first and drops whatever lies above bit 15: 30000 is 0x7530 and becomes the
// bytes 30 75.
std::string le16(unsigned int v) { return {(char)(v & 255), (char)(v >> 8 & 255)}; }
// The low half goes first, so 100000 (0x000186A0) becomes A0 86 01 00.
std::string le32(std::uint32_t v) { return le16(v & 65535) + le16(v >> 16); }

// Builds exactly 54 bytes: 14 of file header and 40 of info header, 24 of them the zeros at the
// end. The file size field counts the three bytes "abc" that callers append, so only the width,
// height and depth promise more than the file has.
std::string bmp_header(std::uint32_t w, std::uint32_t h, unsigned int bits) {
  return "BM" + le32(54 + 3) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) + le16(1) + le16(bits) +
         std::string(24, '\0');
}

// An Analyze header of 30000 x 30000 x 30000 floats, 352 bytes long with its values after it.
std::string analyze_header(unsigned int length) {
  // The four-byte length and 36 zeros put the dimensions at byte 40. They announce 30000^3 =
  // 2.7e13 floats, over 100 TB.
  std::string h = le32(length) + std::string(36, '\0') + le16(4) + le16(30000) + le16(30000) + le16(30000) + le16(1);
  // Each resize pads with zeros up to the fixed place of the next field: 70 for the value type and
  // its 32 bits, 108 for the data offset.
  h.resize(70, '\0');
  h += le16(16) + le16(32);
  h.resize(108, '\0');
  // The data offset is stored as a float and equals the header's own length, so the values start
  // right after it.
  const float offset = (float)length;
  h.append((const char *)&offset, 4);
  // With 348 nothing follows the header, as in a .hdr file of a pair; with 352 four more zero
  // bytes come before the values of a single file.
  h.resize(length, '\0');
  return h;
}

// PNG stores its integers with the high byte first, unlike the other binary headers built here.
std::string be32(std::uint32_t v) { return {(char)(v >> 24), (char)(v >> 16 & 255), (char)(v >> 8 & 255), (char)(v & 255)}; }

std::string png_chunk(const char *type, const std::string &data) {
  // The length field counts the data alone, while the checksum covers the type and the data, hence
  // the joined string. With correct checksums libpng gets past the chunks, and the read fails on
  // the missing pixels instead.
  const std::string body = type + data;
  return be32((std::uint32_t)data.size()) + body + be32((std::uint32_t)crc32(0, (const Bytef *)body.data(), (uInt)body.size()));
}

// A PNG of RGBA pixels of 8 bits whose data, two zero bytes, end at once.
std::string png_header(std::uint32_t w, std::uint32_t h, bool is_interlaced) {
  // The explicit length of 10 keeps the zero bytes inside the literal; without it the string would
  // end at the first of them, after four bytes.
  const std::string zlib_of_two_zeros("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10);
  // At 100000 x 100000 the pixels would take 4 x 10^10 bytes, and at 8000 x 8000 they would take
  // 256 MB. The two bytes in the data do not fill even one row.
  return "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", be32(w) + be32(h) + std::string{8, 6, 0, 0, (char)is_interlaced}) +
         png_chunk("IDAT", zlib_of_two_zeros) + png_chunk("IEND", "");
}

std::string gzipped(const std::string &bytes) {
  // The zeroed structure leaves the allocator fields null, which tells zlib to use its own.
  z_stream z{};
  // Adding 16 to the window size of 15 bits asks zlib for a gzip wrapper instead of its own
  // format.
  deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  // The 64 spare bytes leave room for the wrapper and for tiny input that does not shrink, so the
  // single call with Z_FINISH can complete.
  std::string out(bytes.size() + 64, '\0');
  z.next_in = (Bytef *)bytes.data();
  z.avail_in = (uInt)bytes.size();
  z.next_out = (Bytef *)&out[0];
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Promises 10^12 bytes and holds three. The plain and the gzip case share it, so both must end in
// the same reader's error.
const std::string pgm = "P5\n1000000 1000000\n255\nabc";

struct hostile_case {
  const char *name;
  std::vector<std::pair<std::string, std::string>> files;  // the first is the one read
  // Gets the full path of the first file; companion files are found by the reader itself.
  std::function<void(const char *)> read;
  const char *error;  // the start of the reader's message, after the instance prefix
  // Read through a pipe: the image is allocated from the header alone, so it is sized to fit the
  // address space given, and its memory may be taken only as the data arrive.
  bool is_piped = false;
  // An index into files. It is 1 for the par/rec cases, where the .rec file is the short one, and
  // 0 for the Analyze pair, whose message names the .hdr file.
  unsigned int named = 0;  // the file the message names
};

}  // namespace

TEST(HostileSizes, ReadersRefuseWhatTheirBytesCannotHold) {
  // Turns a reader call into a function of the path alone, run on a new empty image. The parameter
  // is a plain function pointer, so the lambdas passed in must capture nothing; the pointer is
  // copied into the result, which outlives this call.
  const auto image = [](void (*read)(Lumo<float> &, const char *)) {
    return [read](const char *path) {
      Lumo<float> img;
      read(img, path);
    };
  };
  // In most rows the data are shorter than the header says. The par/rec row of two shapes differs:
  // its 32768 bytes are exactly both volumes of 16384 values, but a common frame for them would
  // take 16384 x 16384 x 2 = 2^29 values. Checking each volume alone would not catch it.
  const std::vector<hostile_case> cases = {
      {"pgm", {{"a.pgm", pgm}}, image([](Lumo<float> &i, const char *f) { i._load_pnm(nullptr, f); }),
       "load_pnm(): File '%s' ends before the end of its data."},
      {"ppm of 16 bits", {{"a.ppm", "P6\n100000 100000\n65535\nabc"}},
       image([](Lumo<float> &i, const char *f) { i._load_pnm(nullptr, f); }),
       "load_pnm(): File '%s' ends before the end of its data."},
      {"pbm", {{"a.pbm", "P4\n4000000 4000000\nabc"}}, image([](Lumo<float> &i, const char *f) { i._load_pnm(nullptr, f); }),
       "load_pnm(): File '%s' ends before the end of its data."},
      {"pgm as text", {{"a.pgm", "P2\n100000 100000\n255\n1 2 3"}},
       image([](Lumo<float> &i, const char *f) { i._load_pnm(nullptr, f); }),
       "load_pnm(): File '%s' ends before the end of its data."},
      {"pnk volume", {{"a.pnk", "P9\n10000 10000 10000\n1\nabcd"}},
       image([](Lumo<float> &i, const char *f) { i._load_pnm(nullptr, f); }),
       "load_pnm(): File '%s' ends before the end of its data."},
      {"pfm", {{"a.pfm", "PF\n100000 100000\n-1.0\nabcd"}}, image([](Lumo<float> &i, const char *f) { i._load_pfm(nullptr, f); }),
       "load_pfm(): File '%s' ends before the end of its data."},
      {"bmp", {{"a.bmp", bmp_header(100000, 100000, 24) + "abc"}},
       image([](Lumo<float> &i, const char *f) { i._load_bmp(nullptr, f); }), "load_bmp(): File '%s' ends before its data."},
      {"bmp row of 1 GB", {{"a.bmp", bmp_header(1 << 28, 1, 32) + "abc"}},
       image([](Lumo<float> &i, const char *f) { codec_test::read_piped(io_test::read_file(f), [&](std::FILE *p) { i._load_bmp(p, nullptr); }); }),
       "load_bmp(): File '(FILE*)' ends before its data.", true},
      {"png", {{"a.png", png_header(100000, 100000, false)}},
       image([](Lumo<float> &i, const char *f) { i._load_png(nullptr, f); }),
       "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
      {"png interlaced", {{"a.png", png_header(8000, 8000, true)}},
       image([](Lumo<float> &i, const char *f) { i._load_png(nullptr, f); }),
       "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
      {"png interlaced through a pipe", {{"a.png", png_header(8000, 8000, true)}},
       image([](Lumo<float> &i, const char *f) { codec_test::read_piped(io_test::read_file(f), [&](std::FILE *p) { i._load_png(p, nullptr); }); }),
       "load_png(): Encountered unknown fatal error in libpng for file '(FILE*)'.", true},
      {"inr",
       {{"a.inr", "#INRIMAGE-4#{\nXDIM=100000\nYDIM=100000\nZDIM=1\nVDIM=1\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n##}\nabcd"}},
       image([](Lumo<float> &i, const char *f) { i._load_inr(nullptr, f, nullptr); }),
       "load_inr(): File '%s' ends before the end of its data."},
      {"pandore", {{"a.pan", "PANDORE04" + std::string(3, '\0') + le32(7) + std::string(20, '\0') + le32(1) + le32(100000) +
                                 le32(100000) + "abcd"}},
       image([](Lumo<float> &i, const char *f) { i._load_pandore(nullptr, f); }),
       "load_pandore(): File '%s' ends before its data."},
      {"analyze pair", {{"a.hdr", analyze_header(348)}, {"a.img", "abcd"}},
       image([](Lumo<float> &i, const char *f) { i._load_analyze(nullptr, f, nullptr); }),
       "load_analyze(): File '%s' ends before the end of its data."},
      {"nifti", {{"a.nii", analyze_header(352) + "abcd"}},
       image([](Lumo<float> &i, const char *f) { i._load_analyze(nullptr, f, nullptr); }),
       "load_analyze(): File '%s' ends before the end of its data."},
      {"par/rec", {{"a.par", "# header\n\n 20000000 1 1 1 0 2 0 8 0 4 4 0 1 1\n"}, {"a.rec", std::string(16, 'a')}},
       image([](Lumo<float> &i, const char *f) { i.load_parrec(f, 'c', 0); }),
       "load_parrec(): File '%s' ends before the end of its data.", false, 1},
      // Two volumes, 16384 x 1 and 1 x 16384, joined along the channels.
      {"par/rec of two shapes",
       {{"a.par", "# header\n\n 1 1 1 1 0 2 0 8 0 16384 1 0 1 1\n 1 1 1 1 0 2 0 8 0 1 16384 0 1 1\n"},
        {"a.rec", std::string(32768, 'a')}},
       image([](Lumo<float> &i, const char *f) { i.load_parrec(f, 'c', 0); }),
       "load_parrec(): File '%s' ends before the end of its data.", false, 1},
      {"lumo", {{"a.lumo", "1 float little_endian\n100000 100000 1 1\nabcd"}},
       [](const char *f) { LumoList<float>()._load_lumo(nullptr, f); },
       "load_lumo(): Truncated data for image 0 of size (100000,100000,1,1) in file '%s'."},
      {"lumoz", {{"a.lumoz", "1 float little_endian\n100000 100000 1 1 #8\nabcdefgh"}},
       [](const char *f) { LumoList<float>()._load_lumo(nullptr, f); },
       "load_lumo(): Corrupted compressed data for image 0 of size (100000,100000,1,1) in file '%s'."},
      {"ascii", {{"a.asc", "100000 100000 1 1\n1 2 3\n"}}, image([](Lumo<float> &i, const char *f) { i.load_ascii(f); }),
       "load_ascii(): File '%s' ends before its 10000000000 values."},
      // The file that gunzip writes goes through the load dispatch.
      {"gzip", {{"a.pgm.gz", gzipped(pgm)}}, image([](Lumo<float> &i, const char *f) { i.load_gzip_external(f); }),
       "load_pnm(): File '"},
  };
  for (const hostile_case &c : cases) {
    SCOPED_TRACE(c.name);
    io_test::TempDir dir;
    // The whole set is written before the read, since a reader given a.par or a.hdr looks for its
    // companion in the same folder.
    for (const auto &file : c.files) io_test::write_file(dir.file(file.first), file.second);
    const std::string path = dir.file(c.files[0].first);
    // The bound is 512 MB, or 8 GB for the piped cases. The 64-bit cast is needed because 8192 <<
    // 20 is 2^33, too large for a 32-bit int.
    const codec_test::bounded_run run =
        codec_test::run_bounded([&] { c.read(path.c_str()); }, std::uint64_t(c.is_piped ? 8192 : 512) << 20);
    EXPECT_TRUE(run.is_io_error) << run.message;
    // Without an io error there is no reader message to compare, so the loop goes on to the next
    // case.
    if (!run.is_io_error) continue;
    // The folder is new for each case, so the name can be filled in only here. The piped messages
    // and the gzip one have no %s and take no name.
    const std::string error = lumo_test::format(c.error, dir.file(c.files[c.named].first).c_str());
    // Searching from "::" skips the instance prefix and allows text after the match. The gzip case
    // needs that, because its expected text stops before the name of the unpacked file.
    EXPECT_NE(run.message.find("::" + error), std::string::npos) << run.message;
    // Under AddressSanitizer, an image allocated from a piped header has a shadow of an eighth of
    // its size, resident at once.
    if (codec_test::is_address_space_bounded || !c.is_piped) EXPECT_LT(run.peak_growth_kb, 64 << 10);
  }
}
