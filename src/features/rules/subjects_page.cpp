#include "features/rules/subjects_page.h"

#include "account_state/team_context_view_model.h"
#include "data/planning/subject_wording.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/zoom_scope.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

ElegantTone subjectTone(subject_wording::Tone tone)
{
    switch (tone) {
    case subject_wording::Tone::info:
        return ElegantTone::info;
    case subject_wording::Tone::success:
        return ElegantTone::success;
    case subject_wording::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

// A subject's card; right-click stands for the long press that stops it.
class SubjectCard : public ElegantCard {
public:
    SubjectCard(std::function<void()> onLongPress)
        : ElegantCard([] {
            CardStyle style;
            style.padding = KitInsets::all(14);
            style.elevation = ElegantElevation::flat;
            return style;
        }())
        , _onLongPress(std::move(onLongPress))
    { }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (_onLongPress)
            _onLongPress();
        event->accept();
    }

private:
    std::function<void()> _onLongPress;
};

} // namespace

SubjectsPage::SubjectsPage(RulesServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new SubjectsViewModel(std::move(services), this);

    // The list centres its rows itself; the placeholders lie in the same
    // band (the frame adds none of its own).
    _list = new CenteredListView;
    _list->setMaxContentWidth(1280);
    _list->setBottomClearance(96);
    _faces = new LoadFaces(_list);
    auto* skeletonRows = new QWidget;
    auto* skeleton = new QVBoxLayout(skeletonRows);
    for (int i = 0; i < 4; ++i)
        skeleton->addWidget(new ElegantRowSkeleton(2));
    skeleton->addStretch();
    _faces->setLoadingFace(new CenteredOnDesktop(skeletonRows, list_band::maxWidth, list_band::margin));
    _faces->setFailedTitle(QStringLiteral("I had trouble loading what you're watching"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &SubjectsViewModel::load);
    auto* start = new PrimaryButton(QStringLiteral("Start watching"));
    connect(start, &PrimaryButton::activated, _vm, &SubjectsViewModel::startWatching);
    _emptyAction = start;
    _faces->setEmptyContent({ QStringLiteral("Nothing tracked yet"),
        QStringLiteral("Type below to start watching a person, organisation, region, or topic."),
        KitIcon::target, {} });
    _faces->setEmptyAction(start);
    _context = new ContextualListView(_faces, _vm->snapshotContent());

    _add = new ElegantIconButton(KitIcon::plus, QStringLiteral("Watch something new"));
    connect(_add, &ElegantIconButton::activated, _vm, &SubjectsViewModel::startWatching);
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    options.actions << _add.data();
    _scaffold = AppScaffold::fill(this, QStringLiteral("Things I’m watching"), _context, options);

    connect(_vm, &ViewModel::changed, this, &SubjectsPage::render);
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, _vm,
        &SubjectsViewModel::refreshPermissions);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

QWidget* SubjectsPage::addButton() const
{
    return _add;
}

void SubjectsPage::render()
{
    const SubjectsState& s = _vm->state();
    if (_add)
        _scaffold->setActionShown(_add, s.mayManage);
    _emptyAction->setVisible(s.mayManage);
    _context->setContent(_vm->snapshotContent());
    const QList<Subject> subjects = _vm->subjects();
    if (s.subjects.isLoaded() && !subjects.isEmpty())
        _list->setItems(int(subjects.size()), [this](int index) { return buildRow(index); });
    _faces->show(s.subjects, subjects.isEmpty());
}

QWidget* SubjectsPage::emptyView() const
{
    return _faces->phase() == LoadFaces::Phase::empty ? _faces->currentFace() : nullptr;
}

QWidget* SubjectsPage::buildRow(int index)
{
    const Subject subject = _vm->subjects().at(index);
    const bool manage = _vm->state().mayManage;
    QPointer<SubjectsViewModel> vm(_vm);
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, ZoomScope::px(this, 8));
    auto* card = new SubjectCard(manage ? std::function<void()>([vm, subject] {
        if (vm)
            vm->stopWatching(subject);
    })
                                        : std::function<void()>());
    card->setAccessibleName(subject.name);
    auto* line = new QHBoxLayout;
    line->addWidget(
        new KitLabel(subject.name.isEmpty() ? QStringLiteral("(Untitled)") : subject.name, KitText::subtitle),
        1);
    line->addWidget(new ElegantToneChip(
        subject_wording::categoryLabel(subject), subjectTone(subject_wording::categoryTone(subject))));
    if (manage) {
        auto* more = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("More"));
        more->setFixedSize(ZoomScope::px(this, 32), ZoomScope::px(this, 32));
        QPointer<ElegantIconButton> anchor(more);
        connect(more, &ElegantIconButton::activated, this, [this, anchor, subject] {
            if (anchor)
                openMenu(anchor, subject);
        });
        line->addWidget(more);
    }
    card->bodyLayout()->addLayout(line);
    const QString aliases = subject_wording::aliasLine(subject);
    if (!aliases.isEmpty()) {
        auto* label = new KitLabel(aliases, KitText::small, ink(&AppTheme::txtSecondary));
        label->setMaxLines(2);
        card->bodyLayout()->addWidget(label);
    }
    if (subject_wording::canExpand(subject)) {
        card->setTappable(true);
        const QString id = subject.id;
        connect(card, &ElegantCard::activated, _vm, [vm, id] {
            if (vm)
                vm->toggleExpanded(id);
        });
        if (_vm->state().expanded.contains(subject.id)) {
            card->bodyLayout()->addWidget(new ElegantDivider);
            for (const auto& [label, value] : subject_wording::detailRows(subject)) {
                auto* row = new QHBoxLayout;
                auto* name = new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary));
                name->setFixedWidth(ZoomScope::px(this, 96));
                row->addWidget(name);
                row->addWidget(new KitLabel(value, KitText::small), 1);
                card->bodyLayout()->addLayout(row);
            }
        }
    }
    outer->addWidget(card);
    return holder;
}

void SubjectsPage::openMenu(QWidget* anchor, const Subject& subject)
{
    QList<ElegantPopupItem<int>> items;
    ElegantPopupItem<int> stop { 0, QStringLiteral("Stop watching") };
    stop.destructive = true;
    items << stop;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 200;
    QPointer<SubjectsViewModel> vm(_vm);
    showElegantPopup<int>(
        anchor, items,
        [vm, subject](const int&) {
            if (vm)
                vm->stopWatching(subject);
        },
        options);
}
