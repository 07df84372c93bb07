// The declaration factory: keywords, names, lengths, the "_" prefix, error texts and bounded reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>


#include "frov_qt/filters/abstract_parameter.h"

namespace {

struct Reading {
  QString className;  // empty for no parameter
  int length = 0;
  QString error;
};

Reading read(const char *text) {
  QObject parent;
  Reading reading;
  std::unique_ptr<AbstractParameter> parameter(
      AbstractParameter::createFromText(text, reading.length, reading.error, &parent));
  if (parameter) reading.className = parameter->metaObject()->className();
  return reading;
}

TEST(ParameterFactory, KeywordsNamesAndLengths) {
  const struct {
    const char *text;
    const char *className;
    int length;
  } cases[] = {
      {"a = int(1,0,2)", "IntParameter", 14},
      {"a = INT(1,0,2)", "IntParameter", 14},
      {"a = _float(0,0,1)", "FloatParameter", 17},
      {"a=bool(1)", "BoolParameter", 9},
      {"a = choice(x,y)", "ChoiceParameter", 15},
      {"a = color(1,2,3)", "ColorParameter", 16},
      {"a = separator(), b = int(1,0,2)", "SeparatorParameter", 17},
      {"a = note{(with) parentheses}", "NoteParameter", 28},
      {"a = file(x)", "FileParameter", 11},
      {"a = filein(x)", "FileParameter", 13},
      {"a = fileout[x]", "FileParameter", 14},
      {"a = folder()", "FolderParameter", 12},
      {"a = text(x)", "TextParameter", 11},
      {"a = link(u)", "LinkParameter", 11},
      {"a = value(1,2)", "ConstParameter", 14},
      {"a = button()", "ButtonParameter", 12},
      {"a = point(1,2)", "PointParameter", 14},
      // Commas, spaces and line breaks after the bracket belong to the declaration.
      {"a = int(1,0,2) , \n\tb = int(1,0,2)", "IntParameter", 19},
      // Unicode spaces too: no-break space and next-line, in UTF-8.
      {"a = int(1,0,2)\xc2\xa0,\xc2\x85 b = int(1,0,2)", "IntParameter", 20},
      // White space between the keyword and the bracket, and around "=".
      {"a\t=\n int \t(1,0,2)x", "IntParameter", 17},
  };
  for (const auto &c : cases) {
    const Reading reading = read(c.text);
    EXPECT_EQ(reading.className, c.className) << c.text;
    if (*c.className) {
      EXPECT_EQ(reading.length, c.length) << c.text;
      EXPECT_EQ(reading.error, "") << c.text;
    }
  }
}

TEST(ParameterFactory, ErrorTexts) {
  const struct {
    const char *text;
    const char *error;
  } cases[] = {
      {"Value = slider(3)", "Parameter name: Value \nType <slider> is not recognized\n"},
      {"Value = slider (3)", "Parameter name: Value \nType <slider> is not recognized\n"},
      {"Value = _slider(3)", "Parameter name: Value \nType <slider> is not recognized\n"},
      {"Value = slider{3}", "Parameter name: Value \n"},
      {"Value = slider[3]", "Parameter name: Value \n"},
      // Arguments the type refuses: the name line alone.
      {" Size = int(1,0)", "Parameter name:  Size \n"},
      {"Size = int", "Parameter name: Size \n"},
      {"Size = int x(1,0,2)", "Parameter name: Size \n"},
      // A type word is taken for the first keyword it begins with, whose reading then fails.
      {"a = textual(x)", "Parameter name: a \n"},
      {"a = integer(1,0,2)", "Parameter name: a \n"},
      // The end of the declarations: no text, no "=".
      {"", ""},
      {" ,  ", ""},
      {"some words", ""},
  };
  for (const auto &c : cases) {
    const Reading reading = read(c.text);
    EXPECT_EQ(reading.className, "") << c.text;
    EXPECT_EQ(reading.error, c.error) << c.text;
  }
}

TEST(ParameterFactory, ErrorTextIsEmptiedOnEntry) {
  QObject parent;
  QString error = "stale";
  int length = 5;
  EXPECT_EQ(AbstractParameter::createFromText("", length, error, &parent), nullptr);
  EXPECT_EQ(error, "");
  EXPECT_EQ(length, 0);
}

// Each text in a buffer of its exact size: a read past its NUL is caught by the address sanitizer.
TEST(ParameterFactory, UnclosedDeclarationsAreRefusedWithinTheText) {
  const char *const texts[] = {
      "Size = int(1,0,2", "Size = note{ends (here)", "Size = float(0.5,0,1]", "Size = text(", "Size = point[1,2",
      "Size = int", "Size = int   ", "Size =",
  };
  for (const char *text : texts) {
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> exact(new char[size]);
    std::memcpy(exact.get(), text, size);
    const Reading reading = read(exact.get());
    EXPECT_EQ(reading.className, "") << text;
    EXPECT_EQ(reading.error, "Parameter name: Size \n") << text;
  }
}

// A declaration that ends inside a multi-byte character, or with a lone lead byte, stops at the NUL.
TEST(ParameterFactory, TruncatedUtf8NeverReadsPastTheText) {
  const struct {
    const char *text;
    int length;
  } cases[] = {
      {"a = int(1,0,2)\xc2", 14},
      {"a = int(1,0,2)\xe2\x80", 14},
      {"\xc2= int(1,0,2)", 13},
      {"a = int(1,0,2)\xe2\x80\x83", 17},  // an em space, whole
  };
  for (const auto &c : cases) {
    const Reading reading = read(c.text);
    EXPECT_EQ(reading.className, "IntParameter") << c.text;
    EXPECT_EQ(reading.length, c.length) << c.text;
  }
}

// Declarations of random shape (names, keywords, brackets and arguments each present or not, and
// odd bytes among them), each text in a buffer of its exact size: the factory reads them without
// passing their end, and the lengths it reports stay inside them.
TEST(ParameterFactory, ScrambledDeclarationsStayWithinTheirText) {
  const std::vector<std::string> names = {"a", " B c ", "\xc3\xa9", "", "x\xc2"};
  const std::vector<std::string> keywords = {"int", "FLOAT", "_point", "color", "choice", "text", "note", "link",
                                             "filein", "fileout", "file", "value", "button", "bool", "folder",
                                             "separator", "slider", ""};
  const std::vector<std::string> opens = {"(", "{", "[", " (", "", "<"};
  const std::vector<std::string> arguments = {"1", "-0", "nan", "1e39", "5%", "\"", "\\", ",", " ", "0.5",
                                              "-1", "(", "]", "}", "\xc2\xa0", "\xe2\x80", "\xf0\x9f\x98\x80", "x"};
  const std::vector<std::string> closes = {")", "}", "]", "", ") ,\xc2\x85 ", "),"};
  std::mt19937 random(2024);
  const auto pick = [&](const std::vector<std::string> &list) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  QObject parent;
  int made = 0;
  for (int round = 0; round < 1000; ++round) {
    std::string text;
    for (int declaration = std::uniform_int_distribution<int>(1, 4)(random); declaration > 0; --declaration) {
      text += pick(names) + (random() % 8 ? "=" : "") + pick(keywords) + pick(opens);
      for (int n = std::uniform_int_distribution<int>(0, 10)(random); n > 0; --n) text += pick(arguments);
      text += pick(closes);
    }
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.c_str(), text.size() + 1);
    const char *position = exact.get();
    const char *const end = exact.get() + text.size();
    for (;;) {
      int length = -1;
      QString error;
      std::unique_ptr<AbstractParameter> parameter(
          AbstractParameter::createFromText(position, length, error, &parent));
      if (!parameter) break;
      ++made;
      ASSERT_GT(length, 0) << text;
      ASSERT_LE(position + length, end) << text;
      parameter->textValue();
      position += length;
    }
  }
  EXPECT_GT(made, 300);  // the shapes do reach the types
}

}  // namespace
