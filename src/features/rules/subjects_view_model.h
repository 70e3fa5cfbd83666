#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/core/subject.h"
#include "features/rules/rules_services.h"
#include "ui/composer/contextual_list_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct SubjectsState {
    Loadable<QList<Subject>> subjects; // by name
    QSet<QString> expanded;
    bool mayManage = false; // "subjects_management"
};

// The watched subjects ("/subjects"), by name. It reloads when the
// subjects counter of the refresh bus moved and after a subject was stopped.
class SubjectsViewModel : public StateViewModel<SubjectsState> {
    Q_OBJECT
public:
    explicit SubjectsViewModel(RulesServices services, QObject* parent = nullptr);

    const RulesServices& services() const { return _services; }
    // The loaded subjects, by name.
    QList<Subject> subjects() const { return _state.subjects.valueOr(); }
    void load();
    QCoro::Task<> reload();
    void refreshPermissions();
    void toggleExpanded(const QString& id);
    void startWatching(); // seeds the composer
    void stopWatching(const Subject& subject);
    ContextualListContent snapshotContent() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doStop(Subject subject);

    RulesServices _services;
};
