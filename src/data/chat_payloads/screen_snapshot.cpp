#include "data/chat_payloads/screen_snapshot.h"

#include "data/chat_records/payload_reader.h"

#include <QDateTime>

ScreenSnapshotModule ScreenSnapshotModule::fromJson(const Json& json)
{
    const PayloadReader r(json);
    ScreenSnapshotModule m;
    m.moduleId = r.text("moduleId", QString());
    m.title = r.text("title", QString());
    m.itemCount = r.number("itemCount", 0);
    m.summary = r.text("summary");
    m.envelope = r.objectOrEmpty("envelope");
    return m;
}

Json ScreenSnapshotModule::toJson() const
{
    return PayloadWriter()
        .put("moduleId", moduleId)
        .put("title", title)
        .put("itemCount", itemCount)
        .putIfSet("summary", summary)
        .put("envelope", envelope.is_object() ? envelope : Json::object())
        .take();
}

ScreenSnapshot ScreenSnapshot::fromJson(const Json& json)
{
    const PayloadReader r(json);
    ScreenSnapshot s;
    s.source = r.text("source", QStringLiteral("dashboard"));
    s.capturedAt = r.text("capturedAt", QString());
    if (const std::optional<Json> modules = r.list("modules")) {
        for (const Json& item : *modules) {
            if (item.is_object())
                s.modules.append(ScreenSnapshotModule::fromJson(item));
        }
    }
    s.intent = r.wireEnum<ScreenIntent>("intent");
    s.targetEntityId = r.text("targetEntityId");
    return s;
}

Json ScreenSnapshot::toJson() const
{
    PayloadWriter w;
    w.put("source", source).put("capturedAt", capturedAt).putRecords("modules", modules);
    if (intent)
        w.put("intent", toWire(*intent));
    w.putIfSet("targetEntityId", targetEntityId);
    return w.take();
}

ScreenSnapshot ScreenSnapshot::singleEntity(const QString& dottedName, const QString& title,
    const Json& envelope, std::optional<QString> summary, std::optional<ScreenIntent> intent)
{
    ScreenSnapshotModule module;
    module.moduleId = dottedName;
    module.title = title;
    module.itemCount = 1;
    module.summary = std::move(summary);
    module.envelope = envelope.is_object() ? envelope : Json::object();

    ScreenSnapshot s;
    s.source = dottedName;
    s.capturedAt = nowText();
    s.intent = intent;
    auto id = module.envelope.find("id");
    if (id != module.envelope.end() && (id->is_string() || id->is_number()))
        s.targetEntityId = payload::idText(&*id);
    s.modules.append(std::move(module));
    return s;
}

QString ScreenSnapshot::nowText()
{
    return json::dateTimeText(QDateTime::currentDateTimeUtc());
}
