#pragma once

#include "data/planning/strategy.h"
#include "features/planning/planning_services.h"
#include "shell/single_entity_screen_context.h"
#include "ui/kit/elegant_icon_button.h"

#include <QPointer>
#include <QWidget>

class AppScaffold;
class LoadFaces;
class QVBoxLayout;
class StrategyDetailViewModel;

// One strategy ("/strategies/:id"); the screen context "strategies.detail".
class StrategyDetailPage : public QWidget, public SingleEntityScreenContext<Strategy> {
    Q_OBJECT
public:
    explicit StrategyDetailPage(QString id, PlanningServices services = {}, QWidget* parent = nullptr);

    StrategyDetailViewModel* viewModel() const { return _vm; }
    ElegantIconButton* actionsButton() const { return _actions; }
    QWidget* content() const { return _content; }

protected:
    QString moduleId() const override { return QStringLiteral("strategies.detail"); }
    const Strategy* entity() const override;
    Json serialize(const Strategy& strategy) const override;
    QString contextTitle() const override { return QStringLiteral("This strategy"); }

private:
    void render();
    void openMenu();
    QWidget* buildFull();

    StrategyDetailViewModel* _vm;
    AppScaffold* _scaffold;
    QPointer<ElegantIconButton> _actions;
    LoadFaces* _faces;
    QVBoxLayout* _body;
    QPointer<QWidget> _content;
};
