#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/artifact.h"
#include "features/image_editor/image_editor_services.h"
#include "studio/editor_script_channel.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct ImageEditorState {
    // The picture's download and then the editor page's readiness: while
    // it runs the overlay covers the editor; failed, the error view.
    LoadOnly load;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool dirty = false;

    bool loading() const { return !load.isSettled(); }
    bool hasError() const { return load.hasFailed(); }
    const QString& errorMessage() const { return load.error(); }
    bool operator==(const ImageEditorState& other) const
    {
        return load.phase() == other.load.phase() && load.error() == other.load.error()
            && saving() == other.saving() && dirty == other.dirty;
    }
};

// One edited picture as the editor handed it back.
struct ImageEditorExport {
    QByteArray bytes;
    std::optional<Json> recipe;
    std::optional<QString> changeSummary;
};

class PendingImageExport;

struct ImageEditorHooks {
    // How long the page has to answer "requestExport".
    int exportTimeoutMs = 20000;
};

// The image editor without widgets, over the page's script channel: the
// download of the picture and its stored recipe, "init" once per page load,
// the theme, the dirty state, the export and the derived-version save, the
// leave flows, the crash recovery, and the editor's requests (library and
// brand pictures, the brand kit, background removal, fonts, canvas assist),
// each answered by its request id.
//
// The page talks through the one handler "nuvoroEditor"; the answers go
// through `window.nuvoroEditor.receive(message)`.
class ImageEditorViewModel : public StateViewModel<ImageEditorState> {
    Q_OBJECT
public:
    static constexpr const char* handlerName = "nuvoroEditor";
    static constexpr int exportTimeoutMs = 20000;

    using Hooks = ImageEditorHooks;

    ImageEditorViewModel(
        ImageEditorPageArgs args, ImageEditorServices services, Hooks hooks = {}, QObject* parent = nullptr);
    ~ImageEditorViewModel() override;

    // The web view's channel (a new one after "Try again"); registers the
    // handler and follows the page's loads and crashes.
    void setChannel(EditorScriptChannel* channel);
    EditorScriptChannel* channel() const { return _channel; }
    // Starts the download of the picture and its recipe.
    void start();
    // "dark" or "light"; sent as "setTheme" once "init" went out.
    void setTheme(const QString& theme);

    // The edited picture stored as a new version; true when it was.
    QCoro::Task<bool> save();
    // True when the page should leave now.
    QCoro::Task<bool> handleDone();
    QCoro::Task<bool> handleBackPress();
    void retryLoad();
    void recoverFromEditorCrash();

    // The script handler's body: one message from the page.
    void onEditorMessage(const QVariantList& args);

    const ImageEditorPageArgs& args() const { return _args; }
    QString documentId() const { return _documentId; }
    const std::optional<Json>& recipe() const { return _recipe; }
    bool initSent() const { return _initSent; }
    bool exportPending() const;

    // The page's message, from the handler's first argument: an object or
    // the JSON text of one; nothing otherwise.
    static std::optional<Json> decodeMessage(const QVariantList& args);
    // Whether every field that must be text is text where present.
    static bool hasWellTypedFields(const Json& message);
    // The script that hands `message` to the page.
    static QString receiveScript(const Json& message);
    // The same with a large base64 text as the member after "type": the
    // text goes into the script as it is (base64 needs no escaping) rather
    // than through the JSON writer.
    static QString receiveScript(const Json& message, const char* key, const QByteArray& base64);

private:
    QCoro::Task<> load();
    QCoro::Task<std::optional<Json>> fetchRecipeIfAny();
    void maybeSendInit();
    void send(const Json& message);
    void sendError(const QString& requestId, const QString& message);
    void onMainFrameLoaded(bool ok);
    QCoro::Task<ImageEditorExport> requestExport();
    void handleExportResult(const Json& message);
    void failPendingExport(const QString& why);
    void startHandler(QCoro::Task<> task);
    void set(ImageEditorState next);
    QString errorText(std::exception_ptr error) const;

    // The editor's requests.
    QCoro::Task<> answerLibraryImage(QString requestId);
    // A picture of the library by its id: an artifact's, or a brand image's
    // (which also carries its file name).
    enum class DocumentImage { artifact, brand };
    QCoro::Task<> answerDocumentImage(QString requestId, QString id, DocumentImage kind);
    QCoro::Task<> answerBrandKit(QString requestId);
    QCoro::Task<> answerRemoveBackground(QString requestId, QString imageBase64);
    QCoro::Task<> answerBrandFonts(QString requestId);
    QCoro::Task<> answerFontCatalog(QString requestId);
    QCoro::Task<> answerFont(QString requestId, QString family, QString weight);
    QCoro::Task<> answerCanvasAssist(Json message);

    // A document's picture: its bytes, format and SVG text in `reply`.
    QCoro::Task<> addDocumentPicture(std::optional<Document> document, Json* reply);
    QCoro::Task<std::optional<BrandKit>> brandKit();
    QCoro::Task<std::optional<QString>> brandThumbnail(QString documentId);
    QCoro::Task<std::optional<Json>> fetchBrandFont(QString documentId, std::optional<BrandKit> kit);

    ImageEditorPageArgs _args;
    ImageEditorServices _services;
    Hooks _hooks;
    QPointer<EditorScriptChannel> _channel;
    QList<QMetaObject::Connection> _channelConnections;
    bool _pageLoaded = false;
    bool _initSent = false;
    bool _loadRunning = false;
    std::optional<QByteArray> _imageBytes;
    QString _theme = QStringLiteral("light");
    std::optional<QString> _lastTheme;
    std::optional<Json> _recipe;
    QString _documentId;
    std::shared_ptr<PendingImageExport> _pending;
    QHash<QString, QString> _brandThumbnails;
    QHash<QString, Json> _brandFontCache;
    QHash<QString, image_assets::FontFile> _fontCache;
};
