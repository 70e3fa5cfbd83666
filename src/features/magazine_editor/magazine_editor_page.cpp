#include "features/magazine_editor/magazine_editor_page.h"

#include "base/async.h"
#include "features/magazine_editor/magazine_rules.h"
#include "features/magazine_editor/story_drag_list.h"
#include "navigation/router.h"
#include "platform/platform_folders.h"
#include "shell/page_top_bar.h"
#include "studio/studio_missing_artifact_page.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int tabWidth = 640;
constexpr int listWidth = 900;

// A column centred in the body, at most `width` wide.
QWidget* centred(QWidget* content, int width, QWidget* parent)
{
    auto* outer = new QWidget(parent);
    auto* row = new QHBoxLayout(outer);
    Zoom::setMargins(outer, row, 16, 16, 16, 16);
    row->addStretch(1);
    content->setParent(outer);
    Zoom::setMaximumWidth(content, width);
    row->addWidget(content, 100);
    row->addStretch(1);
    return outer;
}

KitLabel* text(const QString& value, const TextSpec& spec, KitInk colour, QWidget* parent)
{
    auto* label = new KitLabel(value, spec, colour, parent);
    return label;
}

// One page of the plan: 108 by 148 outside.
class PageThumbnail : public QWidget {
public:
    PageThumbnail(const MagazinePaginationPage& page, const QString& label, QWidget* parent)
        : QWidget(parent)
        , _page(page)
        , _label(label)
    {
        setObjectName(QStringLiteral("pageThumbnail"));
        Zoom::setFixedSize(this, 108, 148);
        if (!page.isBlank())
            setToolTip(label + QStringLiteral(" · ")
                + (page.isRecto() ? QStringLiteral("Right-hand page") : QStringLiteral("Left-hand page")));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor tertiary = AppTheme::txtTertiary(this);
        if (_page.isBlank()) {
            QColor border = tertiary;
            border.setAlphaF(0.3);
            p.setPen(QPen(border, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 10, 10);
            QColor ink = tertiary;
            ink.setAlphaF(0.6);
            p.setPen(ink);
            p.drawText(
                rect(), Qt::AlignCenter, QString::number(_page.index) + QStringLiteral("\nBlank page"));
            return;
        }
        p.setPen(QPen(AppTheme::bdrMedium(this), 1));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(box, 10, 10);
        QFont number = font();
        number.setPixelSize(ZoomScope::px(this, 18));
        number.setWeight(QFont::DemiBold);
        p.setFont(number);
        p.setPen(AppTheme::txtPrimary(this));
        const QRect inner = rect().adjusted(8, 8, -8, -8);
        p.drawText(inner.adjusted(0, inner.height() / 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
            QString::number(_page.index));
        QFont small = font();
        small.setPixelSize(ZoomScope::px(this, 12));
        p.setFont(small);
        p.setPen(AppTheme::txtSecondary(this));
        const QRect labelBox = inner.adjusted(0, inner.height() / 2, 0, 0);
        const QString elided = QFontMetrics(small).elidedText(_label, Qt::ElideRight, labelBox.width() * 3);
        p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, elided);
    }

private:
    MagazinePaginationPage _page;
    QString _label;
};

QList<ElegantSelectOption> storyTemplateOptions()
{
    QList<ElegantSelectOption> options;
    for (const magazine_rules::Choice& choice : magazine_rules::storyTemplates())
        options.append({ QString::fromLatin1(choice.value), QString::fromUtf8(choice.label) });
    return options;
}

// One story in the drag list, kept across changes and updated in place.
class StoryRow : public ElegantCard {
public:
    struct Actions {
        std::function<void(const QString&)> swapTemplate;
        std::function<void()> edit;
        std::function<void()> remove;
    };
    struct View {
        QString headline;
        QString standfirst;
        std::optional<QString> pages;
        QString templateName;
        bool busy = false;
    };

    StoryRow(Actions actions, QWidget* parent)
        : ElegantCard(parent)
        , _actions(std::move(actions))
    {
        auto* row = new QHBoxLayout;
        _row = row;
        Zoom::setSpacing(this, row, 12);
        row->addWidget(new KitIconView(KitIcon::menu, 18, ink(&AppTheme::txtTertiary), this));
        auto* texts = new QVBoxLayout;
        _texts = texts;
        // A long headline ends in an ellipsis on one line.
        _headline = text(QString(), TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary), this);
        _headline->setMaxLines(1);
        texts->addWidget(_headline);
        _standfirst = text(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
        _standfirst->setMaxLines(2);
        texts->addWidget(_standfirst);
        // Under the headline: the pages it runs over, then the templates'
        // select showing the story's template by its label, or its own text
        // when the table does not know it.
        auto* details = new QHBoxLayout;
        Zoom::setSpacing(this, details, 12);
        _pages = new ElegantToneChip(QString(), ElegantTone::neutral, false, this);
        _pages->setObjectName(QStringLiteral("storyPages"));
        details->addWidget(_pages);
        _template = new ElegantSelect(storyTemplateOptions(), this);
        _template->setObjectName(QStringLiteral("storyTemplate"));
        // 260 wide, narrower only where the row has no room for it.
        _template->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _template->field()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Zoom::setMaximumWidth(_template, 260);
        _template->setMenuWidth(260);
        connect(_template, &ElegantSelect::valueChosen, this,
            [this](const QVariant& value) { _actions.swapTemplate(value.toString()); });
        details->addWidget(_template, 1);
        details->addStretch(0);
        texts->addLayout(details);
        row->addLayout(texts, 1);
        _loader = new CircularLoader(this, CircularLoaderStyle { 16, 2 });
        row->addWidget(_loader);
        _edit = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Edit story"), this);
        connect(_edit, &ElegantIconButton::activated, this, [this] { _actions.edit(); });
        _remove = new ElegantIconButton(KitIcon::trash, QStringLiteral("Remove story"), this);
        connect(_remove, &ElegantIconButton::activated, this, [this] { _actions.remove(); });
        row->addWidget(_edit);
        row->addWidget(_remove);
        bodyLayout()->addLayout(row);
    }

    void present(const View& view)
    {
        if (_headline->text() != view.headline) {
            _headline->setText(view.headline);
            _headline->setToolTip(view.headline);
        }
        if (_standfirst->text() != view.standfirst)
            _standfirst->setText(view.standfirst);
        _standfirst->setVisible(!view.standfirst.isEmpty());
        _pages->setText(view.pages.value_or(QString()));
        _pages->setVisible(view.pages.has_value());
        // Set on every change: a refused swap shows the stored template again.
        _template->setPlaceholder(magazine_rules::templateLabel(view.templateName));
        _template->setCurrentValue(view.templateName);
        _template->setEnabled(!view.busy);
        _loader->setVisible(view.busy);
        _edit->setVisible(!view.busy);
        _remove->setVisible(!view.busy);
        // A row not yet shown hears of no child's new size: its layouts
        // measure again.
        _texts->invalidate();
        _row->invalidate();
        bodyLayout()->invalidate();
    }

private:
    Actions _actions;
    QHBoxLayout* _row = nullptr;
    QVBoxLayout* _texts = nullptr;
    KitLabel* _headline = nullptr;
    KitLabel* _standfirst = nullptr;
    ElegantToneChip* _pages = nullptr;
    ElegantSelect* _template = nullptr;
    CircularLoader* _loader = nullptr;
    ElegantIconButton* _edit = nullptr;
    ElegantIconButton* _remove = nullptr;
};

} // namespace

MagazineEditorPage::MagazineEditorPage(
    MagazineArtifact* artifact, MagazineEditorServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.presenter = _services.presenter.orKitOver(this);
    if (!_services.saveBytes) {
        QPointer<QWidget> self(this);
        _services.saveBytes = [self](QByteArray bytes, QString name,
                                  DocumentFormat format) -> QCoro::Task<std::optional<QString>> {
            co_return co_await ViewerEnvironment::current().saveBytesAs(bytes, name, format, self);
        };
    }
    if (!_services.pickArtwork) {
        QPointer<QWidget> self(this);
        _services.pickArtwork = [self]() -> QCoro::Task<std::optional<QStringList>> {
            const QString path = QFileDialog::getOpenFileName(self, QStringLiteral("Choose artwork"),
                PlatformFolders::documents(),
                QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.gif *.tif *.tiff *.heic)"));
            if (path.isEmpty())
                co_return std::nullopt;
            co_return QStringList { path };
        };
    }
    _model = new MagazineEditorViewModel(artifact, _services, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setShowBack(true);
    _bar->setOnBack([this] { pop(); });
    _export = new PanelIconButton(KitIcon::fileText, QStringLiteral("Export PDF"), 20, this);
    _export->setAction([this] { runDetached(_model->exportPdf()); });
    _download = new PanelIconButton(KitIcon::download, QStringLiteral("Download"), 20, this);
    _download->setAction([this] { runDetached(_model->download()); });
    _bar->setActions({ _export, _download });
    column->addWidget(_bar);
    const QList<ElegantSegmentedOption> tabs { { int(MagazineEditorTab::pages), QStringLiteral("Pages") },
        { int(MagazineEditorTab::stories), QStringLiteral("Stories") },
        { int(MagazineEditorTab::adSpaces), QStringLiteral("Ad spaces") },
        { int(MagazineEditorTab::design), QStringLiteral("Design") } };
    _tabs = new ElegantSegmentedControl(tabs, this);
    connect(_tabs, &ElegantSegmentedControl::valueChosen, this,
        [this](const QVariant& value) { _model->selectTab(MagazineEditorTab(value.toInt())); });
    auto* tabRow = new QHBoxLayout;
    Zoom::setMargins(this, tabRow, 16, 12, 16, 4);
    tabRow->addStretch(1);
    tabRow->addWidget(_tabs);
    tabRow->addStretch(1);
    auto* issue = new QWidget;
    auto* issueColumn = new QVBoxLayout(issue);
    issueColumn->setContentsMargins(0, 0, 0, 0);
    issueColumn->setSpacing(0);
    issueColumn->addLayout(tabRow);
    _body = KitLayouts::plainScrollArea(new QScrollArea(issue));
    _body->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    issueColumn->addWidget(_body, 1);
    // The bar stays while the issue opens or when it cannot: back works
    // from the first moment.
    _faces = new LoadFaces(issue, this);
    column->addWidget(_faces, 1);

    // Several changes in one step bring one rebuild.
    connect(_model, &MagazineEditorViewModel::changed, this, [this] {
        if (_renderQueued)
            return;
        _renderQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _renderQueued = false;
                render();
            },
            Qt::QueuedConnection);
    });
    render();
    runDetached(_model->bootstrap());
}

void MagazineEditorPage::pop()
{
    Router* router = routerFor(this);
    if (router && router->canPop())
        router->pop();
}

void MagazineEditorPage::render()
{
    const MagazineEditorState& state = _model->state();
    const bool opened = state.spec.isLoaded();
    _export->setVisible(opened);
    _download->setVisible(opened);
    if (state.spec.hasFailed()) {
        _bar->setTitle(QStringLiteral("Magazine issue"));
        auto* shown = qobject_cast<StudioMissingArtifactFace*>(_faces->currentFace());
        if (!shown || shown->message() != state.spec.error())
            _faces->setFailedFace(new StudioMissingArtifactFace(KitIcon::newspaper, state.spec.error()));
        _faces->setPhase(LoadFaces::Phase::failed);
        return;
    }
    if (!opened) {
        _bar->setTitle(QStringLiteral("Magazine issue"));
        _faces->setLoading(QStringLiteral("Opening…"));
        return;
    }
    _faces->showContent();
    _bar->setTitle(_model->issueTitle());
    _export->setEnabled(!_model->isBusy(QStringLiteral("export")));
    _export->setIcon(_model->isBusy(QStringLiteral("export")) ? KitIcon::refresh : KitIcon::fileText);
    _download->setEnabled(!_model->isBusy(QStringLiteral("download")));
    _download->setIcon(_model->isBusy(QStringLiteral("download")) ? KitIcon::refresh : KitIcon::download);
    _tabs->setSelectedValue(int(state.tab));
    if (state.tab == MagazineEditorTab::stories && _stories) {
        const QList<MagazineStoryDraft> stories = magazineStories(*state.spec.value());
        if (!stories.isEmpty()) {
            syncStoryRows(stories);
            return;
        }
    }
    const int scroll = _body->verticalScrollBar() ? _body->verticalScrollBar()->value() : 0;
    QWidget* content = nullptr;
    _stories = nullptr;
    switch (state.tab) {
    case MagazineEditorTab::pages:
        content = buildPagesTab();
        break;
    case MagazineEditorTab::stories:
        content = buildStoriesTab();
        break;
    case MagazineEditorTab::adSpaces:
        content = buildAdSpacesTab();
        break;
    case MagazineEditorTab::design:
        content = buildDesignTab();
        break;
    }
    if (QWidget* old = _body->takeWidget())
        old->deleteLater();
    _body->setWidget(content);
    _body->verticalScrollBar()->setValue(scroll);
}

QWidget* MagazineEditorPage::buildPagesTab()
{
    const MagazineEditorState& state = _model->state();
    auto* column = new QWidget;
    if (!state.map)
        return column;
    const MagazinePaginationMap& map = *state.map;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, layout, 12);
    const MagazinePaginationInventory& counts = map.inventory;
    auto* stats = new ElegantStatsRow({}, column);
    stats->addItem(new ElegantStatTile(
        QString::number(map.totalPages), QStringLiteral("Pages"), ElegantTone::neutral, stats));
    stats->addItem(new ElegantStatTile(QStringLiteral("%1/%2").arg(counts.slotsFilled).arg(counts.slotsTotal),
        QStringLiteral("Ad spaces filled"),
        counts.slotsUnfilled <= 0 ? ElegantTone::success : ElegantTone::warning, stats));
    stats->addItem(
        new ElegantStatTile(QString::number(counts.slotsUnfilled), QStringLiteral("Not yet filled"),
            counts.slotsUnfilled <= 0 ? ElegantTone::neutral : ElegantTone::warning, stats));
    layout->addWidget(stats);
    if (!map.warnings.isEmpty()) {
        layout->addWidget(new ElegantSectionLabel(QStringLiteral("Things to know"), column));
        for (const MagazinePaginationWarning& warning : map.warnings) {
            auto* card = new ElegantCard(column);
            card->setAccentColour(AppTheme::warningClr(this));
            auto* row = new QHBoxLayout;
            Zoom::setSpacing(card, row, 10);
            row->addWidget(new KitIconView(KitIcon::alertCircle, 18, ink(&AppTheme::warningClr), card));
            auto* message = text(warning.message, KitText::small, ink(&AppTheme::txtSecondary), card);
            row->addWidget(message, 1);
            card->bodyLayout()->addLayout(row);
            layout->addWidget(card);
        }
    }
    layout->addWidget(new ElegantSectionLabel(QStringLiteral("Page plan"), column));
    // The thumbnails in rows, the block of them centred in the width with the
    // last row flush left under the others.
    auto* wall = new QWidget(column);
    const int gap = ZoomScope::px(this, 12);
    auto* flow = new KitFlowLayout(wall, gap, gap);
    flow->setBlockCentred(true);
    for (const MagazinePaginationPage& page : map.pages)
        flow->addWidget(new PageThumbnail(page, magazine_rules::pageLabel(page, *state.spec.value()), wall));
    layout->addWidget(wall);
    layout->addStretch(1);
    return centred(column, listWidth, this);
}

QWidget* MagazineEditorPage::buildStoriesTab()
{
    const MagazineEditorState& state = _model->state();
    const QList<MagazineStoryDraft> stories = magazineStories(*state.spec.value());
    if (stories.isEmpty()) {
        auto* empty = text(QStringLiteral("No stories in this issue yet."), KitText::body,
            ink(&AppTheme::txtTertiary), nullptr);
        empty->setAlignment(Qt::AlignCenter);
        return empty;
    }
    auto* list = new StoryDragList;
    list->setDefaultDropAction(Qt::MoveAction);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setSpacing(ZoomScope::px(this, 6));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    // The rows sit on the page's own ground, in either theme.
    QPalette ground = list->palette();
    ground.setColor(QPalette::Base, AppTheme::bg(this));
    list->setPalette(ground);
    // A drop moves the row itself, or copies it and takes the old one
    // away: once it has ended, the list's order says which story moved.
    const auto dropped = [this] {
        if (_syncingStories || _dropQueued)
            return;
        _dropQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { takeDroppedOrder(); }, Qt::QueuedConnection);
    };
    connect(list->model(), &QAbstractItemModel::rowsMoved, this, dropped);
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, dropped);
    connect(list->model(), &QAbstractItemModel::rowsRemoved, this, dropped);
    _stories = list;
    syncStoryRows(stories);
    return centred(list, listWidth, this);
}

void MagazineEditorPage::takeDroppedOrder()
{
    _dropQueued = false;
    const MagazineEditorState& state = _model->state();
    if (!_stories || !state.spec.value() || state.tab != MagazineEditorTab::stories)
        return;
    const QList<MagazineStoryDraft> stories = magazineStories(*state.spec.value());
    QStringList stored;
    for (const MagazineStoryDraft& story : stories)
        stored << story.id();
    QStringList listed;
    for (int i = 0; i < _stories->count(); ++i)
        listed << _stories->item(i)->data(Qt::UserRole).toString();
    if (listed == stored) {
        syncStoryRows(stories);
        return;
    }
    // The one story whose move turns the stored order into the listed one.
    for (int from = 0; from < int(stored.size()); ++from) {
        QStringList rest = stored;
        const QString id = rest.takeAt(from);
        for (int to = 0; to <= int(rest.size()); ++to) {
            QStringList candidate = rest;
            candidate.insert(to, id);
            if (candidate != listed)
                continue;
            // As the view reports a drop: the index before the row is taken out.
            runDetached(_model->moveStory(from, to > from ? to + 1 : to));
            syncStoryRows(magazineStories(*_model->state().spec.value()));
            return;
        }
    }
    // Not one move: the rows go back to the stored order.
    syncStoryRows(stories);
}

void MagazineEditorPage::syncStoryRows(const QList<MagazineStoryDraft>& stories)
{
    const MagazineEditorState& state = _model->state();
    StoryDragList* list = _stories;
    _syncingStories = true;
    list->setDragDropMode(
        _model->canDragStories() ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    for (int i = 0; i < int(stories.size()); ++i) {
        const MagazineStoryDraft& story = stories[i];
        const QString id = story.id();
        // The row already made for this story moves up to its place.
        int found = -1;
        for (int j = i; j < list->count(); ++j) {
            if (list->item(j)->data(Qt::UserRole).toString() == id) {
                found = j;
                break;
            }
        }
        QListWidgetItem* item = nullptr;
        StoryRow* row = nullptr;
        if (found < 0) {
            item = new QListWidgetItem;
            item->setData(Qt::UserRole, id);
            // A drop lands between rows, never onto one.
            item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
            list->insertItem(i, item);
        } else {
            if (found != i)
                list->model()->moveRow(QModelIndex(), found, QModelIndex(), i);
            item = list->item(i);
            row = static_cast<StoryRow*>(list->itemWidget(item));
        }
        if (!row) {
            // A row copied by a drop comes without its widget.
            item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
            StoryRow::Actions actions;
            actions.swapTemplate
                = [this, id](const QString& value) { runDetached(_model->swapTemplate(id, value)); };
            actions.edit = [this, id] { editStory(id); };
            actions.remove = [this, id] { runDetached(_model->removeStory(id)); };
            row = new StoryRow(std::move(actions), list);
            list->setItemWidget(item, row);
        }
        StoryRow::View view;
        view.headline = story.headline().isEmpty() ? QStringLiteral("Untitled story") : story.headline();
        view.standfirst = story.standfirst().value_or(QString());
        view.pages = magazine_rules::storyPagesText(state.map ? state.map->storyRange(id) : std::nullopt);
        view.templateName = story.templateName();
        view.busy = _model->isBusy(QStringLiteral("story:") + id)
            || _model->isBusy(QStringLiteral("template:") + id);
        row->present(view);
        // As wide as the list, whatever the row's own wish.
        const QSize hint(1, row->sizeHint().height());
        if (item->sizeHint() != hint)
            item->setSizeHint(hint);
    }
    while (list->count() > int(stories.size()))
        delete list->takeItem(list->count() - 1);
    int height = 0;
    for (int i = 0; i < list->count(); ++i)
        height += list->item(i)->sizeHint().height() + 2 * list->spacing();
    list->setMinimumHeight(height + ZoomScope::px(list, 8));
    _syncingStories = false;
}

QWidget* MagazineEditorPage::buildAdSpacesTab()
{
    const MagazineEditorState& state = _model->state();
    const QList<MagazineSlotDraft> slotViews = magazineSlots(*state.spec.value());
    if (slotViews.isEmpty()) {
        auto* empty = text(QStringLiteral("No ad or branding spaces in this issue."), KitText::body,
            ink(&AppTheme::txtTertiary), nullptr);
        empty->setAlignment(Qt::AlignCenter);
        return empty;
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, layout, 12);
    for (const MagazineSlotDraft& slot : slotViews) {
        const QString id = slot.id();
        const std::optional<QString> missing = state.map ? state.map->missingArtwork(id) : std::nullopt;
        const std::optional<MagazinePaginationSlot> placed
            = state.map ? state.map->slotById(id) : std::nullopt;
        const bool busy = _model->isBusy(QStringLiteral("slot:") + id);
        auto* card = new ElegantCard(column);
        if (missing)
            card->setAccentColour(AppTheme::warningClr(this));
        else if (slot.isFilled())
            card->setAccentColour(AppTheme::successClr(this));
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(card, row, 12);
        row->addWidget(new KitIconView(KitIcon::image, 20, ink(&AppTheme::txtTertiary), card));
        auto* texts = new QVBoxLayout;
        texts->addWidget(text(magazine_rules::kindLabel(slot.kind()), TextSpec { 15, 600, 0.2, 1.4 },
            ink(&AppTheme::txtPrimary), card));
        QString detail = magazine_rules::sizeLabel(slot.size()) + QStringLiteral(" · ")
            + magazine_rules::describePlacement(slot.placement(), *state.spec.value());
        if (placed)
            detail += QStringLiteral(" · page ") + QString::number(placed->page);
        texts->addWidget(text(detail, KitText::small, ink(&AppTheme::txtSecondary), card));
        if (missing) {
            auto* warning = new QHBoxLayout;
            Zoom::setSpacing(card, warning, 6);
            warning->addWidget(new KitIconView(KitIcon::alertCircle, 16, ink(&AppTheme::warningClr), card));
            warning->addWidget(text(*missing, KitText::small, ink(&AppTheme::warningClr), card), 1);
            texts->addLayout(warning);
        } else {
            const QString kind = slot.fillKind();
            ElegantToneChip* chip = kind == u"supplied"
                ? new ElegantToneChip(QStringLiteral("Your own artwork"), ElegantTone::success, false, card)
                : kind == u"composed"
                ? new ElegantToneChip(QStringLiteral("Auto-generated"), ElegantTone::info, false, card)
                : new ElegantToneChip(QStringLiteral("Not filled yet"), ElegantTone::neutral, false, card);
            texts->addWidget(chip, 0, Qt::AlignLeft);
        }
        row->addLayout(texts, 1);
        if (busy) {
            row->addWidget(new CircularLoader(card));
        } else {
            auto* actions = new QVBoxLayout;
            auto* fill
                = new TextActionButton(slot.isFilled() ? QStringLiteral("Replace") : QStringLiteral("Fill"),
                    card, TextActionButtonStyles::accent);
            connect(
                fill, &TextActionButton::activated, this, [this, id] { runDetached(_model->fillSlot(id)); });
            actions->addWidget(fill);
            if (slot.isFilled()) {
                auto* clear = new TextActionButton(QStringLiteral("Clear"), card);
                connect(clear, &TextActionButton::activated, this,
                    [this, id] { runDetached(_model->clearSlot(id)); });
                actions->addWidget(clear);
            }
            row->addLayout(actions);
        }
        card->bodyLayout()->addLayout(row);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return centred(column, listWidth, this);
}

QWidget* MagazineEditorPage::buildDesignTab()
{
    const MagazineEditorState& state = _model->state();
    auto* card = new ElegantCard;
    QVBoxLayout* body = card->bodyLayout();
    Zoom::setSpacing(card, body, 12);
    body->addWidget(
        text(QStringLiteral("Design language"), KitText::heading, ink(&AppTheme::txtPrimary), card));
    auto* about = text(
        QStringLiteral("Re-lays the whole issue in a different visual language. Your content, stories, "
                       "and ad spaces stay exactly as they are."),
        KitText::small, ink(&AppTheme::txtSecondary), card);
    body->addWidget(about);
    QList<ElegantSegmentedOption> options;
    for (const magazine_rules::Choice& choice : magazine_rules::designLanguages())
        options.append({ QString::fromLatin1(choice.value), QString::fromUtf8(choice.label) });
    auto* languages = new ElegantSegmentedControl(options, card);
    languages->setSelectedValue(
        state.pendingDesignLanguage.value_or(magazine_rules::currentDesignLanguage(*state.spec.value())));
    connect(languages, &ElegantSegmentedControl::valueChosen, this,
        [this](const QVariant& value) { _model->pickDesignLanguage(value.toString()); });
    body->addWidget(languages, 0, Qt::AlignLeft);
    const bool applying = _model->isBusy(QStringLiteral("retheme"));
    auto* apply
        = new PrimaryButton(applying ? QStringLiteral("Applying…") : QStringLiteral("Apply design"), card);
    apply->setBusy(applying);
    apply->setEnabled(state.pendingDesignLanguage.has_value() && !applying);
    connect(apply, &PrimaryButton::activated, this, [this] { runDetached(_model->applyRetheme()); });
    body->addWidget(apply);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    card->setParent(holder);
    column->addWidget(card);
    column->addStretch(1);
    return centred(holder, tabWidth, this);
}

void MagazineEditorPage::editStory(const QString& storyId)
{
    const MagazineEditorState& state = _model->state();
    if (!state.spec.value())
        return;
    const Json* found = magazine_rules::storyById(*state.spec.value(), storyId);
    if (!found)
        return;
    const Json story = *found;
    QPointer<MagazineEditorPage> self(this);
    const FeaturePresenter presenter = _services.presenter;
    const OverlayContent<Json> content = [story, presenter](const OverlayCloser<Json>& closer) -> QWidget* {
        const MagazineStoryDraft draft(story);
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        Zoom::setSpacing(form, column, 10);
        column->addWidget(
            new KitLabel(QStringLiteral("Edit story"), KitText::heading, ink(&AppTheme::txtPrimary), form));
        const auto field
            = [form, column](const QString& label, const QString& value, int minLines, int maxLines) {
                  auto* f = new ElegantTextField(form);
                  f->setLabel(label);
                  f->setText(value);
                  if (maxLines > 1)
                      f->setLines(minLines, maxLines);
                  column->addWidget(f);
                  return f;
              };
        auto* headline = field(QStringLiteral("Headline"), draft.headline(), 1, 1);
        auto* kicker = field(QStringLiteral("Kicker (optional)"), draft.kicker().value_or(QString()), 1, 1);
        auto* standfirst
            = field(QStringLiteral("Standfirst (optional)"), draft.standfirst().value_or(QString()), 1, 2);
        auto* byline = field(QStringLiteral("Byline (optional)"), draft.byline().value_or(QString()), 1, 1);
        auto* bodyText = field(QStringLiteral("Body"), draft.body(), 8, 16);
        auto* quotesHeader = new QHBoxLayout;
        quotesHeader->addWidget(new ElegantSectionLabel(QStringLiteral("Pull quotes"), form), 1);
        auto* add = new TextActionButton(QStringLiteral("Add"), form, TextActionButtonStyles::accent);
        add->setIcon(KitIcon::plus);
        quotesHeader->addWidget(add);
        column->addLayout(quotesHeader);
        auto* quotesBox = new QVBoxLayout;
        column->addLayout(quotesBox);
        struct QuoteFields {
            ElegantTextField* text;
            ElegantTextField* attribution;
        };
        auto quotes = std::make_shared<QList<QPair<QWidget*, QuoteFields>>>();
        const auto addQuote = [form, quotesBox, quotes](const QString& quote, const QString& attribution) {
            auto* holder = new QWidget(form);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            auto* fields = new QVBoxLayout;
            auto* q = new ElegantTextField(holder);
            q->setLabel(QStringLiteral("Quote"));
            q->setText(quote);
            q->setLines(1, 2);
            auto* a = new ElegantTextField(holder);
            a->setLabel(QStringLiteral("Attribution (optional)"));
            a->setText(attribution);
            fields->addWidget(q);
            fields->addWidget(a);
            row->addLayout(fields, 1);
            auto* remove = new PanelIconButton(KitIcon::close, QStringLiteral("Remove quote"), 18, holder);
            remove->setAction([holder, quotes] {
                for (qsizetype i = 0; i < quotes->size(); ++i)
                    if (quotes->at(i).first == holder)
                        quotes->removeAt(i);
                holder->deleteLater();
            });
            row->addWidget(remove, 0, Qt::AlignTop);
            quotesBox->addWidget(holder);
            quotes->append({ holder, QuoteFields { q, a } });
        };
        for (const Json& quote : draft.pullQuotes())
            addQuote(json::lenientString(quote, "text").value_or(QString()),
                json::lenientString(quote, "attribution").value_or(QString()));
        QObject::connect(
            add, &TextActionButton::activated, form, [addQuote] { addQuote(QString(), QString()); });
        auto* save = new PrimaryButton(QStringLiteral("Save changes"), form);
        QObject::connect(save, &PrimaryButton::activated, form, [=] {
            magazine_rules::StoryFormFields fields { headline->text(), kicker->text(), standfirst->text(),
                byline->text(), bodyText->text(), {} };
            for (const auto& entry : *quotes)
                fields.pullQuotes.append({ entry.second.text->text(), entry.second.attribution->text() });
            const auto result = magazine_rules::editedStory(story, fields);
            if (const auto* refusal = std::get_if<magazine_rules::StoryFormRefusal>(&result)) {
                presenter.error(refusal->title, refusal->message);
                return;
            }
            closer.close(std::get<Json>(result));
        });
        column->addWidget(save);
        column->addStretch(1);
        auto* scroll = KitLayouts::plainScrollArea(new QScrollArea);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidget(form);
        return scroll;
    };
    runDetached([](QPointer<MagazineEditorPage> self, OverlayContent<Json> content,
                    QString storyId) -> QCoro::Task<> {
        if (!self)
            co_return;
        const std::optional<Json> edited = co_await showElegantFullSheet<Json>(self, content);
        if (self && edited)
            co_await self->_model->editStory(storyId, *edited);
    }(self, content, storyId));
}

void MagazineEditorPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
