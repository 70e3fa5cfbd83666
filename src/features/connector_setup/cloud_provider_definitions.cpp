#include "features/connector_setup/cloud_provider_definitions.h"

#include "base/lenient_json.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/microservice_host.h"

#include <QRegularExpression>

namespace {

Json cloudSurfacesJson(const QStringList& surfaces)
{
    Json list = Json::array();
    for (const QString& key : surfaces)
        list.push_back(key.toStdString());
    return list;
}

std::string cloudTrimmed(const QStringList& values, int index)
{
    return values.value(index).trimmed().toStdString();
}

KeySetupErrorTable cloudTable(QList<std::pair<QString, QString>> rows, QString general)
{
    KeySetupErrorTable table;
    table.style = KeySetupErrorStyle::codeFromReply;
    table.exactOnly = true;
    table.exact = std::move(rows);
    table.general = std::move(general);
    return table;
}

} // namespace

namespace CloudProviderSpecs {

bool awsRegionValid(const QString& region)
{
    const QString r = region.trimmed();
    return r.contains(QLatin1Char('-')) && !r.contains(QLatin1Char(' ')) && r.size() >= 9;
}

bool azureGuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return pattern.match(text.trimmed()).hasMatch();
}

bool gcpJsonLooksValid(const QString& key)
{
    const QString k = key.trimmed();
    return k.startsWith(QLatin1Char('{')) && k.contains(QLatin1String("service_account"))
        && k.contains(QLatin1String("private_key"));
}

bool gcpTableLooksValid(const QString& table)
{
    QString t = table.trimmed();
    t.remove(QLatin1Char('`'));
    if (t.contains(QLatin1Char(' ')))
        return false;
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty())
            return false;
    return true;
}

const CloudProviderSpec& aws()
{
    static const CloudProviderSpec spec = [] {
        CloudProviderSpec s;
        s.provider = QStringLiteral("aws");
        s.title = QStringLiteral("Connect AWS");
        s.pickSubtitle
            = QStringLiteral("Tick what you want me keeping an eye on. I build the exact permission you "
                             "need for that choice on the next screen — nothing wider.");
        s.grantSubtitle
            = QStringLiteral("This creates a policy in your AWS account that can only read, never "
                             "change anything. Keep this screen open while you do it.");
        s.credentialsTitle = QStringLiteral("Create a key and paste it");
        s.credentialsSubtitle = QStringLiteral(
            "The user you make here never signs in to the console — it exists only to let me read.");
        s.codeCaption = QStringLiteral("Permission policy for what you ticked");
        s.grantSteps = {
            { QStringLiteral("Open the policy editor"), QStringLiteral("IAM › Policies › Create policy"),
                QStringLiteral("Sign in to the AWS console with an account that can create IAM policies."),
                {} },
            { QStringLiteral("Switch to the JSON tab and paste this"),
                QStringLiteral("Specify permissions › JSON"),
                QStringLiteral("Select everything already in the box and replace it with this."),
                QStringLiteral(
                    "Every line is a read. There is no permission here that can change, create or delete "
                    "anything in your account.") },
            { QStringLiteral("Name it and create it"), QStringLiteral("Next › Policy name"),
                QStringLiteral("Call it NuvoroVeskReadOnly so you recognise it later, then Create policy."),
                {} },
        };
        s.credentialSteps = {
            { QStringLiteral("Create a user for me"), QStringLiteral("IAM › Users › Create user"),
                QStringLiteral(
                    "Name it nuvoro-vesk. Leave \"Provide user access to the console\" unticked — this "
                    "user never signs in."),
                {} },
            { QStringLiteral("Attach the policy you just made"),
                QStringLiteral("Set permissions › Attach policies directly"),
                QStringLiteral("Search for NuvoroVeskReadOnly, tick it, then Next and Create user."), {} },
            { QStringLiteral("Create an access key for it"),
                QStringLiteral("Users › nuvoro-vesk › Security credentials › Create access key"),
                QStringLiteral(
                    "When AWS asks about your use case, choose \"Third-party service\". Confirm, then "
                    "Create access key."),
                {} },
            { QStringLiteral("Copy both values before you leave that page"), {},
                QStringLiteral(
                    "AWS shows the secret exactly once. If you have already closed it, delete the key and "
                    "make a new one — it cannot be shown again."),
                {} },
        };
        s.fields = {
            { QStringLiteral("Access key ID"), QStringLiteral("AKIA..."), false, false, {} },
            { QStringLiteral("Secret access key"), QStringLiteral("your aws secret access key"), true, false,
                {} },
            { QStringLiteral("Main region"), QStringLiteral("ap-south-1"), false, false,
                QStringLiteral("ap-south-1") },
        };
        s.fieldsNote
            = QStringLiteral("Alarms, metrics, security findings and change history are read from this "
                             "region only. Spend and AWS incidents cover the whole account either way.");
        s.path = QStringLiteral("/oauth/aws-key-setup");
        s.errors = cloudTable(
            {
                { QStringLiteral("aws_invalid_credentials"),
                    QStringLiteral(
                        "Those keys did not authenticate with AWS. Check you copied both the key ID and "
                        "the secret in full, and that the key is still active.") },
                { QStringLiteral("aws_invalid_region"),
                    QStringLiteral("That does not look like an AWS region. It should look like ap-south-1 or "
                                   "us-east-1.") },
                { QStringLiteral("aws_sts_denied"),
                    QStringLiteral(
                        "Something in your account is blocking these keys outright, usually a service "
                        "control policy. Check with whoever administers the account.") },
                { QStringLiteral("aws_no_surface_verified"),
                    QStringLiteral(
                        "The keys work, but none of the permissions came through. Go back a step and "
                        "check the policy was attached to this user, then try again.") },
                { QStringLiteral("missing_credentials"),
                    QStringLiteral("One of the fields was blank. Fill in all three.") },
                { QStringLiteral("aws_persist_failed"),
                    QStringLiteral(
                        "AWS checked out, but I could not save your credentials. Try again in a minute.") },
            },
            QStringLiteral("I could not reach AWS right now. Try again in a minute."));
        s.canSubmit = [](const QStringList& v) {
            return v.value(0).trimmed().size() >= 16 && v.value(1).trimmed().size() >= 20
                && awsRegionValid(v.value(2));
        };
        s.body = [](const QStringList& v, const QStringList& surfaces) {
            Json body = Json::object();
            body["accessKeyId"] = cloudTrimmed(v, 0);
            body["secretAccessKey"] = cloudTrimmed(v, 1);
            body["region"] = cloudTrimmed(v, 2);
            body["surfaces"] = cloudSurfacesJson(surfaces);
            return body;
        };
        return s;
    }();
    return spec;
}

const CloudProviderSpec& azure()
{
    static const CloudProviderSpec spec = [] {
        CloudProviderSpec s;
        s.provider = QStringLiteral("azure");
        s.title = QStringLiteral("Connect Azure");
        s.pickSubtitle
            = QStringLiteral("Tick what you want me keeping an eye on. I build the exact role assignments "
                             "you need for that choice on the next screen — nothing wider.");
        s.grantSubtitle = QStringLiteral(
            "Run these in the Azure Cloud Shell or your own terminal. Every role here is read-only.");
        s.credentialsTitle = QStringLiteral("Create a secret and paste it");
        s.credentialsSubtitle = QStringLiteral(
            "The app registration you make here never signs in — it exists only to let me read.");
        s.codeCaption = QStringLiteral("Role assignments for what you ticked");
        s.grantSteps = {
            { QStringLiteral("Register an app first"),
                QStringLiteral("Entra ID › App registrations › New registration"),
                QStringLiteral(
                    "Name it nuvoro-vesk. Leave the redirect URI blank — this app never signs anyone in."),
                QStringLiteral(
                    "The commands below need its Application (client) ID, so it has to exist first.") },
            { QStringLiteral("Run these, with your own ids filled in"),
                QStringLiteral("Azure Cloud Shell, or az on your machine"),
                QStringLiteral("Each line assigns one read-only role on the subscription."),
                QStringLiteral(
                    "Azure keeps these separate: Cost Management Reader does not include monitoring, and "
                    "Reader includes neither cost nor security.") },
            { QStringLiteral("Give it a minute"), {},
                QStringLiteral(
                    "Role assignments can take a moment to take effect across Azure. If a check fails "
                    "right after you run these, wait a minute and check again."),
                {} },
        };
        s.credentialSteps = {
            { QStringLiteral("Create a client secret"),
                QStringLiteral(
                    "App registrations › nuvoro-vesk › Certificates & secrets › New client secret"),
                QStringLiteral(
                    "Pick the longest expiry you are comfortable with — the connector goes dark when the "
                    "secret expires and you will have to issue a new one."),
                {} },
            { QStringLiteral("Copy the Value, not the Secret ID"), {},
                QStringLiteral(
                    "Azure shows two columns and hides the Value as soon as you leave the page. The Value "
                    "is the one that looks like random characters."),
                QStringLiteral(
                    "This is the single most common mistake here — the Secret ID is a GUID and looks "
                    "plausible, but it will never authenticate.") },
            { QStringLiteral("Collect the three ids"), QStringLiteral("Overview pages"),
                QStringLiteral(
                    "Directory (tenant) ID and Application (client) ID are on the app registration "
                    "overview. Subscription ID is on the Subscriptions page."),
                {} },
        };
        const QString zeros = QStringLiteral("00000000-0000-0000-0000-000000000000");
        s.fields = {
            { QStringLiteral("Directory (tenant) ID"), zeros, false, false, {} },
            { QStringLiteral("Application (client) ID"), zeros, false, false, {} },
            { QStringLiteral("Client secret"), QStringLiteral("the secret Value, not the Secret ID"), true,
                false, {} },
            { QStringLiteral("Subscription ID"), zeros, false, false, {} },
        };
        s.fieldsNote = QStringLiteral("Everything I watch is scoped to this one subscription.");
        s.path = QStringLiteral("/oauth/azure-key-setup");
        const QString fillAll = QStringLiteral("Fill in all four fields to carry on.");
        s.errors = cloudTable(
            {
                { QStringLiteral("azure_invalid_tenant_id"),
                    QStringLiteral(
                        "That directory (tenant) id does not look right. It should be a GUID from the "
                        "Entra ID overview page.") },
                { QStringLiteral("azure_invalid_subscription_id"),
                    QStringLiteral("That subscription id does not look right. It should be a GUID from the "
                                   "Subscriptions page.") },
                { QStringLiteral("azure_invalid_client_secret"),
                    QStringLiteral(
                        "Azure rejected that client secret. Make sure you copied the secret Value, not the "
                        "Secret ID — and that it has not expired.") },
                { QStringLiteral("azure_unauthorized_client"),
                    QStringLiteral(
                        "Azure knows this app but will not issue it a token. Check the app registration is "
                        "in the same directory as the subscription.") },
                { QStringLiteral("azure_invalid_credentials"),
                    QStringLiteral(
                        "Azure would not accept those details. Check the tenant id, application id and "
                        "secret all belong to the same app registration.") },
                { QStringLiteral("azure_missing_client_credentials"), fillAll },
                { QStringLiteral("missing_credentials"), fillAll },
                { QStringLiteral("azure_no_surface_verified"),
                    QStringLiteral(
                        "The app registration works, but none of the roles came through. Go back a step "
                        "and check the az commands ran against this subscription, then try again.") },
                { QStringLiteral("azure_persist_failed"),
                    QStringLiteral(
                        "Azure checked out, but I could not save your credentials. Try again in a minute.") },
            },
            QStringLiteral("I could not reach Azure right now. Try again in a minute."));
        s.canSubmit = [](const QStringList& v) {
            return azureGuid(v.value(0)) && azureGuid(v.value(1)) && azureGuid(v.value(3))
                && v.value(2).trimmed().size() >= 8;
        };
        s.body = [](const QStringList& v, const QStringList& surfaces) {
            Json body = Json::object();
            body["tenantId"] = cloudTrimmed(v, 0);
            body["clientId"] = cloudTrimmed(v, 1);
            body["clientSecret"] = cloudTrimmed(v, 2);
            body["subscriptionId"] = cloudTrimmed(v, 3);
            body["surfaces"] = cloudSurfacesJson(surfaces);
            return body;
        };
        return s;
    }();
    return spec;
}

const CloudProviderSpec& gcp()
{
    static const CloudProviderSpec spec = [] {
        CloudProviderSpec s;
        s.provider = QStringLiteral("gcp");
        s.title = QStringLiteral("Connect Google Cloud");
        s.pickSubtitle
            = QStringLiteral("Tick what you want me keeping an eye on. I build the exact commands you need "
                             "for that choice on the next screen — nothing wider.");
        s.grantSubtitle
            = QStringLiteral("Run these in Cloud Shell or your own terminal. They switch on the APIs I "
                             "read and grant read-only roles — nothing here can change anything.");
        s.credentialsTitle = QStringLiteral("Create a key and paste it");
        s.credentialsSubtitle = QStringLiteral(
            "The service account you make here never signs in — it exists only to let me read.");
        s.codeCaption = QStringLiteral("Commands for what you ticked");
        s.grantSteps = {
            { QStringLiteral("Create a service account first"),
                QStringLiteral("IAM & Admin › Service accounts › Create service account"),
                QStringLiteral(
                    "Name it nuvoro-vesk. Skip the \"grant access\" step in that wizard — the commands "
                    "below do it properly."),
                QStringLiteral(
                    "The commands need its email address, so it has to exist before you run them.") },
            { QStringLiteral("Run these, with your own ids filled in"),
                QStringLiteral("Cloud Shell, or gcloud on your machine"),
                QStringLiteral("Each line is one grant. Run them together or one at a time."), {} },
            { QStringLiteral("For spend, check the billing export is on"),
                QStringLiteral("Billing › Billing export › BigQuery export"),
                QStringLiteral(
                    "Google publishes no API for what you actually spent — the billing export into "
                    "BigQuery is the only source. If \"Standard usage cost\" is not enabled, turn it on."),
                QStringLiteral(
                    "Everything else you picked works without it. Only spend and usage need it.") },
        };
        s.credentialSteps = {
            { QStringLiteral("Create a key for the service account"),
                QStringLiteral("Service accounts › nuvoro-vesk › Keys › Add key › Create new key"),
                QStringLiteral("Choose JSON. Your browser downloads the file straight away."), {} },
            { QStringLiteral("Open the file and copy everything"), {},
                QStringLiteral("Open it in any text editor and copy the whole thing, braces included."),
                QStringLiteral(
                    "Google will not show you this key again — but you can always create another.") },
        };
        s.fields = {
            { QStringLiteral("Service account JSON"), QStringLiteral("{ \"type\": \"service_account\", … }"),
                false, true, {} },
            { QStringLiteral("Billing export table (optional)"),
                QStringLiteral("project.dataset.gcp_billing_export_v1_XXXXXX"), false, false, {} },
        };
        s.fieldsNote
            = QStringLiteral("Leave this blank and I will find the export myself. Fill it in only if the "
                             "project has several, or the export lives in a different project.");
        s.path = QStringLiteral("/oauth/gcp-key-setup");
        s.errors = cloudTable(
            {
                { QStringLiteral("gcp_invalid_service_account_json"),
                    QStringLiteral(
                        "That does not look like a service account key. Paste the whole JSON file, "
                        "starting with the opening brace.") },
                { QStringLiteral("gcp_token_mint_failed"),
                    QStringLiteral(
                        "Google would not accept that key. Check the service account still exists and the "
                        "key has not been deleted.") },
                { QStringLiteral("gcp_invalid_export_table"),
                    QStringLiteral(
                        "The billing export table should look like project.dataset.table. Leave it blank "
                        "and I will find it myself.") },
                { QStringLiteral("gcp_no_surface_verified"),
                    QStringLiteral(
                        "The key works, but none of the access came through. Go back a step and check the "
                        "gcloud commands ran against this project, then try again.") },
                { QStringLiteral("missing_credentials"),
                    QStringLiteral("Paste the service account JSON to carry on.") },
                { QStringLiteral("gcp_persist_failed"),
                    QStringLiteral(
                        "Google checked out, but I could not save your key. Try again in a minute.") },
            },
            QStringLiteral("I could not reach Google Cloud right now. Try again in a minute."));
        s.canSubmit = [](const QStringList& v) {
            const QString table = v.value(1).trimmed();
            return gcpJsonLooksValid(v.value(0)) && (table.isEmpty() || gcpTableLooksValid(table));
        };
        s.body = [](const QStringList& v, const QStringList& surfaces) {
            QString table = v.value(1).trimmed();
            table.remove(QLatin1Char('`'));
            Json body = Json::object();
            body["jsonKey"] = cloudTrimmed(v, 0);
            body["billingExportTable"] = table.toStdString();
            body["surfaces"] = cloudSurfacesJson(surfaces);
            return body;
        };
        return s;
    }();
    return spec;
}

QList<CloudProviderSpec> all()
{
    return { aws(), azure(), gcp() };
}

} // namespace CloudProviderSpecs

QCoro::Task<CloudConnectOutcome> cloudKeySetup(
    DioClient* client, QString path, Json body, KeySetupErrorTable errors)
{
    const QString address = DioClient::url(MicroserviceHost::auth, path);
    std::optional<HttpResponse> response;
    std::optional<QString> refusedCode;
    bool refused = false;
    try {
        response = co_await client->post(address, std::move(body));
    } catch (const HttpError& error) {
        refused = true;
        if (error.status() && error.body().is_object()) {
            const QString code = error.message();
            if (!code.isEmpty())
                refusedCode = code;
        }
    }
    if (refused)
        throw CloudConnectException(errors.sentenceForCode(refusedCode));
    const Json& reply = response->body();
    const Json* status = response->hasObjectBody() ? json::find(reply, "status") : nullptr;
    if (!status || !status->is_string() || status->get<std::string>() != "success") {
        std::optional<QString> code;
        if (response->hasObjectBody())
            code = lenient::text(json::find(reply, "message"));
        throw CloudConnectException(errors.sentenceForCode(code));
    }
    const json::Reader reader(reply);
    CloudConnectOutcome outcome;
    for (const Json& verdict : reader.objectList("verdicts"))
        outcome.verdicts << CloudSurfaceVerdict::fromJson(verdict);
    outcome.failedSurfaces = reader.textList("failedSurfaces");
    (void)reader.textList("connectedSurfaces");
    co_return outcome;
}
