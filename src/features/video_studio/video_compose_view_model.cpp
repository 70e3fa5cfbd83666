#include "features/video_studio/video_compose_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/error_translator.h"
#include "studio/studio_crash_recovery_handle.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>

// The frame's save request: completed by the composer's next "save"; the
// waiter gives up after its time-out, the slot stays until that "save".
class PendingComposeSave : public QObject {
    Q_OBJECT
public:
    bool finished = false; // completed by a "save"
    bool gaveUp = false; // the waiter timed out
    std::exception_ptr error;

    void complete(std::exception_ptr failure)
    {
        if (finished)
            return;
        finished = true;
        error = failure;
        Q_EMIT done();
    }
    void giveUp()
    {
        if (finished || gaveUp)
            return;
        gaveUp = true;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

namespace {

const QString composerNotReadyText = QStringLiteral("The composer isn't ready yet.");
const QString composerUnreachableText
    = QStringLiteral("Couldn't reach the composer to save. Use its own Save button, or try again.");
const QString noCompositionText = QStringLiteral("No composition to save.");

// The message as an object; nothing when it is none.
std::optional<Json> composeMessageOf(const QVariantList& args)
{
    if (args.isEmpty())
        return std::nullopt;
    const QVariant& first = args.first();
    std::optional<Json> message;
    if (first.typeId() == QMetaType::QVariantMap || first.typeId() == QMetaType::QJsonObject) {
        const QJsonObject object = QJsonValue::fromVariant(first).toObject();
        message = json::parse(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    if (!message || !message->is_object())
        return std::nullopt;
    return message;
}

// Text members must be text where present.
bool composeTextMembersAreText(const Json& payload)
{
    for (const char* key : { "assetId", "changeSummary", "message" }) {
        const Json* value = json::find(payload, key);
        if (value && !value->is_null() && !value->is_string())
            return false;
    }
    return true;
}

std::optional<QString> composeSummaryOf(const Json& payload)
{
    const std::optional<QString> summary = json::lenientString(payload, "changeSummary");
    if (!summary || summary->trimmed().isEmpty())
        return std::nullopt;
    return summary->trimmed();
}

std::optional<Json> composeCompositionOf(const Json& payload)
{
    const Json* composition = json::find(payload, "composition");
    if (!composition || !composition->is_object() || composition->empty())
        return std::nullopt;
    return *composition;
}

} // namespace

VideoComposeSession::VideoComposeSession(VideoComposeViewModel* model, QObject* parent)
    : EditorSessionContract(parent)
    , _model(model)
{ }

QCoro::Task<> VideoComposeSession::save()
{
    if (!_model)
        throw VideoComposeError(composerNotReadyText);
    co_await _model->requestSaveFromEditor();
}

void VideoComposeSession::setDirty(bool dirty)
{
    if (dirty == _dirty)
        return;
    _dirty = dirty;
    reportDirty(dirty);
}

VideoComposeViewModel::VideoComposeViewModel(
    VideoComposePageArgs args, VideoStudioServices services, VideoComposeHooks hooks, QObject* parent)
    : StateViewModel(parent)
    , _args(std::move(args))
    , _services(std::move(services))
    , _compose(_services.composer())
    , _hooks(hooks)
    , _crashHandle(std::make_shared<StudioCrashRecoveryHandle>())
    , _documentId(_args.fileId)
{
    _session = new VideoComposeSession(this, this);
    _readyTimer = new QTimer(this);
    _readyTimer->setSingleShot(true);
    connect(_readyTimer, &QTimer::timeout, this, [this] {
        if (!_editorReady && shown())
            fail(QStringLiteral("The composer didn't start. Try again."));
    });
}

VideoComposeViewModel::~VideoComposeViewModel()
{
    _closed = true;
    if (_pendingSave)
        _pendingSave->giveUp();
}

void VideoComposeViewModel::close()
{
    _closed = true;
    _readyTimer->stop();
    _session->dispose();
}

void VideoComposeViewModel::setState(VideoComposeState next)
{
    if (_state == next)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

void VideoComposeViewModel::fail(const QString& message)
{
    VideoComposeState next = state();
    next.load.fail(message);
    setState(std::move(next));
}

void VideoComposeViewModel::toastError(const QString& title, const QString& message) const
{
    if (shown())
        _services.dialogs.presenter.error(title, message);
}

void VideoComposeViewModel::start()
{
    runDetached(load());
}

QCoro::Task<> VideoComposeViewModel::load()
{
    VideoComposeState next = state();
    next.load.begin();
    setState(std::move(next));
    QPointer<VideoComposeViewModel> self(this);
    const QString documentId = _documentId;
    try {
        VideoComposeInitData data = co_await _compose.loadInitData(documentId);
        if (!self || self->_closed)
            co_return;
        _composition = std::move(data.composition);
        _sourceAsset = std::move(data.sourceAsset);
        _assets = std::move(data.assets);
        _canvas = std::move(data.canvas);
    } catch (...) {
        if (!self || self->_closed)
            co_return;
        fail(VideoComposeService::friendlyMessage(
            std::current_exception(), QStringLiteral("open this video to compose")));
        co_return;
    }
    maybeSendInit();
}

void VideoComposeViewModel::setHtmlLoaded(bool ok)
{
    _htmlLoaded = ok;
    if (!ok && shown())
        fail(QStringLiteral("Couldn't load the video composer. Try again."));
}

void VideoComposeViewModel::setChannel(EditorScriptChannel* channel)
{
    for (const QMetaObject::Connection& connection : std::as_const(_channelConnections))
        disconnect(connection);
    _channelConnections.clear();
    _channel = channel;
    _editorReady = false;
    _initSent = false;
    if (!channel)
        return;
    QPointer<VideoComposeViewModel> self(this);
    channel->registerHandler(
        QString::fromLatin1(handlerName), [self](QVariantList args) -> QCoro::Task<QVariant> {
            if (self)
                self->onComposerMessage(args);
            co_return QVariant();
        });
    _channelConnections << connect(channel, &EditorScriptChannel::mainFrameLoaded, this, [this](bool ok) {
        if (!ok && shown())
            fail(QStringLiteral("Couldn't load the video composer."));
    });
    _channelConnections << connect(
        channel, &EditorScriptChannel::renderProcessGone, this, &VideoComposeViewModel::onRenderProcessGone);
    startReadyTimer();
}

void VideoComposeViewModel::setTheme(Json theme)
{
    _theme = std::move(theme);
}

void VideoComposeViewModel::startReadyTimer()
{
    _readyTimer->stop();
    if (!_closed)
        _readyTimer->start(_hooks.readyTimeoutMs);
}

void VideoComposeViewModel::onRenderProcessGone()
{
    if (!shown())
        return;
    _editorReady = false;
    _initSent = false;
    _crashHandle->reportCrash();
    // The cover lies over the composer again; an error on show stays.
    if (!_state.load.hasFailed() && !_state.load.isLoading()) {
        _state.load.begin();
        Q_EMIT changed();
    }
    startReadyTimer();
    if (_channel)
        _channel->reload();
}

void VideoComposeViewModel::retryLoad()
{
    VideoComposeState next = state();
    next.load.begin();
    setState(std::move(next));
    _editorReady = false;
    _initSent = false;
    if (!_sourceAsset)
        runDetached(load());
    if (!_htmlLoaded) {
        Q_EMIT htmlWanted();
        return;
    }
    startReadyTimer();
    if (_channel)
        _channel->reload();
}

QString VideoComposeViewModel::colourToken(QRgb argb)
{
    return QStringLiteral("#%1%2")
        .arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
        .arg(argb >> 24, 2, 16, QLatin1Char('0'));
}

QString VideoComposeViewModel::receiveScript(const Json& message)
{
    return QStringLiteral("window.nuvoroVideoCompose && window.nuvoroVideoCompose.receive(")
        + QString::fromUtf8(json::dump(message)) + QStringLiteral(");");
}

QString VideoComposeViewModel::assetDataScript(const VideoComposeAssetData& data)
{
    const QByteArray id = json::dump(Json(json::toStd(data.assetId)));
    const QByteArray mime = json::dump(Json(json::toStd(data.mime)));
    const QByteArray base64 = data.base64.toLatin1();
    QByteArray script;
    script.reserve(base64.size() + 400);
    script += "(function(assetId, base64, mime) {"
              " var bridge = window.nuvoroVideoCompose;"
              " if (bridge && typeof bridge.receive === 'function')"
              " bridge.receive({ type: 'assetData', payload: { assetId: assetId, base64: base64, mime: mime "
              "} });"
              " })(";
    script += id;
    script += ",\"";
    // Base64 holds only letters, digits, '+', '/' and '=': nothing to escape.
    script += base64;
    script += "\",";
    script += mime;
    script += ");";
    return QString::fromLatin1(script);
}

void VideoComposeViewModel::send(const Json& message)
{
    if (!_channel || _closed)
        return;
    _channel->evaluateDetached(receiveScript(message));
}

void VideoComposeViewModel::maybeSendInit()
{
    if (_initSent || !_editorReady || !_sourceAsset || !_assets || !_canvas)
        return;
    _initSent = true;
    Json assets = Json::array();
    for (const VideoComposeAsset& asset : std::as_const(*_assets))
        assets.push_back(asset.toJson());
    Json payload { { "composition", _composition ? *_composition : Json() },
        { "sourceAsset", _sourceAsset->toJson() }, { "assets", assets }, { "canvas", *_canvas },
        { "theme", _theme }, { "capabilities", Json { { "generateLayer", false } } } };
    send(Json { { "type", "init" }, { "payload", payload } });
    if (shown() && state().loading()) {
        _state.load.set({});
        Q_EMIT changed();
    }
    runDetached(pushAssetData());
}

QCoro::Task<> VideoComposeViewModel::pushAssetData()
{
    QPointer<VideoComposeViewModel> self(this);
    const QList<VideoComposeAsset> assets = _assets.value_or(QList<VideoComposeAsset>());
    for (const VideoComposeAsset& asset : assets) {
        if (!self || self->_closed)
            co_return;
        const QString assetId = asset.assetId;
        const QString failureLog = QStringLiteral("[video-compose] proactive assetData push failed for ");
        co_await sendAssetData(assetId, failureLog);
    }
}

QCoro::Task<> VideoComposeViewModel::sendAssetData(QString assetId, QString failureLog)
{
    QPointer<VideoComposeViewModel> self(this);
    QString message;
    try {
        const VideoComposeAssetData data = co_await _compose.fetchAssetData(assetId);
        if (!self || self->_closed)
            co_return;
        if (_channel)
            _channel->evaluateDetached(assetDataScript(data));
        co_return;
    } catch (...) {
        message = VideoComposeService::friendlyMessage(std::current_exception());
    }
    if (!self || self->_closed)
        co_return;
    debugPrint(failureLog + assetId + u": " + message);
    send(Json { { "type", "assetError" },
        { "payload", { { "assetId", json::toStd(assetId) }, { "message", json::toStd(message) } } } });
    toastError(QStringLiteral("Couldn't load a clip"), message);
}

void VideoComposeViewModel::onComposerMessage(const QVariantList& args)
{
    const std::optional<Json> decoded = composeMessageOf(args);
    if (!decoded)
        return;
    const Json& message = *decoded;
    const Json* typeValue = json::find(message, "type");
    if (!typeValue || !typeValue->is_string())
        return;
    const QString type = QString::fromStdString(typeValue->get<std::string>());
    const Json* payloadValue = json::find(message, "payload");
    const Json payload = payloadValue && payloadValue->is_object() ? *payloadValue : Json::object();
    if (!composeTextMembersAreText(payload))
        return;
    if (type == u"ready") {
        _editorReady = true;
        _readyTimer->stop();
        maybeSendInit();
    } else if (type == u"dirty") {
        const Json* dirty = json::find(payload, "isDirty");
        _session->setDirty(dirty && dirty->is_boolean() && dirty->get<bool>());
    } else if (type == u"save") {
        runDetached(handleSave(payload));
    } else if (type == u"render") {
        runDetached(handleRender(payload));
    } else if (type == u"requestAsset") {
        const QString assetId = json::lenientString(payload, "assetId").value_or(QString());
        if (!assetId.isEmpty())
            runDetached(sendAssetData(assetId, QStringLiteral("[video-compose] requestAsset failed for ")));
    } else if (type == u"error") {
        const QString text = json::lenientString(payload, "message").value_or(QString());
        if (!text.isEmpty())
            toastError(QStringLiteral("The composer hit a problem"), text);
    } else if (type == u"log") {
        const Json* own = json::find(message, "message");
        const Json logged = own && !own->is_null() ? *own : (payloadValue ? *payloadValue : Json());
        debugPrint(QStringLiteral("[video-compose] ") + json::printed(logged));
    }
}

void VideoComposeViewModel::completeSaveRequest(std::exception_ptr error)
{
    const std::shared_ptr<PendingComposeSave> pending = std::exchange(_pendingSave, nullptr);
    if (pending)
        pending->complete(error);
}

QCoro::Task<> VideoComposeViewModel::handleSave(Json payload)
{
    const bool frameAsked = _pendingSave && !_pendingSave->finished;
    const std::optional<Json> composition = composeCompositionOf(payload);
    if (!composition) {
        if (!frameAsked)
            toastError(QStringLiteral("Could not save"), noCompositionText);
        completeSaveRequest(std::make_exception_ptr(VideoComposeError(noCompositionText)));
        co_return;
    }
    const std::optional<QString> summary = composeSummaryOf(payload);
    QPointer<VideoComposeViewModel> self(this);
    const QString sourceId = _documentId;
    const std::optional<QString> conversationId = _args.conversationId;
    const QString title = _args.title;
    std::exception_ptr failure;
    try {
        QByteArray bytes = co_await _compose.fetchCurrentBytes(sourceId);
        if (!self)
            co_return;
        const ImageDerivedVersionResult bound
            = co_await _compose.bindRecipe(*composition, conversationId, bytes, sourceId, summary, title);
        if (!self)
            co_return;
        _composition = *composition;
        _documentId = bound.boundArtifact.artifactId;
        if (shown()) {
            if (ArtifactPanelController* panel = _services.panel())
                panel->applyVideoDerivedVersion(bound.boundArtifact, conversationId, sourceId);
        }
        _session->setDirty(false);
        if (!frameAsked && shown())
            _services.dialogs.presenter.success(QStringLiteral("Saved"));
        completeSaveRequest();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!frameAsked)
        toastError(QStringLiteral("Could not save"), VideoComposeService::friendlyMessage(failure));
    completeSaveRequest(failure);
}

QCoro::Task<> VideoComposeViewModel::requestSaveFromEditor()
{
    if (!_channel)
        throw VideoComposeError(composerNotReadyText);
    auto pending = std::make_shared<PendingComposeSave>();
    _pendingSave = pending;
    QTimer::singleShot(_hooks.saveTimeoutMs, pending.get(), [raw = pending.get()] { raw->giveUp(); });
    send(Json { { "type", "requestSave" } });
    if (!pending->finished && !pending->gaveUp)
        co_await qCoro(pending.get(), &PendingComposeSave::done);
    if (!pending->finished)
        throw VideoComposeError(composerUnreachableText);
    if (pending->error)
        std::rethrow_exception(pending->error);
}

QCoro::Task<> VideoComposeViewModel::handleRender(Json payload)
{
    if (state().rendering)
        co_return;
    const std::optional<Json> composition = composeCompositionOf(payload);
    if (!composition)
        co_return;
    const std::optional<QString> summary = composeSummaryOf(payload);
    VideoComposeState next = state();
    next.rendering = true;
    next.renderPhase = QStringLiteral("Preparing");
    next.renderProgress = std::nullopt;
    setState(std::move(next));

    QPointer<VideoComposeViewModel> self(this);
    const std::function<bool()> cancelled = [self] { return !self || self->_closed; };
    const std::function<void(QString, std::optional<double>)> onPhase
        = [self](QString label, std::optional<double> progress) {
              if (!self || self->_closed)
                  return;
              VideoComposeState phase = self->state();
              phase.renderPhase = std::move(label);
              phase.renderProgress = progress;
              self->setState(std::move(phase));
          };
    const std::function<void(BoundArtifact, std::optional<QString>, QString)> applied
        = _services.derivedVersionApplier();
    const std::optional<QString> conversationId = _args.conversationId;
    const QString documentId = _documentId;
    const QString title = _args.title;
    try {
        const BoundArtifact built = co_await _compose.buildVideo(
            *composition, conversationId, documentId, cancelled, onPhase, title, summary, applied);
        if (!self)
            co_return;
        _documentId = built.artifactId;
        _composition = *composition;
        _session->setDirty(false);
        if (shown())
            _services.dialogs.presenter.success(QStringLiteral("Video built"));
    } catch (...) {
        if (!self)
            co_return;
        toastError(QStringLiteral("Could not build this video"),
            VideoComposeService::friendlyMessage(std::current_exception()));
    }
    if (!self || !shown())
        co_return;
    VideoComposeState done = state();
    done.rendering = false;
    done.renderPhase = std::nullopt;
    done.renderProgress = std::nullopt;
    setState(std::move(done));
}

#include "video_compose_view_model.moc"
