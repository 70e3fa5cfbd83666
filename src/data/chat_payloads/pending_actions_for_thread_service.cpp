#include "data/chat_payloads/pending_actions_for_thread_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "data/chat_payloads/pending_action_api_error.h"
#include "net/dio_client.h"
#include "net/shared_flight.h"

#include <QPointer>

namespace {
const char* const statusFilter = "PENDING,APPROVED,REJECTED,EXPIRED,SUPERSEDED";
}

PendingActionsForThreadService::PendingActionsForThreadService(
    QString platform, QString threadId, DioClient* client, QObject* parent)
    : QObject(parent)
    , _client(client)
    , _platform(std::move(platform))
    , _threadId(std::move(threadId))
{
    VESK_ASSERT(client, return );
}

PendingActionsForThreadService::~PendingActionsForThreadService()
{
    dispose();
    // Callers still waiting for a refresh are released.
    if (_runningRefresh)
        _runningRefresh->complete(true);
}

std::optional<PendingActionSnapshot> PendingActionsForThreadService::itemOrNull(const QString& id) const
{
    for (const PendingActionSnapshot& item : _items) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

QCoro::Task<> PendingActionsForThreadService::refresh()
{
    return doRefresh();
}

QCoro::Task<> PendingActionsForThreadService::doRefresh()
{
    if (_disposed)
        co_return;
    if (_runningRefresh) {
        std::shared_ptr<SharedFlight<bool>> running = _runningRefresh;
        auto waiter = running->wait();
        co_await waiter;
        co_return;
    }

    QPointer<PendingActionsForThreadService> guard(this);
    auto flight = std::make_shared<SharedFlight<bool>>();
    _runningRefresh = flight;

    RequestOptions options;
    options.query = { { QStringLiteral("actionType"), QStringLiteral("DM_REPLY") },
        { QStringLiteral("threadId"), _threadId }, { QStringLiteral("platform"), _platform },
        { QStringLiteral("status"), QString::fromLatin1(statusFilter) },
        { QStringLiteral("limit"), QStringLiteral("10") } };
    options.literalQueryCommas = true;
    const QString path = QStringLiteral("/pending-actions");
    try {
        auto request = _client->get(path, options);
        const HttpResponse response = co_await std::move(request);
        if (guard && !_disposed) {
            const Json& body = response.body();
            if (body.is_object() && body.value("status", Json()) == "success") {
                QList<PendingActionSnapshot> items;
                auto data = body.find("data");
                if (data != body.end() && data->is_object()) {
                    auto list = data->find("items");
                    if (list != data->end() && list->is_array()) {
                        for (const Json& item : *list) {
                            if (item.is_object())
                                items.append(PendingActionSnapshot::fromJson(item));
                        }
                    }
                }
                _items = std::move(items);
                _loaded = true;
                notify();
            }
        }
    } catch (...) {
        debugPrint(QStringLiteral("[PendingActionsForThreadService] refresh failed: ")
            + describeException(std::current_exception()));
    }

    if (guard && _runningRefresh == flight)
        _runningRefresh.reset();
    flight->complete(true);
    if (guard)
        notify();
}

void PendingActionsForThreadService::upsertSnapshot(const PendingActionSnapshot& snapshot)
{
    if (_disposed)
        return;
    replace(snapshot);
    _loaded = true;
}

QCoro::Task<> PendingActionsForThreadService::approve(QString actionId)
{
    return doDecide(std::move(actionId), true, std::nullopt);
}

QCoro::Task<> PendingActionsForThreadService::decline(QString actionId, std::optional<QString> reason)
{
    return doDecide(std::move(actionId), false, std::move(reason));
}

QCoro::Task<> PendingActionsForThreadService::doDecide(
    QString actionId, bool approving, std::optional<QString> reason)
{
    if (_disposed || _inFlight.contains(actionId))
        co_return;
    const std::optional<PendingActionSnapshot> before = itemOrNull(actionId);
    if (!before)
        co_return;

    QPointer<PendingActionsForThreadService> guard(this);
    _inFlight.insert(actionId);
    replace(before->copyWith(approving ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED")));

    const QString path = QStringLiteral("/pending-actions/") + url_utils::pathSegment(actionId)
        + (approving ? QStringLiteral("/approve") : QStringLiteral("/reject"));
    Json body;
    if (!approving) {
        body = Json::object();
        if (reason)
            body["reason"] = json::toStd(*reason);
    }

    std::exception_ptr failure;
    try {
        auto request = _client->post(path, std::move(body));
        co_await std::move(request);
        if (guard && !_disposed) {
            auto reload = doRefresh();
            co_await std::move(reload);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (guard)
        _inFlight.remove(actionId);
    if (!failure)
        co_return;
    if (!guard || _disposed)
        std::rethrow_exception(failure);

    replace(*before);
    debugPrint((approving ? QStringLiteral("[PendingActionsForThreadService] approve failed: ")
                          : QStringLiteral("[PendingActionsForThreadService] decline failed: "))
        + describeException(failure));
    throw PendingActionApiError::fromDioError(failure,
        approving ? QStringLiteral("Could not approve the draft")
                  : QStringLiteral("Could not decline the draft"));
}

void PendingActionsForThreadService::dispose()
{
    _disposed = true;
    _inFlight.clear();
}

void PendingActionsForThreadService::replace(const PendingActionSnapshot& snapshot)
{
    if (_disposed)
        return;
    QList<PendingActionSnapshot> next;
    next.reserve(_items.size() + 1);
    bool matched = false;
    for (const PendingActionSnapshot& item : std::as_const(_items)) {
        if (item.id == snapshot.id) {
            next.append(snapshot);
            matched = true;
        } else {
            next.append(item);
        }
    }
    if (!matched)
        next.append(snapshot);
    _items = std::move(next);
    notify();
}

void PendingActionsForThreadService::notify()
{
    if (!_disposed)
        Q_EMIT changed();
}
