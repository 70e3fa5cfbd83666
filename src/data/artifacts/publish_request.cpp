#include "data/artifacts/publish_request.h"

#include <QRegularExpression>

namespace publish_request {

QStringList platformsFor(PublishArtifactKind kind)
{
    switch (kind) {
    case PublishArtifactKind::deck:
        return { QStringLiteral("linkedin") };
    case PublishArtifactKind::image:
    case PublishArtifactKind::video:
        return { QStringLiteral("twitter"), QStringLiteral("linkedin"), QStringLiteral("instagram"),
            QStringLiteral("facebook") };
    case PublishArtifactKind::markdown:
        return { QStringLiteral("linkedin"), QStringLiteral("twitter") };
    }
    return {};
}

QString platformLabel(const QString& key)
{
    if (key == QLatin1String("twitter"))
        return QStringLiteral("Twitter");
    if (key == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn");
    if (key == QLatin1String("instagram"))
        return QStringLiteral("Instagram");
    if (key == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    return key;
}

QString joinWithAnd(const QStringList& items)
{
    if (items.isEmpty())
        return {};
    if (items.size() == 1)
        return items.first();
    if (items.size() == 2)
        return items[0] + QStringLiteral(" and ") + items[1];
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ")
        + items.last();
}

QString message(const QStringList& platformKeys, const QString& note)
{
    QStringList labels;
    for (const QString& key : platformKeys)
        labels << platformLabel(key);
    QString text = QStringLiteral("Publish this to ") + joinWithAnd(labels) + QLatin1Char('.');
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty())
        text += QStringLiteral(" Note: ") + trimmed;
    return text;
}

} // namespace publish_request

namespace convert_request {

QList<ConvertTarget> targets()
{
    return { ConvertTarget::illustration, ConvertTarget::narration, ConvertTarget::slides };
}

QString label(ConvertTarget target)
{
    switch (target) {
    case ConvertTarget::illustration:
        return QStringLiteral("Illustration");
    case ConvertTarget::narration:
        return QStringLiteral("Narration");
    case ConvertTarget::slides:
        return QStringLiteral("Slides");
    }
    return {};
}

QString description(ConvertTarget target)
{
    switch (target) {
    case ConvertTarget::illustration:
        return QStringLiteral("One image for this piece, or a chapter of it.");
    case ConvertTarget::narration:
        return QStringLiteral("An audio read-through, start to finish.");
    case ConvertTarget::slides:
        return QStringLiteral("A slide deck built from the writing.");
    }
    return {};
}

QString instruction(ConvertTarget target, const QString& chapter)
{
    const QString quoted = QLatin1Char('"') + chapter + QLatin1Char('"');
    const bool whole = chapter.isEmpty();
    switch (target) {
    case ConvertTarget::illustration:
        return whole ? QStringLiteral("Create an illustration for this document.")
                     : QStringLiteral("Create an illustration for the chapter ") + quoted
                + QStringLiteral(" of this document.");
    case ConvertTarget::narration:
        return whole
            ? QStringLiteral("Narrate this document as audio.")
            : QStringLiteral("Narrate the chapter ") + quoted + QStringLiteral(" of this document as audio.");
    case ConvertTarget::slides:
        return whole ? QStringLiteral("Turn this document into a slide deck.")
                     : QStringLiteral("Turn the chapter ") + quoted
                + QStringLiteral(" of this document into a slide deck.");
    }
    return {};
}

QStringList chapterHeadings(const QString& markdown)
{
    static const QRegularExpression heading(QStringLiteral("^ {0,3}##[ \\t]+(.+?)[ \\t#]*$"));
    QStringList chapters;
    bool fenced = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        const QRegularExpressionMatch match = heading.match(line);
        if (match.hasMatch())
            chapters << match.captured(1).trimmed();
    }
    return chapters;
}

} // namespace convert_request
