// The plug-in's identity: host names, version, titles, resource folder, verbosity prefixes.
#pragma once

#include <QString>

#include "frov_qt/processing/modes.h"

namespace FrovQt {

extern const QString HostApplicationName;       // "GIMP 2.10"
extern const QString HostApplicationShortname;  // "gimp"

// "2.4.1", built once; every caller gets the same text.
const QString &frovVersionString();

// The interpreter's configuration folder, ending with '/', or empty when there is none
// (and it could not be made when create is true). The next call overwrites the text.
QString &path_rc(bool create);

unsigned int host_app_pid();

const QString &pluginFullName();
const QString &pluginCodeName();
// The two titles for a given host display name (empty: no host).
QString pluginFullNameFor(const QString &hostName);
QString pluginCodeNameFor(const QString &hostName, const QString &hostShortname);

const char *commandFromOutputMessageMode(OutputMessageMode mode);

// Lower-cases a filter title except acronyms, "2D "-like dimensions and colour-space words.
void downcaseCommandTitle(QString &title);

}  // namespace FrovQt
