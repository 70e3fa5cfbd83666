#include "features/planning/goals_page.h"

#include "account_state/team_context_view_model.h"
#include "features/planning/goals_view_model.h"
#include "features/planning/planning_frames.h"
#include "features/planning/planning_rows.h"
#include "features/planning/planning_widgets.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <utility>

namespace {

PageIntroContent goalsIntro()
{
    PageIntroContent intro;
    intro.id = QStringLiteral("goals");
    intro.eyebrow = QStringLiteral("What are");
    intro.title = QStringLiteral("Goals");
    intro.description
        = QStringLiteral("The big outcomes you're driving toward. Things you'd tell a co-founder are "
                         "the difference between a good and a bad quarter.");
    intro.examples
        = QStringLiteral("\"Win the Coimbatore South seat by April 2026\" or \"Grow recurring revenue "
                         "to ₹2L/month by December.\"");
    return intro;
}

} // namespace

GoalsPage::GoalsPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new GoalsViewModel(std::move(services), this);
    _search = new KitTextController(this);

    QWidget* body = planning_widgets::pagedBody(this, _head, _column, _listSlot);
    _noMatch = planning_widgets::addNoMatchLine(_column);

    planning_widgets::listPageFrame(this, QStringLiteral("Goals"), body, goalsIntro());

    connect(_search, &KitTextController::textChanged, _vm, &GoalsViewModel::setSearch);
    connect(_vm, &ViewModel::changed, this, &GoalsPage::render);
    connect(_vm, &GoalsViewModel::listKeyChanged, this, &GoalsPage::rebuildList);
    KitKeys::installRefreshKeys(this, [this] {
        if (_list)
            _list->reload();
    });
    rebuildList();
    render();
    installScreenContext(this);
}

std::optional<ScreenSnapshot> GoalsPage::buildScreenSnapshot() const
{
    return _vm->buildSnapshot(std::nullopt, std::nullopt);
}

void GoalsPage::rebuildList()
{
    // Out of reach before it goes: the page's event filter reads the list
    // while the old one's widgets are being destroyed.
    delete std::exchange(_list, nullptr).data();
    QPointer<GoalsViewModel> vm(_vm);
    const PaginatedListSettings settings = planning_widgets::pagedListSettings(GoalsViewModel::pageSize);
    QWidget* context = this;
    _list = new PaginatedListView<Goal>(
        [vm](int page, int limit) -> QCoro::Task<PaginatedResponse<Goal>> {
            if (!vm)
                co_return PaginatedResponse<Goal> {};
            co_return co_await vm->fetchPage(page, limit);
        },
        [vm, context](QPainter& p, const QRect& rect, const Goal& goal, int, const PagedRowState& state) {
            if (!vm || !vm->matches(goal))
                return;
            goal_row::paint(p, rect, goal, vm->state().busy.contains(goal.id), state, context);
        },
        [vm](const Goal& goal, int, int) { return vm && !vm->matches(goal) ? 0 : goal_row::height(goal); },
        settings, this);
    _list->setSkeletonBuilder([] { return new ElegantRowSkeleton(2); });
    _list->setRowNamer([](const Goal& goal) { return goal.name; });
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    auto* add = new PrimaryButton(QStringLiteral("Add a goal"));
    connect(add, &PrimaryButton::activated, _vm, &GoalsViewModel::summonAddGoal);
    auto* browse = new TextActionButton(QStringLiteral("Browse the goal library"));
    connect(browse, &TextActionButton::activated, _vm, &GoalsViewModel::openLibrary);
    actionRow->addStretch();
    actionRow->addWidget(add);
    actionRow->addWidget(browse);
    actionRow->addStretch();
    _list->setEmptyState(
        new ElegantEmptyState({ QStringLiteral("You haven't declared a goal yet"),
                                  QStringLiteral("Tell me what you're driving toward and I'll "
                                                 "structure it."),
                                  KitIcon::target, {} },
            actions));
    _list->setErrorBuilder(planning_widgets::listErrorBuilder(QStringLiteral("your goals")));
    _list->setOnItemsLoaded([vm](const QList<Goal>& goals) {
        if (vm)
            vm->setLoaded(goals);
    });
    _list->listView()->viewport()->installEventFilter(this);
    _list->listView()->viewport()->setMouseTracking(true);
    _listSlot->addWidget(_list, 1);
}

QRect GoalsPage::rowRect(int index) const
{
    if (!_list)
        return {};
    QListView* view = _list->listView();
    return _list->bandRect(view->visualRect(view->model()->index(index, 0)));
}

std::optional<QString> GoalsPage::toolTipAt(const QPoint& at) const
{
    if (!_list)
        return std::nullopt;
    const QModelIndex index = _list->listView()->indexAt(at);
    if (!index.isValid() || index.row() >= _list->items().size())
        return std::nullopt;
    const Goal& goal = _list->items().at(index.row());
    const goal_row::Zones zones = goal_row::zones(rowRect(index.row()), goal, this);
    if (zones.menu.contains(at))
        return QStringLiteral("Goal actions");
    const QString rationale = goal.attainmentRationale.value_or(QString()).trimmed();
    if (rationale.isEmpty() || !zones.ring.contains(at))
        return std::nullopt;
    return rationale;
}

bool GoalsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (_list && watched == _list->listView()->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<QString> text = toolTipAt(help->pos()))
            QToolTip::showText(help->globalPos(), *text, _list->listView()->viewport());
        else
            QToolTip::hideText();
        return true;
    }
    if (_list && watched == _list->listView()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return QWidget::eventFilter(watched, event);
        QListView* view = _list->listView();
        const QPoint at = press->position().toPoint();
        const QModelIndex index = view->indexAt(at);
        if (index.isValid() && index.row() < _list->items().size()) {
            const Goal goal = _list->items().at(index.row());
            const QRect rect = rowRect(index.row());
            const goal_row::Zones zones = goal_row::zones(rect, goal, this);
            if (zones.menu.contains(at)) {
                openMenu(goal, zones.menu);
                return true;
            }
            if (zones.strategize.contains(at)) {
                _vm->strategize(goal);
                return true;
            }
            if (zones.analyze.contains(at)) {
                _vm->analyze(goal);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GoalsPage::openMenu(const Goal& goal, const QRect& at)
{
    if (_vm->state().busy.contains(goal.id) || !_list)
        return;
    if (!_rowAnchor) {
        _rowAnchor = new QWidget(_list->listView()->viewport());
        _rowAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    _rowAnchor->setGeometry(at);
    _rowAnchor->show();
    ElegantPopupItem<int> remove { 0, QStringLiteral("Delete") };
    remove.destructive = true;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 200;
    QPointer<GoalsViewModel> vm(_vm);
    showElegantPopup<int>(
        _rowAnchor, { remove },
        [vm, goal](const int&) {
            if (vm)
                vm->deleteGoal(goal);
        },
        options);
}

void GoalsPage::render()
{
    const GoalsState& s = _vm->state();
    QList<DeckStat> stats;
    for (const GoalsViewModel::Stat& stat : _vm->stats()) {
        DeckStat deckStat { QString::number(stat.value), stat.label };
        if (stat.tone == GoalsViewModel::Stat::Tone::success)
            deckStat.colour = AppTheme::successClr(this);
        else if (stat.tone == GoalsViewModel::Stat::Tone::warning)
            deckStat.colour = AppTheme::warningClr(this);
        stats << deckStat;
    }
    if (_vm->deckShown() && !_deck) {
        ElegantCommandDeck::Settings settings;
        settings.stats = stats;
        settings.searchController = _search;
        settings.searchHint = QStringLiteral("Search your goals");
        settings.inlineSearch = true;
        QPointer<GoalsViewModel> vm(_vm);
        settings.actions << DeckIconAction { KitIcon::bookUser, QStringLiteral("Browse library"), [vm] {
                                                if (vm)
                                                    vm->openLibrary();
                                            } };
        auto* add = new PrimaryButton(QStringLiteral("New goal"));
        connect(add, &PrimaryButton::activated, _vm, &GoalsViewModel::summonAddGoal);
        settings.primaryAction = add;
        _deck = new ElegantCommandDeck(settings);
        _column->insertWidget(0, _deck);
    } else if (_deck) {
        _deck->setStats(stats);
    }
    if (_deck)
        _deck->setVisible(_vm->deckShown());
    const bool noMatch = _vm->noMatch();
    _noMatch->parentWidget()->setVisible(noMatch);
    Q_UNUSED(s);
    if (_list) {
        _list->listView()->doItemsLayout();
        _list->listView()->viewport()->update();
    }
}
