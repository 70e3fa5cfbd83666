#pragma once

#include "data/onboarding/onboarding_transport.h"
#include "net/http_error.h"
#include "net/http_response.h"

#include <QList>
#include <QMap>
#include <QString>

#include <stdexcept>

// An onboarding transport answering from a table of replies by method and
// path, recording every request. A reply whose status is outside the
// request's accepted range throws HttpError carrying it, as the shared client
// does; `failConnection` throws one without a reply.
class FakeOnboardingTransport : public OnboardingTransport {
public:
    struct Reply {
        int status = 200;
        QByteArray raw;
        bool connectionFails = false;
        QString throws {}; // a failure that is no HttpError, with this text
    };

    static Reply json(int status, const Json& body) { return { status, json::dump(body) }; }
    static Reply text(int status, QByteArray raw) { return { status, std::move(raw) }; }
    static Reply empty(int status) { return { status, {} }; }
    static Reply failConnection() { return { 0, {}, true }; }
    static Reply failWith(QString text) { return { 0, {}, false, std::move(text) }; }

    // The route's reply from now on (replacing what it had).
    void on(const QByteArray& method, const QString& path, Reply reply)
    {
        _replies[key(method, path)] = { std::move(reply) };
    }
    // Replies given one per request, in order; the last one stays.
    void onSequence(const QByteArray& method, const QString& path, QList<Reply> replies)
    {
        _replies[key(method, path)] = std::move(replies);
    }

    QList<OnboardingRequest> requests;

    const OnboardingRequest* last(const QByteArray& method, const QString& path) const
    {
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->method == method && it->path == path)
                return &*it;
        }
        return nullptr;
    }

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        requests.append(request);
        QList<Reply>& queue = _replies[key(request.method, request.path)];
        const Reply reply = queue.isEmpty() ? Reply { 404, "{\"message\":\"no route\"}" }
            : queue.size() > 1              ? queue.takeFirst()
                                            : queue.first();
        const QUrl url(QStringLiteral("http://127.0.0.1") + request.path);
        if (!reply.throws.isEmpty())
            throw std::runtime_error(reply.throws.toStdString());
        if (reply.connectionFails)
            throw HttpError(HttpErrorKind::connectionError, request.method, request.path, url,
                QStringLiteral("connection refused"));
        const HttpResponse response(request.method, request.path, url, reply.status, {}, reply.raw);
        if (!request.accepted.contains(reply.status))
            throw HttpError(HttpErrorKind::badResponse, request.method, request.path, url,
                QStringLiteral("HTTP ") + QString::number(reply.status), response);
        co_return OnboardingAnswer::of(response);
    }

private:
    static QString key(const QByteArray& method, const QString& path)
    {
        return QString::fromLatin1(method) + QLatin1Char(' ') + path;
    }
    QMap<QString, QList<Reply>> _replies;
};
