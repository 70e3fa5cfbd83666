#pragma once

#include "data/account/ai_consent_status.h"
#include "data/connections/preference_records.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

class DioClient;

// The failures of the preference repositories. `message` is a sentence for
// the user; callers show it unchanged.
class PreferenceRepositoryException : public std::runtime_error {
public:
    explicit PreferenceRepositoryException(const QString& message);
    const QString& message() const { return _message; }

private:
    QString _message;
};

class NotificationPreferencesException : public PreferenceRepositoryException {
public:
    using PreferenceRepositoryException::PreferenceRepositoryException;
};

class VoicePreferencesException : public PreferenceRepositoryException {
public:
    using PreferenceRepositoryException::PreferenceRepositoryException;
};

class AiConsentException : public PreferenceRepositoryException {
public:
    using PreferenceRepositoryException::PreferenceRepositoryException;
};

// The replies these repositories accept: an object whose "status" is exactly
// "ok" or "success" and whose "data" is an object. Nothing is cached or
// retried; every failure is logged once with the repository's tag and
// reaches the caller as the repository's exception. The client's error
// toasts apply (no call asks for silence).

// Which notification categories reach the leader on which channels, and
// when the digests are sent ("/user/notification-preferences").
class NotificationPreferencesRepository {
public:
    explicit NotificationPreferencesRepository(DioClient* client);

    QCoro::Task<NotificationPreferencesResponse> fetch();
    // PUT the patch unchanged; gives the whole stored preferences after it.
    QCoro::Task<NotificationPrefs> update(Json patch);

private:
    DioClient* _client;
};

// Whether the assistant mentions on calls that the call is noted for the
// leader's records ("/user/voice-preferences", `transcriptDisclosure`).
class VoicePreferencesRepository {
public:
    explicit VoicePreferencesRepository(DioClient* client);

    QCoro::Task<bool> fetch(); // false when the member is missing
    QCoro::Task<bool> update(bool transcriptDisclosure); // the reply must carry the member

private:
    DioClient* _client;
};

// Records that the signed-in user agrees to the use of AI (PUT
// "/user/ai-consent"; the client never sends acting-for headers there).
class AiConsentRepository {
public:
    explicit AiConsentRepository(DioClient* client);

    QCoro::Task<AiConsentStatus> grant();

private:
    DioClient* _client;
};
