#include "features/supporters/associates_page.h"

#include "features/supporters/associates_view_models.h"
#include "features/supporters/card_controller.h"
#include "features/supporters/supporters_colours.h"
#include "features/supporters/supporters_texts.h"
#include "features/supporters/supporters_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A row that scrolls sideways when it is wider than its place: as tall as
// the row, plus the scroll bar while the bar is needed.
class SidewaysScroll : public QScrollArea {
public:
    explicit SidewaysScroll(QWidget* row)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setWidget(row);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        row->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const QSize needed = widget()->minimumSizeHint();
        const bool bar = needed.width() > width();
        setFixedHeight(needed.height() + (bar ? horizontalScrollBar()->sizeHint().height() : 0));
    }
};

} // namespace

// --- StatusFilterChip ---------------------------------------------------

StatusFilterChip::StatusFilterChip(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateFont();
}

void StatusFilterChip::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    updateFont();
    update();
}

QColor StatusFilterChip::fillColour() const
{
    return _selected ? AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::secondary))
                     : AppTheme::bgSecondary(this);
}

QColor StatusFilterChip::textColour() const
{
    return _selected ? QColor::fromRgba(AppTheme::inkOnFill) : AppTheme::txtSecondary(this);
}

QSize StatusFilterChip::sizeHint() const
{
    using namespace supporters_widgets;
    // Measured in the semi-bold face so selecting a chip does not move the row.
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return { QFontMetrics(f).horizontalAdvance(text()) + px(this, 28), px(this, 32) };
}

void StatusFilterChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2.0;
    p.setBrush(fillColour());
    if (_selected)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(AppTheme::bdrLight(this), 1));
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::secondary)), 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    p.setPen(textColour());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void StatusFilterChip::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void StatusFilterChip::updateFont()
{
    using namespace supporters_widgets;
    QFont f = font();
    f.setPixelSize(px(this, 13));
    f.setWeight(_selected ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    updateGeometry();
}

// --- BotTab ---------------------------------------------------------------

BotTab::BotTab(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    _vm = new CardController(CardController::botTab(), services.forPage(this), this);
    auto* content = new QWidget;
    QVBoxLayout* layout = column(content, px(this, 16), px(this, 16));
    layout->addWidget(label(QStringLiteral("Bot (Category I)"), KitText::title));
    layout->addWidget(
        secondary(QStringLiteral("Full access supporters with comprehensive campaign involvement.")));

    _faces = new LoadFaces;
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &CardController::load);
    _cards = new QStackedWidget;

    auto* generate = new QWidget;
    QVBoxLayout* g = column(generate, px(this, 10));
    auto* crown
        = new KitLabel(QStringLiteral("♛"), KitText::figure, fixedInk(supporters_colours::associates));
    g->addWidget(crown, 0, Qt::AlignHCenter);
    g->addWidget(label(QStringLiteral("Generate Your Vesk Card"), KitText::title), 0, Qt::AlignHCenter);
    KitLabel* pitch
        = secondary(QStringLiteral("Create a shareable QR code that supporters can scan to join your team."));
    pitch->setAlignment(Qt::AlignHCenter);
    g->addWidget(pitch);
    auto* generateButton = new PrimaryButton(QStringLiteral("Generate Card"));
    generateButton->setFillWidth(true);
    connect(generateButton, &PrimaryButton::activated, _vm, &CardController::generate);
    g->addWidget(generateButton);
    _cards->addWidget(card(generate));

    auto* view = new QWidget;
    QVBoxLayout* v = column(view, px(this, 12));
    v->addWidget(label(QStringLiteral("Your Vesk Card"), KitText::title), 0, Qt::AlignHCenter);
    _qr = new QrView;
    v->addWidget(_qr, 0, Qt::AlignHCenter);
    _cardId = secondary(QString());
    _cardId->setAlignment(Qt::AlignHCenter);
    v->addWidget(_cardId);
    QHBoxLayout* actions = row(px(this, 8));
    auto* share = new TextActionButton(QStringLiteral("Share"));
    auto* copy = new TextActionButton(QStringLiteral("Copy Link"));
    share->setIcon(KitIcon::externalLink);
    copy->setIcon(KitIcon::copy);
    actions->addStretch();
    actions->addWidget(share);
    actions->addWidget(copy);
    actions->addStretch();
    v->addLayout(actions);
    auto* refresh = new TextActionButton(QStringLiteral("Refresh Card"));
    refresh->setIcon(KitIcon::refresh);
    v->addWidget(refresh, 0, Qt::AlignHCenter);
    connect(share, &TextActionButton::activated, this,
        [this] { _vm->copyLink(QStringLiteral("Support link copied")); });
    connect(
        copy, &TextActionButton::activated, this, [this] { _vm->copyLink(QStringLiteral("Link copied")); });
    // Refreshing invalidates the link in circulation: it asks first.
    connect(refresh, &TextActionButton::activated, _vm, &CardController::regenerate);
    _cards->addWidget(card(view));
    _faces->setContent(_cards);
    layout->addWidget(_faces);

    auto* how = new QWidget;
    QVBoxLayout* h = column(how, px(this, 12));
    h->addWidget(label(QStringLiteral("How it works"), KitText::title));
    const QList<std::pair<QString, QString>> steps {
        { QStringLiteral("Generate Card"), QStringLiteral("Create your unique Vesk Card with QR code.") },
        { QStringLiteral("Share with Supporters"),
            QStringLiteral("Share the QR code or link with potential supporters.") },
        { QStringLiteral("Confirm Support"),
            QStringLiteral("Supporters scan the code and confirm their support relationship.") },
        { QStringLiteral("Manage Team"),
            QStringLiteral("View and manage your confirmed supporters from the Supporters tab.") },
    };
    int number = 1;
    for (const auto& [title, text] : steps) {
        QHBoxLayout* line = row(px(this, 12));
        auto* badge = new SupportersAvatar(24);
        badge->setLetters(QString::number(number++), QColor::fromRgba(supporters_colours::associates));
        line->addWidget(badge, 0, Qt::AlignTop);
        auto* words = new QWidget;
        QVBoxLayout* w = column(words, 2);
        w->addWidget(label(title, KitText::subtitle));
        w->addWidget(secondary(text));
        line->addWidget(words, 1);
        h->addLayout(line);
    }
    layout->addWidget(card(how));
    layout->addStretch();
    fill(this, scrolling(content));
    connect(_vm, &ViewModel::changed, this, &BotTab::render);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

void BotTab::render()
{
    const CardState& s = _vm->state();
    if (s.generating || !s.card.isSettled()) {
        _faces->setLoading(QStringLiteral("Loading your Vesk Card..."));
        return;
    }
    const std::optional<supporters::TarvenixCard>& card = _vm->card();
    if (s.card.isLoaded() && !card) {
        _cards->setCurrentIndex(0);
    } else if (s.card.isLoaded()) {
        _qr->setCard(card);
        _cardId->setText(QStringLiteral("Card ID: ") + card->cardId);
        _cards->setCurrentIndex(1);
    }
    _faces->show(s.card, false);
}

// --- SupportersTab --------------------------------------------------------

SupportersTab::SupportersTab(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    _vm = new SupportersTabViewModel(services.forPage(this), this);
    QVBoxLayout* layout = column(this, px(this, 12), px(this, 16));
    layout->addWidget(label(QStringLiteral("Supporters (Category II)"), KitText::title));
    layout->addWidget(secondary(QStringLiteral("Campaign-specific supporters with focused involvement.")));
    _search = new KitTextController(this);
    auto* field = new PageSearchField(_search, QStringLiteral("Search supporters..."));
    layout->addWidget(field);
    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(px(this, 8));
    const QList<std::pair<QString, StatusFilter>> filters { { QStringLiteral("All"), StatusFilter::all },
        { QStringLiteral("Confirmed"), StatusFilter::confirmed },
        { QStringLiteral("Pending"), StatusFilter::pending },
        { QStringLiteral("Suspended"), StatusFilter::suspended } };
    for (const auto& [text, filter] : filters) {
        auto* chip = new StatusFilterChip(text);
        const StatusFilter value = filter;
        connect(chip, &StatusFilterChip::clicked, _vm, [this, value] { _vm->setFilter(value); });
        _chips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch();
    // The chips scroll sideways when the tab is narrower than the row.
    layout->addWidget(new SidewaysScroll(chipRow));

    auto* list = new QWidget;
    _rows = column(list, px(this, 16));
    _faces = new LoadFaces(scrolling(list));
    _faces->setLoadingFace(skeletonRows(3, 100));
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &SupportersTabViewModel::load);
    layout->addWidget(_faces, 1);
    connect(_search, &KitTextController::textChanged, _vm, &SupportersTabViewModel::setSearch);
    connect(_vm, &ViewModel::changed, this, &SupportersTab::render);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

void SupportersTab::render()
{
    using namespace supporters_widgets;
    const SupportersTabState& s = _vm->state();
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(int(s.filter) == i);
    if (!s.supporters.isLoaded()) {
        _faces->show(s.supporters, false);
        return;
    }
    const QList<EnrichedSupporter> shown = _vm->shown();
    if (shown.isEmpty()) {
        ElegantEmptyState::Content empty;
        empty.title = _vm->emptyTitle();
        empty.body = _vm->emptyBody();
        _faces->setEmpty(empty);
        return;
    }
    KitLayouts::clear(_rows, KitLayouts::Removal::later);
    const QDateTime now = _vm->now();
    for (const EnrichedSupporter& supporter : shown) {
        auto* body = new QWidget;
        QVBoxLayout* b = column(body, px(this, 6));
        QHBoxLayout* top = row(px(this, 12));
        auto* avatar = new SupportersAvatar(48);
        avatar->setLetters(supporters::initials(supporter.supporter.name), AppTheme::txtSecondary(this));
        top->addWidget(avatar);
        auto* who = new QWidget;
        QVBoxLayout* w = column(who, 2);
        w->addWidget(label(supporter.supporter.name, KitText::subtitle));
        w->addWidget(secondary(supporter.supporter.email));
        top->addWidget(who, 1);
        top->addWidget(
            new Pill(toWire(supporter.status), statusColour(this, supporter.status)), 0, Qt::AlignTop);
        b->addLayout(top);
        b->addWidget(secondary(SupportersTabViewModel::levelLine(supporter)));
        const QString skills = SupportersTabViewModel::skillsLine(supporter);
        if (!skills.isEmpty())
            b->addWidget(secondary(skills));
        b->addWidget(label(
            SupportersTabViewModel::joinedLine(supporter, now), KitText::small, ink(&AppTheme::txtTertiary)));
        QHBoxLayout* buttons = row(px(this, 8));
        auto* edit = new TextActionButton(QStringLiteral("Edit"));
        auto* remove = new TextActionButton(QStringLiteral("Remove"));
        const EnrichedSupporter copy = supporter;
        connect(edit, &TextActionButton::activated, _vm, [this, copy] { _vm->edit(copy); });
        connect(remove, &TextActionButton::activated, _vm, [this, copy] { _vm->remove(copy); });
        buttons->addWidget(edit);
        buttons->addWidget(remove);
        buttons->addStretch();
        b->addLayout(buttons);
        _rows->addWidget(card(body));
    }
    _rows->addStretch();
    _faces->showContent();
}

// --- AssociatesPage -------------------------------------------------------

AssociatesPage::AssociatesPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    using namespace supporters_widgets;
    _vm = new AssociatesViewModel(_services.forPage(this), this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 12));
    auto* content = new QWidget;
    QVBoxLayout* c = column(content, px(this, 8));
    _tabs = new ElegantSegmentedControl({ ElegantSegmentedOption { true, QStringLiteral("Bot") },
        ElegantSegmentedOption { false, QStringLiteral("Supporters") } });
    connect(_tabs, &ElegantSegmentedControl::valueChosen, _vm,
        [this](const QVariant& value) { _vm->selectBotTab(value.toBool()); });
    c->addWidget(_tabs);
    auto* holder = new QWidget;
    _tabHolder = column(holder);
    c->addWidget(holder, 1);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(skeletonRows(4, 56));
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options;
    options.showBack = true;
    auto* refresh = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Refresh"));
    connect(refresh, &ElegantIconButton::activated, _vm, &AssociatesViewModel::start);
    options.actions = { refresh };
    AppScaffold::fill(this, QStringLiteral("Associates"), body, options);
    connect(_vm, &ViewModel::changed, this, &AssociatesPage::render);
    render();
    _vm->start();
}

void AssociatesPage::render()
{
    const AssociatesState& s = _vm->state();
    _tabs->setSelectedValue(s.botTab);
    if (s.start.isIdle() || s.start.isLoading()) {
        _faces->setLoading();
        return;
    }
    _faces->showContent();
    if (_builtGeneration == s.generation)
        return;
    // Each shown tab is made anew and loads its own data.
    _builtGeneration = s.generation;
    if (_tab)
        _tab->deleteLater();
    _tab = s.botTab ? static_cast<QWidget*>(new BotTab(_services)) : new SupportersTab(_services);
    _tabHolder->addWidget(_tab);
}
