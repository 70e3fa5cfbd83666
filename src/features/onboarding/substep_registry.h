#pragma once

#include "base/json.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

// The answer types of the walker's module substeps, one card each.
enum class SubstepAnswerType {
    singleSelect,
    multiSelect,
    text,
    oauth,
    fileUpload,
    apiKeyPaste,
    goalProposal,
    strategyProposal,
};

namespace substep_answer_type {
inline constexpr std::array all { SubstepAnswerType::singleSelect, SubstepAnswerType::multiSelect,
    SubstepAnswerType::text, SubstepAnswerType::oauth, SubstepAnswerType::fileUpload,
    SubstepAnswerType::apiKeyPaste, SubstepAnswerType::goalProposal, SubstepAnswerType::strategyProposal };
// "single-select", "multi-select", "text", "oauth", "file-upload",
// "api-key-paste", "goal-proposal", "strategy-proposal".
QString wireName(SubstepAnswerType type);
// The member's name ("singleSelect").
QString memberName(SubstepAnswerType type);
// The type whose wire name equals `wire` exactly (case matters); any other
// text throws std::invalid_argument ("Unknown answerType \"...\" — extend
// `SubstepAnswerType` and update `SubstepRendererRegistry`.").
SubstepAnswerType fromWire(const QString& wire);
} // namespace substep_answer_type

// What a substep card is given.
struct SubstepDescriptor {
    QString moduleId;
    QString substepId;
    SubstepAnswerType answerType = SubstepAnswerType::text;
    Json config = Json::object(); // as the walker page resolved it
};

// What a card hands back: sent unchanged as the commit's editedOutputs.
struct SubstepResult {
    Json editedOutputs = Json::object();
};

using SubstepCommit = std::function<void(const SubstepResult& result)>;

// Every substep card: built with its descriptor and commit callback; never
// calls the server to commit; calls `onCommit` once when its answer is
// complete (an incomplete answer calls nothing).
using SubstepCardBuilder
    = std::function<QWidget*(QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit)>;

// From answer type to card builder. The choice cards are in the table from
// its first use; the other cards register their builders when their module
// loads (late registration replaces a row).
class SubstepRendererRegistry {
public:
    static SubstepRendererRegistry& instance();

    void registerBuilder(SubstepAnswerType type, SubstepCardBuilder builder);
    bool hasBuilder(SubstepAnswerType type) const;
    // The card of the descriptor's type; without a builder a placeholder that
    // fails when it is shown ("No renderer registered for answerType=...").
    QWidget* build(QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) const;

    // The placeholder's failure text.
    static QString missingRendererMessage(const SubstepDescriptor& descriptor);

    // A registry with only the choice cards (tests).
    SubstepRendererRegistry();

private:
    std::array<SubstepCardBuilder, substep_answer_type::all.size()> _builders;
};
