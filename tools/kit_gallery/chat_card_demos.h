#pragma once

class QVBoxLayout;
class QWidget;

// Adds the chat cards (content, artifact, receipt, link and entity cards,
// attachments, interrupt bars, accordions, the warning banner, the bound-file
// chips and the files icon) to a gallery page, fed by sample records.
void addChatCardDemos(QWidget* page, QVBoxLayout* layout);

// With --cards the gallery shows the chat cards alone.
bool& chatCardsOnly();
