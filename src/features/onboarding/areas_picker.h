#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding/substep_registry.h"
#include "ui/connections/connector_connect_flow.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class LoadFaces;

struct AreasPickerState {
    QList<OperationalAreaOption> areas;
    QStringList checked; // in the order they were checked
    QStringList selectedGoals;
    QSet<QString> connectedHere;
    std::optional<QString> connecting;
    // The catalogue's load; its failure keeps the words of what went wrong.
    LoadOnly load;
};

// The areas picker's state: the catalogue from the walker's module-picker
// generation, the checked areas and picked goals (on the screen only), the
// connector chips' connect flow, and the edited outputs of "Continue".
class AreasPickerModel : public StateViewModel<AreasPickerState> {
    Q_OBJECT
public:
    using Generate = std::function<QCoro::Task<ModulePickerCatalog>()>;
    using Connect = std::function<QCoro::Task<ConnectOutcome>(const AreaConnector& connector)>;

    AreasPickerModel(
        Generate generate, Connect connect, FeaturePresenter presenter, QObject* parent = nullptr);

    void load();
    void toggleArea(const QString& key);
    void toggleGoal(const QString& id);
    void connectConnector(const AreaConnector& connector);

    static bool visible(const OperationalAreaOption& area) { return area.placement != u"absent"; }
    bool connected(const AreaConnector& connector) const;
    bool showsError() const;
    bool canContinue() const { return !_state.checked.isEmpty(); }
    // {"areas": [...], "goalIds": [...] when any area has goals}.
    Json editedOutputs() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doConnect(AreaConnector connector);

    Generate _generate;
    Connect _connect;
    FeaturePresenter _presenter;
};

// The body of the module picker page: "What do you want me to track for
// you?" with one row per visible area, its connector and goal chips, and
// "Continue".
class AreasPickerCard : public QWidget {
    Q_OBJECT
public:
    AreasPickerCard(SubstepCommit onCommit, AreasPickerModel::Generate generate = {},
        AreasPickerModel::Connect connect = {}, QWidget* parent = nullptr);
    AreasPickerModel* model() const { return _model; }
    void proceed();
    // Takes the keyboard into the card: its first row once the rows show,
    // else the card itself, handing it on to the rows when they come.
    void takeFocus();

private:
    void render();
    void keepToCurrentFace();
    void focusFirstControl();

    SubstepCommit _onCommit;
    AreasPickerModel* _model;
    // The skeleton and the load failure stand in for the rows until the
    // options are read; the rows' frame is made again on each change.
    LoadFaces* _faces = nullptr;
    QWidget* _content = nullptr;
    QWidget* _body = nullptr;
};
