#include "features/planning/strategies_page.h"

#include "account_state/team_context_view_model.h"
#include "features/planning/planning_frames.h"
#include "features/planning/planning_rows.h"
#include "features/planning/planning_widgets.h"
#include "features/planning/strategies_view_model.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QListView>
#include <QVBoxLayout>
#include <utility>

namespace {

PageIntroContent strategiesIntro()
{
    PageIntroContent intro;
    intro.id = QStringLiteral("strategies");
    intro.eyebrow = QStringLiteral("What are");
    intro.title = QStringLiteral("Strategies");
    intro.description = QStringLiteral(
        "The plays I'm running in pursuit of each Goal — the theory of how we'll actually win.");
    intro.examples = QStringLiteral("\"Win Coimbatore South by maxing out OBC turnout in 3 wards\" or \"Grow "
                                    "revenue by upselling existing customers to the Pro tier.\"");
    return intro;
}

// Three skeleton lines of 0.6, 0.9 and 0.45 of the row.
class StrategySkeleton : public QWidget {
public:
    StrategySkeleton()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ElegantRowSkeleton(3, { 0.6, 0.9, 0.45 }));
    }
};

} // namespace

StrategiesPage::StrategiesPage(std::optional<QString> goalId, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    services.dialogHost = this;
    _vm = new StrategiesViewModel(std::move(services), std::move(goalId), this);
    _search = new KitTextController(this);

    QWidget* body = planning_widgets::pagedBody(this, _head, _column, _listSlot);

    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = QStringLiteral("Search your strategies");
    _controls = new ElegantListControls(bar);
    // The bar keeps a list page's margins, its edges on the rows' edges.
    _controlsSlot = new ListBarSlot;
    _controlsSlot->column()->addWidget(_controls);
    _column->addWidget(_controlsSlot);
    _noMatch = planning_widgets::addNoMatchLine(_column);

    _context = new ContextualListView(body, _vm->snapshotContent());
    planning_widgets::listPageFrame(this, QStringLiteral("Strategies"), _context, strategiesIntro());

    connect(_search, &KitTextController::textChanged, _vm, &StrategiesViewModel::setSearch);
    connect(_vm, &ViewModel::changed, this, &StrategiesPage::render);
    connect(_vm, &StrategiesViewModel::listKeyChanged, this, &StrategiesPage::rebuildList);
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, _vm,
        &StrategiesViewModel::refreshPermissions);
    KitKeys::installRefreshKeys(this, [this] {
        if (_list)
            _list->reload();
    });
    rebuildList();
    render();
}

QWidget* StrategiesPage::buildEmpty()
{
    const StrategiesViewModel::EmptyCard empty = _vm->emptyCard();
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, ZoomScope::px(this, 24), 0, 0);
    auto* card = new ElegantCard;
    card->setMaximumWidth(ZoomScope::px(this, 560));
    card->bodyLayout()->addWidget(new KitLabel(empty.title, KitText::subtitle));
    auto* text = new KitLabel(empty.text, KitText::body, ink(&AppTheme::txtSecondary));
    card->bodyLayout()->addWidget(text);
    if (!empty.action.isEmpty()) {
        auto* action = new PrimaryButton(empty.action);
        QPointer<StrategiesViewModel> vm(_vm);
        connect(action, &PrimaryButton::activated, this, [vm] {
            if (vm)
                vm->emptyAction();
        });
        card->bodyLayout()->addWidget(action, 0, Qt::AlignLeft);
    }
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch();
    return holder;
}

void StrategiesPage::rebuildList()
{
    // Out of reach before it goes: the page's event filter reads the list
    // while the old one's widgets are being destroyed.
    delete std::exchange(_list, nullptr).data();
    QPointer<StrategiesViewModel> vm(_vm);
    const PaginatedListSettings settings = planning_widgets::pagedListSettings(StrategiesViewModel::pageSize);
    QWidget* context = this;
    _list = new PaginatedListView<Strategy>(
        [vm](int page, int limit) -> QCoro::Task<PaginatedResponse<Strategy>> {
            if (!vm)
                co_return PaginatedResponse<Strategy> {};
            co_return co_await vm->fetchPage(page, limit);
        },
        [vm, context](QPainter& p, const QRect& rect, const Strategy& s, int, const PagedRowState& state) {
            if (vm && vm->matches(s))
                strategy_row::paint(p, rect, s, state, context);
        },
        [vm](const Strategy& s, int, int width) {
            return vm && !vm->matches(s) ? 0 : strategy_row::height(s, width);
        },
        settings, this);
    _list->setSkeletonBuilder([] { return new StrategySkeleton; });
    _list->setRowNamer([](const Strategy& strategy) { return strategy.name; });
    _emptyForManager = _vm->state().mayManage;
    _list->setEmptyState(buildEmpty());
    _list->setErrorBuilder(planning_widgets::listErrorBuilder(QStringLiteral("your strategies")));
    _list->setOnItemsLoaded([vm](const QList<Strategy>& items) {
        if (vm)
            vm->setLoaded(items);
    });
    QPointer<PaginatedListView<Strategy>> list = _list;
    connect(_list, &PaginatedListBase::rowActivated, this, [this, list](int index) {
        if (list && index >= 0 && index < list->items().size() && _vm->matches(list->items().at(index)))
            _vm->openStrategy(list->items().at(index));
    });
    _listSlot->addWidget(_list, 1);
}

void StrategiesPage::render()
{
    const StrategiesState& s = _vm->state();
    _controlsSlot->setVisible(_vm->controlsShown());
    QPointer<StrategiesViewModel> vm(_vm);
    ListControlsDropdown filter;
    filter.label = _vm->statusLabel();
    int i = 0;
    for (const StrategiesViewModel::FilterEntry& entry : StrategiesViewModel::filterEntries()) {
        ListControlsOption option;
        option.value = i++;
        option.label = entry.label;
        option.selected = entry.status == s.filter;
        filter.options << option;
    }
    filter.onSelected = [vm](const QVariant& value) {
        const QList<StrategiesViewModel::FilterEntry> entries = StrategiesViewModel::filterEntries();
        const int index = value.toInt();
        if (vm && index >= 0 && index < entries.size())
            vm->setFilter(entries.at(index).status);
    };
    _controls->setFilters({ filter });
    const bool noMatch = _vm->noMatch();
    _noMatch->parentWidget()->setVisible(noMatch);
    if (_list) {
        _list->setVisible(!noMatch);
        _list->listView()->doItemsLayout();
        _list->listView()->viewport()->update();
    }
    if (_list && s.mayManage != _emptyForManager) {
        _emptyForManager = s.mayManage;
        _list->setEmptyState(buildEmpty());
    }
    _context->setContent(_vm->snapshotContent());
}
