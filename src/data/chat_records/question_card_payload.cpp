#include "data/chat_records/question_card_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<QuestionCardOption> QuestionCardOption::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> value = r.text("value");
    std::optional<QString> label = r.text("label");
    r.checkText("description");
    if (!value || !label)
        return std::nullopt;
    return QuestionCardOption { std::move(*value), std::move(*label) };
}

Json QuestionCardOption::toJson() const
{
    return PayloadWriter().put("value", value).put("label", label).take();
}

std::optional<QuestionCardPayloadV1> QuestionCardPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> question = r.text("question");
    const std::optional<QuestionCardKind> kind = r.wireEnum<QuestionCardKind>("kind");
    if (!question || !kind)
        return std::nullopt;
    QuestionCardPayloadV1 p;
    p.question = std::move(*question);
    p.kind = *kind;
    p.options = r.records<QuestionCardOption>("options", &QuestionCardOption::fromJson);
    p.minSelections = r.number("minSelections");
    p.maxSelections = r.number("maxSelections");
    p.allowFreeText = r.flag("allowFreeText");
    p.allowEmpty = r.flag("allowEmpty");
    return p;
}

Json QuestionCardPayloadV1::toJson() const
{
    return PayloadWriter()
        .put("question", question)
        .put("kind", toWire(kind))
        .putRecords("options", options)
        .putIfSet("minSelections", minSelections)
        .putIfSet("maxSelections", maxSelections)
        .put("allowFreeText", allowFreeText)
        .put("allowEmpty", allowEmpty)
        .take();
}

QStringList QuestionCardPayloadV1::labelsFor(const QStringList& values) const
{
    QStringList out;
    out.reserve(values.size());
    for (const QString& value : values) {
        QString shown = value;
        for (const QuestionCardOption& option : options) {
            if (option.value == value) {
                shown = option.label;
                break;
            }
        }
        out << shown;
    }
    return out;
}
