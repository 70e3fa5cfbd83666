#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanel;
class ArtifactPanelController;
class ArtifactPanelDragHandle;
class KitAnimation;
class Router;

// The artifact panel's place at the right of the desktop shell's main pane:
// the drag handle and the panel, as wide as the panel width for the window
// (the stored width or 0.45 of what the rail and menus leave, held between
// 430 and 0.75 of it) while the controller shows something, else nothing.
// The width slides between 0 and the panel width in 200 ms.
//
// It also closes the panel when the user signs out, when the acting team
// changes, and (through the controller's conversation rule) when the user
// leaves the conversation pages; the studio editors reached from the panel
// keep it. Every close waits for the current frame.
//
// Narrow windows have no room beside the page: there the place is laid over
// its parent (the whole window) while the controller shows something, with
// the panel filling it below the caption strip and no drag handle; the
// panel's own close button closes it, and so do Esc, Alt+Left, the Back key
// and the mouse's back button. It takes the focus as it opens and gives it
// back to where it was when it closes.
class ArtifactPanelPlace : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 200;
    // Over a narrow window the panel starts under the window's caption
    // buttons, which lie over the top of every page.
    static constexpr int overlayTopInset = 52;

    explicit ArtifactPanelPlace(ArtifactPanelController& controller, QWidget* parent = nullptr);

    ArtifactPanel* panel() const { return _panel; }
    ArtifactPanelDragHandle* handle() const { return _handle; }
    // The width the place is heading for (0 while hidden).
    int targetWidth() const;
    double panelWidth() const;
    // The route rule: conversation pages and studio editors keep the panel.
    static bool keepsPanel(const QString& path);
    // A full-window editor's route ("/documents/<kind>/<id>/editor").
    static bool isEditorPath(const QString& path);

    void followRouter(Router* router);

    // Over the parent, full size, instead of a column beside the page.
    void setOverlaid(bool overlaid);
    bool isOverlaid() const { return _overlaid; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sync(bool animate);
    double windowWidth() const;
    void closeAfterFrame();
    void watchHost();
    void takeFocus();
    void giveFocusBack(bool heldFocus);

    ArtifactPanelController& _controller;
    ArtifactPanelDragHandle* _handle;
    ArtifactPanel* _panel;
    KitAnimation* _slide;
    QPointer<QWidget> _watchedWindow;
    QPointer<QWidget> _watchedHost;
    QPointer<Router> _router;
    bool _signedIn = false;
    std::optional<QString> _leaderId;
    int _dragStartWidth = 0;
    double _dragWidth = 0;
    bool _overlaid = false;
    QPointer<QWidget> _focusBefore; // while laid over the window
};
