#pragma once

#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/style/fixed_colours.h"

#include <QColor>
#include <QRect>

class OverlayTransitionEffect;

// How a framed dialog sits in its window: `insetX`/`insetY` kept free on each
// side, at most `maxWidth` wide and `maxHeight` high (0: no bound but the
// window's). With `fillHeight` the dialog takes all the height it may have,
// else its content's height for its width. `size`, when set, replaces all of
// that with a size computed from the window's.
struct FramedDialogFrame {
    int insetX = 0;
    int insetY = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    bool fillHeight = false;
    std::function<QSize(const QSize& window)> size;
    QColor barrier = AppTheme::shade(64);
    bool dismissible = true; // a barrier tap and Esc close it
    int transitionMs = 150;
    qreal startScale = 1.0; // the scale it grows from while it comes in
};

namespace framed_dialog {
// The dialog's rectangle in a window of `area`; `contentHeight` is the content's
// height at the dialog's width (used without fillHeight).
QRect place(
    const QSize& area, const FramedDialogFrame& frame, const std::function<int(int width)>& contentHeight);
} // namespace framed_dialog

// A centred dialog whose content paints its own face (the layer itself is
// transparent), fading and scaling in and out. Counts as an open modal.
class FramedDialogEntry : public OverlayEntry {
    Q_OBJECT
public:
    FramedDialogEntry(OverlayHost* host, const FramedDialogFrame& frame);

    // Takes ownership of `content`.
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FramedDialogFrame _frame;
    QWidget* _holder;
    QWidget* _content = nullptr;
    OverlayTransitionEffect* _effect;
};

// Opens `content` in a framed dialog in the window of `context`; resolves to
// the value the content closes it with, or nothing when it is dismissed, its
// window goes away or there is no window.
template<typename T>
QCoro::Task<std::optional<T>> showFramedDialog(
    const QWidget* context, OverlayContent<T> content, FramedDialogFrame frame)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    co_return co_await overlay_detail::present<T>(new FramedDialogEntry(host, frame), std::move(content));
}
