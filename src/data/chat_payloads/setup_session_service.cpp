#include "data/chat_payloads/setup_session_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

namespace {

QCoro::Task<SetupSessionHandle> doOpenSession(
    DioClient* client, Json context, SetupKind kind, SetupOriginHint hint)
{
    try {
        Json body = Json::object();
        body["kind"] = json::toStd(toWire(kind));
        body["originHint"] = json::toStd(toWire(hint));
        if (context.is_object() && !context.empty())
            body["context"] = std::move(context);
        const QString path = QStringLiteral("/setup/sessions");
        auto request = client->post(path, std::move(body));
        const HttpResponse response = co_await std::move(request);
        const Json& reply = response.body();
        if (response.hasObjectBody()) {
            auto data = reply.find("data");
            if (data != reply.end() && data->is_object())
                co_return SetupSessionHandle::fromJson(*data);
        }
        throw SetupSessionException(
            QStringLiteral("Empty response from setup session open"), response.statusCode());
    } catch (const SetupSessionException& e) {
        debugPrint(QStringLiteral("[SetupSessionService] openSession failed: ") + e.toString());
        throw;
    } catch (...) {
        debugPrint(QStringLiteral("[SetupSessionService] openSession failed: ")
            + describeException(std::current_exception()));
    }
    throw SetupSessionException(QStringLiteral("Couldn't open setup session — try again?"));
}

QString commitErrorFrom(const Json& body)
{
    if (body.is_object()) {
        auto message = body.find("message");
        if (message != body.end() && message->is_string()) {
            const QString text = json::toQString(message->get<std::string>());
            if (!text.trimmed().isEmpty())
                return text;
        }
    }
    return QString::fromUtf8(SetupSessionService::commitFailedMessage);
}

QCoro::Task<SetupSessionCommitResult> doCommit(
    DioClient* client, QString conversationId, std::optional<QString> name, std::optional<QString> narrative)
{
    Json body = Json::object();
    if (name && !name->trimmed().isEmpty())
        body["name"] = json::toStd(name->trimmed());
    if (narrative && !narrative->trimmed().isEmpty())
        body["narrative"] = json::toStd(narrative->trimmed());
    RequestOptions options;
    options.suppressErrorToast = true;
    const QString path = QStringLiteral("/setup/sessions/") + url_utils::pathSegment(conversationId)
        + QStringLiteral("/commit");

    SetupSessionCommitResult result;
    try {
        auto request = client->post(path, std::move(body), options);
        const HttpResponse response = co_await std::move(request);
        result.status = response.statusCode();
        if (response.statusCode() == 200) {
            result.committed = true;
            co_return result;
        }
        result.errorMessage = commitErrorFrom(response.body());
        result.detail
            = QString::number(response.statusCode()) + QLatin1Char(' ') + json::printed(response.body());
    } catch (const HttpError& e) {
        result.status = e.status();
        result.errorMessage = e.response() ? commitErrorFrom(e.body())
                                           : QString::fromUtf8(SetupSessionService::commitFailedMessage);
        result.detail = e.response()
            ? QString::number(*e.status()) + QLatin1Char(' ') + json::printed(e.body())
            : QString::fromUtf8(e.what());
    } catch (...) {
        result.errorMessage = QString::fromUtf8(SetupSessionService::commitFailedMessage);
        result.detail = describeException(std::current_exception());
    }
    co_return result;
}

} // namespace

SetupSessionException::SetupSessionException(QString message, std::optional<int> status)
    : _message(std::move(message))
    , _status(status)
    , _what(toString().toStdString())
{ }

QString SetupSessionException::toString() const
{
    return QStringLiteral("SetupSessionException(")
        + (_status ? QString::number(*_status) : QStringLiteral("null")) + QStringLiteral("): ") + _message;
}

SetupSessionService::SetupSessionService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<SetupSessionHandle> SetupSessionService::openSession(
    Json context, SetupKind kind, SetupOriginHint originHint) const
{
    return doOpenSession(_client, std::move(context), kind, originHint);
}

QCoro::Task<SetupSessionCommitResult> SetupSessionService::commitSession(
    QString conversationId, std::optional<QString> name, std::optional<QString> narrative) const
{
    return doCommit(_client, std::move(conversationId), std::move(name), std::move(narrative));
}
