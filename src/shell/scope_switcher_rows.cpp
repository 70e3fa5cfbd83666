#include "shell/scope_switcher_rows.h"

#include "shell/scope_choice.h"
#include "ui/kit/elegant_divider.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

namespace {
constexpr int scopeRowGap = 6;
constexpr qreal dividerOpacity = 0.04;
constexpr KitInsets dividerInsets = KitInsets::symmetric(12, 8);
} // namespace

ScopeSwitcherRows::ScopeSwitcherRows(
    const QList<Subject>& subjects, const std::optional<QString>& currentId, Actions actions, QWidget* parent)
    : QWidget(parent)
    , _actions(std::move(actions))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, scopeRowGap);

    auto* all = new ScopeChoiceRow(scope_switcher::everythingLabel, true, !currentId, 500, this);
    all->setObjectName(QStringLiteral("scopeAll"));
    connect(all, &ElegantCard::activated, this, [this] {
        if (_actions.chooseAll)
            _actions.chooseAll();
    });
    column->addWidget(all);

    for (const Subject& subject : scope_switcher::alphabetical(subjects)) {
        auto* row = new ScopeChoiceRow(subject.name, false, currentId && *currentId == subject.id, 500, this);
        row->setObjectName(QStringLiteral("scopeSubject"));
        row->setProperty("subjectId", subject.id);
        connect(row, &ElegantCard::activated, this, [this, subject] {
            if (_actions.choose)
                _actions.choose(subject);
        });
        column->addWidget(row);
    }

    auto* divider = new ElegantDivider(dividerOpacity, this);
    divider->setInsets(dividerInsets);
    column->addWidget(divider);

    auto* add = new ScopeAddRow(QStringLiteral("+ ") + scope_switcher::addAnotherLabel(subjects), this);
    add->setObjectName(QStringLiteral("scopeAdd"));
    connect(add, &ScopeAddRow::activated, this, [this] {
        if (_actions.addAnother)
            _actions.addAnother();
    });
    column->addWidget(add);
}
