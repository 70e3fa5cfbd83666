#include "features/reports/audit_analysis.h"

#include "ui/style/fixed_colours.h"

#include <cmath>

namespace audit_analysis {

bool hasUserData(const Json& analysis, const char* key, const QString& userId)
{
    const Json* value = json::find(analysis, key);
    return value && value->is_object() && value->contains(json::toStd(userId));
}

const Json* userValue(const Json& analysis, const char* key, const QString& userId)
{
    if (!hasUserData(analysis, key, userId))
        return nullptr;
    return &json::find(analysis, key)->at(json::toStd(userId));
}

std::optional<QString> text(const Json& object, const char* key)
{
    return json::lenientString(object, key);
}

QString postText(const Json& post)
{
    const QString content = json::printedAt(post, "content").value_or(QString());
    return content.size() > 100 ? content.left(100) + QStringLiteral("...") : content;
}

QString postReason(const Json& post)
{
    if (const std::optional<QString> worked = text(post, "whyItWorked"))
        return *worked;
    return text(post, "whyItFailed").value_or(QString());
}

QString opportunityDetail(const Json& opportunity)
{
    for (const char* key : { "details", "reason", "suggestedAction" }) {
        if (const std::optional<QString> value = text(opportunity, key))
            return *value;
    }
    return {};
}

std::optional<SentimentBar> sentimentBar(const Json& breakdown)
{
    const auto number = [&](const char* key) {
        const Json* v = json::find(breakdown, key);
        return v && v->is_number() ? v->get<double>() : 0.0;
    };
    const std::array<double, 3> values { number("positive"), number("neutral"), number("negative") };
    const double total = values[0] + values[1] + values[2];
    if (total == 0)
        return std::nullopt;
    SentimentBar bar;
    for (int i = 0; i < 3; ++i) {
        bar.weights[i] = int(std::round(values[i] * 100 / total));
        bar.percents[i] = int(std::round(values[i]));
    }
    return bar;
}

std::optional<QRgb> trendColour(const QString& trend)
{
    if (trend == u"rising")
        return AppTheme::checkGreen;
    if (trend == u"declining")
        return AppTheme::errorRed;
    return std::nullopt;
}

std::optional<QRgb> priorityColour(const QString& priority)
{
    if (priority == u"critical")
        return AppTheme::errorRed;
    if (priority == u"high")
        return AppTheme::warningAmber;
    return std::nullopt;
}

} // namespace audit_analysis
