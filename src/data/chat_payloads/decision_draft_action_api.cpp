#include "data/chat_payloads/decision_draft_action_api.h"

#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "data/chat_records/payload_reader.h"
#include "net/dio_client.h"

namespace {

enum class Call { reopen, hold, approve };

QString fallbackFor(Call call)
{
    switch (call) {
    case Call::reopen:
        return QStringLiteral("Could not bring this back. Please try again.");
    case Call::hold:
        return QStringLiteral("Could not put this off. Please try again.");
    case Call::approve:
        return QStringLiteral("Could not send — please try again.");
    }
    return {};
}

std::optional<QString> nonEmptyText(const Json& body, const char* key)
{
    auto it = body.find(key);
    if (it == body.end() || !it->is_string() || it->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(it->get<std::string>());
}

DecisionApproveError approveErrorFrom(const HttpError& error, Call call)
{
    const Json& body = error.body();
    if (!body.is_object())
        return DecisionApproveError(fallbackFor(call));
    const QString message = nonEmptyText(body, "message").value_or(fallbackFor(call));
    if (call != Call::approve)
        return DecisionApproveError(message);
    PayloadReader(body).checkText("outcome");
    std::optional<QString> operatorMessage = nonEmptyText(body, "operatorMessage");
    if (operatorMessage) {
        *operatorMessage = operatorMessage->trimmed();
        if (operatorMessage->isEmpty())
            operatorMessage.reset();
    }
    return DecisionApproveError(message, operatorMessage);
}

QString actionPath(const QString& id, const char* verb)
{
    return QStringLiteral("/pending-actions/") + url_utils::pathSegment(id) + QLatin1Char('/')
        + QString::fromLatin1(verb);
}

QCoro::Task<> doPost(DioClient* client, QString path, Json body, Call call)
{
    try {
        auto request = client->post(path, std::move(body));
        co_await std::move(request);
    } catch (const HttpError& e) {
        throw approveErrorFrom(e, call);
    }
}

QCoro::Task<Json> doCompose(DioClient* client, QString path, Json body)
{
    HttpResponse response;
    try {
        auto request = client->post(path, std::move(body));
        response = co_await std::move(request);
    } catch (const HttpError& e) {
        const Json& errorBody = e.body();
        if (errorBody.is_object()) {
            if (const std::optional<QString> code = nonEmptyText(errorBody, "error")) {
                const PayloadReader r(errorBody);
                throw DecisionComposeError(*code, r.text("reason", QString()), r.text("fallbackChannel"));
            }
        }
        const QString own = e.detail().trimmed();
        throw DecisionComposeError(QString::fromLatin1(DecisionComposeError::networkError),
            own.isEmpty() ? QStringLiteral("Could not reach the server") : own);
    }
    const Json& reply = response.body();
    if (reply.is_object() && reply.value("status", Json()) == "success") {
        auto data = reply.find("data");
        if (data != reply.end() && data->is_object()) {
            auto payload = data->find("payload");
            if (payload != data->end() && payload->is_object())
                co_return *payload;
        }
    }
    throw DecisionComposeError(QString::fromLatin1(DecisionComposeError::unexpectedResponse),
        QStringLiteral("Compose endpoint returned an unexpected body shape"));
}

} // namespace

DecisionApproveError::DecisionApproveError(QString message, std::optional<QString> operatorMessage)
    : _message(std::move(message))
    , _operatorMessage(std::move(operatorMessage))
    , _what(toString().toStdString())
{ }

QString DecisionApproveError::toString() const
{
    return QStringLiteral("DecisionApproveError(") + _message + QLatin1Char(')');
}

DecisionComposeError::DecisionComposeError(
    QString error, QString reason, std::optional<QString> fallbackChannel)
    : _error(std::move(error))
    , _reason(std::move(reason))
    , _fallbackChannel(std::move(fallbackChannel))
    , _what(toString().toStdString())
{ }

QString DecisionComposeError::toString() const
{
    return QStringLiteral("DecisionComposeError(") + _error + QStringLiteral(": ") + _reason
        + QLatin1Char(')');
}

DecisionDraftActionApi::DecisionDraftActionApi(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QString DecisionDraftActionApi::holdUntilText(const QDateTime& until)
{
    return json::dateTimeText(until.toUTC());
}

QCoro::Task<> DecisionDraftActionApi::reopen(QString actionId) const
{
    return doPost(_client, actionPath(actionId, "reopen"), Json(), Call::reopen);
}

QCoro::Task<> DecisionDraftActionApi::hold(QString actionId, QDateTime until) const
{
    Json body = Json::object();
    body["until"] = json::toStd(holdUntilText(until));
    return doPost(_client, actionPath(actionId, "hold"), std::move(body), Call::hold);
}

QCoro::Task<Json> DecisionDraftActionApi::compose(QString actionId, QString channel) const
{
    Json body = Json::object();
    body["channel"] = json::toStd(channel);
    return doCompose(_client, actionPath(actionId, "compose"), std::move(body));
}

QCoro::Task<> DecisionDraftActionApi::approve(
    QString actionId, QString chosenChannel, std::optional<QString> draftText) const
{
    Json body = Json::object();
    body["chosenChannel"] = json::toStd(chosenChannel);
    if (draftText && !draftText->trimmed().isEmpty())
        body["draftText"] = json::toStd(draftText->trimmed());
    return doPost(_client, actionPath(actionId, "approve"), std::move(body), Call::approve);
}
