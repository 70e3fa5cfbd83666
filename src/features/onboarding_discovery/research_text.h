#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace research {
// The lines of a piece's text: each line loses its leading run of white
// space, "•", "-" and "*", is trimmed, and is kept when not empty.
QStringList parseBullets(const QString& text);
// The same lines, each after "- ", joined with "\n".
QString asBulletLines(const QString& text);
// The candidates' labels as "- " lines (the text a ready piece starts with).
QString seededText(const QStringList& labels);
// The text a piece shows for a failed load: time-outs, no connection, an
// error status, or anything else.
QString describeLoadFailure(std::exception_ptr failure);
} // namespace research
