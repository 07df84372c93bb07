// The hashes of hidden filters and favourites, and their file "frov_qt_visibility.dat".
#pragma once

#include <QSet>
#include <QString>

class FiltersVisibilityMap {
 public:
  static bool filterIsVisible(const QString &hash);
  static void setVisibility(const QString &hash, bool visible);
  // Adds the hashes of the file to the set; a missing file changes nothing.
  static void load();
  // Replaces the file with the whole set; false (with a warning) when it could not be written.
  static bool save();

 private:
  static QSet<QString> _hiddenFilters;
};
