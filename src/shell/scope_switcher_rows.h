#pragma once

#include "data/core/subject.h"

#include <QWidget>

#include <functional>
#include <optional>

// The scope choice as plain rows for a host that shows it elsewhere (a
// bottom sheet): "Everything you run", the subjects in name order, a faint
// divider and the add row. It holds no state and touches no notifier; the
// host passes the subjects, the current id and the actions.
class ScopeSwitcherRows : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> chooseAll;
        std::function<void(const Subject& subject)> choose;
        std::function<void()> addAnother;
    };

    ScopeSwitcherRows(const QList<Subject>& subjects, const std::optional<QString>& currentId,
        Actions actions, QWidget* parent = nullptr);

private:
    Actions _actions;
};
