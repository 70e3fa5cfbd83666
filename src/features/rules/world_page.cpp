#include "features/rules/world_page.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "features/rules/rule_parts.h"
#include "features/rules/sources_page.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/provider_icons.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/follow_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The platform cards, two to a line on expanded windows.
class PlatformGrid : public QWidget {
public:
    explicit PlatformGrid(QList<QWidget*> cards)
        : _cards(std::move(cards))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ZoomScope::px(this, 20));
        // The grid takes the list's whole width and shares it evenly, so a card
        // with little in it is never squeezed to a sliver beside a fuller one.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        for (QWidget* card : _cards) {
            card->setParent(this);
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            card->setMinimumWidth(ZoomScope::px(this, 240));
        }
        arrange();
        // Side by side or stacked by the width class, which the zoom moves too.
        layout_breakpoint::followWidthClass(this, [this] {
            if (layout_breakpoint::isExpanded(this) != _wide)
                arrange();
        });
    }

private:
    void arrange()
    {
        _wide = layout_breakpoint::isExpanded(this);
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QLayout* inner = item->layout()) {
                while (QLayoutItem* child = inner->takeAt(0))
                    delete child;
            }
            delete item;
        }
        const int perLine = _wide ? 2 : 1;
        for (int i = 0; i < _cards.size(); i += perLine) {
            auto* line = new QHBoxLayout;
            line->setSpacing(ZoomScope::px(this, 20));
            for (int j = i; j < i + perLine; ++j) {
                if (j < _cards.size())
                    line->addWidget(_cards[j], 1);
                else
                    line->addStretch(1);
            }
            layout->addLayout(line);
        }
    }

    QList<QWidget*> _cards;
    bool _wide = false;
};

// The platform's icon, 20 pixels in a 44-pixel rounded tile.
class PlatformTile : public QWidget {
public:
    explicit PlatformTile(QString platform)
        : _platform(std::move(platform))
    {
        followZoom(this, [this] { setFixedSize(ZoomScope::px(this, 44), ZoomScope::px(this, 44)); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(
            KitPaint::roundedRect(QRectF(rect()), ZoomScope::px(this, 12)), AppTheme::bgSecondary(this));
        const qreal glyph = ZoomScope::px(this, 20);
        ProviderIcons::paint(p, QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph),
            _platform, AppTheme::txtSecondary(this), QStringLiteral("assets/icons/automated.svg"));
    }

private:
    QString _platform;
};

QCoro::Task<> pushDetail(QPointer<WorldPage> page, WorldPlatformCard card, RulesServices services)
{
    Router* router = routerFor(page);
    if (!router)
        co_return;
    auto* detail = new WorldPlatformDetailPage(card, services);
    co_await router->pushPage(detail);
    if (page)
        page->viewModel()->load(true);
}

} // namespace

WorldPage::WorldPage(RulesServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new WorldViewModel(std::move(services), this);
    _page = new SetupListPage(QStringLiteral("The world outside"),
        PageIntroContent { QStringLiteral("tracking.rest-of-the-world"), QStringLiteral("The world outside"),
            QStringLiteral(
                "Places I can keep an eye on for you. Turn on the ones that matter, and tell me what to "
                "watch for."),
            {}, QStringLiteral("\"Watch X for anyone talking about our new launch.\"") });
    _page->setSkeletonCount(4);
    connect(_page, &SetupListPage::refreshRequested, _vm, [this] { _vm->load(); });
    AppScaffoldOptions options;
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("The world outside"), _page, options);
    connect(_vm, &ViewModel::changed, this, &WorldPage::render);
    render();
    _vm->load();
}

void WorldPage::render()
{
    const WorldState& s = _vm->state();
    _page->show(s.cards);
    if (!s.cards.isLoaded())
        return;
    _page->setItems(1, [this](int) { return buildGrid(); });
}

QWidget* WorldPage::buildGrid()
{
    const QList<WorldPlatformCard> platforms = _vm->cards();
    if (platforms.isEmpty()) {
        auto* empty = new ElegantCard;
        empty->bodyLayout()->addWidget(
            new KitLabel(QStringLiteral("I couldn't find anything to show here yet."), KitText::body,
                ink(&AppTheme::txtSecondary)));
        return empty;
    }
    QList<QWidget*> cards;
    for (const WorldPlatformCard& card : platforms)
        cards << buildCard(card);
    return new PlatformGrid(cards);
}

QWidget* WorldPage::buildCard(const WorldPlatformCard& card)
{
    auto* widget = new ElegantCard;
    auto* row = new QHBoxLayout;
    row->addWidget(new PlatformTile(card.platform), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* title = new KitLabel(WorldViewModel::title(card), KitText::subtitle);
    title->setMaxLines(1);
    column->addWidget(title);
    column->addWidget(
        new KitLabel(WorldViewModel::statusLine(card), KitText::small, ink(&AppTheme::txtSecondary)));
    QPointer<WorldPage> self(this);
    row->addLayout(column, 1);
    const QList<WorldViewModel::Action> actions = _vm->actions(card);
    if (actions.isEmpty()) {
        row->addWidget(new CircularLoader, 0, Qt::AlignTop);
    }
    // Glyphs of 18 pixels on expanded windows and 20 otherwise; "Set this
    // up" and "Resume watching here" in the accent colour, the first 2
    // pixels larger.
    const qreal glyphSize = layout_breakpoint::isExpanded(this) ? 18 : 20;
    for (WorldViewModel::Action action : actions) {
        const KitIcon glyph = action == WorldViewModel::Action::pause ? KitIcon::pause
            : action == WorldViewModel::Action::resume                ? KitIcon::play
            : action == WorldViewModel::Action::setUp                 ? KitIcon::plus
                                                                      : KitIcon::settings;
        ElegantIconButtonStyle look;
        look.glyph = glyphSize + (action == WorldViewModel::Action::setUp ? 2 : 0);
        auto* button = new ElegantIconButton(glyph, WorldViewModel::tooltip(action), nullptr, look);
        button->setActive(
            action == WorldViewModel::Action::setUp || action == WorldViewModel::Action::resume);
        connect(button, &ElegantIconButton::activated, this, [self, card, action] {
            if (!self)
                return;
            if (action == WorldViewModel::Action::pause || action == WorldViewModel::Action::resume)
                self->_vm->toggle(card);
            else
                self->openDetail(card);
        });
        row->addWidget(button, 0, Qt::AlignTop);
    }
    widget->bodyLayout()->addLayout(row);
    // Under the title row rather than beside the action buttons, where a
    // half-width card would cut its label short.
    if (card.streamCount > 0) {
        auto* see = new CleanButton(QStringLiteral("See what I'm watching"), CleanButtonVariant::ghost);
        connect(see, &CleanButton::activated, this, [self, card] {
            if (self)
                self->openDetail(card);
        });
        widget->bodyLayout()->addWidget(see, 0, Qt::AlignLeft);
    }
    // A card beside a taller one keeps its lines at the top, not spread over
    // the height it is given.
    widget->bodyLayout()->addStretch(1);
    return widget;
}

void WorldPage::openDetail(const WorldPlatformCard& card)
{
    runDetached(pushDetail(this, card, _vm->services()));
}

WorldPlatformDetailPage::WorldPlatformDetailPage(
    WorldPlatformCard card, RulesServices services, QWidget* parent)
    : QWidget(parent)
    , _card(std::move(card))
    , _services(std::move(services))
    , _search(new KitTextController(this))
{
    auto* content = new QWidget;
    _body = new QVBoxLayout(content);
    auto* tabs = new ElegantSegmentedControl(
        { { 0, QStringLiteral("What I'm watching") }, { 1, QStringLiteral("Rules") } });
    tabs->setSelectedValue(0);
    // Centred over the centred list of the watching tab, clear of the title bar.
    tabs->setMaximumWidth(ZoomScope::px(this, 420));
    tabs->setSizePolicy(QSizePolicy::Expanding, tabs->sizePolicy().verticalPolicy());
    _body->setContentsMargins(0, ZoomScope::px(this, 16), 0, 0);
    connect(tabs, &ElegantSegmentedControl::valueChosen, this, [this, tabs](const QVariant& value) {
        tabs->setSelectedValue(value);
        showTab(value.toInt());
    });
    _body->addWidget(tabs, 0, Qt::AlignHCenter);
    // A keystroke changes the rows only: the bar and its field stay.
    connect(_search, &KitTextController::textChanged, this, [this] {
        if (_tab == 1)
            fillRules();
    });
    // Both tabs lay themselves out in the list band (the watching tab's list
    // centres its rows itself), so the frame adds no band of its own.
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    AppScaffold::fill(this, _card.label, content, options);
    rebuild();
}

void WorldPlatformDetailPage::showTab(int tab)
{
    if (tab == _tab)
        return;
    _tab = tab;
    rebuild();
}

void WorldPlatformDetailPage::setRuleFilter(WorldViewModel::RuleFilter filter)
{
    if (filter == _filter)
        return;
    _filter = filter;
    if (_rulesBar)
        _rulesBar->setFilters({ ruleFilterDropdown() });
    fillRules();
}

QList<BoundDecisionSummary> WorldPlatformDetailPage::shownRules() const
{
    return WorldViewModel::displayedRules(_card.detail.rules, _filter, _search->text());
}

void WorldPlatformDetailPage::rebuild()
{
    if (_tab == 0 && _current && _current->inherits("SourcesPage"))
        return;
    if (_current) {
        _body->removeWidget(_current);
        _current->deleteLater();
    }
    if (_tab == 0)
        _current = new SourcesPage(_card.platform, std::nullopt, true, _services);
    else
        _current = new CenteredOnDesktop(buildRules(), list_band::maxWidth, list_band::margin);
    _body->addWidget(_current, 1);
}

ListControlsDropdown WorldPlatformDetailPage::ruleFilterDropdown()
{
    ListControlsDropdown filter;
    filter.label = WorldViewModel::filterLabel(_filter);
    for (auto option : { WorldViewModel::RuleFilter::all, WorldViewModel::RuleFilter::filtersOut,
             WorldViewModel::RuleFilter::acts }) {
        filter.options << ListControlsOption { int(option), WorldViewModel::filterLabel(option),
            KitIcon::none, option == _filter, true };
    }
    QPointer<WorldPlatformDetailPage> self(this);
    filter.onSelected = [self](const QVariant& value) {
        if (self)
            self->setRuleFilter(WorldViewModel::RuleFilter(value.toInt()));
    };
    return filter;
}

QWidget* WorldPlatformDetailPage::buildRules()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    _rulesBar = nullptr;
    if (!_card.detail.rules.isEmpty()) {
        ElegantListControls::Settings bar;
        bar.searchController = _search;
        bar.searchHint = QStringLiteral("Search these rules");
        bar.filters << ruleFilterDropdown();
        bar.maxWidth = 640;
        _rulesBar = new ElegantListControls(std::move(bar));
        layout->addWidget(_rulesBar);
    }
    _rulesRows = new QWidget;
    auto* rows = new QVBoxLayout(_rulesRows);
    rows->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_rulesRows);
    fillRules();
    auto* every = new CleanButton(QStringLiteral("See every rule I follow"), CleanButtonVariant::ghost);
    const RulesServices services = _services;
    connect(
        every, &CleanButton::activated, this, [services] { services.open(QStringLiteral("/decisions")); });
    layout->addWidget(every, 0, Qt::AlignLeft);
    layout->addStretch();
    return box;
}

void WorldPlatformDetailPage::fillRules()
{
    if (!_rulesRows)
        return;
    QLayout* layout = _rulesRows->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<BoundDecisionSummary> rules = shownRules();
    if (_card.detail.rules.isEmpty()) {
        layout->addWidget(new KitLabel(QStringLiteral("No rules yet. Ask me in chat to create one for this."),
            KitText::body, ink(&AppTheme::txtSecondary)));
        return;
    }
    if (rules.isEmpty()) {
        layout->addWidget(
            new KitLabel(QStringLiteral("Nothing matches."), KitText::body, ink(&AppTheme::txtSecondary)));
        return;
    }
    for (const BoundDecisionSummary& rule : rules) {
        CardStyle style;
        style.padding = KitInsets::all(12);
        style.elevation = ElegantElevation::flat;
        auto* row = new ElegantCard(style);
        row->setTappable(true);
        auto* line = new QHBoxLayout;
        if (rule.filtersOut) {
            auto* kind = new ElegantToneChip(
                *rule.filtersOut ? QStringLiteral("Filters out") : QStringLiteral("Decides & acts"),
                *rule.filtersOut ? ElegantTone::neutral : ElegantTone::success);
            kind->setFixedWidth(ZoomScope::px(this, 110));
            line->addWidget(kind);
        }
        auto* summary = new KitLabel(rule.summary, KitText::body);
        summary->setMaxLines(2);
        line->addWidget(summary, 1);
        line->addWidget(new ElegantToneChip(rule.scope, ElegantTone::neutral));
        line->addWidget(new KitLabel(QStringLiteral("\u203A"), KitText::title, ink(&AppTheme::txtTertiary)));
        row->bodyLayout()->addLayout(line);
        const QString id = rule.id;
        const RulesServices services = _services;
        connect(row, &ElegantCard::activated, this,
            [services, id] { services.open(QStringLiteral("/decisions/") + url_utils::pathSegment(id)); });
        layout->addWidget(row);
    }
}
