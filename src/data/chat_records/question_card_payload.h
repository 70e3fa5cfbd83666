#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The form of a question card.
enum class QuestionCardKind { multiSelect, radio, prose, confirmation };

template<> struct WireNames<QuestionCardKind> {
    static constexpr std::array names = { "multi_select", "radio", "prose", "confirmation" };
};

// One answer the leader may pick: `value` goes back, `label` is shown.
struct QuestionCardOption {
    QString value;
    QString label;

    // Nothing unless both `value` and `label` are present; `description`
    // must be text when present and is not kept.
    static std::optional<QuestionCardOption> fromJson(const Json& json);
    Json toJson() const; // value, label

    friend bool operator==(const QuestionCardOption&, const QuestionCardOption&) = default;
};

// The payload of a "question-card-v1" interrupt.
struct QuestionCardPayloadV1 {
    QString question;
    QuestionCardKind kind = QuestionCardKind::prose;
    QList<QuestionCardOption> options;
    std::optional<qint64> minSelections;
    std::optional<qint64> maxSelections;
    bool allowFreeText = false;
    bool allowEmpty = false;

    // Nothing when `question` is missing or `kind` is missing or not a wire
    // name; a wrong scalar type throws json::TypeError.
    static std::optional<QuestionCardPayloadV1> fromJson(const Json& json);
    // question, kind, options, minSelections and maxSelections when set,
    // allowFreeText, allowEmpty.
    Json toJson() const;

    // The label of each value that names an option; a value without an
    // option stays as it is. Order kept.
    QStringList labelsFor(const QStringList& values) const;
};
