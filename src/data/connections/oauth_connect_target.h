#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// What an OAuth connect asks for: the provider key and, for a product of
// that provider, the product key.
struct OAuthConnectTarget {
    QString provider;
    std::optional<QString> product;

    friend bool operator==(const OAuthConnectTarget&, const OAuthConnectTarget&) = default;
};

// The connect target of an account named in the assistant's words ("X",
// "Instagram", " YouTube "): trimmed and lower-cased, then looked up. None
// for any other word and for the empty word; the caller then falls back to
// its own way (the accounts page).
std::optional<OAuthConnectTarget> resolveOAuthConnectTarget(const QString& word);

// How an in-place connect ended. The order is part of the contract: the
// first value is success, every value after `cancelled` a failure.
enum class InPlaceConnectResult { success, cancelled, failed };

// Whether the X app on this device would capture the X sign-in redirect and
// break it. No such app exists on the desktop: always false.
class OAuthLinkCheckService {
public:
    static QCoro::Task<bool> willHijackTwitterOAuth();
};
