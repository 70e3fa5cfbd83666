#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class ElegantTextField;
class PrimaryButton;
class TextActionButton;

// The set-up request dialog of the subjects beat: which tool the leader uses
// for a subject, so that someone from our team can set it up. "Confirm"
// gives the field's text as it stands (possibly empty), "Not now" nothing.
class SetUpRequestDialog : public QWidget {
    Q_OBJECT
public:
    explicit SetUpRequestDialog(const QString& subjectLabel, QWidget* parent = nullptr);

    ElegantTextField* toolField() const { return _tool; }
    TextActionButton* notNowButton() const { return _notNow; }
    PrimaryButton* confirmButton() const { return _confirm; }

Q_SIGNALS:
    void confirmed(const QString& toolName);
    void declined();

private:
    ElegantTextField* _tool = nullptr;
    TextActionButton* _notNow = nullptr;
    PrimaryButton* _confirm = nullptr;
};

// Shows the dialog over `context`; the tool name on "Confirm", nothing on
// "Not now", a dismissal or a context without an overlay host.
QCoro::Task<std::optional<QString>> showSetUpRequestDialog(const QWidget* context, QString subjectLabel);
