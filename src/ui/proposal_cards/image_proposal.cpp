#include "ui/proposal_cards/image_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_banner.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/card_links.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {

using card_controls::Choice;

using ImageControllerState = KeptMediaEdits<ImageProposalPayloadV1, ImageCardEdits>;

const QList<Choice>& imageShapes()
{
    static const QList<Choice> shapes = {
        { QStringLiteral("square"), QStringLiteral("Square"), QStringLiteral("A feed post.") },
        { QStringLiteral("wide"), QStringLiteral("Wide"),
            QStringLiteral("A website header, a slide, a banner.") },
        { QStringLiteral("tall"), QStringLiteral("Tall"), QStringLiteral("A story or reel frame.") },
    };
    return shapes;
}

const QList<Choice>& logoCorners()
{
    static const QList<Choice> corners = {
        { QStringLiteral("top-left"), QStringLiteral("Top left") },
        { QStringLiteral("top-right"), QStringLiteral("Top right") },
        { QStringLiteral("bottom-left"), QStringLiteral("Bottom left") },
        { QStringLiteral("bottom-right"), QStringLiteral("Bottom right") },
    };
    return corners;
}

QList<ImageProposalPayloadV1> parseImageEntries(const Message& message)
{
    QList<ImageProposalPayloadV1> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        try {
            if (std::optional<ImageProposalPayloadV1> payload = ImageProposalPayloadV1::fromJson(entry))
                result.append(std::move(*payload));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

// One creative direction: a radio row, the idea under it and, while
// chosen, the visual direction and the full brief folded away.
QWidget* conceptOption(const ImageConceptOptionV1& option, bool selected, std::function<void()> onTap)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("conceptOption"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* radio = new ElegantRadioRow(option.title, selected, column);
    QObject::connect(radio, &ElegantRadioRow::activated, column, [onTap] { onTap(); });
    layout->addWidget(radio);
    const auto indented = [&](QWidget* child) {
        auto* box = new QWidget(column);
        auto* row = new QVBoxLayout(box);
        Zoom::setMargins(box, row, 26, 0, 0, 0);
        row->setSpacing(0);
        child->setParent(box);
        row->addWidget(child);
        layout->addWidget(box);
    };
    if (!option.concept_.isEmpty())
        indented(
            new KitLabel(option.concept_, TextSpec { 14, 300, 0.25, 1.35 }, ink(&AppTheme::txtTertiary)));
    if (selected && (!option.visualDirection.isEmpty() || !option.expandedPrompt.isEmpty())) {
        Zoom::addSpacing(column, layout, 8);
        auto* details = new QWidget;
        auto* detailColumn = new QVBoxLayout(details);
        detailColumn->setContentsMargins(0, 0, 0, 0);
        detailColumn->setSpacing(0);
        if (!option.visualDirection.isEmpty())
            detailColumn->addWidget(
                new KitLabel(option.visualDirection, KitText::small, ink(&AppTheme::txtSecondary), details));
        if (!option.expandedPrompt.isEmpty()) {
            Zoom::addSpacing(details, detailColumn, 8);
            auto* header = new KitLabel(QStringLiteral("Show the full brief"), KitText::small.withWeight(500),
                ink(&AppTheme::txtSecondary));
            auto* body = new KitLabel(option.expandedPrompt, KitText::small, ink(&AppTheme::txtSecondary));
            Zoom::setContentsMargins(body, 8, 0, 8, 8);
            auto* accordion = new ElegantAccordion(header, body, std::nullopt, details);
            accordion->setObjectName(QStringLiteral("fullBrief"));
            detailColumn->addWidget(accordion);
        }
        indented(details);
    }
    return column;
}

// The way to the brand kit page: a blue sentence that wraps in a narrow card.
class BrandKitLink : public KitTapWidget {
public:
    BrandKitLink(std::function<void()> onTap, QWidget* parent)
        : KitTapWidget(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("brandKitLink"));
        auto* layout = new QVBoxLayout(this);
        Zoom::setMargins(this, layout, 4, 4, 4, 4);
        _label = new KitLabel(
            QStringLiteral("Set one up under Profile → Brand Kit and future images can use it."),
            KitText::small.withWeight(600), fixedInk(AppTheme::infoBlue), this);
        layout->addWidget(_label);
    }

private:
    KitLabel* _label;
};

// Why the brand kit could or could not be used, with the way to set one up
// when the reason asks for it.
QWidget* brandReasonBanner(const QString& reason)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("brandReasonBanner"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ElegantBanner(reason, ElegantBannerTone::info, column));
    if (image_proposal::mentionsBrandKitSetup(reason)) {
        Zoom::addSpacing(column, layout, 8);
        layout->addWidget(
            new BrandKitLink([] { card_links::pushPage(QStringLiteral("/profile/brand-kit")); }, column));
    }
    return column;
}

QWidget* renderImageBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<ImageProposalPayloadV1> payloads = parseImageEntries(message);
    if (payloads.isEmpty())
        return card_controls::apology(
            QStringLiteral("I planned an image but couldn't load its details here. Please try again."),
            parent);
    const ImageControllerState& next = ImageControllerState::keep(controller, payloads);
    if (next.handles.size() == 1)
        return new ImageProposalCard(next.handles.first(), QStringLiteral("Here's what I'd make"), parent);
    return new ImagePartsProposalCard(next.handles, next.selected, parent);
}

} // namespace

ImageCardEdits::ImageCardEdits(const ImageProposalPayloadV1& proposed)
    : edited(proposed)
{
    if (edited.includeLogo && !image_proposal::logoAvailable(edited)) {
        ImageProposalChanges off;
        off.includeLogo = false;
        edited = edited.copyWith(off);
    }
}

namespace image_proposal {

bool logoAvailable(const ImageProposalPayloadV1& payload)
{
    return payload.brandState.logoAsset != QLatin1String("none");
}

bool mentionsBrandKitSetup(const QString& reason)
{
    const QString lower = reason.toLower();
    return lower.contains(QLatin1String("brand kit")) && lower.contains(QLatin1String("set up"));
}

bool creativeDepthIsBranded(const Json& payload)
{
    const Json* first = &payload;
    if (payload.is_array()) {
        if (payload.empty() || !payload[0].is_object())
            return false;
        first = &payload[0];
    }
    if (!first->is_object())
        return false;
    const std::optional<QString> depth = proposal_payload::text(*first, "creativeDepth");
    return depth && *depth == QLatin1String("branded");
}

} // namespace image_proposal

namespace proposal_cards {

void registerImageProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderImageBody;
    entry.confirmEvent = card_controls::confirmWithEdits<ImageControllerState>;
    entry.refineEvent
        = [](const Message& message, HitlPayloadController&, const QString& instructions) -> ResumeEventPtr {
        return std::make_shared<RefineProposalEventV1>(resume_events::refineProposal(message, instructions));
    };
    entry.refineLabel = QStringLiteral("Ask for different ideas");
    entry.refineAvailable = [](const Message& message) {
        const Json* payload = json::find(message.metadataOrEmpty(), "payload");
        return payload && image_proposal::creativeDepthIsBranded(*payload);
    };
    // A draft holds every image as edited: laid back over the same images.
    entry.restoreEdits = card_controls::mergeEntries;
    registry.registerKind(ChatPayloadKind::imageProposalV1, std::move(entry));
}

} // namespace proposal_cards

ImageProposalCard::ImageProposalCard(ImageCardHandle handle, QString heading, QWidget* parent)
    : PlannedMediaCard(QStringLiteral("imageProposalCard"), std::move(heading), parent)
    , _handle(std::move(handle))
{
    rebuild();
}

void ImageProposalCard::apply(const ImageProposalChanges& changes)
{
    _handle->edited = _handle->edited.copyWith(changes);
    rebuild();
}

void ImageProposalCard::rebuild()
{
    using namespace proposal_fields;
    const ImageProposalPayloadV1& edited = _handle->edited;
    FrameSpec frame;
    frame.headline = heading();
    frame.heroTitle = edited.subject;
    frame.reasoning = {};
    frame.badge = supportingText(edited.creativeBrief, nullptr);
    if (!edited.concepts.isEmpty()) {
        auto* options = new QWidget;
        auto* column = new QVBoxLayout(options);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(options, column, 8);
        for (const ImageConceptOptionV1& option : edited.concepts) {
            const QString id = option.conceptId;
            column->addWidget(conceptOption(option, edited.selectedConceptId == id, [this, id] {
                ImageProposalChanges changes;
                changes.selectedConceptId = id;
                apply(changes);
            }));
        }
        frame.fields.append(
            { QStringLiteral("selectedConceptId"), QStringLiteral("Pick a direction"), {}, options });
    }
    frame.fields.append({ QStringLiteral("promptNote"), QStringLiteral("Anything to add?"), {},
        textField(
            &_handle->edited.promptNote, QStringLiteral("e.g. warmer colours, add the year"), 4, nullptr) });
    frame.fields.append({ QStringLiteral("aspectRatio"), QStringLiteral("Shape"),
        card_controls::descriptionOf(imageShapes(), edited.aspectRatio),
        card_controls::segmented(
            imageShapes(), edited.aspectRatio,
            [this](const QString& value) {
                ImageProposalChanges changes;
                changes.aspectRatio = value;
                apply(changes);
            },
            QStringLiteral("shapePicker")) });
    frame.fields.append({ QStringLiteral("useBrandStyle"), QStringLiteral("Colours"), {},
        card_controls::switchRow(
            QStringLiteral("Use my brand colours"), edited.useBrandStyle, true,
            [this](bool on) {
                ImageProposalChanges changes;
                changes.useBrandStyle = on;
                apply(changes);
            },
            QStringLiteral("brandColoursSwitch")) });
    const bool logo = image_proposal::logoAvailable(edited);
    auto* logoBox = new QWidget;
    auto* logoColumn = new QVBoxLayout(logoBox);
    logoColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(logoBox, logoColumn, 8);
    logoColumn->addWidget(card_controls::switchRow(
        QStringLiteral("Put my logo on it"), logo && edited.includeLogo, logo,
        [this](bool on) {
            ImageProposalChanges changes;
            changes.includeLogo = on;
            apply(changes);
        },
        QStringLiteral("logoSwitch")));
    if (logo && edited.includeLogo)
        logoColumn->addWidget(card_controls::segmented(
            logoCorners(), edited.logoCorner,
            [this](const QString& value) {
                ImageProposalChanges changes;
                changes.logoCorner = value;
                apply(changes);
            },
            QStringLiteral("logoCornerPicker")));
    frame.fields.append({ QStringLiteral("includeLogo"), QStringLiteral("Logo"),
        logo ? QString() : QStringLiteral("No logo on file — the switch stays off until one is set up."),
        logoBox });
    const QString reason = edited.brandState.reason.value_or(QString());
    if (!reason.isEmpty())
        frame.afterFields = brandReasonBanner(reason);
    showFrame(buildFrame(std::move(frame), this));
}

ImagePartsProposalCard::ImagePartsProposalCard(
    QList<ImageCardHandle> handles, std::shared_ptr<int> selected, QWidget* parent)
    : PlannedMediaParts(QStringLiteral("imagePartsProposalCard"),
        QString::number(handles.size()) + QStringLiteral(" images, one creative direction."), handles.size(),
        std::move(selected), parent)
    , _handles(std::move(handles))
{
    const int count = int(_handles.size());
    for (int i = 0; i < count; ++i) {
        auto* card = new ImageProposalCard(
            _handles[i], QStringLiteral("Image %1 of %2").arg(i + 1).arg(count), this);
        addCard(card);
        _cards.append(card);
    }
    rebuildChooser();
}

void ImagePartsProposalCard::addChooserLines(QVBoxLayout* rows, QWidget* parent)
{
    for (int i = 0; i < _handles.size(); ++i)
        addChooserRow(rows, parent, i, _handles[i]->edited.subject, {});
}
