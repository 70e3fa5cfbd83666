#pragma once

class QWidget;
struct Message;

// The transcript's way to the cards: a message row paints its text itself and
// hosts, below it, the one widget these functions make for everything else
// the message carries (cards, attachments, chips, bars). The widget answers
// heightForWidth() and emits nothing the row has to know about.
namespace chat_cards {

// True when the message carries anything drawn by a card widget.
bool drawsCard(const Message& message);

// A new card widget for the message, or nullptr when it carries none.
QWidget* createCard(const Message& message, QWidget* parent);

// Brings a card made by createCard() in line with a changed message; false
// when the card must be made again.
bool updateCard(QWidget* card, const Message& message);

} // namespace chat_cards
