#include "features/onboarding/choice_cards.h"

#include "ui/content/question_card.h"

#include <QVBoxLayout>

#include <cmath>

namespace choice_cards {

QStringList textOptions(const Json& config)
{
    QStringList options;
    const Json* list = json::find(config, "options");
    if (!list || !list->is_array())
        return options;
    for (const Json& element : *list) {
        if (element.is_string())
            options << json::toQString(element.get<std::string>());
    }
    return options;
}

std::optional<int> optionalLimit(const Json& config, const char* key)
{
    const Json* value = json::find(config, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return int(std::trunc(value->get<double>()));
}

} // namespace choice_cards

namespace choice_cards {

QString configText(const Json& config, const char* key, const QString& fallback)
{
    const Json* value = json::find(config, key);
    return value && value->is_string() ? json::toQString(value->get<std::string>()) : fallback;
}

QVBoxLayout* bareColumn(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

} // namespace choice_cards

namespace {

using choice_cards::bareColumn;
using choice_cards::configText;

QList<QuestionCardOption> questionOptions(const Json& config)
{
    QList<QuestionCardOption> options;
    for (const QString& option : choice_cards::textOptions(config))
        options << QuestionCardOption { option, option };
    return options;
}

} // namespace

SingleSelectCard::SingleSelectCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
{
    setObjectName(QStringLiteral("single-select-card"));
    const Json& config = _descriptor.config;
    const QStringList options = choice_cards::textOptions(config);
    const QString wanted = configText(config, "default");
    std::optional<QString> preselected;
    if (json::find(config, "default") && options.contains(wanted))
        preselected = wanted;
    _question = new RadioQuestion(
        configText(config, "question"), questionOptions(config), configText(config, "rationale"), preselected,
        false, [this](const QuestionResponse& response) { submit(response); }, this);
    bareColumn(this)->addWidget(_question);
}

void SingleSelectCard::submit(const QuestionResponse& response)
{
    if (response.selectedValues.isEmpty() || !_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = Json { { "picked", json::toStd(response.selectedValues.first()) } };
    _onCommit(result);
}

MultiSelectCard::MultiSelectCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
{
    setObjectName(QStringLiteral("multi-select-card"));
    const Json& config = _descriptor.config;
    _question = new MultiSelectQuestion(
        configText(config, "question"), questionOptions(config), configText(config, "rationale"),
        choice_cards::optionalLimit(config, "minSelections"),
        choice_cards::optionalLimit(config, "maxSelections"), false,
        [this](const QuestionResponse& response) { submit(response); }, this);
    bareColumn(this)->addWidget(_question);
}

void MultiSelectCard::submit(const QuestionResponse& response)
{
    if (response.selectedValues.isEmpty() || !_onCommit)
        return;
    Json picked = Json::array();
    for (const QString& value : response.selectedValues)
        picked.push_back(json::toStd(value));
    SubstepResult result;
    result.editedOutputs = Json { { "picked", picked } };
    _onCommit(result);
}

TextEditCard::TextEditCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
{
    setObjectName(keyFor(_descriptor.substepId));
    const Json& config = _descriptor.config;
    const int minLines = choice_cards::optionalLimit(config, "minLines").value_or(3);
    const int maxLines = choice_cards::optionalLimit(config, "maxLines").value_or(6);
    _question = new ProseQuestion(
        configText(config, "question"), configText(config, "rationale"), configText(config, "draft"), false,
        [this](const QuestionResponse& response) { submit(response); }, this,
        configText(config, "placeholder", QStringLiteral("Tell us in your own words…")), minLines, maxLines);
    bareColumn(this)->addWidget(_question);
}

void TextEditCard::submit(const QuestionResponse& response)
{
    const QString text = response.freeText.value_or(QString()).trimmed();
    if (text.isEmpty() || !_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = Json { { "text", json::toStd(text) } };
    _onCommit(result);
}
