#pragma once

#include "ui/kit/kit_widget.h"
#include "update/update_types.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

// What the update notices read and call: the application uses the shared
// UpdateService (UpdateSource::application()); tests hand in their own.
class UpdateSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<UpdateInfo> availableUpdate() const = 0;
    virtual bool updateRequired() const = 0;
    virtual UpdateProgress progress() const = 0;
    virtual void setProgress(const UpdateProgress& progress) = 0;
    virtual QCoro::Task<UpdateCheckOutcome> checkUserInitiated() = 0;
    virtual void triggerDesktopUpdate() = 0;
    virtual void startDownloadAndPrepare() = 0;
    virtual void restartToUpdate() = 0;

    // The version the "ready" toast was shown for: kept with the source,
    // above any shell, so a shell built anew (sign-in, leaving a
    // full-window page) does not toast it again.
    const std::optional<QString>& toastedVersion() const { return _toastedVersion; }
    void setToastedVersion(const QString& version) { _toastedVersion = version; }

    static UpdateSource& application();
    // Replaces the source the notices use (tests); null restores the application's.
    static void setOverride(UpdateSource* source);
    static UpdateSource& current();

Q_SIGNALS:
    void availableUpdateChanged();
    void updateRequiredChanged();
    void progressChanged();

private:
    std::optional<QString> _toastedVersion;
};

// The rail's button, shown while a newer version is known; a click starts the download.
class UpdatePill : public KitWidget {
    Q_OBJECT
public:
    explicit UpdatePill(QWidget* parent = nullptr);
    QString tooltipText() const;
    bool dotIsRequired() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click, or Enter/Space while focused, starts the download.
    void clicked() override;

private:
    void sync();
    class RightTooltip* _tooltip = nullptr;
};

// Shows the "ready" toast once per new version that has a download for this
// platform (once for the process, whatever shells come and go: the source
// remembers it), only while `context` is shown (the wide shell's chrome): a
// version that came while it was hidden is toasted when it shows. None
// while the update downloads, waits to be installed or installs: the
// progress card speaks for it then.
class UpdateToastObserver : public QObject {
    Q_OBJECT
public:
    explicit UpdateToastObserver(QWidget* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    std::optional<QString> lastToastedVersion() const { return UpdateSource::current().toastedVersion(); }
    int toastCount() const { return _count; }
    // The toast's message for release notes (trimmed; cut at 117 characters plus "...").
    static QString messageFor(const std::optional<QString>& notes);

private:
    void onAvailableChanged();
    QPointer<QWidget> _context;
    int _count = 0;
};

// The floating card while an update downloads, is ready, or failed.
class UpdateProgressCard : public QWidget {
    Q_OBJECT
public:
    explicit UpdateProgressCard(QWidget* parent = nullptr);
    QString titleText() const;
    QString percentText() const; // "43%"
    bool showsClose() const;
    static QString percentFor(const std::optional<double>& fraction);
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sync();
    QRect closeRect() const;
    QRect buttonRect() const;
};

// Shows its child, or a blocking screen while an update is required.
class ForceUpdateGate : public QWidget {
    Q_OBJECT
public:
    explicit ForceUpdateGate(QWidget* child, QWidget* parent = nullptr);
    bool isBlocking() const;
    QWidget* blocker() const { return _blocker; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    QPointer<QWidget> _child;
    QWidget* _blocker = nullptr;
};

struct WidgetFailure;

// A warning toast, "<card> could not load" with the failure's message for 6
// seconds, for every card failure published while the observer exists; shown
// after the current frame and only while `context` exists.
class WidgetFailureToastObserver : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds toastDuration { 6 };
    explicit WidgetFailureToastObserver(QWidget* context);
    static QString titleFor(const WidgetFailure& failure);

private:
    QPointer<QWidget> _context;
};

// The File menu's check: starts the download when an update is available,
// otherwise a success or error toast (only while `context` exists).
QCoro::Task<> runUserInitiatedUpdateCheck(QPointer<QWidget> context);
