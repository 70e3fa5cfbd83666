#include "ui/chat_cards/content_extraction.h"

#include "base/json_object_builder.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

using RE = QRegularExpression;

} // namespace

// The patterns are compiled once; the pass over the lines is the same.
ExtractedContentData extractContentFromText(const QString& text)
{
    static const RE header(
        QStringLiteral(R"(^\*\*(News Article Added|Tweet Added|YouTube Video Added)\*\*\s*\n*)"));
    static const RE source(QStringLiteral(R"(^\*\*Source\*\*:?\s*(.+)$)"), RE::CaseInsensitiveOption);
    static const RE tweetAuthor(
        QStringLiteral(R"(^\*\*Tweet from @([\w_.-]+)\*\*)"), RE::CaseInsensitiveOption);
    static const RE why(QStringLiteral(R"(^\*\*Why This Matters\*\*:?\s*(.+)$)"), RE::CaseInsensitiveOption);
    static const RE context(QStringLiteral(R"(^\*\*Context\*\*:?\s*(.+)$)"), RE::CaseInsensitiveOption);
    static const RE relevance(
        QStringLiteral(u"^\\*\\*Relevance\\*\\*:?\\s*\\d+\\s*/\\s*10(?:\\s*[-\u2013\u2014]\\s*(.+))?$"),
        RE::CaseInsensitiveOption);
    static const RE labelledUrl(
        QStringLiteral(R"(^\*\*URL\*\*:?\s*(https?:\/\/\S+)$)"), RE::CaseInsensitiveOption);
    static const RE bareUrl(QStringLiteral(R"(^https?:\/\/\S+$)"));

    QString body = text;
    if (const QRegularExpressionMatch m = header.match(body); m.hasMatch())
        body.remove(0, m.capturedLength());

    const QStringList lines = body.split(QLatin1Char('\n'));
    const qsizetype n = lines.size();
    QStringList bodyLines;
    QStringList reasonLines;
    ExtractedContentData out;
    bool inReason = false;

    for (qsizetype i = 0; i < n; ++i) {
        const QString& line = lines.at(i);
        const QString t = line.trimmed();
        QRegularExpressionMatch m;
        if ((m = source.match(t)).hasMatch()) {
            out.sourceName = m.captured(1).trimmed();
            inReason = false;
        } else if ((m = tweetAuthor.match(t)).hasMatch()) {
            if (!out.sourceName)
                out.sourceName = QLatin1Char('@') + m.captured(1);
            inReason = false;
        } else if ((m = why.match(t)).hasMatch() || (m = context.match(t)).hasMatch()) {
            reasonLines << m.captured(1).trimmed();
            inReason = true;
        } else if ((m = relevance.match(t)).hasMatch()) {
            const QString comment = m.captured(1).trimmed();
            if (m.hasCaptured(1) && !comment.isEmpty() && reasonLines.isEmpty())
                reasonLines << comment;
            inReason = false;
        } else if (inReason && t.isEmpty()) {
            inReason = false;
        } else if (inReason && !labelledUrl.match(t).hasMatch() && !bareUrl.match(t).hasMatch()) {
            reasonLines << t;
        } else {
            inReason = false;
            if ((m = labelledUrl.match(t)).hasMatch()) {
                out.sourceUrl = m.captured(1).trimmed();
            } else if (bareUrl.match(t).hasMatch() && i >= n - 2) {
                if (!out.sourceUrl)
                    out.sourceUrl = t;
            } else {
                bodyLines << line;
            }
        }
    }

    if (!reasonLines.isEmpty())
        out.relevanceReason = reasonLines.join(QLatin1Char(' '));
    while (!bodyLines.isEmpty() && bodyLines.last().trimmed().isEmpty())
        bodyLines.removeLast();
    out.cleanedText = bodyLines.join(QLatin1Char('\n')).trimmed();
    return out;
}

namespace content_card {

namespace {

bool mayHoldLabelledLines(const QString& text)
{
    static const char* const labels[]
        = { "**source", "**tweet from @", "**why this matters", "**context", "**relevance" };
    for (const char* label : labels) {
        if (text.contains(QLatin1String(label), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool blankOrNoText(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() || !it->is_string() || json::toQString(it->get<std::string>()).trimmed().isEmpty();
}

// The card-data test over the merged map (a key counts whatever its value).
bool mergedHasCardData(const Json& merged, const ExtractedContentData& extracted)
{
    if (extracted.hasCardData())
        return true;
    for (const char* key : { "sourceName", "relevanceScore", "mandateId", "mandateDescription" }) {
        if (merged.contains(key))
            return true;
    }
    if (!blankOrNoText(merged, "smartBrevitySummary") || !blankOrNoText(merged, "principalSummary"))
        return true;
    const auto ids = merged.find("matchedMandateIds");
    return ids != merged.end() && ids->is_array() && !ids->empty();
}

} // namespace

std::optional<Input> inputFor(const QString& replyText, const Json& messageMetadata)
{
    const Json& own = json::asObject(messageMetadata);
    // A streamed reply asks on every token. The labelled lines all begin with
    // "**"; a reply without their labels and without card data of its own is
    // no card, and needs no pass over its lines.
    if (!mayHoldLabelledLines(replyText) && !mergedHasCardData(own, ExtractedContentData {}))
        return std::nullopt;
    const ExtractedContentData extracted = extractContentFromText(replyText);
    Json merged = Json::object();
    if (extracted.sourceName)
        merged["sourceName"] = json::toStd(*extracted.sourceName);
    if (extracted.sourceUrl)
        merged["sourceUrl"] = json::toStd(*extracted.sourceUrl);
    if (extracted.relevanceReason)
        merged["relevanceReason"] = json::toStd(*extracted.relevanceReason);
    merged = json::overlaid(merged, own);
    if (!mergedHasCardData(merged, extracted))
        return std::nullopt;
    return Input { extracted.hasCardData() ? extracted.cleanedText : replyText, std::move(merged) };
}

} // namespace content_card
