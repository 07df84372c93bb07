// PNG files: the writer's headers and samples for every pixel type, hand-made files of every
// colour type and depth, round trips and damaged files.
#include <dirent.h>
#include <zlib.h>

#include <algorithm>

#include <functional>
#include <vector>

#include "io/io_helpers.h"

namespace {

using namespace io_test;
using bytes = std::vector<unsigned char>;

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string &folder) {
  // A folder that cannot be opened gives an empty list. The names are sorted at the end because
  // readdir returns them in no fixed order.
  std::vector<std::string> names;
  if (DIR *const d = opendir(folder.c_str())) {
    while (const dirent *const e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A plain PNG encoder and decoder of the test's own, independent of the code under test.
void put32(bytes &b, std::uint32_t v) {
  // PNG stores integers most significant byte first: 258 becomes 00 00 01 02.
  for (int k = 3; k >= 0; --k) b.push_back((unsigned char)(v >> (8 * k)));
}
// The first byte is widened before the shift, because a value of 0x80 or more moved up 24 bits
// does not fit a signed int.
std::uint32_t get32(const unsigned char *p) { return ((std::uint32_t)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The length field counts the data alone, while the checksum covers the four type letters and the
// data but not the length. That is why type and data are first joined in one buffer.
void chunk(bytes &file, const char *type, const bytes &data) {
  put32(file, (std::uint32_t)data.size());
  bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  put32(file, (std::uint32_t)crc32(0, body.data(), (uInt)body.size()));
}

bytes zipped(const bytes &raw) {
  // compressBound gives the worst case. compress then replaces n with the real length, and the
  // buffer is trimmed to it, so no spare bytes end up in the chunk.
  uLongf n = compressBound(raw.size());
  bytes out(n);
  compress(out.data(), &n, raw.data(), raw.size());
  out.resize(n);
  return out;
}

// A file from its header fields and its scanlines, each already led by its filter byte.
bytes png_file(std::uint32_t w, std::uint32_t h, int depth, int color, int interlace, const bytes &scanlines,
               const std::vector<std::pair<const char *, bytes>> &extra = {}) {
  bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bytes ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  // The two zeros are the compression and filter methods, for which PNG defines only the value 0.
  ihdr.insert(ihdr.end(), {(unsigned char)depth, (unsigned char)color, 0, 0, (unsigned char)interlace});
  chunk(file, "IHDR", ihdr);
  // Extra chunks go between the header and the data, since a palette and transparency must be
  // known before the pixels. They keep the caller's order, so PLTE has to be listed ahead of tRNS.
  for (const auto &e : extra) chunk(file, e.first, e.second);
  chunk(file, "IDAT", zipped(scanlines));
  chunk(file, "IEND", {});
  return file;
}

// Unfiltered rows (filter 0 before each) of byte-aligned pixels.
bytes plain_rows(const std::vector<bytes> &rows) {
  // The rows {1,2} and {3,4} become 0 1 2 0 3 4. For depths under 8 bits the caller passes bytes
  // with the samples already packed.
  bytes all;
  for (const bytes &r : rows) {
    all.push_back(0);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

// The seven Adam7 passes of a picture of pixels of bpp bytes, rows given whole.
bytes interlaced_rows(const std::vector<bytes> &rows, unsigned int w, unsigned int bpp) {
  // Pass p takes the pixels that start at (x0, y0) and repeat every dx columns and dy rows. For a
  // width of 9 the first pass takes columns 0 and 8.
  static const unsigned int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
  static const unsigned int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  bytes all;
  for (int p = 0; p < 7; ++p) {
    // A pass without columns contributes nothing at all, not even filter bytes. At width 1 this
    // drops the passes that start at columns 4, 2 and 1. Passes without rows need no test, as the
    // loop below does not run.
    if (x0[p] >= w) continue;
    for (unsigned int y = y0[p]; y < rows.size(); y += dy[p]) {
      all.push_back(0);
      for (unsigned int x = x0[p]; x < w; x += dx[p])
        all.insert(all.end(), rows[y].begin() + x * bpp, rows[y].begin() + (x + 1) * bpp);
    }
  }
  return all;
}

// What decode finds in a file. Samples are kept as stored, pixel by pixel with channels
// interleaved, so they can be compared without going through the library's reader.
struct decoded {
  std::uint32_t width = 0, height = 0;
  int depth = 0, color = 0, interlace = 0;
  std::vector<std::string> chunks;
  std::vector<unsigned int> samples;  // in file order
};

// Picks the neighbour closest to a + b - c, where ties prefer a, then b, as the PNG standard
// demands; another tie order would decode different pixels. For a = 10, b = 20, c = 15 the
// estimate is 15, so c is returned.
unsigned char paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (unsigned char)(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Reads a non-interlaced file of 8 or 16 bits as written by the writer.
decoded decode(const std::string &file) {
  decoded d;
  const unsigned char *const p = (const unsigned char *)file.data();
  EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  bytes idat;
  // A chunk without data takes 12 bytes: length, type and checksum. The condition keeps the length
  // and type inside the string, and the step adds the data length to those 12.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t n = get32(p + at);
    const std::string type = file.substr(at + 4, 4);
    d.chunks.push_back(type);
    if (type == "IHDR") {
      // The data begins 8 bytes into the chunk, so width is at 8, height at 12, depth at 16,
      // colour type at 17 and the interlace flag at 20.
      d.width = get32(p + at + 8);
      d.height = get32(p + at + 12);
      d.depth = p[at + 16];
      d.color = p[at + 17];
      d.interlace = p[at + 20];
    } else if (type == "IDAT") {
      // The data chunks of a file form one compressed stream, so they are joined before anything
      // is inflated.
      idat.insert(idat.end(), p + at + 8, p + at + 8 + n);
    }
    at += 12 + n;
  }
  // Channels for each colour type: 1 for gray, 3 for RGB, 2 for gray with alpha, 4 for RGBA. The
  // zeros stand for types this decoder does not handle, palettes among them.
  static const int samples_of[7] = {1, 0, 3, 0, 2, 0, 4};
  // Filters work on bytes a whole pixel apart, so bpp counts bytes: 16-bit RGB gives 3 * 16 / 8 =
  // 6.
  const unsigned int bpp = samples_of[d.color] * d.depth / 8, stride = d.width * bpp;
  // One more byte per row for the filter type in front of it.
  bytes raw((stride + 1) * d.height);
  uLongf n = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &n, idat.data(), idat.size()), Z_OK);
  // The row above the first one counts as zeros, which the initial prev provides.
  bytes prev(stride, 0), row(stride);
  for (unsigned int y = 0; y < d.height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char *const in = &raw[y * (stride + 1) + 1];
    for (unsigned int i = 0; i < stride; ++i) {
      // Left, above and upper left are taken from bytes already restored, not from the filtered
      // input, so the row must be rebuilt from left to right. Bytes with no pixel to their left
      // use 0.
      const int a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      const int pred = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
      // The cast keeps the sum modulo 256, which undoes the writer's subtraction.
      row[i] = (unsigned char)(in[i] + pred);
    }
    // Steps one sample at a time; at 16 bits the bytes 01 02 join to 258.
    for (unsigned int i = 0; i < stride; i += d.depth / 8)
      d.samples.push_back(d.depth == 16 ? (row[i] << 8) | row[i + 1] : row[i]);
    prev = row;
  }
  return d;
}

// Values are laid out in memory order, whole channel planes one after another, and pixels without
// a value stay zero. There may be fewer values than pixels but not more, since they are written
// straight into the data.
template<typename T>
Lumo<T> image_of(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const std::vector<double> &values) {
  Lumo<T> img(w, h, d, s, (T)0);
  for (std::size_t i = 0; i < values.size(); ++i) img._data[i] = lumo::value_cast<T>(values[i]);
  return img;
}

// Saves an image of type T made of the values, returns the console text.
template<typename T>
std::string save_as(const std::string &path, unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                    const std::vector<double> &values, unsigned int bytes_per_value) {
  const Lumo<T> img = image_of<T>(w, h, d, s, values);
  // The capture starts once the image exists, so the returned text holds what the save printed.
  ConsoleCapture console;
  img._save_png(nullptr, path.c_str(), bytes_per_value);
  return console.text();
}

using saver = std::string (*)(const std::string &, unsigned int, unsigned int, unsigned int, unsigned int,
                              const std::vector<double> &, unsigned int);

TEST(PngWriter, HeaderAndSamplesByPixelTypeValuesAndChannels) {
  const double nan = std::nan("");
  // One saved image and what its file must hold. The values are given plane by plane, whereas the
  // samples are listed in file order, pixel by pixel.
  struct row {
    const char *what;
    saver save;
    unsigned int w, h, d, s;
    std::vector<double> values;
    // 0 lets the writer choose the depth from the values; 1 and 2 force 8 and 16 bits.
    unsigned int bytes_per_value;
    int depth, color;
    std::vector<unsigned int> samples;
    std::vector<std::string> warnings;  // pieces of the console text, in order
  };
  const std::string overflow = "probable type overflow";
  // The depth follows the range of the values: 255.9 is cut to 255 and stays in 8 bits, 256 moves
  // to 16. Values that do not fit keep their low bits: 70000 - 65536 = 4464, 300 - 256 = 44, and
  // -1.5 is cut to -1 and stored as 255. Both slices count for the range, so 1000 in the unsaved
  // second one still makes the file 16-bit. With two channels the planes 1,2 and 3,4 are
  // interleaved to 1 3 2 4, and a fifth channel is dropped without a warning.
  const row rows[] = {
    {"uchar 200", save_as<unsigned char>, 1, 1, 1, 1, {200}, 0, 8, 0, {200}, {}},
    {"float to 255.9", save_as<float>, 2, 1, 1, 1, {0, 255.9}, 0, 8, 0, {0, 255}, {}},
    {"float 256 takes 16 bits", save_as<float>, 2, 1, 1, 1, {255.9, 256}, 0, 16, 0, {255, 256}, {}},
    {"double negative", save_as<double>, 2, 1, 1, 1, {-1.5, 100}, 0, 8, 0, {255, 100},
     {"save_png(): Instance has pixel values in [-1.5,100], probable type overflow in file"}},
    {"float NaN and out of int32", save_as<float>, 3, 1, 1, 1, {nan, 3e9, 7}, 0, 8, 0, {0, 0, 7}, {}},
    {"ushort 258", save_as<unsigned short>, 1, 1, 1, 1, {258}, 0, 16, 0, {258}, {}},
    {"int 70000", save_as<int>, 1, 1, 1, 1, {70000}, 0, 16, 0, {4464}, {"pixel values in [70000,70000]"}},
    {"long 1 byte asked", save_as<long>, 2, 1, 1, 1, {300, 1}, 1, 8, 0, {44, 1}, {"pixel values in [1,300]"}},
    {"uint 2 bytes asked", save_as<unsigned int>, 1, 1, 1, 1, {10}, 2, 16, 0, {10}, {}},
    {"char -1", save_as<char>, 2, 1, 1, 1, {-1, 5}, 0, 8, 0, {255, 5}, {"pixel values in [-1,5]"}},
    {"short -1 in 16 bits", save_as<short>, 2, 1, 1, 1, {-1, 300}, 0, 16, 0, {65535, 300}, {overflow}},
    {"ulong gray alpha", save_as<unsigned long>, 2, 1, 1, 2, {1, 2, 3, 4}, 0, 8, 4, {1, 3, 2, 4}, {}},
    {"uchar RGB", save_as<unsigned char>, 1, 1, 1, 3, {1, 2, 3}, 0, 8, 2, {1, 2, 3}, {}},
    {"float five channels", save_as<float>, 1, 1, 1, 5, {1, 2, 3, 4, 5}, 0, 8, 6, {1, 2, 3, 4}, {}},
    {"depth 2 ranges over both slices", save_as<float>, 1, 1, 2, 1, {200, 1000}, 0, 16, 0, {200},
     {"save_png(): Instance is volumetric, only the first slice will be saved in file"}},
    {"depth 2 negative: volumetric first", save_as<int>, 1, 1, 2, 1, {5, -3}, 0, 8, 0, {5}, {"volumetric", overflow}},
    {"bool", save_as<bool>, 2, 1, 1, 1, {1, 0}, 0, 8, 0, {1, 0}, {}},
  };
  TempDir dir;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = dir.file("out.png");
    const std::string console = r.save(path, r.w, r.h, r.d, r.s, r.values, r.bytes_per_value);
    const decoded d = decode(read_file(path));
    EXPECT_EQ(d.width, r.w);
    EXPECT_EQ(d.height, r.h);
    EXPECT_EQ(d.depth, r.depth);
    EXPECT_EQ(d.color, r.color);
    EXPECT_EQ(d.interlace, 0);
    EXPECT_EQ(d.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(d.samples, r.samples);
    std::size_t at = 0;
    for (const std::string &w : r.warnings) {
      // Each search starts where the previous piece was found, so the warnings must also appear in
      // the listed order. A missing piece leaves npos, from which the later searches fail as well.
      at = console.find(w, at);
      EXPECT_NE(at, std::string::npos) << w << " in " << console;
    }
    // A row without warnings must print nothing at all.
    if (r.warnings.empty()) EXPECT_EQ(console, "");
  }
}

TEST(PngWriter, SixteenBitSamplesAreMostSignificantByteFirst) {
  TempDir dir;
  const std::string path = dir.file("a.png");
  Lumo<unsigned short>(1, 1, 1, 1, 258)._save_png(nullptr, path.c_str());
  // decode takes the first byte as the high one, so a file with swapped bytes would give 513 here.
  const decoded d = decode(read_file(path));
  EXPECT_EQ(d.samples, std::vector<unsigned int>{258});  // bytes 01 02 on disk
}

TEST(PngWriter, EmptyImagesStreamsAndRefusals) {
  TempDir dir;
  const std::string path = dir.file("e.png");
  // Old contents make the next check meaningful: saving an empty image has to empty the file, not
  // leave it alone.
  write_file(path, "old");
  Lumo<float>()._save_png(nullptr, path.c_str());
  EXPECT_EQ(read_file(path), "");

  std::FILE *const stream = std::tmpfile();
  Lumo<float>()._save_png(stream, nullptr);
  // An empty image writes nothing to a stream, so the position has not moved. The following save
  // therefore starts at the beginning.
  EXPECT_EQ(std::ftell(stream), 0);
  Lumo<unsigned char>(2, 2, 1, 1, 7)._save_png(stream, nullptr);
  EXPECT_GT(std::ftell(stream), 8);  // written there, and the stream is still open
  std::fclose(stream);

  const Lumo<float> img(1, 1, 1, 1, 1);
  // The message quotes the address of the pixels, so the expected text is built from the live
  // image.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._save_png(nullptr, nullptr); }),
            format("[instance(1,1,1,1,%p,non-shared)] Lumo<float>::save_png(): Specified filename is (null).",
                   (void *)img._data));
  // A refused bit depth leaves the file that was there, and nothing beside it.
  write_file(path, "old");
  // Three bytes would mean 24-bit samples, and PNG stops at 16.
  EXPECT_EQ(message_of<LumoIOException>([&] { img._save_png(nullptr, path.c_str(), 3); }),
            format("[instance(1,1,1,1,%p,non-shared)] Lumo<float>::save_png(): Encountered unknown fatal error in "
                   "libpng when saving file '%s'.",
                   (void *)img._data, path.c_str()));
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(message_of<LumoIOException>([&] { img._save_png(nullptr, dir.file("none/x.png").c_str()); }).empty(), false);
  // Listed after both failed saves, so a temporary file abandoned by either would show up next to
  // e.png.
  const std::vector<std::string> left = names_in(dir.path());
  EXPECT_EQ(left, std::vector<std::string>{"e.png"});
}

//----------------------------------------------------------------------
// Reader.
//----------------------------------------------------------------------
struct load_result {
  // The picture together with the bit depth reported by the loader; bits remains 0 unless the
  // loader fills it in.
  Lumo<float> img;
  unsigned int bits = 0;
};

// Goes through a real file, so the loader takes its path-based route. A load that fails passes its
// exception on to the caller.
load_result load_bytes(const bytes &file) {
  TempDir dir;
  const std::string path = dir.file("in.png");
  write_file(path, std::string(file.begin(), file.end()));
  load_result r;
  r.img._load_png(nullptr, path.c_str(), &r.bits);
  return r;
}

std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img._data, img._data + img.size()); }

TEST(PngReader, EveryColourTypeAndDepth) {
  using extras = std::vector<std::pair<const char *, bytes>>;
  // Three entries of red, green and blue: index 0 is (10,20,30), 1 is (40,50,60) and 2 is
  // (70,80,90).
  const bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  struct row {
    const char *what;
    bytes file;
    unsigned int w, h, s, bits;
    std::vector<float> values;  // channel planes
  };
  // Samples under 8 bits are unpacked from the high bits down and stretched to 0-255. 0xA0 starts
  // with the bits 1 0 1, giving 255 0 255; 0x6C starts with 1 and 2, times 85; 0x1F is 1 and 15,
  // times 17. Palette indices are looked up instead: 0x12 0x00 names entries 1, 2, 0. A tRNS chunk
  // adds an alpha plane: for gray and RGB the matching colour gets 0 and others 255, for a palette
  // the listed entries get their own alpha and the rest 255.
  const row rows[] = {
    {"gray 8", png_file(2, 1, 8, 0, 0, plain_rows({{0, 200}})), 2, 1, 1, 8, {0, 200}},
    {"gray 16", png_file(1, 1, 16, 0, 0, plain_rows({{1, 2}})), 1, 1, 1, 16, {258}},
    {"gray 1", png_file(3, 1, 1, 0, 0, plain_rows({{0xA0}})), 3, 1, 1, 1, {255, 0, 255}},
    {"gray 2", png_file(2, 1, 2, 0, 0, plain_rows({{0x6C}})), 2, 1, 1, 2, {85, 170}},
    {"gray 4", png_file(2, 1, 4, 0, 0, plain_rows({{0x1F}})), 2, 1, 1, 4, {17, 255}},
    {"gray tRNS", png_file(2, 1, 8, 0, 0, plain_rows({{5, 9}}), extras{{"tRNS", {0, 9}}}), 2, 1, 2, 8,
     {5, 9, 255, 0}},
    {"gray alpha 8", png_file(1, 1, 8, 4, 0, plain_rows({{7, 128}})), 1, 1, 2, 8, {7, 128}},
    {"gray alpha 16", png_file(1, 1, 16, 4, 0, plain_rows({{1, 0, 0, 3}})), 1, 1, 2, 16, {256, 3}},
    {"RGB 8", png_file(2, 1, 8, 2, 0, plain_rows({{1, 2, 3, 4, 5, 6}})), 2, 1, 3, 8, {1, 4, 2, 5, 3, 6}},
    {"RGB 16", png_file(1, 1, 16, 2, 0, plain_rows({{0, 1, 1, 0, 255, 255}})), 1, 1, 3, 16, {1, 256, 65535}},
    {"RGB tRNS", png_file(2, 1, 8, 2, 0, plain_rows({{1, 2, 3, 4, 5, 6}}), extras{{"tRNS", {0, 4, 0, 5, 0, 6}}}), 2,
     1, 4, 8, {1, 4, 2, 5, 3, 6, 255, 0}},
    {"RGBA 8", png_file(1, 2, 8, 6, 0, plain_rows({{1, 2, 3, 4}, {5, 6, 7, 8}})), 1, 2, 4, 8, {1, 5, 2, 6, 3, 7, 4, 8}},
    {"RGBA 16", png_file(1, 1, 16, 6, 0, plain_rows({{0, 1, 0, 2, 0, 3, 1, 4}})), 1, 1, 4, 16, {1, 2, 3, 260}},
    {"palette 4 bits", png_file(3, 1, 4, 3, 0, plain_rows({{0x12, 0x00}}), extras{{"PLTE", palette}}), 3, 1, 3, 4,
     {40, 70, 10, 50, 80, 20, 60, 90, 30}},
    {"palette 8 bits tRNS", png_file(2, 1, 8, 3, 0, plain_rows({{0, 2}}), extras{{"PLTE", palette}, {"tRNS", {17}}}),
     2, 1, 4, 8, {10, 70, 20, 80, 30, 90, 17, 255}},
    {"palette 1 bit", png_file(2, 1, 1, 3, 0, plain_rows({{0x40}}), extras{{"PLTE", palette}}), 2, 1, 3, 1,
     {10, 40, 20, 50, 30, 60}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const load_result got = load_bytes(r.file);
    EXPECT_EQ(got.img._width, r.w);
    EXPECT_EQ(got.img._height, r.h);
    EXPECT_EQ(got.img._depth, 1U);
    EXPECT_EQ(got.img._spectrum, r.s);
    // The depth reported is the one stored in the file, so 1-bit gray gives 1 although its values
    // were stretched to 0 and 255.
    EXPECT_EQ(got.bits, r.bits);
    EXPECT_EQ(values_of(got.img), r.values);
  }
}

TEST(PngReader, InterlacedFilesGiveTheSamePicture) {
  // 8-bit gray and 16-bit RGB, sizes that leave some passes empty and others partial.
  for (const auto &shape : std::vector<std::pair<int, unsigned int>>{{0, 1}, {2, 6}}) {
    const int color = shape.first;
    // Bytes a pixel: 1 for gray, 6 for three 16-bit channels.
    const unsigned int bpp = shape.second;
    for (unsigned int w : {1U, 3U, 9U})
      for (unsigned int h : {1U, 5U, 10U}) {
        SCOPED_TRACE(format("colour %d, %ux%u", color, w, h));
        std::vector<bytes> rows(h, bytes(w * bpp));
        // Neighbouring bytes and rows differ under this pattern, so a pixel put in the wrong place
        // by a pass is noticed.
        for (unsigned int y = 0; y < h; ++y)
          for (unsigned int i = 0; i < w * bpp; ++i) rows[y][i] = (unsigned char)(y * 31 + i * 7 + 1);
        const int depth = bpp == 1 ? 8 : 16;
        const load_result plain = load_bytes(png_file(w, h, depth, color, 0, plain_rows(rows)));
        // The same rows go into both files, and only the order of the pixels and the header flag
        // differ. The plain file thus serves as the expected result.
        const load_result interlaced = load_bytes(png_file(w, h, depth, color, 1, interlaced_rows(rows, w, bpp)));
        EXPECT_EQ(values_of(interlaced.img), values_of(plain.img));
        EXPECT_EQ(interlaced.img._spectrum, plain.img._spectrum);
      }
  }
}

TEST(PngReader, RoundTripsOfTheWriter) {
  TempDir dir;
  const std::string path = dir.file("r.png");
  for (unsigned int s = 1; s <= 4; ++s)
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(format("%u channels, %s", s, wide ? "16 bits" : "8 bits"));
      Lumo<float> img(5, 3, 1, s);
      // The values decide the depth. The narrow pattern stays below 256, while the wide one
      // already reaches 270 at i = 7, which makes the writer choose 16 bits. Whole numbers come
      // back exactly, so the comparison allows no tolerance.
      for (std::uint64_t i = 0; i < img.size(); ++i) img._data[i] = (float)((i * 37 + 11) % (wide ? 60000 : 256));
      img._save_png(nullptr, path.c_str());
      Lumo<float> back;
      back._load_png(nullptr, path.c_str());
      EXPECT_TRUE(back.is_sameXYZC(img));
      EXPECT_EQ(values_of(back), values_of(img));
    }
}

// Rows are converted and decoded in strips of a few megabytes, spread over all threads: a
// picture of several strips, an odd last one included, gives the same file and reads the same
// on every thread count.
TEST(PngCodec, StripsOfRowsOnEveryThreadCount) {
  TempDir dir;
  const std::string path = dir.file("strips.png");
  for (const unsigned int s : {1U, 4U}) {
    Lumo<float> img(500, 1201, 1, s);
    // Whole numbers up to 65535 are exact in a float, and many exceed 255, so the file is 16-bit
    // and no value is lost on the way back.
    for (std::uint64_t i = 0; i < img.size(); ++i) img._data[i] = (float)((i * 7919 + 13) % 65536);
    // The reference file is written in mode 0, and its bytes are what each thread count must
    // reproduce.
    lumo::_openmp_mode(0, true);
    img._save_png(nullptr, path.c_str());
    lumo::_openmp_mode(2, true);
    const std::string serial = io_test::read_file(path);
    lumo_test::parallel_guard restore;
    io_test::each_thread_count([&] {
      img._save_png(nullptr, path.c_str());
      // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of binary data.
      EXPECT_TRUE(io_test::read_file(path) == serial);
      Lumo<float> back;
      back._load_png(nullptr, path.c_str());
      // An ASSERT inside a lambda leaves only the lambda. It still prevents the comparison of
      // values for pictures of different shape.
      ASSERT_TRUE(back.is_sameXYZC(img));
      EXPECT_EQ(values_of(back), values_of(img));
    });
  }
}

TEST(PngReader, DamagedFilesLeaveTheImageAsItWas) {
  TempDir dir;
  const bytes good = png_file(4, 4, 8, 0, 0, plain_rows(std::vector<bytes>(4, bytes(4, 9))));
  bytes huge = good;  // declares 1000000 x 1000000 in a file of a few dozen bytes
  // Width sits at byte 16, after the 8-byte signature and the chunk's length and type, and height
  // follows at 20. The bytes 00 0F 42 40 make 1000000.
  huge[16] = huge[20] = 0x00;
  huge[17] = huge[21] = 0x0F;
  huge[18] = huge[22] = 0x42;
  huge[19] = huge[23] = 0x40;
  {
    // The checksum has to match the new size, or the file would be refused for a damaged header
    // and the size would not be tested. It covers the type and the 13 data bytes, 12 to 28, and is
    // stored at 29.
    bytes ihdr(huge.begin() + 12, huge.begin() + 29);
    const std::uint32_t crc = (std::uint32_t)crc32(0, ihdr.data(), (uInt)ihdr.size());
    for (int k = 0; k < 4; ++k) huge[29 + k] = (unsigned char)(crc >> (24 - 8 * k));
  }
  struct row {
    const char *what;
    std::string file;
    std::string message;  // after the instance prefix
  };
  const std::string g(good.begin(), good.end());
  // The first two files fail on the signature, before libpng is given anything to decode, hence
  // their different message. Cutting 20 bytes takes away the 12-byte end chunk, the data's
  // checksum and the last 4 compressed bytes.
  const row rows[] = {
    {"short", "\x89PN", "load_png(): Invalid PNG file '%s'."},
    {"text", "just some text, not an image", "load_png(): Invalid PNG file '%s'."},
    {"cut in its data", g.substr(0, g.size() - 20), "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
    {"bad header crc", g.substr(0, 30) + "\x00" + g.substr(31), "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
    // Its few bytes cannot inflate to the pixels announced.
    {"huge", std::string(huge.begin(), huge.end()), "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = dir.file("bad.png");
    write_file(path, r.file);
    Lumo<float> img(2, 1, 1, 1, 5);
    // Built before the load and including the pixel address, so the error must come from the
    // instance in its original state.
    const std::string prefix = format("[instance(2,1,1,1,%p,non-shared)] Lumo<float>::", (void *)img._data);
    EXPECT_EQ(message_of<LumoIOException>([&] { img._load_png(nullptr, path.c_str()); }),
              prefix + format(r.message.c_str(), path.c_str()));
    EXPECT_EQ(values_of(img), (std::vector<float>{5, 5}));
  }
  {
    // A stream of unknown length (no file behind it) is read as it comes: the image is allocated
    // from the header, and there is no memory for 10^12 values.
    std::FILE *const f = fmemopen(huge.data(), huge.size(), "rb");
    Lumo<float> img(2, 1, 1, 1, 5);
    const std::string message = message_of<LumoInstanceException>([&] { img._load_png(f, nullptr); });
    EXPECT_NE(message.find("Failed to allocate memory"), std::string::npos) << message;
    // The failed allocation must not have cost the image its earlier pixels.
    EXPECT_EQ(values_of(img), (std::vector<float>{5, 5}));
    std::fclose(f);
  }
  Lumo<float> img;
  // A default image has no pixels, and the C library on Linux prints a null pointer as (nil).
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._load_png(nullptr, nullptr); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_png(): Specified filename is (null).");
}

TEST(PngReader, SharedImagesAndStreams) {
  TempDir dir;
  const std::string path = dir.file("s.png");
  Lumo<unsigned char>(3, 1, 1, 1, 4)._save_png(nullptr, path.c_str());
  float buffer[3] = {};
  // The last argument makes the image use the caller's buffer instead of memory of its own.
  Lumo<float> same(buffer, 3, 1, 1, 1, true);
  same._load_png(nullptr, path.c_str());
  // The picture has the same shape as the shared image, so its pixels land directly in the buffer.
  EXPECT_EQ(buffer[2], 4.0f);
  float small[2] = {};
  Lumo<float> other(small, 2, 1, 1, 1, true);
  // Three pixels do not fit a shared image of two, and borrowed memory cannot be reallocated, so
  // the load is refused with a message naming assign().
  EXPECT_NE(message_of<LumoArgumentException>([&] { other._load_png(nullptr, path.c_str()); }).find("assign()"),
            std::string::npos);
  // From a stream: read from its position, left open.
  std::FILE *const f = std::fopen(path.c_str(), "rb");
  Lumo<float> img;
  img._load_png(f, nullptr);
  EXPECT_EQ(img._width, 3U);
  // Seeking succeeds only on an open stream, which shows that the loader did not close it.
  EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
  std::fclose(f);
}

}  // namespace
