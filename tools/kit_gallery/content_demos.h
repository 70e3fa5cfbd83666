#pragma once

class QVBoxLayout;
class QWidget;

// Adds the content components (paged list, page footer, placeholders,
// question cards, calendar, event card, media strip, document picker, widget
// settings sheet, add-widget entry, the ad rejection mark) to a gallery page.
void addContentDemos(QWidget* page, QVBoxLayout* layout);
