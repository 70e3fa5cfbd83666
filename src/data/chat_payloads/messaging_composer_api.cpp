#include "data/chat_payloads/messaging_composer_api.h"

#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

namespace {

std::optional<QString> nonBlankTrimmed(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

PendingActionSnapshot parseSnapshot(const Json& body)
{
    if (!body.is_object())
        throw ComposerFormatError("Composer endpoint returned non-object body");
    auto data = body.find("data");
    if (body.value("status", Json()) == "success" && data != body.end() && data->is_object())
        return PendingActionSnapshot::fromJson(*data);
    throw ComposerFormatError(
        "Composer endpoint returned an unexpected body shape: " + json::dump(body).toStdString());
}

void maybeThrowColdStart(const HttpError& error)
{
    const Json& body = error.body();
    if (!body.is_object() || body.value("code", Json()) != "cold_start_no_seed")
        return;
    const Json message = body.value("message", Json());
    debugPrint(QStringLiteral("[MessagingComposerApi] cold_start_no_seed: ") + json::printed(message));
    if (message.is_string() && !message.get<std::string>().empty())
        throw ColdStartNoSeedError(json::toQString(message.get<std::string>()));
    throw ColdStartNoSeedError();
}

QCoro::Task<PendingActionSnapshot> postForDraft(DioClient* client, QString path, Json body)
{
    HttpResponse response;
    try {
        auto request = client->post(path, std::move(body));
        response = co_await std::move(request);
    } catch (const HttpError& e) {
        maybeThrowColdStart(e);
        throw;
    }
    co_return parseSnapshot(response.body());
}

} // namespace

ColdStartNoSeedError::ColdStartNoSeedError(std::optional<QString> message)
    : _message(std::move(message))
    , _what(toString().toStdString())
{ }

QString ColdStartNoSeedError::toString() const
{
    return _message.value_or(QStringLiteral("cold_start_no_seed: no thread context and no guidance"));
}

MessagingComposerApi::MessagingComposerApi(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<PendingActionSnapshot> MessagingComposerApi::draftForThread(QString threadId, QString platform,
    std::optional<QString> platformAccountId, std::optional<QString> guidance) const
{
    Json body = Json::object();
    body["platform"] = json::toStd(platform);
    if (const std::optional<QString> g = nonBlankTrimmed(guidance))
        body["guidance"] = json::toStd(*g);
    if (const std::optional<QString> account = nonBlankTrimmed(platformAccountId))
        body["platformAccountId"] = json::toStd(*account);
    return postForDraft(_client,
        QStringLiteral("/pending-actions/threads/") + url_utils::pathSegment(threadId)
            + QStringLiteral("/draft"),
        std::move(body));
}

QCoro::Task<PendingActionSnapshot> MessagingComposerApi::regenerateDraft(
    QString actionId, std::optional<QString> guidance) const
{
    Json body = Json::object();
    if (const std::optional<QString> g = nonBlankTrimmed(guidance))
        body["guidance"] = json::toStd(*g);
    return postForDraft(_client,
        QStringLiteral("/pending-actions/") + url_utils::pathSegment(actionId)
            + QStringLiteral("/regenerate-draft"),
        std::move(body));
}
