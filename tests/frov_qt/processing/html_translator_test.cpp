// Plain text of marked-up names: entity detection, backslash byte escapes, the HTML pass.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "frov_qt/processing/html_translator.h"

namespace {

struct EscapeCase {
  const char *text;
  QString expected;
};

TEST(HtmlTranslatorTest, EscapesGiveTheirBytes) {
  const EscapeCase cases[] = {
      {"x\\ny", "x\ny"},
      {"\\\"\\'\\?\\\\", "\"'?\\"},
      {"\\a\\b\\e\\f\\r\\t\\v", QString("\a\b\x1b\f\r\t\v")},
      {"\\101", "A"},
      {"\\7", "\a"},
      {"\\501", "A"},  // 0501 = 321: the low 8 bits
      {"\\1018", "A8"},  // 8 is no octal digit
      {"\\x41", "A"},
      {"\\x263A", ":"},  // the low 8 bits of 0x263A
      {"\\x4g", QString("\x04") + "g"},
      {"ab\\0cd", "ab"},  // a produced 0 ends the text
      {"\\x00rest", ""},
      {"\\q", "q"},
      {"end\\", "end"},
      {"\\x41\\x", "AA"},  // one value holder: \x without digits repeats the last byte
      {"\\x", ""},  // nothing before: the holder's 0 ends the text
      {"\\101\\x-", "AA-"},  // octal values fill the same holder
      {"caf\\xC3\\xA9", QString::fromUtf8("caf\xc3\xa9")},
      {"\\303\\251t\\303\\251", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
      {"plain text", "plain text"},
  };
  for (const EscapeCase &c : cases) EXPECT_EQ(HtmlTranslator::fromUtf8Escapes(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(HtmlTranslatorTest, NullStaysNullAndEmptyStaysEmpty) {
  EXPECT_TRUE(HtmlTranslator::fromUtf8Escapes(QString()).isNull());
  EXPECT_TRUE(HtmlTranslator::html2txt(QString(), false).isNull());
  const QString empty = HtmlTranslator::fromUtf8Escapes(QString(""));
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.isNull());
}

TEST(HtmlTranslatorTest, DetectsEntitiesAndBareTags) {
  const std::pair<const char *, bool> cases[] = {
      {"a&amp;b", true},    {"&#233;", true},      {"&#xE9;", true},     {"<b>Bold</b>", true},
      {"<>", true},         {"a & b", false},      {"&;", false},        {"<b class=\"x\">Bold</b>", false},
      {"a < b > c", false}, {"&#x;", false},       {"plain", false},     {"</b>", false},
  };
  for (const auto &c : cases) EXPECT_EQ(HtmlTranslator::hasHtmlEntities(c.first), c.second) << c.first;
}

TEST(HtmlTranslatorTest, Html2txtResolvesMarkupFirstAndEscapesAfter) {
  struct Case {
    const char *text;
    bool force;
    QString expected;
  };
  const Case cases[] = {
      {"a&amp;b", false, "a&b"},
      {"a&amp;b", true, "a&b"},
      {"a & b", false, "a & b"},  // no markup: the escape pass alone
      {"<b>Bold</b>", false, "Bold"},
      {"<b class=\"x\">Bold</b>", false, "<b class=\"x\">Bold</b>"},
      {"<b class=\"x\">Bold</b>", true, "Bold"},
      {"a   b", false, "a   b"},
      {"a   b", true, "a b"},  // the document collapses blanks as HTML does
      {"<i>x\\ny</i>", false, "x\ny"},  // the escape passes the HTML step unchanged
      {"&lt;b&gt;\\x41", false, "<b>A"},
      {"caf&eacute;", true, QString::fromUtf8("caf\xc3\xa9")},
  };
  for (const Case &c : cases) EXPECT_EQ(HtmlTranslator::html2txt(c.text, c.force), c.expected) << c.text << " " << c.force;
}

// Texts spared the document's parse, and texts just outside that road, give what the document gives.
TEST(HtmlTranslatorTest, ForcedTextsMatchTheDocument) {
  const char *const texts[] = {
      "Blur", "Gaussian Blur", "a-b_c.d(e)", "x>y", "\"quoted\" 'single'", "back\\slash\\x41",
      " lead", "trail ", "two  blanks", "tab\there", "line\nend", "caf\xc3\xa9", "<b>Bold</b>",
      "a&amp;b", "<b>Bold</b>", "~!@#$%^*()+={}[]|:;?/,", "",
  };
  for (const char *text : texts) {
    QTextDocument reference;
    reference.setHtml(QString::fromUtf8(text));
    EXPECT_EQ(HtmlTranslator::html2txt(QString::fromUtf8(text), true),
              HtmlTranslator::fromUtf8Escapes(reference.toPlainText()))
        << text;
  }
}

}  // namespace
