#pragma once

#include "features/inbox/system_alerts_view_model.h"

#include <QWidget>

class ElegantIconButton;
class LoadFaces;
class QVBoxLayout;

// "/system-alerts": the connections that need the leader and the sources
// that went quiet.
class SystemAlertsPage : public QWidget {
    Q_OBJECT
public:
    explicit SystemAlertsPage(SystemAlertsViewModel::Services services = {}, QWidget* parent = nullptr);

    SystemAlertsViewModel* viewModel() const { return _vm; }
    QStringList shownTexts() const;

private:
    void render();

    SystemAlertsViewModel* _vm;
    ElegantIconButton* _refresh = nullptr;
    LoadFaces* _faces = nullptr;
    // The cards' holder, the faces' content.
    QWidget* _host = nullptr;
    QVBoxLayout* _hostLayout = nullptr;
    QWidget* _block = nullptr;
};
