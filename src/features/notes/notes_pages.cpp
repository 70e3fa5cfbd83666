#include "features/notes/notes_pages.h"

#include "base/async.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "shell/app_scaffold.h"
#include "ui/composer/composer_clearance.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/markdown_plain_text.h"
#include "ui/memory_review/memory_review_sheet.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QRgb notesAccent = AppTheme::primary;
constexpr int holdMs = 500;

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

KitLabel* secondary(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
}

void leavePage(QWidget* page, const NotesServices& services, const QString& fallback)
{
    if (services.leave) {
        services.leave(fallback);
        return;
    }
    Router* router = Router::of(page);
    if (!router)
        return;
    router->runUnasked([router, fallback] { router->backOr(fallback); });
}

NotesServices withPageDefaults(NotesServices s, QWidget* page)
{
    s.presenter = s.presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.push) {
        s.push = [guard](QString location) {
            if (Router* router = guard ? Router::of(guard) : nullptr)
                runDetached(router->push(location));
        };
    }
    if (!s.replace) {
        // A note found to be a playbook replaces itself once it loaded: only
        // while it is still the page shown, never after Back left it.
        s.replace = [guard](QString location) {
            if (Router* router = guard && guard->isVisible() ? Router::of(guard) : nullptr)
                router->runUnasked([router, location] { router->replace(location); });
        };
    }
    if (!s.unsavedChanges) {
        s.unsavedChanges = [guard](QString title, QString message) {
            return showElegantUnsavedChanges(guard, message, title);
        };
    }
    return s;
}

// The painted note card: title (and the lock of a private note), preview,
// up to three tags and the age; a selected card has the accent border. The
// preview is the content's plain text, cut as Note::contentPreview cuts.
struct NoteRowPainter {
    const QWidget* context;
    bool selecting = false;
    std::function<bool(const QString&)> isSelected;
    mutable QHash<QString, QString> previews; // by the content's markdown

    QString preview(const Note& note) const
    {
        auto it = previews.constFind(note.content);
        if (it == previews.cend())
            it = previews.insert(note.content, Note::previewOf(markdown_plain::previewText(note.content)));
        return *it;
    }

    static constexpr int padding = 16;
    static constexpr int gap = 12;

    int height(const Note& note, int width) const
    {
        Q_UNUSED(width);
        Q_UNUSED(note);
        const qreal title = KitPaint::lineHeight(context, KitText::subtitle);
        const qreal preview = KitPaint::lineHeight(context, KitText::small) * 2;
        const qreal meta = KitPaint::lineHeight(context, KitText::captionLight) + 8;
        return int(padding * 2 + title + 4 + preview + 8 + meta) + gap;
    }

    void paint(QPainter& p, const QRect& rect, const Note& note) const
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = selecting && isSelected && isSelected(note.id);
        const QRectF card = QRectF(rect).adjusted(16, 0, -16, -gap);
        const QColor accent = QColor::fromRgba(notesAccent);
        p.setPen(selected ? QPen(accent, 2) : QPen(AppTheme::bdrLight(context), 1));
        p.setBrush(selected ? AppTheme::withAlpha(accent, 0.1) : AppTheme::bgCard(context));
        p.drawPath(KitPaint::roundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8));
        qreal x = card.left() + padding;
        qreal right = card.right() - padding;
        qreal y = card.top() + padding;
        if (selecting) {
            KitIcons::paint(p, QRectF(x, y, 20, 20), selected ? KitIcon::checkCircleFilled : KitIcon::circle,
                selected ? accent : AppTheme::txtSecondary(context));
            x += 28;
        }
        const qreal width = right - x;
        qreal titleWidth = width - (note.isPrivate ? 24 : 0);
        KitPaint::drawText(p, context, KitText::subtitle, note.title, QPointF(x, y), titleWidth,
            AppTheme::txtPrimary(context), 1);
        if (note.isPrivate)
            KitIcons::paint(
                p, QRectF(right - 16, y + 2, 16, 16), KitIcon::lock, AppTheme::txtSecondary(context));
        y += KitPaint::lineHeight(context, KitText::subtitle) + 4;
        KitPaint::drawText(p, context, KitText::small, preview(note), QPointF(x, y), width,
            AppTheme::txtSecondary(context), 2);
        y += KitPaint::lineHeight(context, KitText::small) * 2 + 8;
        qreal chipX = x;
        const QString age = note.formattedCreatedAt();
        const qreal ageWidth = KitPaint::textWidth(context, KitText::captionLight, age);
        for (const QString& tag : note.tags.mid(0, 3)) {
            const qreal w = KitPaint::textWidth(context, KitText::captionLight, tag) + 16;
            if (chipX + w > right - ageWidth - 8)
                break;
            const QRectF chip(chipX, y, w, KitPaint::lineHeight(context, KitText::captionLight) + 4);
            p.setPen(QPen(AppTheme::withAlpha(accent, 0.3), 1));
            p.setBrush(AppTheme::withAlpha(accent, 0.1));
            p.drawPath(KitPaint::roundedRect(chip, 12));
            KitPaint::drawText(p, context, KitText::captionLight, tag, QPointF(chipX + 8, y + 2), w - 16,
                AppTheme::isDark(context) ? accent.lighter(160) : accent, 1);
            chipX += w + 6;
        }
        KitPaint::drawText(p, context, KitText::captionLight, age, QPointF(right - ageWidth, y + 2), ageWidth,
            AppTheme::txtSecondary(context), 1);
        p.restore();
    }
};

NotesServices withDetailsDialog(NotesServices s, QWidget* page)
{
    if (s.askNoteDetails)
        return s;
    const QPointer<QWidget> guard(page);
    s.askNoteDetails = [guard](NoteDetails start) -> QCoro::Task<std::optional<NoteDetails>> {
        const OverlayContent<NoteDetails> content
            = [start](const OverlayCloser<NoteDetails>& closer) -> QWidget* {
            auto* face = new QWidget;
            auto* column = new QVBoxLayout(face);
            auto* title = new ElegantTextField;
            title->setLabel(QStringLiteral("Title"));
            title->setHint(QStringLiteral("Enter note title"));
            title->setText(start.title);
            auto* tags = new ElegantTextField;
            tags->setLabel(QStringLiteral("Tags (comma separated)"));
            tags->setHint(QStringLiteral("work, ideas, important"));
            tags->setText(start.tags.join(QStringLiteral(", ")));
            auto* isPrivate = new ElegantSwitch(start.isPrivate, QStringLiteral("Private note"));
            QObject::connect(isPrivate, &ElegantSwitch::toggled, isPrivate, &ElegantSwitch::setValue);
            auto* buttons = new QHBoxLayout;
            auto* cancel = new TextActionButton(QStringLiteral("Cancel"));
            auto* save = new CleanButton(QStringLiteral("Save Note"));
            buttons->addStretch(1);
            buttons->addWidget(cancel);
            buttons->addWidget(save);
            column->addWidget(title);
            column->addWidget(tags);
            column->addWidget(isPrivate);
            column->addLayout(buttons);
            QObject::connect(cancel, &TextActionButton::activated, face, [closer] { closer.dismiss(); });
            QObject::connect(save, &CleanButton::activated, face, [closer, title, tags, isPrivate] {
                NoteDetails details;
                details.title = title->text().trimmed();
                details.tags = NoteDetailViewModel::splitTags(tags->text());
                details.isPrivate = isPrivate->value();
                closer.close(details);
            });
            title->setFocus();
            return face;
        };
        ElegantSheetOptions sheet;
        sheet.title = QStringLiteral("Note Details");
        co_return co_await showElegantSheet<NoteDetails>(guard, content, sheet);
    };
    return s;
}

// A tag of the read view: the tag in the notes accent on a 10 % tint of it
// with a 30 % border, rounded 16 pixels (as the tags of the list's cards).
QColor noteTagText(const QWidget* context)
{
    const QColor accent = QColor::fromRgba(notesAccent);
    return AppTheme::isDark(context) ? accent.lighter(160) : accent;
}

QWidget* noteTagChip(const QString& tag)
{
    CardStyle style { KitInsets::symmetric(10, 4), 16, ElegantElevation::flat, fixedInk(notesAccent, 0.1) };
    style.accentBorderAlpha = 0.3;
    auto* chip = new ElegantCard(style);
    chip->setAccentColour(QColor::fromRgba(notesAccent));
    chip->setChild(new KitLabel(tag, KitText::captionLight, ink(&noteTagText)));
    return chip;
}

} // namespace

// --- NotesPage

NotesPage::NotesPage(NotesServices services, QWidget* parent)
    : QWidget(parent)
    , _services(withPageDefaults(std::move(services), this))
    , _model(new NotesListViewModel(_services, this))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 0, 8, 0, 0);
    Zoom::setSpacing(body, column, 8);
    auto* searchRow = new QWidget;
    auto* searchLine = new QHBoxLayout(searchRow);
    Zoom::setMargins(searchRow, searchLine, 16, 0, 16, 0);
    _search = new ElegantTextField;
    _search->setHint(QStringLiteral("Search notes..."));
    _search->setPrefixIcon(KitIcon::search);
    Zoom::setMaximumWidth(_search, 1280);
    searchLine->addWidget(_search);
    auto* clear = new ElegantIconButton(KitIcon::close, QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("clearSearch"));
    searchLine->addWidget(clear);
    column->addWidget(searchRow);
    _listColumn = new QVBoxLayout;
    column->addLayout(_listColumn, 1);

    // The kit's glyphs: this build ships no note or delete artwork.
    _newNote = new ElegantIconButton(KitIcon::messageSquarePlus, QStringLiteral("New note"));
    _delete = new ElegantIconButton(KitIcon::trash, QStringLiteral("Delete"));
    AppScaffoldOptions options;
    options.showBack = true;
    options.actions = { _newNote, _delete };
    options.onBack = [this] { back(); };
    PageIntroContent intro;
    intro.id = QStringLiteral("notes");
    intro.eyebrow = QStringLiteral("What are your");
    intro.title = QStringLiteral("Notes");
    intro.description
        = QStringLiteral("Free-form notes — things you want me to remember without being a Playbook rule.");
    intro.examples
        = QStringLiteral("\"Met Jorrin at the Coimbatore rally — said his union has 800 members\" or \"Daily "
                         "egg yield is dropping in Shed 3, monitor for a week.\"");
    options.introCard = intro;
    _context = new ContextualListView(body, ContextualListContent {});
    _scaffold = AppScaffold::fill(this, QStringLiteral("Notes"), _context, options);

    connect(_search, &ElegantTextField::textChanged, _model, &NotesListViewModel::setSearchText);
    connect(clear, &ElegantIconButton::activated, this, [this] { _search->setText(QString()); });
    connect(_newNote, &ElegantIconButton::activated, _model, &NotesListViewModel::createNote);
    connect(_delete, &ElegantIconButton::activated, _model, &NotesListViewModel::deleteSelected);
    connect(_model, &ViewModel::changed, this, &NotesPage::render);
    _hold.setSingleShot(true);
    _hold.setInterval(holdMs);
    connect(&_hold, &QTimer::timeout, this, [this] {
        if (_list && _pressedRow >= 0 && _pressedRow < _list->items().size())
            _model->longPress(_list->items()[_pressedRow]);
        _pressedRow = -1;
    });
    // Escape clears or closes what has the focus (the search's text, then
    // the selection) and never leaves the page; the back step does that.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        const bool inSearch = focus && (focus == _search || _search->isAncestorOf(focus));
        if (inSearch && !_search->text().isEmpty()) {
            _search->setText(QString());
            return;
        }
        _model->handleBack();
    });
    render();
}

void NotesPage::back()
{
    if (_model->handleBack())
        return;
    leavePage(this, _services, QStringLiteral("/home"));
}

bool NotesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (!_list || watched != _list->listView()->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex index = _list->listView()->indexAt(mouse->position().toPoint());
            _pressedRow = index.isValid() ? index.row() : -1;
            if (_pressedRow >= 0)
                _hold.start();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (_hold.isActive()) {
            _hold.stop();
        } else if (_pressedRow < 0) {
            // The hold fired: this release ends the long press, not a tap.
            return true;
        }
        break;
    case QEvent::MouseMove:
        break;
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const QModelIndex index = _list->listView()->indexAt(menuEvent->pos());
        if (!index.isValid())
            return true;
        const Note note = _list->items().value(index.row());
        QMenu menu(this);
        menu.addAction(QStringLiteral("Select"), this, [this, note] { _model->longPress(note); });
        menu.exec(menuEvent->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void NotesPage::rebuildList()
{
    _listKey = _model->listKey();
    if (_list) {
        _listColumn->removeWidget(_list);
        _list->deleteLater();
    }
    const QPointer<NotesListViewModel> model(_model);
    auto fetch = [model](int page, int limit) -> QCoro::Task<PaginatedResponse<Note>> {
        if (!model)
            co_return PaginatedResponse<Note> {};
        co_return co_await model->fetchPage(page, limit);
    };
    auto painter = std::make_shared<NoteRowPainter>();
    painter->context = this;
    painter->isSelected = [model](const QString& id) { return model && model->isSelected(id); };
    const QPointer<NotesPage> self(this);
    auto paint
        = [painter, model](QPainter& p, const QRect& rect, const Note& note, int, const PagedRowState&) {
              painter->selecting = model && model->state().selectionMode;
              painter->paint(p, rect, note);
          };
    auto height = [painter](const Note& note, int, int width) { return painter->height(note, width); };
    PaginatedListSettings settings;
    settings.pageSize = NotesListViewModel::pageSize;
    settings.skeletonCount = 6;
    auto* list = new PaginatedListView<Note>(fetch, paint, height, settings);
    list->setSkeletonBuilder([] { return new ElegantRowSkeleton(3, { 1.0, 1.0, 0.7 }); });
    list->setRowNamer(
        [](const Note& note) { return note.title.isEmpty() ? note.content.left(80) : note.title; });
    list->setErrorBuilder([](std::exception_ptr error, std::function<void()> retry) -> QWidget* {
        const FriendlyError friendly = translateError(error, QStringLiteral("your notes"));
        auto* view = new FriendlyErrorView(FriendlyErrorContent { friendly.title, friendly.message });
        QObject::connect(view, &FriendlyErrorView::retryRequested, view, [retry] { retry(); });
        return view;
    });
    if (_model->state().query.isEmpty()) {
        auto* create = new CleanButton(QStringLiteral("Create note"));
        connect(create, &CleanButton::activated, _model, &NotesListViewModel::createNote);
        list->setEmptyState(new ElegantEmptyState(
            { QStringLiteral("No notes yet"), QStringLiteral("Create your first note to get started."),
                KitIcon::fileText },
            create));
    } else {
        list->setEmptyState(new ElegantEmptyState({ QStringLiteral("No notes found"),
            QStringLiteral("Try adjusting your search terms."), KitIcon::search }));
    }
    list->setOnItemsLoaded([model](const QList<Note>& items) {
        if (model)
            model->onItemsLoaded(items);
    });
    connect(list, &PaginatedListBase::rowActivated, this, [this](int index) {
        if (_list && index >= 0 && index < _list->items().size())
            _model->tap(_list->items()[index]);
    });
    list->listView()->viewport()->installEventFilter(this);
    _list = list;
    _listColumn->addWidget(list, 1);
}

void NotesPage::render()
{
    const NotesListState& state = _model->state();
    if (!_list || _listKey != _model->listKey())
        rebuildList();
    else if (_list)
        _list->listView()->viewport()->update();
    // The assistant's view follows the loaded notes only (not every keystroke).
    if (_snapshotNotes.constData() != state.loadedNotes.constData()
        || _snapshotNotes.size() != state.loadedNotes.size() || !_snapshotSet) {
        _snapshotNotes = state.loadedNotes;
        _snapshotSet = true;
        ContextualListContent content;
        content.source = QStringLiteral("notes.list");
        content.moduleId = QStringLiteral("notes.list");
        content.title = QStringLiteral("Notes");
        content.envelopeKey = QStringLiteral("notes");
        const Json listed = NotesListViewModel::snapshotContent(state.loadedNotes);
        if (const Json* notes = json::find(listed, "notes"); notes && notes->is_array()) {
            for (const Json& item : *notes)
                content.items << item;
        }
        content.summary = NotesListViewModel::snapshotSummary(int(state.loadedNotes.size()));
        content.emptySummary = NotesListViewModel::snapshotSummary(0);
        _context->setContent(content);
    }
    _scaffold->setTitle(_model->title());
    applyActions();
    if (auto* clear = findChild<ElegantIconButton*>(QStringLiteral("clearSearch")))
        clear->setVisible(!state.searchText.isEmpty());
}

void NotesPage::applyActions()
{
    const NotesListState& state = _model->state();
    _scaffold->setActionShown(_newNote, !state.selectionMode);
    _scaffold->setActionShown(_delete, state.selectionMode);
    _delete->setEnabled(!state.deleting);
}

// --- NoteDetailPage

NoteDetailPage::NoteDetailPage(QString noteId, NotesServices services, QWidget* parent)
    : QWidget(parent)
    , _services(withDetailsDialog(withPageDefaults(std::move(services), this), this))
    , _model(new NoteDetailViewModel(std::move(noteId), _services, this))
{
    _faces = new QStackedWidget;
    auto* skeleton = new ElegantRowSkeleton(8, { 0.4, 1, 1, 1, 1, 1, 1, 0.3 });
    _faces->addWidget(skeleton);
    _editor = new QPlainTextEdit;
    _editor->setPlaceholderText(QStringLiteral("Start writing..."));
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->document()->setDocumentMargin(16);
    _faces->addWidget(_editor);
    _reading = new QWidget;
    _readColumn = new QVBoxLayout(_reading);
    Zoom::setMargins(_reading, _readColumn, 16, 16, 16, 16);
    _faces->addWidget(_reading);

    _save = new ElegantIconButton(KitIcon::check, QStringLiteral("Save note"));
    _edit = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Edit"));
    _deleteButton = new ElegantIconButton(KitIcon::trash, QStringLiteral("Delete"));
    AppScaffoldOptions options;
    options.showBack = true;
    options.actions = { _save, _edit, _deleteButton };
    const QPointer<NoteDetailPage> self(this);
    options.onBack = [self] {
        if (!self)
            return;
        if (Router* router = Router::of(self))
            router->backOr(QStringLiteral("/notes"));
    };
    // The editor and the read card keep clear of the floating composer on
    // narrow windows: the clearance below them, plus their own 16 pixels.
    _clearance = new ComposerClearance(_faces);
    _scaffold = AppScaffold::fill(this, _model->pageTitle(), _clearance, options);

    connect(_editor, &QPlainTextEdit::textChanged, _model,
        [this] { _model->setContent(_editor->toPlainText()); });
    connect(_save, &ElegantIconButton::activated, _model, &NoteDetailViewModel::saveNote);
    connect(_edit, &ElegantIconButton::activated, _model, &NoteDetailViewModel::startEditing);
    connect(_deleteButton, &ElegantIconButton::activated, _model, &NoteDetailViewModel::deleteNote);
    connect(_model, &ViewModel::changed, this, &NoteDetailPage::render);
    render();
    installScreenContext(this);
    _model->start();
}

const Note* NoteDetailPage::entity() const
{
    return _model->state().note ? &*_model->state().note : nullptr;
}

Json NoteDetailPage::serialize(const Note&) const
{
    return _model->snapshotContent().value_or(Json::object());
}

void NoteDetailPage::applyActions()
{
    const NoteDetailState& state = _model->state();
    const bool readCard = !state.editing && !_model->isNew() && state.note.has_value();
    _scaffold->setActionShown(_save, state.editing);
    _save->setEnabled(!state.saving());
    _scaffold->setActionShown(_edit, readCard);
    _scaffold->setActionShown(_deleteButton, readCard);
}

NoteDetailPage::~NoteDetailPage() = default;

void NoteDetailPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const QPointer<NoteDetailViewModel> model(_model);
    const bool registered = _leaveCheck.shown(this, [model]() -> QCoro::Task<bool> {
        if (!model)
            co_return true;
        co_return co_await model->mayLeave();
    });
    if (registered && _model->isNew())
        _editor->setFocus();
}

void NoteDetailPage::render()
{
    const NoteDetailState& state = _model->state();
    _scaffold->setTitle(_model->pageTitle());
    applyActions();
    if (state.loading()) {
        _faces->setCurrentIndex(0);
        return;
    }
    if (state.editing) {
        if (_editor->toPlainText() != state.content)
            _editor->setPlainText(state.content);
        _faces->setCurrentIndex(1);
        return;
    }
    clearLayout(_readColumn);
    if (!state.note) {
        _readColumn->addWidget(new KitLabel(QStringLiteral("Note not found")), 0, Qt::AlignCenter);
    } else {
        const Note& note = *state.note;
        auto* card = new ElegantCard;
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        Zoom::setMargins(body, column, 0, 0, 0, 0);
        Zoom::setSpacing(body, column, 8);
        auto* titleLine = new QHBoxLayout;
        titleLine->addWidget(new KitLabel(note.title, KitText::figure), 1);
        if (note.isPrivate) {
            auto* lock = new KitIconView(KitIcon::lock, 20, ink(&AppTheme::txtSecondary));
            lock->setObjectName(QStringLiteral("privateIcon"));
            lock->setToolTip(QStringLiteral("Private"));
            titleLine->addWidget(lock, 0, Qt::AlignVCenter);
        }
        column->addLayout(titleLine);
        column->addWidget(secondary(QStringLiteral("Created ") + note.formattedCreatedAt()));
        if (!note.tags.isEmpty()) {
            auto* tags = new QWidget;
            tags->setObjectName(QStringLiteral("noteTags"));
            auto* flow = new KitFlowLayout(tags, ZoomScope::px(this, 8), ZoomScope::px(this, 8));
            flow->setContentsMargins(0, 0, 0, 0);
            for (const QString& tag : note.tags)
                flow->addWidget(noteTagChip(tag));
            column->addWidget(tags);
        }
        column->addWidget(new KitLabel(note.content));
        card->setChild(body);
        _readColumn->addWidget(card);
    }
    _readColumn->addStretch(1);
    _faces->setCurrentIndex(2);
}

// --- MemoryPage

MemoryPage::MemoryPage(NotesServices services, QWidget* parent)
    : QWidget(parent)
    , _services(withPageDefaults(std::move(services), this))
{
    const QPointer<QWidget> guard(this);
    if (!_services.reviewCapture) {
        DioClient* client = _services.http();
        _services.reviewCapture
            = [guard, client](MemoryNote item) -> QCoro::Task<std::optional<MemoryDecision>> {
            MemoryReviewSheet::Inputs inputs;
            inputs.id = item.id;
            inputs.title = item.title;
            inputs.captureText = item.content;
            const MemoryReviewCalls calls = MemoryReviewCalls::live(client);
            const std::optional<MemoryReviewResult> result
                = co_await showMemoryReviewSheet(guard, inputs, calls);
            if (!result)
                co_return std::nullopt;
            co_return *result == MemoryReviewResult::approved ? MemoryDecision::kept
                                                              : MemoryDecision::discarded;
        };
    }
    if (!_services.showBrief) {
        _services.showBrief = [guard](MemoryNote item) -> QCoro::Task<> {
            const OverlayContent<bool> content = [item](const OverlayCloser<bool>&) -> QWidget* {
                auto* face = new QWidget;
                auto* column = new QVBoxLayout(face);
                column->addWidget(new KitLabel(item.content));
                Zoom::addSpacing(face, column, 16);
                auto* hint
                    = new KitLabel(memory_rows::briefHint, KitText::small, ink(&AppTheme::txtSecondary));
                column->addWidget(hint);
                return face;
            };
            ElegantSheetOptions sheet;
            sheet.title = item.title;
            sheet.scrollable = true;
            co_await showElegantSheet<bool>(guard, content, sheet);
        };
    }
    if (!_services.editRule) {
        const NotesServices base = _services;
        _services.editRule = [guard, base](MemoryNote item) -> QCoro::Task<bool> {
            const OverlayContent<bool> content = [item, base](const OverlayCloser<bool>& closer) -> QWidget* {
                auto* face = new QWidget;
                auto* model = new RuleSheetViewModel(
                    item, base, [closer] { closer.close(true); }, face);
                auto* column = new QVBoxLayout(face);
                column->addWidget(secondary(QStringLiteral("Title")));
                auto* title = new ElegantTextField;
                title->setText(item.title);
                column->addWidget(title);
                column->addWidget(secondary(QStringLiteral("What I should keep in mind")));
                auto* text = new QPlainTextEdit(item.content);
                Zoom::setMinimumHeight(text, 96);
                column->addWidget(text);
                auto* error = new KitLabel(QString(), KitText::small, ink(&AppTheme::warningClr));
                column->addWidget(error);
                auto* buttons = new QHBoxLayout;
                auto* forget = new TextActionButton(QStringLiteral("Forget"));
                auto* save = new CleanButton(QStringLiteral("Save"));
                buttons->addWidget(forget);
                buttons->addStretch(1);
                buttons->addWidget(save);
                column->addLayout(buttons);
                QObject::connect(title, &ElegantTextField::textChanged, model, &RuleSheetViewModel::setTitle);
                QObject::connect(text, &QPlainTextEdit::textChanged, model,
                    [model, text] { model->setContent(text->toPlainText()); });
                QObject::connect(save, &CleanButton::activated, model, &RuleSheetViewModel::save);
                QObject::connect(forget, &TextActionButton::activated, model, &RuleSheetViewModel::forget);
                QObject::connect(model, &ViewModel::changed, face, [model, error, save, forget] {
                    error->setText(model->state().errorText.value_or(QString()));
                    error->setVisible(model->state().errorText.has_value());
                    save->setEnabled(!model->state().busy);
                    forget->setEnabled(!model->state().busy);
                });
                error->setVisible(false);
                return face;
            };
            ElegantSheetOptions sheet;
            sheet.title = QStringLiteral("Rule details");
            const std::optional<bool> result = co_await showElegantSheet<bool>(guard, content, sheet);
            co_return result.value_or(false);
        };
    }
    if (!_services.showHistory) {
        const NotesServices base = _services;
        _services.showHistory = [guard, base](MemoryNote item) -> QCoro::Task<> {
            const OverlayContent<bool> content = [item, base](const OverlayCloser<bool>&) -> QWidget* {
                auto* entries = new QWidget;
                auto* column = new QVBoxLayout(entries);
                column->setContentsMargins(0, 0, 0, 0);
                auto* face = new LoadFaces(entries);
                auto* model = new HistorySheetViewModel(item.id, base, face);
                auto* skeleton = new QWidget;
                auto* skeletonRows = new QVBoxLayout(skeleton);
                skeletonRows->setContentsMargins(0, 0, 0, 0);
                skeletonRows->addWidget(new ElegantRowSkeleton(2));
                skeletonRows->addWidget(new ElegantRowSkeleton(2));
                skeletonRows->addStretch(1);
                face->setLoadingFace(skeleton);
                face->setEmptyContent(
                    { QStringLiteral("I don't have earlier versions for this one."), {}, KitIcon::none, {} });
                QObject::connect(face, &LoadFaces::retryRequested, model, &HistorySheetViewModel::load);
                QObject::connect(model, &ViewModel::changed, face, [model, column, face] {
                    const HistorySheetState& s = model->state();
                    const QList<MemoryHistoryEntry> entries = s.entries.valueOr();
                    if (!s.entries.isLoaded() || entries.isEmpty()) {
                        face->show(s.entries, entries.isEmpty());
                        return;
                    }
                    clearLayout(column);
                    for (const MemoryHistoryEntry& entry : entries) {
                        auto* card = new ElegantCard;
                        if (entry.current)
                            card->setAccentColour(QColor::fromRgba(AppTheme::accent));
                        auto* body = new QWidget;
                        auto* lines = new QVBoxLayout(body);
                        lines->setContentsMargins(0, 0, 0, 0);
                        if (!entry.title.isEmpty())
                            lines->addWidget(new KitLabel(entry.title, KitText::subtitle));
                        lines->addWidget(new KitLabel(entry.content, KitText::small));
                        auto* spanLine = new QHBoxLayout;
                        if (entry.current)
                            spanLine->addWidget(
                                new ElegantToneChip(QStringLiteral("Current"), ElegantTone::neutral, true));
                        spanLine->addWidget(
                            new KitLabel(memory_rows::formatSpan(entry),
                                entry.current ? KitText::captionSemiBold : KitText::captionLight,
                                entry.current ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary)),
                            1);
                        lines->addLayout(spanLine);
                        card->setChild(body);
                        column->addWidget(card);
                    }
                    face->showContent();
                });
                model->load();
                return face;
            };
            ElegantSheetOptions sheet;
            sheet.title = QStringLiteral("Earlier versions");
            sheet.scrollable = true;
            co_await showElegantSheet<bool>(guard, content, sheet);
        };
    }
    _model = new MemoryViewModel(_services, this);

    _content = new QWidget;
    _column = new QVBoxLayout(_content);
    Zoom::setMargins(_content, _column, 0, 16, 0, 24);
    Zoom::setSpacing(_content, _column, 8);
    _search = new KitTextController(this);
    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = QStringLiteral("Search your memory");
    bar.wideBreakpoint = 640;
    bar.embedded = true; // in line with the rows below, not a card of its own
    _searchBox = new ElegantListControls(bar);
    connect(_search, &KitTextController::textChanged, _model, &MemoryViewModel::setSearchText);

    auto* outer = new QWidget;
    auto* outerColumn = new QVBoxLayout(outer);
    Zoom::setMargins(outer, outerColumn, 16, 16, 16, 0);
    outerColumn->addWidget(_searchBox);
    auto* placeholder = new QWidget;
    auto* blocks = new QVBoxLayout(placeholder);
    Zoom::setMargins(placeholder, blocks, 0, 16, 0, 24);
    Zoom::setSpacing(placeholder, blocks, 8);
    for (int i = 0; i < 3; ++i) {
        auto* block = new ElegantCard(
            CardStyle { KitInsets::all(0), 6, ElegantElevation::flat, ink(&AppTheme::bgSecondary) });
        Zoom::setFixedHeight(block, 56);
        blocks->addWidget(block);
    }
    blocks->addStretch(1);
    _faces = new LoadFaces(_content);
    _faces->setLoadingFace(placeholder);
    _faces->setEmptyContent({ QStringLiteral("I haven't gathered much yet."),
        QStringLiteral("As you chat with me and I watch your subjects, this will fill up."),
        KitIcon::lightbulb });
    connect(_faces, &LoadFaces::retryRequested, _model, &MemoryViewModel::reload);
    outerColumn->addWidget(_faces, 1);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    AppScaffold::fill(this, QStringLiteral("Memory"), outer, options);
    connect(_model, &ViewModel::changed, this, &MemoryPage::render);
    render();
    _model->start();
}

void MemoryPage::render()
{
    const MemoryPageState& state = _model->state();
    _searchBox->setVisible(_model->showsSearchControls());
    if (_model->showsSkeleton()) {
        _faces->setLoading();
        return;
    }
    if (state.inventory.hasFailed()) {
        _faces->setFailed(state.inventory.error());
        return;
    }
    if (_model->showsEmptyCard() && !_model->showsNoMatch()) {
        _faces->setPhase(LoadFaces::Phase::empty);
        return;
    }
    clearLayout(_column);
    _faces->showContent();
    if (_model->showsNoMatch()) {
        _column->addWidget(secondary(QStringLiteral("Nothing matches your search.")));
    } else {
        for (const MemorySectionView& section : _model->sections()) {
            Zoom::addSpacing(_content, _column, 8);
            _column->addWidget(new KitLabel(section.title, KitText::title));
            _column->addWidget(secondary(section.subtitle));
            for (const MemoryNote& item : section.items) {
                auto* row = new ElegantCard;
                row->setTappable(true);
                auto* body = new QWidget;
                auto* lines = new QVBoxLayout(body);
                lines->setContentsMargins(0, 0, 0, 0);
                auto* title = new KitLabel(item.title, KitText::subtitle);
                title->setMaxLines(1);
                lines->addWidget(title);
                if (!item.content.isEmpty()) {
                    auto* preview = new KitLabel(
                        memory_rows::flattened(item.content), KitText::small, ink(&AppTheme::txtSecondary));
                    preview->setMaxLines(2);
                    lines->addWidget(preview);
                }
                if (const std::optional<QString> chip = memory_rows::historyChip(item, section.kind)) {
                    const QPointer<MemoryViewModel> model(_model);
                    // The chip takes the click itself, so that it opens the
                    // history and not the row.
                    auto* history = new ElegantToneChip(*chip, ElegantTone::neutral);
                    history->setObjectName(QStringLiteral("historyChip"));
                    history->setTappable(true);
                    connect(history, &ElegantToneChip::activated, history, [model, item] {
                        if (model)
                            model->openHistory(item);
                    });
                    lines->addWidget(history, 0, Qt::AlignLeft);
                }
                row->setChild(body);
                const MemoryRowKind kind = section.kind;
                connect(
                    row, &ElegantCard::activated, _model, [this, item, kind] { _model->open(item, kind); });
                _column->addWidget(row);
            }
        }
    }
    Zoom::addSpacing(_content, _column, 24);
    _column->addStretch(1);
}
