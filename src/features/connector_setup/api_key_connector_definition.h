#pragma once

#include <QList>
#include <QString>

#include <optional>

// One numbered instruction of a key page: the action and where to go.
struct ApiKeySetupStep {
    QString title;
    QString body;
};

// A second, non-secret field saved beside the key under "config" (the
// resource endpoint of an Azure OpenAI key).
struct ApiKeyConfigField {
    // The member of "config" the trimmed value is sent under.
    QString configKey;
    QString label;
    QString hint;
};

// The texts and provider of one API-key page, written as a constant.
struct ApiKeyConnectorSpec {
    QString title;
    // Sent as "provider", lower snake case ("gnani").
    QString provider;
    // Sent as "purpose", upper snake case ("VOICE").
    QString purpose;
    QString instructionsTitle;
    QString instructionsSubtitle;
    QList<ApiKeySetupStep> steps;
    QString keyHeading;
    QString keySubtitle;
    QString keyLabel;
    QString keyHint;
    QString securityNote;
    QString doneTitle;
    QString doneBody;
    // The primary button of the key step and its busy label.
    QString saveLabel = QStringLiteral("Save key");
    QString savingLabel = QStringLiteral("Saving…");
    // Unset: no second field.
    std::optional<ApiKeyConfigField> configField;

    // The failure text of a refused save without a message.
    QString fallbackFailure() const { return provider + QStringLiteral("_save_failed"); }
};
