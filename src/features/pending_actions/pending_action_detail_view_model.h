#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/pending_actions/pending_actions_services.h"
#include "ui/composer/composer_texts.h"
#include "workspace/composer_mode.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class HttpResponse;

struct PendingActionDetailState {
    // The record of the newest load (a new draft replaces it in place); a
    // failed load keeps the one shown.
    Loadable<Json> action;
    bool isProcessing = false; // a decision runs
    bool isDownloading = false;
    bool isRegenerating = false;
    AiStatusRowState aiStatus = AiStatusRowState::idle;
    ComposerMode composerMode = ComposerMode::youPlusAiRefine;
    QStringList selectedRecipientIds; // in the order ticked
    // The editable draft of a direct-message or comment reply; draftRevision
    // grows whenever the view model (not the leader's typing) replaces it.
    QString draftText;
    std::optional<QString> lastSyncedDraft;
    int draftRevision = 0;
    // The e-mail reply editor and whether it was filled from the draft.
    QString emailReply;
    bool emailReplySeeded = false;
    int emailReplyRevision = 0;
};

// The pending-action detail page ("/pending-action/:id") without widgets:
// the record, its load, and every decision the reviews start. Decisions share
// one busy flag; a decision that succeeds reloads the record; only the
// newest load may set the record. Toasts and dialogs go through the
// services' presenter, so the rules are tested without widgets.
class PendingActionDetailViewModel : public StateViewModel<PendingActionDetailState> {
    Q_OBJECT
public:
    PendingActionDetailViewModel(QString id, PendingActionsServices services, QObject* parent = nullptr);

    const QString& id() const { return _id; }
    const PendingActionsServices& services() const { return _services; }
    // The record, or an empty object.
    const Json& record() const;
    bool isProcessed() const;
    bool composerEligible() const;
    // The screen context record of the loaded action; none while loading.
    std::optional<Json> screenContext() const;

    // --- load ---
    QCoro::Task<> load();
    void reload();

    // --- decisions (each a no-op while another runs) ---
    void approveBroadcast();
    void declineBroadcast(); // asks for an optional reason first
    void markPosted();
    void approve(QString successTitle = QStringLiteral("Approved"), bool showHandlerMessage = false);
    void decline(); // asks for an optional reason first
    void rejectWithoutReason();
    void approveDecisionDraft(std::optional<QString> chosenChannel);
    void refineDecisionDraft();
    void approveEmailReply();
    // Multi-recipient sends.
    bool isRecipientSelected(const Json& recipient) const;
    void toggleRecipient(const Json& recipient);
    void approveSelectedRecipients();
    void approveAllRecipients(int recipientCount);

    // --- the draft and the bottom composer ---
    void setDraftText(const QString& text); // the leader's typing; no changed()
    void setEmailReply(const QString& text); // the leader's typing; no changed()
    // Fills the e-mail editor from the draft when it was never filled or is
    // empty while the payload holds a draft.
    void syncEmailReply();
    void setComposerMode(ComposerMode mode);
    // The composer's send; true when the composer should empty itself.
    bool composerSend(const QString& text);
    void regenerate(std::optional<QString> guidance = std::nullopt);

    // --- other actions ---
    void downloadAll(QList<Json> items, QString kindWord);
    void openPlatform();
    void openLink(const QString& address);
    void openRoute(const QString& route); // in-app routes from the allow-list only
    void openCalendarForEdit();
    void openProposeAlternative();
    void copyText(const QString& text);

    // Awaitable forms for tests and for the decision-draft component.
    QCoro::Task<> doApproveBroadcast();
    QCoro::Task<> doDecline(bool broadcast, bool askReason);
    QCoro::Task<> doMarkPosted();
    QCoro::Task<> doApprove(QString successTitle, bool showHandlerMessage);
    QCoro::Task<> doApproveDecisionDraft(std::optional<QString> chosenChannel);
    QCoro::Task<> doRefineDecisionDraft();
    QCoro::Task<> doApproveEmailReply();
    QCoro::Task<> doApproveSelectedRecipients();
    QCoro::Task<> doApproveAllWithFriction(int recipientCount);
    QCoro::Task<> doApproveAll(std::optional<QString> recipientsHash, bool skipConfirm);
    QCoro::Task<> doRegenerate(std::optional<QString> guidance);
    QCoro::Task<> doDownloadAll(QList<Json> items, QString kindWord);

    // The server's `message` of a failed request, trimmed; none otherwise.
    static std::optional<QString> serverErrorMessage(std::exception_ptr error);
    static std::optional<int> httpStatus(std::exception_ptr error);

private:
    void syncDraftEditor();
    // Replaces the record shown, the load's phase left as it stands.
    void setRecord(Json record);
    void syncEditors();
    bool beginProcessing();
    void endProcessing();
    void log501(const QString& tag, std::exception_ptr error) const;
    QCoro::Task<> runDecision(std::function<QCoro::Task<HttpResponse>()> request,
        std::function<void(const HttpResponse&)> onSuccess,
        std::function<void(std::exception_ptr)> onFailure);

    QString _id;
    PendingActionsServices _services;
};
