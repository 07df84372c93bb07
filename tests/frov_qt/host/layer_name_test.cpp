// The layer-name form: building it from a layer, parsing it back, and the blend-mode names.
#include <gtest/gtest.h>

#include <string>

#include "frov_qt/host/layer_name.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

// The defaults are what a case expects for a property its text does not give. "<absent>" is in no
// text, so a name that was never given can be told from one given as empty.
struct Properties {
  int mode = 28;
  double opacity = 100;
  int x = 0, y = 0;
  std::string name = "<absent>";
};

Properties parse(const char *text) {
  Properties p;
  Lumo<char> name;
  parseLayerNameParameters(text, p.mode, p.opacity, p.x, p.y, name);
  // `name()` leaves a buffer with just the terminating zero, which is not empty and gives "",
  // while a missing or unterminated name leaves `name` empty.
  if (!name.is_empty()) p.name = name.data();
  return p;
}

// Opacity is clamped: -5 gives 0 and not the default 100. Blanks are accepted in `opacity( 12.5 )`
// and `mode( screen )`, but one after the comma voids a position.
TEST(LayerName, ParsingChangesOnlyWhatTheTextGivesInAValidForm) {
  const struct {
    const char *text;
    int mode;
    double opacity;
    int x, y;
    const char *name;
  } cases[] = {
      {"mode(multiply),opacity(50),pos(10,20),name(Blur)", 30, 50, 10, 20, "Blur"},
      {"mode(nosuchmode),opacity(abc),pos(7)", 28, 100, 0, 0, "<absent>"},
      {"opacity(150)", 28, 100, 0, 0, "<absent>"},
      {"opacity(-5)", 28, 0, 0, 0, "<absent>"},
      {"opacity( 12.5 )", 28, 12.5, 0, 0, "<absent>"},
      {"pos(10, 20)", 28, 100, 0, 0, "<absent>"},
      {"pos(-5;7)", 28, 100, -5, 7, "<absent>"},
      {"mode( screen )", 31, 100, 0, 0, "<absent>"},
      {"mode(Multiply)", 28, 100, 0, 0, "<absent>"},
      {"name(a(b)c)", 28, 100, 0, 0, "a(b)c"},
      {"name()", 28, 100, 0, 0, ""},
      {"name(", 28, 100, 0, 0, "<absent>"},
      {"name(unterminated", 28, 100, 0, 0, "<absent>"},
      {"name(x\x15y\x16)", 28, 100, 0, 0, "x(y)"},
      {"", 28, 100, 0, 0, "<absent>"},
  };
  for (const auto &c : cases) {
    const Properties p = parse(c.text);
    EXPECT_EQ(p.mode, c.mode) << c.text;
    EXPECT_EQ(p.opacity, c.opacity) << c.text;
    EXPECT_EQ(p.x, c.x) << c.text;
    EXPECT_EQ(p.y, c.y) << c.text;
    EXPECT_EQ(p.name, c.name) << c.text;
  }
  const Properties none = [] {
    Properties p;
    Lumo<char> name;
    parseLayerNameParameters(nullptr, p.mode, p.opacity, p.x, p.y, name);
    return p;
  }();
  EXPECT_EQ(none.mode, 28);
}

TEST(LayerName, BuiltFromALayerAndReadBackUnchanged) {
  const QString name = FrovQt::layerNameString(30, 50.5f, -3, 4, "a(b)");
  // The literal is split because a hex escape takes every hex digit that follows it: unsplit,
  // "\x15b" would be read as one code.
  EXPECT_EQ(name, QString("mode(multiply),opacity(50.5),pos(-3,4),name(a\x15" "b\x16)"));
  EXPECT_EQ(FrovQt::layerNameString(28, 100.0f, 0, 0, "L"), "mode(alpha),opacity(100),pos(0,0),name(L)");
  const Properties p = parse(name.toUtf8().constData());
  EXPECT_EQ(p.mode, 30);
  EXPECT_EQ(p.opacity, 50.5);
  EXPECT_EQ(p.x, -3);
  EXPECT_EQ(p.y, 4);
  EXPECT_EQ(p.name, "a(b)");
}

TEST(LayerName, ModeTableAndItsReverse) {
  EXPECT_EQ(FrovQt::layerModeByName().size(), 39);
  EXPECT_EQ(FrovQt::layerModeByName().value("normal"), 28);
  EXPECT_EQ(FrovQt::layerModeByName().value("exclusion"), 52);
  EXPECT_EQ(FrovQt::layerModeName(28), "alpha");
  EXPECT_EQ(FrovQt::layerModeName(23), "overlay");
  EXPECT_EQ(FrovQt::layerModeName(5), "alpha");  // a legacy mode without a name
  // "normal" and "alpha" both stand for 28 and the reverse gives "alpha", so "normal" cannot come
  // back. Every other name must, which also means no two of them share a mode.
  for (auto it = FrovQt::layerModeByName().cbegin(); it != FrovQt::layerModeByName().cend(); ++it)
    if (it.key() != "normal") EXPECT_EQ(FrovQt::layerModeName(it.value()), it.key());
}

}  // namespace
