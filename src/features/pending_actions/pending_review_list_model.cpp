#include "features/pending_actions/pending_review_list_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/pending_actions/pending_action_fields.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "net/http_response.h"

#include <algorithm>

using pending_fields::text;

void PendingSelectionController::toggle()
{
    _selectionMode = !_selectionMode;
    Q_EMIT changed();
}

void PendingSelectionController::set(bool selectionMode)
{
    if (_selectionMode == selectionMode)
        return;
    _selectionMode = selectionMode;
    Q_EMIT changed();
}

namespace {

std::optional<QDateTime> listParseDate(const QString& value)
{
    if (value.isEmpty())
        return std::nullopt;
    std::optional<QDateTime> parsed = json::parseDateTime(value);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed;
}

bool listIsCalendar(const QString& type)
{
    return type.startsWith(QStringLiteral("CALENDAR_"));
}

} // namespace

std::optional<QDateTime> PendingEngagementGroup::mostRecentCreatedAt() const
{
    std::optional<QDateTime> latest;
    for (const Json& item : items) {
        const std::optional<QDateTime> at = listParseDate(text(item, "createdAt"));
        if (at && (!latest || *at > *latest))
            latest = at;
    }
    return latest;
}

bool PendingEngagementGroup::isCritical() const
{
    return std::any_of(items.begin(), items.end(),
        [](const Json& item) { return PendingReviewListModel::isCritical(item); });
}

PendingReviewListModel::PendingReviewListModel(
    PendingActionsServices services, Callbacks callbacks, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _callbacks(std::move(callbacks))
{ }

void PendingReviewListModel::setItems(QList<Json> items, bool hasMore)
{
    _items = std::move(items);
    _hasMore = hasMore;
    Q_EMIT changed();
}

void PendingReviewListModel::setSelectionController(PendingSelectionController* controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        connect(_controller, &PendingSelectionController::changed, this, [this] {
            if (!selectionMode())
                _selectedIds.clear();
            Q_EMIT changed();
        });
    }
    Q_EMIT changed();
}

QString PendingReviewListModel::idOf(const Json& record)
{
    return text(record, "id");
}

bool PendingReviewListModel::isCritical(const Json& record)
{
    return text(pending_fields::payloadOf(record), "criticality").toUpper() == u"CRITICAL";
}

bool PendingReviewListModel::isTerminal(const Json& record)
{
    const QString status = text(record, "status").toUpper();
    return !status.isEmpty() && status != u"PENDING";
}

QList<PendingEngagementGroup> PendingReviewListModel::engagementGroups(const QList<Json>& replies)
{
    QList<PendingEngagementGroup> groups;
    QHash<QString, int> byKey;
    for (const Json& record : replies) {
        const QString id = idOf(record);
        if (id.isEmpty())
            continue;
        QString platform = text(record, "platform");
        if (platform.isEmpty())
            platform = text(pending_fields::payloadOf(record), "platform");
        const QString post = text(pending_fields::payloadOf(record), "parentPostId");
        const QString key = post.isEmpty() ? QString(QStringLiteral("row:") + id)
                                           : QString(platform + QStringLiteral("::") + post);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, static_cast<int>(groups.size()));
            groups.append(PendingEngagementGroup { key, {} });
        }
        groups[*it].items << record;
    }
    for (PendingEngagementGroup& group : groups) {
        std::stable_sort(group.items.begin(), group.items.end(), [](const Json& a, const Json& b) {
            const auto at = listParseDate(text(a, "createdAt"));
            const auto bt = listParseDate(text(b, "createdAt"));
            return at && bt && *at < *bt;
        });
    }
    return groups;
}

QList<PendingReviewRow> PendingReviewListModel::rows() const
{
    QList<Json> replies;
    QList<Json> cards;
    for (const Json& item : _items)
        (pending_fields::actionType(item) == u"COMMENT_REPLY" ? replies : cards) << item;
    QList<PendingReviewRow> out;
    for (const PendingEngagementGroup& group : engagementGroups(replies))
        out << PendingReviewRow { std::nullopt, group, group.isCritical(), group.mostRecentCreatedAt() };
    for (const Json& card : cards)
        out << PendingReviewRow { card, std::nullopt, isCritical(card),
            listParseDate(text(card, "createdAt")) };
    std::stable_sort(out.begin(), out.end(), [](const PendingReviewRow& a, const PendingReviewRow& b) {
        if (a.critical != b.critical)
            return a.critical;
        if (a.sortAt && b.sortAt)
            return *a.sortAt > *b.sortAt;
        return a.sortAt.has_value() && !b.sortAt.has_value();
    });
    return out;
}

std::optional<QString> PendingReviewListModel::detailFirstLabel(const Json& record) const
{
    const QString type = pending_fields::actionType(record);
    const Json& payload = pending_fields::payloadOf(record);
    if (type == u"DECISION_DRAFT" && text(payload, "phase") == u"options")
        return QStringLiteral("Choose reply");
    if (!pending_fields::recipientsOf(record).isEmpty())
        return QStringLiteral("Review recipients");
    if (type == u"DM_REPLY" && pending_fields::needsTemplate(payload))
        return QStringLiteral("Pick a template");
    if (listIsCalendar(type) && !_services.leader())
        return QStringLiteral("Open");
    return std::nullopt;
}

bool PendingReviewListModel::selectionMode() const
{
    return _controller ? _controller->selectionMode() : _localSelectionMode;
}

void PendingReviewListModel::toggleSelectionMode()
{
    if (_controller) {
        _controller->toggle();
        return;
    }
    _localSelectionMode = !_localSelectionMode;
    if (!_localSelectionMode)
        _selectedIds.clear();
    Q_EMIT changed();
}

void PendingReviewListModel::exitSelectionMode()
{
    if (_controller) {
        _controller->set(false);
        _selectedIds.clear();
        Q_EMIT changed();
        return;
    }
    _localSelectionMode = false;
    _selectedIds.clear();
    Q_EMIT changed();
}

void PendingReviewListModel::toggleSelected(const QString& id)
{
    if (id.isEmpty())
        return;
    if (!_selectedIds.removeOne(id))
        _selectedIds << id;
    Q_EMIT changed();
}

void PendingReviewListModel::toggleExpanded(const QString& id)
{
    if (id.isEmpty())
        return;
    if (!_expandedIds.remove(id))
        _expandedIds.insert(id);
    Q_EMIT changed();
}

void PendingReviewListModel::open(const Json& record) const
{
    const QString id = idOf(record);
    if (!id.isEmpty())
        _services.open(QStringLiteral("/pending-action/") + url_utils::pathSegment(id));
}

void PendingReviewListModel::editInChat(const QString& body, const QString& title) const
{
    _services.seed(pending_wording::editSeed(title, body));
}

QCoro::Task<> PendingReviewListModel::respond(QString id, bool broadcast, bool approving)
{
    if (id.isEmpty() || rowAction(id) != PendingActionRowAction::none)
        co_return;
    _rowActions.insert(id, approving ? PendingActionRowAction::approve : PendingActionRowAction::decline);
    Q_EMIT changed();
    QPointer<PendingReviewListModel> self(this);
    std::exception_ptr failure;
    try {
        const PendingActionsClient api = _services.api();
        if (broadcast && approving)
            co_await api.approveBroadcast(id);
        else if (broadcast)
            co_await api.rejectBroadcast(id);
        else if (approving)
            co_await api.approve(id);
        else
            co_await api.reject(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        _services.presenter.success(approving ? QStringLiteral("Approved") : QStringLiteral("Declined"));
        _rowActions.remove(id);
        _expandedIds.remove(id);
        _selectedIds.removeAll(id);
        if (_callbacks.onItemRemoved)
            _callbacks.onItemRemoved(id);
        Q_EMIT changed();
        co_return;
    }
    const QString title
        = approving ? QStringLiteral("Couldn't approve this") : QStringLiteral("Couldn't decline this");
    if (PendingActionDetailViewModel::httpStatus(failure) == 501)
        _services.presenter.warning(QStringLiteral("Not ready to send yet"),
            QStringLiteral("We are still wiring this up. Your draft is saved."));
    else
        _services.presenter.error(title,
            PendingActionDetailViewModel::serverErrorMessage(failure).value_or(
                QStringLiteral("Please try again.")));
    _rowActions.remove(id);
    Q_EMIT changed();
}

QStringList PendingReviewListModel::approvableIds(const QList<Json>& records, int* leftOut) const
{
    QStringList ids;
    for (const Json& record : records) {
        const QString id = idOf(record);
        if (id.isEmpty())
            continue;
        if (detailFirstLabel(record) || isTerminal(record)) {
            ++*leftOut;
            continue;
        }
        ids << id;
    }
    return ids;
}

void PendingReviewListModel::tellLeftOut(int leftOut) const
{
    if (leftOut > 0)
        _services.presenter.info(QString::number(leftOut)
                + (leftOut == 1 ? QStringLiteral(" item needs") : QStringLiteral(" items need"))
                + QStringLiteral(" a closer look"),
            QStringLiteral("Open them one by one to decide."));
}

QCoro::Task<> PendingReviewListModel::approveAllWithFriction(int count)
{
    if (_bulkBusy || count == 0)
        co_return;
    QPointer<PendingReviewListModel> self(this);
    if (count > 20) {
        FeaturePresenter::Confirm confirm;
        confirm.title = QStringLiteral("Approve all loaded items?");
        confirm.confirmLabel = QStringLiteral("Approve all");
        confirm.body = _hasMore
            ? QStringLiteral(
                "This approves the %1 items currently loaded. Items on later pages won't be included.")
                  .arg(count)
            : QStringLiteral("This approves all %1 items waiting on you.").arg(count);
        const std::optional<bool> answer = co_await _services.presenter.ask(confirm);
        if (!self || answer != true)
            co_return;
    }
    int leftOut = 0;
    const QStringList ids = approvableIds(_items, &leftOut);
    tellLeftOut(leftOut);
    co_await runBulk(true, ids);
}

QCoro::Task<> PendingReviewListModel::approveSelected()
{
    if (_bulkBusy || _selectedIds.isEmpty())
        co_return;
    QPointer<PendingReviewListModel> self(this);
    // Only what the leader can see selected goes out, in the order ticked.
    QList<Json> shown;
    for (const QString& id : _selectedIds) {
        for (const Json& item : _items) {
            if (idOf(item) == id) {
                shown << item;
                break;
            }
        }
    }
    const int n = static_cast<int>(shown.size());
    if (n > 20) {
        FeaturePresenter::Confirm confirm;
        confirm.title = QStringLiteral("Approve %1 items?").arg(n);
        confirm.confirmLabel = QStringLiteral("Approve selected");
        confirm.body = QStringLiteral("This approves all %1 selected items.").arg(n);
        const std::optional<bool> answer = co_await _services.presenter.ask(confirm);
        if (!self || answer != true)
            co_return;
    }
    int leftOut = 0;
    const QStringList ids = approvableIds(shown, &leftOut);
    tellLeftOut(leftOut);
    co_await runBulk(true, ids);
}

QCoro::Task<> PendingReviewListModel::declineAllWithConfirm()
{
    if (_bulkBusy || _items.isEmpty())
        co_return;
    QPointer<PendingReviewListModel> self(this);
    FeaturePresenter::Confirm confirm;
    confirm.title = QStringLiteral("Decline all loaded items?");
    confirm.confirmLabel = QStringLiteral("Decline all");
    confirm.body = QStringLiteral("This declines the %1 items currently loaded. This can't be undone.")
                       .arg(_items.size());
    const std::optional<bool> answer = co_await _services.presenter.ask(confirm);
    if (!self || answer != true)
        co_return;
    QStringList ids;
    for (const Json& item : _items) {
        if (const QString id = idOf(item); !id.isEmpty())
            ids << id;
    }
    co_await runBulk(false, ids);
}

QCoro::Task<> PendingReviewListModel::approveGroupWithConfirm(PendingEngagementGroup group)
{
    if (_bulkBusy)
        co_return;
    QStringList ids;
    for (const Json& item : group.items) {
        if (const QString id = idOf(item); !id.isEmpty())
            ids << id;
    }
    if (ids.isEmpty())
        co_return;
    QPointer<PendingReviewListModel> self(this);
    const int k = static_cast<int>(ids.size());
    const QString noun = k == 1 ? QStringLiteral("reply") : QStringLiteral("replies");
    FeaturePresenter::Confirm confirm;
    confirm.title = QStringLiteral("Approve all %1 %2 on this post?").arg(k).arg(noun);
    confirm.confirmLabel = QStringLiteral("Approve all");
    confirm.body = QStringLiteral("This sends all %1 drafted %2 under this post.").arg(k).arg(noun);
    const std::optional<bool> answer = co_await _services.presenter.ask(confirm);
    if (!self || answer != true)
        co_return;
    _approvingGroupKey = group.key;
    Q_EMIT changed();
    co_await runBulk(true, ids);
    if (!self)
        co_return;
    _approvingGroupKey.reset();
    Q_EMIT changed();
}

QCoro::Task<> PendingReviewListModel::runBulk(bool approving, QStringList ids)
{
    if (ids.isEmpty() || _bulkBusy)
        co_return;
    _bulkBusy = true;
    Q_EMIT changed();
    QPointer<PendingReviewListModel> self(this);
    std::optional<Json> data;
    try {
        data = co_await _services.api().bulk(approving, ids);
    } catch (...) {
        data.reset();
    }
    if (!self)
        co_return;
    if (data) {
        const pending_wording::BulkOutcome outcome
            = pending_wording::bulkOutcome(*data, approving ? "approvedActionIds" : "rejectedActionIds",
                approving ? QStringLiteral("sent") : QStringLiteral("declined"));
        if (outcome.tone == PendingTone::success)
            _services.presenter.success(outcome.title, outcome.message);
        else if (outcome.tone == PendingTone::warning)
            _services.presenter.warning(outcome.title, outcome.message);
        else
            _services.presenter.error(outcome.title, outcome.message);
        exitSelectionMode();
        if (_callbacks.onRefresh) {
            auto refresh = _callbacks.onRefresh;
            co_await refresh();
            if (!self)
                co_return;
        }
    } else {
        _services.presenter.error(approving ? QStringLiteral("Could not approve those items")
                                            : QStringLiteral("Could not decline those items"),
            QStringLiteral("Please try again."));
    }
    _bulkBusy = false;
    Q_EMIT changed();
}
