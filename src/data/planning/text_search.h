#pragma once

#include <QString>
#include <QStringList>

// The one search rule of the list pages that filter what they loaded
// (competitors, playbooks, the playbook library): the typed text trimmed
// and lower-cased, found as a plain substring of any of the given texts,
// also lower-cased. An empty query matches everything.
namespace text_search {

QString queryOf(const QString& typed);
bool matches(const QString& query, const QStringList& texts);

} // namespace text_search
