// The filter catalogue: every filter of the library text, keyed by its hash.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "frov_qt/filters/hash_ordered_iterator.h"

class FiltersModel {
 public:
  class Filter {
   public:
    Filter();
    // Each setter returns the filter, so that calls chain.
    Filter &setName(QString name);
    Filter &setCommand(QString command);
    Filter &setPreviewCommand(QString previewCommand);
    Filter &setParameters(QString parameters);
    Filter &setPreviewFactor(float factor);
    Filter &setAccurateIfZoomed(bool accurate);
    Filter &setPath(const QList<QString> &path);
    Filter &setWarningFlag(bool flag);
    // Computes the hash from the name as written, the command and the preview command.
    Filter &build();

    const QString &name() const { return _name; }
    const QString &plainText() const { return _plainText; }
    const QList<QString> &path() const { return _path; }
    const QString &command() const { return _command; }
    const QString &previewCommand() const { return _previewCommand; }
    const QString &parameters() const { return _parameters; }
    float previewFactor() const { return _previewFactor; }
    bool isAccurateIfZoomed() const { return _isAccurateIfZoomed; }
    bool isWarning() const { return _isWarning; }
    const QString &hash() const { return _hash; }
    // The hash of the older scheme, which lower-cased the name first; only to relink old favourites.
    QString hash236() const;

    // Every keyword occurs, case ignored, in a plain folder name or in the plain name.
    bool matchKeywords(const QList<QString> &keywords) const;
    // The list is a prefix of the plain path, or the whole plain path followed by the plain name.
    bool matchFullPath(const QList<QString> &path) const;

   private:
    QString _name;
    QString _plainText;
    QList<QString> _path;
    QList<QString> _plainPath;
    // The plain texts case-folded, for the keyword search that runs over every filter per keystroke.
    QString _foldedPlainText;
    QList<QString> _foldedPlainPath;
    QString _command;
    QString _previewCommand;
    QString _parameters;
    float _previewFactor;
    bool _isAccurateIfZoomed;
    QString _hash;
    bool _isWarning;
  };

  using const_iterator = HashOrderedIterator<Filter>;

  FiltersModel() = default;
  void clear();
  // Replaces a filter of the same hash, all fields included.
  void addFilter(const Filter &filter);
  void removePath(const QList<QString> &path);
  int filterCount() const { return _hash2filter.size(); }
  // Filters outside the top-level "<b>Testing</b>" folder.
  int notTestingFilterCount() const;
  bool contains(const QString &hash) const { return _hash2filter.contains(hash); }
  // The hash must be in the model.
  const Filter &getFilterFromHash(const QString &hash) const;

  const_iterator cbegin() const { return const_iterator(_hash2filter.cbegin()); }
  const_iterator cend() const { return const_iterator(_hash2filter.cend()); }

 private:
  QMap<QString, Filter> _hash2filter;
};
