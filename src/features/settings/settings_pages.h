#pragma once

#include "features/settings/copy_ids_view_model.h"
#include "features/settings/privacy_view_model.h"
#include "features/settings/settings_services.h"

#include <QList>
#include <QWidget>

class ElegantTextField;
class PrimaryButton;
namespace settings_parts {
class SettingsRow;
}

// "/settings": the settings menu of narrow windows.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsServices services = {}, QWidget* parent = nullptr);
    const QList<settings_parts::SettingsRow*>& rows() const { return _rows; }

private:
    SettingsServices _services;
    QList<settings_parts::SettingsRow*> _rows;
};

// "/settings/theme": system, light or dark.
class ThemeSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit ThemeSettingsPage(SettingsServices services = {}, QWidget* parent = nullptr);
    const QList<settings_parts::SettingsRow*>& options() const { return _options; }
    // The option whose check mark shows.
    int checkedOption() const;

private:
    void render();

    SettingsServices _services;
    QList<settings_parts::SettingsRow*> _options;
    QList<QWidget*> _checks;
};

// "/settings/ai-and-your-data".
class AiDataSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit AiDataSettingsPage(QWidget* parent = nullptr);
};

// "/settings/privacy": the password change, and on narrow windows the theme
// and navigation rows.
class PrivacySettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit PrivacySettingsPage(SettingsServices services = {}, QWidget* parent = nullptr);
    PrivacyViewModel* viewModel() const { return _model; }
    const QList<settings_parts::SettingsRow*>& rows() const { return _rows; }
    PrimaryButton* submitButton() const { return _submit; }

private:
    void render();
    void applyWidth();

    SettingsServices _services;
    PrivacyViewModel* _model;
    class AppScaffold* _scaffold = nullptr;
    ElegantTextField* _current = nullptr;
    ElegantTextField* _next = nullptr;
    ElegantTextField* _confirmation = nullptr;
    PrimaryButton* _submit = nullptr;
    QWidget* _narrowRows = nullptr;
    QList<settings_parts::SettingsRow*> _rows;
    settings_parts::SettingsRow* _themeRow = nullptr;
};

// "/settings/diagnostics/copy".
class CopyIdsPage : public QWidget {
    Q_OBJECT
public:
    explicit CopyIdsPage(SettingsServices services = {}, QWidget* parent = nullptr);
    CopyIdsViewModel* viewModel() const { return _model; }
    const QList<settings_parts::SettingsRow*>& rows() const { return _rows; }

private:
    void render();

    SettingsServices _services;
    CopyIdsViewModel* _model;
    QList<settings_parts::SettingsRow*> _rows;
};

// "/settings/diagnostics".
class DiagnosticsSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsSettingsPage(SettingsServices services = {}, QWidget* parent = nullptr);
    const QList<settings_parts::SettingsRow*>& rows() const { return _rows; }

private:
    void run(copy_ids::DiagnosticsRow::Action action);

    SettingsServices _services;
    QList<settings_parts::SettingsRow*> _rows;
};
