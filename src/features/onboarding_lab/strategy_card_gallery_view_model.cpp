#include "features/onboarding_lab/strategy_card_gallery_view_model.h"

#include "base/json.h"
#include "base/soft_assert.h"

#include <QFile>

static void initOnboardingLabGalleryResources()
{
    Q_INIT_RESOURCE(onboarding_lab_gallery);
}

namespace {
StrategyCardExample galleryExampleFrom(const QString& resource)
{
    QFile file(resource);
    StrategyCardExample example;
    if (!file.open(QIODevice::ReadOnly))
        return example;
    const Json document = json::parse(file.readAll()).value_or(Json());
    if (!document.is_object())
        return example;
    example.label = json::toQString(document.value("label", std::string()));
    example.notes = json::toQString(document.value("notes", std::string()));
    const std::optional<StrategyDraftPayloadV1> payload
        = StrategyDraftPayloadV1::fromJson(document.value("payload", Json::object()));
    VESK_ASSERT(payload.has_value(), return example);
    example.payload = *payload;
    return example;
}
} // namespace

const QList<StrategyCardExample>& strategyCardExamples()
{
    static const QList<StrategyCardExample> examples = [] {
        initOnboardingLabGalleryResources();
        return QList<StrategyCardExample> {
            galleryExampleFrom(
                QStringLiteral(":/onboarding_lab/gallery/strategy_card_example_linkedin.json")),
            galleryExampleFrom(
                QStringLiteral(":/onboarding_lab/gallery/strategy_card_example_cross_channel.json")),
        };
    }();
    return examples;
}

StrategyCardGalleryViewModel::StrategyCardGalleryViewModel(
    QList<StrategyCardExample> examples, QObject* parent)
    : StateViewModel(parent)
    , _examples(std::move(examples))
{
    VESK_ASSERT(!_examples.isEmpty(), _examples << StrategyCardExample {});
}

void StrategyCardGalleryViewModel::select(int position)
{
    if (position < 0 || position >= _examples.size())
        return;
    update(&StrategyCardGalleryState::selected, position);
}
