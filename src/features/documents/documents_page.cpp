#include "features/documents/documents_page.h"

#include "base/async.h"
#include "features/documents/document_row_painter.h"
#include "features/documents/document_rules.h"
#include "features/documents/documents_library_view_model.h"
#include "navigation/router.h"
#include "net/error_translator.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include "ui/kit/page_search_field.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

enum class RowAction { open, whoCanSee, retry, remove };

// The roster's avatars, painted.
class AvatarStackView : public QWidget {
public:
    AvatarStackView(access_roster::AvatarStack stack, QWidget* parent)
        : QWidget(parent)
        , _stack(std::move(stack))
    {
        setFixedSize(ZoomScope::px(this, std::max(22, _stack.width())), ZoomScope::px(this, 22));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal unit = height() / 22.0;
        QFont font = AppTheme::text(this, TextRole::labelSmall).font;
        font.setPixelSize(std::max(1, int(9 * unit)));
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        int i = 0;
        auto circle = [&](const QString& text, bool overflow) {
            const QRectF r(i * 14 * unit, 0, 22 * unit, 22 * unit);
            if (overflow) {
                p.setBrush(AppTheme::bgSecondary(this));
            } else {
                QLinearGradient g(r.topLeft(), r.bottomRight());
                g.setColorAt(0, QColor::fromRgba(AppTheme::primary));
                g.setColorAt(1, QColor::fromRgba(AppTheme::secondary));
                p.setBrush(g);
            }
            p.setPen(QPen(AppTheme::bgCard(this), 1.5 * unit));
            p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
            p.setPen(overflow ? AppTheme::txtSecondary(this) : QColor::fromRgba(AppTheme::inkOnFill));
            p.drawText(r, Qt::AlignCenter, text);
            ++i;
        };
        for (const QString& initial : _stack.initials)
            circle(initial, false);
        if (_stack.overflow)
            circle(*_stack.overflow, true);
    }

private:
    access_roster::AvatarStack _stack;
};

} // namespace

DocumentsPage::DocumentsPage(bool recentOnly, DocumentsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.dialogs = _services.dialogs.orKitOver(this);
    _model = new DocumentsLibraryViewModel(recentOnly, _services, {}, this);
    _search = new KitTextController(this);
    connect(_search, &KitTextController::textChanged, _model, &DocumentsLibraryViewModel::setSearchText);

    auto* body = new QWidget;
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, _column, 12);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("documents"), QStringLiteral("Documents"),
            QStringLiteral("Files you've uploaded or I've drafted for you. Search the contents from here."),
            QStringLiteral("What are your"),
            QStringLiteral(
                "the party manifesto draft, last quarter's P&L spreadsheet, the candidate's CV.") } };
    options.fullBleed = true;
    // The list is offered to the assistant as the page's screen context.
    _context = new ContextualListView(body, screenContent());
    AppScaffold::fill(this, QStringLiteral("Documents"), _context, std::move(options));

    connect(_model, &DocumentsLibraryViewModel::changed, this, &DocumentsPage::render);
    runDetached(_model->loadAccess());
    render();
}

DocumentsPage::~DocumentsPage() = default;

void DocumentsPage::render()
{
    const DocumentsLibraryState& state = _model->state();
    if (_search->text() != state.searchText)
        _search->setText(state.searchText);
    // The deck: only once counts are known or page 1 has loaded.
    QString deckKey;
    if (state.counts || state.pages.hasValue()) {
        deckKey = QStringList { document_rules::listKey(state.list),
            state.counts
                ? QString::number(state.counts->total) + u',' + QString::number(state.counts->uploads) + u','
                    + QString::number(state.counts->createdInChat) + u','
                    + QString::number(state.counts->needsAttention)
                : QString(),
            QString::number(int(state.roster.phase())), QString::number(state.roster.valueOr().size()) }
                      .join(u'|');
    }
    if (deckKey != _deckKey) {
        _deckKey = deckKey;
        rebuildDeck();
    }
    if (_model->listKey() != _listKey)
        rebuildList();
    if (_context && _offered != state.loaded.size()) {
        _offered = state.loaded.size();
        _context->setContent(screenContent());
    }
}

ContextualListContent DocumentsPage::screenContent() const
{
    ContextualListContent content;
    content.source = QStringLiteral("documents.list");
    content.moduleId = QStringLiteral("documents.list");
    content.title = QStringLiteral("Documents");
    content.envelopeKey = QStringLiteral("documents");
    const Json envelope = _model->screenEnvelope();
    if (envelope.contains("documents")) {
        for (const Json& item : envelope["documents"])
            content.items << item;
    }
    content.summary = _model->screenSummary();
    content.emptySummary = QStringLiteral("No documents yet.");
    return content;
}

void DocumentsPage::rebuildDeck()
{
    const bool hadFocus = _deck && _deck->isAncestorOf(QApplication::focusWidget());
    delete _deck;
    _deck = nullptr;
    if (_deckKey.isEmpty())
        return;
    const DocumentsLibraryState& state = _model->state();
    ElegantCommandDeck::Settings settings;
    if (state.counts) {
        settings.stats << DeckStat { QString::number(state.counts->total), QStringLiteral("All") };
        settings.stats << DeckStat { QString::number(state.counts->uploads), QStringLiteral("Uploads") };
        settings.stats << DeckStat { QString::number(state.counts->createdInChat),
            QStringLiteral("In chat") };
        if (_model->showsNeedsAttention()) {
            QPointer<DocumentsLibraryViewModel> model = _model;
            settings.stats << DeckStat { QString::number(state.counts->needsAttention),
                QStringLiteral("Needs attention"), QColor::fromRgba(AppTheme::warningAmber), [model] {
                    if (model)
                        model->toggleNeedsAttention();
                } };
        }
    }
    settings.searchController = _search;
    settings.searchHint = QStringLiteral("Search your documents");
    settings.inlineSearch = true;
    QPointer<DocumentsLibraryViewModel> model = _model;
    ListControlsDropdown origin;
    origin.label = document_rules::originMenuLabel(state.list.origin);
    const std::pair<QString, QString> origins[] = { { QString(), QStringLiteral("All documents") },
        { QStringLiteral("UPLOAD"), QStringLiteral("Uploads") },
        { QStringLiteral("AGENT"), QStringLiteral("Created in chat") } };
    for (const auto& [value, label] : origins)
        origin.options << ListControlsOption { value, label, KitIcon::none,
            state.list.origin.value_or(QString()) == value };
    origin.onSelected = [model](const QVariant& value) {
        if (!model)
            return;
        const QString text = value.toString();
        model->setOrigin(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    };
    ListControlsDropdown formats;
    formats.label = document_rules::formatMenuLabel(state.list.formats);
    formats.multiSelect = true;
    for (const document_rules::FormatFilter& filter : document_rules::formatFilters())
        formats.options << ListControlsOption { filter.key, filter.label, KitIcon::none,
            state.list.formats.contains(filter.key) };
    formats.onSelected = [model](const QVariant& value) {
        if (model)
            model->toggleFormat(value.toString());
    };
    settings.filters = { origin, formats };
    settings.filtersActive = _model->filtersActive();
    if (QWidget* cluster = buildAccessCluster())
        settings.trailing = cluster;
    _deck = new ElegantCommandDeck(settings, this);
    _column->insertWidget(0, _deck);
    if (hadFocus && _deck->inlineSearchField())
        _deck->inlineSearchField()->setFocus();
}

QWidget* DocumentsPage::buildAccessCluster()
{
    const DocumentsLibraryState& state = _model->state();
    if (!state.roster.isLoaded())
        return nullptr;
    const QList<TeamMemberAccess> roster = state.roster.valueOr();
    auto* cluster = new TextActionButton(QString());
    if (roster.isEmpty())
        cluster->setIcon(KitIcon::lock);
    else {
        auto* row = new QHBoxLayout(cluster);
        Zoom::setMargins(cluster, row, 6, 0, 6, 0);
        row->addWidget(new AvatarStackView(access_roster::avatarStack(roster), cluster));
        cluster->setMinimumWidth(ZoomScope::px(cluster, access_roster::avatarStack(roster).width() + 12));
    }
    cluster->setObjectName(QStringLiteral("accessCluster"));
    cluster->setToolTip(access_roster::clusterTooltip(roster.size()));
    connect(cluster, &TextActionButton::activated, this, &DocumentsPage::showWhoCanSee);
    return cluster;
}

void DocumentsPage::rebuildList()
{
    _listKey = _model->listKey();
    // Out of reach before it goes: the page's event filter reads the list
    // while the old one's widgets are being destroyed.
    delete std::exchange(_list, nullptr);
    QPointer<DocumentsLibraryViewModel> model = _model;
    PaginatedListSettings settings;
    settings.pageSize = DocumentsLibraryViewModel::pageSize;
    settings.loadMoreThreshold = 0.8;
    settings.skeletonCount = 5;
    settings.listInsets = QMargins(16, 8, 16, 8);
    const std::optional<QString> owner = _model->ownerId();
    QWidget* context = this;
    _list = new PaginatedListView<Document>(
        [model](int page, int limit) -> QCoro::Task<PaginatedResponse<Document>> {
            if (!model)
                co_return PaginatedResponse<Document> {};
            co_return co_await model->fetchPage(page, limit);
        },
        [model, owner, context](
            QPainter& p, const QRect& rect, const Document& item, int, const PagedRowState& state) {
            document_row::paint(p, rect, model ? model->shown(item) : item, owner, state, context);
        },
        [model](const Document& item, int, int) {
            return document_row::height(model ? model->shown(item) : item);
        },
        settings, this);
    _list->setSkeletonBuilder([] { return new ElegantRowSkeleton(2); });
    _list->setRowNamer([](const Document& document) { return document.fileName; });
    const document_rules::EmptyState empty = document_rules::emptyState(_model->state().list);
    TextActionButton* clear = nullptr;
    if (!empty.action.isEmpty()) {
        clear = new TextActionButton(empty.action);
        connect(clear, &TextActionButton::activated, _model, &DocumentsLibraryViewModel::clearFilters);
    }
    _list->setEmptyState(new ElegantEmptyState({ empty.title, empty.body, KitIcon::files, {} }, clear));
    _list->setErrorBuilder([](std::exception_ptr error, std::function<void()> retry) -> QWidget* {
        const FriendlyError friendly = translateError(error, QStringLiteral("your documents"));
        auto* view = new FriendlyErrorView(FriendlyErrorContent { friendly.title, friendly.message });
        QObject::connect(view, &FriendlyErrorView::retryRequested, view, [retry] { retry(); });
        return view;
    });
    _list->setOnItemsLoaded([model](const QList<Document>& items) {
        if (model)
            model->setLoaded(items);
    });
    QPointer<PaginatedListView<Document>> list = _list;
    connect(_list, &PaginatedListBase::rowActivated, this, [this, list](int index) {
        if (list && index >= 0 && index < list->items().size())
            runDetached(_model->openDocument(_model->shown(list->items().at(index))));
    });
    _list->listView()->viewport()->installEventFilter(this);
    // A document opened in the panel narrows the page and the deck's figures
    // wrap above the list: the rows stay where they were under the pointer.
    KitLayouts::keepRowsStillUnderPointer(_list->listView());
    _column->addWidget(_list, 1);
}

QRect DocumentsPage::rowRectAt(const QPoint& pos, int* row) const
{
    QListView* view = _list->listView();
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || index.row() >= _list->items().size())
        return {};
    // Rows are painted in the list's band (narrower than the item on
    // expanded windows), as the list itself places them.
    *row = index.row();
    return _list->bandRect(view->visualRect(index));
}

QString DocumentsPage::rowTooltipAt(const QPoint& pos) const
{
    int row = -1;
    const QRect rect = rowRectAt(pos, &row);
    if (rect.isEmpty())
        return {};
    const qreal factor = ZoomScope::factorAt(this);
    const QSizeF size(rect.width() / factor, rect.height() / factor);
    const QPointF at = QPointF(pos - rect.topLeft()) / factor;
    return document_row::tooltipAt(size, _model->shown(_list->items().at(row)), at, this);
}

bool DocumentsPage::eventFilter(QObject* watched, QEvent* event)
{
    const bool onRows = _list && watched == _list->listView()->viewport();
    // The row's painted controls name themselves: "Manage", "Open document".
    if (onRows && event->type() == QEvent::MouseMove) {
        QWidget* viewport = _list->listView()->viewport();
        const QString tip = rowTooltipAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (viewport->toolTip() != tip)
            viewport->setToolTip(tip);
    }
    // A press in a row's "Manage" area opens its menu instead of the document.
    if (onRows && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        QListView* view = _list->listView();
        int row = -1;
        const QRect rect = rowRectAt(press->position().toPoint(), &row);
        if (!rect.isEmpty()) {
            if (press->position().x() >= rect.right() - ZoomScope::px(this, document_row::manageWidth)
                && press->position().x() <= rect.right()) {
                // The menu hangs from the row's "Manage" area.
                if (!_rowAnchor) {
                    _rowAnchor = new QWidget(view->viewport());
                    _rowAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
                }
                const int width = ZoomScope::px(this, document_row::manageWidth);
                _rowAnchor->setGeometry(
                    rect.right() - width, rect.top(), width, rect.height() - ZoomScope::px(this, 8));
                _rowAnchor->show();
                showRowMenu(_model->shown(_list->items().at(row)), _rowAnchor, press->position().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentsPage::showRowMenu(const Document& document, QWidget* anchor, QPoint)
{
    QList<ElegantPopupItem<RowAction>> items {
        { RowAction::open, QStringLiteral("Open"), KitIcon::externalLink },
        { RowAction::whoCanSee, QStringLiteral("Who can see this"), KitIcon::users },
    };
    if (document.status == DocumentStatus::failed)
        items << ElegantPopupItem<RowAction> { RowAction::retry, QStringLiteral("Try again"),
            KitIcon::refresh };
    ElegantPopupItem<RowAction> remove { RowAction::remove, QStringLiteral("Delete"), KitIcon::trash };
    remove.destructive = true;
    items << remove;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<DocumentsPage> self(this);
    showElegantPopup<RowAction>(
        anchor, items,
        [self, document](const RowAction& action) {
            if (!self)
                return;
            switch (action) {
            case RowAction::open:
                runDetached(self->_model->openDocument(document));
                break;
            case RowAction::whoCanSee:
                self->showWhoCanSee();
                break;
            case RowAction::retry:
                runDetached(self->_model->retryDocument(document));
                break;
            case RowAction::remove:
                runDetached(self->_model->deleteDocument(document));
                break;
            }
        },
        options);
}

QStringList DocumentsPage::whoCanSeeLines() const
{
    const DocumentsLibraryState& state = _model->state();
    QStringList lines;
    lines << access_roster::ownerRow(_model->leaderName()).label;
    const QList<TeamMemberAccess> roster = state.roster.valueOr();
    for (const TeamMemberAccess& member : roster)
        lines << member.displayName();
    if (state.roster.hasFailed())
        lines << QStringLiteral("I couldn't check who has access right now.");
    else if (state.roster.isLoaded() && roster.isEmpty())
        lines << QStringLiteral("Nobody else has access to your files yet.");
    lines << QStringLiteral("Access follows your team permissions.");
    return lines;
}

void DocumentsPage::showWhoCanSee()
{
    const DocumentsLibraryState& state = _model->state();
    const access_roster::OwnerRow owner = access_roster::ownerRow(_model->leaderName());
    const QList<TeamMemberAccess> roster = state.roster.valueOr();
    const QStringList lines = whoCanSeeLines();
    QPointer<DocumentsPage> self(this);
    const OverlayContent<bool> content
        = [owner, roster, lines](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(body, column, 10);
        auto row = [body, column](const QString& initial, const QString& label) {
            auto* line = new QHBoxLayout;
            access_roster::AvatarStack one;
            one.initials << initial;
            line->addWidget(new AvatarStackView(one, body));
            Zoom::addSpacing(body, line, 12);
            line->addWidget(new KitLabel(label, KitText::body, ink(&AppTheme::txtPrimary), body), 1);
            column->addLayout(line);
        };
        row(owner.initial, owner.label);
        for (const TeamMemberAccess& member : roster)
            row(access_roster::initialOf(member.displayName()), member.displayName());
        // The state line, when there is one, sits before the note.
        if (lines.size() >= 2 + roster.size() + 1)
            column->addWidget(new KitLabel(
                lines.at(1 + roster.size()), KitText::small, ink(&AppTheme::txtSecondary), body));
        column->addWidget(new ElegantDivider(0.06, body));
        column->addWidget(new KitLabel(lines.constLast(), KitText::small, ink(&AppTheme::txtTertiary), body));
        auto* manage = new TextActionButton(QStringLiteral("Manage team permissions"), body);
        QObject::connect(manage, &TextActionButton::activated, body, [closer] { closer.close(true); });
        column->addWidget(manage, 0, Qt::AlignLeft);
        return body;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Who can see this");
    runDetached([](QPointer<DocumentsPage> self, OverlayContent<bool> content,
                    ElegantSheetOptions options) -> QCoro::Task<> {
        const std::optional<bool> manage = co_await showElegantSheet<bool>(self.data(), content, options);
        if (!self || manage != true)
            co_return;
        QTimer::singleShot(0, self.data(), [self] {
            if (!self)
                return;
            Router* router = routerFor(self);
            if (router)
                runDetached(router->push(QStringLiteral("/team")));
        });
    }(self, content, options));
}
