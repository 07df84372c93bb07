// Host names, version text, titles, verbosity prefixes and the older title lower-casing.
#include "frov_qt/processing/identity.h"

#include <unistd.h>

#include <QMap>
#include <QRegExp>

#include "frov/version.h"

namespace FrovQt {

const QString HostApplicationName = QString("GIMP %1.%2").arg(2).arg(10);
const QString HostApplicationShortname = QStringLiteral("gimp");

const QString &frovVersionString() {
  // Each part after the first has one decimal digit: 241 gives 241 / 100 = 2, 24 % 10 = 4 and 241
  // % 10 = 1, hence "2.4.1".
  static const QString version =
      QString("%1.%2.%3").arg(frov_version / 100).arg(frov_version / 10 % 10).arg(frov_version % 10);
  return version;
}

// Takes the parent process for the host, which holds while the host that launched the plug-in
// directly is still running.
unsigned int host_app_pid() { return (unsigned int)getppid(); }

QString pluginFullNameFor(const QString &hostName) {
  // The blank belongs to the host part, so an empty host leaves "FROV-Qt - Linux" without a double
  // blank.
  const QString host = hostName.isEmpty() ? QString() : QString("for %1 ").arg(hostName);
  return QString("FROV-Qt %1- %2 %3 bits - %4")
      .arg(host)
      .arg("Linux")
      .arg(QString::number(sizeof(void *) * 8))
      .arg(frovVersionString());
}

QString pluginCodeNameFor(const QString &hostName, const QString &hostShortname) {
  return hostName.isEmpty() ? QString("frov_qt") : QString("frov_%1_qt").arg(hostShortname.toLower());
}

const QString &pluginFullName() {
  static const QString name = pluginFullNameFor(HostApplicationName);
  return name;
}

// Worker threads ask for it too: a function-local static is initialised exactly once.
const QString &pluginCodeName() {
  static const QString name = pluginCodeNameFor(HostApplicationName, HostApplicationShortname);
  return name;
}

const char *commandFromOutputMessageMode(OutputMessageMode mode) {
  switch (mode) {
    case VerboseLayerName:
    case VerboseConsole:
    case VerboseLogFile: return "v -99";
    case VeryVerboseConsole:
    case VeryVerboseLogFile: return "v 0";
    case DebugConsole:
    case DebugLogFile: return "debug";
    default: return "v -";
  }
}

// Records what must survive, lower-cases everything, then writes the records back by position. A
// later record at the same position replaces the earlier one, so the order of the searches
// matters.
void downcaseCommandTitle(QString &title) {
  QMap<int, QString> restorations;  // position -> text written back after lower-casing

  const auto recordAll = [&](const char *pattern) {
    QRegExp re(pattern);
    int position = 0;
    while ((position = re.indexIn(title, position)) != -1) {
      restorations[position] = re.cap(1);
      position += re.matchedLength();
    }
  };
  recordAll("([A-Z0-9]{2,255})");

  // After the acronyms: "2D " keeps a lower-case d where "2D" was recorded.
  QRegExp dimension("([1-9])[dD] ");
  const int dimensionAt = dimension.indexIn(title, 0);
  // In "Old 2D effect" the acronym search stored "2D" at 4; this stores "2d " over it. Only the
  // first dimension in the title is treated.
  if (dimensionAt != -1) restorations[dimensionAt] = dimension.cap(1) + "d ";

  recordAll("(B&amp;W|[ \\[]Lab|[ \\[]YCbCr)");

  QRegExp finalCapital(" ([A-Z])$");
  const int finalAt = finalCapital.indexIn(title);
  // A lone last letter is too short for the acronym search. The match starts at the blank, so the
  // blank is stored too.
  if (finalAt != -1) restorations[finalAt] = finalCapital.cap(0);

  title = title.toLower();
  // Each text replaces as many characters as it has, so the later positions stay valid.
  for (auto it = restorations.cbegin(); it != restorations.cend(); ++it) title.replace(it.key(), it.value().size(), it.value());
  if (!title.isEmpty()) title[0] = title[0].toUpper();
}

}  // namespace FrovQt
