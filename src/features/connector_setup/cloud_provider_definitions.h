#pragma once

#include "base/json.h"
#include "features/connector_setup/cloud_connect_view_model.h"
#include "features/connector_setup/key_setup_errors.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DioClient;

// One credential field of a cloud page.
struct CloudFieldSpec {
    QString label;
    QString hint;
    bool masked = false;
    bool multiline = false;
    QString initial;
};

// One numbered step of a cloud walkthrough.
struct CloudWalkStep {
    QString title;
    QString path;
    QString body;
    QString note;
};

// Everything a cloud connect page is made of: its texts, the console steps
// around the server's grant (the code block goes on the second), the
// credential steps and fields, the rule that enables "Connect and verify",
// the key-setup request and the page's sentences (exact codes only).
struct CloudProviderSpec {
    QString provider;
    QString title;
    QString pickSubtitle;
    QString grantTitle = QStringLiteral("Give me read access");
    QString grantSubtitle;
    QString credentialsTitle;
    QString credentialsSubtitle;
    QString doneMessage = QStringLiteral(
        "I'll keep an eye on what you picked and tell you when something looks off. To change what I watch, "
        "run this setup again.");
    QString codeCaption;
    QList<CloudWalkStep> grantSteps;
    QList<CloudWalkStep> credentialSteps;
    QList<CloudFieldSpec> fields;
    QString fieldsNote;
    // POST on the authentication host.
    QString path;
    KeySetupErrorTable errors;
    // Given the typed values in field order.
    std::function<bool(const QStringList& values)> canSubmit;
    // The body, keys in the server's order, typed values trimmed.
    std::function<Json(const QStringList& values, const QStringList& surfaces)> body;
};

namespace CloudProviderSpecs {
const CloudProviderSpec& aws();
const CloudProviderSpec& azure();
const CloudProviderSpec& gcp();
QList<CloudProviderSpec> all();

bool awsRegionValid(const QString& region);
bool azureGuid(const QString& text);
bool gcpJsonLooksValid(const QString& key);
bool gcpTableLooksValid(const QString& table);
} // namespace CloudProviderSpecs

// POSTs a cloud key setup. Success ("status" "success") gives the verdicts
// and the failed surfaces; a refusal or an error reply throws
// CloudConnectException with the table's sentence for the server's code; a
// reply of the wrong types throws json::TypeError.
QCoro::Task<CloudConnectOutcome> cloudKeySetup(
    DioClient* client, QString path, Json body, KeySetupErrorTable errors);
