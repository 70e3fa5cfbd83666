#pragma once

#include "base/json.h"
#include "data/artifacts/saga_review_data.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

// A broadcast review page as the server sends it (the "data" member).
inline Json sagaRow(
    const QString& postId, const QString& status = QStringLiteral("PENDING"), bool flagged = false)
{
    Json row { { "postId", json::toStd(postId) }, { "status", json::toStd(status) },
        { "target", { { "name", "Ana" } } }, { "variables", { { "first_name", "Ana" } } } };
    if (flagged)
        row["flags"] = Json::array({ { { "code", "missing" }, { "message", "No phone number" } } });
    return row;
}

inline Json sagaPage(const Json& rows, const QString& status = QStringLiteral("OPEN"), qint64 total = -1,
    const QString& channel = QStringLiteral("voice"))
{
    const qint64 count = qint64(rows.size());
    return Json { { "saga",
                      { { "id", "s1" }, { "status", json::toStd(status) },
                          { "totalPosts", total < 0 ? count : total }, { "releasedCount", 0 } } },
        { "sections",
            Json::array({ { { "channel", json::toStd(channel) }, { "mode", "auto" }, { "rows", rows } } }) },
        { "page", { { "offset", 0 }, { "limit", 100 }, { "total", total < 0 ? count : total } } } };
}

inline SagaReviewResponse sagaResponse(const Json& page)
{
    return *SagaReviewResponse::fromJson(page);
}

// A data source answering from a script and recording every call.
class ScriptedSagaSource : public SagaReviewDataSource {
public:
    // The answer to the next fetch: a page, or (without one) a failure.
    std::deque<std::optional<SagaReviewResponse>> pages;
    // Used once `pages` is empty; a failure when unset.
    std::optional<SagaReviewResponse> steady;
    std::function<std::optional<SagaReviewResponse>(int limit, int offset)> pager;
    bool failActions = false;
    QStringList calls;
    int fetches = 0;
    // While set, each fetch waits until its promise in `held` finishes, and
    // answers from the script as it stands then.
    bool hold = false;
    QList<std::shared_ptr<QPromise<void>>> held;

    QCoro::Task<SagaReviewResponse> fetchReview(QString, int limit, int offset) override
    {
        ++fetches;
        calls << QStringLiteral("fetch:%1:%2").arg(offset).arg(limit);
        if (hold) {
            auto turn = std::make_shared<QPromise<void>>();
            turn->start();
            held << turn;
            QFuture<void> answered = turn->future();
            co_await answered;
        }
        std::optional<SagaReviewResponse> next;
        if (pager) {
            next = pager(limit, offset);
        } else if (!pages.empty()) {
            next = pages.front();
            pages.pop_front();
        } else {
            next = steady;
        }
        if (!next)
            throw std::runtime_error("fetch failed");
        co_return *next;
    }
    QCoro::Task<> release(
        QString, QString scope, QStringList postIds, std::optional<int> canaryCount) override
    {
        calls << QStringLiteral("release:") + scope + QLatin1Char(':') + postIds.join(QLatin1Char(','))
                + QLatin1Char(':') + (canaryCount ? QString::number(*canaryCount) : QStringLiteral("-"));
        co_await fail();
    }
    QCoro::Task<> cancel(QString) override
    {
        calls << QStringLiteral("cancel");
        co_await fail();
    }
    QCoro::Task<> regenerate(QString, QString guidance, QStringList postIds) override
    {
        calls << QStringLiteral("regenerate:") + guidance + QLatin1Char(':') + postIds.join(QLatin1Char(','));
        co_await fail();
    }
    QCoro::Task<> patchPost(QString, QString postId, std::optional<bool> skip,
        std::optional<QMap<QString, QString>> variables) override
    {
        QStringList values;
        if (variables) {
            for (auto it = variables->cbegin(); it != variables->cend(); ++it)
                values << it.key() + QLatin1Char('=') + it.value();
        }
        calls << QStringLiteral("patch:") + postId + (skip ? QStringLiteral(":skip") : QString())
                + QLatin1Char(':') + values.join(QLatin1Char(','));
        co_await fail();
    }

    QStringList actionCalls() const
    {
        QStringList list;
        for (const QString& call : calls) {
            if (!call.startsWith(QLatin1String("fetch:")))
                list << call;
        }
        return list;
    }

private:
    QCoro::Task<> fail()
    {
        if (failActions)
            throw std::runtime_error("action failed");
        co_return;
    }
};
