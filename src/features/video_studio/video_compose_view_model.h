#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/video_compose_service.h"
#include "features/video_studio/video_studio_services.h"
#include "studio/editor_script_channel.h"
#include "studio/editor_session_contract.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

class QTimer;
class StudioCrashRecoveryHandle;
class VideoComposeViewModel;

struct VideoComposeState {
    // The data load and then the composer's readiness: while it runs the
    // cover lies over the composer; failed, the error view with its text
    // replaces the composer.
    LoadOnly load;
    bool rendering = false;
    std::optional<QString> renderPhase;
    std::optional<double> renderProgress;

    bool loading() const { return !load.isSettled(); }
    bool failed() const { return load.hasFailed(); }
    const QString& message() const { return load.error(); }
    bool operator==(const VideoComposeState& other) const
    {
        return load.phase() == other.load.phase() && load.error() == other.load.error()
            && rendering == other.rendering && renderPhase == other.renderPhase
            && renderProgress == other.renderProgress;
    }
};

// The session the composer page hands the studio frame: Save asks the
// composer for its composition ("requestSave") and completes once that is
// stored; the composer's "dirty" messages set the flag.
class VideoComposeSession : public EditorSessionContract {
    Q_OBJECT
public:
    explicit VideoComposeSession(VideoComposeViewModel* model, QObject* parent = nullptr);

    bool isDirty() const override { return _dirty; }
    QCoro::Task<> save() override;
    void setDirty(bool dirty);

private:
    QPointer<VideoComposeViewModel> _model;
    bool _dirty = false;
};

struct VideoComposeHooks {
    int readyTimeoutMs = 20000; // the composer's time to say "ready"
    int saveTimeoutMs = 20000; // its time to answer "requestSave"
};

class PendingComposeSave;

// The composer page without widgets: the data load, the composer's
// messages over the script channel (handler "nuvoroVideoCompose", answers
// through `window.nuvoroVideoCompose.receive(message)`), "init" once per
// composer load, the asset pushes, saving as a derived version, the server
// build, the ready time-out, crash recovery and retry.
class VideoComposeViewModel : public StateViewModel<VideoComposeState> {
    Q_OBJECT
public:
    static constexpr const char* handlerName = "nuvoroVideoCompose";

    VideoComposeViewModel(VideoComposePageArgs args, VideoStudioServices services,
        VideoComposeHooks hooks = {}, QObject* parent = nullptr);
    ~VideoComposeViewModel() override;

    VideoComposeSession* session() const { return _session; }
    std::shared_ptr<StudioCrashRecoveryHandle> crashHandle() const { return _crashHandle; }
    QString documentId() const { return _documentId; }
    bool editorReady() const { return _editorReady; }
    bool initSent() const { return _initSent; }
    const std::optional<Json>& composition() const { return _composition; }

    // Starts the data load.
    void start();
    // The composer page's text was read (or not); when it was, the page
    // creates the web view.
    void setHtmlLoaded(bool ok);
    bool htmlLoaded() const { return _htmlLoaded; }
    // The web view was created: the bridge is registered and the ready
    // timer starts.
    void setChannel(EditorScriptChannel* channel);
    // {"mode", "tokens"}, sent with "init".
    void setTheme(Json theme);
    // The error view's "Try again". Emits htmlWanted() when the page text
    // must be read again.
    void retryLoad();
    // The page is closing: timers stop, builds stop at their next check,
    // nothing more is shown.
    void close();

    // The frame's Save: asks the composer for a "save" and waits for it.
    QCoro::Task<> requestSaveFromEditor();
    // The script handler's body.
    void onComposerMessage(const QVariantList& args);

    // A colour as "#rrggbbaa".
    static QString colourToken(QRgb argb);
    static QString receiveScript(const Json& message);
    // "assetData" with the Base64 text written into the call as it is.
    static QString assetDataScript(const VideoComposeAssetData& data);

Q_SIGNALS:
    void htmlWanted();

private:
    QCoro::Task<> load();
    void maybeSendInit();
    QCoro::Task<> pushAssetData();
    // Hands one clip's data to the composer; a failure is logged after
    // `failureLog`, answered as the clip's error and shown.
    QCoro::Task<> sendAssetData(QString assetId, QString failureLog);
    QCoro::Task<> handleSave(Json payload);
    QCoro::Task<> handleRender(Json payload);
    void completeSaveRequest(std::exception_ptr error = nullptr);
    void onRenderProcessGone();
    void startReadyTimer();
    void fail(const QString& message);
    void setState(VideoComposeState next);
    void send(const Json& message);
    void toastError(const QString& title, const QString& message) const;
    bool shown() const { return !_closed; }

    VideoComposePageArgs _args;
    VideoStudioServices _services;
    VideoComposeService _compose;
    VideoComposeHooks _hooks;
    VideoComposeSession* _session = nullptr;
    std::shared_ptr<StudioCrashRecoveryHandle> _crashHandle;
    QPointer<EditorScriptChannel> _channel;
    QList<QMetaObject::Connection> _channelConnections;
    QTimer* _readyTimer = nullptr;
    QString _documentId;
    bool _htmlLoaded = false;
    bool _editorReady = false;
    bool _initSent = false;
    bool _closed = false;
    std::optional<Json> _composition;
    std::optional<VideoComposeAsset> _sourceAsset;
    std::optional<QList<VideoComposeAsset>> _assets;
    std::optional<Json> _canvas;
    Json _theme = Json::object();
    std::shared_ptr<PendingComposeSave> _pendingSave;
};
