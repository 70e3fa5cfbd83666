#include "features/rules/sources_page.h"

#include "data/planning/source_wording.h"
#include "features/rules/rule_parts.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

ElegantTone sourceTone(source_wording::Tone tone)
{
    switch (tone) {
    case source_wording::Tone::critical:
        return ElegantTone::critical;
    case source_wording::Tone::warning:
        return ElegantTone::warning;
    case source_wording::Tone::success:
        break;
    }
    return ElegantTone::success;
}

CardStyle flatCard(qreal padding)
{
    CardStyle style;
    style.padding = KitInsets::all(padding);
    style.elevation = ElegantElevation::flat;
    return style;
}

} // namespace

SourcesPage::SourcesPage(std::optional<QString> provider, std::optional<QString> health, bool embedded,
    RulesServices services, QWidget* parent)
    : QWidget(parent)
    , _search(new KitTextController(this))
    , _embedded(embedded)
{
    services.presenter = services.presenter.orKitOver(this);
    if (!services.chooseCadence) {
        QPointer<SourcesPage> self(this);
        services.chooseCadence = [self](int current) -> QCoro::Task<std::optional<int>> {
            if (!self)
                co_return std::nullopt;
            co_return co_await rule_sheets::chooseCadence(self, current);
        };
    }
    _vm = new SourcesViewModel(std::move(provider), std::move(health), std::move(services), this);

    // The page lays its parts out in the list band itself (the frame adds no
    // band of its own): the bar's card keeps to it, the notice, rules row
    // and no-match line lie in it, and the list centres its rows in it.
    // Narrower than expanded, the page keeps 16-pixel side margins: the top
    // and the placeholders through their layouts, the list through its
    // padding (its scroll bar then lies in the margin, beside the rows).
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(ZoomScope::px(this, 12));
    auto* top = new QWidget;
    _top = new QVBoxLayout(top);
    _top->setContentsMargins(0, 0, 0, 0);
    _top->setSpacing(ZoomScope::px(this, 12));
    page->addWidget(top);
    auto* head = new QWidget;
    auto* column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));

    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = QStringLiteral("Search what I watch");
    bar.wideBreakpoint = 480;
    bar.maxWidth = 640;
    auto* watch = new PrimaryButton(QStringLiteral("Watch a new source"));
    connect(watch, &PrimaryButton::activated, _vm, &SourcesViewModel::addSource);
    bar.primaryAction = watch;
    auto* controls = new ElegantListControls(std::move(bar));
    // Centred over the centred rows, as wide as it may be.
    auto* controlsLine = new QHBoxLayout;
    controlsLine->setContentsMargins(0, 0, 0, 0);
    controlsLine->addStretch(0);
    controlsLine->addWidget(controls, 1);
    controlsLine->addStretch(0);
    _top->addLayout(controlsLine);
    _head = new CenteredOnDesktop(head, list_band::maxWidth, list_band::margin);
    _top->addWidget(_head);

    _cap = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    column->addWidget(_cap);

    _rulesRow = new ElegantCard(flatCard(14));
    _rulesRow->setTappable(true);
    auto* rulesLine = new QHBoxLayout;
    rulesLine->setSpacing(ZoomScope::px(this, 10));
    rulesLine->addWidget(
        new KitIconView(KitIcon::settings, 18, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    rulesLine->addWidget(
        new KitLabel(QStringLiteral("Rules I follow here"), KitText::subtitle), 1, Qt::AlignVCenter);
    _rulesCount = new ElegantToneChip(QString(), ElegantTone::neutral);
    rulesLine->addWidget(_rulesCount, 0, Qt::AlignVCenter);
    rulesLine->addWidget(
        new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    _rulesRow->bodyLayout()->addLayout(rulesLine);
    connect(_rulesRow, &ElegantCard::activated, _vm, &SourcesViewModel::openRules);
    column->addWidget(_rulesRow);

    _noMatch = new KitLabel(
        QStringLiteral("Nothing matches your search."), KitText::body, ink(&AppTheme::txtSecondary));
    column->addWidget(_noMatch);

    _list = new CenteredListView;
    _list->setMaxContentWidth(1280);
    _list->setPadding({ 16, 0, 16, 0 });
    _list->setBottomClearance(96);
    _faces = new LoadFaces(_list);
    auto* skeletonRows = new QWidget;
    _skeletonRows = new QVBoxLayout(skeletonRows);
    auto* skeleton = _skeletonRows;
    skeleton->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i)
        skeleton->addWidget(new ElegantRowSkeleton(2));
    skeleton->addStretch();
    _faces->setLoadingFace(new CenteredOnDesktop(skeletonRows, list_band::maxWidth, list_band::margin));
    _faces->setFailedTitle(QStringLiteral("I couldn't load your sources"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &SourcesViewModel::load);
    auto* emptyWatch = new PrimaryButton(QStringLiteral("Watch a new source"));
    connect(emptyWatch, &PrimaryButton::activated, _vm, &SourcesViewModel::addSource);
    _faces->setEmptyContent({ QStringLiteral("Not watching anything yet"),
        QStringLiteral("Type below to connect a Twitter feed, news topic, or YouTube channel."),
        KitIcon::globe, {} });
    _faces->setEmptyAction(emptyWatch);
    _context = new ContextualListView(_faces, _vm->snapshotContent());
    page->addWidget(_context, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (_embedded) {
        outer->addWidget(content);
    } else {
        AppScaffoldOptions options;
        options.showBack = true;
        options.fullBleed = true;
        outer->addWidget(new AppScaffold(_vm->title(), content, options));
    }

    connect(_search, &KitTextController::textChanged, _vm, &SourcesViewModel::setSearch);
    connect(_vm, &ViewModel::changed, this, &SourcesPage::render);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

void SourcesPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidthClass();
}

bool SourcesPage::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType())
        followWidthClass();
    return QWidget::event(event);
}

// On an expanded window the page's bands inset its parts; narrower, the
// frame lays it edge to edge and the page keeps side margins of its own.
void SourcesPage::followWidthClass()
{
    const int side = layout_breakpoint::isExpanded(this) ? 0 : ZoomScope::px(this, 16);
    // The bar keeps a list page's space above it.
    const QMargins top(side, list_band::barMargins(this).top(), side, 0);
    if (_top->contentsMargins() != top)
        _top->setContentsMargins(top);
    const QMargins rows(side, 0, side, 0);
    if (_skeletonRows->contentsMargins() != rows)
        _skeletonRows->setContentsMargins(rows);
    // A row carries its meta line beside the title only when expanded: the
    // built rows follow a change of the width class.
    const bool wide = layout_breakpoint::isExpanded(this);
    if (wide != _rowsWide) {
        _rowsWide = wide;
        _list->refresh();
    }
}

void SourcesPage::render()
{
    const SourcesState& s = _vm->state();
    _context->setContent(_vm->snapshotContent());
    const QString cap = _vm->capNotice();
    _cap->setText(cap);
    const bool loaded = s.list.isLoaded();
    const QList<InputStreamRow> rows = _vm->rows();
    _cap->setVisible(!cap.isEmpty() && loaded);
    const int rules = _vm->rulesLinkCount();
    _rulesCount->setText(QString::number(rules));
    _rulesRow->setVisible(!_embedded && rules > 0 && loaded);
    _shown = !loaded || rows.isEmpty() ? QList<InputStreamRow>() : _vm->displayed();
    _noMatch->setVisible(loaded && !rows.isEmpty() && _shown.isEmpty());
    // An empty head takes no gap of its own; the body gives way only to the
    // no-match line (placeholders and errors show whatever the search).
    _head->setVisible(!_cap->isHidden() || !_rulesRow->isHidden() || !_noMatch->isHidden());
    _faces->setVisible(_noMatch->isHidden());
    if (loaded && !rows.isEmpty())
        _list->setItems(int(_shown.size()), [this](int index) { return buildRow(index); });
    _faces->show(s.list, rows.isEmpty());
}

QWidget* SourcesPage::errorView() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->currentFace() : nullptr;
}

QWidget* SourcesPage::buildRow(int index)
{
    const InputStreamRow row = _shown.at(index);
    const bool expanded = _vm->state().expanded.contains(row.id);
    const bool wide = layout_breakpoint::isExpanded(this);
    const QDateTime now = _vm->services().now();
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, ZoomScope::px(this, 6));
    auto* card = new ElegantCard(flatCard(12));
    card->setTappable(true);
    card->setAccessibleName(source_wording::rowTitle(row, _vm->hasProvider()));
    auto* line = new QHBoxLayout;
    line->setSpacing(ZoomScope::px(this, 10));
    line->addWidget(new ElegantToneChip(source_wording::statusLabel(row.status),
                        sourceTone(source_wording::statusTone(row.status))),
        0, Qt::AlignVCenter);
    auto* title = new KitLabel(source_wording::rowTitle(row, _vm->hasProvider()), KitText::subtitle);
    title->setMaxLines(1);
    if (row.status == InputStreamRowStatus::paused)
        title->setInk(ink(&AppTheme::txtPrimary, 0.55));
    line->addWidget(title, 2, Qt::AlignVCenter);
    if (wide) {
        auto* meta
            = new KitLabel(source_wording::metaLine(row, now), KitText::small, ink(&AppTheme::txtSecondary));
        meta->setMaxLines(1);
        line->addWidget(meta, 2, Qt::AlignVCenter);
    }
    auto* manage = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Manage"));
    QPointer<ElegantIconButton> anchor(manage);
    connect(manage, &ElegantIconButton::activated, this, [this, anchor, row] {
        if (anchor)
            openMenu(anchor, row);
    });
    line->addWidget(manage);
    card->bodyLayout()->addLayout(line);
    if (expanded) {
        auto* details = card->bodyLayout();
        if (!wide)
            details->addWidget(new KitLabel(
                source_wording::metaLine(row, now), KitText::small, ink(&AppTheme::txtSecondary)));
        if (row.description && !row.description->isEmpty()) {
            auto* description = new KitLabel(*row.description, KitText::small);
            description->setMaxLines(3);
            details->addWidget(description);
        }
        if (row.subjectId) {
            ToneChipStyle anchored;
            anchored.icon = KitIcon::target;
            details->addWidget(new ElegantToneChip(source_wording::anchorChip(row), ElegantTone::neutral,
                                   false, nullptr, anchored),
                0, Qt::AlignLeft);
        }
        if (row.status == InputStreamRowStatus::failed && row.lastError && !row.lastError->isEmpty()) {
            auto* lastError = new KitLabel(QStringLiteral("Last error: ") + *row.lastError,
                KitText::small.withItalic(), fixedInk(AppTheme::errorRed));
            lastError->setMaxLines(2);
            details->addWidget(lastError);
        }
        for (const auto& [label, value] : source_wording::detailRows(row)) {
            auto* gridRow = new QHBoxLayout;
            auto* name = new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary));
            name->setFixedWidth(ZoomScope::px(this, 96));
            gridRow->addWidget(name);
            gridRow->addWidget(new KitLabel(value, KitText::small), 1);
            details->addLayout(gridRow);
        }
    }
    const QString id = row.id;
    connect(card, &ElegantCard::activated, _vm, [vm = QPointer<SourcesViewModel>(_vm), id] {
        if (vm)
            vm->toggleExpanded(id);
    });
    outer->addWidget(card);
    return holder;
}

void SourcesPage::openMenu(QWidget* anchor, const InputStreamRow& row)
{
    const QList<source_wording::RowAction> actions = source_wording::rowActions(row);
    if (actions.isEmpty())
        return;
    QList<ElegantPopupItem<int>> items;
    for (source_wording::RowAction action : actions) {
        ElegantPopupItem<int> item { int(action), source_wording::actionLabel(action) };
        item.destructive = action == source_wording::RowAction::stop;
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<SourcesViewModel> vm(_vm);
    showElegantPopup<int>(
        anchor, items,
        [vm, row](const int& value) {
            if (!vm)
                return;
            switch (source_wording::RowAction(value)) {
            case source_wording::RowAction::pause:
                vm->pause(row);
                break;
            case source_wording::RowAction::resume:
                vm->resume(row);
                break;
            case source_wording::RowAction::changeCadence:
                vm->changeCadence(row);
                break;
            case source_wording::RowAction::stop:
                vm->stop(row);
                break;
            }
        },
        options);
}

namespace rule_sheets {

QCoro::Task<std::optional<int>> chooseCadence(const QWidget* context, int current)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    DialogFrame frame;
    frame.maxWidth = OverlayStyles::dialogStyle().maxWidth;
    frame.inset = OverlayStyles::dialogStyle().windowInset;
    const ElegantCardDialog<int> dialog = createElegantCardDialog<int>(host, frame);
    const OverlayCloser<int> closer = dialog.closer();
    QVBoxLayout* column = dialog.card->bodyLayout();
    column->addWidget(new KitLabel(QStringLiteral("How often should I check this?"), KitText::title));
    column->addSpacing(OverlayStyles::dialogStyle().bodyGap);
    // The current cadence wears the accent check and a semi-bold label.
    const TextActionButtonStyle& marked = TextActionButtonStyles::accent;
    for (const source_wording::CadenceOption& option : source_wording::cadenceOptions()) {
        const bool isCurrent = option.minutes == current;
        auto* choice = new TextActionButton(
            option.label, dialog.card, isCurrent ? marked : TextActionButtonStyles::standard);
        choice->setIcon(isCurrent ? KitIcon::check : KitIcon::circle);
        const int minutes = option.minutes;
        QObject::connect(
            choice, &TextActionButton::activated, choice, [closer, minutes] { closer.close(minutes); });
        column->addWidget(choice, 0, Qt::AlignLeft);
    }
    dialog.entry->open();
    co_return co_await dialog.result();
}

} // namespace rule_sheets
