#pragma once

class QVBoxLayout;
class QWidget;

// Adds the task chips, status pills, leader cards and the icon grid to a
// gallery page.
void addTaskDemos(QWidget* page, QVBoxLayout* layout);

// Adds live camera tiles: one that waits on a loopback server that never
// answers (spinner and control bar) and one whose address refuses the
// connection ("Feed unreachable").
void addCameraDemos(QWidget* page, QVBoxLayout* layout);
