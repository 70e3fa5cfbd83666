#include "features/pending_actions/pending_inbox_pages.h"

#include "features/pending_actions/pending_queue_view.h"
#include "features/pending_actions/pending_review_list_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/handoff_sheets.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {

constexpr int kInboxGap = 16;
constexpr int kInboxWideInset = 48;

QVBoxLayout* inboxBody(QWidget* page, const QString& title, const PageIntroContent& intro)
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kInboxGap);
    AppScaffoldOptions options;
    options.showBack = true;
    options.introCard = intro;
    AppScaffold::fill(page, title, body, options);
    return layout;
}

} // namespace

// Holds the queue in line with the control card above it: that card keeps
// 48 pixels to the sides on expanded windows and `compactInset` otherwise.
class InboxQueueHost : public QWidget {
public:
    explicit InboxQueueHost(int compactInset)
        : _compactInset(compactInset)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout_breakpoint::followLayoutWidth(this, [this] { fitInsets(); });
        fitInsets();
    }

    void setQueue(PendingQueueView* fresh)
    {
        if (_queue) {
            layout()->removeWidget(_queue);
            _queue->deleteLater();
        }
        _queue = fresh;
        layout()->addWidget(fresh);
    }

private:
    void fitInsets()
    {
        const int inset
            = ZoomScope::px(this, layout_breakpoint::isExpanded(this) ? kInboxWideInset : _compactInset);
        layout()->setContentsMargins(inset, 0, inset, 0);
    }

    int _compactInset;
    PendingQueueView* _queue = nullptr;
};

// ---- ApprovalsPage ------------------------------------------------------------

ApprovalsPage::ApprovalsPage(ApprovalsView view, PendingActionsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _view(view)
    , _search(new KitTextController(this))
    , _selection(new PendingSelectionController(this))
{
    _body = inboxBody(this, QStringLiteral("Awaiting your approval"),
        PageIntroContent { QStringLiteral("inbox.approvals"), QStringLiteral("your yes or no"),
            QStringLiteral(
                "Drafts and actions I have ready but will not send until you say so. Approve, edit, or "
                "reject \u2014 nothing here goes out on its own."),
            QStringLiteral("What needs"), {} });
    connect(_search, &KitTextController::textChanged, this, [this](const QString& text) {
        if (_queue)
            _queue->setSearchQuery(text);
    });
    connect(_selection, &PendingSelectionController::changed, this, &ApprovalsPage::rebuildDeck);
    _queueHost = new InboxQueueHost(16);
    _body->addWidget(_queueHost, 1);
    rebuildDeck();
    rebuildQueue();
}

void ApprovalsPage::chooseView(ApprovalsView view)
{
    if (view == _view)
        return;
    _view = view;
    rebuildDeck();
    rebuildQueue();
}

void ApprovalsPage::rebuildDeck()
{
    ElegantCommandDeck::Settings settings;
    if (_total) {
        settings.stats << DeckStat { QString::number(*_total),
            _view == ApprovalsView::done ? QStringLiteral("handled") : QStringLiteral("waiting on you"), {},
            {} };
    }
    settings.searchController = _search;
    settings.searchHint = QStringLiteral("Search approvals");
    settings.inlineSearch = true;
    ListControlsDropdown filter;
    filter.label = approvals_views::spec(_view).label;
    filter.icon = KitIcon::filter;
    for (ApprovalsView option : approvals_views::all()) {
        filter.options << ListControlsOption { int(option), approvals_views::spec(option).label,
            KitIcon::none, option == _view, true };
    }
    QPointer<ApprovalsPage> self(this);
    filter.onSelected = [self](const QVariant& value) {
        if (self)
            self->chooseView(ApprovalsView(value.toInt()));
    };
    settings.filters << filter;
    settings.filtersActive = _view != ApprovalsView::all;
    settings.actions << DeckIconAction { KitIcon::shield, QStringLiteral("What I'll never send on my own"),
        [self] {
            if (self)
                showNeverSendSheet(self);
        },
        false };
    const bool selecting = _selection->selectionMode();
    settings.actions << DeckIconAction { KitIcon::checkCircle,
        selecting ? QStringLiteral("Done selecting") : QStringLiteral("Select multiple"),
        [self] {
            if (self)
                self->_selection->toggle();
        },
        selecting };
    auto* deck = new ElegantCommandDeck(std::move(settings));
    if (_deck) {
        delete _body->replaceWidget(_deck, deck);
        _deck->deleteLater();
    } else {
        _body->insertWidget(0, deck);
    }
    _deck = deck;
}

void ApprovalsPage::rebuildQueue()
{
    const PendingInboxView spec = approvals_views::spec(_view);
    PendingQueueView::Options options;
    options.scope = spec.scope;
    options.emptyTitle = spec.emptyTitle;
    options.emptyBody = spec.emptyBody;
    options.selectionController = _selection;
    QPointer<ApprovalsPage> self(this);
    const int generation = ++_queueGeneration;
    // A replaced queue may still finish a page: only the current one counts.
    options.onTotal = [self, generation](qint64 total) {
        if (!self || self->_queueGeneration != generation || self->_total == total)
            return;
        self->_total = total;
        self->rebuildDeck();
    };
    // A fresh queue per scope: its state starts over, as a page keyed by
    // the scope would.
    _queue = new PendingQueueView(std::move(options), _services);
    _queue->setSearchQuery(_search->text());
    _queueHost->setQueue(_queue);
}

// ---- AmplifyPage --------------------------------------------------------------

AmplifyPage::AmplifyPage(PendingActionsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _search(new KitTextController(this))
{
    _body = inboxBody(this, QStringLiteral("Requests to amplify"),
        PageIntroContent { QStringLiteral("inbox.amplify"), QStringLiteral("your reach"),
            QStringLiteral(
                "When someone you work with wants their post shared from your accounts, the request "
                "lands here. Nothing posts under your name until you approve it."),
            QStringLiteral("Who wants"), {} });
    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = QStringLiteral("Search requests");
    _controls = new ElegantListControls(std::move(bar));
    _body->addWidget(_controls);
    _queueHost = new InboxQueueHost(0);
    _body->addWidget(_queueHost, 1);
    connect(_search, &KitTextController::textChanged, this, [this](const QString& text) {
        if (_queue)
            _queue->setSearchQuery(text);
    });
    showFilter();
    rebuildQueue();
}

void AmplifyPage::chooseView(AmplifyView view)
{
    if (view == _view)
        return;
    _view = view;
    showFilter();
    rebuildQueue();
}

void AmplifyPage::showFilter()
{
    ListControlsDropdown filter;
    filter.label = amplify_views::spec(_view).label;
    for (AmplifyView option : amplify_views::all()) {
        filter.options << ListControlsOption { int(option), amplify_views::spec(option).label, KitIcon::none,
            option == _view, true };
    }
    QPointer<AmplifyPage> self(this);
    filter.onSelected = [self](const QVariant& value) {
        if (self)
            self->chooseView(AmplifyView(value.toInt()));
    };
    _controls->setFilters({ filter });
}

void AmplifyPage::rebuildQueue()
{
    const PendingInboxView spec = amplify_views::spec(_view);
    PendingQueueView::Options options;
    options.scope = spec.scope;
    options.emptyTitle = spec.emptyTitle;
    options.emptyBody = spec.emptyBody;
    // A fresh queue per scope: its state starts over, as a page keyed by
    // the scope would.
    _queue = new PendingQueueView(std::move(options), _services);
    _queue->setSearchQuery(_search->text());
    _queueHost->setQueue(_queue);
}
