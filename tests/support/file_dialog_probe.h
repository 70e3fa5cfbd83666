#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs `open`, which is expected to show a file dialog (the widget dialog:
// tests run offscreen, where there is no native one), and cancels the first
// one that shows. Returns the folder the dialog opened in, or an empty string
// when no dialog showed within `timeoutMs`. Works for a dialog run in a
// nested loop (the static QFileDialog calls) as for one opened and awaited.
inline QString fileDialogFolder(const std::function<void()>& open, int timeoutMs = 5000)
{
    QString folder;
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&folder, &seen] {
        if (seen)
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            seen = true;
            folder = dialog->directory().absolutePath();
            dialog->reject();
            return;
        }
    });
    poll.start();
    open();
    const bool shown = QTest::qWaitFor([&seen] { return seen; }, timeoutMs);
    poll.stop();
    return shown ? folder : QString();
}
