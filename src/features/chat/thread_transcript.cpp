#include "features/chat/thread_transcript.h"

#include "base/async.h"
#include "features/chat/thread_data_source.h"
#include "features/chat/transcript_view.h"

#include <QVBoxLayout>

ThreadTranscript::ThreadTranscript(MessagingThreadConversationDataSource* source, QWidget* parent)
    : DmThreadTranscript(parent)
    , _source(source)
    , _view(new TranscriptView(this))
{
    if (_source && !_source->parent())
        _source->setParent(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_view);
    _view->setSource(_source, std::make_shared<MessageRowContext>());
    if (_source)
        connect(_source, &ConversationDataSource::changed, this, &DmThreadTranscript::sourceChanged);
}

ThreadTranscript::~ThreadTranscript() = default;

void ThreadTranscript::start()
{
    if (_started || _disposed || !_source)
        return;
    _started = true;
    runDetached(_source->initialLoad());
}

void ThreadTranscript::refetch()
{
    if (!_disposed && _source)
        runDetached(_source->refresh());
}

void ThreadTranscript::resumed()
{
    if (!_disposed && _source)
        _source->onAppResumed();
}

qsizetype ThreadTranscript::messageCount() const
{
    return _source ? _source->messageCount() : 0;
}

qsizetype ThreadTranscript::cellCount() const
{
    return _source ? _source->cellCount() : 0;
}

bool ThreadTranscript::isLoading() const
{
    return _source && _source->isLoading();
}

bool ThreadTranscript::hasLoaded() const
{
    return _source && _source->hasLoadedOnce();
}

std::optional<QString> ThreadTranscript::errorMessage() const
{
    return _source ? _source->errorMessage() : std::nullopt;
}

QSet<QString> ThreadTranscript::participantIds() const
{
    return _source ? _source->participantIds() : QSet<QString>();
}

void ThreadTranscript::appendOptimisticOutgoing(const QString& text)
{
    if (!_disposed && _source)
        _source->appendOptimisticOutgoing(text);
}

void ThreadTranscript::setActivePaDimmed(bool dimmed)
{
    if (!_disposed && _source)
        _source->setActivePaDimmed(dimmed);
}

void ThreadTranscript::scrollToBottom()
{
    _view->scrollToBottom(true);
}

void ThreadTranscript::setMaxContentWidth(std::optional<int> width)
{
    _view->setMaxContentWidth(width);
}

void ThreadTranscript::setBottomPadding(int padding)
{
    _view->setBottomPadding(padding);
}

void ThreadTranscript::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_source) {
        disconnect(_source, nullptr, this, nullptr);
        _source->dispose();
    }
}

void thread_transcript::install()
{
    dm_thread_port::install(
        [](const DmThreadKey& key, PendingActionsForThreadService* pending, QWidget* parent) {
            MessagingThreadConversationDataSource::Inputs inputs;
            inputs.threadId = key.threadId;
            inputs.platform = key.platform;
            inputs.pageId = key.pageId;
            inputs.igAccountId = key.igAccountId;
            auto* source = new MessagingThreadConversationDataSource(std::move(inputs), pending);
            return static_cast<DmThreadTranscript*>(new ThreadTranscript(source, parent));
        });
}
