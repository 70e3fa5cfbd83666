#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// The platforms the add-competitor dialog offers, with what it shows in each
// field and the profile-address forms it strips from a pasted handle.
struct CompetitorPlatformSpec {
    QString key; // "TWITTER", sent to the server
    QString prefix; // the profile address up to the handle, shown in the field
    QString example; // shown under the field after "e.g. "
    QList<QRegularExpression> patterns; // anchored, case-insensitive; compiled once
};

namespace handle_cleaning {

// TWITTER, LINKEDIN, INSTAGRAM, YOUTUBE, TIKTOK; built once.
const QList<CompetitorPlatformSpec>& specs();
const CompetitorPlatformSpec* specFor(const QString& key);

// The bare handle or path of a typed or pasted text: trimmed, the known
// address forms removed from the front, one leading "@" dropped, cut at the
// first "?" and then "#", trailing "/" removed. Letters keep their case.
QString normalize(const CompetitorPlatformSpec& spec, const QString& text);

// Whether an edit from `before` to `after` put more than one character in at
// once (a paste, a drop, an autocompletion) rather than one typed keystroke or
// a deletion. Only such an edit is cleaned on the spot: cleaning each typed
// letter would eat the "/" of "https:/" or "in/" and the "?" of a query
// before the rest of it is typed.
bool insertsSeveral(const QString& before, const QString& after);

} // namespace handle_cleaning
