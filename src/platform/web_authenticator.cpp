#include "platform/web_authenticator.h"

#include <QRandomGenerator>

WebAuthCancelled::WebAuthCancelled()
    : std::runtime_error("The sign-in window was closed")
{ }

WebAuthTimedOut::WebAuthTimedOut()
    : std::runtime_error("The sign-in window timed out")
{ }

QString WebAuthenticator::makeState()
{
    static const QString alphabet
        = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString state;
    state.reserve(32);
    QRandomGenerator* source = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        state += alphabet.at(int(source->bounded(quint32(alphabet.size()))));
    return state;
}
