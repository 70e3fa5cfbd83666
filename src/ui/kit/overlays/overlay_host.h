#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class OverlayEntry;
class ToastStack;

// The overlay layer of one top-level window: a child widget stacked above the
// window's content and resized with it, into which every overlay of the kit
// (sheets, dialogs, pickers, popup menus, toasts) is drawn. Overlays never
// open native windows of their own.
//
// Entries stack in the order they were opened (the newest on top); the toast
// stack always lies above every entry. While only toasts are shown, the layer
// takes pointer input only where a toast is, so the page under it stays
// usable. The layer hides itself when nothing is shown.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    // The host of `widget`'s window, created on first use. A null widget
    // gives the published application host (which may be null).
    static OverlayHost* of(const QWidget* widget);
    // The host of `window` (a top-level widget), created when missing.
    static OverlayHost* install(QWidget* window);

    // The application context for services that hold no widget (the HTTP
    // client's toasts, session expiry); set by the application root.
    static void setApplicationHost(OverlayHost* host);
    static OverlayHost* application();

    ~OverlayHost() override;

    QWidget* hostedWindow() const { return parentWidget(); }

    // Entries that are open (not closing), bottom first.
    QList<OverlayEntry*> entries() const;
    OverlayEntry* topEntry() const;

    // System back: dismisses the top entry when it may be dismissed by the
    // user. True when an entry was on top (dismissed or not), so that the
    // caller does not navigate away under an open overlay.
    bool handleBack();

    // The window's toast stack, created on first use.
    ToastStack* toastStack();
    bool hasToastStack() const { return _toasts != nullptr; }
    // Whether a toast is drawn at `globalPos` now. The toasts take input
    // where they rest; while one slides in or out it is also drawn beside
    // that place, and a press there is the toast's, not the page's or a
    // barrier's under it.
    bool isToastAt(const QPoint& globalPos) const;

    // Recomputes where the layer takes pointer input and whether it shows.
    void updateInputRegion();

    // Toasts stay above `widget` (a widget of this window along its bottom
    // edge, such as the shell's floating composer) while it is shown, so that
    // they never cover its controls. Null: toasts keep to the window's bottom.
    void keepToastsAbove(QWidget* widget);
    QWidget* toastsKeptAbove() const { return _keptClear.data(); }
    // How much of the window's bottom the toast column leaves free below its
    // own margin: the height from the kept-clear widget's top edge down, or
    // 0 when there is none or it is hidden.
    int toastBottomInset() const;

Q_SIGNALS:
    void entriesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit OverlayHost(QWidget* window);

    friend class OverlayEntry;
    void attachEntry(OverlayEntry* entry);
    void entryFinished(OverlayEntry* entry);
    void entryDestroyed(OverlayEntry* entry);
    void restack();

    QList<QPointer<OverlayEntry>> _entries;
    ToastStack* _toasts = nullptr;
    QPointer<QWidget> _keptClear;
    bool _destroying = false;
};
