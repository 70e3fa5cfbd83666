#include "fake_responder.h"

#include "fake_http_connection.h"

#include <QTimer>

namespace {

bool hasHeader(const FakeHeaders& headers, const QByteArray& name)
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct Script {
    QList<FakeStreamStep> steps;
    FakeStreamEnd end;
};

void playStep(const std::shared_ptr<FakeExchange>& exchange, const std::shared_ptr<const Script>& script,
    qsizetype index)
{
    if (!exchange->connection || exchange->phase != FakeExchange::Phase::Streaming)
        return;
    if (index == script->steps.size()) {
        switch (script->end) {
        case FakeStreamEnd::End:
            exchange->endStream();
            break;
        case FakeStreamEnd::Abort:
            exchange->resetConnection();
            break;
        case FakeStreamEnd::Hold:
            break;
        }
        return;
    }
    const FakeStreamStep& step = script->steps[index];
    QTimer::singleShot(step.delayMs, exchange->connection.data(), [exchange, script, index] {
        if (exchange->phase != FakeExchange::Phase::Streaming)
            return;
        exchange->writeBody(script->steps[index].bytes);
        playStep(exchange, script, index + 1);
    });
}

} // namespace

QByteArray FakeSse::event(const QByteArray& name, const QByteArray& data)
{
    QByteArray out = "event: " + name + '\n';
    for (const QByteArray& line : data.split('\n'))
        out += "data: " + line + '\n';
    return out + '\n';
}

QByteArray FakeSse::event(const QByteArray& name, const Json& data)
{
    return event(name, json::dump(data));
}

QByteArray FakeSse::data(const Json& value)
{
    return "data: " + json::dump(value) + "\n\n";
}

QList<FakeStreamStep> FakeSse::pieces(const QByteArray& bytes, int pieceSize, int delayMs)
{
    QList<FakeStreamStep> steps;
    const int size = std::max(1, pieceSize);
    for (qsizetype i = 0; i < bytes.size(); i += size)
        steps.append({ bytes.mid(i, size), delayMs });
    return steps;
}

FakeReply FakeReply::json(int status, const Json& body)
{
    FakeReply r;
    r.status = status;
    r.headers = { { "Content-Type", "application/json" } };
    r.body = json::dump(body);
    return r;
}

FakeReply FakeReply::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    FakeReply r;
    r.status = status;
    if (!contentType.isEmpty())
        r.headers = { { "Content-Type", contentType } };
    r.body = body;
    return r;
}

FakeReply FakeReply::html(int status, const QByteArray& page)
{
    return text(status, page, "text/html");
}

FakeReply FakeReply::empty(int status)
{
    FakeReply r;
    r.status = status;
    return r;
}

FakeReply FakeReply::truncated(
    int status, const QByteArray& partialBody, qint64 claimedLength, const QByteArray& contentType)
{
    FakeReply r = text(status, partialBody, contentType);
    r.kind = Kind::Truncated;
    r.claimedLength = claimedLength;
    return r;
}

FakeReply FakeReply::hang()
{
    FakeReply r;
    r.kind = Kind::Hang;
    return r;
}

FakeReply FakeReply::drop()
{
    FakeReply r;
    r.kind = Kind::Drop;
    return r;
}

FakeReply FakeReply::reset()
{
    FakeReply r;
    r.kind = Kind::Reset;
    return r;
}

FakeReply FakeReply::stream(int status, const QList<FakeStreamStep>& steps, FakeStreamEnd end,
    FakeStreamMode mode, const FakeHeaders& headers)
{
    FakeReply r;
    r.kind = Kind::Stream;
    r.status = status;
    r.headers = headers;
    if (!hasHeader(r.headers, "Content-Type"))
        r.headers.emplaceBack("Content-Type", "text/event-stream");
    r.steps = steps;
    r.end = end;
    r.mode = mode;
    return r;
}

FakeReply FakeReply::withHeader(const QByteArray& name, const QByteArray& value) const
{
    FakeReply r = *this;
    r.headers.append({ name, value });
    return r;
}

FakeReply FakeReply::after(int delay) const
{
    FakeReply r = *this;
    r.delayMs = delay;
    return r;
}

FakeResponder::FakeResponder(std::shared_ptr<FakeExchange> exchange)
    : _exchange(std::move(exchange))
{ }

const FakeRequest& FakeResponder::request() const
{
    static const FakeRequest none;
    return _exchange ? _exchange->request : none;
}

int FakeResponder::connectionId() const
{
    return _exchange ? _exchange->request.connectionId : 0;
}

void FakeResponder::reply(int status, const FakeHeaders& headers, const QByteArray& body)
{
    if (!_exchange || _exchange->phase != FakeExchange::Phase::Waiting) {
        if (_exchange)
            qWarning("FakeResponder: %s %s was answered already", _exchange->request.method.constData(),
                qPrintable(_exchange->request.rawTarget));
        return;
    }
    const bool noBody = status == 204 || status == 304 || (status >= 100 && status < 200);
    FakeHeaders out = headers;
    bool keep = true;
    const QByteArray declared = fakeHeaderValue(headers, "Content-Length");
    if (!declared.isEmpty()) {
        bool ok = false;
        const qint64 length = declared.trimmed().toLongLong(&ok);
        if (!ok || length != body.size())
            keep = false;
    } else if (hasHeader(headers, "Transfer-Encoding")) {
        keep = false; // the caller framed the body; its end is not known here
    } else if (!noBody) {
        out.emplaceBack("Content-Length", QByteArray::number(body.size()));
    }
    if (fakeHeaderValue(headers, "Connection").toLower().contains("close"))
        keep = false;
    if ((!keep || !_exchange->keepAlive) && !hasHeader(headers, "Connection"))
        out.emplaceBack("Connection", "close");
    _exchange->mode = FakeStreamMode::CloseDelimited; // plain bytes follow the head
    _exchange->writeHead(status, out);
    if (!noBody)
        _exchange->writeBody(body);
    _exchange->finish(keep);
}

void FakeResponder::json(int status, const Json& body, const FakeHeaders& headers)
{
    FakeHeaders out = headers;
    if (!hasHeader(out, "Content-Type"))
        out.emplaceBack("Content-Type", "application/json");
    reply(status, out, json::dump(body));
}

void FakeResponder::send(const FakeReply& canned)
{
    if (!_exchange)
        return;
    if (canned.delayMs > 0) {
        if (!_exchange->connection)
            return;
        FakeReply now = canned;
        now.delayMs = 0;
        FakeResponder self = *this;
        QTimer::singleShot(
            canned.delayMs, _exchange->connection.data(), [self, now]() mutable { self.send(now); });
        return;
    }
    switch (canned.kind) {
    case FakeReply::Kind::Normal:
        reply(canned.status, canned.headers, canned.body);
        break;
    case FakeReply::Kind::Truncated: {
        FakeHeaders headers = canned.headers;
        headers.emplaceBack("Content-Length", QByteArray::number(canned.claimedLength));
        reply(canned.status, headers, canned.body);
        // A claimed length that happens to match leaves the connection open.
        if (_exchange->isOpen())
            _exchange->connection->closeGracefully();
        break;
    }
    case FakeReply::Kind::Hang:
        break;
    case FakeReply::Kind::Drop:
        if (_exchange->phase != FakeExchange::Phase::Finished) {
            _exchange->responded = true;
            _exchange->finish(false);
        }
        break;
    case FakeReply::Kind::Reset:
        abort();
        break;
    case FakeReply::Kind::Stream: {
        FakeHeaders headers = canned.headers;
        if (canned.mode == FakeStreamMode::Length && !hasHeader(headers, "Content-Length")) {
            // Room for the byte of a break after the last step.
            qint64 total = canned.end == FakeStreamEnd::End ? 0 : 2;
            for (const FakeStreamStep& step : canned.steps)
                total += step.bytes.size();
            headers.emplaceBack("Content-Length", QByteArray::number(total));
        }
        startStream(canned.status, headers, canned.mode);
        play(canned.steps, canned.end);
        break;
    }
    }
}

void FakeResponder::startStream(int status, const FakeHeaders& headers, FakeStreamMode mode)
{
    if (!_exchange || _exchange->phase != FakeExchange::Phase::Waiting) {
        if (_exchange)
            qWarning("FakeResponder: cannot start a stream for %s, it was answered already",
                qPrintable(_exchange->request.rawTarget));
        return;
    }
    if (_exchange->request.version == "HTTP/1.0")
        mode = FakeStreamMode::CloseDelimited;
    FakeHeaders out = headers;
    const QByteArray declared = fakeHeaderValue(headers, "Content-Length").trimmed();
    if (!declared.isEmpty()) {
        bool ok = false;
        _exchange->declaredLength = declared.toLongLong(&ok);
        if (!ok || _exchange->declaredLength < 0) {
            qWarning(
                "FakeResponder: Content-Length \"%s\" of a stream is not a length", declared.constData());
            _exchange->declaredLength = -1;
        }
    }
    if (mode == FakeStreamMode::Length && _exchange->declaredLength < 0) {
        qWarning("FakeResponder: a Length stream needs a Content-Length header; sending it chunked");
        mode = FakeStreamMode::Chunked;
    }
    if (_exchange->declaredLength >= 0) {
        mode = FakeStreamMode::Length;
        if (!_exchange->keepAlive && !hasHeader(out, "Connection"))
            out.emplaceBack("Connection", "close");
    } else if (mode == FakeStreamMode::Chunked) {
        out.emplaceBack("Transfer-Encoding", "chunked");
        if (!_exchange->keepAlive && !hasHeader(out, "Connection"))
            out.emplaceBack("Connection", "close");
    } else if (!hasHeader(out, "Connection")) {
        out.emplaceBack("Connection", "close");
    }
    _exchange->mode = mode;
    _exchange->phase = FakeExchange::Phase::Streaming;
    _exchange->writeHead(status, out);
    if (_exchange->request.method == "HEAD")
        end();
}

void FakeResponder::write(const QByteArray& bytes)
{
    if (!_exchange || _exchange->phase != FakeExchange::Phase::Streaming)
        return;
    _exchange->writeBody(bytes);
}

void FakeResponder::writeRaw(const QByteArray& bytes)
{
    if (!_exchange || _exchange->phase == FakeExchange::Phase::Finished)
        return;
    if (_exchange->phase == FakeExchange::Phase::Waiting) {
        // A hand-made answer: its end is the connection's close.
        _exchange->phase = FakeExchange::Phase::Streaming;
        _exchange->mode = FakeStreamMode::CloseDelimited;
    }
    _exchange->responded = true;
    _exchange->writeWire(bytes);
}

void FakeResponder::flush()
{
    if (_exchange && _exchange->connection)
        _exchange->connection->flush();
}

void FakeResponder::end()
{
    if (_exchange)
        _exchange->endStream();
}

void FakeResponder::abort()
{
    if (!_exchange || _exchange->phase == FakeExchange::Phase::Finished)
        return;
    _exchange->resetConnection();
}

void FakeResponder::play(const QList<FakeStreamStep>& steps, FakeStreamEnd end)
{
    if (!_exchange)
        return;
    if (_exchange->phase == FakeExchange::Phase::Waiting)
        startStream(200, { { "Content-Type", "text/event-stream" } });
    if (_exchange->phase != FakeExchange::Phase::Streaming)
        return;
    playStep(_exchange, std::make_shared<const Script>(Script { steps, end }), 0);
}

bool FakeResponder::isOpen() const
{
    return _exchange && _exchange->isOpen();
}

bool FakeResponder::hasResponded() const
{
    return _exchange && _exchange->responded;
}

bool FakeResponder::isStreaming() const
{
    return _exchange && _exchange->phase == FakeExchange::Phase::Streaming && _exchange->isOpen();
}

bool FakeResponder::isFinished() const
{
    return !_exchange || _exchange->phase == FakeExchange::Phase::Finished || !_exchange->isOpen();
}
