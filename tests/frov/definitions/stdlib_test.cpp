// The embedded standard library: its stored form, its one decompression and its definitions.
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frov/definitions/stdlib_data.h"
#include "frov/interpreter_fixtures.h"
#include "frov/library_files.h"

using namespace frov_test;

TEST(StandardLibrary, StoredAsACompressedSerializedBuffer) {
  const std::string bytes((const char *)frov_stdlib::data, frov_stdlib::size);
  std::smatch m;
  // The header gives one image of characters, its four dimensions and, after the hash sign, the
  // byte length of the compressed block. ASSERT stops the test on a mismatch, since the groups
  // read below would be empty.
  ASSERT_TRUE(std::regex_search(bytes, m, std::regex("^1 char little_endian\n1 ([0-9]+) 1 1 #([0-9]+)\n")));
  const unsigned long rows = std::stoul(m[1]), block = std::stoul(m[2]);
  // Header and block must fill the array exactly, with no bytes left over.
  EXPECT_EQ(m.length(0) + block, bytes.size());
  // The stored text has one character more than the files, its terminating zero.
  EXPECT_EQ(rows, library_files_text().size() + 1);
}

TEST(StandardLibrary, DecompressedOnceIntoTheSharedText) {
  Lumo<char> &text = frov::decompress_stdlib();
  EXPECT_EQ(&text, &frov::stdlib);
  // A second call returns the same object, so pointers into the text stay usable across calls.
  EXPECT_EQ(&frov::decompress_stdlib(), &text);
  ASSERT_FALSE(text.is_empty());
  EXPECT_EQ(text._width, 1U);
  // The zero at the end lets the text be read as a C string, as the comparisons below do.
  EXPECT_EQ(text._data[text.size() - 1], 0);
  EXPECT_EQ(std::strncmp(text._data, "#@frov", 6), 0);
  EXPECT_EQ(std::string(text._data), library_files_text());
}

TEST(StandardLibrary, EveryDefinitionReachesTheTables) {
  const std::string text = library_files_text();
  std::set<std::string> defined;
  // Rebuilds the expected names independently of the parser: optional spaces, an identifier, then
  // a colon.
  const std::regex definition("^[ ]*([a-zA-Z_][a-zA-Z0-9_]*)[ ]*:");
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    std::smatch m;
    // An empty line is fine here, because index 0 of an empty std::string yields a zero character.
    if (line[0] != '#' && std::regex_search(line, m, definition)) defined.insert(m[1]);
    // The last line may lack a newline; jumping to the end of the text then stops the loop, where
    // npos + 1 would wrap to 0 and start again.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  ASSERT_FALSE(defined.empty());
  frov interpreter;
  std::set<std::string> stored;
  for (unsigned int s = 0; s < 128; ++s)
    for (const Lumo<char> &name : interpreter.command_names[s]) stored.insert(name._data);
  // Comparing sets catches both a lost definition and an unexpected one, while a command defined
  // twice counts once.
  EXPECT_EQ(stored, defined);
}

TEST(StandardLibrary, BuffersThatHoldNoLibraryAreRefused) {
  const char *const not_a_buffer = "plain text";
  EXPECT_THROW(frov_stdlib::unserialize_text((const unsigned char *)not_a_buffer, (unsigned int)std::strlen(not_a_buffer)),
               lumo_library::LumoException);
  // A text without its terminating zero, and a list of two texts.
  LumoList<char> one, two;
  Lumo<char>("abc", 1, 3).move_to(one);
  Lumo<char>("abc", 1, 4).move_to(two);
  Lumo<char>("abc", 1, 4).move_to(two);
  for (const LumoList<char> *list : {&one, &two}) {
    const Lumo<unsigned char> buffer = list->get_serialize(true);
    // Both buffers are well formed, so it is the check on their content that must throw.
    EXPECT_THROW(frov_stdlib::unserialize_text(buffer._data, (unsigned int)buffer.size()), lumo_library::LumoException);
  }
  LumoList<char> good;
  Lumo<char>("abc", 1, 4).move_to(good);
  const Lumo<unsigned char> buffer = good.get_serialize(false);
  EXPECT_STREQ(frov_stdlib::unserialize_text(buffer._data, (unsigned int)buffer.size())._data, "abc");
}

TEST(StandardLibraryDeathTest, ThreadsConstructingAtOnceShareOneDecompression) {
  // This style runs the test binary again for the child process, so the library has not been
  // decompressed there by an earlier test and the threads really compete for it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<std::thread> threads;
        std::vector<const char *> texts(8, nullptr);
        std::vector<unsigned int> counts(8, 0);
        for (unsigned int k = 0; k < 8; ++k)
          threads.emplace_back([&, k] {
            frov interpreter;
            // Each thread writes only its own element of the vectors, so they need no lock. Equal
            // pointers then show one shared text, and equal nonzero counts show that every
            // interpreter was filled from it.
            texts[k] = frov::decompress_stdlib()._data;
            for (unsigned int s = 0; s < 128; ++s) counts[k] += interpreter.command_names[s]._count;
          });
        for (std::thread &t : threads) t.join();
        bool same = true;
        for (unsigned int k = 0; k < 8; ++k) same = same && texts[k] == texts[0] && counts[k] == counts[0] && counts[k];
        std::exit(same ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
