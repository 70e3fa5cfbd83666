#pragma once

class QVBoxLayout;
class QWidget;

// Adds to the gallery page a row of buttons that open each overlay of the
// kit: toasts, the four sheets, the dialogs, menus and pickers.
void addOverlayDemos(QWidget* page, QVBoxLayout* layout);
