// The layer-name form "mode(%1),opacity(%2),pos(%3,%4),name(%5)" and the blend-mode name table.
#pragma once

#include <QMap>
#include <QString>

#include "lumo/core/image.h"

namespace FrovQt {

// Blend-mode name -> the editor's layer-mode number (exact, case-sensitive names).
const QMap<QString, int> &layerModeByName();
// Layer-mode number -> name; the normal mode (28) is "alpha". Unknown modes are "alpha" too.
const QString &layerModeName(int mode);

// Name of an image read from a layer; parentheses of the layer's own name become codes 21 and 22.
QString layerNameString(int mode, float opacity, int x, int y, const QString &layerName);

}  // namespace FrovQt

// Changes only the properties that the name gives in a valid form; a null or empty text changes nothing.
void parseLayerNameParameters(const char *text, int &blendMode, double &opacity, int &x, int &y,
                              lumo_library::Lumo<char> &layerName);
