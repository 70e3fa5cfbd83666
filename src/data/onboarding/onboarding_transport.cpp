#include "data/onboarding/onboarding_transport.h"

#include "base/soft_assert.h"

#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/http_response.h"

#include <QPointer>

#include <stdexcept>

OnboardingAnswer OnboardingAnswer::of(const HttpResponse& response)
{
    OnboardingAnswer answer;
    answer.status = response.statusCode();
    answer.body = response.body();
    answer.isJson = response.isJson();
    answer.raw = response.rawBody();
    return answer;
}

namespace {
OnboardingRequest requestOf(
    const char* method, QString path, Json body, QueryParams query, StatusRange accepted)
{
    OnboardingRequest request;
    request.method = method;
    request.path = std::move(path);
    request.body = std::move(body);
    request.query = std::move(query);
    request.accepted = accepted;
    return request;
}
} // namespace

QCoro::Task<OnboardingAnswer> OnboardingTransport::get(QString path, QueryParams query, StatusRange accepted)
{
    return send(requestOf("GET", std::move(path), Json(), std::move(query), accepted));
}

QCoro::Task<OnboardingAnswer> OnboardingTransport::post(QString path, Json body, StatusRange accepted)
{
    return send(requestOf("POST", std::move(path), std::move(body), {}, accepted));
}

QCoro::Task<OnboardingAnswer> OnboardingTransport::postQuietly(QString path, Json body)
{
    OnboardingRequest request = requestOf("POST", std::move(path), std::move(body), {}, {});
    request.quiet = true;
    return send(std::move(request));
}

QCoro::Task<OnboardingAnswer> OnboardingTransport::put(QString path, Json body, StatusRange accepted)
{
    return send(requestOf("PUT", std::move(path), std::move(body), {}, accepted));
}

QCoro::Task<OnboardingAnswer> OnboardingTransport::patch(QString path, Json body, StatusRange accepted)
{
    return send(requestOf("PATCH", std::move(path), std::move(body), {}, accepted));
}

DioOnboardingTransport::DioOnboardingTransport(DioClient* client)
    : _client(client)
{ }

DioOnboardingTransport::DioOnboardingTransport(std::shared_ptr<DioClient> client)
    : _held(std::move(client))
    , _client(_held.get())
{ }

QCoro::Task<OnboardingAnswer> DioOnboardingTransport::send(OnboardingRequest request)
{
    if (!_client)
        throw std::logic_error("onboarding transport made without a client");
    RequestOptions options;
    options.query = request.query;
    options.suppressErrorToast = request.quiet;
    if (request.timeout) {
        options.connectTimeout = request.timeout;
        options.sendTimeout = request.timeout;
        options.receiveTimeout = request.timeout;
        options.deadline = request.timeout;
    }
    if (request.sendTimeout)
        options.sendTimeout = request.sendTimeout;
    if (request.receiveTimeout)
        options.receiveTimeout = request.receiveTimeout;
    const RequestBody body = request.body.is_null() ? RequestBody() : RequestBody(request.body);
    std::optional<OnboardingAnswer> widened;
    try {
        auto call = _client->send(request.method, request.path, body, options);
        const HttpResponse response = co_await std::move(call);
        OnboardingAnswer answer = OnboardingAnswer::of(response);
        if (!request.accepted.contains(answer.status))
            throw HttpError(HttpErrorKind::badResponse, request.method, request.path, response.url(),
                QStringLiteral("HTTP ") + QString::number(answer.status), response);
        co_return answer;
    } catch (const HttpError& error) {
        // A status the request takes as an answer although the client
        // refused it (the client has already run its refresh for a 401).
        if (!error.response() || error.isMalformedBody() || !request.accepted.contains(*error.status()))
            throw;
        widened = OnboardingAnswer::of(*error.response());
    }
    co_return std::move(*widened);
}

namespace onboarding {

namespace {
struct OverrideSlot {
    // Null for a client the slot does not own.
    std::shared_ptr<DioClient> owner;
    QPointer<DioClient> client;
};

OverrideSlot& overrideSlot()
{
    static OverrideSlot slot;
    return slot;
}

// A pointer that does not own `client` (the shared client, or an override
// given as a plain pointer).
std::shared_ptr<DioClient> unowned(DioClient* client)
{
    return std::shared_ptr<DioClient>(std::shared_ptr<DioClient>(), client);
}
} // namespace

bool takesOverride(ClientKind kind)
{
    for (const TransportChoice& choice : transportChoices) {
        if (choice.kind == kind)
            return choice.takesOverride;
    }
    return false;
}

void setClientOverride(std::shared_ptr<DioClient> client)
{
    OverrideSlot& slot = overrideSlot();
    slot.client = client.get();
    slot.owner = std::move(client);
}

void setClientOverride(DioClient* client)
{
    OverrideSlot& slot = overrideSlot();
    slot.owner.reset();
    slot.client = client;
}

void clearClientOverride()
{
    OverrideSlot& slot = overrideSlot();
    slot.owner.reset();
    slot.client = nullptr;
}

DioClient* clientOverride()
{
    return overrideSlot().client.data();
}

std::shared_ptr<DioClient> clientFor(ClientKind kind, DioClient* shared)
{
    const OverrideSlot& slot = overrideSlot();
    if (takesOverride(kind) && slot.client)
        return slot.owner ? slot.owner : unowned(slot.client.data());
    return unowned(shared);
}

std::shared_ptr<OnboardingTransport> transportFor(ClientKind kind, DioClient* shared)
{
    std::shared_ptr<DioClient> chosen = clientFor(kind, shared);
    VESK_ASSERT(chosen, );
    return std::make_shared<DioOnboardingTransport>(std::move(chosen));
}

} // namespace onboarding
