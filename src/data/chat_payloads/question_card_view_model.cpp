#include "data/chat_payloads/question_card_view_model.h"

#include "data/chat_records/payload_reader.h"

namespace {

QuestionCardViewModel degraded(const Json& object, const QString& fallbackText, QString problem)
{
    QuestionCardViewModel vm;
    vm.problem = std::move(problem);
    vm.plainText = fallbackText;
    auto it = object.is_object() ? object.find("question") : object.end();
    if (object.is_object() && it != object.end() && it->is_string()) {
        const QString question = json::toQString(it->get<std::string>());
        if (!question.trimmed().isEmpty())
            vm.plainText = question;
    }
    return vm;
}

} // namespace

QuestionCardViewModel QuestionCardViewModel::fromMetadata(const Json& metadata, const QString& fallbackText)
{
    static const Json none;
    if (!metadata.is_object())
        return fromPayload(none, fallbackText);
    auto it = metadata.find("payload");
    return fromPayload(it == metadata.end() ? none : *it, fallbackText);
}

QuestionCardViewModel QuestionCardViewModel::fromPayload(const Json& payload, const QString& fallbackText)
{
    const std::optional<Json> object = payload::firstObject(payload);
    if (!object)
        return degraded(Json(), fallbackText, QStringLiteral("no payload object"));
    try {
        if (std::optional<QuestionCardPayloadV1> card = QuestionCardPayloadV1::fromJson(*object)) {
            QuestionCardViewModel vm;
            vm.card = std::move(card);
            return vm;
        }
        const PayloadReader r(*object);
        if (!r.text("question"))
            return degraded(*object, fallbackText, QStringLiteral("no question"));
        return degraded(*object, fallbackText,
            QStringLiteral("unknown card kind ")
                + QString::fromUtf8(json::dump(object->value("kind", Json()))));
    } catch (const json::TypeError& e) {
        return degraded(*object, fallbackText, QString::fromUtf8(e.what()));
    }
}
