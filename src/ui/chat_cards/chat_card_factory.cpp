#include "ui/chat_cards/chat_card_factory.h"

#include "data/chat/message.h"

#include <QWidget>

namespace chat_cards {

bool drawsCard(const Message&)
{
    return false;
}

QWidget* createCard(const Message&, QWidget*)
{
    return nullptr;
}

bool updateCard(QWidget*, const Message&)
{
    return false;
}

} // namespace chat_cards
