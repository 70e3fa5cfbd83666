// Message templates for every signed-in account: templates of the four
// channels in all six statuses (rejected ones with their reasons), create,
// update and delete (answering in both verdict forms), and the WhatsApp sync
// with its summary. Changes last for the life of the backend.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>

#include <memory>

namespace {

std::string templateDaysAgo(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODateWithMs).toStdString();
}

struct TemplateStore {
    Json items = Json::array();
    int next = 100;
    int syncs = 0;
};

Json whatsAppContent(const char* body, bool header)
{
    Json components = Json::array();
    if (header)
        components.push_back(
            Json { { "type", "HEADER" }, { "format", "TEXT" }, { "text", "Northwind Coffee" } });
    components.push_back(Json { { "type", "BODY" }, { "text", body },
        { "example", { { "body_text", Json::array({ Json::array({ "Maya", "Friday" }) }) } } } });
    components.push_back(Json { { "type", "FOOTER" }, { "text", "Reply STOP to opt out" } });
    components.push_back(Json { { "type", "BUTTONS" },
        { "buttons",
            Json::array({ Json { { "type", "QUICK_REPLY" }, { "text", "Yes" } },
                Json { { "type", "URL" }, { "text", "Track order" },
                    { "url", "https://example.com/o/{{1}}" } } }) } });
    return Json { { "components", components } };
}

Json record(TemplateStore& store, const char* channel, const char* vendor, const char* name,
    const char* status, int days, Json content, const char* category = nullptr, const char* reason = nullptr)
{
    Json t { { "id", "tpl-" + std::to_string(store.next++) }, { "channel", channel }, { "vendor", vendor },
        { "templateName", name }, { "language", "en" }, { "status", status }, { "content", content },
        { "variables", Json::array() }, { "createdAt", templateDaysAgo(days) },
        { "updatedAt", templateDaysAgo(days) } };
    if (category)
        t["category"] = category;
    if (reason)
        t["rejectionReason"] = reason;
    return t;
}

std::shared_ptr<TemplateStore> seedTemplates()
{
    auto s = std::make_shared<TemplateStore>();
    Json& items = s->items;
    items.push_back(record(*s, "WHATSAPP", "meta", "order_ready", "APPROVED", 20,
        whatsAppContent("Hi {{1}}, your order is ready for pick-up on {{2}}.", true), "UTILITY"));
    items.push_back(record(*s, "WHATSAPP", "meta", "spring_menu", "PENDING_APPROVAL", 2,
        whatsAppContent("Hi {{1}}, our spring menu starts {{2}}!", false), "MARKETING"));
    items.push_back(record(*s, "WHATSAPP", "meta", "flash_sale", "REJECTED", 5,
        whatsAppContent("Hi {{1}}, 50% off until {{2}}!!!", false), "MARKETING",
        "The message reads as promotional <b>spam</b>: too many exclamation marks."));
    items.push_back(record(*s, "WHATSAPP", "meta", "winter_hours", "PAUSED", 40,
        whatsAppContent("Hi {{1}}, we open at 9 from {{2}}.", false), "UTILITY"));
    items.push_back(record(*s, "WHATSAPP", "meta", "login_code", "FAILED", 60,
        whatsAppContent("Your code is {{1}}. It expires {{2}}.", false), "AUTHENTICATION"));
    items.push_back(record(*s, "WHATSAPP", "meta", "welcome_note", "DRAFT", 1,
        whatsAppContent("Welcome, {{1}}! See you {{2}}.", false), "MARKETING"));
    items.push_back(record(*s, "SMS", "tyro", "Pick-up reminder", "APPROVED", 12,
        Json { { "text", "Hi {{1}}, your beans are ready at Northwind." },
            { "dltTemplateId", "1107160000000012345" }, { "principleEntityId", "1101000000000001" } }));
    items.push_back(record(*s, "SMS", "tyro", "Loyalty points", "DRAFT", 3,
        Json { { "text", "You have {{1}} points. Redeem them by {{2}}." } }));
    items.push_back(record(*s, "EMAIL", "ses", "Monthly newsletter", "APPROVED", 9,
        Json { { "subject", "What's brewing in {{1}}" },
            { "body", "Hello {{1}},\n\nHere is what's new this month." } }));
    items.push_back(record(*s, "EMAIL", "ses", "Event invitation", "DRAFT", 4,
        Json { { "subject", "You're invited" }, { "body", "Dear {{1}}, join us on {{2}}." } }));
    items.push_back(record(*s, "VOICE", "bolna", "Order follow-up call", "APPROVED", 7,
        Json { { "persona", "A warm, brief barista from Northwind Coffee" },
            { "questionnaire", Json::array({ "Did your order arrive on time?", "How was the roast?" }) },
            { "callerInputsDefaults", { { "customerName", "there" } } }, { "language", "en" } }));
    items.push_back(record(*s, "VOICE", "bolna", "Feedback survey", "DRAFT", 15,
        Json { { "persona", "" },
            { "questionnaire",
                Json::array({ "On a scale from one to ten, how likely are you to recommend our coffee to a "
                              "friend?" }) },
            { "callerInputsDefaults", Json::object() }, { "language", "en" } }));
    return s;
}

} // namespace

void registerMessageTemplatesRoutes(StandInBackend& backend)
{
    auto store = seedTemplates();
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    const auto signedIn = [&backend](auto handler) {
        return [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return handler(request);
        };
    };
    const auto find = [store](const QString& id) -> Json* {
        for (Json& t : store->items) {
            if (t.value("id", std::string()) == id.toStdString())
                return &t;
        }
        return nullptr;
    };

    api.on("POST", QStringLiteral("/messaging/templates/sync"), signedIn([store](const StandInRequest&) {
        // The first sync brings news; later ones find everything in line.
        const bool first = store->syncs++ == 0;
        return StandInReply::json(200,
            Json { { "success", true },
                { "data",
                    { { "examined", 6 }, { "imported", first ? 1 : 0 }, { "updated", first ? 2 : 0 },
                        { "removed", 0 }, { "skipped", 0 } } } });
    }));
    api.on("GET", QStringLiteral("/messaging/templates"), signedIn([store](const StandInRequest& request) {
        const std::string channel = request.queryValue(QStringLiteral("channel")).toStdString();
        Json items = Json::array();
        for (const Json& t : store->items) {
            if (channel.empty() || t.value("channel", std::string()) == channel)
                items.push_back(t);
        }
        return StandInReply::json(
            200, Json { { "success", true }, { "data", { { "items", items }, { "total", items.size() } } } });
    }));
    api.on("POST", QStringLiteral("/messaging/templates"), signedIn([store](const StandInRequest& request) {
        Json body = request.json();
        Json t { { "id", "tpl-" + std::to_string(store->next++) },
            { "channel", body.value("channel", std::string()) },
            { "vendor", body.value("vendor", std::string()) },
            { "templateName", body.value("templateName", std::string()) },
            { "language", body.value("language", std::string("en")) },
            { "status", body.value("channel", std::string()) == "WHATSAPP" ? "PENDING_APPROVAL" : "DRAFT" },
            { "content", body.value("content", Json::object()) },
            { "variables", body.value("variables", Json::array()) }, { "createdAt", templateDaysAgo(0) },
            { "updatedAt", templateDaysAgo(0) } };
        if (body.contains("category"))
            t["category"] = body["category"];
        store->items.push_back(t);
        return StandInReply::json(201, Json { { "success", true }, { "data", t } });
    }));
    api.on("PUT", QStringLiteral("/messaging/templates/:id"), signedIn([find](const StandInRequest& request) {
        Json* t = find(request.params.value(QStringLiteral("id")));
        if (!t)
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such template"));
        const Json body = request.json();
        for (const char* key : { "content", "variables", "category" }) {
            if (body.contains(key))
                (*t)[key] = body[key];
        }
        (*t)["updatedAt"] = templateDaysAgo(0);
        return StandInReply::json(200, Json { { "success", true }, { "data", *t } });
    }));
    api.on("DELETE", QStringLiteral("/messaging/templates/:id"),
        signedIn([store](const StandInRequest& request) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            Json kept = Json::array();
            bool found = false;
            for (const Json& t : store->items) {
                if (t.value("id", std::string()) == id)
                    found = true;
                else
                    kept.push_back(t);
            }
            store->items = kept;
            if (!found)
                return StandInReply::json(
                    404, Json { { "status", "error" }, { "message", "No such template" } });
            // Both verdict forms the client reads: ids ending in an even digit
            // answer with a status, the others with a flag.
            const bool statusForm = id.back() % 2 == 0;
            return StandInReply::json(
                200, statusForm ? Json { { "status", "success" } } : Json { { "success", true } });
        }));
}
