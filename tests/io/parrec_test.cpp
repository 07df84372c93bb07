// PAR/REC data sets: names, the header and image lines, grouping, rescaling, and damaged data sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codec_helpers.h"

using namespace lumo_library;

namespace {

// An image line: slice number, bits, width, height, RI, RS, SS among fourteen numbers and more.
std::string image_line(unsigned int slice, unsigned int bits, unsigned int w, unsigned int h, float ri = 0, float rs = 1,
                       float ss = 1) {
  return lumo_test::format("  %u 1 1 1 0 2 0 %u 0 %u %u %g %g %g 70 1.5 7\n", slice, bits, w, h, ri, rs, ss);
}

// The line after the comments ends the header and is never read as an image line.
const std::string par_header = "# === DATA DESCRIPTION FILE ===\n.    Patient name : x\n# slice bits ...\n#\n\n";

template<typename V> std::string values(std::initializer_list<V> v) { return codec_test::bytes_of<V>(v); }

struct data_set {
  io_test::TempDir dir;
  std::string par, rec;
  data_set(const std::string &description, const std::string &data, const std::string &body = "scan",
           const char *par_ext = "par", const char *rec_ext = "rec")
      : par(dir.file(body + "." + par_ext)), rec(dir.file(body + "." + rec_ext)) {
    io_test::write_file(par, description);
    io_test::write_file(rec, data);
  }
};

std::vector<float> plane_values(const Lumo<float> &img) { return lumo_test::values_of(img); }

}  // namespace

TEST(ParRecReader, VolumesGroupsAndRescaling) {
  // Two volumes of three 2x2 slices, 16 bits, listed volume after volume.
  std::string description = par_header, data;
  for (unsigned int v = 0; v < 2; ++v)
    for (unsigned int s = 1; s <= 3; ++s) {
      description += image_line(s, 16, 2, 2);
      for (unsigned int k = 0; k < 4; ++k) data += values<std::uint16_t>({(std::uint16_t)(100 * v + 10 * s + k)});
    }
  description += "\n# === END OF DATA DESCRIPTION FILE ===\n";
  const data_set set(description, data);
  LumoList<float> list;
  list.load_parrec(set.par.c_str());
  ASSERT_EQ(list.size(), 2u);
  for (unsigned int v = 0; v < 2; ++v) {
    EXPECT_EQ(list[v].width(), 2);
    EXPECT_EQ(list[v].depth(), 3);
    EXPECT_EQ(list[v](1, 1, 2), (float)(100 * v + 33));
  }
  // Through the other name of the pair, and joined along channels by the image reader.
  Lumo<float> img;
  img.load_parrec(set.rec.c_str(), 'c', 0);
  EXPECT_EQ(img.depth(), 3);
  EXPECT_EQ(img.spectrum(), 2);
  EXPECT_EQ(img(0, 0, 0, 1), 110.0f);

  struct set_case {
    const char *name;
    std::string description, data;
    std::vector<std::vector<float>> images;  // the values of each image
    std::vector<unsigned int> depths;
  };
  const std::vector<set_case> cases = {
      {"rescaled 8 bits", par_header + image_line(1, 8, 1, 1, -10, 2, 0.5f), "\xc8", {{390}}, {1}},
      {"32 bits", par_header + image_line(1, 32, 2, 1), values<std::uint32_t>({7, 4000000001U}), {{7, 4000000000.0f}}, {1}},
      {"slices listed 3, 2, 1", par_header + image_line(3, 8, 1, 1) + image_line(2, 8, 1, 1) + image_line(1, 8, 1, 1), "abc",
       {{0, 0, 97}, {0, 98}, {99}}, {3, 2, 1}},
      {"interleaved volumes", par_header + image_line(1, 8, 1, 1) + image_line(1, 8, 1, 1) + image_line(2, 8, 1, 1) +
                                  image_line(2, 8, 1, 1), "abcd", {{97, 99}, {98, 100}}, {2, 2}},
      // A smaller slice fills only its own corner; a skipped slice number leaves its plane 0.
      {"slices of two sizes", par_header + image_line(1, 8, 2, 2) + image_line(3, 8, 1, 1), "abcde",
       {{97, 98, 99, 100, 0, 0, 0, 0, 101, 0, 0, 0}}, {3}},
      // Blank lines pass; a line of fewer than fourteen numbers takes the rest from the next.
      {"numbers across lines", par_header + "\n  1 1 1 1 0 2 0 8 0\n 1 1 0 1 1\n\n", "z", {{122}}, {1}},
      // An empty line after a skipped header line ends the header, as a line of blanks would.
      {"empty line ends the header", "# header\n\n" + image_line(1, 8, 1, 1), "z", {{122}}, {1}},
      {"blank line ends the header", "# header\n   \n" + image_line(1, 8, 1, 1), "z", {{122}}, {1}},
  };
  for (const set_case &c : cases) {
    SCOPED_TRACE(c.name);
    const data_set s(c.description, c.data);
    LumoList<float> l;
    l.load_parrec(s.par.c_str());
    ASSERT_EQ(l.size(), c.images.size());
    for (unsigned int k = 0; k < l.size(); ++k) {
      EXPECT_EQ(plane_values(l[k]), c.images[k]) << k;
      EXPECT_EQ((unsigned)l[k].depth(), c.depths[k]);
    }
  }
}

TEST(ParRecReader, NamesAndListsOnEntry) {
  const std::string description = par_header + image_line(1, 8, 1, 1);
  for (const auto &ext : std::vector<std::pair<const char *, const char *>>{{"par", "rec"}, {"PAR", "REC"}}) {
    const data_set set(description, "A", "scan", ext.first, ext.second);
    for (const std::string &name : {set.par, set.rec}) {
      SCOPED_TRACE(name);
      // A list holding images on entry holds the data set's alone afterwards.
      LumoList<float> list(3);
      list.load_parrec(name.c_str());
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(plane_values(list[0]), (std::vector<float>{65}));
    }
  }
  const data_set mixed(description, "A", "scan", "Par", "Rec");
  LumoList<float> list;
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { list.load_parrec(mixed.par.c_str()); }),
            "lumo::fopen(): Failed to open file '' with mode 'r'.");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { list.load_parrec(nullptr); }),
            lumo_test::format("[instance(0,0,%p)] LumoList<float>::load_parrec(): Specified filename is (null).", (void *)nullptr));
}

TEST(ParRecReader, DamagedSetsLeaveTheList) {
  struct error_case {
    const char *name;
    std::string description, data, message;
    bool names_data;  // the message names the data file, else the name given
  };
  const std::vector<error_case> cases = {
      {"no image line", par_header + "# end\n", "abc", "load_parrec(): Failed to recognize valid PAR-REC data in file '%s'.", false},
      {"the line that ends the header", image_line(1, 8, 1, 1), "a",
       "load_parrec(): Failed to recognize valid PAR-REC data in file '%s'.", false},
      {"12 bits", par_header + image_line(1, 12, 1, 1), "ab", "load_parrec(): Unsupported 12-bits pixel type for file '%s'.", false},
      {"slice 0", par_header + image_line(0, 8, 1, 1), "a", "load_parrec(): Invalid slice number 0 in file '%s'.", false},
      {"short data", par_header + image_line(1, 16, 2, 2), "abcdef", "load_parrec(): File '%s' ends before the end of its data.",
       true},
      {"terabytes announced", par_header + image_line(1, 32, 65536, 65536), "abcd",
       "load_parrec(): File '%s' ends before the end of its data.", true},
      // Planes that the data file cannot fill are zeros that only the description announces.
      {"20 million planes announced", par_header + image_line(20000000, 8, 4, 4), std::string(16, 'a'),
       "load_parrec(): File '%s' ends before the end of its data.", true},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.name);
    const data_set set(c.description, c.data);
    LumoList<float> list(1, 1, 1, 1, 1, {5.0});
    const std::string prefix = lumo_test::format("[instance(%u,%u,%p)] LumoList<float>::", list.size(), list.capacity(),
                                                 (void *)list.images());
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { list.load_parrec(set.par.c_str()); }),
              prefix + lumo_test::format(c.message.c_str(), (c.names_data ? set.rec : set.par).c_str()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(plane_values(list[0]), (std::vector<float>{5}));
  }
  io_test::TempDir dir;
  io_test::write_file(dir.file("alone.par"), par_header);
  LumoList<float> list;
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { list.load_parrec(dir.file("alone.par").c_str()); }),
            "lumo::fopen(): Failed to open file '" + dir.file("alone.rec") + "' with mode 'rb'.");
}
