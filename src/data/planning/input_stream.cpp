#include "data/planning/input_stream.h"

#include "data/planning/planning_json.h"
#include "data/planning/schedule_wording.h"

#include <array>

namespace {

struct ProviderWords {
    const char* wire;
    const char* label;
};

constexpr std::array<ProviderWords, 13> kProviders { {
    { "twitter", "Twitter" },
    { "youtube", "YouTube" },
    { "linkedin", "LinkedIn" },
    { "reddit", "Reddit" },
    { "instagram", "Instagram" },
    { "facebook", "Facebook" },
    { "meta_ads", "Meta Ads" },
    { "news", "News" },
    { "rtsp_camera", "RTSP camera" },
    { "email", "Email" },
    { "connection", "Connected source" },
    { "manual_csv", "CSV upload" },
    { "webhook_generic", "Webhook" },
} };

struct KindWords {
    const char* wire;
    const char* describe; // nullptr: the poll cadence
    const char* detail;
};

constexpr std::array<KindWords, 5> kKinds { {
    { "WEBHOOK", "Push when ready", "Push (webhook)" },
    { "POLL", nullptr, "Poll" },
    { "CLOCK", "On schedule", "Scheduled" },
    { "PUSH", "Stay connected", "Live connection" },
    { "MANUAL", "When you upload", "Manual upload" },
} };

const char* const kRowStatuses[] = { "ACTIVE", "PAUSED", "FAILED", "ARCHIVED" };

std::optional<QString> streamTrimmedText(const Json& object, const char* key)
{
    return planning_json::trimmedOrNone(json::Reader(object).optString(key));
}

} // namespace

namespace input_stream_enums {

InputStreamProvider providerFromWire(const std::optional<QString>& text)
{
    if (text) {
        for (std::size_t i = 0; i < kProviders.size(); ++i) {
            if (*text == QLatin1String(kProviders[i].wire))
                return InputStreamProvider(i);
        }
    }
    return InputStreamProvider::webhookGeneric;
}

QString wire(InputStreamProvider provider)
{
    return QString::fromLatin1(kProviders[std::size_t(provider)].wire);
}

QString label(InputStreamProvider provider)
{
    return QString::fromLatin1(kProviders[std::size_t(provider)].label);
}

InputStreamKind kindFromWire(const std::optional<QString>& text)
{
    if (text) {
        const QString upper = text->toUpper();
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            if (upper == QLatin1String(kKinds[i].wire))
                return InputStreamKind(i);
        }
    }
    return InputStreamKind::poll;
}

QString wire(InputStreamKind kind)
{
    return QString::fromLatin1(kKinds[std::size_t(kind)].wire);
}

QString detailLabel(InputStreamKind kind)
{
    return QString::fromLatin1(kKinds[std::size_t(kind)].detail);
}

QString describeWithCadence(InputStreamKind kind, std::optional<qint64> cadenceMinutes)
{
    const KindWords& words = kKinds[std::size_t(kind)];
    return words.describe ? QString::fromLatin1(words.describe)
                          : schedule_wording::pollCadence(cadenceMinutes);
}

InputStreamWebhookMode webhookModeFromWire(const std::optional<QString>& text)
{
    return text && text->toUpper() == QLatin1String("REALTIME") ? InputStreamWebhookMode::realtime
                                                                : InputStreamWebhookMode::aggregated;
}

QString wire(InputStreamWebhookMode mode)
{
    return mode == InputStreamWebhookMode::realtime ? QStringLiteral("REALTIME")
                                                    : QStringLiteral("AGGREGATED");
}

InputStreamProposalDisposition dispositionFromWire(const std::optional<QString>& text)
{
    return text && text->toLower() == QLatin1String("update") ? InputStreamProposalDisposition::update
                                                              : InputStreamProposalDisposition::create;
}

InputStreamRowStatus statusFromWire(const std::optional<QString>& text)
{
    if (text) {
        const QString upper = text->toUpper();
        for (int i = 0; i < 4; ++i) {
            if (upper == QLatin1String(kRowStatuses[i]))
                return InputStreamRowStatus(i);
        }
    }
    return InputStreamRowStatus::active;
}

QString wire(InputStreamRowStatus status)
{
    return QString::fromLatin1(kRowStatuses[int(status)]);
}

} // namespace input_stream_enums

BoundDecisionSummary BoundDecisionSummary::fromJson(const Json& json)
{
    const json::Reader r(json);
    BoundDecisionSummary b;
    b.id = r.string("id");
    b.summary = r.string("summary");
    b.scope = r.string("scope");
    b.filtersOut = r.optBoolean("filtersOut");
    return b;
}

Json BoundDecisionSummary::toJson() const
{
    Json out { { "id", json::toStd(id) }, { "summary", json::toStd(summary) },
        { "scope", json::toStd(scope) } };
    if (filtersOut)
        out["filtersOut"] = *filtersOut;
    return out;
}

InputStreamSpec InputStreamSpec::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    InputStreamSpec s;
    s.name = textForm(json, "name");
    s.provider = input_stream_enums::providerFromWire(r.optString("provider"));
    s.source = textForm(json, "source");
    s.kind = input_stream_enums::kindFromWire(r.optString("kind"));
    s.cadenceMinutes = truncated(json, "cadenceMinutes");
    if (const std::optional<QString> mode = r.optString("webhookMode"))
        s.webhookMode = input_stream_enums::webhookModeFromWire(mode);
    s.aggregationWindowMinutes = truncated(json, "aggregationWindowMinutes");
    s.subjectId = r.optString("subjectId");
    s.tags = textForms(r.raw("tags"));
    if (const Json* tags = r.raw("tags"); tags && !tags->is_array())
        throw json::TypeError("tags", "array", *tags);
    s.updatesStreamId = r.optString("updatesStreamId");
    return s;
}

Json InputStreamSpec::toJson() const
{
    Json out = Json::object();
    out["name"] = json::toStd(name);
    out["provider"] = json::toStd(input_stream_enums::wire(provider));
    out["source"] = json::toStd(source);
    out["kind"] = json::toStd(input_stream_enums::wire(kind));
    if (cadenceMinutes)
        out["cadenceMinutes"] = *cadenceMinutes;
    if (webhookMode)
        out["webhookMode"] = json::toStd(input_stream_enums::wire(*webhookMode));
    if (aggregationWindowMinutes)
        out["aggregationWindowMinutes"] = *aggregationWindowMinutes;
    if (subjectId)
        out["subjectId"] = json::toStd(*subjectId);
    out["tags"] = planning_json::stringsJson(tags);
    if (updatesStreamId)
        out["updatesStreamId"] = json::toStd(*updatesStreamId);
    return out;
}

InputStreamSpec InputStreamSpec::copyWith(const InputStreamSpecChanges& changes) const
{
    InputStreamSpec copy = *this;
    copy.cadenceMinutes = changes.cadenceMinutes.applyTo(cadenceMinutes);
    copy.name = changes.name.value_or(name);
    copy.source = changes.source.value_or(source);
    return copy;
}

InputStreamRow InputStreamRow::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    InputStreamRow row;
    row.id = textForm(json, "id");
    const QString providerText = textForm(json, "provider");
    row.source = textForm(json, "source");
    row.name = textForm(json, "name").trimmed();
    if (row.name.isEmpty())
        row.name = row.source.isEmpty() ? providerText : providerText + QStringLiteral(": ") + row.source;
    row.displayName = streamTrimmedText(json, "displayName");
    row.description = streamTrimmedText(json, "description");
    row.provider = input_stream_enums::providerFromWire(optTextForm(json, "provider"));
    row.kind = input_stream_enums::kindFromWire(optTextForm(json, "kind"));
    row.status = input_stream_enums::statusFromWire(optTextForm(json, "status"));
    row.cadenceMinutes = truncated(json, "cadenceMinutes");
    if (const Json* config = r.raw("config"); config && config->is_object()) {
        if (const Json* mode = json::find(*config, "webhookMode"); mode && mode->is_string())
            row.webhookMode
                = input_stream_enums::webhookModeFromWire(json::toQString(mode->get<std::string>()));
        if (const Json* window = json::find(*config, "aggregationWindowMinutes");
            window && window->is_number())
            row.aggregationWindowMinutes = truncated(*config, "aggregationWindowMinutes");
    }
    row.subjectId = r.optString("subjectId");
    if (const Json* subject = r.raw("subject"); subject && subject->is_object())
        row.subjectName = trimmedOrNone(json::lenientString(*subject, "name"));
    if (const Json* tags = r.raw("tags"); tags && !tags->is_array())
        throw json::TypeError("tags", "array", *tags);
    row.tags = textForms(r.raw("tags"));
    row.lastError = r.optString("lastError");
    if (const std::optional<QString> sampled = r.optString("lastSampledAt"); sampled && !sampled->isEmpty())
        row.lastSampledAt = json::parseDateTime(*sampled);
    row.trackingBehavior = isTrue(json, "trackingBehavior");
    for (const Json& item : objectsIn(r.raw("boundDecisions")))
        row.boundDecisions.append(BoundDecisionSummary::fromJson(item));
    return row;
}
