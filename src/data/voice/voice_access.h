#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class DioClient;

// What the voice services ask of the rest of the application: the access
// token and the assistant host's base address. Tests hand in their own.
using VoiceTokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
using VoiceBaseUrlSource = std::function<QString()>;

namespace voice_access {
// The stored access token (`TokenStore::accessToken`).
QCoro::Task<std::optional<QString>> storedAccessToken();
// The token refreshed first by `client` when it is about to expire, then read.
QCoro::Task<std::optional<QString>> freshAccessToken(DioClient* client);
// The assistant host of this build.
QString assistantBaseUrl();
} // namespace voice_access
