#include "features/documents/deck_editor_view_model.h"

#include "base/async.h"
#include "base/json.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/studio_document_io.h"
#include "data/artifacts/url_artifacts.h"
#include "net/error_translator.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

DeckEditorViewModel::DeckEditorViewModel(
    DeckArtifact* deck, DocumentsServices services, Hooks hooks, QObject* parent)
    : StateViewModel(parent)
    , _deck(deck)
    , _services(std::move(services))
    , _hooks(std::move(hooks))
{ }

DeckEditorViewModel::~DeckEditorViewModel()
{
    stopPoll();
}

void DeckEditorViewModel::set(DeckEditorState next)
{
    if (next == _state)
        return;
    _state = next;
    Q_EMIT changed();
}

void DeckEditorViewModel::setChannel(EditorScriptChannel* channel)
{
    disconnect(_loadConnection);
    _channel = channel;
    if (channel)
        _loadConnection = connect(
            channel, &EditorScriptChannel::mainFrameLoaded, this, &DeckEditorViewModel::onMainFrameLoaded);
}

void DeckEditorViewModel::onMainFrameLoaded(bool ok)
{
    DeckEditorState next = _state;
    if (ok)
        next.editor.set({});
    else
        next.editor.fail(loadFailedMessage());
    set(next);
    if (!ok) {
        stopPoll();
        return;
    }
    QPointer<DeckEditorViewModel> self(this);
    runDetached([](QPointer<DeckEditorViewModel> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->checkDirty();
        if (self)
            self->startPoll();
    }(self));
}

void DeckEditorViewModel::startPoll()
{
    stopPoll();
    if (_state.dirty)
        return;
    _pollRunning = true;
    QPointer<DeckEditorViewModel> self(this);
    auto tick = [self] {
        if (self)
            runDetached(self->checkDirty());
    };
    if (_hooks.startPoll) {
        _hooks.startPoll(pollIntervalMs, tick);
        return;
    }
    _timerOwner = std::make_unique<QObject>();
    auto* timer = new QTimer(_timerOwner.get());
    connect(timer, &QTimer::timeout, timer, tick);
    timer->start(pollIntervalMs);
}

void DeckEditorViewModel::stopPoll()
{
    if (!_pollRunning)
        return;
    _pollRunning = false;
    if (_hooks.stopPoll)
        _hooks.stopPoll();
    if (_timerOwner)
        _timerOwner.release()->deleteLater();
}

QCoro::Task<> DeckEditorViewModel::checkDirty()
{
    QPointer<EditorScriptChannel> channel = _channel;
    if (_state.dirty || _state.saving() || !channel)
        co_return;
    QPointer<DeckEditorViewModel> self(this);
    const QVariant answer = co_await channel->evaluate(deck_bridge::checkDirtyScript());
    if (!self || _state.saving())
        co_return;
    if (deck_bridge::dirtyAnswer(answer) == true) {
        update(&DeckEditorState::dirty, true);
        // The page never turns clean by itself: no need to ask again.
        stopPoll();
    }
}

QCoro::Task<> DeckEditorViewModel::save()
{
    QPointer<EditorScriptChannel> channel = _channel;
    QPointer<DeckArtifact> deck = _deck;
    if (_state.saving() || !_state.dirty || !channel || !deck)
        co_return;
    QPointer<DeckEditorViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    bool stale = false;
    QString staleMessage;
    std::exception_ptr failure;
    try {
        const QVariant answer = co_await channel->evaluate(deck_bridge::readDocForSaveScript());
        const std::optional<QString> text = deck_bridge::readDocAnswer(answer);
        const QString unreadable = QStringLiteral("Couldn't read this presentation's content. Try again.");
        if (!text)
            throw ArtifactIOError(unreadable);
        const Json document = json::parse(*text).value_or(Json());
        if (!document.is_object())
            throw ArtifactIOError(unreadable);
        // A deck closed meanwhile ends the save as failed, not as forever running.
        if (!deck)
            throw ArtifactIOError(QStringLiteral("This presentation was closed before it could be saved."));
        const StudioDocumentIO io(&_services.http());
        const std::optional<QString> expected = deck->savedFingerprint();
        const QString deckId = deck->backendArtifactId();
        const DeckSaveResult result = co_await io.saveDeck(document, expected, deckId);
        if (deck) {
            // A reply without an address keeps the one the deck has.
            deck->updateAfterSave(
                result.fingerprint, result.downloadUrl.isEmpty() ? deck->downloadUrl() : result.downloadUrl);
            // A reply without a fingerprint leaves none, not an empty one.
            if (result.fingerprint.isEmpty())
                deck->forgetFingerprint();
        }
        if (channel)
            co_await channel->evaluate(deck_bridge::commitBaselineScript());
        if (!self)
            co_return;
        DeckEditorState next = _state;
        next.dirty = false;
        set(next);
        _services.dialogs.presenter.success(QStringLiteral("Saved"));
        startPoll();
    } catch (const StaleDocumentException& error) {
        stale = true;
        staleMessage = QString::fromUtf8(error.what());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (stale) {
        const FeaturePresenter presenter = _services.dialogs.presenter;
        const QString title = QStringLiteral("This presentation changed");
        const bool reload = co_await askReloadAfterStaleSave(presenter, title, staleMessage);
        if (self && reload)
            co_await reloadFromServer();
    } else if (failure) {
        _services.dialogs.presenter.error(QStringLiteral("Could not save"), deckErrorMessage(failure));
    }
    if (self) {
        if (failure)
            _state.submission.fail(deckErrorMessage(failure));
        else
            _state.submission.set({});
        Q_EMIT changed();
    }
}

QCoro::Task<> DeckEditorViewModel::reloadFromServer()
{
    QPointer<DeckArtifact> deck = _deck;
    if (deck)
        deck->forgetFingerprint();
    DeckEditorState next = _state;
    next.editor.begin();
    next.dirty = false;
    set(next);
    stopPoll();
    if (_channel)
        _channel->reload();
    if (!deck)
        co_return;
    // Without the record's hash a later save would overwrite unchecked.
    try {
        const std::optional<Document> record = co_await _services.document(deck->backendArtifactId());
        if (deck && record && record->contentHash && !record->contentHash->isEmpty())
            deck->updateAfterSave(*record->contentHash, deck->downloadUrl());
    } catch (...) { }
}

void DeckEditorViewModel::retryLoad()
{
    DeckEditorState next = _state;
    next.editor.begin();
    set(next);
}

QCoro::Task<> DeckEditorViewModel::exportAs(QString format)
{
    QPointer<DeckArtifact> deck = _deck;
    if (_state.exporting || !deck)
        co_return;
    QPointer<DeckEditorViewModel> self(this);
    update(&DeckEditorState::exporting, true);
    const DocumentFormat fileFormat = format == u"pptx" ? DocumentFormat::pptx : DocumentFormat::pdf;
    try {
        const StudioDocumentIO io(&_services.http());
        const QString deckId = deck->backendArtifactId();
        const DeckExportResult result = co_await io.exportDeck(deckId, format);
        if (!self)
            co_return;
        const ArtifactIO files(&_services.http());
        const QByteArray bytes = co_await files.fetchUrl(result.downloadUrl, true, true);
        if (!self)
            co_return;
        // The server's name, cut to its base name and cleaned.
        const QString base = QFileInfo(QString(result.fileName).replace(u'\\', u'/')).fileName();
        const QString fileName = base.isEmpty()
            ? ArtifactIO::documentFilename(deck ? deck->title() : QString(), fileFormat)
            : ArtifactIO::documentFilenameWithExtension(base, format);
        std::optional<QString> path;
        if (_hooks.saveBytes) {
            const auto saveBytes = _hooks.saveBytes;
            path = co_await saveBytes(bytes, fileName, fileFormat);
        } else {
            const QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save document"),
                QDir::home().filePath(fileName),
                QStringLiteral("*.")
                    + (fileFormat == DocumentFormat::pptx ? QStringLiteral("pptx") : QStringLiteral("pdf")));
            if (!chosen.isEmpty()) {
                ArtifactIO::writeBytesTo(chosen, bytes);
                path = chosen;
            }
        }
        if (self && path)
            _services.dialogs.presenter.success(QStringLiteral("Saved"));
    } catch (const DeckExportUnavailableException& error) {
        if (self)
            _services.dialogs.presenter.error(
                QStringLiteral("PDF export isn't ready yet"), QString::fromUtf8(error.what()));
    } catch (...) {
        if (self)
            _services.dialogs.presenter.error(
                QStringLiteral("Could not export"), deckErrorMessage(std::current_exception()));
    }
    if (self)
        update(&DeckEditorState::exporting, false);
}

QCoro::Task<bool> DeckEditorViewModel::handleBackPress()
{
    if (!_state.dirty)
        co_return true;
    // One question at a time: a second way out (the router's check during
    // the page's own back, a second Esc) stays without asking again.
    if (_askingToLeave)
        co_return false;
    QPointer<DeckEditorViewModel> self(this);
    _askingToLeave = true;
    LeaveSteps steps;
    steps.question = QStringLiteral("Save your changes to this presentation before leaving?");
    steps.save = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_await self->save();
        co_return self && !self->state().dirty;
    };
    const StudioDialogs dialogs = _services.dialogs;
    bool leave = false;
    try {
        leave = co_await confirmLeave(dialogs, steps);
    } catch (...) {
        if (self)
            _askingToLeave = false;
        throw;
    }
    if (self)
        _askingToLeave = false;
    co_return self&& leave;
}

bool DeckEditorViewModel::forwardShortcut(int key, Qt::KeyboardModifiers modifiers, bool appTextFieldFocused)
{
    if (!_channel || appTextFieldFocused)
        return false;
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::ShiftModifier)))
        return false;
    if (key != Qt::Key_C && key != Qt::Key_V)
        return false;
    if (key == Qt::Key_V)
        _paste.notePasteKey(_hooks.now ? _hooks.now() : QDateTime::currentDateTimeUtc());
    _channel->evaluateDetached(deck_bridge::forwardShortcutScript(key == Qt::Key_C ? u'c' : u'v'));
    return true;
}

QString DeckEditorViewModel::deckErrorMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ArtifactIOError& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        if (ArtifactIO::isExpiredUrlError(e))
            return QStringLiteral("That link timed out. Please try again.");
    } catch (...) { }
    return friendlyErrorMessage(error);
}
