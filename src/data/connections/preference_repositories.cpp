#include "data/connections/preference_repositories.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/dio_client.h"

#include <exception>

namespace {

const QString unexpectedShape = QStringLiteral("Server returned an unexpected response shape.");

// The "data" object of an accepted reply, or none.
std::optional<Json> acceptedData(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json* status = json::find(body, "status");
    if (!status || !status->is_string())
        return std::nullopt;
    const std::string text = status->get<std::string>();
    if (text != "ok" && text != "success")
        return std::nullopt;
    const Json* data = json::find(body, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    return *data;
}

// The "prefs" object of accepted data, or none.
std::optional<Json> prefsObject(const Json& data)
{
    const Json* prefs = json::find(data, "prefs");
    return prefs && prefs->is_object() ? std::optional<Json>(*prefs) : std::nullopt;
}

// Logs the failure and rethrows it as `Exception`: one of its own kind
// unchanged, any other with `general`.
template<typename Exception>
[[noreturn]] void rethrowAs(std::exception_ptr failure, const char* tag, const QString& general)
{
    debugPrint(QLatin1String(tag) + describeException(failure));
    try {
        std::rethrow_exception(failure);
    } catch (const Exception&) {
        throw;
    } catch (...) {
        throw Exception(general);
    }
}

} // namespace

PreferenceRepositoryException::PreferenceRepositoryException(const QString& message)
    : std::runtime_error(message.toStdString())
    , _message(message)
{ }

// --- Notifications ---------------------------------------------------------

NotificationPreferencesRepository::NotificationPreferencesRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<NotificationPreferencesResponse> NotificationPreferencesRepository::fetch()
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await client.get(QStringLiteral("/user/notification-preferences"));
        const std::optional<Json> data = acceptedData(response.body());
        if (!data)
            throw NotificationPreferencesException(unexpectedShape);
        NotificationPreferencesResponse out;
        if (const std::optional<Json> prefs = prefsObject(*data))
            out.prefs = NotificationPrefs::fromJson(*prefs);
        if (const Json* catalog = json::find(*data, "catalog"); catalog && catalog->is_array()) {
            for (const Json& element : *catalog) {
                if (element.is_object())
                    out.catalog.append(NotificationCategoryCatalogEntry::fromJson(element));
            }
        }
        co_return out;
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowAs<NotificationPreferencesException>(failure, "[NotificationPreferencesRepository] fetch failed: ",
        QStringLiteral("I couldn't load your notification settings. Try again in a moment."));
}

QCoro::Task<NotificationPrefs> NotificationPreferencesRepository::update(Json patch)
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await client.put(
            QStringLiteral("/user/notification-preferences"), RequestBody(std::move(patch)));
        const std::optional<Json> data = acceptedData(response.body());
        const std::optional<Json> prefs = data ? prefsObject(*data) : std::nullopt;
        if (!prefs)
            throw NotificationPreferencesException(unexpectedShape);
        co_return NotificationPrefs::fromJson(*prefs);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowAs<NotificationPreferencesException>(failure,
        "[NotificationPreferencesRepository] update failed: ",
        QStringLiteral("I couldn't save that change. Try again in a moment."));
}

// --- Voice ------------------------------------------------------------------

VoicePreferencesRepository::VoicePreferencesRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<bool> VoicePreferencesRepository::fetch()
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await client.get(QStringLiteral("/user/voice-preferences"));
        const std::optional<Json> data = acceptedData(response.body());
        const std::optional<Json> prefs = data ? prefsObject(*data) : std::nullopt;
        if (!prefs)
            throw VoicePreferencesException(unexpectedShape);
        co_return json::Reader(*prefs).boolean("transcriptDisclosure", false);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowAs<VoicePreferencesException>(failure, "[VoicePreferencesRepository] fetch failed: ",
        QStringLiteral("I couldn't load your call settings. Try again in a moment."));
}

QCoro::Task<bool> VoicePreferencesRepository::update(bool transcriptDisclosure)
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    try {
        Json body = Json::object();
        body["transcriptDisclosure"] = transcriptDisclosure;
        const HttpResponse response
            = co_await client.put(QStringLiteral("/user/voice-preferences"), RequestBody(std::move(body)));
        const std::optional<Json> data = acceptedData(response.body());
        const std::optional<Json> prefs = data ? prefsObject(*data) : std::nullopt;
        const Json* stored = prefs ? json::find(*prefs, "transcriptDisclosure") : nullptr;
        if (!stored || !stored->is_boolean())
            throw VoicePreferencesException(unexpectedShape);
        co_return stored->get<bool>();
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowAs<VoicePreferencesException>(failure, "[VoicePreferencesRepository] update failed: ",
        QStringLiteral("I couldn't save that change. Try again in a moment."));
}

// --- AI consent -------------------------------------------------------------

AiConsentRepository::AiConsentRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<AiConsentStatus> AiConsentRepository::grant()
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    try {
        Json body = Json::object();
        body["granted"] = true;
        const HttpResponse response
            = co_await client.put(QStringLiteral("/user/ai-consent"), RequestBody(std::move(body)));
        const std::optional<Json> data = acceptedData(response.body());
        if (!data)
            throw AiConsentException(unexpectedShape);
        co_return AiConsentStatus::fromJson(*data);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowAs<AiConsentException>(failure, "[AiConsentRepository] grant failed: ",
        QStringLiteral("I couldn't save that. Try again in a moment."));
}
