// Building and parsing the layer-name form; the table of blend-mode names.
#include "frov_qt/host/layer_name.h"

#include <QRegularExpression>

#include "lumo/lumo.h"

namespace FrovQt {

namespace {

struct BlendModeRow {
  const char *name;
  int mode;
};

// Name, GIMP 2.10 layer mode.
const BlendModeRow BlendModes[] = {
    {"alpha", 28},         // normal
    {"normal", 28},        // normal
    {"dissolve", 1},       // dissolve
    {"behind", 29},        // behind
    {"colorerase", 57},    // color erase
    {"erase", 58},         // erase
    {"merge", 59},         // merge
    {"split", 60},         // split
    {"lighten", 36},       // lighten only
    {"lumalighten", 55},   // luma lighten only
    {"screen", 31},        // screen
    {"dodge", 42},         // dodge
    {"addition", 33},      // addition
    {"darken", 35},        // darken only
    {"lumadarken", 54},    // luma darken only
    {"multiply", 30},      // multiply
    {"burn", 43},          // burn
    {"overlay", 23},       // overlay
    {"softlight", 45},     // soft light
    {"hardlight", 44},     // hard light
    {"vividlight", 48},    // vivid light
    {"pinlight", 49},      // pin light
    {"linearlight", 50},   // linear light
    {"hardmix", 51},       // hard mix
    {"difference", 32},    // difference
    {"subtract", 34},      // subtract
    {"grainextract", 46},  // grain extract
    {"grainmerge", 47},    // grain merge
    {"divide", 41},        // divide
    {"hue", 37},           // HSV hue
    {"saturation", 38},    // HSV saturation
    {"color", 39},         // HSL color
    {"value", 40},         // HSV value
    {"lchhue", 24},        // LCh hue
    {"lchchroma", 25},     // LCh chroma
    {"lchcolor", 26},      // LCh color
    {"lchlightness", 27},  // LCh lightness
    {"luminance", 56},     // luminance
    {"exclusion", 52},     // exclusion
};

const int NormalMode = 28;

}  // namespace

const QMap<QString, int> &layerModeByName() {
  static const QMap<QString, int> table = [] {
    QMap<QString, int> map;
    for (const BlendModeRow &row : BlendModes) map.insert(row.name, row.mode);
    return map;
  }();
  return table;
}

const QString &layerModeName(int mode) {
  static const QMap<int, QString> names = [] {
    QMap<int, QString> map;
    for (const BlendModeRow &row : BlendModes) map.insert(row.mode, row.name);
    map[NormalMode] = "alpha";
    return map;
  }();
  static const QString alpha("alpha");
  const auto it = names.constFind(mode);
  return it == names.constEnd() ? alpha : it.value();
}

QString layerNameString(int mode, float opacity, int x, int y, const QString &layerName) {
  QString name = layerName;
  name.replace(QChar('('), QChar(21)).replace(QChar(')'), QChar(22));
  return QString("mode(%1),opacity(%2),pos(%3,%4),name(%5)")
      .arg(layerModeName(mode))
      .arg(opacity, 0, 'g', -1)
      .arg(x)
      .arg(y)
      .arg(name);
}

}  // namespace FrovQt

void parseLayerNameParameters(const char *text, int &blendMode, double &opacity, int &x, int &y,
                              lumo_library::Lumo<char> &layerName) {
  if (!text || !*text) return;
  const QString name = QString::fromUtf8(text);

  static const QRegularExpression modePattern("mode\\(\\s*([^)]*)\\s*\\)");
  static const QRegularExpression opacityPattern("opacity\\(\\s*([^)]*)\\s*\\)");
  static const QRegularExpression positionPattern("pos\\(\\s*(-?\\d*)[^)](-?\\d*)\\s*\\)");

  QRegularExpressionMatch match = modePattern.match(name);
  if (match.hasMatch()) {
    const auto it = FrovQt::layerModeByName().constFind(match.captured(1).trimmed());
    if (it != FrovQt::layerModeByName().constEnd()) blendMode = it.value();
  }

  match = opacityPattern.match(name);
  if (match.hasMatch()) {
    bool ok = false;
    const double value = match.captured(1).trimmed().toDouble(&ok);
    if (ok) opacity = value < 0 ? 0 : value > 100 ? 100 : value;
  }

  match = positionPattern.match(name);
  if (match.hasMatch()) {
    bool okX = false, okY = false;
    const int px = match.captured(1).toInt(&okX, 10), py = match.captured(2).toInt(&okY, 10);
    if (okX && okY) {
      x = px;
      y = py;
    }
  }

  // The name may hold balanced parentheses of its own; codes 21 and 22 stand for the layer's.
  const int start = name.indexOf("name(");
  if (start < 0) return;
  const int from = start + 5;
  int depth = 1, end = from;
  while (end < name.size() && depth > 0) {
    if (name[end] == '(') ++depth;
    else if (name[end] == ')') --depth;
    ++end;
  }
  if (end == from) return;
  if (depth != 0 && name[end - 1] != ')') return;
  QString layer = name.mid(from, end - from - 1);
  layer.replace(QChar(21), QChar('(')).replace(QChar(22), QChar(')'));
  layerName = lumo_library::Lumo<char>::string(layer.toUtf8().constData());
}
