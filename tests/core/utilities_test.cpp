// Random generator, timer, byte-count texts, text helpers and numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lumo/lumo.h"

using namespace lumo_library;

TEST(Random, FirstDrawFollowsTheDocumentedStep) {
  // Reseeding with the start value gives the same sequence a fresh process starts with.
  EXPECT_EQ(lumo::_rand(0xB16B00B5U, true), 0xB16B00B5U & 0xFFFFFFU);
  const std::uint64_t next = 0xB16B00B5ULL * 1103515245ULL + 12345U;
  EXPECT_EQ(lumo::_rand(), (unsigned int)(next & 0xFFFFFF));
  EXPECT_EQ(lumo::_rand(), (unsigned int)((next * 1103515245ULL + 12345U) & 0xFFFFFF));
}

TEST(Random, ImageRandRangeAndReversedBounds) {
  lumo::_rand(1234, true);
  Lumo<float> img(64, 64);
  // Equal bounds must give exactly that value, and the reversed bounds below must still give
  // values within [0, 1].
  img.rand(5, 5);
  for (float v : img) EXPECT_EQ(v, 5.0f);
  img.rand(1, 0);
  for (float v : img) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  const Lumo<float> copy = img.get_rand(-2, 2);
  for (float v : copy) {
    EXPECT_GE(v, -2.0f);
    EXPECT_LE(v, 2.0f);
  }
}

TEST(Random, GaussianDrawsHaveUnitVariance) {
  lumo::_rand(99, true);
  double sum = 0, sum2 = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double g = lumo::grand();
    sum += g;
    sum2 += g * g;
  }
  // With 20000 draws the standard error is about 0.007 for the mean and 0.01 for the variance, so
  // 0.05 leaves at least five of them.
  EXPECT_NEAR(sum / n, 0.0, 0.05);
  EXPECT_NEAR(sum2 / n, 1.0, 0.05);
}

TEST(ByteCounts, Texts) {
  // Below 1024 the exact count is shown, with the singular for 0 and 1; from there on one decimal
  // in units of 1024, so 1536 gives 1.5 Kio.
  const struct { std::uint64_t n; const char *text; } cases[] = {
    {0, "0 byte"}, {1, "1 byte"}, {2, "2 bytes"}, {1023, "1023 bytes"}, {1024, "1.0 Kio"},
    {1536, "1.5 Kio"}, {1048576, "1.0 Mio"}, {1073741824, "1.0 Gio"},
  };
  for (const auto &c : cases) EXPECT_STREQ(lumo::strbuffersize(c.n), c.text) << c.n;
}

TEST(ByteCounts, ThreadsDoNotSeeEachOthersText) {
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &failures] {
      // Each thread expects a different count, 2 to 9 bytes, so text left by another thread would
      // not match. Each also counts failures in its own element, which needs no lock.
      const std::uint64_t n = 2 + t;
      char expected[32];
      std::snprintf(expected, sizeof(expected), "%lu bytes", (unsigned long)n);
      for (int i = 0; i < 2000; ++i)
        if (std::strcmp(lumo::strbuffersize(n), expected)) ++failures[t];
    });
  // The counts may be read only after the joins, when no thread writes them any more.
  for (auto &th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(Texts, CaseInsensitiveComparisons) {
  EXPECT_EQ(lumo::strcasecmp("ABC", "abc"), 0);
  EXPECT_LT(lumo::strcasecmp("abc", "abcd"), 0);
  EXPECT_GT(lumo::strcasecmp("abd", "ABC"), 0);
  EXPECT_EQ(lumo::strcasecmp(nullptr, nullptr), 0);
  EXPECT_EQ(lumo::strcasecmp(nullptr, "a"), -1);
  // Six characters leave the x out; in the next line the seventh compares the terminator with x
  // and the texts differ.
  EXPECT_EQ(lumo::strncasecmp("REPEATx", "repeat", 6), 0);
  EXPECT_NE(lumo::strncasecmp("REPEAT", "repeatx", 7), 0);
}

TEST(Texts, Ellipsize) {
  char text[32];
  std::strcpy(text, "abcdefghijkl");
  // The limit includes the five characters of the mark. Of 10, five remain, three for the start
  // and two for the end; with 11 below, the split is 3 and 3.
  EXPECT_STREQ(lumo::strellipsize(text, 10, false), "abc(...)kl");
  std::strcpy(text, "abcdefghijkl");
  EXPECT_STREQ(lumo::strellipsize(text, 10, true), "abcde(...)");
  std::strcpy(text, "abcdefghijkl");
  // A limit shorter than the mark still gives the whole mark, so the result can be longer than the
  // limit and the buffer must have room for it.
  EXPECT_STREQ(lumo::strellipsize(text, 3, true), "(...)");
  std::strcpy(text, "short");
  EXPECT_STREQ(lumo::strellipsize(text, 10, true), "short");
  char res[16];
  EXPECT_STREQ(lumo::strellipsize("abcdefghijkl", res, 11, false), "abc(...)jkl");
  EXPECT_STREQ(lumo::strellipsize("abc", res, 11, false), "abc");
  EXPECT_EQ(lumo::strellipsize((char *)nullptr, 10, true), nullptr);
}

TEST(Texts, Pare) {
  // Symmetric paring removes a delimiter only when both ends have it, and iterative paring repeats
  // until nothing more comes off. The byte 0x80 is pared like a blank, and the result tells
  // whether the text changed.
  const struct {
    const char *in;
    int delimiter;  // -1: blanks
    bool symmetric, iterative;
    const char *out;
    bool changed;
  } cases[] = {
    {"'abc'", '\'', true, false, "abc", true},
    {"'abc", '\'', true, false, "'abc", false},
    {"'abc", '\'', false, false, "abc", true},
    {"''abc''", '\'', true, true, "abc", true},
    {"''abc''", '\'', true, false, "'abc'", true},
    {"  abc \t", -1, false, true, "abc", true},
    {"abc\x80", -1, false, false, "abc", true},
    {"abc", -1, false, true, "abc", false},
    {"   ", -1, false, true, "", true},
    {"''", '\'', true, false, "", true},
    {"", -1, false, true, "", false},
  };
  for (const auto &c : cases) {
    // The paring edits the text in place, so each case is copied from its literal into a writable
    // buffer.
    char text[32];
    std::strcpy(text, c.in);
    const bool changed = c.delimiter < 0 ? lumo::strpare(text, c.symmetric, c.iterative)
                                         : lumo::strpare(text, (char)c.delimiter, c.symmetric, c.iterative);
    EXPECT_STREQ(text, c.out) << "'" << c.in << "'";
    EXPECT_EQ(changed, c.changed) << "'" << c.in << "'";
  }
}

TEST(Texts, Unescape) {
  // Unknown escapes lose only their backslash, and so does a lone one at the end. Octal 101 is 65,
  // the letter A; "\0101" is read with all four digits, while "\x4g" stops at the first character
  // that is not a hex digit.
  const struct { const char *in, *out; } cases[] = {
    {"a\\tb", "a\tb"}, {"\\101", "A"}, {"\\q", "q"}, {"end\\", "end"}, {"\\x41\\x62", "Ab"},
    {"\\\\\\'\\\"\\?", "\\'\"?"}, {"\\n\\r\\e", "\n\r\033"}, {"\\x4g", "\x04g"}, {"\\0101", "A"},
  };
  for (const auto &c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    lumo::strunescape(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
  // "\x" without digits follows the rule of any other character.
  char text[16];
  std::strcpy(text, "\\101\\xz");
  lumo::strunescape(text);
  EXPECT_STREQ(text, "Axz");
}

TEST(Numbers, Fibonacci) {
  EXPECT_TRUE(std::isnan(lumo::fibonacci(-1)));
  EXPECT_EQ(lumo::fibonacci(0), 1);
  EXPECT_EQ(lumo::fibonacci(2), 1);
  EXPECT_EQ(lumo::fibonacci(3), 2);
  // Exact integers against plain 64-bit addition up to the 93rd number.
  std::uint64_t a = 1, b = 1;
  // The 93rd number is the last that fits 64 unsigned bits. From the 79th on the values exceed
  // 2^53, so the comparison is with the nearest double.
  for (int n = 3; n <= 93; ++n) {
    const std::uint64_t c = a + b;
    a = b;
    b = c;
    EXPECT_EQ(lumo::fibonacci(n), (double)c) << n;
  }
  EXPECT_EQ(lumo::fibonacci(50), 12586269025.0);
  EXPECT_GT(lumo::fibonacci(94), lumo::fibonacci(93));
  // The 2000th number has more than 400 digits, beyond the range of double.
  EXPECT_TRUE(std::isinf(lumo::fibonacci(2000)));
}

TEST(Numbers, Round) {
  // Type 0 rounds to the nearest multiple of y with ties upwards, so -2.5 gives -2, and a step of
  // 0 or less returns x. Type -1 goes down: -3.2 / 2 = -1.6 becomes -2 steps, -4. Type 2 goes down
  // to 3 with step 1 but up to 3.5 with step 0.5.
  const struct { double x, y; int type; double out; } cases[] = {
    {2.5, 1, 0, 3}, {-2.5, 1, 0, -2}, {7, 5, 0, 5}, {8, 5, 0, 10}, {3.3, 0, 0, 3.3},
    {3.3, -1, 0, 3.3}, {3.2, 1, 2, 3}, {3.2, 0.5, 2, 3.5}, {3.7, 1, -1, 3}, {3.2, 1, 1, 4},
    {-3.2, 2, -1, -4},
  };
  for (const auto &c : cases) EXPECT_EQ(lumo::round(c.x, c.y, c.type), c.out) << c.x << " " << c.y << " " << c.type;
}

TEST(Files, IsDirectory) {
  EXPECT_TRUE(lumo::is_directory("/"));
  EXPECT_FALSE(lumo::is_directory("/definitely/not/here"));
  EXPECT_FALSE(lumo::is_directory("/etc/hostname"));
}

TEST(Timer, SuccessiveWaitsAreSpaced) {
  // Bounds leave room for a loaded machine: sleeps may run long, never short.
  std::uint64_t timer = 0;
  const std::uint64_t t0 = lumo::time();
  lumo::_wait(50, timer);
  lumo::_wait(50, timer);
  // Two waits of 50 ms should take 100; 5 ms are allowed for clock granularity.
  EXPECT_GE(lumo::time() - t0, 95U);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // More than 50 ms have passed since the last wait, so nothing is left to wait for.
  EXPECT_EQ(lumo::_wait(50, timer), 0U);
}

TEST(Mutexes, TableLocksAcrossThreads) {
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&counter] {
      for (int i = 0; i < 10000; ++i) {
        // All threads use the same table entry. Without the lock the increments would race and
        // some could be lost, leaving less than 4 * 10000.
        lumo::mutex_guard lock(9);
        ++counter;
      }
    });
  for (auto &th : threads) th.join();
  EXPECT_EQ(counter, 40000);
}
