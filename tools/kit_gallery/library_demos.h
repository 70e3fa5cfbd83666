#pragma once

class QVBoxLayout;
class QWidget;

// Adds the template library scaffold (grid, empty and error states) and the
// playbook book view (wide with its margin contents, narrow with the
// "Chapters" button) with its edit sheet to a gallery page.
void addLibraryDemos(QWidget* page, QVBoxLayout* layout);
