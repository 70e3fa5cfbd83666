// The two app-store wizards' validation and provisioning, and the cloud
// connect pages' surfaces, grant recipes and key setup, on the auth host.
//
// A typed value picks the answer: an App Store Key ID or a Play package name
// holding "invalid" is refused with a sentence; a Key ID holding "noconn"
// (or a package holding "noconn") validates without a connection id; a
// package holding "noaccess" gets a 403. The cloud key setups verify every
// surface but "spend", whose check fails, unless the key id (Azure: the
// secret; Google Cloud: the key) holds
// "invalid" (the provider's refusal code) or "allgood".
//
// The streams of a custom system, on the api host, for the connections the
// planning routes hold no streams of: an employee hub connection ("eh-"
// and the account) and a custom system whose host holds "wired" feed three
// (a labelled one read two hours ago, one labelled by its node with no read
// yet, one with neither label nor schema tag); any other connection has
// none yet.
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>

namespace {

std::string storeCloudText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool storeCloudHas(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

Json cloudSurfaceSeeds(const std::string& provider)
{
    const std::string cloud = provider == "aws" ? "AWS" : provider == "azure" ? "Azure" : "Google Cloud";
    return Json::array({
        Json { { "key", "alarms" }, { "label", "Alarms and alerts" },
            { "description", "Tells you when an alarm in " + cloud + " goes off." },
            { "defaultEnabled", true }, { "cadenceMinutes", 15 },
            { "caveats", Json::array({ Json { { "chip", "Main region only" } } }) } },
        Json { { "key", "spend" }, { "label", "Spend" },
            { "description", "Daily cost against last month, and sudden jumps." }, { "defaultEnabled", true },
            { "cadenceMinutes", 1440 } },
        Json { { "key", "security" }, { "label", "Security findings" },
            { "description", "New high and critical findings." }, { "defaultEnabled", false },
            { "cadenceMinutes", 60 } },
        Json { { "key", "incidents" }, { "label", cloud + " incidents" },
            { "description", "Service incidents that touch your account." }, { "defaultEnabled", false },
            { "cadenceMinutes", 30 } },
    });
}

Json cloudRecipeFor(const std::string& provider, const Json& surfaces)
{
    std::string content;
    std::string keys;
    for (const Json& key : surfaces)
        if (key.is_string())
            keys += (keys.empty() ? "" : ", ") + key.get<std::string>();
    if (provider == "aws")
        content = "{\n  \"Version\": \"2012-10-17\",\n  \"Statement\": [\n    { \"Effect\": \"Allow\", "
                  "\"Action\": "
                  "[\"cloudwatch:Describe*\"], \"Resource\": \"*\" }\n  ]\n}\n";
    else if (provider == "azure")
        content = "az role assignment create --assignee <CLIENT_ID> --role \"Reader\" --scope "
                  "/subscriptions/<SUBSCRIPTION_ID>\n";
    else
        content = "gcloud projects add-iam-policy-binding <PROJECT_ID> --member "
                  "serviceAccount:nuvoro-vesk@<PROJECT_ID>.iam.gserviceaccount.com --role roles/viewer\n";
    Json placeholders = Json::array();
    if (provider == "azure") {
        placeholders.push_back(Json { { "token", "<CLIENT_ID>" }, { "label", "Application (client) ID" },
            { "hint", "On the app registration's overview" } });
        placeholders.push_back(Json { { "token", "<SUBSCRIPTION_ID>" }, { "label", "Subscription ID" },
            { "hint", "On the Subscriptions page" } });
    } else if (provider == "gcp") {
        placeholders.push_back(Json { { "token", "<PROJECT_ID>" }, { "label", "Project id" },
            { "hint", "At the top of the console" } });
    }
    return Json { { "content", content }, { "placeholders", placeholders },
        { "notes", Json::array({ "Built for: " + keys }) }, { "cloud", provider },
        { "surfaceKeys", surfaces } };
}

StandInReply cloudKeySetupReply(const std::string& provider, const std::string& first, const Json& surfaces)
{
    if (first.empty())
        return StandInReply::json(400, Json { { "status", "error" }, { "message", "missing_credentials" } });
    if (storeCloudHas(first, "invalid"))
        return StandInReply::json(200,
            Json { { "status", "error" },
                { "message",
                    provider == "gcp" ? "gcp_token_mint_failed" : provider + "_invalid_credentials" } });
    const bool allGood = storeCloudHas(first, "allgood");
    Json verdicts = Json::array();
    Json connected = Json::array();
    Json failed = Json::array();
    for (const Json& key : surfaces) {
        if (!key.is_string())
            continue;
        const bool ok = allGood || key.get<std::string>() != "spend";
        Json verdict { { "surface", key }, { "ok", ok } };
        if (!ok)
            verdict["message"] = "The read of billing data was refused. Check the spend permission.";
        verdicts.push_back(verdict);
        (ok ? connected : failed).push_back(key);
    }
    return StandInReply::json(200,
        Json { { "status", "success" }, { "verdicts", verdicts }, { "connectedSurfaces", connected },
            { "failedSurfaces", failed } });
}

Json customSystemStreams(const std::string& connectionId, const std::string& account)
{
    const bool hub = connectionId == "eh-" + account + "-1";
    const bool wired = connectionId.rfind("custom-", 0) == 0 && storeCloudHas(connectionId, "wired");
    if (!hub && !wired)
        return Json::array();
    const std::string provider = hub ? "employee_hub" : "custom";
    const std::string twoHoursAgo
        = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600).toString(Qt::ISODate).toStdString();
    return Json::array({
        Json { { "id", "str-" + connectionId + "-rota" }, { "connectionId", connectionId },
            { "provider", provider }, { "meaningLabel", "Staff rota" }, { "schemaTag", provider + "_shift" },
            { "cadenceMinutes", 15 }, { "lastSampledAt", twoHoursAgo }, { "status", "ACTIVE" } },
        Json { { "id", "str-" + connectionId + "-leave" }, { "connectionId", connectionId },
            { "provider", provider }, { "meaningLabel", "  " }, { "nodeLabel", " Leave requests " },
            { "schemaTag", provider + "_leave" }, { "cadenceMinutes", 30 }, { "status", "ACTIVE" } },
        Json { { "id", "str-" + connectionId + "-records" }, { "connectionId", connectionId },
            { "provider", provider }, { "cadenceMinutes", 7.5 }, { "status", "PAUSED" } },
    });
}

} // namespace

void registerStoreAndCloudSetupRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("GET", QStringLiteral("/bios/input-streams"), [&backend](const StandInRequest& request) {
        const std::string connectionId = request.queryValue(QStringLiteral("connectionId")).toStdString();
        if (connectionId.empty())
            return StandInReply::passOn();
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json streams = customSystemStreams(connectionId, caller.account->id.toStdString());
        return StandInReply::json(200,
            Json { { "status", "ok" }, { "data", { { "items", streams }, { "total", streams.size() } } } });
    });

    StandInRouter& auth = backend.router(StandInBackend::Host::auth);

    auth.on("POST", QStringLiteral("/oauth/asc-key-setup"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const std::string keyId = storeCloudText(body, "keyId");
        if (storeCloudHas(keyId, "invalid"))
            return StandInReply::json(200,
                Json { { "ok", false },
                    { "error", "Apple refused this key. Check the Key ID and the Issuer ID." } });
        Json reply { { "ok", true },
            { "apps",
                Json::array({ Json { { "id", "6448311069" }, { "name", "Olivia's Bakery" },
                                  { "bundleId", "com.oliviasbakery.app" } },
                    Json { { "id", "6450020011" }, { "name", "Bakery Rewards" } } }) } };
        if (!storeCloudHas(keyId, "noconn"))
            reply["connectionId"] = "conn-asc-" + caller.account->id.toStdString();
        return StandInReply::json(200, reply);
    });
    auth.on("POST", QStringLiteral("/oauth/asc-provision"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "ok", true } });
    });
    auth.on("POST", QStringLiteral("/oauth/play-key-setup"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const std::string package = storeCloudText(body, "packageName");
        if (storeCloudHas(package, "noaccess"))
            return StandInReply::json(403, Json { { "ok", false }, { "message", "forbidden" } });
        if (storeCloudHas(package, "invalid"))
            return StandInReply::json(
                200, Json { { "ok", false }, { "error", "Google could not sign in with this key." } });
        Json reply { { "ok", true }, { "app", Json { { "name", " Olivia's Bakery " } } } };
        if (!storeCloudHas(package, "noconn"))
            reply["connectionId"] = "conn-play-" + caller.account->id.toStdString();
        return StandInReply::json(200, reply);
    });
    auth.on("POST", QStringLiteral("/oauth/play-provision"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "ok", true } });
    });

    auth.on(
        "GET", QStringLiteral("/oauth/cloud/:provider/surfaces"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string provider = request.params.value(QStringLiteral("provider")).toStdString();
            if (provider != "aws" && provider != "azure" && provider != "gcp")
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such cloud."));
            return StandInReply::json(
                200, Json { { "status", "success" }, { "surfaces", cloudSurfaceSeeds(provider) } });
        });
    auth.on("POST", QStringLiteral("/oauth/cloud/:provider/grant-recipe"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string provider = request.params.value(QStringLiteral("provider")).toStdString();
            const Json body = request.json();
            const auto surfaces = body.find("surfaces");
            if (surfaces == body.end() || !surfaces->is_array() || surfaces->empty())
                return StandInReply::json(400, Json { { "status", "error" }, { "message", "no_surfaces" } });
            return StandInReply::json(
                200, Json { { "status", "success" }, { "recipe", cloudRecipeFor(provider, *surfaces) } });
        });
    const auto cloudRoute = [&backend, &auth](const char* path, std::string provider, const char* firstKey) {
        auth.on(
            "POST", QString::fromLatin1(path), [&backend, provider, firstKey](const StandInRequest& request) {
                StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                const Json body = request.json();
                const auto surfaces = body.find("surfaces");
                return cloudKeySetupReply(provider, storeCloudText(body, firstKey),
                    surfaces != body.end() && surfaces->is_array() ? *surfaces : Json::array());
            });
    };
    cloudRoute("/oauth/aws-key-setup", "aws", "accessKeyId");
    cloudRoute("/oauth/azure-key-setup", "azure", "clientSecret");
    cloudRoute("/oauth/gcp-key-setup", "gcp", "jsonKey");
}
