#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class DioClient;

// A short remark shown beside a cloud tracking surface. The wire's "detail"
// is type-tested and not kept.
struct CloudSurfaceCaveat {
    QString chip;

    // Throws json::TypeError for a member of the wrong type.
    static CloudSurfaceCaveat fromJson(const Json& value);
};

// One thing the assistant can watch in a cloud account.
struct CloudTrackingSurface {
    QString key;
    QString label;
    QString description;
    bool defaultEnabled = false;
    // Any JSON number, its fraction dropped; 60 when missing.
    qint64 cadenceMinutes = 60;
    // The object entries of "caveats".
    QList<CloudSurfaceCaveat> caveats;

    static CloudTrackingSurface fromJson(const Json& value);
};

// A token inside a grant that the leader replaces before applying it.
struct CloudGrantPlaceholder {
    QString token;
    QString label;
    QString hint;

    static CloudGrantPlaceholder fromJson(const Json& value);
};

// The grant for one set of surfaces: the policy, role assignments or
// commands to copy, the placeholders in it and notes. "cloud", "format",
// "language" and "surfaceKeys" are type-tested and not kept.
struct CloudGrantRecipe {
    QString content;
    QList<CloudGrantPlaceholder> placeholders;
    // The text entries of "notes".
    QStringList notes;

    static CloudGrantRecipe fromJson(const Json& value);
};

// The server's check of one surface after credentials were sent. "code" is
// type-tested and not kept.
struct CloudSurfaceVerdict {
    QString surface;
    bool ok = false;
    std::optional<QString> message;

    static CloudSurfaceVerdict fromJson(const Json& value);
};

// The catalogue of what can be watched in a cloud account and the grant for
// a choice of it, on the authentication host. Holds no state and caches
// nothing; provider keys ("aws", "azure", "gcp") go into the path as one
// percent-encoded segment.
class CloudConnectorService {
public:
    // A reply of the wrong shape: "cloud_surfaces_failed" or
    // "cloud_grant_recipe_failed" (codes for the log, never shown).
    struct Failed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit CloudConnectorService(DioClient* client);

    // GET "/oauth/cloud/{provider}/surfaces": the surfaces in reply order.
    // Throws Failed unless the reply is an object whose "status" is
    // "success"; HttpError and json::TypeError pass through.
    QCoro::Task<QList<CloudTrackingSurface>> fetchSurfaces(QString provider) const;
    // POST "/oauth/cloud/{provider}/grant-recipe" with {"surfaces": keys}.
    // Throws Failed unless the reply's "status" is "success" and its
    // "recipe" an object.
    QCoro::Task<CloudGrantRecipe> fetchGrantRecipe(QString provider, QStringList surfaceKeys) const;

private:
    DioClient* _client;
};
