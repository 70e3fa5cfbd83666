#pragma once

class DioClient;

#include "base/json.h"
#include "data/onboarding/onboarding_transport.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The area cards beat: one card per operational area the leader picked, with
// what will be watched, the goals and rules tied to it, while research may
// still be running. Values present with another kind than a key allows fail
// the read (json::TypeError with the value's path); lists skip elements that
// are no object; nested objects are read only when they are maps.

enum class CardRowState { watching, found, connect, looking, needsYou, unknown };
enum class CardVerificationState { pending, verified, failed, unknown };
enum class ResearchHealth { running, stalled, failed, notStarted, unknown };

struct CardCadenceChoice {
    QString label;
    qint64 value = 0; // minutes

    static CardCadenceChoice fromJson(const Json& object);
};

struct CardVerificationFix {
    QString kind;
    std::optional<QString> provider;

    static CardVerificationFix fromJson(const Json& object);
};

struct CardVerification {
    CardVerificationState state = CardVerificationState::unknown;
    std::optional<QString> reason;
    std::optional<CardVerificationFix> fix;

    // The text shown for a failed check: the trimmed reason, and for a fix
    // of kind "connect" a pointer to the previous step unless the reason
    // already speaks of connecting.
    QString displayReason() const;

    static CardVerification fromJson(const Json& object);
};

struct CardRow {
    QString rowId;
    QString label;
    std::optional<QString> subtitle;
    bool automatic = false;
    CardRowState state = CardRowState::unknown;
    QString detail;
    QString sectionKey;
    std::optional<QString> sectionLabel;
    bool ticked = false;
    QString why;
    QStringList requiredByGoalIds;
    std::optional<qint64> cadenceMinutes; // truncated toward zero
    QList<CardCadenceChoice> cadenceOptions;
    std::optional<CardVerification> verification;

    static CardRow fromJson(const Json& object);
};

struct CardGoal {
    std::optional<QString> id;
    QString title;
    std::optional<bool> selected;
    std::optional<bool> custom;
    std::optional<bool> committed;

    static CardGoal fromJson(const Json& object);
};

struct CardConnect {
    std::optional<QString> provider;
    std::optional<QString> displayName;
    std::optional<bool> connected;

    static CardConnect fromJson(const Json& object);
};

struct CardDecisionAction {
    QString label;
    std::optional<QString> actionType;

    static CardDecisionAction fromJson(const Json& object);
};

// A rule of a card (or of the whole plan).
struct CardDecision {
    QString description;
    std::optional<QString> priority;
    bool requiresApproval = false;
    QStringList requiredByGoalIds;
    std::optional<QString> id;
    std::optional<QString> severity;
    std::optional<QString> scope;
    bool ticked = true;
    QList<CardDecisionAction> actions;
    std::optional<QString> conditionDetail;

    // Only a rule with an id can be unticked.
    bool isTickable() const { return id && !id->isEmpty(); }

    static CardDecision fromJson(const Json& object);
};

struct AreaCard {
    QString key;
    QString title;
    QString question;
    QList<CardRow> rows;
    QList<CardGoal> goals;
    QList<CardDecision> decisions;
    QList<CardConnect> connect;
    QString whatHappens;
    bool warming = false;
    bool thin = false;

    // The rows in order, less those looking, needing the leader or waiting
    // for a connection.
    QList<CardRow> actionableRows() const;

    static AreaCard fromJson(const Json& object);
};

struct ResearchingStatus {
    // Area key to the kinds of research still outstanding, in the reply's
    // order (read leniently: never fails).
    QList<QPair<QString, QStringList>> areas;
    ResearchHealth health = ResearchHealth::unknown;
    std::optional<QDateTime> since; // a text that is no time gives none
    std::optional<QDateTime> lastProgressAt;

    bool hasOutstanding() const;
    QStringList kindsFor(const QString& areaKey) const;

    static ResearchingStatus fromJson(const Json& object);
};

struct PlanNote {
    QString summary;
    QString cadenceNote;
    QString weakness;

    bool hasContent() const { return !summary.trimmed().isEmpty(); }

    static PlanNote fromJson(const Json& object);
};

// The reply of getCards.
struct CardsEnvelope {
    QList<AreaCard> areas;
    QStringList pickedAreas;
    bool warming = false;
    bool researchPending = false;
    std::optional<ResearchingStatus> researching;
    std::optional<PlanNote> planNote;
    QList<CardDecision> sharedRules;

    static CardsEnvelope fromJson(const Json& object);
};

// The REST client of the area cards beat. Made on the rehearsal override
// while one is set, else on the client it is given (see
// onboarding::transportChoices). It keeps no
// state, retries nothing and logs nothing.
//
// commitCard and markDone turn a 423 whose body's "code" is
// "STILL_RESEARCHING" into StillResearchingException and a 409 into
// CardsConflictException; every other failure passes on as it came.
class OnboardingCardsApi {
public:
    // On the transport the one table gives its kind, read now; `client`
    // where no override applies.
    explicit OnboardingCardsApi(DioClient* client);
    explicit OnboardingCardsApi(std::shared_ptr<OnboardingTransport> transport);

    const std::shared_ptr<OnboardingTransport>& transport() const { return _transport; }

    // The body, unwrapped once (its "data" when that is a map; a body that
    // is no map reads as the empty one).
    QCoro::Task<CardsEnvelope> getCards() const;
    // The card's key goes into the path as one encoded segment.
    QCoro::Task<> commitCard(QString cardKey, QList<Json> sections) const;
    QCoro::Task<> markDone(std::optional<QStringList> untickedRuleIds = std::nullopt) const;
    QCoro::Task<> retryResearch() const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};
