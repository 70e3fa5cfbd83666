#pragma once

#include "features/settings/push_diagnostics.h"

#include <QList>
#include <QWidget>

class ElegantIconButton;
class QPlainTextEdit;
class QVBoxLayout;
class PrimaryButton;

// "/debug/fcm": the push set-up of this build, the server checks, the local
// notification tester, the failed-notification history and the log.
class PushDiagnosticsPage : public QWidget {
    Q_OBJECT
public:
    explicit PushDiagnosticsPage(PushDiagnosticsViewModel::Services services = {}, QWidget* parent = nullptr);

    PushDiagnosticsViewModel* viewModel() const { return _model; }
    const QList<PrimaryButton*>& buttons() const { return _buttons; }
    QPlainTextEdit* log() const { return _log; }
    ElegantIconButton* dashboardButton() const { return _dashboard; }

private:
    void render();
    void renderFailed();

    PushDiagnosticsViewModel* _model;
    QList<PrimaryButton*> _buttons; // everything the busy flag disables
    QPlainTextEdit* _log = nullptr;
    ElegantIconButton* _dashboard = nullptr;
    QWidget* _failed = nullptr;
    int _shownLines = 0;
    int _shownFailed = -1;
};
