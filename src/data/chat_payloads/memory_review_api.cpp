#include "data/chat_payloads/memory_review_api.h"

#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

namespace {

QCoro::Task<> doPost(DioClient* client, QString path, Json body)
{
    auto request = client->post(path, std::move(body));
    co_await std::move(request);
}

} // namespace

MemoryReviewApi::MemoryReviewApi(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<> MemoryReviewApi::approve(QString actionId, std::optional<QString> editedText) const
{
    Json body = Json::object();
    if (editedText && !editedText->trimmed().isEmpty()) {
        Json capture = Json::object();
        capture["content"] = json::toStd(editedText->trimmed());
        body["editedPayload"] = Json { { "captures", Json::array({ capture }) } };
    }
    return doPost(_client,
        QStringLiteral("/pending-actions/") + url_utils::pathSegment(actionId) + QStringLiteral("/approve"),
        std::move(body));
}

QCoro::Task<> MemoryReviewApi::reject(QString actionId) const
{
    return doPost(_client,
        QStringLiteral("/pending-actions/") + url_utils::pathSegment(actionId) + QStringLiteral("/reject"),
        Json());
}
