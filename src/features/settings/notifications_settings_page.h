#pragma once

#include "features/settings/notifications_settings_view_model.h"

#include <QWidget>

class QVBoxLayout;

// "/settings/notifications".
class NotificationsSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsSettingsPage(SettingsServices services = {}, QWidget* parent = nullptr);
    ~NotificationsSettingsPage() override;

    NotificationsSettingsViewModel* viewModel() const { return _model; }
    QWidget* content() const { return _content; }

private:
    void render();
    void rebuildContent();
    void pickHour(int which);

    SettingsServices _services;
    NotificationsSettingsViewModel* _model;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    class LoadFaces* _faces = nullptr;
    class KitLabel* _savingText = nullptr;
    QWidget* _savingSpinner = nullptr;
    class ElegantSwitch* _callSwitch = nullptr;
    QWidget* _callSpinner = nullptr;
    QWidget* _cards = nullptr;
    QWidget* _digest = nullptr;
    bool _dragging = false;
};
