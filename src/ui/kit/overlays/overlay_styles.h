#pragma once

#include <QEasingCurve>

#include <chrono>

// Sizes (logical pixels), durations and fixed alphas of the kit's overlays.
// Colours are not here: they come from AppTheme at paint time.

struct ToastStyle {
    int wideBreakpoint = 600; // window width from which toasts are right-aligned
    int minWidth = 280;
    int maxWidth = 380;
    int bottomMargin = 16;
    int wideSideMargin = 16;
    int narrowSideMargin = 12;
    int gap = 8;
    int radius = 6;
    int stripeWidth = 4;
    int iconCircle = 28;
    int iconSize = 16;
    int iconInset = 12;
    int textVertical = 12;
    int messageGap = 2;
    int actionsGap = 8;
    int actionPaddingH = 8;
    int actionPaddingV = 4;
    int actionSpacing = 8;
    int closeSize = 16;
    int closeTouchRadius = 18;
    int closeLeft = 8;
    int closeRight = 12;
    int titleMaxLines = 3;
    int messageMaxLines = 3;
    int animationMs = 220;
    double slideFraction = 0.4;
    double iconFillAlpha = 0.12;
    std::chrono::milliseconds defaultDuration { 4000 };
};

struct SheetStyle {
    int expandedBreakpoint = 840; // dialog form from this window width up
    int dialogMaxWidth = 520;
    double dialogMaxHeightFraction = 0.8;
    int sheetMaxWidth = 560;
    int radius = 16;
    int handleWidth = 36;
    int handleHeight = 4;
    int handleTop = 12;
    double handleAlpha = 0.5;
    int headerLeft = 16;
    int headerBottom = 12;
    int dialogHeaderTop = 16;
    int dialogHeaderRight = 8;
    int sheetHeaderTop = 12;
    int sheetHeaderRight = 16;
    int bodyPadding = 16;
    int closeGlyph = 16;
    int closeButton = 28;
    double dividerAlpha = 0.04;
    int dialogTransitionMs = 160;
    double dialogScaleFrom = 0.96;
    int sheetTransitionMs = 250;
    double blurSigma = 8;
    double backdropTint = 0.03;
    int fullSheetTopGap = 24;
    // Drag-to-close of bottom sheets.
    double closeDragFraction = 0.5;
    double closeFlingVelocity = 700;
    // Draggable sheets.
    double draggableMinSize = 0.35;
    double draggableInitialSize = 0.55;
    double draggableMaxSize = 0.93;
    double draggableFlingVelocity = 350;
    int draggableSettleMs = 250;
};

struct DialogStyle {
    int windowInset = 20;
    int maxWidth = 420;
    int loadingMaxWidth = 320;
    int padding = 20;
    int radius = 6;
    int titleGap = 8;
    int bodyGap = 12;
    int buttonsGap = 16;
    int confirmButtonSpacing = 12;
    int unsavedButtonSpacing = 8;
    int buttonHeight = 44;
    int buttonRadius = 8;
    int loaderSize = 22;
    int loaderStroke = 2;
    int loaderCycleMs = 1200;
    int loaderGap = 16;
    double barrierAlpha = 0.54; // the default dimmed barrier
    int transitionMs = 150;
};

struct PopupStyle {
    int defaultWidth = 240;
    int edgeMargin = 8;
    int anchorGap = 4;
    int estimatedRowHeight = 48;
    int estimatedPadding = 16;
    double maxHeightFraction = 0.7;
    int radius = 10;
    double borderAlpha = 0.15;
    int verticalPadding = 6;
    int rowHeight = 36;
    int rowMargin = 4;
    int rowPadding = 12;
    int rowRadius = 6;
    int iconBox = 16;
    int iconGlyph = 14;
    int iconGap = 10;
    int hintGap = 12;
    int checkSize = 14;
    double hoverAlpha = 0.06;
    int hoverMs = 80;
    int openMs = 120;
    double scaleFrom = 0.95;
    double headerDividerAlpha = 0.2;
    int dividerHeight = 9;
    double dividerAlpha = 0.2;
    int sectionLeft = 12;
    int sectionTop = 10;
    int sectionBottom = 4;
    double shadowAlpha = 0.12;
    int shadowBlur = 12;
    int shadowDy = 4;
};

struct ContextMenuStyle {
    int minWidth = 180;
    int edgeMargin = 8;
    int rowHeight = 40;
    int estimatedPadding = 12;
    int verticalPadding = 6;
    int rowMargin = 4;
    int rowPadding = 12;
    int rowRadius = 6;
    int iconSize = 16;
    int iconGap = 10;
    int radius = 10;
    double borderAlpha = 0.12;
};

struct PickerStyle {
    int windowInset = 24;
    int maxWidth = 420; // at least 320 wherever the window allows (it always does above 368)
    int maxHeight = 480;
    int dateMaxWidth = 380;
    int radius = 12;
    int titlePaddingH = 16;
    int titlePaddingV = 12;
    double hairlineAlpha = 0.10;
    int listPadding = 4;
    int rowSpacing = 2;
    int rowPaddingH = 12;
    int rowPaddingV = 8;
    int rowRadius = 6;
    int checkSize = 16;
    double barrierAlpha = 0.35;
    int calendarPadding = 12;
    int footerPaddingH = 12;
    int footerPaddingV = 8;
    int footerGap = 4;
};

namespace OverlayStyles {
inline const ToastStyle toast {};
inline const SheetStyle sheet {};
inline const DialogStyle dialog {};
inline const PopupStyle popup {};
inline const ContextMenuStyle contextMenu {};
inline const PickerStyle picker {};

// Accessors for the files that read a style in many places.
inline const ToastStyle& toastStyle()
{
    return toast;
}
inline const DialogStyle& dialogStyle()
{
    return dialog;
}
} // namespace OverlayStyles
