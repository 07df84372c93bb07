// The user's favourites: named copies of filters with their own parameter values, keyed by hash.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "frov_qt/filters/hash_ordered_iterator.h"

class FavesModel {
 public:
  class Fave {
   public:
    // Each setter and build() return the fave, so that a chain of setters ends with build().
    Fave &setName(QString name);
    Fave &setOriginalName(QString name);
    Fave &setCommand(QString command);
    Fave &setPreviewCommand(QString command);
    Fave &setOriginalHash(QString hash);
    Fave &setDefaultValues(QList<QString> values);
    // The fave's own hash ("FAVE/" before name, command, preview) and its filter's hash.
    Fave &build();

    QString name() const { return _name; }
    QString plainText() const { return _plainText; }
    QString originalName() const { return _originalName; }
    QString originalHash() const { return _originalHash; }
    QString command() const { return _command; }
    QString previewCommand() const { return _previewCommand; }
    QString hash() const { return _hash; }
    QList<QString> defaultValues() const { return _defaultValues; }
    QString toString() const;
    // Every keyword occurs, case ignored, in the faves folder's title or in the plain name.
    bool matchKeywords(const QList<QString> &keywords) const;

   private:
    QString _name;
    QString _plainText;
    QString _originalName;
    QString _command;
    QString _previewCommand;
    QString _hash;
    QString _originalHash;
    QList<QString> _defaultValues;
  };

  using const_iterator = HashOrderedIterator<Fave>;

  FavesModel() = default;
  // Replaces a fave of the same hash.
  void addFave(const Fave &fave);
  void removeFave(const QString &hash);
  bool contains(const QString &hash) const { return _faves.contains(hash); }
  // The hash must be in the model.
  const Fave &getFaveFromHash(const QString &hash) const;
  const_iterator findFaveFromHash(const QString &hash) const { return const_iterator(_faves.constFind(hash)); }
  // A name no other fave bears: the name itself, or its base with a number one above the highest
  // used. The fave of hashToIgnore (empty: none) does not count.
  QString uniqueName(const QString &name, const QString &hashToIgnore) const;
  size_t faveCount() const { return (size_t)_faves.size(); }
  void clear() { _faves.clear(); }
  void flush() {}

  const_iterator cbegin() const { return const_iterator(_faves.cbegin()); }
  const_iterator cend() const { return const_iterator(_faves.cend()); }

 private:
  QMap<QString, Fave> _faves;
};
