#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// An ad platform's rejection of an ad, an ad set or a campaign.
struct AdRejection {
    QString platformReason = {}; // the platform's own code; empty when the server sent none
    QString plainEnglish = {}; // the reason in plain words; empty when the server sent none
    std::optional<QString> suggestedAction = {}; // what to change, when the server has advice

    // "platformReason", "plainEnglish" and "suggestedAction"; a key of the
    // wrong type throws json::TypeError. An empty suggestion counts as none.
    static AdRejection fromJson(const Json& json);
    Json toJson() const;

    friend bool operator==(const AdRejection&, const AdRejection&) = default;
};
