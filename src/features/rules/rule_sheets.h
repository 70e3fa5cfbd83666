#pragma once

#include "base/loadable.h"
#include "data/core/subject.h"
#include "data/planning/scope_choice.h"
#include "features/rules/rule_editor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class PrimaryButton;
class QSlider;
class QVBoxLayout;
class ElegantTextField;
class ElegantToneChip;
class ElegantSegmentedControl;

// The content of the "Where does this rule apply?" sheet: six places, the
// choices under the one picked, what a save would drop, Cancel and Save.
class ScopePickerForm : public QWidget {
    Q_OBJECT
public:
    explicit ScopePickerForm(const QStringList& tags, QWidget* parent = nullptr);

    scope_choice::ScopeChoice& choice() { return _choice; }
    void setSubjects(const QList<Subject>& subjects);
    PrimaryButton* saveButton() const { return _save; }
    KitLabel* warning() const { return _warning; }
    void render();

Q_SIGNALS:
    void saved(const QStringList& tags); // only when they differ from the opened tags
    void cancelled();

private:
    QWidget* modeRow(scope_choice::ScopeMode mode, const QString& title, const QString& description);
    QWidget* checkRow(const QString& label, bool checked, std::function<void()> toggle);
    QWidget* subControls(scope_choice::ScopeMode mode);

    scope_choice::ScopeChoice _choice;
    // Loading until the opener gives the people and topics.
    Loadable<QList<Subject>> _subjects;
    QVBoxLayout* _modes = nullptr;
    KitLabel* _warning = nullptr;
    PrimaryButton* _save = nullptr;
};

// The action editor sheet's content: the prose, its importance and the send
// choice.
class ActionEditorForm : public QWidget {
    Q_OBJECT
public:
    explicit ActionEditorForm(const std::optional<DecisionAction>& existing, QWidget* parent = nullptr);

    ElegantTextField* prose() const { return _prose; }
    QSlider* relevance() const { return _relevance; }
    PrimaryButton* saveButton() const { return _save; }

Q_SIGNALS:
    void saved(const ActionEditorResult& result);
    void cancelled();

private:
    void refresh();

    ElegantTextField* _prose = nullptr;
    QSlider* _relevance = nullptr;
    ElegantToneChip* _importance = nullptr;
    bool _requiresApproval = true;
    PrimaryButton* _save = nullptr;
};

namespace rule_sheets {
// The new tags, or none when cancelled or unchanged. Subjects are loaded
// once per opening through `loadSubjects`.
QCoro::Task<std::optional<QStringList>> pickScope(
    const QWidget* context, QStringList tags, std::function<QCoro::Task<QList<Subject>>()> loadSubjects);
QCoro::Task<std::optional<ActionEditorResult>> editAction(
    const QWidget* context, std::optional<DecisionAction> existing);
} // namespace rule_sheets
