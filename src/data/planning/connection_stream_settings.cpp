#include "data/planning/connection_stream_settings.h"

#include "data/planning/planning_json.h"

namespace {

QString productOf(const QString& provider, const std::optional<QString>& schemaTag)
{
    if (provider != QLatin1String("zoho"))
        return provider;
    QString tag = schemaTag.value_or(QString());
    if (tag.endsWith(QLatin1String("_event")))
        tag.chop(6);
    return tag;
}

QString knownProductName(const QString& product)
{
    static const QList<QPair<QString, QString>> names {
        { QStringLiteral("razorpay"), QStringLiteral("Razorpay") },
        { QStringLiteral("zoho_books"), QStringLiteral("Zoho Books") },
        { QStringLiteral("zoho_inventory"), QStringLiteral("Zoho Inventory") },
        { QStringLiteral("stripe"), QStringLiteral("Stripe") },
        { QStringLiteral("amazon_seller_central"), QStringLiteral("Amazon Seller Central") },
        { QStringLiteral("shopify"), QStringLiteral("Shopify") },
        { QStringLiteral("app_store_connect"), QStringLiteral("App Store Connect") },
        { QStringLiteral("google_play_console"), QStringLiteral("Google Play") },
        { QStringLiteral("meta_ads"), QStringLiteral("Meta Ads") },
        { QStringLiteral("google_ads"), QStringLiteral("Google Ads") },
    };
    for (const auto& [key, name] : names) {
        if (product == key)
            return name;
    }
    return {};
}

QString fallbackDisplayName(
    const std::optional<QString>& nodeLabel, const QString& provider, const std::optional<QString>& schemaTag)
{
    const QString known = knownProductName(productOf(provider, schemaTag));
    if (!known.isEmpty())
        return known;
    const QString label = nodeLabel.value_or(QString()).trimmed();
    if (!label.isEmpty())
        return label;
    if (provider.isEmpty())
        return QStringLiteral("Account");
    QStringList words;
    for (const QString& piece : provider.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1);
    return words.join(QLatin1Char(' '));
}

} // namespace

ConnectionStreamSettings ConnectionStreamSettings::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    ConnectionStreamSettings s;
    s.id = r.optString("id");
    s.connectionId = r.optString("connectionId");
    s.kind = r.string("kind", QStringLiteral("WEBHOOK"));
    s.provider = r.string("provider");
    s.source = r.string("source");
    s.schemaTag = r.string("schemaTag");
    s.webhookMode = r.string("webhookMode", QStringLiteral("AGGREGATED"));
    s.aggregationWindowMinutes = truncated(json, "aggregationWindowMinutes").value_or(10);
    s.cadenceMinutes = truncated(json, "cadenceMinutes").value_or(60);
    s.status = r.string("status", QStringLiteral("ACTIVE"));
    s.watchedSurfaces = textMembers(r.raw("watchedSurfaces"));
    s.places = textMembers(r.raw("places"));
    s.messagingBehavior = isTrue(json, "messagingBehavior");
    for (const Json& item : objectsIn(r.raw("boundDecisions")))
        s.boundDecisions.append(BoundDecisionSummary::fromJson(item));
    s.node = r.optString("node");
    s.area = r.optString("area");
    s.nodeLabel = r.optString("nodeLabel");
    s.placeShaped = r.boolean("placeShaped");
    s.askAtConnect = r.boolean("askAtConnect");
    return s;
}

ConnectionStreamSettings ConnectionStreamSettings::copyWith(const ConnectionStreamSettingsChanges& c) const
{
    ConnectionStreamSettings copy = *this;
    copy.webhookMode = c.webhookMode.value_or(webhookMode);
    copy.aggregationWindowMinutes = c.aggregationWindowMinutes.value_or(aggregationWindowMinutes);
    copy.cadenceMinutes = c.cadenceMinutes.value_or(cadenceMinutes);
    copy.watchedSurfaces = c.watchedSurfaces.value_or(watchedSurfaces);
    return copy;
}

bool ConnectionStreamSettings::isWebhookKind() const
{
    return kind == QLatin1String("WEBHOOK") || kind == QLatin1String("PUSH");
}

bool ConnectionStreamSettings::isPollKind() const
{
    return kind == QLatin1String("POLL") || kind == QLatin1String("CLOCK");
}

bool ConnectionStreamSettings::isAggregated() const
{
    return webhookMode == QLatin1String("AGGREGATED");
}

CadenceAdjustment CadenceAdjustment::fromJson(const Json& json)
{
    const json::Reader r(json);
    r.optNumber("requested");
    r.optNumber("applied");
    r.optString("reason");
    return CadenceAdjustment { r.string("message") };
}

LocationScopedStream LocationScopedStream::fromJson(const Json& json)
{
    using namespace planning_json;
    const json::Reader r(json);
    LocationScopedStream s;
    s.id = textForm(json, "id");
    s.schemaTag = r.optString("schemaTag");
    s.provider = r.string("provider");
    s.label = fallbackDisplayName(r.optString("nodeLabel"), s.provider, s.schemaTag);
    s.accountName = trimmedOrNone(r.optString("displayName"));
    s.places = textMembers(r.raw("places"));
    s.status = r.string("status", QStringLiteral("ACTIVE"));
    s.node = r.optString("node");
    s.placeShaped = r.boolean("placeShaped");
    s.connectionId = r.optString("connectionId");
    r.optString("area");
    r.optBoolean("askAtConnect");
    return s;
}

QString LocationScopedStream::product() const
{
    return productOf(provider, schemaTag);
}

bool LocationScopedStream::isLocationScoped(const LocationScopedProductCheck& isLocationScopedProduct) const
{
    if (node)
        return placeShaped;
    return isLocationScopedProduct && isLocationScopedProduct(product(), provider);
}

std::optional<QString> LocationScopedStream::accountSubtitle() const
{
    if (accountName && accountName->compare(label, Qt::CaseInsensitive) != 0)
        return accountName;
    return std::nullopt;
}

bool LocationScopedStream::isReachable() const
{
    return status == QLatin1String("ACTIVE");
}

OperatorPlace OperatorPlace::fromJson(const Json& json)
{
    const json::Reader r(json);
    OperatorPlace p;
    p.subjectId = r.string("subjectId");
    p.name = r.string("name");
    p.hint = planning_json::trimmedOrNone(r.optString("hint"));
    return p;
}

bool OperatorPlace::isUsable() const
{
    return !subjectId.isEmpty() && !name.isEmpty();
}
