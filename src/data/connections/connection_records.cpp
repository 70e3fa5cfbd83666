#include "data/connections/connection_records.h"

#include "data/connections/connection_json.h"

using connection_json::trueOnly;
using connection_json::whole;

OAuthConnection OAuthConnection::fromJson(const Json& value)
{
    const Json& object = json::requireObject(value, "connection");
    const json::Reader reader(object);
    OAuthConnection out;
    out.provider = reader.string("provider");
    out.connected = trueOnly(object, "connected");
    out.id = reader.optString("id");
    out.providerAccountId = reader.optString("providerAccountId");
    out.pendingSelection = trueOnly(object, "pendingSelection");
    return out;
}

ProductConnectionAccount ProductConnectionAccount::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "account"));
    ProductConnectionAccount out;
    out.id = reader.string("id");
    out.providerAccountId = reader.string("providerAccountId");
    out.accountLabel = reader.optString("accountLabel");
    return out;
}

ProductConnection ProductConnection::fromJson(const Json& value)
{
    const Json& object = json::requireObject(value, "product connection");
    const json::Reader reader(object);
    ProductConnection out;
    out.product = reader.string("product");
    out.connected = trueOnly(object, "connected");
    out.accountCount = whole(reader, "accountCount", 0);
    out.status = reader.string(
        "status", out.connected ? QStringLiteral("connected") : QStringLiteral("disconnected"));
    if (const Json* list = json::find(object, "connections"); list && list->is_array()) {
        for (const Json& element : *list) {
            if (element.is_object())
                out.connections.append(ProductConnectionAccount::fromJson(element));
        }
    }
    return out;
}

OAuthAvailableAsset OAuthAvailableAsset::fromJson(const Json& value)
{
    const Json& object = json::requireObject(value, "asset");
    OAuthAvailableAsset out;
    out.id = json::printedAt(object, "id").value_or(QString());
    const std::optional<QString> name = json::lenientString(object, "name");
    out.name = name && !name->trimmed().isEmpty() ? *name : QStringLiteral("Untitled page");
    out.attached = trueOnly(object, "attached");
    return out;
}

OAuthAvailableAssetsResult OAuthAvailableAssetsResult::fromJson(const Json& value)
{
    OAuthAvailableAssetsResult out;
    if (const Json* list = json::find(value, "assets"); list && list->is_array()) {
        for (const Json& element : *list) {
            if (element.is_object())
                out.assets.append(OAuthAvailableAsset::fromJson(element));
        }
    }
    return out;
}

OAuthAttachAssetsResult OAuthAttachAssetsResult::fromJson(const Json& value)
{
    const json::Reader reader(json::asObject(value));
    OAuthAttachAssetsResult out;
    out.attached = whole(reader, "attached", 0);
    out.attachedWithoutToken = whole(reader, "attachedWithoutToken", 0);
    return out;
}

ConnectionHealthIssue ConnectionHealthIssue::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "health issue"));
    ConnectionHealthIssue out;
    out.connectionId = reader.string("connectionId");
    out.provider = reader.string("provider");
    out.productKey = reader.optString("productKey");
    out.needsReconnect = reader.string("action") == QLatin1String("reconnect");
    out.providerAccountId = reader.optString("providerAccountId");
    out.isBroken = reader.string("bucket", QStringLiteral("broken")) == QLatin1String("broken");
    out.reasonCode = reader.string("reasonCode", QStringLiteral("poll_failing"));
    out.failureCount = whole(reader, "failureCount", 0);
    out.minutesSilent = connection_json::optWhole(reader, "minutesSilent");
    return out;
}

ConnectionQuietStream ConnectionQuietStream::fromJson(const Json& value)
{
    const Json& object = json::requireObject(value, "quiet stream");
    const json::Reader reader(object);
    const Json* metaValue = json::find(object, "meta");
    const Json* trailingValue = json::find(object, "trailing");
    const Json& meta = metaValue ? json::asObject(*metaValue) : json::emptyObject();
    const Json& trailing = trailingValue ? json::asObject(*trailingValue) : json::emptyObject();
    const json::Reader metaReader(meta);
    ConnectionQuietStream out;
    out.id = reader.optString("id").value_or(metaReader.string("streamId"));
    out.title = reader.string("title", out.title);
    out.subtitle = reader.string("subtitle");
    out.value = json::Reader(trailing).string("value", out.value);
    out.isBroken = metaReader.string("severity") == QLatin1String("broken");
    out.provider = metaReader.optString("provider");
    out.connectionId = metaReader.optString("connectionId");
    out.schemaTag = metaReader.optString("schemaTag");
    return out;
}
