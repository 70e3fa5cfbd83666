#include "shell/scope_menu_column.h"

#include "account_state/scope_context_view_model.h"
#include "navigation/router.h"
#include "shell/scope_choice.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int menuSidePadding = 12;
constexpr int menuTopPadding = 12;
constexpr int bottomPadding = 20;
constexpr int rowGap = 6;
constexpr int groupGap = 12;
constexpr int headerGap = 10;
constexpr TextSpec headerSpec = KitText::subtitle.withWeight(600);
} // namespace

ScopeMenuColumn::ScopeMenuColumn(ScopeContextViewModel* scope, QWidget* parent)
    : QWidget(parent)
    , _scope(scope ? scope : &ScopeContextViewModel::instance())
{
    setFixedWidth(columnWidth);
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 1, 0);
    auto* scroll = new QScrollArea(this);
    // No Tab stop of its own: focus goes to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _list = new QVBoxLayout(_content);
    Zoom::setMargins(this, _list, menuSidePadding, menuTopPadding, menuSidePadding, bottomPadding);
    _list->setSpacing(0);
    scroll->setWidget(_content);
    // setWidget() turns the background filling on; the parent paints it.
    _content->setAutoFillBackground(false);
    outer->addWidget(scroll);
    if (_scope)
        connect(_scope, &ScopeContextViewModel::changed, this, &ScopeMenuColumn::rebuild);
    rebuild();
}

void ScopeMenuColumn::go(const QString& location)
{
    if (_navigate) {
        _navigate(location);
        return;
    }
    Router* router = routerFor(this);
    if (router)
        router->go(location);
}

void ScopeMenuColumn::rebuild()
{
    KitLayouts::clear(_list, KitLayouts::Removal::later);
    const QList<Subject> subjects = _scope ? _scope->availableSubjects() : QList<Subject>();
    const std::optional<QString> current = _scope ? _scope->scopeId() : std::nullopt;
    const QList<scope_switcher::SubjectGroup> groups
        = scope_switcher::groupByCategory(scope_switcher::alphabetical(subjects));

    auto* header = new KitLabel(scope_switcher::headerLabel(groups), headerSpec, ink(&AppTheme::txtPrimary));
    header->setObjectName(QStringLiteral("scopeHeader"));
    _list->addWidget(header);
    Zoom::addSpacing(this, _list, headerGap);

    auto* all = new ScopeChoiceRow(scope_switcher::everythingLabel, true, !current, 500);
    all->setObjectName(QStringLiteral("scopeAll"));
    QPointer<ScopeContextViewModel> scope = _scope;
    connect(all, &ElegantCard::activated, this, [scope] {
        if (scope)
            scope->setCurrent(std::nullopt);
    });
    _list->addWidget(all);
    Zoom::addSpacing(this, _list, groupGap);

    for (const scope_switcher::SubjectGroup& group : groups) {
        if (groups.size() >= 2) {
            _list->addWidget(new ElegantSectionLabel(scope_switcher::categorySectionLabel(group.category)));
            Zoom::addSpacing(this, _list, rowGap);
        }
        for (const Subject& subject : group.subjects) {
            auto* row = new ScopeChoiceRow(subject.name, false, current && *current == subject.id, 400);
            row->setObjectName(QStringLiteral("scopeSubject"));
            row->setProperty("subjectId", subject.id);
            const QString id = subject.id;
            connect(row, &ElegantCard::activated, this, [scope, id] {
                if (scope)
                    scope->setCurrent(id);
            });
            _list->addWidget(row);
            Zoom::addSpacing(this, _list, rowGap);
        }
        auto* add = new ScopeAddRow(
            QStringLiteral("+ Add another ") + scope_switcher::categorySingular(group.category));
        add->setObjectName(QStringLiteral("scopeAdd"));
        connect(add, &ScopeAddRow::activated, this, [this] { go(scope_switcher::manageRoute); });
        _list->addWidget(add);
        Zoom::addSpacing(this, _list, groupGap);
    }
    _list->addStretch(1);
}

void ScopeMenuColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::sidebarBackground(this));
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor(this));
}
