#include "features/pending_actions/pending_action_detail_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/pending_actions/pending_action_fields.h"
#include "logging/log_redaction.h"
#include "net/http_error.h"
#include "net/http_response.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

namespace {

const QString kTryAgain = QStringLiteral("Please try again.");
const QString kWiringUp = QStringLiteral("We are still wiring this up. Your draft is saved.");

const HttpError* detailHttpError(std::exception_ptr error, std::optional<HttpError>& holder)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& http) {
        holder.emplace(http);
        return &*holder;
    } catch (...) {
        return nullptr;
    }
}

std::optional<QString> nonBlankMessage(const Json& body)
{
    const Json* message = json::find(body, "message");
    if (!message || !message->is_string())
        return std::nullopt;
    const QString trimmed = json::toQString(message->get<std::string>()).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

PendingActionDetailViewModel::PendingActionDetailViewModel(
    QString id, PendingActionsServices services, QObject* parent)
    : StateViewModel(parent)
    , _id(std::move(id))
    , _services(std::move(services))
{ }

const Json& PendingActionDetailViewModel::record() const
{
    return _state.action.value() ? *_state.action.value() : json::emptyObject();
}

bool PendingActionDetailViewModel::isProcessed() const
{
    return pending_fields::isProcessed(record());
}

bool PendingActionDetailViewModel::composerEligible() const
{
    return _state.action.isLoaded() && pending_fields::composerEligible(*_state.action.value());
}

std::optional<Json> PendingActionDetailViewModel::screenContext() const
{
    if (!_state.action.value())
        return std::nullopt;
    return pending_fields::screenContextRecord(_id, *_state.action.value());
}

std::optional<QString> PendingActionDetailViewModel::serverErrorMessage(std::exception_ptr error)
{
    std::optional<HttpError> holder;
    const HttpError* http = detailHttpError(error, holder);
    if (!http || !http->response() || !http->response()->hasObjectBody())
        return std::nullopt;
    return nonBlankMessage(http->response()->body());
}

std::optional<int> PendingActionDetailViewModel::httpStatus(std::exception_ptr error)
{
    std::optional<HttpError> holder;
    const HttpError* http = detailHttpError(error, holder);
    return http ? http->status() : std::nullopt;
}

void PendingActionDetailViewModel::log501(const QString& tag, std::exception_ptr error) const
{
    std::optional<HttpError> holder;
    const HttpError* http = detailHttpError(error, holder);
    const QString body = http && http->response() ? redactedExcerpt(http->response()->rawBody()) : QString();
    debugPrint(tag + body);
}

// --- load --------------------------------------------------------------

void PendingActionDetailViewModel::reload()
{
    runDetached(load());
}

QCoro::Task<> PendingActionDetailViewModel::load()
{
    const LoadState::Ticket ticket = _state.action.begin();
    Q_EMIT changed();
    QPointer<PendingActionDetailViewModel> self(this);
    std::optional<Json> loaded;
    try {
        const HttpResponse response = co_await _services.api().load(_id);
        if (response.hasObjectBody())
            loaded = pending_fields::recordFromLoadBody(response.body());
    } catch (...) {
        loaded.reset();
    }
    // A newer load overtakes this one: only the newest sets the record.
    if (!self || !_state.action.isCurrent(ticket))
        co_return;
    if (loaded) {
        _state.action.set(std::move(*loaded));
        syncEditors();
    } else {
        _state.action.fail(QStringLiteral("Failed to load pending action"));
    }
    Q_EMIT changed();
}

void PendingActionDetailViewModel::setRecord(Json record)
{
    _state.action.value() = std::move(record);
    syncEditors();
}

void PendingActionDetailViewModel::syncEditors()
{
    syncDraftEditor();
    syncEmailReply();
}

void PendingActionDetailViewModel::syncDraftEditor()
{
    if (!_state.action.value())
        return;
    const Json& action = *_state.action.value();
    const QString type = pending_fields::actionType(action);
    if (type != u"DM_REPLY" && type != u"COMMENT_REPLY")
        return;
    const QString draft = pending_fields::text(pending_fields::payloadOf(action), "draftText");
    if (_state.lastSyncedDraft == draft)
        return;
    _state.draftText = draft;
    _state.lastSyncedDraft = draft;
    ++_state.draftRevision;
}

void PendingActionDetailViewModel::syncEmailReply()
{
    if (!_state.action.value()
        || pending_fields::reviewKindFor(*_state.action.value()) != pending_fields::ReviewKind::emailReply)
        return;
    const QString draft
        = pending_fields::text(pending_fields::payloadOf(*_state.action.value()), "draftReplyText");
    if (_state.emailReplySeeded && !(_state.emailReply.isEmpty() && !draft.isEmpty()))
        return;
    _state.emailReplySeeded = true;
    if (_state.emailReply != draft) {
        _state.emailReply = draft;
        ++_state.emailReplyRevision;
    }
}

// --- the shared decision steps -----------------------------------------

bool PendingActionDetailViewModel::beginProcessing()
{
    if (_state.isProcessing)
        return false;
    _state.isProcessing = true;
    Q_EMIT changed();
    return true;
}

void PendingActionDetailViewModel::endProcessing()
{
    _state.isProcessing = false;
    syncEmailReply();
    Q_EMIT changed();
}

QCoro::Task<> PendingActionDetailViewModel::runDecision(std::function<QCoro::Task<HttpResponse>()> request,
    std::function<void(const HttpResponse&)> onSuccess, std::function<void(std::exception_ptr)> onFailure)
{
    if (!beginProcessing())
        co_return;
    QPointer<PendingActionDetailViewModel> self(this);
    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await request();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        onSuccess(response);
        co_await load();
        if (!self)
            co_return;
    } else {
        onFailure(failure);
    }
    endProcessing();
}

// --- decisions ---------------------------------------------------------

void PendingActionDetailViewModel::approveBroadcast()
{
    runDetached(doApproveBroadcast());
}

QCoro::Task<> PendingActionDetailViewModel::doApproveBroadcast()
{
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    std::function<QCoro::Task<HttpResponse>()> request = [api, id] { return api.approveBroadcast(id); };
    std::function<void(const HttpResponse&)> onSuccess
        = [this](const HttpResponse&) { _services.presenter.success(QStringLiteral("Approved")); };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr error) {
        _services.presenter.error(
            QStringLiteral("Couldn't approve this"), serverErrorMessage(error).value_or(kTryAgain));
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PendingActionDetailViewModel::declineBroadcast()
{
    runDetached(doDecline(true, true));
}

void PendingActionDetailViewModel::decline()
{
    runDetached(doDecline(false, true));
}

void PendingActionDetailViewModel::rejectWithoutReason()
{
    runDetached(doDecline(false, false));
}

QCoro::Task<> PendingActionDetailViewModel::doDecline(bool broadcast, bool askReason)
{
    QString reason;
    if (askReason) {
        if (_state.isProcessing)
            co_return;
        QPointer<PendingActionDetailViewModel> self(this);
        FeaturePresenter::TextPrompt prompt;
        prompt.title = QStringLiteral("Decline this draft");
        prompt.body = QStringLiteral("Optional: provide a reason");
        prompt.hint = QStringLiteral("Reason (optional)");
        prompt.confirmLabel = QStringLiteral("Decline");
        prompt.maxLines = 3;
        const std::optional<QString> typed = co_await _services.presenter.askText(prompt);
        if (!self || !typed)
            co_return;
        reason = *typed;
    }
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    const Json body = PendingActionsClient::reasonBody(reason);
    std::function<QCoro::Task<HttpResponse>()> request = [api, id, body, broadcast] {
        return broadcast ? api.rejectBroadcast(id, body) : api.reject(id, body);
    };
    std::function<void(const HttpResponse&)> onSuccess
        = [this](const HttpResponse&) { _services.presenter.warning(QStringLiteral("Declined")); };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr error) {
        _services.presenter.error(
            QStringLiteral("Couldn't decline this"), serverErrorMessage(error).value_or(kTryAgain));
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PendingActionDetailViewModel::markPosted()
{
    runDetached(doMarkPosted());
}

QCoro::Task<> PendingActionDetailViewModel::doMarkPosted()
{
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    const Json body = PendingActionsClient::manualPostBody(QDateTime::currentDateTimeUtc());
    std::function<QCoro::Task<HttpResponse>()> request
        = [api, id, body] { return api.approveBroadcast(id, body); };
    std::function<void(const HttpResponse&)> onSuccess
        = [this](const HttpResponse&) { _services.presenter.success(QStringLiteral("Marked as posted")); };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr) {
        _services.presenter.error(QStringLiteral("Failed to mark as posted"));
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PendingActionDetailViewModel::approve(QString successTitle, bool showHandlerMessage)
{
    runDetached(doApprove(std::move(successTitle), showHandlerMessage));
}

QCoro::Task<> PendingActionDetailViewModel::doApprove(QString successTitle, bool showHandlerMessage)
{
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    const Json body = PendingActionsClient::draftBody(_state.draftText);
    std::function<QCoro::Task<HttpResponse>()> request = [api, id, body] { return api.approve(id, body); };
    std::function<void(const HttpResponse&)> onSuccess
        = [this, successTitle, showHandlerMessage](const HttpResponse& response) {
              QString message;
              if (showHandlerMessage && response.hasObjectBody())
                  message = nonBlankMessage(response.body()).value_or(QString());
              _services.presenter.success(successTitle, message);
          };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr error) {
        std::optional<HttpError> holder;
        const HttpError* http = detailHttpError(error, holder);
        if (http && http->status() == 501) {
            log501(QStringLiteral("pending-action approve 501: "), error);
            QString operatorMessage;
            if (http->response() && http->response()->hasObjectBody()) {
                if (const Json* op = json::find(http->response()->body(), "operatorMessage"))
                    operatorMessage
                        = (op->is_string() ? json::toQString(op->get<std::string>()) : json::printed(*op))
                              .trimmed();
            }
            if (!operatorMessage.isEmpty())
                _services.presenter.warning(QStringLiteral("Can't post there"), operatorMessage);
            else
                _services.presenter.warning(
                    QStringLiteral("Not ready to send yet"), serverErrorMessage(error).value_or(kWiringUp));
            return;
        }
        _services.presenter.error(
            QStringLiteral("Couldn't approve this"), serverErrorMessage(error).value_or(kTryAgain));
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PendingActionDetailViewModel::approveDecisionDraft(std::optional<QString> chosenChannel)
{
    runDetached(doApproveDecisionDraft(std::move(chosenChannel)));
}

QCoro::Task<> PendingActionDetailViewModel::doApproveDecisionDraft(std::optional<QString> chosenChannel)
{
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    Json body = Json::object();
    if (chosenChannel && !chosenChannel->isEmpty())
        body["chosenChannel"] = json::toStd(*chosenChannel);
    std::function<QCoro::Task<HttpResponse>()> request = [api, id, body] { return api.approve(id, body); };
    std::function<void(const HttpResponse&)> onSuccess
        = [this](const HttpResponse&) { _services.presenter.success(QStringLiteral("Approved")); };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr error) {
        if (httpStatus(error) == 501) {
            log501(QStringLiteral("decision-draft approve 501: "), error);
            _services.presenter.warning(QStringLiteral("Not ready to send yet"), kWiringUp);
            return;
        }
        _services.presenter.error(
            QStringLiteral("Failed to approve"), serverErrorMessage(error).value_or(kTryAgain));
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PendingActionDetailViewModel::refineDecisionDraft()
{
    runDetached(doRefineDecisionDraft());
}

QCoro::Task<> PendingActionDetailViewModel::doRefineDecisionDraft()
{
    QPointer<PendingActionDetailViewModel> self(this);
    FeaturePresenter::TextPrompt prompt;
    prompt.title = QStringLiteral("What should I change?");
    prompt.hint = QStringLiteral("e.g. shorter; lead with the question; pick a softer tone");
    prompt.confirmLabel = QStringLiteral("Send");
    prompt.minLines = 3;
    prompt.maxLines = 6;
    const std::optional<QString> typed = co_await _services.presenter.askText(prompt);
    if (!self || !typed || typed->trimmed().isEmpty())
        co_return;
    _services.presenter.warning(
        QStringLiteral("Not ready yet"), QStringLiteral("Refining this draft isn't wired up yet."));
}

void PendingActionDetailViewModel::approveEmailReply()
{
    runDetached(doApproveEmailReply());
}

QCoro::Task<> PendingActionDetailViewModel::doApproveEmailReply()
{
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    const Json body = PendingActionsClient::draftBody(_state.emailReply);
    std::function<QCoro::Task<HttpResponse>()> request = [api, id, body] { return api.approve(id, body); };
    std::function<void(const HttpResponse&)> onSuccess
        = [this](const HttpResponse&) { _services.presenter.success(QStringLiteral("Reply sent")); };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr error) {
        std::optional<HttpError> holder;
        const HttpError* http = detailHttpError(error, holder);
        if (http && http->status() == 501) {
            log501(QStringLiteral("email-reply approve 501: "), error);
            _services.presenter.warning(QStringLiteral("Not ready to send yet"), kWiringUp);
            return;
        }
        _services.presenter.error(QStringLiteral("Failed to send"),
            http ? serverErrorMessage(error).value_or(kTryAgain) : kTryAgain);
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

// --- multi-recipient sends ---------------------------------------------

bool PendingActionDetailViewModel::isRecipientSelected(const Json& recipient) const
{
    const QString id = pending_wording::recipientIdOf(recipient);
    return !id.isEmpty() && _state.selectedRecipientIds.contains(id);
}

void PendingActionDetailViewModel::toggleRecipient(const Json& recipient)
{
    const QString id = pending_wording::recipientIdOf(recipient);
    if (id.isEmpty())
        return;
    if (!_state.selectedRecipientIds.removeOne(id))
        _state.selectedRecipientIds << id;
    Q_EMIT changed();
}

void PendingActionDetailViewModel::approveSelectedRecipients()
{
    runDetached(doApproveSelectedRecipients());
}

QCoro::Task<> PendingActionDetailViewModel::doApproveSelectedRecipients()
{
    if (_state.isProcessing || _state.selectedRecipientIds.isEmpty())
        co_return;
    const PendingActionsClient api = _services.api();
    const QString id = _id;
    const QStringList ids = _state.selectedRecipientIds;
    std::function<QCoro::Task<HttpResponse>()> request
        = [api, id, ids] { return api.approveRecipients(id, ids); };
    std::function<void(const HttpResponse&)> onSuccess = [this](const HttpResponse&) {
        _state.selectedRecipientIds.clear();
        _services.presenter.success(QStringLiteral("Approved"));
    };
    std::function<void(std::exception_ptr)> onFailure = [this](std::exception_ptr) {
        _services.presenter.error(QStringLiteral("Could not approve those recipients"), kTryAgain);
    };
    co_await runDecision(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PendingActionDetailViewModel::approveAllRecipients(int recipientCount)
{
    runDetached(doApproveAllWithFriction(recipientCount));
}

QCoro::Task<> PendingActionDetailViewModel::doApproveAllWithFriction(int recipientCount)
{
    if (_state.isProcessing)
        co_return;
    if (recipientCount <= 20) {
        co_await doApproveAll(std::nullopt, true);
        co_return;
    }
    beginProcessing();
    QPointer<PendingActionDetailViewModel> self(this);
    std::optional<Json> body;
    bool failed = false;
    try {
        const HttpResponse response = co_await _services.api().recipientsSummary(_id);
        body = response.hasObjectBody() ? response.body() : Json();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    endProcessing();
    if (failed) {
        _services.presenter.error(QStringLiteral("Could not load the recipient summary"), kTryAgain);
        co_return;
    }
    const Json* data = body ? json::find(*body, "data") : nullptr;
    if (!body || !pending_fields::isSuccessEnvelope(*body) || !data || !data->is_object()) {
        _services.presenter.error(QStringLiteral("No recipient summary available"));
        co_return;
    }
    const QString hash = pending_fields::text(*data, "recipientsHash");
    const Json& mix = pending_fields::objectAt(*data, "channelMix");
    const Json* totalValue = json::find(*data, "totalCount");
    const qint64 total = totalValue && totalValue->is_number()
        ? static_cast<qint64>(totalValue->get<double>())
        : recipientCount;
    FeaturePresenter::Confirm confirm;
    confirm.title = QStringLiteral("Send to all of them?");
    confirm.confirmLabel = QStringLiteral("Send to all");
    confirm.body = pending_wording::approveAllConfirmBody(total);
    confirm.secondaryBody = pending_wording::formatChannelMix(mix);
    const std::optional<bool> answer = co_await _services.presenter.ask(confirm);
    if (!self || answer != true)
        co_return;
    co_await doApproveAll(hash, false);
}

QCoro::Task<> PendingActionDetailViewModel::doApproveAll(
    std::optional<QString> recipientsHash, bool skipConfirm)
{
    if (!beginProcessing())
        co_return;
    QPointer<PendingActionDetailViewModel> self(this);
    QString hash = recipientsHash.value_or(QString());
    if (!recipientsHash && skipConfirm) {
        try {
            const HttpResponse summary = co_await _services.api().recipientsSummary(_id);
            if (summary.hasObjectBody())
                hash = pending_fields::text(
                    pending_fields::objectAt(summary.body(), "data"), "recipientsHash");
        } catch (...) {
            // The approval goes on without a fingerprint.
        }
        if (!self)
            co_return;
    }
    std::exception_ptr failure;
    try {
        co_await _services.api().approveAll(_id, hash);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        _state.selectedRecipientIds.clear();
        _services.presenter.success(QStringLiteral("Sent to everyone"));
        co_await load();
        if (!self)
            co_return;
    } else if (httpStatus(failure) == 409) {
        _services.presenter.warning(QStringLiteral("Recipients updated — review again"),
            QStringLiteral("The list changed since I checked. Pull up the latest below."));
        co_await load();
        if (!self)
            co_return;
    } else {
        _services.presenter.error(QStringLiteral("Could not approve all"), kTryAgain);
    }
    endProcessing();
}

// --- draft and composer --------------------------------------------------

void PendingActionDetailViewModel::setDraftText(const QString& text)
{
    _state.draftText = text;
}

void PendingActionDetailViewModel::setEmailReply(const QString& text)
{
    _state.emailReply = text;
}

void PendingActionDetailViewModel::setComposerMode(ComposerMode mode)
{
    const ComposerMode previous = _state.composerMode;
    _state.composerMode = mode;
    Q_EMIT changed();
    if (mode == ComposerMode::aiRegen && previous != ComposerMode::aiRegen)
        regenerate();
}

bool PendingActionDetailViewModel::composerSend(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    switch (_state.composerMode) {
    case ComposerMode::you:
        _state.draftText = trimmed;
        ++_state.draftRevision;
        Q_EMIT changed();
        _services.presenter.info(QStringLiteral("Draft updated. Tap Approve to send it."));
        return true;
    case ComposerMode::youPlusAiRefine:
        regenerate(trimmed);
        return true;
    case ComposerMode::aiRegen:
        return false;
    }
    return false;
}

void PendingActionDetailViewModel::regenerate(std::optional<QString> guidance)
{
    runDetached(doRegenerate(std::move(guidance)));
}

QCoro::Task<> PendingActionDetailViewModel::doRegenerate(std::optional<QString> guidance)
{
    if (_state.isRegenerating)
        co_return;
    _state.isRegenerating = true;
    _state.aiStatus = AiStatusRowState::drafting;
    Q_EMIT changed();
    QPointer<PendingActionDetailViewModel> self(this);
    std::exception_ptr failure;
    std::optional<Json> merged;
    try {
        const HttpResponse response = co_await _services.api().regenerateDraft(_id, guidance);
        if (response.hasObjectBody())
            merged = pending_fields::mergeRedraft(record(), response.body());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _state.aiStatus = AiStatusRowState::idle;
    if (merged) {
        setRecord(std::move(*merged));
        _services.presenter.success(QStringLiteral("Draft updated"));
    } else if (failure && httpStatus(failure)) {
        _services.presenter.error(
            QStringLiteral("Couldn't update the draft"), serverErrorMessage(failure).value_or(kTryAgain));
    } else {
        _services.presenter.error(QStringLiteral("Couldn't update the draft"), kTryAgain);
    }
    _state.isRegenerating = false;
    Q_EMIT changed();
}

// --- downloads and links -------------------------------------------------

void PendingActionDetailViewModel::downloadAll(QList<Json> items, QString kindWord)
{
    runDetached(doDownloadAll(std::move(items), std::move(kindWord)));
}

QCoro::Task<> PendingActionDetailViewModel::doDownloadAll(QList<Json> items, QString kindWord)
{
    if (items.isEmpty() || _state.isDownloading)
        co_return;
    _state.isDownloading = true;
    Q_EMIT changed();
    QPointer<PendingActionDetailViewModel> self(this);
    const std::optional<QString> folder = _services.downloads();
    if (!folder) {
        _state.isDownloading = false;
        Q_EMIT changed();
        co_return;
    }
    int downloaded = 0;
    QStringList failedNames;
    for (const Json& item : items) {
        const QString address = pending_fields::text(item, "url");
        QString name = pending_links::safeFileName(pending_fields::text(item, "filename"));
        if (name.isEmpty())
            name = QStringLiteral("file_") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (address.isEmpty()) {
            failedNames << name;
            continue;
        }
        bool ok = true;
        try {
            co_await _services.fetchTo(QUrl(address), pending_links::uniquePath(*folder, name));
        } catch (...) {
            ok = false;
        }
        if (!self)
            co_return;
        if (ok)
            ++downloaded;
        else
            failedNames << name;
    }
    const QString done = QStringLiteral("Downloaded ") + QString::number(downloaded) + u' ' + kindWord;
    if (failedNames.isEmpty())
        _services.presenter.success(done);
    else
        _services.presenter.warning(
            done + QStringLiteral(" (") + QString::number(failedNames.size()) + QStringLiteral(" failed)"),
            QStringLiteral("Not downloaded: ") + failedNames.join(QStringLiteral(", ")));
    _state.isDownloading = false;
    Q_EMIT changed();
}

void PendingActionDetailViewModel::openPlatform()
{
    if (const auto scheme = pending_fields::platformAppScheme(record()); scheme && !scheme->isEmpty()) {
        const QUrl url(*scheme);
        if (url.isValid() && _services.openOutside(url))
            return;
    }
    if (const auto web = pending_fields::platformWebUrl(record()); web && !web->isEmpty()) {
        const QUrl url(*web);
        if (url.isValid())
            _services.openOutside(url);
    }
}

void PendingActionDetailViewModel::openLink(const QString& address)
{
    const QUrl url(address.trimmed());
    if (url.isValid())
        _services.openOutside(url);
}

void PendingActionDetailViewModel::openRoute(const QString& route)
{
    if (pending_links::isAllowedInAppRoute(route))
        _services.open(route);
    else
        debugPrint(QStringLiteral("[PendingActions] refused the in-app route ") + redactedExcerpt(route, 80));
}

void PendingActionDetailViewModel::openCalendarForEdit()
{
    _services.open(QStringLiteral("/calendar"));
}

void PendingActionDetailViewModel::openProposeAlternative()
{
    _services.presenter.info(QStringLiteral("Open the calendar to propose a different time."));
    _services.open(QStringLiteral("/calendar"));
}

void PendingActionDetailViewModel::copyText(const QString& text)
{
    _services.copy(text);
    _services.presenter.success(QStringLiteral("Text copied"));
}
