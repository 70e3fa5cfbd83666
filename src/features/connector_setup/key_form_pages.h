#pragma once

#include "base/json.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/key_form_setup.h"
#include "features/connector_setup/key_form_setup_page.h"

#include <QString>
#include <QStringList>

#include <optional>

// The constant definitions of the key-setup wizards whose form is a list of
// labelled fields.
namespace KeyFormSpecs {
KeyFormSpec jira();
KeyFormSpec wordPress();
KeyFormSpec twilio();
KeyFormSpec mailgun();
KeyFormSpec razorpayByok();
KeyFormSpec telegramBot();
KeyFormSpec customKeySecret();
KeyFormSpec employeeHub();
// Every definition above, for the tables of tests.
QList<KeyFormSpec> all();
} // namespace KeyFormSpecs

// What the done steps read from an accepted save reply.
namespace KeySetupReply {
// True exactly when "webhookRegistered" is the JSON literal false.
bool webhookWarning(const Json& reply);
// "roles" as lower-case texts when it is a list (a string element as it is,
// another element in its JSON form); otherwise empty.
QStringList roles(const Json& reply);
// Some roles, and every one of them "subscriber" or "contributor".
bool cannotPublish(const QStringList& roles);
// A text member of the reply; none when absent or not a text.
std::optional<QString> text(const Json& reply, const char* key);
} // namespace KeySetupReply

class JiraSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit JiraSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class WordPressSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit WordPressSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class TwilioSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit TwilioSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class MailgunSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit MailgunSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class RazorpayByokSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit RazorpayByokSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class TelegramSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit TelegramSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class CustomKeySecretSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit CustomKeySecretSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};

class EmployeeHubSetupPage : public KeyFormSetupPage {
    Q_OBJECT
public:
    explicit EmployeeHubSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);
};
