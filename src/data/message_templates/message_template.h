#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The channel and the vendor that delivers it, as the wire writes them.
struct TemplateChannel {
    const char* channel; // "WHATSAPP", "SMS", "EMAIL", "VOICE"
    const char* vendor; // "meta", "tyro", "ses", "bolna"
};
namespace template_channels {
inline constexpr TemplateChannel whatsApp { "WHATSAPP", "meta" };
inline constexpr TemplateChannel sms { "SMS", "tyro" };
inline constexpr TemplateChannel email { "EMAIL", "ses" };
inline constexpr TemplateChannel voice { "VOICE", "bolna" };
} // namespace template_channels

// In this order (the status chip and the list filters rely on it).
enum class MessageTemplateStatus { draft, pendingApproval, approved, rejected, paused, failed };

namespace template_status {
inline constexpr MessageTemplateStatus all[]
    = { MessageTemplateStatus::draft, MessageTemplateStatus::pendingApproval, MessageTemplateStatus::approved,
          MessageTemplateStatus::rejected, MessageTemplateStatus::paused, MessageTemplateStatus::failed };
// Upper-cased and compared with the wire values; no text or no match: draft.
MessageTemplateStatus fromWire(const std::optional<QString>& text);
QString wire(MessageTemplateStatus status);
} // namespace template_status

// The languages a template can be written in, "en" first.
struct TemplateLanguage {
    QString code;
    QString name;
};
const QList<TemplateLanguage>& templateLanguages();

// One button of a WhatsApp buttons component.
struct TemplateButton {
    QString type = QStringLiteral("QUICK_REPLY"); // upper case: QUICK_REPLY, URL, PHONE_NUMBER
    QString text;
    std::optional<QString> url;
    std::optional<QString> phoneNumber; // wire "phone_number"
    std::optional<QStringList> example;

    static TemplateButton fromJson(const Json& json);
    Json toJson() const;
};

// One part of a WhatsApp template (HEADER, BODY, FOOTER, BUTTONS).
struct TemplateComponent {
    QString type; // upper case, "" when absent
    std::optional<QString> format; // upper case
    std::optional<QString> text;
    std::optional<QList<TemplateButton>> buttons;
    std::optional<Json> example; // an object; the body's {"body_text": [[...]]}

    static TemplateComponent fromJson(const Json& json);
    Json toJson() const;
};

// The content of a WhatsApp template.
struct TemplateContent {
    QList<TemplateComponent> components;
    std::optional<QString> metaStatus;

    // An object with "components", a bare list of components, anything else empty.
    static TemplateContent fromJson(const Json& value);
    Json toJson() const;

    std::optional<TemplateComponent> header() const;
    std::optional<TemplateComponent> body() const;
    std::optional<TemplateComponent> footer() const;
    std::optional<TemplateComponent> buttonsComponent() const;

private:
    std::optional<TemplateComponent> firstOfType(const char* type) const;
};

// A template of one channel as the server keeps it. A typed key holding a
// value of another kind throws json::TypeError.
struct MessageTemplate {
    QString id;
    QString templateName;
    std::optional<QString> category;
    QString language = QStringLiteral("en");
    MessageTemplateStatus status = MessageTemplateStatus::draft;
    TemplateContent content;
    std::optional<Json> rawContent; // "content" when it is an object
    std::optional<QString> rejectionReason;
    QDateTime createdAt;

    static MessageTemplate fromJson(const Json& json);

    // Channel getters over `rawContent`.
    std::optional<QString> emailSubject() const;
    std::optional<QString> emailBody() const;
    std::optional<QString> smsText() const;
    std::optional<QString> dltTemplateId() const;
    std::optional<QString> principleEntityId() const;
    std::optional<QString> voicePersona() const;
    QStringList voiceQuestionnaire() const;
    QMap<QString, QString> voiceCallerInputsDefaults() const;

    QString categoryDisplayName() const;
    // The shown name of a language code (case-insensitive); an unknown code as given.
    static QString languageDisplayName(const QString& code);
    // Null, non-text, empty or unparsable: none.
    static std::optional<QDateTime> parseDate(const Json* value);

private:
    std::optional<QString> contentText(const char* key) const;
};

// What a sync of the WhatsApp templates changed.
struct TemplateSyncResult {
    qint64 updated = 0;
    qint64 imported = 0;
    qint64 removed = 0;

    static TemplateSyncResult fromJson(const Json& json);
    // "Up to date", or "2 new, 1 updated from WhatsApp".
    QString summaryMessage() const;
};
