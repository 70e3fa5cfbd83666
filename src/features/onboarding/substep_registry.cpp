#include "features/onboarding/substep_registry.h"

#include "base/async.h"
#include "features/onboarding/choice_cards.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QVBoxLayout>

namespace substep_answer_type {

namespace {
struct Names {
    SubstepAnswerType type;
    const char* wire;
    const char* member;
};
constexpr Names kNames[] = {
    { SubstepAnswerType::singleSelect, "single-select", "singleSelect" },
    { SubstepAnswerType::multiSelect, "multi-select", "multiSelect" },
    { SubstepAnswerType::text, "text", "text" },
    { SubstepAnswerType::oauth, "oauth", "oauth" },
    { SubstepAnswerType::fileUpload, "file-upload", "fileUpload" },
    { SubstepAnswerType::apiKeyPaste, "api-key-paste", "apiKeyPaste" },
    { SubstepAnswerType::goalProposal, "goal-proposal", "goalProposal" },
    { SubstepAnswerType::strategyProposal, "strategy-proposal", "strategyProposal" },
};
} // namespace

QString wireName(SubstepAnswerType type)
{
    return QString::fromLatin1(kNames[int(type)].wire);
}

QString memberName(SubstepAnswerType type)
{
    return QString::fromLatin1(kNames[int(type)].member);
}

SubstepAnswerType fromWire(const QString& wire)
{
    for (const Names& names : kNames) {
        if (wire == QLatin1String(names.wire))
            return names.type;
    }
    const QString message = QStringLiteral("Unknown answerType \"") + wire
        + QStringLiteral("\" — extend `SubstepAnswerType` and update `SubstepRendererRegistry`.");
    throw std::invalid_argument(message.toStdString());
}

} // namespace substep_answer_type

namespace {

// Stands for a card without a builder; reports its failure when shown.
class MissingRendererCard : public QWidget {
public:
    MissingRendererCard(QString message, QWidget* parent)
        : QWidget(parent)
        , _message(std::move(message))
    {
        setObjectName(QStringLiteral("substep-missing-renderer"));
        auto* column = new QVBoxLayout(this);
        column->addWidget(new KitLabel(_message, KitText::small, fixedInk(AppTheme::errorRed), this));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (_reported)
            return;
        _reported = true;
        reportAsyncError(_message, captureStackTrace());
    }

private:
    QString _message;
    bool _reported = false;
};

} // namespace

SubstepRendererRegistry::SubstepRendererRegistry()
{
    registerBuilder(SubstepAnswerType::singleSelect,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new SingleSelectCard(descriptor, std::move(onCommit), parent);
        });
    registerBuilder(SubstepAnswerType::multiSelect,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new MultiSelectCard(descriptor, std::move(onCommit), parent);
        });
    registerBuilder(SubstepAnswerType::text,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new TextEditCard(descriptor, std::move(onCommit), parent);
        });
}

SubstepRendererRegistry& SubstepRendererRegistry::instance()
{
    static SubstepRendererRegistry registry;
    return registry;
}

void SubstepRendererRegistry::registerBuilder(SubstepAnswerType type, SubstepCardBuilder builder)
{
    _builders[size_t(type)] = std::move(builder);
}

bool SubstepRendererRegistry::hasBuilder(SubstepAnswerType type) const
{
    return bool(_builders[size_t(type)]);
}

QString SubstepRendererRegistry::missingRendererMessage(const SubstepDescriptor& descriptor)
{
    return QStringLiteral("No renderer registered for answerType=")
        + substep_answer_type::memberName(descriptor.answerType) + QStringLiteral(" (substep=")
        + descriptor.substepId + QStringLiteral(").");
}

QWidget* SubstepRendererRegistry::build(
    QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) const
{
    const SubstepCardBuilder& builder = _builders[size_t(descriptor.answerType)];
    if (!builder)
        return new MissingRendererCard(missingRendererMessage(descriptor), parent);
    return builder(parent, descriptor, std::move(onCommit));
}
