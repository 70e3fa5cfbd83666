#include "data/planning/scope_tags.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Plain ASCII without capitals needs no Unicode look-up; anything else asks Qt.
bool isLowerText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.isLower();
        if (u >= u'A' && u <= u'Z')
            return false;
    }
    return true;
}

QString lowerText(const QString& text)
{
    return isLowerText(text) ? text : text.toLower();
}

QStringList lowered(const QStringList& tags)
{
    // Tags usually come in lower case: share the list then.
    if (std::all_of(tags.cbegin(), tags.cend(), isLowerText))
        return tags;
    QStringList out;
    out.reserve(tags.size());
    for (const QString& t : tags)
        out << t.toLower();
    return out;
}

bool anyStartsWith(const QStringList& lowerTags, const QLatin1String& prefix)
{
    for (const QString& t : lowerTags) {
        if (t.startsWith(prefix))
            return true;
    }
    return false;
}

bool tracksEverything(const QStringList& lowerTags)
{
    return lowerTags.contains(QLatin1String("content.layer2"))
        || lowerTags.contains(QLatin1String("content.layer3"));
}

bool appliesToNarrowedValue(const QStringList& lowerTags, const QString& value)
{
    return !anyStartsWith(lowerTags, QLatin1String("provider:"))
        || lowerTags.contains(QString(QStringLiteral("provider:") + lowerText(value)));
}

QString tagLabel(const QString& name)
{
    static const QList<QPair<QString, QString>> labels {
        { QStringLiteral("messaging"), QStringLiteral("Your inbox") },
        { QStringLiteral("vip"), QStringLiteral("important people") },
        { QStringLiteral("mentions"), QStringLiteral("Mentions of you") },
        { QStringLiteral("engagement"), QStringLiteral("Activity on your posts") },
        { QStringLiteral("competitor"), QStringLiteral("Competitor coverage") },
    };
    for (const auto& [key, label] : labels) {
        if (name == key)
            return label;
    }
    QString out = name;
    return out.replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString humanizeSchemaName(const QString& name)
{
    static const QRegularExpression camel(QStringLiteral("([a-z])([A-Z])"));
    QString spaced = name;
    spaced.replace(camel, QStringLiteral("\\1 \\2"));
    spaced.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return scope_tags::toTitleCase(spaced);
}

} // namespace

namespace scope_tags {

const QList<VocabularyEntry>& messageChannels()
{
    static const QList<VocabularyEntry> list { { QStringLiteral("whatsapp"), QStringLiteral("WhatsApp") },
        { QStringLiteral("instagram-dm"), QStringLiteral("Instagram DMs") },
        { QStringLiteral("facebook-messenger"), QStringLiteral("Messenger") } };
    return list;
}

const QList<VocabularyEntry>& replyPlatforms()
{
    static const QList<VocabularyEntry> list { { QStringLiteral("twitter"), QStringLiteral("X") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") } };
    return list;
}

const QStringList& trackingPipelines()
{
    static const QStringList list { QStringLiteral("news"), QStringLiteral("twitter"),
        QStringLiteral("youtube"), QStringLiteral("facebook"), QStringLiteral("instagram"),
        QStringLiteral("linkedin"), QStringLiteral("reddit"), QStringLiteral("meta-ads"),
        QStringLiteral("trends") };
    return list;
}

const QList<VocabularyEntry>& businessVendors()
{
    static const QList<VocabularyEntry> list {
        { QStringLiteral("razorpay"), QStringLiteral("Razorpay") },
        { QStringLiteral("zoho_books"), QStringLiteral("Zoho Books") },
        { QStringLiteral("zoho_crm"), QStringLiteral("Zoho CRM") },
        { QStringLiteral("zoho_people"), QStringLiteral("Zoho People") },
        { QStringLiteral("zoho_desk"), QStringLiteral("Zoho Desk") },
        { QStringLiteral("zoho_projects"), QStringLiteral("Zoho Projects") },
        { QStringLiteral("zoho_inventory"), QStringLiteral("Zoho Inventory") },
        { QStringLiteral("hubspot"), QStringLiteral("HubSpot") },
        { QStringLiteral("mailchimp"), QStringLiteral("Mailchimp") },
        { QStringLiteral("twilio"), QStringLiteral("Twilio") },
        { QStringLiteral("mailgun"), QStringLiteral("Mailgun") },
        { QStringLiteral("salesforce"), QStringLiteral("Salesforce") },
        { QStringLiteral("jira"), QStringLiteral("Jira") },
        { QStringLiteral("slack"), QStringLiteral("Slack") },
        { QStringLiteral("telegram"), QStringLiteral("Telegram") },
    };
    return list;
}

const QSet<QString>& businessVendorSlugs()
{
    static const QSet<QString> slugs = [] {
        QSet<QString> s;
        for (const VocabularyEntry& v : businessVendors())
            s.insert(v.slug);
        return s;
    }();
    return slugs;
}

QString toTitleCase(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Plain ASCII, the usual case, in one pass.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; })) {
        QString out;
        out.reserve(text.size());
        bool wordStart = true;
        for (const QChar ch : text) {
            char16_t c = ch.unicode();
            if (c == u'-' || c == u'_' || c == u' ') {
                wordStart = true;
                continue;
            }
            if (wordStart && !out.isEmpty())
                out += u' ';
            if (wordStart && c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
            else if (!wordStart && c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            out += QChar(c);
            wordStart = false;
        }
        return out;
    }
    QString spaced = text;
    spaced.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words;
    for (const QString& piece : spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString pipelineDisplayName(const QString& key)
{
    static const QList<QPair<QString, QString>> names {
        { QStringLiteral("twitter"), QStringLiteral("Twitter") },
        { QStringLiteral("news"), QStringLiteral("News") },
        { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("reddit"), QStringLiteral("Reddit") },
        { QStringLiteral("meta_ads"), QStringLiteral("Meta ads") },
        { QStringLiteral("metaads"), QStringLiteral("Meta ads") },
        { QStringLiteral("meta-ads"), QStringLiteral("Meta ads") },
        { QStringLiteral("trends"), QStringLiteral("Trends") },
    };
    for (const auto& [k, name] : names) {
        if (key == k)
            return name;
    }
    return toTitleCase(key);
}

QString humanizeScopeTag(const QString& tag)
{
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        QString spaced = tag;
        return toTitleCase(spaced.replace(QLatin1Char('.'), QLatin1Char(' ')));
    }
    const QStringView prefix = QStringView(tag).first(colon);
    const QString rest = tag.mid(colon + 1);
    if (prefix == QLatin1String("tag"))
        return tagLabel(rest.toLower());
    if (prefix == QLatin1String("keyword"))
        return QLatin1Char('"') + rest + QStringLiteral("\" mentions");
    if (prefix == QLatin1String("schema") || prefix == QLatin1String("bible"))
        return humanizeSchemaName(rest);
    if (prefix == QLatin1String("goal"))
        return QStringLiteral("Goal-linked");
    if (prefix == QLatin1String("vendor"))
        return QStringLiteral("A connected account");
    if (prefix == QLatin1String("stream"))
        return QStringLiteral("A specific feed");
    return toTitleCase(rest.isEmpty() ? prefix.toString() : rest);
}

bool decisionMatchesEverywhere(const QStringList& tags)
{
    return tags.isEmpty();
}

bool decisionMatchesPersonOrTopic(const QStringList& tags)
{
    return anyStartsWith(lowered(tags), QLatin1String("subject:"));
}

bool decisionMatchesBusinessTools(const QStringList& tags, const QSet<QString>& vendorSlugs)
{
    for (const QString& t : lowered(tags)) {
        if (t.startsWith(QLatin1String("provider:")) && vendorSlugs.contains(t.mid(9)))
            return true;
    }
    return false;
}

bool decisionMatchesTrackingEverything(const QStringList& tags)
{
    return tracksEverything(lowered(tags));
}

bool decisionMatchesTrackingPipeline(const QStringList& tags, const QString& pipeline)
{
    const QStringList lower = lowered(tags);
    const QString p = lowerText(pipeline);
    // The pipeline followed by ".layer2" or ".layer3", compared in place.
    const qsizetype size = p.size() + 7;
    for (const QString& t : lower) {
        if (t.size() == size && t.startsWith(p)
            && (t.endsWith(QLatin1String(".layer2")) || t.endsWith(QLatin1String(".layer3"))))
            return true;
    }
    return tracksEverything(lower);
}

bool decisionMatchesEngagementPlatform(const QStringList& tags, const QString& platform)
{
    const QStringList lower = lowered(tags);
    return lower.contains(QLatin1String("pipeline:engagement")) && appliesToNarrowedValue(lower, platform);
}

bool decisionMatchesMessagingChannel(const QStringList& tags, const QString& channel)
{
    const QStringList lower = lowered(tags);
    return lower.contains(QLatin1String("pipeline:messaging")) && appliesToNarrowedValue(lower, channel);
}

bool decisionCanSendOnItsOwn(const QList<DecisionAction>& actions)
{
    for (const DecisionAction& a : actions) {
        if (a.requiresApproval == false)
            return true;
    }
    return false;
}

bool decisionOmitsImportanceFloor(const QStringList& tags)
{
    for (const QString& t : tags) {
        if (t.endsWith(QLatin1String(".layer2")))
            return true;
    }
    return false;
}

bool decisionAlertSwitchApplies(const QStringList& tags)
{
    for (const QString& t : tags) {
        if (t.endsWith(QLatin1String(".layer3")))
            return true;
    }
    return false;
}

} // namespace scope_tags
