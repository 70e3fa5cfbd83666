#include "data/planning/text_search.h"

namespace text_search {

QString queryOf(const QString& typed)
{
    return typed.trimmed().toLower();
}

bool matches(const QString& query, const QStringList& texts)
{
    if (query.isEmpty())
        return true;
    for (const QString& text : texts) {
        if (text.toLower().contains(query))
            return true;
    }
    return false;
}

} // namespace text_search
