// The filter-definition reader: line assembly, folder, filter, parameter and hide lines, and the
// whole built-in library read into the catalogue.
#include <gtest/gtest.h>

#include <cstdio>

#include <QBuffer>
#include <QSettings>
#include <QStringList>

#include "frov_qt/filters/filters_model.h"
#include "frov_qt/filters/filters_model_reader.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/support/library_output.h"
#include "lumo/core/exception.h"

namespace {

// Each call starts from an empty model and a new reader, so neither filters nor an open folder
// carry over from one text to the next.
FiltersModel read(QByteArray text) {
  FiltersModel model;
  FiltersModelReader(model).parseFiltersDefinitions(text);
  return model;
}

// The one filter of the given plain name; a default filter when there is none or several.
FiltersModel::Filter byName(const FiltersModel &model, const QString &plainName) {
  // The loop runs on after a match so that a second filter of the same plain name is noticed. The
  // default filter has an empty hash, which is how callers tell a miss from a filter without
  // parameters.
  FiltersModel::Filter found;
  int count = 0;
  for (auto it = model.cbegin(); it != model.cend(); ++it)
    if (it->plainText() == plainName) {
      found = *it;
      ++count;
    }
  return count == 1 ? found : FiltersModel::Filter();
}

// Stops at the first empty string. A blank line still reads as its line end and does not stop the
// loop; the end of the buffer does, and so does a line that begins with byte 0.
QStringList readLines(const QByteArray &text) {
  QByteArray copy = text;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QStringList lines;
  for (QString line = FiltersModelReader::readBufferLine(buffer); !line.isEmpty();
       line = FiltersModelReader::readBufferLine(buffer))
    lines.push_back(line);
  return lines;
}

TEST(FiltersModelReaderTest, ReadBufferLineKeepsLineEndsAndJoinsChunks) {
  // With chunks of 1023 bytes the 1501 bytes of this line come in two pieces, 1023 and 478, and
  // must be returned as one string. In the other text the first byte of the character ends its
  // chunk, so the pieces must be joined as bytes before they are decoded. Its c stands in a
  // literal of its own because the hex escape would take it as a further digit.
  const QByteArray longLine = QByteArray(1500, 'a') + "\n";
  // 1022 ASCII bytes, then a two-byte character across the 1023-byte chunk border.
  const QByteArray split = QByteArray(1022, 'b') + "\xc3\xa9" + "c\n";
  struct Case {
    QByteArray text;
    QStringList lines;
  };
  // The two texts with a zero byte give their length, since a byte array made from a bare literal
  // ends at the first zero. In the first of them the line end goes with cd, so ab runs on into the
  // next line.
  const Case cases[] = {
      {"", {}},
      {"one\ntwo\n", {"one\n", "two\n"}},
      {"one\r\n\ntwo", {"one\r\n", "\n", "two"}},
      {longLine + "x", {QString(longLine), "x"}},
      {split, {QString::fromUtf8(split)}},
      {QByteArray("ab\0cd\nef\n", 9), {"abef\n"}},  // a zero drops the rest of its chunk, line end included
      {QByteArray("ok\n\0hidden\nafter\n", 17), {"ok\n"}},  // a line that begins with 0 reads empty
  };
  for (const Case &c : cases) EXPECT_EQ(readLines(c.text), c.lines) << c.text.left(40).toStdString();
}

// The hash is the MD5 digest of name, command and preview command set end to end, so finding it
// also proves that the surrounding blanks and the "(0)" were taken off first.
TEST(FiltersModelReaderTest, ChessboardDefinition) {
  const FiltersModel model = read(
      "#@gui Chessboard : fx_chessboard, fx_chessboard_preview(0)\n"
      "#@gui : First Size = int(64,1,512)\n"
      "#@gui : Second Size = int(64,1,512)\n"
      "fx_chessboard :\n"
      "#@gui : Stray = int(1)\n");
  ASSERT_EQ(model.filterCount(), 1);
  ASSERT_TRUE(model.contains("030fca36b81085a21d111501772535b7"));
  const FiltersModel::Filter &filter = model.getFilterFromHash("030fca36b81085a21d111501772535b7");
  EXPECT_EQ(filter.name(), "Chessboard");
  EXPECT_EQ(filter.command(), "fx_chessboard");
  EXPECT_EQ(filter.previewCommand(), "fx_chessboard_preview");
  EXPECT_EQ(filter.previewFactor(), 0.0f);
  EXPECT_FALSE(filter.isAccurateIfZoomed());
  EXPECT_FALSE(filter.isWarning());
  EXPECT_TRUE(filter.path().isEmpty());
  // The line of command text closes the block, so Stray, which follows it, belongs to no filter.
  EXPECT_EQ(filter.parameters(), "First Size = int(64,1,512)\nSecond Size = int(64,1,512)\n");
}

TEST(FiltersModelReaderTest, FilterLinePatterns) {
  struct Case {
    const char *line;
    const char *name, *command, *preview;
    float factor;
    bool accurate, warning;
  };
  // A line splits at its first colon, then at commas. Without a second item the command serves as
  // preview too. Without parentheses the factor stays -1 and the filter counts as accurate when
  // zoomed; with them that takes a closing "+". The factor is the number the parentheses begin
  // with, so "3(4)" gives 3, and "x" gives 0. One blank after the prefix is dropped and further
  // ones stay in the name.
  const Case cases[] = {
      {"#@gui Invert : fv_invert", "Invert", "fv_invert", "fv_invert", -1.0f, true, false},
      {"#@gui Fade : fx_fade, fx_array_fade_preview(1)", "Fade", "fx_fade", "fx_array_fade_preview", 1.0f, false, false},
      {"#@gui Ascii : fx_ascii, fx_asciiart_preview(0)+", "Ascii", "fx_ascii", "fx_asciiart_preview", 0.0f, true, false},
      {"#@gui Nop : fx_nop, gui_no_preview", "Nop", "fx_nop", "gui_no_preview", -1.0f, true, false},
      {"#@gui Half : a, b(0.5)", "Half", "a", "b", 0.5f, false, false},
      {"#@gui Bad : a, b(x)", "Bad", "a", "b", 0.0f, false, false},
      {"#@gui Three : a, b(2), c(3)", "Three", "a", "b", 2.0f, false, false},
      {"#@gui Empty : , ", "Empty", "", "", -1.0f, true, false},
      {"#@gui Nested : a, b(3(4))", "Nested", "a", "b", 3.0f, false, false},
      {"#@gui !Careful : a", "Careful", "a", "a", -1.0f, true, true},
      {"#@gui Not!Careful : a", "Not!Careful", "a", "a", -1.0f, true, false},
      {"#@gui   Spaced   :   a  ,  b(1)  ", "  Spaced", "a", "b", 1.0f, false, false},
      {"#@gui <b>Bold</b> : a", "<b>Bold</b>", "a", "a", -1.0f, true, false},
      {"#@gui Colons : a : b, c", "Colons", "a : b", "c", -1.0f, true, false},
  };
  for (const Case &c : cases) {
    const FiltersModel model = read(QByteArray(c.line) + "\n");
    ASSERT_EQ(model.filterCount(), 1) << c.line;
    const FiltersModel::Filter &filter = *model.cbegin();
    EXPECT_EQ(filter.name(), c.name) << c.line;
    EXPECT_EQ(filter.command(), c.command) << c.line;
    EXPECT_EQ(filter.previewCommand(), c.preview) << c.line;
    EXPECT_EQ(filter.previewFactor(), c.factor) << c.line;
    EXPECT_EQ(filter.isAccurateIfZoomed(), c.accurate) << c.line;
    EXPECT_EQ(filter.isWarning(), c.warning) << c.line;
  }
}

TEST(FiltersModelReaderTest, LineFormsAtTheEdgesOfThePatterns) {
  struct Case {
    const char *text;
    QStringList filters;  // name, then its path, command and parameters, joined by "|"
  };
  // The parameter form needs one blank between prefix and colon: "#@gui: B" is skipped, and "#@gui
  // :  D" opens a filter that is named after the prefix. An unclosed hide( opens a folder. In the
  // last row the hide line stands above the filter it removes, so hiding has to wait until the
  // whole text is read.
  const Case cases[] = {
      {"#@gui Tight:cmd\n", {"Tight||cmd|"}},
      {"#@gui_en  Two  : c\n", {" Two||c|"}},
      {"#@gui_fr Other : c\n#@gui_enx Long : c\n#@gui :x\n#@gui\n", {}},
      {"#@gui_en Tagged : c\n#@gui_en : A = int(1)\n#@gui : B = int(2)\n", {"Tagged||c|A = int(1)\n"}},
      {"#@gui Block : c\n#@gui : A\n#@guiabcd : B\n#@gui_x:C\n#@gui  :  D  \n", {"#@gui||D|", "Block||c|A\n"}},
      {"#@gui Block : c\n#@gui : A\n#@gui: B\n#@gui :C\n", {"Block||c|A\nC\n"}},
      {"#@gui_en hide(x\n#@gui In : c\n", {"In|hide(x|c|"}},
      {"#@gui_enhide(x)\n#@gui Kept : c\n", {"Kept||c|"}},
      {"#@gui F\n#@gui_en hide(F/Gone)(x)\n#@gui Gone : c\n", {"Gone|F|c|"}},
      {"#@gui F\n#@gui_en   hide(F/Gone)  \n#@gui Gone : c\n", {}},
  };
  for (const Case &c : cases) {
    const FiltersModel model = read(c.text);
    QStringList filters;
    for (auto it = model.cbegin(); it != model.cend(); ++it)
      filters << QStringList{it->name(), it->path().join("/"), it->command(), it->parameters()}.join("|");
    // The model walks in hash order, which has nothing to do with the order of the text, so the
    // strings are sorted before they are compared.
    filters.sort();
    EXPECT_EQ(filters, c.filters) << c.text;
  }
}

// A folder line opens inside the current folder, and each leading underscore first climbs one
// level. From Colors/Tone/Deep, "_Sibling" climbs to Colors/Tone and opens Sibling there. A blank
// after the underscore is part of the name.
TEST(FiltersModelReaderTest, FolderLinesClimbAndOpen) {
  const FiltersModel model = read(
      "#@gui <b>Colors</b>\n"
      "#@gui Tone\n"
      "#@gui Deep\n"
      "#@gui A : a\n"
      "#@gui _Sibling\n"
      "#@gui B : b\n"
      "#@gui ___\n"          // climbs to the top level without opening anything
      "#@gui C : c\n"
      "#@gui Top\n"
      "#@gui ______Far\n"    // more underscores than levels: a top-level folder
      "#@gui D : d\n"
      "#@gui _ Blank\n"
      "#@gui E : e\n");
  struct Case {
    const char *name;
    QList<QString> path;
  };
  const Case cases[] = {
      {"A", {"<b>Colors</b>", "Tone", "Deep"}},
      {"B", {"<b>Colors</b>", "Tone", "Sibling"}},
      {"C", {}},
      {"D", {"Far"}},
      {"E", {" Blank"}},
  };
  for (const Case &c : cases) EXPECT_EQ(byName(model, c.name).path(), c.path) << c.name;
}

TEST(FiltersModelReaderTest, ParameterBlocksGoOnAndEnd) {
  struct Case {
    const char *text;
    const char *name;
    const char *parameters;
  };
  // Once a block is closed, later parameter lines are dropped rather than given back to the
  // filter, as with b and c from the indented line on.
  const Case cases[] = {
      // blank and comment lines inside a block are skipped
      {"#@gui F : f\n#@gui : a = int(1)\n\n# comment\n#@gui_fr : x = int(0)\n#@gui : b = int(2)\n", "F",
       "a = int(1)\nb = int(2)\n"},
      // a line of command text ends the block
      {"#@gui F : f\n#@gui : a = int(1)\nf :\n#@gui : b = int(2)\n", "F", "a = int(1)\n"},
      // an indented parameter line ends it
      {"#@gui F : f\n#@gui : a = int(1)\n #@gui : b = int(2)\n#@gui : c = int(3)\n", "F", "a = int(1)\n"},
      // the next filter line ends it and is read itself
      {"#@gui F : f\n#@gui : a = int(1)\n#@gui G : g\n#@gui : b = int(2)\n", "G", "b = int(2)\n"},
      {"#@gui F : f\n#@gui : a = int(1)\n#@gui G : g\n#@gui : b = int(2)\n", "F", "a = int(1)\n"},
      // a folder line ends it
      {"#@gui F : f\n#@gui : a = int(1)\n#@gui Folder\n#@gui : b = int(2)\n", "F", "a = int(1)\n"},
      // the last declaration of a text without a final line end
      {"#@gui F : f\n#@gui : a = int(1)\n#@gui :b = int(2)", "F", "a = int(1)\nb = int(2)"},
      // DOS line ends stay with the declarations
      {"#@gui F : f\r\n#@gui : a = int(1)\r\n", "F", "a = int(1)\r\n"},
      // a blank line at the very end stops
      {"#@gui F : f\n#@gui : a = int(1)\n\n", "F", "a = int(1)\n"},
      // "#@gui  :" is a filter line named "#@gui" of its own
      {"#@gui F : f\n#@gui : a = int(1)\n#@gui  : b = int(2)\n#@gui : c = int(3)\n", "F", "a = int(1)\n"},
      {"#@gui F : f\n#@gui : a = int(1)\n#@gui  : b = int(2)\n#@gui : c = int(3)\n", "#@gui", "c = int(3)\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(byName(read(c.text), c.name).parameters(), c.parameters) << c.text;
}

TEST(FiltersModelReaderTest, TaggedLinesOfTheConfiguredLanguage) {
  // The reader looks the language up on each parse, so the key can change between two reads of the
  // same text.
  QSettings().setValue("Config/LanguageCode", "fr");
  // A block takes parameter lines with the same prefix as its filter line: Shade takes untagged
  // ones, Ombre those tagged fr. Lines of another language are passed over, which is why d still
  // reaches Shade when Ombre is not read.
  const QByteArray text =
      "#@gui Couleurs\n"
      "#@gui_fr Teintes\n"
      "#@gui Shade : shade\n"
      "#@gui : a = int(1)\n"
      "#@gui_fr : b = int(2)\n"
      "#@gui_fr Ombre : ombre\n"
      "#@gui_fr : c = int(3)\n"
      "#@gui : d = int(4)\n"
      "#@gui_de Schatten : schatten\n"
      "#@gui_de : e = int(5)\n";
  const FiltersModel french = read(text);
  QSettings().setValue("Config/LanguageCode", "de");  // "de" lines present: tagged with "de"
  const FiltersModel german = read(text);
  QSettings().setValue("Config/LanguageCode", "ja");  // none tagged "ja": "en" is used
  const FiltersModel fallback = read(text);
  QSettings().remove("Config/LanguageCode");

  EXPECT_EQ(french.filterCount(), 2);
  EXPECT_EQ(byName(french, "Shade").parameters(), "a = int(1)\n");  // the tagged filter line ends it
  EXPECT_EQ(byName(french, "Shade").path(), (QList<QString>{"Couleurs", "Teintes"}));
  EXPECT_EQ(byName(french, "Ombre").parameters(), "c = int(3)\n");

  EXPECT_EQ(german.filterCount(), 2);
  EXPECT_EQ(byName(german, "Shade").parameters(), "a = int(1)\nd = int(4)\n");
  EXPECT_EQ(byName(german, "Shade").path(), QList<QString>{"Couleurs"});
  EXPECT_EQ(byName(german, "Schatten").parameters(), "e = int(5)\n");

  EXPECT_EQ(fallback.filterCount(), 1);
  EXPECT_EQ(byName(fallback, "Shade").parameters(), "a = int(1)\nd = int(4)\n");
}

TEST(FiltersModelReaderTest, HideLinesRemoveByPlainPath) {
  const QByteArray definitions =
      "#@gui <b>Colors</b>\n"
      "#@gui Invert : a\n"
      "#@gui Gamma &amp; Co : b\n"
      "#@gui _Blur\n"
      "#@gui Gauss : c\n";
  struct Case {
    const char *hide;
    QStringList remaining;
    bool warns;
  };
  // A hide path is compared with plain names, case included, so "&amp;" is written as "&" and
  // "invert" finds nothing. Empty parts between slashes are ignored. With no part left the path is
  // a prefix of each filter's path, so everything goes, without a warning.
  const Case cases[] = {
      {"#@gui_en hide(Colors/Invert)\n", {"Gamma & Co", "Gauss"}, false},
      {"#@gui_en hide(Colors/Gamma & Co)\n", {"Gauss", "Invert"}, false},
      {"#@gui_en hide(/Colors//)\n", {"Gauss"}, false},
      {"#@gui_en  hide()\n", {}, false},
      {"#@gui_en hide(Colors/invert)\n", {"Gamma & Co", "Gauss", "Invert"}, true},
      {"#@gui_en hide(<b>Colors</b>)\n", {"Gamma & Co", "Gauss", "Invert"}, true},
  };
  const QString codeName = FrovQt::pluginCodeName();
  for (const Case &c : cases) {
    FiltersModel model;
    const QByteArray log = libraryOutputOf([&] { model = read(definitions + c.hide); });
    QStringList names;
    for (auto it = model.cbegin(); it != model.cend(); ++it) names.push_back(it->plainText());
    names.sort();
    EXPECT_EQ(names, c.remaining) << c.hide;
    // Rebuilds the path as the warning quotes it: the text after the first "(" less its last two
    // characters, the closing parenthesis and the line end.
    QString hidePath = QString(c.hide).section('(', 1);
    hidePath.chop(2);
    // Both arguments go in with one arg() call, so a percent sign in the path would not be taken
    // for a place marker.
    const QString warning =
        QString("[%1]./warning/ While hidding filter, name or path not found: \"%2\"\n").arg(codeName, hidePath);
    EXPECT_EQ(QString::fromLocal8Bit(log), c.warns ? warning : QString()) << c.hide;
  }
  // No untagged hide: that is a folder line.
  const FiltersModel untagged = read("#@gui hide(Colors)\n#@gui X : x\n");
  EXPECT_EQ(byName(untagged, "X").path(), QList<QString>{"hide(Colors)"});
}

// An empty string from readBufferLine() must not be taken for the end of the text here, though
// readLines() above stops at one. The explicit length carries the zero byte into the array.
TEST(FiltersModelReaderTest, ZeroByteHidesNothingAfterIt) {
  // A line that begins with byte 0 is skipped; the lines after it are still read.
  const FiltersModel model = read(QByteArray("#@gui A : a\n\0junk\n#@gui : p = int(1)\n#@gui B : b\n", 47));
  EXPECT_EQ(model.filterCount(), 2);
  EXPECT_EQ(byName(model, "A").parameters(), "p = int(1)\n");
  EXPECT_FALSE(byName(model, "B").hash().isEmpty());
}

TEST(FiltersModelReaderTest, EmptyTextAndDuplicates) {
  EXPECT_EQ(read("").filterCount(), 0);
  const FiltersModel model = read(
      "#@gui One\n#@gui Blur : b, b(0)\n#@gui : a = int(1)\n"
      "#@gui _Two\n#@gui Blur : b, b(0)+\n#@gui : z = int(2)\n");
  // Factor, "+" and folder are not part of the hash, so both Blur lines have the same one. The
  // later filter replaces the earlier with all its fields, and no parameter is merged.
  ASSERT_EQ(model.filterCount(), 1);
  const FiltersModel::Filter &filter = *model.cbegin();
  EXPECT_EQ(filter.path(), QList<QString>{"Two"});
  EXPECT_EQ(filter.parameters(), "z = int(2)\n");
  EXPECT_TRUE(filter.isAccurateIfZoomed());
}

// The built-in library: one filter per filter line, each holding the parameter lines under it.
TEST(FiltersModelReaderTest, BuiltinLibraryReadsWhole) {
  const QByteArray text = FrovStdLib::builtinText();
  // A second, simpler scan of the raw text builds the expected result, so the test needs no list
  // of the library's filters.
  QMap<QString, QString> expected;  // plain name -> parameter text
  QString current;
  int filterLines = 0;
  for (const QByteArray &line : text.split('\n')) {
    if (!line.startsWith("#@gui")) {
      // Command text ends a block, while blank and comment lines leave it open, as in the reader.
      if (!line.trimmed().isEmpty() && !line.startsWith("#")) current.clear();
      continue;
    }
    if (line.startsWith("#@gui :")) {
      ASSERT_FALSE(current.isEmpty()) << line.toStdString();
      // The seven characters "#@gui :" are cut off. split() has removed the line end, so one is
      // put back to match parameters().
      expected[current] += QString::fromUtf8(line.mid(7)).trimmed() + "\n";
    } else if (line.contains(':')) {
      // In "#@gui Invert : a" the colon is at position 13, so mid(6, 7) gives the name and one
      // blank to trim.
      current = QString::fromUtf8(line.mid(6, line.indexOf(':') - 6)).trimmed();
      // byName() gives a default filter for a name found twice, so a repeated name has to fail
      // here.
      ASSERT_FALSE(expected.contains(current)) << line.toStdString();
      // Naming the key creates its entry with empty text, so a filter without parameters is
      // checked as well.
      expected[current];
      ++filterLines;
    } else {
      current.clear();
    }
  }
  ASSERT_GT(filterLines, 0);
  const FiltersModel model = read(text);
  EXPECT_EQ(model.filterCount(), filterLines);
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    const FiltersModel::Filter filter = byName(model, it.key());
    EXPECT_FALSE(filter.hash().isEmpty()) << it.key().toStdString();
    EXPECT_FALSE(filter.path().isEmpty()) << it.key().toStdString();
    EXPECT_FALSE(filter.isWarning()) << it.key().toStdString();
    EXPECT_EQ(filter.parameters(), it.value()) << it.key().toStdString();
  }
}

}  // namespace
