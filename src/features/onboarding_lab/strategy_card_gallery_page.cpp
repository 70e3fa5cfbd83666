#include "features/onboarding_lab/strategy_card_gallery_page.h"

#include "features/onboarding_lab/strategy_card_gallery_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/strategist/strategist_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>

#include <QHBoxLayout>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kGalleryColumnWidth = 720;
constexpr qreal kGalleryChipHeight = 32;
constexpr qreal kGalleryChipPadding = 14;
const TextSpec kGalleryChipText { 14, 500, 0.2, 1.4 };

// `child` centred, as wide as the row up to its maximum width; a row (not an
// alignment) so that a child whose height follows its width is measured at
// the width it gets.
QHBoxLayout* galleryCentred(QWidget* child)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(child, 1000);
    row->addStretch(1);
    return row;
}
} // namespace

GalleryExampleChip::GalleryExampleChip(const QString& text, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
}

void GalleryExampleChip::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

QSize GalleryExampleChip::sizeHint() const
{
    const QFontMetricsF metrics(KitPaint::font(this, kGalleryChipText));
    return { int(std::ceil(metrics.horizontalAdvance(_text) + 2 * ZoomScope::px(this, kGalleryChipPadding))),
        ZoomScope::px(this, kGalleryChipHeight) };
}

void GalleryExampleChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::accent));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QColor fill = _selected ? AppTheme::accentBgTint(this, accent) : AppTheme::bgCard(this);
    if (isHovered() && !_selected)
        fill = AppTheme::bgSecondary(this);
    painter.setBrush(fill);
    painter.setPen(QPen(_selected ? accent : AppTheme::bdrLight(this), 1));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(KitPaint::font(this, kGalleryChipText));
    painter.setPen(_selected ? AppTheme::accentText(this, accent) : AppTheme::txtPrimary(this));
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

StrategyCardGalleryPage::StrategyCardGalleryPage(OnboardingLabServices services, QWidget* parent)
    : StrategyCardGalleryPage(strategyCardExamples(), std::move(services), parent)
{ }

StrategyCardGalleryPage::StrategyCardGalleryPage(
    QList<StrategyCardExample> examples, OnboardingLabServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("StrategyCardGalleryPage"));
    _viewModel = new StrategyCardGalleryViewModel(std::move(examples), this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(this, column, 16, 16, 16, 32);
    Zoom::setSpacing(this, column, 16);

    auto* picker = new QWidget;
    picker->setObjectName(QStringLiteral("strategy-card-picker"));
    auto* flow = new KitFlowLayout(picker, ZoomScope::px(this, 8), ZoomScope::px(this, 8));
    const QList<StrategyCardExample>& shown = _viewModel->examples();
    for (int i = 0; i < shown.size(); ++i) {
        auto* chip = new GalleryExampleChip(shown[i].label);
        const QPointer<StrategyCardGalleryViewModel> vm(_viewModel);
        connect(chip, &GalleryExampleChip::activated, this, [vm, i] {
            if (vm)
                vm->select(i);
        });
        flow->addWidget(chip);
        _chips << chip;
    }
    column->addWidget(picker);

    auto* cardHolder = new QWidget;
    cardHolder->setMaximumWidth(ZoomScope::px(this, kGalleryColumnWidth));
    _cardSlot = new QVBoxLayout(cardHolder);
    _cardSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(galleryCentred(cardHolder));

    TextSpec notesText = KitText::small;
    notesText.italic = true;
    _notesText = new KitLabel({}, notesText, ink(&AppTheme::txtSecondary));
    CardStyle notesStyle = CardStyles::flat;
    notesStyle.fill = ink(&AppTheme::bgSecondary);
    auto* notesCard = new ElegantCard(notesStyle);
    notesCard->bodyLayout()->addWidget(_notesText);
    notesCard->setMaximumWidth(ZoomScope::px(this, kGalleryColumnWidth));
    notesCard->setObjectName(QStringLiteral("strategy-card-notes"));
    _notes = notesCard;
    column->addLayout(galleryCentred(notesCard));
    column->addStretch();

    AppScaffoldOptions options;
    options.scrollable = true;
    AppScaffold::fill(this, QStringLiteral("Strategy card \u2014 design sandbox"), body, options);

    connect(_viewModel, &ViewModel::changed, this, &StrategyCardGalleryPage::render);
    render();
}

void StrategyCardGalleryPage::render()
{
    const int selected = _viewModel->state().selected;
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(i == selected);
    if (_shown != selected) {
        // The chip that asked for this is not part of the card, so the old
        // card can go at once.
        delete _card;
        const QPointer<StrategyCardGalleryPage> self(this);
        const OnboardingLabServices services = _services.overPage(this);
        _card = new StrategyDraftRatificationCardV3(
            _viewModel->current().payload, false,
            [self, services] {
                if (self)
                    services.showSnack(QStringLiteral("Lock it in tapped"));
            },
            [self, services] {
                if (self)
                    services.showSnack(QStringLiteral("Tweak something tapped"));
            });
        _card->setObjectName(QStringLiteral("strategy-card"));
        _cardSlot->addWidget(_card);
        _shown = selected;
    }
    _notesText->setText(_viewModel->current().notes);
    _notes->setVisible(_viewModel->showsNotes());
}
