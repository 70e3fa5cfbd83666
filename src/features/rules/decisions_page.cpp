#include "features/rules/decisions_page.h"

#include "account_state/team_context_view_model.h"
#include "data/planning/rule_wording.h"
#include "features/rules/rule_parts.h"
#include "shell/app_scaffold.h"
#include "ui/composer/composer_clearance.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/handoff_sheets.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/follow_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kSkeletonRows = 6;

PageIntroContent decisionsIntro()
{
    return PageIntroContent { QStringLiteral("decisions"), QStringLiteral("I do when"),
        QStringLiteral("Standing rules I follow without asking. \u201cWhenever X happens, do Y.\u201d"),
        QStringLiteral("What would"),
        QStringLiteral("\u201cIf a competitor lowers prices below ours, alert me within an hour\u201d or "
                       "\u201cAuto-reply to vendor delivery confirmations.\u201d") };
}

// The failure's button: a reload where trying again may help. The page
// has no way to sign in or reach the connections from here, so those
// failures show their words alone.
QString retryLabel(FriendlyErrorCta action)
{
    return action == FriendlyErrorCta::retry ? QStringLiteral("Try again") : QString();
}

// One rule of the navigator: the condition on two lines (dimmed when not
// active) over its chips; a tap opens it. The rows of one kind stand as one
// card: the first rounds its top corners, the last its bottom ones, and a
// thin divider runs between two rows.
class RuleRow : public ElegantCard {
public:
    RuleRow(const Decision& rule, const QDateTime& now, bool first, bool last)
        : ElegantCard(rowStyle())
        , _first(first)
        , _last(last)
    {
        auto* layout = bodyLayout();
        layout->setSpacing(ZoomScope::px(this, 6));
        auto* top = new QHBoxLayout;
        auto* condition = new KitLabel(rule.condition, KitText::subtitle);
        condition->setMaxLines(2);
        if (rule.status != DecisionStatus::ACTIVE)
            condition->setInk(ink(&AppTheme::txtPrimary, 0.5));
        top->addWidget(condition, 1);
        top->addWidget(new KitLabel(QStringLiteral("\u203A"), KitText::title, ink(&AppTheme::txtTertiary)));
        layout->addLayout(top);
        if (QWidget* chips = rule_parts::chipWrap(rule_wording::metaChips(rule, now)))
            layout->addWidget(chips);
        setTappable(true);
        setAccessibleName(rule.condition);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration d = decoration();
        const qreal radius = d.radiusTopLeft;
        d.radiusTopLeft = d.radiusTopRight = _first ? radius : 0;
        d.radiusBottomLeft = d.radiusBottomRight = _last ? radius : 0;
        const QRectF r = rect();
        paintDecoration(p, r, d);
        if (!_first) {
            const qreal inset = style().padding.left * ZoomScope::factorAt(this);
            p.fillRect(QRectF(inset, 0, r.width() - 2 * inset, qMax<qreal>(1, ZoomScope::factorAt(this))),
                AppTheme::dividerClr(this));
        }
        KitPaint::stateOverlay(p, this, decorationPath(r, d), style().overlay);
        if (showsFocusRing())
            KitPaint::focusRing(p, this, r, _first || _last ? radius : 0);
    }

private:
    static CardStyle rowStyle()
    {
        CardStyle style;
        style.padding = KitInsets::all(14);
        style.elevation = ElegantElevation::flat;
        return style;
    }
    bool _first;
    bool _last;
};

// Holds the lines above the list, the placeholders and the empty and error
// states in line with the list's rows: in the list band on expanded windows,
// 16 pixels to the sides otherwise.
class RowAlignedBox : public QWidget {
public:
    explicit RowAlignedBox(qreal top = 8)
        : _top(top)
    {
        _layout = new QVBoxLayout(this);
        layout_breakpoint::followLayoutWidth(this, [this] { fit(); });
        fit();
    }
    QVBoxLayout* column() const { return _layout; }

private:
    void fit()
    {
        const int inset = layout_breakpoint::isExpanded(this)
            ? (width() - list_band::widthFor(this, width())) / 2
            : ZoomScope::px(this, 16);
        _layout->setContentsMargins(inset, ZoomScope::px(this, _top), inset, 0);
    }
    qreal _top;
    QVBoxLayout* _layout;
};

} // namespace

DecisionsPage::DecisionsPage(std::optional<QString> scope, RulesServices services, QWidget* parent)
    : QWidget(parent)
    , _search(new KitTextController(this))
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new DecisionsViewModel(std::move(scope), std::move(services), this);

    auto* content = new QWidget;
    auto* outerColumn = new QVBoxLayout(content);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outerColumn->setSpacing(0);
    // The deck keeps to the list band itself; the lines under it are held
    // in line with the rows.
    auto* top = new QWidget;
    _column = new QVBoxLayout(top);
    _column->setContentsMargins(0, ZoomScope::px(this, 8), 0, 0);
    _column->setSpacing(ZoomScope::px(this, 12));
    outerColumn->addWidget(top);
    auto* lines = new RowAlignedBox(0);
    lines->column()->setSpacing(ZoomScope::px(this, 12));
    _column->addWidget(lines);

    _cap = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    _noMatch = new KitLabel({}, KitText::body, ink(&AppTheme::txtSecondary));
    _noMatch->setAlignment(Qt::AlignHCenter);
    lines->column()->addWidget(_cap);
    lines->column()->addWidget(_noMatch);

    _navigator = new CenteredListView;
    _navigator->setPadding(KitInsets { 16, 16, 16, 16 });
    _faces = new LoadFaces(_navigator);
    // The list takes the height left below the deck. A stack asks for the
    // tallest minimum of its pages, the hidden skeleton rows' too, which on a
    // short window squeezed the deck above it and cut off its last count.
    _faces->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* skeletonList = new RowAlignedBox;
    QVBoxLayout* skeletonLayout = skeletonList->column();
    for (int i = 0; i < kSkeletonRows; ++i)
        skeletonLayout->addWidget(new ElegantRowSkeleton(2));
    skeletonLayout->addStretch();
    _faces->setLoadingFace(skeletonList);
    connect(_faces, &LoadFaces::retryRequested, _vm, &DecisionsViewModel::load);

    _context = new ContextualListView(_faces, _vm->snapshotContent());
    // The list scrolls under the floating composer where it shows: its end
    // stays 16 pixels clear of it.
    auto* clearance = new ComposerClearance(_context);
    clearance->setPadsContent(false);
    const auto padNavigator
        = [navigator = _navigator](int room) { navigator->setBottomClearance(16 + room); };
    padNavigator(std::max(0, clearance->clearance()));
    connect(clearance, &ComposerClearance::clearanceChanged, _navigator, padNavigator);
    outerColumn->addWidget(clearance, 1);

    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    options.introCard = decisionsIntro();
    AppScaffold::fill(this, QStringLiteral("Decisions"), content, options);

    connect(_search, &KitTextController::textChanged, _vm, &DecisionsViewModel::setSearch);
    connect(_vm, &ViewModel::changed, this, &DecisionsPage::render);
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, _vm,
        &DecisionsViewModel::refreshPermissions);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    // The figures carry the theme's colours.
    followTheme(this, [this] {
        if (_deck)
            render();
    });
    render();
    _vm->load();
}

QList<DeckStat> DecisionsPage::deckStats() const
{
    const DecisionsViewModel::Counts counts = _vm->counts();
    QList<DeckStat> stats;
    stats << DeckStat { QString::number(counts.actForYou), QStringLiteral("act for you"),
        AppTheme::successClr(this), {} };
    stats << DeckStat { QString::number(counts.keepWatch), QStringLiteral("keep watch"), {}, {} };
    stats << DeckStat { QString::number(counts.filterOut), QStringLiteral("filter out noise"), {}, {} };
    if (counts.paused > 0)
        stats << DeckStat { QString::number(counts.paused), QStringLiteral("paused"),
            AppTheme::warningClr(this), {} };
    return stats;
}

QList<ListControlsDropdown> DecisionsPage::deckFilters() const
{
    const DecisionsState& s = _vm->state();
    QPointer<DecisionsViewModel> vm(_vm);
    ListControlsDropdown status;
    status.label = rule_filters::statusFilterLabel(s.statusFilter);
    status.icon = KitIcon::filter;
    for (const rule_filters::StatusOption& option : rule_filters::statusOptions()) {
        status.options << ListControlsOption { option.value.value_or(QString()), option.label, KitIcon::none,
            option.value == s.statusFilter, true };
    }
    status.onSelected = [vm](const QVariant& value) {
        const QString text = value.toString();
        if (vm)
            vm->setStatusFilter(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    };
    ListControlsDropdown place;
    place.label = rule_filters::scopeLabel(s.scopeFilter);
    QString group;
    for (const rule_filters::ScopeFilter& option : rule_filters::scopeFilters()) {
        if (option.group != group && !option.group.isEmpty())
            place.options << ListControlsOption { QStringLiteral("\x1fgroup"), option.group, KitIcon::none,
                false, false };
        group = option.group;
        place.options << ListControlsOption { option.key, option.label, KitIcon::none,
            option.key.isEmpty() ? !s.scopeFilter : s.scopeFilter == option.key, true };
    }
    place.onSelected = [vm](const QVariant& value) {
        const QString key = value.toString();
        if (vm && !key.startsWith(u'\x1f'))
            vm->setScopeFilter(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
    };
    ListControlsDropdown autoSend;
    autoSend.label = rule_filters::autoSendLabel(s.autoSendOnly);
    autoSend.options << ListControlsOption {
        false, rule_filters::autoSendLabel(false), KitIcon::none, !s.autoSendOnly, true
    } << ListControlsOption { true, rule_filters::autoSendLabel(true), KitIcon::none, s.autoSendOnly, true };
    autoSend.onSelected = [vm](const QVariant& value) {
        if (vm)
            vm->setAutoSendOnly(value.toBool());
    };
    return { status, place, autoSend };
}

void DecisionsPage::rebuildDeck()
{
    const DecisionsState& s = _vm->state();
    // Counts and filters change in place; the deck is built again only when
    // its buttons change (it follows the window's width class itself).
    const QList<DeckStat> stats = deckStats();
    const QList<ListControlsDropdown> filters = deckFilters();
    QStringList filterKey;
    for (const ListControlsDropdown& filter : filters)
        filterKey << filter.label;
    if (_deck && _deckManaged == s.mayManage) {
        _deck->setStats(stats);
        if (filterKey != _filterKey) {
            _filterKey = filterKey;
            if (ElegantListControls* panel = _deck->filterPanel())
                panel->setFilters(filters);
        }
        _deck->setFiltersActive(_vm->filterSet());
        return;
    }
    _deckManaged = s.mayManage;
    _filterKey = filterKey;

    ElegantCommandDeck::Settings settings;
    settings.stats = stats;
    settings.searchController = _search;
    settings.searchHint = QStringLiteral("Search your rules");
    settings.inlineSearch = true;
    settings.filters = filters;
    settings.filtersActive = _vm->filterSet();
    QPointer<DecisionsPage> self(this);
    settings.actions << DeckIconAction { KitIcon::shield, QStringLiteral("What I'll never send on my own"),
        [self] {
            if (self)
                showNeverSendSheet(self);
        },
        false };
    if (s.mayManage) {
        auto* add = new PrimaryButton(QStringLiteral("Add a rule"));
        connect(add, &PrimaryButton::activated, _vm, &DecisionsViewModel::addRule);
        settings.primaryAction = add;
    }
    auto* deck = new ElegantCommandDeck(std::move(settings));
    if (_deck) {
        delete _column->replaceWidget(_deck, deck);
        _deck->deleteLater();
    } else {
        _column->insertWidget(0, deck);
    }
    _deck = deck;
}

void DecisionsPage::render()
{
    const DecisionsState& s = _vm->state();
    rebuildDeck();
    _deck->setVisible(_vm->controlsVisible());
    const QString cap = _vm->capNotice();
    _cap->setText(cap);
    _cap->setVisible(!cap.isEmpty() && s.list.isLoaded());
    const QString noMatch = _vm->noMatchText();
    _noMatch->setText(noMatch);
    _noMatch->setVisible(!noMatch.isEmpty());
    // Without either line their box takes no gap under the deck.
    _cap->parentWidget()->setVisible(!_cap->isHidden() || !_noMatch->isHidden());
    _faces->setVisible(noMatch.isEmpty());
    // What the assistant is told is the whole loaded list, so only a new load changes it.
    if (s.rulesGeneration != _contextGeneration) {
        _contextGeneration = s.rulesGeneration;
        _context->setContent(_vm->snapshotContent());
    }

    if (s.list.hasFailed()) {
        _faces->setFailedTitle(s.failureTitle);
        _faces->setRetryLabel(retryLabel(s.failureAction));
    }
    const bool empty = _vm->rules().isEmpty();
    if (s.list.isLoaded() && empty) {
        const QString key
            = _vm->emptyTitle() + QString::number(_vm->filterSet()) + QString::number(_vm->emptyOffersAdd());
        if (key != _emptyKey) {
            _emptyKey = key;
            PrimaryButton* action = nullptr;
            if (_vm->filterSet()) {
                action = new PrimaryButton(QStringLiteral("Show all rules"));
                connect(action, &PrimaryButton::activated, _vm, [this] {
                    _search->clear();
                    _vm->clearFilters();
                });
            } else if (_vm->emptyOffersAdd()) {
                action = new PrimaryButton(QStringLiteral("Add a rule"));
                connect(action, &PrimaryButton::activated, _vm, &DecisionsViewModel::addRule);
            }
            _faces->setEmptyContent({ _vm->emptyTitle(), _vm->emptyText(), KitIcon::workflow, {} });
            _faces->setEmptyAction(action);
        }
    } else if (s.list.isLoaded()) {
        _entries.clear();
        for (const DecisionsViewModel::Group& group : _vm->groups()) {
            _entries << Entry { group.rank, int(group.rules.size()), std::nullopt, false };
            for (int i = 0; i < group.rules.size(); ++i)
                _entries << Entry { group.rank, 0, group.rules[i], i == 0, i == group.rules.size() - 1 };
        }
        // A filter change keeps the rows still shown: a row looks the same for
        // the same rule of the same load in the same place within its group.
        _navigator->setItems(
            int(_entries.size()), [this](int index) { return buildEntry(index); },
            [this, generation = s.rulesGeneration](int index) -> QString {
                const Entry& entry = _entries.at(index);
                if (!entry.rule)
                    return QStringLiteral("h%1:%2:%3").arg(entry.rank).arg(entry.count).arg(index == 0);
                return QStringLiteral("r%1:%2%3:")
                           .arg(generation)
                           .arg(entry.firstInGroup)
                           .arg(entry.lastInGroup)
                    + entry.rule->id;
            });
    }
    _faces->show(s.list, empty);
}

QWidget* DecisionsPage::emptyView() const
{
    return _faces->phase() == LoadFaces::Phase::empty ? _faces->currentFace() : nullptr;
}

QWidget* DecisionsPage::errorView() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->currentFace() : nullptr;
}

QWidget* DecisionsPage::buildEntry(int index)
{
    const Entry& entry = _entries.at(index);
    if (!entry.rule) {
        auto* heading = new QWidget;
        auto* row = new QHBoxLayout(heading);
        Zoom::setMargins(heading, row, 4, index == 0 ? 0 : 16, 4, 6);
        row->addWidget(new KitLabel(rule_wording::kindName(entry.rank), KitText::captionSemiBold,
                           ink(&AppTheme::txtSecondary)),
            1);
        row->addWidget(new KitLabel(
            QString::number(entry.count), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        return heading;
    }
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new RuleRow(*entry.rule, _vm->services().now(), entry.firstInGroup, entry.lastInGroup);
    const QString id = entry.rule->id;
    connect(row, &ElegantCard::activated, _vm, [vm = QPointer<DecisionsViewModel>(_vm), id] {
        if (vm)
            vm->openRule(id);
    });
    layout->addWidget(row);
    return holder;
}
