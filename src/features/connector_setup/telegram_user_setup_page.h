#pragma once

#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/telegram_user_setup.h"

#include <QList>
#include <QWidget>

class ElegantTextField;
class KitLabel;
class PrimaryButton;
class SetupWizardFrame;

// Connects the leader's own Telegram account: phone, login code, two-step
// password when asked, done. Closes with true only from "Back to settings".
class TelegramUserSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit TelegramUserSetupPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);

    TelegramUserSetupViewModel* viewModel() const { return _model; }
    SetupWizardFrame* frame() const { return _frame; }
    ElegantTextField* phoneField() const { return _phone; }
    ElegantTextField* codeField() const { return _code; }
    ElegantTextField* passwordField() const { return _password; }
    // The error box of a step (0 to 2).
    QWidget* errorBox(int step) const { return _errorBoxes.value(step); }
    KitLabel* errorText(int step) const { return _errorTexts.value(step); }
    QWidget* busyLine(int step) const { return _busyLines.value(step); }
    PrimaryButton* doneButton() const { return _done; }

private:
    QWidget* buildFieldStep(const QString& title, const QString& sentence, const QString& label,
        const QString& hint, ElegantTextField** field, QWidget* extra, const QString& busyText);
    QWidget* buildDoneStep();
    void render();

    TelegramUserSetupViewModel* _model = nullptr;
    SetupWizardFrame* _frame = nullptr;
    ElegantTextField* _phone = nullptr;
    ElegantTextField* _code = nullptr;
    ElegantTextField* _password = nullptr;
    QList<QWidget*> _errorBoxes;
    QList<KitLabel*> _errorTexts;
    QList<QWidget*> _busyLines;
    PrimaryButton* _done = nullptr;
};
