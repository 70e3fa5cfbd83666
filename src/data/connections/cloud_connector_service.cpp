#include "data/connections/cloud_connector_service.h"

#include "base/url_utils.h"
#include "data/connections/connection_json.h"
#include "net/dio_client.h"
#include "net/microservice_host.h"

namespace {

// Type-tests a member that is read but not kept: a text or null.
void cloudRecordCheckText(const json::Reader& reader, const char* key)
{
    (void)reader.optString(key);
}

bool cloudReplySucceeded(const HttpResponse& response)
{
    if (!response.hasObjectBody())
        return false;
    const Json* status = json::find(response.body(), "status");
    return status && status->is_string() && status->get<std::string>() == "success";
}

QString cloudPath(const QString& provider, const char* tail)
{
    return QStringLiteral("/oauth/cloud/") + url_utils::pathSegment(provider) + QLatin1String(tail);
}

} // namespace

CloudSurfaceCaveat CloudSurfaceCaveat::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "CloudSurfaceCaveat"));
    cloudRecordCheckText(reader, "detail");
    return { reader.string("chip") };
}

CloudTrackingSurface CloudTrackingSurface::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "CloudTrackingSurface"));
    CloudTrackingSurface surface;
    surface.key = reader.string("key");
    surface.label = reader.string("label");
    surface.description = reader.string("description");
    surface.defaultEnabled = reader.boolean("defaultEnabled", false);
    surface.cadenceMinutes = connection_json::whole(reader, "cadenceMinutes", 60);
    for (const Json& caveat : reader.objectList("caveats"))
        surface.caveats << CloudSurfaceCaveat::fromJson(caveat);
    return surface;
}

CloudGrantPlaceholder CloudGrantPlaceholder::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "CloudGrantPlaceholder"));
    return { reader.string("token"), reader.string("label"), reader.string("hint") };
}

CloudGrantRecipe CloudGrantRecipe::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "CloudGrantRecipe"));
    cloudRecordCheckText(reader, "cloud");
    cloudRecordCheckText(reader, "format");
    cloudRecordCheckText(reader, "language");
    (void)reader.textList("surfaceKeys");
    CloudGrantRecipe recipe;
    recipe.content = reader.string("content");
    for (const Json& placeholder : reader.objectList("placeholders"))
        recipe.placeholders << CloudGrantPlaceholder::fromJson(placeholder);
    recipe.notes = reader.textList("notes");
    return recipe;
}

CloudSurfaceVerdict CloudSurfaceVerdict::fromJson(const Json& value)
{
    const json::Reader reader(json::requireObject(value, "CloudSurfaceVerdict"));
    cloudRecordCheckText(reader, "code");
    CloudSurfaceVerdict verdict;
    verdict.surface = reader.string("surface");
    verdict.ok = reader.boolean("ok", false);
    verdict.message = reader.optString("message");
    return verdict;
}

CloudConnectorService::CloudConnectorService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<QList<CloudTrackingSurface>> CloudConnectorService::fetchSurfaces(QString provider) const
{
    const QString address = DioClient::url(MicroserviceHost::auth, cloudPath(provider, "/surfaces"));
    const HttpResponse response = co_await _client->get(address);
    if (!cloudReplySucceeded(response))
        throw Failed("cloud_surfaces_failed");
    const json::Reader reader(response.body());
    QList<CloudTrackingSurface> surfaces;
    for (const Json& surface : reader.objectList("surfaces"))
        surfaces << CloudTrackingSurface::fromJson(surface);
    co_return surfaces;
}

QCoro::Task<CloudGrantRecipe> CloudConnectorService::fetchGrantRecipe(
    QString provider, QStringList surfaceKeys) const
{
    const QString address = DioClient::url(MicroserviceHost::auth, cloudPath(provider, "/grant-recipe"));
    Json keys = Json::array();
    for (const QString& key : surfaceKeys)
        keys.push_back(key.toStdString());
    Json body = Json::object();
    body["surfaces"] = std::move(keys);
    const HttpResponse response = co_await _client->post(address, std::move(body));
    if (!cloudReplySucceeded(response))
        throw Failed("cloud_grant_recipe_failed");
    const Json* recipe = json::find(response.body(), "recipe");
    if (!recipe || !recipe->is_object())
        throw Failed("cloud_grant_recipe_failed");
    co_return CloudGrantRecipe::fromJson(*recipe);
}
