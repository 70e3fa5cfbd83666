#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The topics the help centre files its content under, in display order.
enum class HelpTopic {
    goalsStrategy,
    watching,
    dashboard,
    approvals,
    checkIns,
    messaging,
    office,
    publishing,
    teamSupporters,
    analytics,
    ads,
    money,
    personalizing,
    research,
    documents,
    creating,
    accounts,
};

// The two kinds of help item.
enum class HelpItemType {
    prompt, // an example request the user can send to the assistant
    howTo, // a short guide in steps
};

// What the one button a how-to may offer does.
enum class HelpActionKind {
    supporterPdf, // builds the leader's invitation one-pager for supporters
};

namespace help_topic {

const QList<HelpTopic>& all();
// The member's name ("goalsStrategy"): the "topic" query value of the help centre.
QString name(HelpTopic topic);
// The topic whose name is `name` exactly; nothing otherwise.
std::optional<HelpTopic> fromName(const QString& name);
// The label the help centre shows ("Goals & strategy").
QString label(HelpTopic topic);
// The route prefixes that lead to the topic, in matching order.
QStringList routePrefixes(HelpTopic topic);
// The label shown without a topic.
QString allTopicsLabel();

} // namespace help_topic

// The topic the user most likely needs on the route `path`: the first
// prefix (topics in order, prefixes in order) that the path equals or
// continues with "/" or "?". Nothing when none matches.
std::optional<HelpTopic> routeToHelpTopic(const QString& path);

// The help centre's address for `path`: "/profile/help?topic=" + name, or
// "/profile/help" when no topic matches.
QString helpCentreLocationFor(const QString& path);

struct HelpPrompt {
    QString question; // "How do I ...?"
    QStringList examples;
    QList<HelpTopic> topics; // at least one

    HelpTopic primaryTopic() const { return topics.constFirst(); }
};

struct HelpStep {
    QString text;
};

struct HelpAction {
    QString label;
    HelpActionKind kind = HelpActionKind::supporterPdf;
};

struct HelpHowTo {
    QString title;
    QString summary;
    QList<HelpStep> steps;
    QList<HelpTopic> topics; // at least one
    std::optional<HelpAction> action;

    HelpTopic primaryTopic() const { return topics.constFirst(); }
};
