#pragma once

#include "base/json.h"
#include "data/pending_actions/pending_action_wording.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A decision draft's payload as its detail view reads it: a value of
// another type than the one expected counts as absent.
struct DecisionDraftChannelOption {
    QString channel;
    QString artifactKind;
    QString label;
    bool operator==(const DecisionDraftChannelOption&) const = default;
};

struct DecisionDraftSuggestion {
    QString source;
    QString label;
    QString confidence = QStringLiteral("low");
    std::optional<QString> email;
    std::optional<QString> phone;
    bool operator==(const DecisionDraftSuggestion&) const = default;
};

struct DecisionDraftCall {
    QString status; // trimmed
    QString dispatchedAt;
    QString requestedAt;
    QString callOutcome; // trimmed
    double talkMs = 0;
    QString failureReason;
    QString blockedReason;
    QString transcriptSnippet; // trimmed
    bool operator==(const DecisionDraftCall&) const = default;
};

struct DecisionDraftView {
    bool optionsPhase = false; // `phase` "options"
    bool draftedPhaseExplicit = false; // `phase` exactly "drafted"
    QString situation; // trimmed
    QList<DecisionDraftChannelOption> options;
    bool hasConnectHint = false;
    QString connectRoute; // trimmed
    QString draftBody; // untrimmed
    QString channel; // trimmed
    QString chosenChannel; // trimmed
    QString artifactKind; // trimmed
    bool hasAmbiguity = false;
    QString ambiguityQuestion;
    QStringList ambiguityOptions;
    std::optional<DecisionDraftCall> call;
    QString recipientContactId;
    QString recipientName;
    std::optional<QString> recipientPhone;
    std::optional<QString> recipientEmail;
    QList<DecisionDraftSuggestion> suggestions; // at most 3
    QString missingInfo;
    QStringList decisionIds; // the primary first, each once

    static DecisionDraftView fromPayload(const Json& payload);
    bool operator==(const DecisionDraftView&) const = default;

    // chosenChannel, else channel; empty when neither.
    QString resolvedChannel() const;
    // "phone", "email" or "" (nothing to ask for).
    QString missingRecipientField() const;
};

// A decision draft's record as the detail page shows it, read once: the
// payload, the server's rule names and whether (and how) it was decided.
// Two records that differ only in what the draft does not show read equal.
struct DecisionDraftReviewValues {
    DecisionDraftView view;
    QHash<QString, QString> decisionLabels;
    QString status;
    bool processed = false;
    bool operator==(const DecisionDraftReviewValues&) const = default;
};

namespace pending_fields {
DecisionDraftReviewValues readDecisionDraft(const Json& record);
} // namespace pending_fields

namespace decision_draft_wording {

// The label of a rule link: the rule's name from `labels`, else its id cut
// to 8 characters and "…".
QString decisionLinkLabel(const QString& id, const QHash<QString, QString>& labels);
QString shortId(const QString& id);
// The server's rule names by id, every key and value as text.
QHash<QString, QString> decisionLabelsFrom(const Json* value);

bool isStaleDialing(const DecisionDraftCall& call, const QDateTime& nowUtc = QDateTime::currentDateTimeUtc());
PendingTone callTone(const DecisionDraftCall& call, bool stale);
QString callSectionLabel(const DecisionDraftCall& call, bool stale);
std::optional<QString> dispositionLabel(const QString& outcome);
QString callSummary(const DecisionDraftCall& call);
QString callDiagnostic(const DecisionDraftCall& call, bool stale);

} // namespace decision_draft_wording
