#include "net/http_stream.h"

#include "net/http_transfer.h"

namespace {

// Free functions over the shared state, so that a reader may outlive the
// stream object.
QCoro::Task<std::optional<QByteArray>> nextOf(
    std::shared_ptr<TransferState> state, std::shared_ptr<const HttpResponse> head)
{
    while (state->buffer.isEmpty() && !state->finished)
        co_await state->changed(false);
    if (!state->buffer.isEmpty())
        co_return std::exchange(state->buffer, QByteArray());
    if (state->failure && *state->failure != HttpErrorKind::cancel) {
        throw HttpError(*state->failure, head->method(), head->path(), head->url(),
            QStringLiteral("Stream broke: ") + state->failureText);
    }
    co_return std::nullopt;
}

QCoro::AsyncGenerator<QByteArray> chunksOf(
    std::shared_ptr<TransferState> state, std::shared_ptr<const HttpResponse> head)
{
    while (true) {
        std::optional<QByteArray> piece = co_await nextOf(state, head);
        if (!piece)
            break;
        co_yield *piece;
    }
}

} // namespace

HttpStream::HttpStream(std::unique_ptr<HttpTransfer> transfer, HttpResponse head)
    : _state(transfer->state())
    , _transfer(std::move(transfer))
    , _head(std::make_shared<const HttpResponse>(std::move(head)))
{ }

HttpStream::~HttpStream()
{
    abort();
}

QCoro::Task<std::optional<QByteArray>> HttpStream::next()
{
    return nextOf(_state, _head);
}

QCoro::AsyncGenerator<QByteArray> HttpStream::chunks()
{
    return chunksOf(_state, _head);
}

void HttpStream::abort()
{
    if (_aborted)
        return;
    _aborted = true;
    if (_transfer)
        _transfer->abort(HttpErrorKind::cancel);
    _state->wake();
}

bool HttpStream::isFinished() const
{
    return _state->finished && _state->buffer.isEmpty();
}
