#pragma once

#include "features/rules/rule_editor.h"
#include "shell/single_entity_screen_context.h"

#include <QPointer>
#include <QWidget>

class CleanButton;
class DioClient;
#include "ui/kit/elegant_icon_button.h"
class ElegantSwitch;
class ElegantTextField;
class ElegantToneChip;
class KitLabel;
class LoadFaces;
class QSlider;
class QVBoxLayout;

// "/decisions/:id": one standing rule, changed in place through its
// RuleEditor: status, condition, where it applies, the floor and reach-me
// dials, the actions, then what it did lately and where it came from.
class DecisionDetailPage : public QWidget, public SingleEntityScreenContext<Decision> {
    Q_OBJECT
public:
    explicit DecisionDetailPage(QString ruleId, RulesServices services = {}, QWidget* parent = nullptr);

    RuleEditor* editor() const { return _editor; }
    LoadFaces* stack() const { return _faces; }
    CleanButton* statusButton() const { return _statusButton; }
    CleanButton* scopeEditButton() const { return _scopeEdit; }
    ElegantIconButton* menuButton() const { return _menu; }
    QSlider* floorSlider() const { return _floorSlider; }
    KitLabel* floorNumber() const { return _floorNumber; }
    KitLabel* floorOutOf() const { return _floorOutOf; }
    ElegantSwitch* reachMeSwitch() const { return _reachMe; }
    ElegantTextField* conditionEditor() const { return _conditionEditor; }
    QWidget* conditionDisplay() const { return _conditionDisplay; }
    QWidget* actionsBox() const { return _actionsBox; }
    QWidget* dialsCard() const { return _dialsCard; }

protected:
    QString moduleId() const override { return QStringLiteral("decisions.detail"); }
    const Decision* entity() const override;
    Json serialize(const Decision& rule) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alignFloorOutOf();
    void build();
    void render();
    void renderStatus(const Decision& rule);
    void renderActions(const Decision& rule);
    void renderDials(const Decision& rule);
    void renderExecutions();
    void openMenu();
    void openScopePicker();
    void openActionEditor(std::optional<int> index);
    void openActionMenu(QWidget* anchor, const QList<DecisionAction>& actions, int index);

    RuleEditor* _editor = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _content = nullptr;
    ElegantToneChip* _statusChip = nullptr;
    CleanButton* _statusButton = nullptr;
    QWidget* _conditionDisplay = nullptr;
    KitLabel* _conditionText = nullptr;
    QWidget* _conditionEditIcon = nullptr;
    QWidget* _conditionEditorBox = nullptr;
    ElegantTextField* _conditionEditor = nullptr;
    CleanButton* _conditionCancel = nullptr;
    CleanButton* _conditionSave = nullptr;
    CleanButton* _scopeEdit = nullptr;
    QVBoxLayout* _scopeChips = nullptr;
    QWidget* _actionsBox = nullptr;
    QVBoxLayout* _actions = nullptr;
    QWidget* _dialsCard = nullptr;
    QWidget* _floorBox = nullptr;
    KitLabel* _floorNumber = nullptr;
    KitLabel* _floorOutOf = nullptr;
    QWidget* _floorOutOfBox = nullptr;
    ElegantToneChip* _floorWord = nullptr;
    KitLabel* _floorCaption = nullptr;
    QSlider* _floorSlider = nullptr;
    QWidget* _dialsDivider = nullptr;
    QWidget* _reachMeBox = nullptr;
    KitLabel* _reachMeTitle = nullptr;
    KitLabel* _reachMeText = nullptr;
    ElegantSwitch* _reachMe = nullptr;
    QVBoxLayout* _executions = nullptr;
    KitLabel* _origin = nullptr;
    KitLabel* _dates = nullptr;
    QPointer<ElegantIconButton> _menu;
    class AppScaffold* _scaffold = nullptr;
    QString _executionsKey;
    QString _actionsKey;
};
