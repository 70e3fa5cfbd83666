#include "ui/kit/overlays/modal_presence.h"

#include <utility>

ModalPresence& ModalPresence::instance()
{
    static ModalPresence* presence = new ModalPresence;
    return *presence;
}

void ModalPresence::enter()
{
    ++_count;
    Q_EMIT changed(_count);
}

void ModalPresence::exit()
{
    if (_count > 0)
        --_count;
    Q_EMIT changed(_count);
}

ModalPresence::Token ModalPresence::Token::acquire()
{
    Token token;
    ModalPresence::instance().enter();
    token._held = true;
    return token;
}

ModalPresence::Token::Token(Token&& other) noexcept
    : _held(std::exchange(other._held, false))
{ }

ModalPresence::Token& ModalPresence::Token::operator=(Token&& other) noexcept
{
    if (this != &other) {
        release();
        _held = std::exchange(other._held, false);
    }
    return *this;
}

void ModalPresence::Token::release()
{
    if (std::exchange(_held, false))
        ModalPresence::instance().exit();
}
