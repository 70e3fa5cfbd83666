#pragma once

#include "features/desktop_context/desktop_context_settings_view_model.h"

#include <QWidget>

class SetupListPage;

// "What I can see": the screen-awareness settings page. Thin: it builds the
// cards its view model names and hands every edit to it. The route that
// would show it redirects to "/settings" in this build; a test harness
// shows it directly.
class DesktopContextSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit DesktopContextSettingsPage(DesktopContextServices services = {}, QWidget* parent = nullptr);

    DesktopContextSettingsViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _list; }

private:
    void render();
    QWidget* buildCard(const QString& name);
    QWidget* masterCard();
    QWidget* watchModeCard();
    QWidget* seenCard();
    QWidget* listCard(bool excluded, bool apps);
    QWidget* retentionCard();
    QWidget* deleteRow();
    void askDeleteEverything();

    DesktopContextSettingsViewModel* _vm;
    SetupListPage* _list;
};
