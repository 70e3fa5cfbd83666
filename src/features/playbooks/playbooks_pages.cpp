#include "features/playbooks/playbooks_pages.h"

#include "base/async.h"
#include "features/playbooks/playbook_presentation.h"
#include "shell/app_scaffold.h"
#include "ui/content/playbook_book_view.h"
#include "ui/kit/card_grid.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace pp = playbook_presentation;

namespace {

enum class RowAction { edit, remove };

KitLabel* secondaryText(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
}

// The loading face: `rows` placeholder rows of `lines` lines each.
QWidget* skeletonFace(int rows, int lines)
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, column, 12);
    for (int i = 0; i < rows; ++i)
        column->addWidget(new ElegantRowSkeleton(lines));
    column->addStretch(1);
    return face;
}

// The faces of a page that loads into `content`; a failure offers "Retry",
// which runs `retry` while `context` lives.
LoadFaces* loadFaces(QWidget* content, QWidget* loading, QObject* context, std::function<void()> retry)
{
    auto* faces = new LoadFaces(content);
    faces->setLoadingFace(loading);
    faces->setRetryLabel(u"Retry"_s);
    QObject::connect(faces, &LoadFaces::retryRequested, context, std::move(retry));
    return faces;
}

QWidget* chipsOf(const QStringList& labels, ElegantTone tone = ElegantTone::neutral)
{
    auto* box = new QWidget;
    auto* flow = new KitFlowLayout(box, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& label : labels)
        flow->addWidget(new ElegantToneChip(label, tone));
    return box;
}

QList<QWidget*> chipWidgets(const QStringList& labels)
{
    QList<QWidget*> out;
    for (const QString& label : labels)
        out << new ElegantToneChip(label, ElegantTone::neutral);
    return out;
}

} // namespace

// ---- the setup page ----

PlaybooksSetupPage::PlaybooksSetupPage(PlaybooksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new PlaybooksSetupViewModel(_services, this))
{
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    Zoom::setMargins(content, outer, 16, 16, 16, 24);
    Zoom::setSpacing(content, outer, 12);
    _search = new KitTextController(this);
    connect(_search, &KitTextController::textChanged, _model, &PlaybooksSetupViewModel::setSearchText);
    auto* controlsBox = new QWidget;
    auto* controlsColumn = new QVBoxLayout(controlsBox);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(controlsBox);
    auto* list = new QWidget;
    _column = new QVBoxLayout(list);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(list, _column, 12);
    _faces = loadFaces(list, skeletonFace(4, 2), _model, [model = _model] { model->load(); });
    outer->addWidget(_faces);
    outer->addStretch(1);

    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = u"Search playbooks"_s;
    bar.wideBreakpoint = 640;
    auto* browse = new TextActionButton(u"Browse library"_s);
    connect(browse, &TextActionButton::activated, _model, &PlaybooksSetupViewModel::openLibrary);
    bar.actions = { browse };
    auto* add = new PrimaryButton(u"New playbook"_s);
    connect(add, &PrimaryButton::activated, _model, &PlaybooksSetupViewModel::summonAdd);
    bar.primaryAction = add;
    _controls = new ElegantListControls(bar);
    controlsColumn->addWidget(_controls);

    ElegantEmptyState::Content empty;
    empty.title = u"I haven't learned any playbooks yet"_s;
    empty.body = u"I'll capture playbooks as you tell me things, like \"I prefer email over "
                 u"Slack\" or \"Never schedule before 10 AM\". Or tap below and tell me one now."_s;
    empty.icon = KitIcon::lightbulb;
    auto* emptyActions = new QWidget;
    auto* emptyButtons = new QHBoxLayout(emptyActions);
    emptyButtons->setContentsMargins(0, 0, 0, 0);
    auto* addFirst = new PrimaryButton(u"Add a playbook"_s);
    connect(addFirst, &PrimaryButton::activated, _model, &PlaybooksSetupViewModel::summonAdd);
    auto* browseLibrary = new TextActionButton(u"Browse the playbook library"_s);
    connect(browseLibrary, &TextActionButton::activated, _model, &PlaybooksSetupViewModel::openLibrary);
    emptyButtons->addWidget(addFirst);
    emptyButtons->addWidget(browseLibrary);
    _faces->setEmptyContent(empty);
    _faces->setEmptyAction(emptyActions);

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.introCard = PageIntroContent {
        u"profile.playbooks"_s, u"Playbooks"_s,
        u"Playbooks and preferences I follow across our conversations. Things you'd tell a new EA on day one."_s,
        u"What are"_s,
        u"\"Never schedule meetings before 11am\" or \"Never quote prices to vendors I haven't worked with before.\""_s
    };
    AppScaffold::fill(this, u"What I know about you"_s, content, options);
    connect(_model, &ViewModel::changed, this, &PlaybooksSetupPage::render);
    render();
    _model->start();
}

void PlaybooksSetupPage::renderControls()
{
    // A keystroke changes neither: setting the same filter again would lay
    // the whole page out.
    const std::pair<bool, std::optional<QString>> shown { _model->headerShown(), _model->state().category };
    if (_controlsFor == shown)
        return;
    _controlsFor = shown;
    ListControlsDropdown categories;
    categories.label = _model->categoryLabel();
    categories.options << ListControlsOption { QVariant(), u"All categories"_s, KitIcon::none,
        !_model->state().category };
    for (const QString& key : pp::bucketKeys())
        categories.options << ListControlsOption { key, pp::sectionTitle(key), KitIcon::none,
            _model->state().category == key };
    const QPointer<PlaybooksSetupViewModel> model(_model);
    categories.onSelected = [model](const QVariant& value) {
        if (model)
            model->setCategory(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    };
    _controls->setFilters({ categories });
    _controls->setVisible(_model->headerShown());
}

void PlaybooksSetupPage::render()
{
    renderControls();
    const PlaybooksSetupState& state = _model->state();
    if (state.sections.isLoaded() && !_model->isEmpty()) {
        if (_builtVersion != state.version)
            buildSections();
        applyFilter();
    }
    _faces->show(state.sections, _model->isEmpty());
}

void PlaybooksSetupPage::buildSections()
{
    KitLayouts::clear(_column);
    _built.clear();
    _builtVersion = _model->state().version;
    // Headers and cards are made once and placed by the grid; a search
    // shows, hides and orders them without a layout pass over the page.
    _grid = new CardGrid;
    _grid->setSpacing(ZoomScope::px(_grid, 12));
    _grid->setColumns(1);
    _column->addWidget(_grid);
    int next = 0;
    const auto place = [this, &next](QWidget* widget) {
        _grid->addCard(widget);
        return next++;
    };
    auto* none = secondaryText(u"No playbooks match your search or filter."_s);
    none->setAlignment(Qt::AlignHCenter);
    _noMatch = none;
    _noMatchIndex = place(none);
    for (const QString& key : pp::bucketKeys()) {
        const QList<PlaybookNoteEntry> entries = _model->state().sections.valueOr().value(key);
        if (entries.isEmpty())
            continue;
        BuiltSection section;
        section.key = key;
        section.header = new QWidget;
        auto* header = new QHBoxLayout(section.header);
        header->setContentsMargins(0, 0, 0, 0);
        header->addWidget(new ElegantSectionLabel(pp::sectionTitle(key)));
        section.count = new ElegantToneChip(QString::number(entries.size()), ElegantTone::neutral);
        header->addWidget(section.count);
        header->addStretch(1);
        section.headerIndex = place(section.header);
        for (const PlaybookNoteEntry& entry : entries) {
            auto* card = new ElegantCard;
            card->setTappable(true);
            connect(
                card, &ElegantCard::activated, _model, [model = _model, entry] { model->openReader(entry); });
            auto* face = new QWidget;
            auto* row = new QHBoxLayout(face);
            row->setContentsMargins(0, 0, 0, 0);
            auto* lines = new QVBoxLayout;
            lines->addWidget(new KitLabel(pp::rowTitle(entry.note), KitText::subtitle));
            const QString summary = pp::summaryLine(entry.note);
            if (!summary.isEmpty()) {
                auto* line = secondaryText(summary);
                line->setMaxLines(2);
                lines->addWidget(line);
            }
            const QString validity = pp::rowValidity(entry);
            if (!validity.isEmpty())
                lines->addWidget(new KitLabel(validity, KitText::captionLight, ink(&AppTheme::txtTertiary)));
            QStringList chips;
            for (const QString& platform : entry.platforms())
                chips << PlaybookNoteEntry::platformLabel(platform);
            if (const std::optional<QString> subject = pp::subjectLabel(entry))
                chips << *subject;
            if (!chips.isEmpty())
                lines->addWidget(chipsOf(chips));
            row->addLayout(lines, 1);
            auto* more = new ElegantIconButton(KitIcon::ellipsis, u"More"_s);
            const QPointer<PlaybooksSetupViewModel> model(_model);
            connect(more, &ElegantIconButton::activated, this, [model, more, entry] {
                const QList<ElegantPopupItem<RowAction>> items {
                    { RowAction::edit, u"Edit"_s, KitIcon::pencil },
                    { RowAction::remove, u"Remove this playbook"_s, KitIcon::trash, {}, true, {}, false, {},
                        true },
                };
                ElegantPopupOptions options;
                options.align = PopupAlign::end;
                showElegantPopup<RowAction>(
                    more, items,
                    [model, entry](const RowAction& action) {
                        if (!model)
                            return;
                        if (action == RowAction::edit)
                            model->editEntry(entry);
                        else
                            model->deleteEntry(entry);
                    },
                    options);
            });
            row->addWidget(more, 0, Qt::AlignTop);
            card->setChild(face);
            section.rows.append({ entry, card, place(card) });
        }
        _built.append(section);
    }
}

void PlaybooksSetupPage::applyFilter()
{
    QList<int> order;
    for (const BuiltSection& section : _built) {
        QList<int> rows;
        for (const BuiltRow& row : section.rows) {
            if (_model->isVisible(section.key, row.entry))
                rows << row.index;
        }
        if (const QString count = QString::number(rows.size()); section.count->text() != count)
            section.count->setText(count);
        if (rows.isEmpty())
            continue;
        order << section.headerIndex << rows;
    }
    if (order.isEmpty())
        order << _noMatchIndex;
    _grid->showCards(order);
}

// ---- the reader ----

PlaybookReaderPage::PlaybookReaderPage(
    QString id, std::optional<PlaybookNoteEntry> given, PlaybooksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new PlaybookReaderViewModel(std::move(id), std::move(given), _services, this))
{
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _faces = loadFaces(content, skeletonFace(1, 6), _model, [model = _model] { model->load(); });
    AppScaffoldOptions options;
    options.showBack = true;
    _scaffold = AppScaffold::fill(this, _model->title(), _faces, options);
    connect(_model, &ViewModel::changed, this, &PlaybookReaderPage::render);
    render();
    _model->load();
}

void PlaybookReaderPage::render()
{
    _scaffold->setTitle(_model->title());
    const PlaybookReaderState& state = _model->state();
    if (!state.load.isLoaded() || !state.entry) {
        _faces->show(state.load, false);
        return;
    }
    KitLayouts::clear(_column);
    _faces->show(state.load, false);
    const QPointer<PlaybookReaderViewModel> model(_model);
    _column->addWidget(new PlaybookBookView(
        _model->title(), state.entry->note.content, chipWidgets(_model->metaChips()), [model] {
            if (model)
                model->edit();
        }));
}

// ---- the library ----

PlaybookLibraryPage::PlaybookLibraryPage(PlaybooksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new PlaybookLibraryViewModel(_services, this))
{
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    Zoom::setMargins(content, outer, 16, 16, 16, 24);
    Zoom::setSpacing(content, outer, 12);
    _search = new KitTextController(this);
    connect(_search, &KitTextController::textChanged, _model, &PlaybookLibraryViewModel::setSearchText);
    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = u"Search playbooks"_s;
    bar.wideBreakpoint = 640;
    _controls = new ElegantListControls(bar);
    outer->addWidget(_controls);
    auto* list = new QWidget;
    _column = new QVBoxLayout(list);
    _column->setContentsMargins(0, 0, 0, 0);
    const QPointer<PlaybookLibraryViewModel> model(_model);
    _faces = loadFaces(list, skeletonFace(4, 2), _model, [model] {
        if (model)
            model->load(true);
    });
    ElegantEmptyState::Content empty;
    empty.title = u"No playbooks available right now"_s;
    empty.body = u"I couldn't find any playbooks to show. Try again in a moment."_s;
    _faces->setEmptyContent(empty);
    outer->addWidget(_faces);
    outer->addStretch(1);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.introCard = PageIntroContent { u"profile.playbooks.library"_s, u"Playbook library"_s,
        u"Ready-made playbooks for your line of work. Add one and I'll follow it."_s, QString(),
        u"Add \"Restaurant footfall\" and I'll watch for it in every conversation about your business."_s };
    AppScaffold::fill(this, u"Playbook library"_s, content, options);
    connect(_model, &ViewModel::changed, this, &PlaybookLibraryPage::render);
    render();
    _model->load();
}

void PlaybookLibraryPage::render()
{
    const PlaybookLibraryState& state = _model->state();
    ListControlsDropdown verticals;
    verticals.label = _model->verticalFilterLabel();
    verticals.options << ListControlsOption { QVariant(), u"All lines of work"_s, KitIcon::none,
        !state.vertical };
    for (const QString& key : _model->verticalOrder())
        verticals.options << ListControlsOption { key, pp::verticalLabel(key), KitIcon::none,
            state.vertical == key };
    const QPointer<PlaybookLibraryViewModel> model(_model);
    verticals.onSelected = [model](const QVariant& value) {
        if (model)
            model->setVertical(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    };
    _controls->setFilters({ verticals });
    _controls->setVisible(_model->controlsShown());
    const QList<PlaybookLibraryEntry> entries = _model->entries();
    if (!state.entries.isLoaded() || entries.isEmpty()) {
        _faces->show(state.entries, entries.isEmpty());
        return;
    }
    KitLayouts::clear(_column);
    _faces->show(state.entries, false);
    const QList<int> shown = _model->filteredIndexes();
    if (shown.isEmpty()) {
        auto* none = secondaryText(u"No playbooks match your search or filter."_s);
        none->setAlignment(Qt::AlignHCenter);
        _column->addWidget(none);
        return;
    }
    auto* gridBox = new QWidget;
    auto* grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(gridBox, grid, 16);
    const int columns = columnsFor(width());
    _columns = columns;
    for (int i = 0; i < shown.size(); ++i) {
        const PlaybookLibraryEntry entry = entries.at(shown.at(i));
        auto* card = new ElegantCard;
        card->setTappable(true);
        connect(card, &ElegantCard::activated, _model, [model, entry] {
            if (model)
                model->openRead(entry);
        });
        auto* face = new QWidget;
        auto* lines = new QVBoxLayout(face);
        lines->setContentsMargins(0, 0, 0, 0);
        auto* top = new QHBoxLayout;
        top->addWidget(new KitIconView(KitIcon::scrollText, 18, fixedInk(AppTheme::accent)), 0, Qt::AlignTop);
        auto* title = new KitLabel(entry.title, KitText::subtitle);
        title->setMaxLines(2);
        top->addWidget(title, 1);
        lines->addLayout(top);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(new ElegantToneChip(pp::verticalLabel(entry.vertical), ElegantTone::neutral));
        bottom->addStretch(1);
        if (entry.imported) {
            bottom->addWidget(new ElegantToneChip(u"Added"_s, ElegantTone::success));
        } else if (state.importing == entry.tag) {
            bottom->addWidget(new CircularLoader);
        } else {
            auto* add = new TextActionButton(u"+ Add"_s);
            add->setToolTip(u"Add to my playbooks"_s);
            add->setEnabled(_model->canImport(entry));
            const QString tag = entry.tag;
            connect(add, &TextActionButton::activated, _model, [model, tag] {
                if (model)
                    model->importEntry(tag);
            });
            bottom->addWidget(add);
        }
        lines->addLayout(bottom);
        card->setChild(face);
        grid->addWidget(card, i / columns, i % columns);
    }
    _column->addWidget(gridBox);
}

void PlaybookLibraryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_columns != 0 && columnsFor(width()) != _columns)
        render();
}

// ---- the library read page ----

PlaybookReadPage::PlaybookReadPage(
    QString tag, std::optional<PlaybookLibraryEntry> given, PlaybooksServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new PlaybookReadViewModel(std::move(tag), std::move(given), _services, this))
{
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _faces = loadFaces(content, skeletonFace(1, 3), _model, [model = _model] { model->load(); });
    AppScaffoldOptions options;
    options.showBack = true;
    const QPointer<PlaybookReadViewModel> model(_model);
    options.onBack = [model] {
        if (model)
            model->leave();
    };
    _scaffold = AppScaffold::fill(this, _model->title(), _faces, options);
    connect(_model, &ViewModel::changed, this, &PlaybookReadPage::render);
    render();
    _model->load();
}

void PlaybookReadPage::render()
{
    _scaffold->setTitle(_model->title());
    const PlaybookReadState& state = _model->state();
    if (!state.detail.isLoaded()) {
        _faces->show(state.detail, false);
        return;
    }
    KitLayouts::clear(_column);
    _faces->show(state.detail, false);
    auto* footer = new QWidget;
    auto* bar = new QHBoxLayout(footer);
    bar->addStretch(1);
    if (state.imported) {
        bar->addWidget(new ElegantToneChip(u"Added"_s, ElegantTone::success));
    } else {
        auto* add = new PrimaryButton(state.importing ? u"Adding…"_s : u"Add to my playbooks"_s);
        add->setEnabled(!state.importing);
        connect(add, &PrimaryButton::activated, _model, &PlaybookReadViewModel::importPlaybook);
        bar->addWidget(add);
    }
    _column->addWidget(new PlaybookBookView(_model->title(), state.detail.value()->content,
        chipWidgets({ _model->verticalLabel() }), {}, footer));
}
