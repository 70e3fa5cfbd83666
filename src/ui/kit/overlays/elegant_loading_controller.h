#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DialogEntry;
class KitLabel;
class QWidget;

// Shows a blocking progress dialog with a message while an asynchronous
// action runs (see withElegantLoading). show() opens it in the window of the
// context (the user cannot dismiss it; it counts as an open modal),
// dismiss() closes it, dispose() retires the controller: it never shows
// again and stops passing message changes on (an open dialog keeps the last
// message it showed).
class ElegantLoadingController : public QObject {
    Q_OBJECT
public:
    ElegantLoadingController(const QWidget* context, const QString& message, QObject* parent = nullptr);
    ~ElegantLoadingController() override;

    QString message() const { return _message; }
    void setMessage(const QString& message);

    // Does nothing while showing or after dispose().
    void show();
    // Does nothing while not showing.
    void dismiss();
    void dispose();

    bool isShowing() const { return _showing; }
    bool isDisposed() const { return _disposed; }
    DialogEntry* dialog() const { return _dialog; }

Q_SIGNALS:
    void messageChanged(const QString& message);

private:
    QPointer<QWidget> _context;
    bool _hadContext;
    QString _message;
    QPointer<DialogEntry> _dialog;
    QPointer<KitLabel> _label;
    bool _showing = false;
    bool _disposed = false;
};
