// Elapsed times of runs as the progress texts show them.
#pragma once

#include <QString>

namespace FrovQt {
// "HH:mm:ss"; the hours keep counting past a day ("25:00:03"), they do not wrap to 00.
QString hoursMinutesSecondsText(long long milliseconds);
}  // namespace FrovQt
