#include "features/dashboard/action_queue_card_state.h"

#include "account_state/change_feed.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/chat_payloads/decision_draft_action_api.h"
#include "data/contacts/contact_service.h"
#include "data/core/contact_validators.h"
#include "data/core/format_utils.h"
#include "features/dashboard/action_queue_decisions.h"
#include "net/dio_client.h"
#include "net/http_error.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

const QString couldNotSend = QStringLiteral("Could not send. Please try again.");
const QString somethingWrong = QStringLiteral("Something went wrong. Try again.");

QString pendingPath(const QString& id, const char* verb)
{
    return QStringLiteral("/pending-actions/") + url_utils::pathSegment(id) + u'/'
        + QString::fromLatin1(verb);
}

// The trimmed "message" of a failed request's body, when it has one.
std::optional<QString> serverMessage(const HttpError& error)
{
    const Json& body = error.body();
    const std::optional<QString> message
        = body.is_object() ? json::lenientString(body, "message") : std::nullopt;
    if (!message || message->trimmed().isEmpty())
        return std::nullopt;
    return message->trimmed();
}

QString composeErrorMessage(const DecisionComposeError& error)
{
    if (error.isNetworkError())
        return somethingWrong;
    const QString reason = error.reason().trimmed();
    if (!reason.isEmpty())
        return reason;
    if (error.error() == u"channel_not_offered" || error.error() == u"channel_not_supported")
        return QStringLiteral("That option isn't available anymore. Pick another.");
    if (error.error() == u"invalid_phase")
        return QStringLiteral("This is already being handled. Refresh to see the latest.");
    return somethingWrong;
}

bool composeRefusalIsFinal(const QString& code)
{
    static const QSet<QString> finalCodes { QStringLiteral("channel_not_offered"),
        QStringLiteral("channel_not_supported"), QStringLiteral("whatsapp_unavailable"),
        QStringLiteral("no_recipient_email"), QStringLiteral("invalid_phase") };
    return finalCodes.contains(code);
}

QString contextStatusName(ActionItemContextStatus status)
{
    switch (status) {
    case ActionItemContextStatus::sufficient:
        return QStringLiteral("sufficient");
    case ActionItemContextStatus::insufficient:
        return QStringLiteral("insufficient");
    case ActionItemContextStatus::coldStart:
        return QStringLiteral("coldStart");
    }
    return {};
}

std::optional<QString> composeText(const Json& object, const char* key)
{
    return json::lenientString(object, key);
}

// The live requests. Free coroutines taking everything by value, so that a
// request in flight never reads the closure that started it.
QCoro::Task<Json> liveCompose(DioClient* http, QString id, QString channel)
{
    const DecisionDraftActionApi api(http);
    co_return co_await api.compose(std::move(id), std::move(channel));
}

QCoro::Task<> liveSendDrafted(DioClient* http, QString id, QString channel, std::optional<QString> text)
{
    const DecisionDraftActionApi api(http);
    co_await api.approve(std::move(id), std::move(channel), std::move(text));
}

QCoro::Task<> liveHold(DioClient* http, QString id, QDateTime until)
{
    const DecisionDraftActionApi api(http);
    co_await api.hold(std::move(id), std::move(until));
}

QCoro::Task<> liveReopen(DioClient* http, QString id)
{
    const DecisionDraftActionApi api(http);
    co_await api.reopen(std::move(id));
}

QCoro::Task<> livePost(DioClient* http, QString path, RequestBody body)
{
    auto request = http->post(std::move(path), std::move(body));
    co_await std::move(request);
}

QCoro::Task<Json> liveBulkApprove(DioClient* http, QStringList ids)
{
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(json::toStd(id));
    Json body = Json::object();
    body["pendingActionIds"] = std::move(list);
    auto request = http->post(QStringLiteral("/pending-actions/bulk-approve"), std::move(body));
    const HttpResponse response = co_await std::move(request);
    co_return response.isJson() ? response.body() : Json();
}

QCoro::Task<> liveUpdateContact(DioClient* http, QString contactId, std::optional<QString> email,
    std::optional<QString> phone, std::optional<QString> adoptedFrom)
{
    ContactUpdate update;
    update.email = std::move(email);
    update.phone = std::move(phone);
    if (adoptedFrom)
        update.metadata = Json { { "adoptedFrom", json::toStd(*adoptedFrom) } };
    const ContactService contacts(http);
    co_await contacts.updateContact(std::move(contactId), std::move(update));
}

} // namespace

ActionQueueCardServices ActionQueueCardServices::live(DioClient* client)
{
    DioClient* http = client ? client : &DioClient::instance();
    ActionQueueCardServices s;
    s.compose = [http](QString id, QString channel) {
        return liveCompose(http, std::move(id), std::move(channel));
    };
    s.sendDrafted = [http](QString id, QString channel, std::optional<QString> text) {
        return liveSendDrafted(http, std::move(id), std::move(channel), std::move(text));
    };
    s.hold = [http](QString id, QDateTime until) { return liveHold(http, std::move(id), std::move(until)); };
    s.reopen = [http](QString id) { return liveReopen(http, std::move(id)); };
    s.approveLegacy
        = [http](QString id) { return livePost(http, pendingPath(id, "approve"), RequestBody()); };
    s.reject = [http](QString id) {
        Json body = Json::object();
        body["reason"] = "Declined from the action card";
        return livePost(http, pendingPath(id, "reject"), std::move(body));
    };
    s.bulkApprove = [http](QStringList ids) { return liveBulkApprove(http, std::move(ids)); };
    s.updateContact = [http](QString contactId, std::optional<QString> email, std::optional<QString> phone,
                          std::optional<QString> adoptedFrom) {
        return liveUpdateContact(
            http, std::move(contactId), std::move(email), std::move(phone), std::move(adoptedFrom));
    };
    return s;
}

namespace action_queue_card {

QString contentHash(const ActionItem& item)
{
    const QString text = item.draft.value_or(QString()) + item.context.value_or(QString())
        + contextStatusName(item.contextStatus) + item.phase.value_or(QString())
        + item.situation.value_or(QString()) + (item.rung ? QString::number(*item.rung) : QString())
        + item.chosenChannel.value_or(QString()) + item.draftSubject.value_or(QString());
    return QString::number(qHash(text, 0));
}

QString rawHash(const ActionItem& item)
{
    // Over what the server sent: a time made up at reading would change
    // with every reading of the same item.
    Json sent = item.toJson();
    if (!item.sourceTimestampSent)
        sent.erase("sourceTimestamp");
    return QString::fromStdString(sent.dump());
}

ActionItem applyComposePayload(const ActionItem& item, const Json& payload)
{
    ActionItem::Changes c;
    const Json* recipientValue = json::find(payload, "recipient");
    const Json recipient = recipientValue && recipientValue->is_object() ? *recipientValue : Json();
    const bool hasRecipient = recipient.is_object();

    Json mergedPayload = item.payload && item.payload->is_object() ? *item.payload : Json::object();
    if (const std::optional<QString> mode = composeText(payload, "messageMode"))
        mergedPayload["messageMode"] = json::toStd(*mode);
    c.payload = mergedPayload;

    const std::optional<QString> channel = composeText(payload, "chosenChannel");
    if (channel)
        c.chosenChannel = *channel;
    const std::optional<QString> phone = hasRecipient ? composeText(recipient, "phone") : std::nullopt;
    c.callDispatchAvailable = channel == u"voice" && phone && contact_validators::isDialablePhone(phone);
    if (const std::optional<QString> phase = composeText(payload, "phase");
        phase && (*phase == u"options" || *phase == u"drafted"))
        c.phase = *phase;
    if (const Json* rung = json::find(payload, "rung"); rung && rung->is_number())
        c.rung = int(rung->get<double>());
    if (const std::optional<QString> situation = composeText(payload, "situation"))
        c.situation = *situation;
    if (const Json* options = json::find(payload, "options"); options && options->is_array()) {
        QList<ActionOption> list;
        for (const Json& entry : *options) {
            if (entry.is_object())
                list << ActionOption::fromJson(entry);
        }
        c.options = list;
    }
    if (const Json* hint = json::find(payload, "connectHint"); hint && hint->is_object())
        c.connectHint = ActionConnectHint::fromJson(*hint);
    if (const std::optional<QString> subject = composeText(payload, "draftSubject"))
        c.draftSubject = *subject;
    if (const std::optional<QString> body = composeText(payload, "draftBody"))
        c.draft = *body;
    if (hasRecipient) {
        if (const std::optional<QString> name = composeText(recipient, "name"))
            c.recipientName = *name;
        if (const std::optional<QString> email = composeText(recipient, "email"))
            c.recipientEmail = *email;
        if (phone)
            c.recipientPhone = *phone;
    }
    // Cleared when the answer lacks them (an engaged change holding nothing).
    c.recipientContactId.emplace(hasRecipient ? composeText(recipient, "contactId") : std::nullopt);
    c.missingInfo.emplace(composeText(payload, "missingInfo"));
    std::optional<QList<RecipientSuggestion>> suggestions;
    if (const Json* list = hasRecipient ? json::find(recipient, "suggestions") : nullptr;
        list && list->is_array()) {
        suggestions = QList<RecipientSuggestion>();
        for (const Json& entry : *list) {
            if (entry.is_object() && suggestions->size() < 3)
                *suggestions << RecipientSuggestion::fromJson(entry);
        }
    }
    c.recipientSuggestions.emplace(suggestions);
    return item.copyWith(c);
}

QString relativeTime(const QDateTime& timestamp, const QDateTime& now)
{
    return formatRelativeTime(timestamp, now, RelativeTimeStyle::recentNow);
}

bool isVip(const ActionItem& item)
{
    const Json* vip = item.payload ? json::find(*item.payload, "vip") : nullptr;
    return vip && vip->is_boolean() && vip->get<bool>();
}

std::optional<QString> effectiveMissingInfo(const ActionItem& item)
{
    if (item.missingInfo)
        return item.missingInfo;
    if (item.phase != u"drafted")
        return std::nullopt;
    const QString channel = item.chosenChannel.value_or(QString());
    if (channel == u"voice" && !contact_validators::isDialablePhone(item.recipientPhone))
        return QStringLiteral("phone");
    if (channel == u"whatsapp" && item.recipientPhone.value_or(QString()).isEmpty())
        return QStringLiteral("phone");
    if (channel == u"email" && item.recipientEmail.value_or(QString()).isEmpty())
        return QStringLiteral("email");
    return std::nullopt;
}

bool isCallNote(const ActionItem& item)
{
    const std::optional<ActionOption> option = item.chosenOption();
    return option && option->artifactKind == u"call_note";
}

bool canPlaceCall(const ActionItem& item)
{
    return isCallNote(item) && item.callDispatchAvailable;
}

ActionQueueToast bulkToast(int sent, int failed, int unknown)
{
    QStringList parts;
    if (sent > 0)
        parts << QString::number(sent) + (sent == 1 ? QStringLiteral(" reply") : QStringLiteral(" replies"))
                + QStringLiteral(" sent");
    if (failed > 0)
        parts << QString::number(failed) + QStringLiteral(" could not be sent");
    if (unknown > 0)
        parts << QString::number(unknown) + QStringLiteral(" unknown, check before retrying");
    ActionQueueToast toast;
    toast.title = parts.join(QStringLiteral(", "));
    if (sent > 0 && failed == 0 && unknown == 0)
        toast.kind = ActionQueueToast::Kind::success;
    else if (sent > 0 || unknown > 0)
        toast.kind = ActionQueueToast::Kind::warning;
    else
        toast.kind = ActionQueueToast::Kind::error;
    return toast;
}

} // namespace action_queue_card

using namespace action_queue_card;

ActionQueueCardState::ActionQueueCardState(
    ActionQueue queue, ActionQueueCardServices services, QObject* parent)
    : QObject(parent)
    , _queue(std::move(queue))
    , _services(std::move(services))
{
    const bool complete = _services.compose && _services.sendDrafted && _services.hold && _services.reopen
        && _services.approveLegacy && _services.reject && _services.bulkApprove && _services.updateContact;
    if (!complete) {
        const ActionQueueCardServices live = ActionQueueCardServices::live();
        const auto fill = [](auto& entry, const auto& fallback) {
            if (!entry)
                entry = fallback;
        };
        fill(_services.compose, live.compose);
        fill(_services.sendDrafted, live.sendDrafted);
        fill(_services.hold, live.hold);
        fill(_services.reopen, live.reopen);
        fill(_services.approveLegacy, live.approveLegacy);
        fill(_services.reject, live.reject);
        fill(_services.bulkApprove, live.bulkApprove);
        fill(_services.updateContact, live.updateContact);
    }
    if (_queue.suppressed)
        _lastSuppressedId = _queue.suppressed->pendingActionId;
}

void ActionQueueCardState::setQueue(ActionQueue queue)
{
    _queue = std::move(queue);
    const std::optional<QString> suppressedId
        = _queue.suppressed ? std::optional<QString>(_queue.suppressed->pendingActionId) : std::nullopt;
    if (suppressedId != _lastSuppressedId) {
        _lastSuppressedId = suppressedId;
        _reopening = false;
        _reopened = false;
        _reopenError.reset();
    }
    Q_EMIT changed();
}

bool ActionQueueCardState::canDecide() const
{
    return action_queue_rights::canDecide(_services.hasPermission);
}

bool ActionQueueCardState::canSend() const
{
    return action_queue_rights::canSend(_services.hasPermission);
}

QDateTime ActionQueueCardState::now() const
{
    return _services.now ? _services.now() : QDateTime::currentDateTime();
}

QCoro::Task<std::optional<bool>> ActionQueueCardState::ask(
    QString title, QString body, QString confirm, QString cancel)
{
    const Confirm& asker = _services.confirm ? _services.confirm : _fallbackConfirm;
    if (!asker)
        co_return std::nullopt;
    co_return co_await asker(std::move(title), std::move(body), std::move(confirm), std::move(cancel));
}

std::optional<QString> ActionQueueCardState::rawSourceHash(const QString& id) const
{
    for (const ActionItem& item : _queue.items) {
        if (item.id == id)
            return rawHash(item);
    }
    return std::nullopt;
}

QList<ActionItem> ActionQueueCardState::effectiveItems()
{
    QList<ActionItem> out;
    for (const ActionItem& item : _queue.items) {
        const auto override = _overrides.constFind(item.id);
        if (override == _overrides.constEnd()) {
            out << item;
            continue;
        }
        const std::optional<QString> source = _overrideSourceHash.value(item.id);
        if (source && *source != rawHash(item)) {
            // The server changed the item since it was composed here.
            _overrides.remove(item.id);
            _overrideSourceHash.remove(item.id);
            out << item;
            continue;
        }
        out << *override;
    }
    return out;
}

QList<ActionItem> ActionQueueCardState::visibleItems()
{
    QList<ActionItem> out;
    for (const ActionItem& item : effectiveItems()) {
        if (_removed.contains(item.id))
            continue;
        if (const auto hidden = _hiddenAtHash.constFind(item.id);
            hidden != _hiddenAtHash.constEnd() && *hidden == contentHash(item))
            continue;
        if (item.messageMode() == u"window-closed")
            continue;
        out << item;
    }
    return out;
}

QList<ActionItem> ActionQueueCardState::pickForOperator(const BulkOperator& op)
{
    return action_queue_bulk::pickForOperator(op, visibleItems(), {});
}

QList<BulkOperator> ActionQueueCardState::shownBulkOperators()
{
    if (!canSend() || _queue.bulkOperators.isEmpty())
        return {};
    const QList<ActionItem> visible = visibleItems();
    const bool anyLegacy
        = std::any_of(visible.begin(), visible.end(), [](const ActionItem& i) { return !i.phase; });
    if (!anyLegacy)
        return {};
    QList<BulkOperator> out;
    for (BulkOperator op : _queue.bulkOperators) {
        op.count = int(pickForOperator(op).size());
        out << op;
    }
    return out;
}

std::optional<ActionComposeIssue> ActionQueueCardState::composeIssue(const QString& id) const
{
    const auto it = _composeIssues.constFind(id);
    return it == _composeIssues.constEnd() ? std::nullopt : std::optional<ActionComposeIssue>(*it);
}

void ActionQueueCardState::setEditText(const QString& id, const QString& text)
{
    if (_editing.contains(id))
        _editTexts[id] = text;
}

void ActionQueueCardState::toggleExpand(const QString& id)
{
    if (!_expanded.remove(id))
        _expanded.insert(id);
    Q_EMIT changed();
}

void ActionQueueCardState::toggleEdit(const ActionItem& item)
{
    if (_editing.remove(item.id)) {
        _editTexts.remove(item.id);
    } else {
        _editing.insert(item.id);
        _editTexts[item.id] = item.draft.value_or(QString());
    }
    Q_EMIT changed();
}

void ActionQueueCardState::hideLater(int ms, std::function<void()> hide)
{
    // The timer is this object's child: it ends with the card.
    QTimer::singleShot(ms, this, [this, hide = std::move(hide)] {
        hide();
        Q_EMIT changed();
    });
}

QCoro::Task<> ActionQueueCardState::sendDrafted(ActionItem item)
{
    const QString id = item.id;
    if (!canSend() || id.isEmpty() || phase(id) != ActionItemPhase::idle)
        co_return;
    const QString channel = item.chosenChannel.value_or(QString());
    if (channel.isEmpty())
        co_return;
    const bool placesCall = canPlaceCall(item);
    std::optional<QString> edited;
    if (_editing.contains(id)) {
        const QString text = _editTexts.value(id).trimmed();
        if (!text.isEmpty() && text != item.draft.value_or(QString()).trimmed())
            edited = text;
    }
    QPointer<ActionQueueCardState> self(this);
    startSending(id);
    std::optional<QString> error;
    try {
        co_await _services.sendDrafted(id, channel, edited);
    } catch (const DecisionApproveError& e) {
        const std::optional<QString>& op = e.operatorMessage();
        error = op && !op->isEmpty() ? *op : couldNotSend;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ActionQueueCard] send failed: ") + QString::fromUtf8(e.what()));
        error = couldNotSend;
    }
    if (!self || !settleSend(id, error))
        co_return;
    if (placesCall)
        co_return; // the row stays, showing the call under way
    hideLater(sentHideMs, [this, item] {
        _hiddenAtHash[item.id] = contentHash(item);
        _phases.remove(item.id);
        _expanded.remove(item.id);
        _editing.remove(item.id);
        _editTexts.remove(item.id);
        _composeIssues.remove(item.id);
        _overrides.remove(item.id);
        _overrideSourceHash.remove(item.id);
    });
}

void ActionQueueCardState::startSending(const QString& id)
{
    _phases[id] = ActionItemPhase::sending;
    _sendErrors.remove(id);
    Q_EMIT changed();
}

bool ActionQueueCardState::settleSend(const QString& id, const std::optional<QString>& error)
{
    if (error) {
        _phases.remove(id);
        _sendErrors[id] = *error;
    } else {
        _phases[id] = ActionItemPhase::sent;
    }
    Q_EMIT changed();
    if (!error)
        Q_EMIT decided();
    return !error;
}

QCoro::Task<> ActionQueueCardState::sendTap(ActionItem item)
{
    if (!canSend())
        co_return;
    if (canPlaceCall(item)) {
        QPointer<ActionQueueCardState> self(this);
        const QString name = item.recipientName.value_or(QString()).trimmed();
        const QString phone = item.recipientPhone.value_or(QString()).trimmed();
        // Built before the wait: GCC 12 mishandles temporaries inside a co_await.
        QString title = QStringLiteral("Call ");
        title += name.isEmpty() ? QStringLiteral("this contact") : name;
        title += u'?';
        QString body = QStringLiteral("We will call ");
        body += phone.isEmpty() ? QStringLiteral("them") : phone;
        body
            += QStringLiteral(" now and handle this follow-up. You will get the outcome when the call ends.");
        const std::optional<bool> answer = co_await ask(
            std::move(title), std::move(body), QStringLiteral("Call now"), QStringLiteral("Not now"));
        if (!self || answer != true)
            co_return;
    }
    co_await sendDrafted(std::move(item));
}

QCoro::Task<> ActionQueueCardState::approveLegacy(ActionItem item)
{
    const QString id = item.id;
    if (!canSend() || id.isEmpty() || phase(id) != ActionItemPhase::idle)
        co_return;
    QPointer<ActionQueueCardState> self(this);
    startSending(id);
    std::optional<QString> error;
    try {
        co_await _services.approveLegacy(id);
    } catch (const HttpError& e) {
        error = e.status() == 501 ? QStringLiteral("Not ready to send yet. Your draft is saved.")
                                  : serverMessage(e).value_or(couldNotSend);
    } catch (const std::exception&) {
        error = couldNotSend;
    }
    if (!self || !settleSend(id, error))
        co_return;
    hideLater(sentHideMs, [this, item] {
        _hiddenAtHash[item.id] = contentHash(item);
        _phases.remove(item.id);
        _expanded.remove(item.id);
    });
}

QCoro::Task<> ActionQueueCardState::holdItem(ActionItem item, qint64 seconds)
{
    const QString id = item.id;
    if (!canDecide() || id.isEmpty() || _holding.contains(id))
        co_return;
    QPointer<ActionQueueCardState> self(this);
    _holding.insert(id);
    _holdErrors.remove(id);
    Q_EMIT changed();
    std::optional<QString> error;
    try {
        const QDateTime until = now().toUTC().addSecs(seconds);
        co_await _services.hold(id, until);
    } catch (const DecisionApproveError& e) {
        error = e.message();
    } catch (const std::exception&) {
        error = QStringLiteral("Could not put this off. Please try again.");
    }
    if (!self)
        co_return;
    _holding.remove(id);
    if (error)
        _holdErrors[id] = *error;
    else
        _removed.insert(id);
    Q_EMIT changed();
    if (!error)
        Q_EMIT decided();
}

QCoro::Task<> ActionQueueCardState::cancelEffort(ActionItem item)
{
    if (!canDecide() || item.id.isEmpty())
        co_return;
    QPointer<ActionQueueCardState> self(this);
    const std::optional<bool> answer = co_await ask(QStringLiteral("Drop this follow-up?"),
        QStringLiteral("I won't bring this up again unless the amount or the invoices change."),
        QStringLiteral("Drop it"), QStringLiteral("Not now"));
    if (!self || answer != true)
        co_return;
    const QString id = item.id;
    std::optional<QString> error;
    try {
        co_await _services.reject(id);
    } catch (const HttpError& e) {
        error = serverMessage(e).value_or(QStringLiteral("Please try again."));
    } catch (const std::exception&) {
        error = QStringLiteral("Please try again.");
    }
    if (!self)
        co_return;
    if (error) {
        Q_EMIT toastRequested(
            { ActionQueueToast::Kind::error, QStringLiteral("Couldn't drop this"), *error });
        co_return;
    }
    _hiddenAtHash[id] = contentHash(item);
    _expanded.remove(id);
    _composeIssues.remove(id);
    _recipientNotices.remove(id);
    _overrides.remove(id);
    _overrideSourceHash.remove(id);
    Q_EMIT changed();
    Q_EMIT decided();
}

QCoro::Task<> ActionQueueCardState::reopenSuppressed(QString pendingActionId)
{
    if (!canDecide() || pendingActionId.isEmpty() || _reopening || _reopened)
        co_return;
    QPointer<ActionQueueCardState> self(this);
    _reopening = true;
    _reopenError.reset();
    Q_EMIT changed();
    std::optional<QString> error;
    try {
        co_await _services.reopen(pendingActionId);
    } catch (const DecisionApproveError& e) {
        error = e.message();
    } catch (const std::exception&) {
        error = QStringLiteral("Could not bring this back. Please try again.");
    }
    if (!self)
        co_return;
    _reopening = false;
    _reopened = !error;
    _reopenError = error;
    Q_EMIT changed();
    if (!error)
        Q_EMIT decided();
}

QCoro::Task<> ActionQueueCardState::pickOption(ActionItem item, ActionOption option)
{
    const QString id = item.id;
    if (!canSend() || id.isEmpty() || _composing.contains(id))
        co_return;
    QPointer<ActionQueueCardState> self(this);
    _composing.insert(id);
    _composeIssues.remove(id);
    Q_EMIT changed();
    std::optional<Json> payload;
    std::optional<ActionComposeIssue> issue;
    try {
        payload = co_await _services.compose(id, option.channel);
    } catch (const DecisionComposeError& e) {
        issue = ActionComposeIssue { option.channel, composeErrorMessage(e),
            !composeRefusalIsFinal(e.error()), e.fallbackChannel() };
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ActionQueueCard] compose failed: ") + QString::fromUtf8(e.what()));
        issue = ActionComposeIssue { option.channel, somethingWrong, true, std::nullopt };
    }
    if (!self)
        co_return;
    _composing.remove(id);
    if (issue) {
        _composeIssues[id] = *issue;
    } else {
        _overrides[id] = applyComposePayload(item, payload ? *payload : Json::object());
        _overrideSourceHash[id] = rawSourceHash(id);
    }
    Q_EMIT changed();
}

QCoro::Task<> ActionQueueCardState::supplyRecipient(ActionItem item, std::optional<QString> email,
    std::optional<QString> phone, std::optional<QString> adoptedFrom)
{
    const QString id = item.id;
    const QString contactId = item.recipientContactId.value_or(QString());
    if (!canSend() || id.isEmpty() || _composing.contains(id) || contactId.isEmpty())
        co_return;
    QPointer<ActionQueueCardState> self(this);
    _composing.insert(id);
    _recipientNotices.remove(id);
    Q_EMIT changed();
    std::optional<QString> error;
    try {
        co_await _services.updateContact(contactId, email, phone, adoptedFrom);
    } catch (const HttpError& e) {
        error = serverMessage(e).value_or(somethingWrong);
    } catch (const std::exception&) {
        error = somethingWrong;
    }
    if (!self)
        co_return;
    _composing.remove(id);
    if (error) {
        _recipientNotices[id] = *error;
        Q_EMIT changed();
        co_return;
    }
    // The contact's pages, Customers and Pipeline show the new detail.
    ChangeFeed::current().publish(ChangeKind::contact, contactId, ChangeWhat::updated, this);
    Q_EMIT decided();
    if (const std::optional<ActionOption> option = item.chosenOption()) {
        // Composed again on the same channel with the new detail; nothing
        // else can start in between, since the pick runs at once.
        co_await pickOption(item, *option);
        co_return;
    }
    _recipientNotices[id] = QStringLiteral("Saved. Pick a channel again to refresh this item.");
    Q_EMIT changed();
}

QCoro::Task<> ActionQueueCardState::confirmBulk(BulkOperator op)
{
    if (!canSend())
        co_return;
    const QList<ActionItem> picked = pickForOperator(op);
    if (picked.isEmpty())
        co_return;
    QPointer<ActionQueueCardState> self(this);
    const int n = int(picked.size());
    QString body = action_queue_bulk::confirmText(n);
    QString confirm = QStringLiteral("Send ") + QString::number(n);
    const std::optional<bool> answer
        = co_await ask(op.label, std::move(body), std::move(confirm), QStringLiteral("Cancel"));
    if (!self || answer != true)
        co_return;
    co_await bulkApprove(picked);
}

QCoro::Task<> ActionQueueCardState::bulkApprove(QList<ActionItem> picked)
{
    if (!canSend())
        co_return;
    QStringList ids;
    for (const ActionItem& item : picked) {
        if (!item.id.isEmpty())
            ids << item.id;
    }
    if (ids.isEmpty())
        co_return;
    QPointer<ActionQueueCardState> self(this);
    for (const QString& id : ids) {
        _phases[id] = ActionItemPhase::sending;
        _sendErrors.remove(id);
    }
    Q_EMIT changed();
    std::optional<Json> body;
    try {
        body = co_await _services.bulkApprove(ids);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ActionQueueCard] bulk send failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (!body) {
        for (const QString& id : ids) {
            _phases.remove(id);
            _sendErrors[id] = couldNotSend;
        }
        Q_EMIT changed();
        Q_EMIT toastRequested({ ActionQueueToast::Kind::error, QStringLiteral("Could not send those replies"),
            QStringLiteral("Please try again.") });
        co_return;
    }
    // A 2xx answer without its list of approved ids does not say what went
    // out: those rows ask the leader to check before sending again.
    const BulkApproveOutcome outcome = action_queue_bulk::readAnswer(ids, *body);
    for (const QString& id : outcome.approved)
        _phases[id] = ActionItemPhase::sent;
    for (const QString& id : outcome.failed) {
        _phases.remove(id);
        _sendErrors[id] = couldNotSend;
    }
    for (const QString& id : outcome.unknown) {
        _phases.remove(id);
        _sendErrors[id] = QStringLiteral("This may already have gone out. Check before you send it again.");
    }
    Q_EMIT changed();
    Q_EMIT toastRequested(
        bulkToast(int(outcome.approved.size()), int(outcome.failed.size()), int(outcome.unknown.size())));
    if (outcome.approved.isEmpty())
        co_return;
    Q_EMIT decided();
    const QSet<QString> approved(outcome.approved.begin(), outcome.approved.end());
    hideLater(bulkHideMs, [this, picked, approved] {
        for (const ActionItem& item : picked) {
            if (!approved.contains(item.id))
                continue;
            _hiddenAtHash[item.id] = contentHash(item);
            _phases.remove(item.id);
            _expanded.remove(item.id);
        }
    });
}
