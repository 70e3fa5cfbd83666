#include "data/chat/conversation_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

const QString kGenericTruncateFailure = QStringLiteral("Failed to edit this message. Please try again.");
const QString kUnexpectedTruncateShape = QStringLiteral("Unexpected response shape from truncate endpoint");

QString conversationPath(const QString& id)
{
    return QStringLiteral("/conversations/") + url_utils::pathSegment(id);
}

QString text(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

std::optional<Conversation> readTolerantly(const Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    try {
        return Conversation::fromJson(item);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationService] Skipping unreadable conversation: ") + text(e));
        return std::nullopt;
    }
}

// A conversation of which only the newest `readNewest` messages are read at
// once, from the text of `held`: the older ones are not even parsed here but
// left as text in the conversation's olderUnread (which keeps `held`), so a
// long conversation costs its first screen no more than a short one. None
// when the text does not lend itself to that (a short list, an odd shape,
// text that is no JSON): it is then read whole.
std::optional<Conversation> readNewestFromText(
    const std::shared_ptr<const HttpResponse>& held, qsizetype readNewest)
{
    const QByteArray& raw = held->rawBody();
    static const std::vector<std::vector<std::string_view>> paths { { "messages" }, { "data", "messages" } };
    const std::optional<json::ArrayTails> tails = json::takeOlderElements(raw, paths, readNewest);
    if (!tails)
        return std::nullopt;
    const std::optional<Json> body = json::parse(tails->text);
    if (!body || !body->is_object())
        return std::nullopt;
    const Json* conversation = nullptr;
    size_t path = 0;
    if (body->contains("id")) {
        debugPrint(QStringLiteral("[ConversationService] Processing direct conversation response"));
        conversation = &*body;
    } else if (body->contains("data") && !(*body)["data"].is_null()) {
        debugPrint(QStringLiteral("[ConversationService] Processing wrapped conversation response"));
        conversation = &(*body)["data"];
        path = 1;
    } else {
        return std::nullopt;
    }
    Conversation c = Conversation::fromJson(*conversation);
    if (const auto& older = tails->older[path]; older && c.messages)
        c.olderUnread
            = UnreadMessages(held, raw.constData() + older->begin, older->end - older->begin, older->count);
    return c;
}

} // namespace

ConversationNotFoundException::ConversationNotFoundException(QString conversationId)
    : std::runtime_error(
        QString(QStringLiteral("ConversationNotFoundException(") + conversationId + QLatin1Char(')'))
            .toStdString())
    , _conversationId(std::move(conversationId))
{ }

QString ConversationNotFoundException::toString() const
{
    return QStringLiteral("ConversationNotFoundException(") + _conversationId + QLatin1Char(')');
}

TruncateFailedException::TruncateFailedException(QString message)
    : std::runtime_error(
        QString(QStringLiteral("TruncateFailedException(") + message + QLatin1Char(')')).toStdString())
    , _message(std::move(message))
{ }

QString TruncateFailedException::toString() const
{
    return QStringLiteral("TruncateFailedException(") + _message + QLatin1Char(')');
}

ConversationService::ConversationService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<PaginatedResponse<Conversation>> ConversationService::getConversations(
    PaginationParams params, std::optional<QString> search, std::optional<QString> source) const
{
    DioClient* client = _client;
    const QString searchText = search ? search->trimmed() : QString();
    debugPrint(QStringLiteral("[ConversationService] Getting conversations: page=")
        + QString::number(params.page) + QStringLiteral(", limit=") + QString::number(params.limit)
        + QStringLiteral(", search=") + (searchText.isEmpty() ? QStringLiteral("-") : searchText));
    RequestOptions options;
    options.literalQueryCommas = true;
    options.query = params.toQueryParams();
    if (source)
        options.query.append({ QStringLiteral("source"), *source });
    if (!searchText.isEmpty())
        options.query.append({ QStringLiteral("search"), searchText });

    QString failurePrefix = QStringLiteral("[ConversationService] Failed to fetch conversations: ");
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/conversations"), options);
    const HttpResponse response = co_await net::logFailure(std::move(failurePrefix), std::move(request));

    try {
        const Json& body = response.body();
        if (body.is_object() && body.contains("data") && !body["data"].is_null()) {
            debugPrint(QStringLiteral("[ConversationService] Processing paginated response"));
            const auto raw
                = PaginatedResponse<std::optional<Conversation>>::fromJson(body["data"], readTolerantly);
            PaginatedResponse<Conversation> page;
            for (const std::optional<Conversation>& c : raw.items) {
                if (c)
                    page.items << *c;
            }
            page.pagination = raw.pagination;
            page.metadata = raw.metadata;
            co_return page;
        }
        if (body.is_array()) {
            debugPrint(QStringLiteral("[ConversationService] Processing legacy list response"));
            PaginatedResponse<Conversation> page;
            for (const Json& item : body) {
                if (std::optional<Conversation> c = readTolerantly(item))
                    page.items << *c;
            }
            page.pagination.page = params.page;
            page.pagination.limit = params.limit;
            page.pagination.total = page.items.size();
            page.pagination.totalPages = 1;
            co_return page;
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationService] Error parsing conversations: ") + text(e)
            + QLatin1Char('\n') + captureStackTrace());
        throw;
    }
    debugPrint(QStringLiteral("[ConversationService] No valid conversation data found"));
    co_return PaginatedResponse<Conversation>::empty(params);
}

QCoro::Task<std::optional<Conversation>> ConversationService::getConversationById(
    QString conversationId, ConversationQuery query) const
{
    DioClient* client = _client;
    debugPrint(QStringLiteral("[ConversationService] Getting conversation by ID: ") + conversationId
        + QStringLiteral(" (page=") + (query.page ? QString::number(*query.page) : QStringLiteral("null"))
        + QStringLiteral(", limit=") + (query.limit ? QString::number(*query.limit) : QStringLiteral("null"))
        + QLatin1Char(')'));
    RequestOptions options;
    options.suppressErrorToast = query.suppressErrorToast;
    if (query.page)
        options.query.append({ QStringLiteral("page"), QString::number(*query.page) });
    if (query.limit)
        options.query.append({ QStringLiteral("limit"), QString::number(*query.limit) });
    if (query.includeArtifacts)
        options.query.append({ QStringLiteral("includeArtifacts"), QStringLiteral("1") });

    HttpResponse response;
    try {
        response = co_await client->get(conversationPath(conversationId), options);
    } catch (const HttpError& e) {
        if (e.status() == 404)
            throw ConversationNotFoundException(conversationId);
        debugPrint(QStringLiteral("[ConversationService] Failed to fetch conversation: ") + text(e));
        co_return std::nullopt;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationService] Failed to fetch conversation: ") + text(e));
        co_return std::nullopt;
    }

    try {
        // Reading only the newest messages parses only them and leaves the
        // rest as text (or, when the text is read whole, in the decoded
        // body), which the conversation then keeps.
        const auto held = std::make_shared<const HttpResponse>(std::move(response));
        const qsizetype readNewest = query.readNewest ? std::max<qsizetype>(*query.readNewest, 0) : -1;
        if (readNewest >= 0) {
            if (std::optional<Conversation> c = readNewestFromText(held, readNewest))
                co_return c;
        }
        const std::function<Conversation(const Json&)> read = [&](const Json& json) {
            return readNewest < 0 ? Conversation::fromJson(json)
                                  : Conversation::fromJson(json, readNewest, held);
        };
        const Json& body = held->body();
        if (body.is_object() && body.contains("id")) {
            debugPrint(QStringLiteral("[ConversationService] Processing direct conversation response"));
            co_return read(body);
        }
        if (body.is_object() && body.contains("data") && !body["data"].is_null()) {
            debugPrint(QStringLiteral("[ConversationService] Processing wrapped conversation response"));
            co_return read(body["data"]);
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationService] Error parsing conversation: ") + text(e)
            + QLatin1Char('\n') + captureStackTrace());
        co_return std::nullopt;
    }
    debugPrint(QStringLiteral("[ConversationService] No valid conversation data found"));
    co_return std::nullopt;
}

QCoro::Task<TruncateResult> ConversationService::truncateMessages(
    QString conversationId, QString messageId) const
{
    DioClient* client = _client;
    HttpResponse response;
    try {
        // Named arguments: an aggregate temporary inside co_await is destroyed
        // twice by GCC 12.
        const QString path = conversationPath(conversationId) + QStringLiteral("/messages/")
            + url_utils::pathSegment(messageId) + QStringLiteral("/truncate");
        RequestOptions options;
        response = co_await client->post(path, RequestBody(), options);
    } catch (const HttpError& e) {
        debugPrint(QStringLiteral("[ConversationService] Failed to truncate messages: ") + text(e));
        const Json& body = e.body();
        throw TruncateFailedException(
            json::lenientString(body, "error")
                .value_or(json::lenientString(body, "message").value_or(kGenericTruncateFailure)));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationService] Failed to truncate messages: ") + text(e));
        throw TruncateFailedException(kGenericTruncateFailure);
    }

    const Json& body = response.body();
    const Json* answer = nullptr;
    if (body.is_object() && body.contains("data") && body["data"].is_object())
        answer = &body["data"];
    else if (body.is_object())
        answer = &body;
    if (!answer)
        throw TruncateFailedException(kUnexpectedTruncateShape);
    auto count = answer->find("truncatedCount");
    const std::optional<QString> boundary = json::lenientString(*answer, "boundaryCreatedAt");
    if (count == answer->end() || !count->is_number() || !boundary)
        throw TruncateFailedException(kUnexpectedTruncateShape);
    const std::optional<QDateTime> time = json::parseDateTime(*boundary);
    if (!time)
        throw TruncateFailedException(kUnexpectedTruncateShape);
    co_return TruncateResult { *time };
}

QCoro::Task<bool> ConversationService::deleteConversation(QString conversationId) const
{
    DioClient* client = _client;
    try {
        RequestOptions options;
        const HttpResponse response
            = co_await client->del(conversationPath(conversationId), RequestBody(), options);
        co_return response.statusCode() == 200;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationService] Failed to delete conversation: ") + text(e));
        co_return false;
    }
}

QCoro::Task<QList<BoundArtifact>> ConversationArtifactService::list(QString conversationId, DioClient* client)
{
    QList<BoundArtifact> out;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const HttpResponse response
            = co_await client->get(conversationPath(conversationId) + QStringLiteral("/artifacts"), options);
        const Json& body = response.body();
        const Json* entries = nullptr;
        if (body.is_object() && body.contains("artifacts") && body["artifacts"].is_array())
            entries = &body["artifacts"];
        else if (body.is_object() && body.contains("data") && body["data"].is_object()
            && body["data"].contains("artifacts") && body["data"]["artifacts"].is_array())
            entries = &body["data"]["artifacts"];
        if (!entries)
            co_return out;
        for (const Json& entry : *entries) {
            if (!entry.is_object())
                continue;
            try {
                out << BoundArtifact::fromJson(entry);
            } catch (const json::TypeError& e) {
                debugPrint(QStringLiteral("[ConversationArtifactService] Skipping unreadable artifact: ")
                    + QString::fromUtf8(e.what()));
            }
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConversationArtifactService] list(") + conversationId
            + QStringLiteral(") failed: ") + text(e));
        co_return {};
    }
    co_return out;
}
