#include "data/insights/log_excerpt.h"

QString logExcerpt(const Json& value)
{
    constexpr qsizetype limit = 200;
    QString text = json::printed(value);
    if (text.size() > limit)
        text = text.left(limit) + QStringLiteral("…");
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}
