#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// The user's consent to AI processing. Lenient by contract: no member makes
// reading fail.
struct AiConsentStatus {
    bool granted = false; // only the JSON literal true grants
    bool requiresConsent = true; // the value when it is a boolean, else true
    std::optional<qint64> version; // only a JSON integer
    std::optional<QString> grantedAt; // the value's text form (a number as decimal text)

    static AiConsentStatus fromJson(const Json& value);
    Json toJson() const;

    friend bool operator==(const AiConsentStatus&, const AiConsentStatus&) = default;
};
