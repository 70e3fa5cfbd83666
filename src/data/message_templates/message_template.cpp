#include "data/message_templates/message_template.h"

#include "base/lenient_json.h"

#include <cmath>

namespace {

QString anyText(const Json& object, const char* key, const QString& fallback = {})
{
    return lenient::text(json::find(object, key)).value_or(fallback);
}

std::optional<QString> optAnyText(const Json& object, const char* key)
{
    return lenient::text(json::find(object, key));
}

// The elements of a list that are objects, in order; a missing or null
// value gives none, any other kind throws.
QList<Json> objectsOf(const json::Reader& r, const char* key)
{
    QList<Json> out;
    if (const std::optional<Json> list = r.optArray(key)) {
        for (const Json& element : *list) {
            if (element.is_object())
                out.append(element);
        }
    }
    return out;
}

} // namespace

namespace template_status {

MessageTemplateStatus fromWire(const std::optional<QString>& text)
{
    if (!text)
        return MessageTemplateStatus::draft;
    const QString upper = text->toUpper();
    for (MessageTemplateStatus status : all) {
        if (wire(status) == upper)
            return status;
    }
    return MessageTemplateStatus::draft;
}

QString wire(MessageTemplateStatus status)
{
    switch (status) {
    case MessageTemplateStatus::draft:
        return QStringLiteral("DRAFT");
    case MessageTemplateStatus::pendingApproval:
        return QStringLiteral("PENDING_APPROVAL");
    case MessageTemplateStatus::approved:
        return QStringLiteral("APPROVED");
    case MessageTemplateStatus::rejected:
        return QStringLiteral("REJECTED");
    case MessageTemplateStatus::paused:
        return QStringLiteral("PAUSED");
    case MessageTemplateStatus::failed:
        return QStringLiteral("FAILED");
    }
    return QStringLiteral("DRAFT");
}

} // namespace template_status

const QList<TemplateLanguage>& templateLanguages()
{
    static const QList<TemplateLanguage> languages {
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("en_US"), QStringLiteral("English (US)") },
        { QStringLiteral("en_GB"), QStringLiteral("English (UK)") },
        { QStringLiteral("hi"), QStringLiteral("Hindi") },
        { QStringLiteral("bn"), QStringLiteral("Bengali") },
        { QStringLiteral("ta"), QStringLiteral("Tamil") },
        { QStringLiteral("te"), QStringLiteral("Telugu") },
        { QStringLiteral("mr"), QStringLiteral("Marathi") },
        { QStringLiteral("gu"), QStringLiteral("Gujarati") },
        { QStringLiteral("kn"), QStringLiteral("Kannada") },
        { QStringLiteral("ml"), QStringLiteral("Malayalam") },
        { QStringLiteral("pa"), QStringLiteral("Punjabi") },
        { QStringLiteral("es"), QStringLiteral("Spanish") },
        { QStringLiteral("ar"), QStringLiteral("Arabic") },
    };
    return languages;
}

TemplateButton TemplateButton::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "template button");
    const json::Reader r(object);
    TemplateButton b;
    b.type = anyText(object, "type", QStringLiteral("QUICK_REPLY")).toUpper();
    b.text = anyText(object, "text");
    b.url = r.optString("url");
    b.phoneNumber = r.optString("phone_number");
    if (const std::optional<Json> example = r.optArray("example")) {
        QStringList items;
        for (const Json& item : *example)
            items.append(lenient::text(&item).value_or(QString()));
        b.example = items;
    }
    return b;
}

Json TemplateButton::toJson() const
{
    Json out = Json::object();
    out["type"] = json::toStd(type);
    out["text"] = json::toStd(text);
    if (url)
        out["url"] = json::toStd(*url);
    if (phoneNumber)
        out["phone_number"] = json::toStd(*phoneNumber);
    if (example && !example->isEmpty()) {
        Json items = Json::array();
        for (const QString& item : *example)
            items.push_back(json::toStd(item));
        out["example"] = items;
    }
    return out;
}

TemplateComponent TemplateComponent::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "template component");
    const json::Reader r(object);
    TemplateComponent c;
    c.type = anyText(object, "type").toUpper();
    if (std::optional<QString> format = optAnyText(object, "format"))
        c.format = format->toUpper();
    c.text = optAnyText(object, "text");
    if (r.optArray("buttons")) {
        QList<TemplateButton> buttons;
        for (const Json& button : objectsOf(r, "buttons"))
            buttons.append(TemplateButton::fromJson(button));
        c.buttons = buttons;
    }
    c.example = r.optObject("example");
    return c;
}

Json TemplateComponent::toJson() const
{
    Json out = Json::object();
    out["type"] = json::toStd(type);
    if (format)
        out["format"] = json::toStd(*format);
    if (text)
        out["text"] = json::toStd(*text);
    if (buttons) {
        Json list = Json::array();
        for (const TemplateButton& button : *buttons)
            list.push_back(button.toJson());
        out["buttons"] = list;
    }
    if (example)
        out["example"] = *example;
    return out;
}

TemplateContent TemplateContent::fromJson(const Json& value)
{
    TemplateContent content;
    if (value.is_object()) {
        const json::Reader r(value);
        for (const Json& component : objectsOf(r, "components"))
            content.components.append(TemplateComponent::fromJson(component));
        content.metaStatus = r.optString("metaStatus");
    } else if (value.is_array()) {
        for (const Json& component : value) {
            if (component.is_object())
                content.components.append(TemplateComponent::fromJson(component));
        }
    }
    return content;
}

Json TemplateContent::toJson() const
{
    Json list = Json::array();
    for (const TemplateComponent& component : components)
        list.push_back(component.toJson());
    Json out = Json::object();
    out["components"] = list;
    if (metaStatus)
        out["metaStatus"] = json::toStd(*metaStatus);
    return out;
}

std::optional<TemplateComponent> TemplateContent::firstOfType(const char* type) const
{
    for (const TemplateComponent& component : components) {
        if (component.type == QLatin1String(type))
            return component;
    }
    return std::nullopt;
}

std::optional<TemplateComponent> TemplateContent::header() const
{
    return firstOfType("HEADER");
}
std::optional<TemplateComponent> TemplateContent::body() const
{
    return firstOfType("BODY");
}
std::optional<TemplateComponent> TemplateContent::footer() const
{
    return firstOfType("FOOTER");
}
std::optional<TemplateComponent> TemplateContent::buttonsComponent() const
{
    return firstOfType("BUTTONS");
}

MessageTemplate MessageTemplate::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "message template");
    const json::Reader r(object);
    MessageTemplate t;
    t.id = anyText(object, "id");
    (void)anyText(object, "channel");
    (void)anyText(object, "vendor");
    t.templateName = anyText(object, "templateName");
    (void)r.optString("templateId");
    t.category = r.optString("category");
    t.language = anyText(object, "language", QStringLiteral("en"));
    t.status = template_status::fromWire(r.optString("status"));
    if (const Json* content = json::find(object, "content")) {
        t.content = TemplateContent::fromJson(*content);
        if (content->is_object())
            t.rawContent = *content;
    }
    (void)r.optArray("variables");
    t.rejectionReason = r.optString("rejectionReason");
    (void)parseDate(json::find(object, "approvedAt"));
    (void)parseDate(json::find(object, "rejectedAt"));
    (void)parseDate(json::find(object, "updatedAt"));
    t.createdAt = parseDate(json::find(object, "createdAt")).value_or(QDateTime::currentDateTime());
    return t;
}

std::optional<QString> MessageTemplate::contentText(const char* key) const
{
    if (!rawContent)
        return std::nullopt;
    return json::Reader(*rawContent).optString(key);
}

std::optional<QString> MessageTemplate::emailSubject() const
{
    return contentText("subject");
}
std::optional<QString> MessageTemplate::emailBody() const
{
    return contentText("body");
}
std::optional<QString> MessageTemplate::smsText() const
{
    return contentText("text");
}
std::optional<QString> MessageTemplate::dltTemplateId() const
{
    return contentText("dltTemplateId");
}
std::optional<QString> MessageTemplate::principleEntityId() const
{
    return contentText("principleEntityId");
}
std::optional<QString> MessageTemplate::voicePersona() const
{
    return contentText("persona");
}

QStringList MessageTemplate::voiceQuestionnaire() const
{
    QStringList out;
    if (!rawContent)
        return out;
    if (const std::optional<Json> list = json::Reader(*rawContent).optArray("questionnaire")) {
        for (const Json& item : *list)
            out.append(lenient::text(&item).value_or(QString()));
    }
    return out;
}

QMap<QString, QString> MessageTemplate::voiceCallerInputsDefaults() const
{
    QMap<QString, QString> out;
    if (!rawContent)
        return out;
    const Json* defaults = json::find(*rawContent, "callerInputsDefaults");
    if (!defaults || !defaults->is_object())
        return out;
    for (auto it = defaults->begin(); it != defaults->end(); ++it)
        out.insert(json::toQString(it.key()), lenient::text(&it.value()).value_or(QString()));
    return out;
}

QString MessageTemplate::categoryDisplayName() const
{
    if (!category)
        return {};
    const QString upper = category->toUpper();
    if (upper == QLatin1String("MARKETING"))
        return QStringLiteral("Marketing");
    if (upper == QLatin1String("UTILITY"))
        return QStringLiteral("Utility");
    if (upper == QLatin1String("AUTHENTICATION"))
        return QStringLiteral("Authentication");
    return *category;
}

QString MessageTemplate::languageDisplayName(const QString& code)
{
    const QString lower = code.toLower();
    for (const TemplateLanguage& language : templateLanguages()) {
        if (language.code.toLower() == lower)
            return language.name;
    }
    return code;
}

std::optional<QDateTime> MessageTemplate::parseDate(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = json::toQString(value->get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return json::parseDateTime(text);
}

TemplateSyncResult TemplateSyncResult::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "template sync result"));
    TemplateSyncResult result;
    (void)r.optNumber("examined");
    (void)r.optNumber("skipped");
    result.updated = r.truncatedInteger("updated");
    result.imported = r.truncatedInteger("imported");
    result.removed = r.truncatedInteger("removed");
    return result;
}

QString TemplateSyncResult::summaryMessage() const
{
    QStringList parts;
    if (imported > 0)
        parts.append(QString::number(imported) + QStringLiteral(" new"));
    if (updated > 0)
        parts.append(QString::number(updated) + QStringLiteral(" updated"));
    if (removed > 0)
        parts.append(QString::number(removed) + QStringLiteral(" removed"));
    if (parts.isEmpty())
        return QStringLiteral("Up to date");
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" from WhatsApp");
}
