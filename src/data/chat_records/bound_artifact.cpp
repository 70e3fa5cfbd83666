#include "data/chat_records/bound_artifact.h"

BoundArtifact BoundArtifact::fromJson(const Json& json)
{
    const json::Reader r(json);
    BoundArtifact a;
    a.artifactId = r.has("artifactId") ? r.string("artifactId") : r.string("id");
    a.kind = r.string("kind");
    a.fileName = r.string("fileName");
    if (const std::optional<QString> role = r.optString("role")) {
        const QString upper = role->toUpper();
        if (upper == QLatin1String("CREATED"))
            a.role = BoundArtifactRole::created;
        else if (upper == QLatin1String("DERIVED"))
            a.role = BoundArtifactRole::derived;
    }
    a.summary = r.optString("summary");
    a.downloadUrl = r.has("downloadUrl") ? r.optString("downloadUrl") : r.optString("url");
    a.refreshUrl = r.optString("refreshUrl");
    if (const std::optional<QString> boundAt = r.optString("boundAt"))
        a.boundAt = json::parseDateTime(*boundAt);
    a.parentArtifactId = r.optString("parentArtifactId");
    a.fingerprint = r.optString("fingerprint");
    return a;
}

Json BoundArtifact::toJson() const
{
    Json out = Json::object();
    out["artifactId"] = json::toStd(artifactId);
    out["kind"] = json::toStd(kind);
    out["fileName"] = json::toStd(fileName);
    out["role"] = json::toStd(toWire(role));
    if (summary)
        out["summary"] = json::toStd(*summary);
    if (downloadUrl)
        out["downloadUrl"] = json::toStd(*downloadUrl);
    if (refreshUrl)
        out["refreshUrl"] = json::toStd(*refreshUrl);
    if (boundAt)
        out["boundAt"] = json::toStd(json::dateTimeText(*boundAt));
    if (parentArtifactId)
        out["parentArtifactId"] = json::toStd(*parentArtifactId);
    if (fingerprint)
        out["fingerprint"] = json::toStd(*fingerprint);
    return out;
}
