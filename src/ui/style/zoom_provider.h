#pragma once

#include <QObject>

class QKeyEvent;

// Holds the desktop zoom factor of the whole window (the shell and its main
// pane apply it through ZoomScope) and keeps it in the preferences store under "desktop_zoom_v1".
// Answers the keyboard zoom shortcuts in every page while it exists:
// Ctrl with = / + / keypad + zooms in, Ctrl with - / keypad - zooms out,
// Ctrl with 0 / keypad 0 resets; on key press and auto-repeat, compared as
// logical keys. Every other key goes on to the focused widget.
class ZoomProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* storageKey = "desktop_zoom_v1";
    static constexpr double minFactor = 0.6;
    static constexpr double maxFactor = 2.0;
    static constexpr double step = 0.1;
    static constexpr double resetFactor = 1.0;

    // Starts at 1.0, reads the stored factor (load()) and installs its key
    // handler; the handler goes with the provider.
    explicit ZoomProvider(QObject* parent = nullptr);
    ~ZoomProvider() override;

    // The application's one provider, created on first use.
    static ZoomProvider& instance();

    double factor() const { return _factor; }

    void zoomIn();
    void zoomOut();
    void reset();

    // Reads "desktop_zoom_v1": a stored value is clamped to 0.6..2.0 (not
    // rounded) and, when it differs, becomes the factor with changed();
    // nothing is written back. Nothing stored: nothing happens.
    void load();

    // The key handler (registered with HardwareKeyboard): true when the
    // event, a key press or its shortcut override, was a zoom shortcut and
    // was acted on.
    bool handleKey(const QKeyEvent& event);

Q_SIGNALS:
    void changed();

private:
    // Clamps to 0.6..2.0, rounds to two decimals; a different result is kept,
    // announced and stored.
    void set(double factor);

    double _factor = resetFactor;
    int _keyHandler = 0;
};
