#include "ui/onboarding/competitor_proposals.h"

#include <QHash>
#include <QRegularExpression>

CompetitorPlatformHandle CompetitorPlatformHandle::fromJson(const Json& object)
{
    const json::Reader reader(object);
    return { reader.string("platform"), reader.string("handle") };
}

CompetitorProposalEntry CompetitorProposalEntry::fromJson(const Json& object)
{
    const json::Reader reader(object);
    CompetitorProposalEntry entry;
    entry.id = reader.string("id");
    entry.name = reader.string("name");
    entry.angle = reader.string("angle");
    for (const Json& platform : reader.objectList("platforms"))
        entry.platforms << CompetitorPlatformHandle::fromJson(platform);
    if (const std::optional<QString> website = reader.optString("website");
        website && !website->trimmed().isEmpty())
        entry.website = website->trimmed();
    return entry;
}

QList<CompetitorProposalEntry> CompetitorProposalEntry::listFromConfig(const Json& config)
{
    QList<CompetitorProposalEntry> proposals;
    if (!config.is_object())
        return proposals;
    for (const Json& element : json::Reader(config).objectList("competitorProposals"))
        proposals << fromJson(element);
    return proposals;
}

CompetitorOutcomeEntry CompetitorOutcomeEntry::fromJson(const Json& object)
{
    const json::Reader reader(object);
    CompetitorOutcomeEntry outcome;
    (void)reader.optString("id");
    outcome.name = reader.string("name");
    outcome.status = reader.string("status", QStringLiteral("tracked"));
    outcome.platformsResolved = reader.textList("platformsResolved");
    for (const Json& failed : reader.objectList("platformsFailed")) {
        const QString reason = json::Reader(failed).string("reason");
        if (!reason.isEmpty())
            outcome.failureReasons << reason;
    }
    if (const std::optional<QString> warning = reader.optString("identityWarning");
        warning && !warning->trimmed().isEmpty())
        outcome.identityWarning = warning;
    return outcome;
}

QList<CompetitorOutcomeEntry> CompetitorOutcomeEntry::listFromReply(const Json& reply)
{
    QList<CompetitorOutcomeEntry> outcomes;
    if (!reply.is_object())
        return outcomes;
    for (const Json& element : json::Reader(reply).objectList("outcomes"))
        outcomes << fromJson(element);
    return outcomes;
}

namespace competitors {
QString stripUrlScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    QString out = address;
    out.remove(scheme);
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

QString titleCasePlatform(const QString& platform)
{
    if (platform.isEmpty())
        return platform;
    // The names whose brand is not the key with a capital first letter.
    static const QHash<QString, QString> brands { { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("tiktok"), QStringLiteral("TikTok") },
        { QStringLiteral("whatsapp"), QStringLiteral("WhatsApp") },
        { QStringLiteral("github"), QStringLiteral("GitHub") } };
    const QString lower = platform.toLower();
    if (const auto brand = brands.constFind(lower); brand != brands.cend())
        return *brand;
    return lower.left(1).toUpper() + lower.mid(1);
}

QString platformChipText(const CompetitorPlatformHandle& handle)
{
    const QString platform = titleCasePlatform(handle.platform);
    if (handle.handle.isEmpty())
        return platform;
    return platform + QStringLiteral(" · @") + handle.handle;
}

QString headlineFor(const CompetitorOutcomeEntry& outcome)
{
    if (outcome.status == u"no-handles")
        return QStringLiteral("I know %1 by name, but not their accounts.").arg(outcome.name);
    if (outcome.status == u"failed")
        return QStringLiteral("I couldn't start watching %1.").arg(outcome.name);
    if (outcome.status == u"partial") {
        QStringList platforms;
        for (const QString& platform : outcome.platformsResolved)
            platforms << titleCasePlatform(platform);
        if (platforms.isEmpty())
            return QStringLiteral("I'm watching %1, but not everywhere.").arg(outcome.name);
        return QStringLiteral("I'm watching %1 on %2, but not everywhere.")
            .arg(outcome.name, platforms.join(QStringLiteral(" and ")));
    }
    return QStringLiteral("I'm watching %1.").arg(outcome.name);
}

QList<CompetitorOutcomeEntry> noticesFor(const QList<CompetitorOutcomeEntry>& outcomes)
{
    QList<CompetitorOutcomeEntry> kept;
    for (const CompetitorOutcomeEntry& outcome : outcomes) {
        if (!outcome.isClean())
            kept << outcome;
    }
    return kept;
}

QStringList idsOf(const QList<CompetitorProposalEntry>& proposals)
{
    QStringList ids;
    for (const CompetitorProposalEntry& proposal : proposals)
        ids << proposal.id;
    return ids;
}

Json commitOutputs(const OrderedIdSet<QString>& selected, const QList<CompetitorProposalEntry>& proposals)
{
    const OrderedIdSet<QString>::Split split = selected.split(idsOf(proposals));
    Json confirmed = Json::array();
    for (const QString& id : split.confirmed)
        confirmed.push_back(json::toStd(id));
    Json deselected = Json::array();
    for (const QString& id : split.deselected)
        deselected.push_back(json::toStd(id));
    return Json { { "confirmed", confirmed }, { "deselected", deselected } };
}
} // namespace competitors
