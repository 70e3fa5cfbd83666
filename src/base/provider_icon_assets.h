#pragma once

#include <QString>

#include <optional>

// The logo asset of an outside platform or data provider by its key
// ("twitter", "youtube", "meta_ads", ...), looked up in lower case (keys are
// not trimmed). An absent, empty or unknown key gives `fallback`.
std::optional<QString> providerIconAsset(
    const std::optional<QString>& key, const std::optional<QString>& fallback = std::nullopt);

// Whether the key (in any case) names a provider with an entry.
bool isKnownProviderIconKey(const QString& key);
