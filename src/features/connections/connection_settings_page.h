#pragma once

#include "features/connections/calendar_sync_section.h"
#include "features/connections/connection_settings_services.h"
#include "features/connections/connection_settings_view_model.h"
#include "ui/connections/connector_connect_flow.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/manual_cadence_picker.h"

#include <QPointer>
#include <QWidget>

class AppScaffold;
class LoadFaces;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// "How I keep an eye on this": the stream behind one connected account. The
// body is rebuilt when what it shows changes; the minutes field and the
// save button are kept up to date in place while the leader types.
class ConnectionSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionSettingsPage(
        ConnectionSettingsPageArgs args, ConnectionSettingsServices services = {}, QWidget* parent = nullptr);

    ConnectionSettingsViewModel* viewModel() const { return _vm; }
    PrimaryButton* saveButton() const { return _save; }
    ElegantTextField* windowField() const { return _window; }
    ManualCadencePicker* cadencePicker() const { return _cadence; }
    CalendarSyncSection* calendarSection() const { return _calendar; }
    // The Details/Rules control (outside first-time setup), above the
    // scrolling body.
    ElegantSegmentedControl* tabs() const { return _tabs; }
    QScrollArea* scrollArea() const { return _scroll; }

private:
    void render();
    void refreshInPlace();
    QString shapeKey() const;
    void buildForm(QVBoxLayout* column, QWidget* body);
    void buildTabs(QVBoxLayout* column, QWidget* body);
    void buildRules(QVBoxLayout* column, QWidget* body, const QString& emptyText);
    QWidget* buildSection(ConnectionSettingsSection section, QWidget* parent);

    ConnectionSettingsViewModel* _vm;
    AppScaffold* _scaffold = nullptr;
    QWidget* _tabsBar = nullptr;
    LoadFaces* _faces = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QHBoxLayout* _contentLayout = nullptr;
    QWidget* _body = nullptr;
    QPointer<ElegantSegmentedControl> _tabs;
    QPointer<PrimaryButton> _save;
    QPointer<ElegantTextField> _window;
    QPointer<ManualCadencePicker> _cadence;
    QPointer<CalendarSyncSection> _calendar;
    CalendarSyncServices _calendarServices;
    QString _shown; // the shape the body was built for
};
