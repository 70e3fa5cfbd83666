#include "data/insights/log_excerpt.h"

#include "base/log_line.h"

QString logExcerpt(const Json& value)
{
    constexpr qsizetype limit = 200;
    QString text = json::printed(value);
    if (text.size() > limit)
        text = text.left(limit) + QStringLiteral("…");
    return log_line::escaped(text);
}
