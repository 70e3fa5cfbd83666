#pragma once

#include "base/json.h"
#include "data/pending_actions/decision_draft_reading.h"
#include "features/pending_actions/pending_actions_services.h"
#include "features/pending_actions/pending_reviews.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class DecisionDraftActionApi;
class RecipientAsk;

// One decision draft: in its options phase the leader picks how to reach
// out (the server composes a draft for that channel and the host reloads);
// in its drafted phase the leader reads the draft, supplies a missing phone
// number or e-mail address, settles an ambiguity, sees the outcome of a call,
// and approves, refines or declines through the host. The host owns the
// decisions and their busy flag; the component runs its own compose and
// contact update, one at a time. The draft is shown in parts that compare
// by value: a change rebuilds only the parts that show it.
class DecisionDraftDetail : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString pendingActionId;
        DecisionDraftView view;
        QHash<QString, QString> decisionLabels;
        bool isBusy = false;
        bool isActionable = true;
        PendingActionsServices services;
        std::function<void(std::optional<QString> chosenChannel)> onApprove;
        std::function<void()> onDecline;
        std::function<void()> onRefine;
        std::function<QCoro::Task<>()> onReload;
        // Unset: POST /pending-actions/{id}/compose through the shared client.
        std::function<QCoro::Task<Json>(QString id, QString channel)> compose;
        // Unset: ContactService::updateContact.
        std::function<QCoro::Task<Json>(QString contactId, std::optional<QString> email,
            std::optional<QString> phone, std::optional<QString> adoptedFrom)>
            updateContact;
    };

    explicit DecisionDraftDetail(Options options, QWidget* parent = nullptr);

    const DecisionDraftView& view() const { return _options.view; }
    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& recipientError() const { return _recipientError; }
    const std::optional<QString>& chosenOption() const { return _chosenOption; }
    bool ambiguityResolved() const { return !_options.view.hasAmbiguity || _chosenOption.has_value(); }
    bool canApprove() const;
    // The part shown under `id`, or nullptr: "situation", "pick", "links" and
    // "decline" while the leader picks a channel; "draft", "recipient",
    // "call", "ambiguity", "links" and "decision" once drafted.
    QWidget* part(const QString& id) const;

    // The channel pick; the recipient supply; the ambiguity answer.
    QCoro::Task<> pickChannel(DecisionDraftChannelOption option);
    QCoro::Task<> supplyRecipient(
        std::optional<QString> adoptedFrom, std::optional<QString> email, std::optional<QString> phone);
    QCoro::Task<> cancelRecipient();
    void chooseAnswer(const QString& answer);

private:
    struct ShownPart {
        QString id;
        ReviewInputs inputs;
        QWidget* widget = nullptr;
    };

    void rebuild();
    void rebuildNow();
    void replacePart(ShownPart& shown, const ReviewSection& part);
    QList<ReviewSection> optionsSections();
    QList<ReviewSection> draftedSections();
    ReviewSection linksSection(const QString& title);
    RecipientAsk* recipientAsk(const QString& missing);

    Options _options;
    std::optional<QString> _chosenOption;
    bool _busy = false;
    std::optional<QString> _error;
    std::optional<QString> _recipientError;
    bool _transcriptExpanded = false;
    bool _rebuildQueued = false;
    QWidget* _content = nullptr;
    QList<ShownPart> _parts;
    QPointer<RecipientAsk> _ask; // kept across rebuilds, so typed text survives
};
