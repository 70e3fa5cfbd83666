#pragma once

#include "ui/kit/overlays/elegant_dialogs.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ElegantIconButton;
class LeaveGuard;
class QPlainTextEdit;

// What the instructions page reaches outside itself; unset members use the
// router and the kit's dialog.
struct InstructionsPageHost {
    // Ends the page: the edited text when saved, nothing when left. Unset:
    // the router pops with it (without a page to pop, it goes to "/profile").
    std::function<void(std::optional<QString> result)> close;
    // Asks whether to save before leaving. Unset: the kit's unsaved-changes
    // dialog.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>()> askToSave;
};

// A full-page plain-text editor for one standing instruction to the
// assistant. Pushed with a title and the current text; its result is the
// edited text on "Save", nothing when left. It stores nothing itself.
class InstructionsPage : public QWidget {
    Q_OBJECT
public:
    InstructionsPage(const QString& title, const QString& initialText, InstructionsPageHost host = {},
        QWidget* parent = nullptr);
    ~InstructionsPage() override;

    QString text() const;
    // Compared exactly: an added space is a change.
    bool hasUnsavedChanges() const { return text() != _initialText; }
    QPlainTextEdit* editor() const { return _editor; }
    ElegantIconButton* saveButton() const { return _save; }

    // Closes the page with the current text, changed or not.
    void save();
    // The back button and every system back: asks first when the text
    // changed; the page never pops by itself.
    QCoro::Task<> handleBackPress();
    LeaveGuard* leaveGuard() const { return _guard; }

    static QString leaveTitle() { return QStringLiteral("Unsaved Changes"); }
    static QString leaveMessage()
    {
        return QStringLiteral("Do you want to save your changes before leaving?");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(std::optional<QString> result);
    void navigateBack();

    QString _initialText;
    InstructionsPageHost _host;
    QPlainTextEdit* _editor;
    ElegantIconButton* _save;
    LeaveGuard* _guard;
    bool _finished = false;
};
