#include "features/team/team_pages.h"

#include "auth/permission_utils.h"
#include "base/after_frame.h"
#include "base/async.h"
#include "features/team/member_edit_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

KitInk roleInk(const QString& role)
{
    switch (team_roles::toneOf(role)) {
    case team_roles::Tone::admin:
        return fixedInk(AppTheme::infoBlue);
    case team_roles::Tone::member:
        return fixedInk(AppTheme::accent);
    case team_roles::Tone::viewer:
        return fixedInk(AppTheme::checkGreen);
    case team_roles::Tone::other:
        break;
    }
    return ink(&AppTheme::txtSecondary);
}

QWidget* countCard(QWidget* owner, qint64 value, const QString& label, const KitInk& colour)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    Zoom::setMargins(owner, column, 0, 0, 0, 0);
    auto* number = new KitLabel(QString::number(value), KitText::figure, colour);
    number->setAlignment(Qt::AlignHCenter);
    auto* caption = new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary));
    caption->setAlignment(Qt::AlignHCenter);
    caption->setMaxLines(1);
    column->addWidget(number);
    column->addWidget(caption);
    auto* card = new ElegantCard(inner, CardStyles::flat, nullptr);
    card->setPadding(KitInsets::all(12));
    return card;
}

// The count cards sharing their row equally; when the row is too narrow for
// every caption on one line (a narrow pane zoomed in) they stand two to a
// row, or one, so that no caption breaks or is cut.
class CountsRow : public QWidget {
public:
    explicit CountsRow(QWidget* owner)
        : _grid(new QGridLayout(this))
        , _owner(owner)
    {
        _grid->setContentsMargins(0, 0, 0, 0);
    }
    void setCards(const QList<QWidget*>& cards)
    {
        while (QLayoutItem* item = _grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        _cards = cards;
        _perRow = 0;
        // Measured at this row's zoom.
        for (QWidget* card : cards)
            card->setParent(this);
        place();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    bool event(QEvent* event) override
    {
        // A card's size changes with the zoom; its layout request comes here.
        if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::LayoutRequest)
            afterFrame(this, [this] { place(); });
        return QWidget::event(event);
    }

private:
    void place()
    {
        const int n = int(_cards.size());
        if (n == 0)
            return;
        const int gap = ZoomScope::px(_owner, 12);
        int widest = 0;
        for (QWidget* card : std::as_const(_cards))
            widest = std::max(widest, card->sizeHint().width());
        const auto fits = [&](int count) { return count * widest + (count - 1) * gap <= width(); };
        const int perRow = fits(n) ? n : fits((n + 1) / 2) ? (n + 1) / 2 : 1;
        if (perRow == _perRow && _grid->spacing() == gap)
            return;
        _perRow = perRow;
        _grid->setSpacing(gap);
        for (QWidget* card : std::as_const(_cards))
            _grid->removeWidget(card);
        for (int i = 0; i < _grid->columnCount(); ++i)
            _grid->setColumnStretch(i, 0);
        for (int i = 0; i < n; ++i)
            _grid->addWidget(_cards.at(i), i / perRow, i % perRow);
        for (int i = 0; i < perRow; ++i)
            _grid->setColumnStretch(i, 1);
    }

    QGridLayout* _grid;
    QWidget* _owner;
    QList<QWidget*> _cards;
    int _perRow = 0;
};

// A row of tags that wraps onto another line rather than squeezing a tag:
// a tag's text never breaks. Its gaps follow the zoom the row stands in.
class TagRow : public QWidget {
public:
    TagRow()
        : _flow(new KitFlowLayout(this))
    {
        followZoom();
    }
    KitFlowLayout* flow() const { return _flow; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show)
            followZoom();
        return QWidget::event(event);
    }

private:
    void followZoom() { _flow->setSpacings(ZoomScope::px(this, 8), ZoomScope::px(this, 4)); }

    KitFlowLayout* _flow;
};

QWidget* tagRow(const QList<std::pair<QString, KitInk>>& tags)
{
    auto* row = new TagRow;
    for (const auto& [text, colour] : tags) {
        auto* tag = new KitLabel(text, KitText::captionSemiBold, colour);
        tag->setMaxLines(1);
        row->flow()->addWidget(tag);
    }
    return row;
}

// What a member's card shows, and whom it opens.
QString memberKey(const TeamMember& member)
{
    return QStringList { member.id, member.userId, member.name, member.email, member.role, member.status,
        member.isPrimary ? QStringLiteral("1") : QStringLiteral("0") }
        .join(QChar(0x1f));
}

// A scroll area that takes the page's content once it is in.
QScrollArea* contentArea()
{
    return KitLayouts::plainScrollArea(new QScrollArea);
}

// Puts `column` in `area`; the column shown before goes once the event that
// replaced it is over.
void showInArea(QScrollArea* area, QWidget* column)
{
    if (QWidget* old = area->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    area->setWidget(column);
}

} // namespace

TeamPage::TeamPage(TeamServices services, QWidget* parent)
    : QWidget(parent)
    , _viewModel(new TeamPageViewModel(std::move(services), this))
{
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    Zoom::setMargins(this, columnLayout, 16, 0, 16, 140);
    Zoom::setSpacing(this, columnLayout, 20);
    auto* countsRow = new CountsRow(this);
    _counts = countsRow;
    columnLayout->addWidget(countsRow);
    auto* grid = new QWidget;
    _grid = new QGridLayout(grid);
    _grid->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(grid);
    _moreLoader = new CircularLoader;
    _moreLoader->hide();
    columnLayout->addWidget(_moreLoader, 0, Qt::AlignHCenter);
    columnLayout->addStretch();
    _area = contentArea();
    _area->setWidget(column);
    QScrollBar* bar = _area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, _viewModel,
        [this, bar](int value) { _viewModel->scrolled(value, bar->maximum()); });
    _faces = new LoadFaces(_area);
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _viewModel, [this] { _viewModel->load(); });
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("No team members");
    empty.body = QStringLiteral("Invite team members to collaborate on your campaigns.");
    empty.icon = KitIcon::user; // the profile picture
    _faces->setEmptyContent(empty);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("team"), QStringLiteral("Team"),
            QStringLiteral(
                "The people working with you. Assign tasks, set permissions, see who's doing what."),
            QStringLiteral("Who is on your"),
            QStringLiteral(
                "your campaign manager (full access), your social media admin (posts only), your data "
                "scientist (read-only).") } };
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("Team"), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &TeamPage::scheduleRender);
    render();
    _viewModel->load();
    KitKeys::installRefreshKeys(this, [this] { _viewModel->load(); });
}

void TeamPage::scheduleRender()
{
    _render.request();
}

QWidget* TeamPage::memberCard(const TeamMember& member)
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    Zoom::setMargins(this, row, 0, 0, 0, 0);
    Zoom::setSpacing(this, row, 12);
    const KitInk colour = roleInk(member.role);
    auto* initial = new KitLabel(team_roles::initialOf(member.name), KitText::title, colour);
    initial->setFixedWidth(ZoomScope::px(this, 32));
    initial->setAlignment(Qt::AlignHCenter);
    row->addWidget(initial, 0, Qt::AlignTop);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    Zoom::setMargins(this, columnLayout, 0, 0, 0, 0);
    Zoom::setSpacing(this, columnLayout, 4);
    columnLayout->addWidget(new KitLabel(member.name, KitText::subtitle));
    auto* email = new KitLabel(member.email, KitText::small, ink(&AppTheme::txtSecondary));
    email->setMaxLines(1);
    columnLayout->addWidget(email);
    QList<std::pair<QString, KitInk>> tags { { member.role, colour },
        { member.status.toUpper(),
            member.status == QLatin1String("ACTIVE") ? fixedInk(AppTheme::checkGreen)
                                                     : ink(&AppTheme::txtSecondary) } };
    if (member.isPrimary)
        tags << std::pair<QString, KitInk> { QStringLiteral("PRIMARY"), fixedInk(AppTheme::primary) };
    columnLayout->addWidget(tagRow(tags));
    row->addWidget(column, 1);
    auto* card = new ElegantCard(inner, CardStyles::standard, nullptr);
    card->setPadding(KitInsets::all(14));
    card->setTappable(true);
    const TeamMember copy = member;
    connect(card, &ElegantCard::activated, _viewModel, [this, copy] { _viewModel->openMember(copy); });
    return card;
}

void TeamPage::render()
{
    const TeamPageState& s = _viewModel->state();
    const QList<TeamMember>& members = _viewModel->members();
    if (s.members.isLoaded() && !members.isEmpty()) {
        renderCounts();
        renderMembers(members);
        _moreLoader->setVisible(s.loadingMore());
    }
    _faces->show(s.members, members.isEmpty());
}

void TeamPage::renderCounts()
{
    const TeamPageViewModel::RoleCounts counts = _viewModel->roleCounts();
    const QString shown = QStringLiteral("%1/%2/%3/%4")
                              .arg(counts.total)
                              .arg(counts.admins)
                              .arg(counts.members)
                              .arg(counts.viewers);
    if (shown == _countsShown)
        return;
    _countsShown = shown;
    QList<QWidget*> cards { countCard(
                                this, counts.total, QStringLiteral("Total"), fixedInk(AppTheme::primary)),
        countCard(this, counts.admins, QStringLiteral("Admins"), roleInk("ADMIN")),
        countCard(this, counts.members, QStringLiteral("Members"), roleInk("MEMBER")) };
    if (counts.viewers > 0)
        cards << countCard(this, counts.viewers, QStringLiteral("Viewers"), roleInk("VIEWER"));
    static_cast<CountsRow*>(_counts)->setCards(cards);
}

void TeamPage::renderMembers(const QList<TeamMember>& members)
{
    QHash<QString, QList<QWidget*>> previous;
    for (const auto& [key, card] : _cards)
        previous[key].append(card);
    QList<std::pair<QString, QWidget*>> next;
    next.reserve(members.size());
    for (const TeamMember& member : members) {
        const QString key = memberKey(member);
        auto kept = previous.find(key);
        QWidget* card = kept != previous.end() && !kept->isEmpty() ? kept->takeFirst() : memberCard(member);
        next.append({ key, card });
    }
    for (const QList<QWidget*>& gone : std::as_const(previous))
        qDeleteAll(gone);
    _cards = std::move(next);
    placeCards();
}

void TeamPage::placeCards()
{
    // The grid is laid out again in the new order; its cards stay.
    while (QLayoutItem* item = _grid->takeAt(0))
        delete item;
    const bool expanded = layout_breakpoint::isExpanded(this);
    _cardsExpanded = expanded;
    const int perRow = expanded ? 2 : 1;
    _grid->setHorizontalSpacing(ZoomScope::px(this, 20));
    _grid->setVerticalSpacing(ZoomScope::px(this, expanded ? 20 : 12));
    for (int i = 0; i < _cards.size(); ++i) {
        _grid->addWidget(_cards.at(i).second, i / perRow, i % perRow);
        _cards.at(i).second->show();
    }
}

void TeamPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidthClass();
}

bool TeamPage::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show)
        followWidthClass();
    return QWidget::event(event);
}

void TeamPage::followWidthClass()
{
    // Two cards to a row on expanded panes, one otherwise: a change of the
    // pane's width or zoom that crosses the class places the cards again.
    if (!_cards.isEmpty() && layout_breakpoint::isExpanded(this) != _cardsExpanded)
        placeCards();
}

TeamMemberDetailPage::TeamMemberDetailPage(QString userId, TeamServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _viewModel = new MemberDetailViewModel(std::move(services), std::move(userId), this);
    _area = contentArea();
    _faces = new LoadFaces(_area);
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _viewModel, [this] { _viewModel->load(); });
    auto* edit = new CleanButton(QStringLiteral("Edit"), CleanButtonVariant::ghost);
    edit->setIcon(KitIcon::pencil);
    connect(edit, &CleanButton::activated, _viewModel, &MemberDetailViewModel::edit);
    _edit = edit;
    _edit->hide();
    AppScaffoldOptions options;
    options.showBack = true;
    options.actions << edit;
    _scaffold = AppScaffold::fill(this, QStringLiteral("Member Details"), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &TeamMemberDetailPage::scheduleRender);
    installScreenContext(this);
    render();
    _viewModel->load();
}

std::optional<ScreenSnapshot> TeamMemberDetailPage::buildScreenSnapshot() const
{
    return _viewModel->buildScreenSnapshot();
}

void TeamMemberDetailPage::scheduleRender()
{
    _render.request();
}

void TeamMemberDetailPage::render()
{
    const MemberDetailState& s = _viewModel->state();
    const std::optional<Json>& member = _viewModel->member();
    _edit->setVisible(member.has_value());
    _scaffold->setTitle(_viewModel->title());
    if (!s.member.isSettled()) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = _viewModel->error()) {
        _faces->setFailed(*error);
        return;
    }
    const Json& record = *member;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    Zoom::setMargins(this, col, 16, 0, 16, 140);
    Zoom::setSpacing(this, col, 24);
    const QString role
        = _viewModel->text("role").isEmpty() ? QStringLiteral("MEMBER") : _viewModel->text("role");
    const QString status
        = _viewModel->text("status").isEmpty() ? QStringLiteral("ACTIVE") : _viewModel->text("status");
    const QString name = _viewModel->text("name");

    auto* header = new QWidget;
    auto* headerLayout = new QVBoxLayout(header);
    Zoom::setMargins(this, headerLayout, 0, 0, 0, 0);
    Zoom::setSpacing(this, headerLayout, 4);
    headerLayout->addWidget(
        new KitLabel(name.isEmpty() ? QStringLiteral("Unknown") : name, KitText::heading));
    headerLayout->addWidget(
        new KitLabel(_viewModel->text("email"), KitText::small, ink(&AppTheme::txtSecondary)));
    if (!_viewModel->text("phone").isEmpty())
        headerLayout->addWidget(
            new KitLabel(_viewModel->text("phone"), KitText::small, ink(&AppTheme::txtSecondary)));
    QList<std::pair<QString, KitInk>> tags { { PermissionUtils::getRoleDisplayName(role), roleInk(role) },
        { status,
            status == QLatin1String("ACTIVE") ? fixedInk(AppTheme::checkGreen)
                                              : ink(&AppTheme::txtSecondary) } };
    const Json* primary = json::find(record, "isPrimary");
    if (primary && primary->is_boolean() && primary->get<bool>())
        tags << std::pair<QString, KitInk> { QStringLiteral("PRIMARY"), fixedInk(AppTheme::primary) };
    if (const std::optional<QDateTime> joined = json::parseDateTime(_viewModel->text("joinedAt")))
        tags << std::pair<QString, KitInk> { QStringLiteral("Joined ")
                + joined->date().toString(QStringLiteral("MMM yyyy")),
            ink(&AppTheme::txtSecondary) };
    headerLayout->addWidget(tagRow(tags));
    auto* headerCard = new ElegantCard(header, CardStyles::standard, nullptr);
    col->addWidget(headerCard);

    for (const auto& [key, heading] : { std::pair { "introduction", "Introduction" },
             std::pair { "responsibilities", "Responsibilities" } }) {
        const QString body = _viewModel->text(key);
        if (body.trimmed().isEmpty())
            continue;
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        Zoom::setMargins(this, boxLayout, 0, 0, 0, 0);
        boxLayout->addWidget(new KitLabel(QString::fromLatin1(heading), KitText::subtitle));
        boxLayout->addWidget(new KitLabel(body, KitText::small, ink(&AppTheme::txtSecondary)));
        col->addWidget(new ElegantCard(box, CardStyles::standard, nullptr));
    }

    const Json* permissions = json::find(record, "permissions");
    const QList<PermissionGroup> groups
        = MemberDetailViewModel::groupPermissions(permissions ? *permissions : Json::object());
    if (!groups.isEmpty()) {
        col->addWidget(new KitLabel(QStringLiteral("Permissions"), KitText::title));
        const int perRow = layout_breakpoint::isExpanded(this) ? 3 : 2;
        for (const PermissionGroup& group : groups) {
            col->addWidget(new KitLabel(group.name, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
            auto* grid = new QWidget;
            auto* gridLayout = new QGridLayout(grid);
            gridLayout->setContentsMargins(0, 0, 0, 0);
            gridLayout->setSpacing(ZoomScope::px(this, 12));
            for (int i = 0; i < group.permissions.size(); ++i) {
                const MemberPermission& p = group.permissions[i];
                auto* label = new KitLabel((p.granted ? QStringLiteral("✓ ") : QStringLiteral("✕ "))
                        + PermissionUtils::getPermissionDisplayName(p.key),
                    KitText::small, p.granted ? ink(&AppTheme::txtPrimary) : ink(&AppTheme::txtTertiary));
                label->setMaxLines(1);
                auto* card = new ElegantCard(label, CardStyles::flat, nullptr);
                card->setPadding(KitInsets::all(10));
                gridLayout->addWidget(card, i / perRow, i % perRow);
            }
            for (int c = 0; c < perRow; ++c)
                gridLayout->setColumnStretch(c, 1);
            col->addWidget(grid);
        }
    }

    col->addWidget(new KitLabel(QStringLiteral("Task Summary"), KitText::title));
    auto* summary = new QWidget;
    auto* summaryLayout = new QHBoxLayout(summary);
    Zoom::setMargins(this, summaryLayout, 0, 0, 0, 0);
    Zoom::setSpacing(this, summaryLayout, 12);
    const QList<TaskSummaryCount> counts = MemberDetailViewModel::taskSummary(record);
    const KitInk colours[] = { fixedInk(AppTheme::primary), fixedInk(AppTheme::warningAmber),
        fixedInk(AppTheme::infoBlue), fixedInk(AppTheme::checkGreen) };
    for (int i = 0; i < counts.size(); ++i)
        summaryLayout->addWidget(countCard(this, counts[i].value, counts[i].label, colours[i]), 1);
    col->addWidget(summary);
    col->addStretch();
    showInArea(_area, column);
    _faces->showContent();
}

TeamMemberEditPage::TeamMemberEditPage(QString userId, TeamServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _viewModel = new MemberEditViewModel(std::move(services), std::move(userId), this);
    _area = contentArea();
    _faces = new LoadFaces(_area);
    _faces->setRetryLabel(QString());
    AppScaffoldOptions options;
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("Edit team member"), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &TeamMemberEditPage::scheduleRender);
    render();
    _viewModel->load();
}

void TeamMemberEditPage::scheduleRender()
{
    _render.request();
}

void TeamMemberEditPage::render()
{
    const MemberEditState& s = _viewModel->state();
    const bool form = s.member.isLoaded();
    if (form && _built) {
        renderDynamic();
        return;
    }
    // The form is built again when it shows after a load, with what the
    // load gave.
    _built = form;
    if (!form) {
        _faces->show(s.member, false);
        return;
    }
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    Zoom::setMargins(this, col, 16, 0, 16, 140);
    Zoom::setSpacing(this, col, 20);
    const Json& record = *s.member.value();
    const Json* nameValue = json::find(record, "name");
    const QString name
        = nameValue && nameValue->is_string() ? json::toQString(nameValue->get<std::string>()) : QString();
    auto* identity = new QWidget;
    auto* identityRow = new QHBoxLayout(identity);
    Zoom::setMargins(this, identityRow, 0, 0, 0, 0);
    Zoom::setSpacing(this, identityRow, 12);
    identityRow->addWidget(
        new KitLabel(MemberEditViewModel::initialsFor(name), KitText::heading, fixedInk(AppTheme::accent)));
    identityRow->addWidget(
        new KitLabel(name.trimmed().isEmpty() ? QStringLiteral("Unknown") : name.trimmed(), KitText::title),
        1);
    col->addWidget(new ElegantCard(identity, CardStyles::standard, nullptr));

    col->addWidget(new KitLabel(QStringLiteral("How they show up"), KitText::title));
    col->addWidget(new KitLabel(
        QStringLiteral("Set their role and a short note so the rest of the team knows who they are."),
        KitText::small, ink(&AppTheme::txtSecondary)));
    auto* intro = new ElegantTextField;
    intro->setLabel(QStringLiteral("Introduction"));
    intro->setHint(QStringLiteral("A short note about this team member"));
    intro->setLines(1, 2);
    intro->setText(s.introduction);
    connect(intro, &ElegantTextField::textChanged, _viewModel, &MemberEditViewModel::setIntroduction);
    col->addWidget(intro);
    auto* duties = new ElegantTextField;
    duties->setLabel(QStringLiteral("Responsibilities"));
    duties->setHint(QStringLiteral("What they own, e.g. \"handles pricing and enterprise deals\""));
    duties->setHelperText(
        QStringLiteral("What they own, in your words. I use this to route things their way."));
    duties->setLines(2, 4);
    duties->setText(s.responsibilities);
    connect(duties, &ElegantTextField::textChanged, _viewModel, &MemberEditViewModel::setResponsibilities);
    col->addWidget(duties);

    auto* dynamic = new QWidget;
    _dynamicHost = new QVBoxLayout(dynamic);
    Zoom::setMargins(this, _dynamicHost, 0, 0, 0, 0);
    col->addWidget(dynamic);

    auto* removeBox = new QWidget;
    auto* removeRow = new QHBoxLayout(removeBox);
    Zoom::setMargins(this, removeRow, 0, 0, 0, 0);
    auto* removeText = new QWidget;
    auto* removeColumn = new QVBoxLayout(removeText);
    Zoom::setMargins(this, removeColumn, 0, 0, 0, 0);
    removeColumn->addWidget(new KitLabel(
        QStringLiteral("Remove from your team"), KitText::subtitle, fixedInk(AppTheme::criticalRed)));
    removeColumn->addWidget(
        new KitLabel(QStringLiteral("They will lose access immediately. You can invite them back any time."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    removeRow->addWidget(removeText, 1);
    auto* remove = new CleanButton(QStringLiteral("Remove"), CleanButtonVariant::ghost);
    connect(remove, &CleanButton::activated, _viewModel, &MemberEditViewModel::remove);
    removeRow->addWidget(remove);
    auto* removeCard = new ElegantCard(removeBox, CardStyles::standard, nullptr);
    removeCard->setAccentColour(QColor(AppTheme::criticalRed));
    col->addWidget(removeCard);
    col->addStretch();
    showInArea(_area, column);
    _faces->showContent();
    renderDynamic();
}

void TeamMemberEditPage::renderDynamic()
{
    if (!_dynamicHost)
        return;
    if (_dynamic)
        _dynamic->deleteLater();
    const MemberEditState& s = _viewModel->state();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    Zoom::setMargins(this, col, 0, 0, 0, 0);
    Zoom::setSpacing(this, col, 16);

    QPointer<MemberEditViewModel> vm = _viewModel;
    auto* role = new CleanButton(PermissionUtils::getRoleDisplayName(s.role) + QStringLiteral(" — ")
            + member_permissions::roleDescription(s.role),
        CleanButtonVariant::outline);
    role->setEnabled(!s.saving());
    QPointer<TeamMemberEditPage> self(this);
    const QString current = s.role;
    connect(role, &CleanButton::activated, this, [self, current] {
        runDetached([](QPointer<TeamMemberEditPage> page, QString now) -> QCoro::Task<> {
            const QList<ElegantPickerItem<QString>> items { { QStringLiteral("ADMIN"),
                                                                QStringLiteral("Admin — full access") },
                { QStringLiteral("MEMBER"), QStringLiteral("Member — day-to-day access") },
                { QStringLiteral("VIEWER"), QStringLiteral("Viewer — read-only") } };
            const QString title = QStringLiteral("Role");
            const std::optional<PickerResult<QString>> chosen
                = co_await showElegantPicker<QString>(page, now, items, title);
            if (page && chosen)
                page->viewModel()->chooseRole(chosen->value);
        }(self, current));
    });
    col->addWidget(
        new KitLabel(QStringLiteral("Role"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    col->addWidget(role, 0, Qt::AlignLeft);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    Zoom::setMargins(this, headerRow, 0, 0, 0, 0);
    auto* headerText = new QWidget;
    auto* headerColumn = new QVBoxLayout(headerText);
    Zoom::setMargins(this, headerColumn, 0, 0, 0, 0);
    headerColumn->addWidget(new KitLabel(QStringLiteral("What they can do on your behalf"), KitText::title));
    headerColumn->addWidget(
        new KitLabel(QStringLiteral("Turn on what this team member should see and act on. Granting a "
                                    "\"manage\" permission turns on the matching \"view\" automatically."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    headerRow->addWidget(headerText, 1);
    headerRow->addWidget(
        new KitLabel(s.flags.countText(), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    col->addWidget(header);

    const int perRow = layout_breakpoint::isExpanded(this) ? 2 : 1;
    auto* grid = new QWidget;
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(ZoomScope::px(this, 12));
    int index = 0;
    for (const member_permissions::Group& group : member_permissions::groups()) {
        auto* card = new QWidget;
        auto* cardColumn = new QVBoxLayout(card);
        Zoom::setMargins(this, cardColumn, 0, 0, 0, 0);
        cardColumn->addWidget(
            new KitLabel(group.name, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        for (const member_permissions::Row& row : group.rows) {
            const bool locked = s.flags.isLocked(row.key);
            auto* toggle = new ElegantSwitch(s.flags.isOn(row.key), row.label);
            toggle->setEnabled(!locked && !s.saving());
            const QString key = row.key;
            connect(toggle, &ElegantSwitch::toggled, _viewModel, [vm, key](bool on) {
                if (vm)
                    vm->setPermission(key, on);
            });
            cardColumn->addWidget(toggle);
        }
        gridLayout->addWidget(
            new ElegantCard(card, CardStyles::standard, nullptr), index / perRow, index % perRow);
        ++index;
    }
    for (int c = 0; c < perRow; ++c)
        gridLayout->setColumnStretch(c, 1);
    col->addWidget(grid);

    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    Zoom::setMargins(this, footerRow, 0, 0, 0, 0);
    footerRow->addStretch();
    auto* save = new CleanButton(QStringLiteral("Save changes"), CleanButtonVariant::primary);
    save->setLoading(s.saving());
    save->setEnabled(!s.saving());
    connect(save, &CleanButton::activated, _viewModel, &MemberEditViewModel::save);
    footerRow->addWidget(save);
    col->addWidget(footer);
    _dynamic = box;
    _dynamicHost->addWidget(box);
}
