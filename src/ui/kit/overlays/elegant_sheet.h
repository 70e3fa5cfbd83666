#pragma once

#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_result.h"
#include "ui/kit/overlays/sheet_entry.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Builds an overlay's content when it opens; the closer closes the overlay
// with a value (or without one). The overlay takes ownership of the widget.
template<typename T> using OverlayContent = std::function<QWidget*(const OverlayCloser<T>& closer)>;

struct ElegantSheetOptions {
    QString title; // none: no title (the dialog form still shows its close button)
    bool scrollable = false; // the body scrolls when the content is taller than the card
};

struct ElegantRawSheetOptions {
    QColor backgroundColor = Qt::transparent;
    std::optional<QColor> barrierColor; // none: the default dimmed barrier
    qreal topCornerRadius = 0; // the sheet's shape: its two top corners
    bool showDragHandle = false;
};

struct ElegantDraggableSheetOptions {
    double initialSize = 0.55; // fractions of the available height
    double maxSize = 0.93;
    std::optional<double> minSize; // the kit's 0.35 when unset
};

namespace overlay_detail {

// Creates a sheet of `spec` on `host` (the blurred backdrop is taken now,
// before the sheet covers the window); not yet shown.
SheetEntry* createSheet(OverlayHost* host, const SheetSpec& spec);

template<typename T, typename Entry>
QCoro::Task<std::optional<T>> present(Entry* entry, OverlayContent<T> content)
{
    auto state = std::make_shared<OverlayState<T>>();
    state->bind(entry, state);
    if (content)
        entry->setContent(content(OverlayCloser<T>(state)));
    entry->open();
    co_return co_await overlay_detail::awaitResult<T>(state);
}

template<typename T>
QCoro::Task<std::optional<T>> openSheet(const QWidget* context, OverlayContent<T> content, SheetSpec spec)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    co_return co_await present<T>(createSheet(host, spec), content);
}

} // namespace overlay_detail

// Every sheet below counts as an open modal (ModalPresence) while shown and
// resolves to the value its content closes it with, or to nothing when the
// user dismisses it (barrier tap, Esc, close button, drag down) or its window
// goes away. The sheet opens in the window of `context`; a null context uses
// the application host, and without any host the result is nothing at once.

// The adaptive sheet: a centred card (at most 520 px wide and 80 % of the
// height) on windows of 840 logical pixels and more, a bottom sheet (at most
// 560 px wide) below that, over a blurred backdrop.
template<typename T>
QCoro::Task<std::optional<T>> showElegantSheet(
    const QWidget* context, OverlayContent<T> content, ElegantSheetOptions options = ElegantSheetOptions())
{
    SheetSpec spec;
    const OverlayHost* host = OverlayHost::of(context);
    spec.form
        = host && sheet_geometry::isExpandedWidth(host->width()) ? SheetForm::dialog : SheetForm::bottom;
    spec.title = options.title;
    spec.scrollable = options.scrollable;
    return overlay_detail::openSheet<T>(context, std::move(content), spec);
}

// A plain bottom sheet whose whole face the content builds.
template<typename T>
QCoro::Task<std::optional<T>> showElegantRawSheet(const QWidget* context, OverlayContent<T> content,
    ElegantRawSheetOptions options = ElegantRawSheetOptions())
{
    SheetSpec spec;
    spec.form = SheetForm::raw;
    spec.rawBackground = options.backgroundColor;
    spec.rawBarrier = options.barrierColor;
    spec.rawTopRadius = options.topCornerRadius;
    spec.rawDragHandle = options.showDragHandle;
    return overlay_detail::openSheet<T>(context, std::move(content), spec);
}

// A bottom sheet the user resizes by dragging its chrome; it settles at its
// minimum (0.35 unless given), the initial size and the maximum, and closes
// when dragged down to the minimum. The
// content is placed in the sheet's own scroll area.
template<typename T>
QCoro::Task<std::optional<T>> showElegantDraggableSheet(const QWidget* context, OverlayContent<T> content,
    ElegantDraggableSheetOptions options = ElegantDraggableSheetOptions())
{
    SheetSpec spec;
    spec.form = SheetForm::draggable;
    spec.initialSize = options.initialSize;
    spec.maxSize = options.maxSize;
    spec.minSize = options.minSize;
    return overlay_detail::openSheet<T>(context, std::move(content), spec);
}

// A bottom sheet of the available height less 24 px, for long forms.
template<typename T>
QCoro::Task<std::optional<T>> showElegantFullSheet(const QWidget* context, OverlayContent<T> content)
{
    SheetSpec spec;
    spec.form = SheetForm::full;
    return overlay_detail::openSheet<T>(context, std::move(content), spec);
}
