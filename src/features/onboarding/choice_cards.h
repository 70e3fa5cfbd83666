#pragma once

#include "features/onboarding/substep_registry.h"

#include <QWidget>

class MultiSelectQuestion;
class QVBoxLayout;
class ProseQuestion;
class RadioQuestion;
struct QuestionResponse;

// The three choice cards of the walker's module substeps, over the content
// library's question bodies. Each reads its inputs from the descriptor's
// configuration and commits once per complete answer.

// `options` (texts), `question`, `rationale`, `default` (preselected only
// when it is one of the options); commits {"picked": "<value>"}.
class SingleSelectCard : public QWidget {
    Q_OBJECT
public:
    SingleSelectCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent = nullptr);
    RadioQuestion* question() const { return _question; }
    void submit(const QuestionResponse& response);

private:
    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    RadioQuestion* _question;
};

// `options`, `question`, `rationale`, `minSelections`, `maxSelections`;
// commits {"picked": [values in the order the question reports them]}.
class MultiSelectCard : public QWidget {
    Q_OBJECT
public:
    MultiSelectCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent = nullptr);
    MultiSelectQuestion* question() const { return _question; }
    void submit(const QuestionResponse& response);

private:
    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    MultiSelectQuestion* _question;
};

// `question`, `rationale`, `placeholder` ("Tell us in your own words…"),
// `minLines` (3), `maxLines` (6), `draft`; commits {"text": "<trimmed>"}.
class TextEditCard : public QWidget {
    Q_OBJECT
public:
    static QString keyFor(const QString& substepId) { return QStringLiteral("text-edit-") + substepId; }

    TextEditCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent = nullptr);
    ProseQuestion* question() const { return _question; }
    void submit(const QuestionResponse& response);

private:
    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    ProseQuestion* _question;
};

namespace choice_cards {
// The texts of a list; elements of another kind are left out.
QStringList textOptions(const Json& config);
std::optional<int> optionalLimit(const Json& config, const char* key);
// A text of the configuration, or `fallback` when absent or of another kind.
QString configText(const Json& config, const char* key, const QString& fallback = {});
// A margin-free column on `owner`.
QVBoxLayout* bareColumn(QWidget* owner);
} // namespace choice_cards
