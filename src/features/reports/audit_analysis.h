#pragma once

#include "base/json.h"

#include <QRgb>
#include <QString>

#include <array>
#include <optional>

// The readings of an audit's analysis map, looked up by key where they are
// used (no record is made of it).
namespace audit_analysis {

// The analysis value under `key` is a map that has `userId` as a key.
bool hasUserData(const Json& analysis, const char* key, const QString& userId);
// The value under `key` for `userId`, or null.
const Json* userValue(const Json& analysis, const char* key, const QString& userId);
// A text member, or none for a missing or non-text value.
std::optional<QString> text(const Json& object, const char* key);
// A post's content as text, cut to 100 characters and "..." when longer.
QString postText(const Json& post);
// "whyItWorked", else "whyItFailed", else empty.
QString postReason(const Json& post);
// "details", else "reason", else "suggestedAction".
QString opportunityDetail(const Json& opportunity);
// The three bar weights (halves away from zero, shares of the total) and
// the three labels' percentages (the values themselves, rounded); none
// when the total is 0.
struct SentimentBar {
    std::array<int, 3> weights {};
    std::array<int, 3> percents {};
};
std::optional<SentimentBar> sentimentBar(const Json& breakdown);
// Trend and priority colours: success, error or none (the secondary text).
std::optional<QRgb> trendColour(const QString& trend); // "rising", "declining"
std::optional<QRgb> priorityColour(const QString& priority); // "critical", "high" (lower case only)

} // namespace audit_analysis
