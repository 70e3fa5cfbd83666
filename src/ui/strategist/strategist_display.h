#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// The two strategist moments a page can put on screen, as plain values with
// the texts to show and the callbacks to run (StrategistRenderer draws them).
struct RatificationAccount {
    QString kind; // a provider key ("linkedin", "x"...) or a neutral kind ("keyword", "news"...)
    QString label;
};

struct RatificationAccountGroup {
    QString label; // "WHAT I'LL WATCH"
    QList<RatificationAccount> accounts;
};

struct RatificationAction {
    QString text;
};

struct StrategyRatificationDisplay {
    QString headline;
    QString subtitle;
    QList<RatificationAccountGroup> accountGroups;
    QString cadenceProse;
    QList<RatificationAction> actions;
    QString rationale;
    QString primaryActionLabel = QStringLiteral("Lock it in");
    QString secondaryActionLabel = QStringLiteral("Tweak something");
    std::function<void()> onPrimaryAction;
    std::function<void()> onSecondaryAction;
};

struct QuestionCardDisplay {
    QString question;
    QStringList options;
    int defaultIndex = 0;
    QString reasoning;
    QString reasoningSource;
    std::optional<QString> eyebrow;
    QString subtitle;
    bool isBusy = false;
    std::function<void(int selectedIndex, QString freeText)> onContinue;
    std::function<void(int index)> onUseDefault;
};

using StrategistDisplay = std::variant<StrategyRatificationDisplay, QuestionCardDisplay>;

struct RatificationWarning {
    QString reason;
    QString strategyId;
};

namespace strategist {

// "I'll check in nearly real-time." ... "I'll check in every 2 weeks." for a
// positive number of minutes.
QString humanizeCadenceMinutes(qint64 minutes);

struct OnboardingProposal {
    std::optional<qint64> cadenceMinutes;
    QList<RatificationWarning> competitionWarnings;
    QString name;
    QString narrative;
    std::function<void()> onLockIn;
    std::function<void()> onTweak;
    std::optional<QString> overlapAdvisory;
    std::optional<QStringList> routineDescriptions;
    std::optional<QStringList> subjectNames;
};
// The ratification model of the onboarding strategy-proposal step.
StrategyRatificationDisplay onboardingProposalToRatification(const OnboardingProposal& proposal);

} // namespace strategist
