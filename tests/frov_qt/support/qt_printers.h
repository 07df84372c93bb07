// GoogleTest printers of the Qt types the plug-in's tests compare, included into every test unit by the build.
#pragma once

#include <ostream>

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList &list, std::ostream *out) {
  *out << '{';
  for (int i = 0; i < list.size(); ++i) {
    if (i) *out << ", ";
    PrintTo(list[i], out);
  }
  *out << '}';
}

inline void PrintTo(const QColor &color, std::ostream *out) {
  *out << "rgba(" << color.red() << ',' << color.green() << ',' << color.blue() << ',' << color.alpha() << ')';
}

inline void PrintTo(const QPointF &point, std::ostream *out) { *out << '(' << point.x() << ", " << point.y() << ')'; }
