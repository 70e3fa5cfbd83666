#pragma once

class QVBoxLayout;
class QWidget;

// The markdown page of the kit gallery: the markdown component in each
// variant and in paper styling, the boxes and cards of the pre-pass, a
// streamed reply and the copyable code block.
void addMarkdownDemos(QWidget* page, QVBoxLayout* layout);
