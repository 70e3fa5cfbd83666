#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// Level of an in-app console line.
enum class LogLevel { info, warning, error };

// The printed form: "LogLevel." followed by the member name ("LogLevel.warning").
QString toString(LogLevel level);

// One line kept by the in-app console. A value: the service never changes an
// entry once it has been recorded.
struct ConsoleLogEntry {
    QString message; // the line as recorded, with the "[tag] " prefix when a tag was given
    LogLevel level = LogLevel::info;
    QDateTime timestamp; // local time of recording
};

Q_DECLARE_METATYPE(ConsoleLogEntry)
