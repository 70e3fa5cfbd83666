#pragma once

#include "base/json.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One platform account of a proposed competitor.
struct CompetitorPlatformHandle {
    QString platform;
    QString handle;

    static CompetitorPlatformHandle fromJson(const Json& object);
};

// A competitor research proposed ("competitorProposals"). Strict: a present
// key of the wrong kind throws json::TypeError.
struct CompetitorProposalEntry {
    QString id;
    QString name;
    QString angle;
    QList<CompetitorPlatformHandle> platforms; // object elements only
    std::optional<QString> website; // trimmed; none when blank

    static CompetitorProposalEntry fromJson(const Json& object);
    // The object elements of a configuration's "competitorProposals"
    // (missing: none; not a list: throws).
    static QList<CompetitorProposalEntry> listFromConfig(const Json& config);
};

// What committing one competitor achieved (the reply's "outcomes").
struct CompetitorOutcomeEntry {
    QString name;
    QString status = QStringLiteral("tracked"); // "tracked", "partial", "no-handles", "failed", ...
    QStringList platformsResolved;
    QStringList failureReasons; // "platformsFailed"[].reason, empty ones dropped
    std::optional<QString> identityWarning; // none when blank; kept untrimmed

    bool isClean() const { return status == u"tracked" && !identityWarning; }

    static CompetitorOutcomeEntry fromJson(const Json& object);
    static QList<CompetitorOutcomeEntry> listFromReply(const Json& reply);
};

namespace competitors {
// "https://acme.io/" reads "acme.io": one leading lower-case scheme, then
// one trailing "/".
QString stripUrlScheme(const QString& address);
// "" stays ""; a platform in any case reads as its brand writes it
// ("YouTube", "LinkedIn", "TikTok", "WhatsApp"), another with a capital first
// letter ("Instagram", "X").
QString titleCasePlatform(const QString& platform);
// "Instagram · @acme", or the platform alone without a handle.
QString platformChipText(const CompetitorPlatformHandle& handle);
// The notice headline of an outcome. A "partial" outcome without resolved
// platforms reads "I'm watching <name>, but not everywhere.".
QString headlineFor(const CompetitorOutcomeEntry& outcome);
// The outcomes that are not clean, in order.
QList<CompetitorOutcomeEntry> noticesFor(const QList<CompetitorOutcomeEntry>& outcomes);
// The proposal ids in list order.
QStringList idsOf(const QList<CompetitorProposalEntry>& proposals);
// {"confirmed": pick order, "deselected": list order}.
Json commitOutputs(const OrderedIdSet<QString>& selected, const QList<CompetitorProposalEntry>& proposals);

inline const QString introLine = QStringLiteral(
    "We found these while researching your business. Keep the ones you want us to watch for you.");
inline const QString connectionsLine
    = QStringLiteral("You can add their profiles yourself any time from Connections.");
} // namespace competitors
