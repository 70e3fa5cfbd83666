#pragma once

#include "ui/style/app_theme.h"

#include <QColor>
#include <QMarginsF>

#include <optional>

// The component defaults of a theme: what plain toolkit parts (app bars,
// cards, raised buttons, text inputs, selection, chips, sheets, dialogs,
// popup menus, date pickers) look like unless a component says otherwise.
// Surface tints are off in both themes, so none is listed. Elevations are
// kept as numbers; a component maps them onto its shadows.
struct ThemeComponents {
    struct ColourScheme {
        QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, background,
            onBackground;
    };
    struct AppBar {
        QColor background, foreground;
        qreal elevation = 0, scrolledUnderElevation = 1;
        TextRole titleRole = TextRole::headlineMedium;
        QColor titleColour;
    };
    struct Card {
        QColor fill, shadow, border;
        qreal elevation = 2, radius = 8, borderWidth = 1;
    };
    struct RaisedButton {
        QColor fill, label, shadow;
        qreal elevation = 2, radius = 6;
        QMarginsF padding { 24, 16, 24, 16 };
        qreal labelSize = 16;
        int labelWeight = 600;
    };
    struct TextInput {
        QColor fill, idleBorder, focusedBorder, labelColour;
        qreal radius = 6, idleBorderWidth = 1, focusedBorderWidth = 2;
        QMarginsF contentPadding { 16, 12, 16, 12 };
        TextRole labelRole = TextRole::bodyMedium;
    };
    struct Selection {
        QColor cursor, handle, selection;
    };
    struct Chip {
        QColor fill, selectedFill, border, labelColour, secondaryLabelColour;
        QMarginsF padding { 12, 8, 12, 8 };
        qreal radius = 8, borderWidth = 0.5;
        TextRole labelRole = TextRole::labelMedium;
        bool showCheckmark = false;
    };
    struct BottomSheet {
        QColor fill;
        qreal topRadius = 20, bottomRadius = 0, elevation = 0;
    };
    struct Dialog {
        QColor fill, titleColour, contentColour;
        qreal radius = 8;
        TextRole titleRole = TextRole::headlineSmall, contentRole = TextRole::bodyMedium;
    };
    struct PopupMenu {
        QColor fill, border, shadow;
        qreal radius = 8, borderWidth = 0.5, elevation = 8;
    };
    struct DatePicker {
        QColor fill, headerFill, headerText, shadow, border, weekdayColour;
        std::optional<QColor> dayColour; // none: the text style's own
        qreal elevation = 8, radius = 12, borderWidth = 1;
        TextRole weekdayRole = TextRole::labelSmall, dayRole = TextRole::bodyMedium;
        // Days.
        QColor selectedDayText, selectedDayFill, dayText, todayText, todayFill, todayBorder, rangeFill;
        qreal todayBorderWidth = 1;
        // Buttons: confirm in label medium at weight 600, cancel in label medium.
        QColor confirmText, cancelText;
        TextRole buttonRole = TextRole::labelMedium;
        int confirmWeight = 600;
    };

    ColourScheme colourScheme;
    AppBar appBar;
    Card card;
    RaisedButton raisedButton;
    TextInput textInput;
    Selection selection;
    Chip chip;
    BottomSheet bottomSheet;
    std::optional<Dialog> dialog; // none: the toolkit's defaults (light theme)
    PopupMenu popupMenu;
    DatePicker datePicker;
    std::optional<QColor> pageBackground; // none: derived by the toolkit (light theme)
    std::optional<QColor> dividerColour; // none: derived by the toolkit (light theme)

    static ThemeComponents of(const ThemeData& theme);
};

namespace AppTheme {
// The component defaults of the theme in force at `context`.
ThemeComponents components(const QWidget* context);
} // namespace AppTheme
