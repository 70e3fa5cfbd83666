#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The addresses of the assistant host's voice sockets. The access token
// travels in the query because the server reads it there, so an address is
// a secret: log only `loggableSocketUrl`, and pass socket error texts
// through `redactSocketText` before they are logged or shown.
namespace voice_url {

struct SocketAddress {
    QUrl url; // empty when refused
    QString refusal; // why it was refused
};

// "ws"/"wss" for the base's "http"/"https"; a plain "ws" is refused unless
// the host is the local machine.
// Dictation: the base address (with its path) + "/tarvenix/ws/transcribe".
SocketAddress transcriptionSocket(const QString& baseUrl, const QString& token);
// Conversation: scheme, host and port of the base + "/tarvenix/ws/" + session.
SocketAddress conversationSocket(const QString& baseUrl, const QString& sessionId, const QString& token);

bool isLoopbackHost(const QString& host);
// Scheme, host, port and path; never the query.
QString loggableSocketUrl(const QUrl& url);
// `text` with the address and the token (raw or encoded) masked.
QString redactSocketText(const QString& text, const QUrl& url, const QString& token);

} // namespace voice_url
