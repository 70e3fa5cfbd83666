#pragma once

#include "base/json.h"
#include "data/insights/social_update.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The readings and wordings of the update page.
namespace update_formats {

inline constexpr int longTextLength = 600;

// More than 600 UTF-16 units.
bool isLong(const QString& text);
// The lead of a long text: cut at the last line break up to index 600 when
// it lies beyond 300, else at the last space, else at 600 (never inside a
// surrogate pair); trailing blanks removed, then "…".
QString lead(const QString& text);
// The video address with "t" set to the moment's start second, through
// the address's own query (its other items and its fragment kept).
QString momentLink(const QString& videoUrl, qint64 seconds);
// "Author · @handle · Platform" (the source label when there is no author).
QString sourceLine(const SocialUpdate& update);
// The quoted author's name, else "@username", else "the original post".
QString quotedParty(const SocialUpdate& update);
// "/conversation/new?query=" and the prompt percent-encoded.
QString promptRoute(const QString& prompt);
// A video of the video platform whose card says it has no transcript.
bool showsNoTranscriptNote(const SocialUpdate& update);
// "Off-target development: "<title>". Operator said: <note>".
QString feedbackText(const QString& rawTitle, const QString& note);
// "yyyy-MM-dd HH:mm:ss" in local time, or "No publish date recorded".
QString publishTooltip(const std::optional<QDateTime>& time);
// The assistant's view of an update: id, title, platform (the content type's
// wire word), publishedAt, then url and relevanceScore when set.
Json serialize(const SocialUpdate& update);
// "I could not get a transcript ..." and the other fixed texts.
QString noTranscriptNote();

} // namespace update_formats
