#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Asking the assistant to turn an open artifact into social posts: which
// platforms each kind offers and the chat message that asks for them.
enum class PublishArtifactKind { deck, image, video, markdown };

namespace publish_request {
// The platform keys offered for `kind`, in order.
QStringList platformsFor(PublishArtifactKind kind);
// "linkedin" -> "LinkedIn"; an unknown key stays as it is.
QString platformLabel(const QString& key);
// English list: "A", "A and B", "A, B, and C".
QString joinWithAnd(const QStringList& items);
// "Publish this to LinkedIn and Twitter." with " Note: <note>" when the
// trimmed note is not empty.
QString message(const QStringList& platformKeys, const QString& note);
} // namespace publish_request

// Asking the assistant to make something new from a document.
enum class ConvertTarget { illustration, narration, slides };

namespace convert_request {
QList<ConvertTarget> targets();
QString label(ConvertTarget target);
QString description(ConvertTarget target);
// The instruction for the whole document, or for the chapter titled
// `chapter` (quoted as it stands).
QString instruction(ConvertTarget target, const QString& chapter = {});
// The level-2 headings of a markdown text, in order (outside code fences).
QStringList chapterHeadings(const QString& markdown);
} // namespace convert_request
