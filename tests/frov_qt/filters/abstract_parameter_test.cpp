// The declaration factory: keywords, names, lengths, the "_" prefix, error texts and bounded reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>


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

}  // namespace
