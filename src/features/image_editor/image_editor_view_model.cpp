#include "features/image_editor/image_editor_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/artifacts/brand_kit_repository.h"
#include "net/error_translator.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <QTimer>

// One export the page owes: ended by its "exportResult", by a failure, or
// by the timer, whichever comes first.
class PendingImageExport : public QObject {
    Q_OBJECT
public:
    std::optional<ImageEditorExport> result;
    QString error;
    bool finished = false;

    void complete(ImageEditorExport value)
    {
        if (finished)
            return;
        result = std::move(value);
        finish();
    }
    void fail(const QString& why)
    {
        if (finished)
            return;
        error = why;
        finish();
    }

Q_SIGNALS:
    void done();

private:
    void finish()
    {
        finished = true;
        Q_EMIT done();
    }
};

namespace {

const QString notReadyText = QStringLiteral("The editor isn't ready yet.");
const QString noExportText = QStringLiteral("The editor didn't return an image in time.");
const QString emptyExportText = QStringLiteral("The editor didn't return an image.");
const QString unreadableExportText = QStringLiteral("The exported image is unreadable.");
const QString editorLoadText = QStringLiteral("Couldn't load the image editor. Try again.");

std::optional<QString> textField(const Json& message, const char* key)
{
    return json::lenientString(message, key);
}

Json text(const QString& value)
{
    return Json(json::toStd(value));
}

// Strict base64: a text with a character outside the alphabet or a broken
// padding gives nothing rather than half a picture.
std::optional<QByteArray> strictBase64(const std::string& text)
{
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

Json base64Of(const QByteArray& bytes)
{
    return Json(bytes.toBase64().toStdString());
}

} // namespace

ImageEditorViewModel::ImageEditorViewModel(
    ImageEditorPageArgs args, ImageEditorServices services, Hooks hooks, QObject* parent)
    : StateViewModel(parent)
    , _args(std::move(args))
    , _services(std::move(services))
    , _hooks(hooks)
    , _documentId(_args.documentId)
{ }

ImageEditorViewModel::~ImageEditorViewModel()
{
    // A save waiting on the page ends now; its coroutine finds this gone.
    if (_pending)
        _pending->fail(notReadyText);
}

void ImageEditorViewModel::set(ImageEditorState next)
{
    if (_state == next)
        return;
    _state = std::move(next);
    Q_EMIT changed();
}

bool ImageEditorViewModel::exportPending() const
{
    return _pending && !_pending->finished;
}

void ImageEditorViewModel::setChannel(EditorScriptChannel* channel)
{
    for (const QMetaObject::Connection& connection : std::as_const(_channelConnections))
        disconnect(connection);
    _channelConnections.clear();
    _channel = channel;
    _pageLoaded = false;
    _initSent = false;
    if (!channel)
        return;
    QPointer<ImageEditorViewModel> self(this);
    channel->registerHandler(
        QString::fromLatin1(handlerName), [self](QVariantList args) -> QCoro::Task<QVariant> {
            if (self)
                self->onEditorMessage(args);
            co_return QVariant();
        });
    _channelConnections << connect(
        channel, &EditorScriptChannel::mainFrameLoaded, this, &ImageEditorViewModel::onMainFrameLoaded);
    _channelConnections << connect(channel, &EditorScriptChannel::renderProcessGone, this,
        &ImageEditorViewModel::recoverFromEditorCrash);
}

void ImageEditorViewModel::start()
{
    runDetached(load());
}

QCoro::Task<> ImageEditorViewModel::load()
{
    if (_loadRunning)
        co_return;
    _loadRunning = true;
    ImageEditorState next = state();
    next.load.begin();
    set(next);
    QPointer<ImageEditorViewModel> self(this);
    const ArtifactIO io(&_services.http());
    const QString url = _args.imageUrl.value_or(QString());
    // The picture and the recipe travel at once.
    QCoro::Task<QByteArray> image = io.fetchUrl(url, false, true);
    QCoro::Task<std::optional<Json>> recipe = fetchRecipeIfAny();
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        bytes = co_await std::move(image);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::optional<Json> stored = co_await std::move(recipe);
    if (!self)
        co_return;
    _loadRunning = false;
    if (failure || !bytes) {
        ImageEditorState failed = state();
        failed.load.fail(friendlyErrorMessage(failure, QStringLiteral("open this image for editing")));
        set(failed);
        co_return;
    }
    _recipe = stored;
    _imageBytes = std::move(*bytes);
    maybeSendInit();
}

QCoro::Task<std::optional<Json>> ImageEditorViewModel::fetchRecipeIfAny()
{
    try {
        const std::optional<Document> document = co_await _services.document(_args.documentId);
        std::optional<QString> recipeId;
        if (document && document->metadata)
            recipeId = json::lenientString(*document->metadata, "recipeFileId");
        if (!recipeId || recipeId->isEmpty())
            co_return std::nullopt;
        const QString id = *recipeId;
        const std::optional<Document> recipeDocument = co_await _services.document(id);
        if (!recipeDocument || !recipeDocument->documentUrl || recipeDocument->documentUrl->isEmpty())
            co_return std::nullopt;
        const ArtifactIO io(&_services.http());
        const QString url = *recipeDocument->documentUrl;
        const QByteArray bytes = co_await io.fetchUrl(url, false, true);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString textValue = decoder.decode(bytes);
        const std::optional<Json> parsed = decoder.hasError() ? std::nullopt : json::parse(textValue);
        if (parsed && parsed->is_object())
            co_return parsed;
        co_return std::nullopt;
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[image-editor] recipe fetch failed (non-fatal): ")
            + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

void ImageEditorViewModel::onMainFrameLoaded(bool ok)
{
    if (!ok) {
        ImageEditorState next = state();
        next.load.fail(editorLoadText);
        set(next);
        return;
    }
    _pageLoaded = true;
    maybeSendInit();
}

void ImageEditorViewModel::maybeSendInit()
{
    if (_initSent || !_pageLoaded || !_imageBytes || !_channel)
        return;
    _initSent = true;
    _lastTheme = _theme;
    Json init { { "type", "init" } };
    init["fileName"] = _args.fileName ? text(*_args.fileName) : Json();
    init["theme"] = text(_theme);
    if (_recipe)
        init["recipe"] = *_recipe;
    // The picture goes in whole, written straight into the script.
    if (_channel)
        _channel->evaluateDetached(receiveScript(init, "imageBase64", _imageBytes->toBase64()));
}

void ImageEditorViewModel::setTheme(const QString& theme)
{
    _theme = theme;
    if (!_initSent || _lastTheme == theme)
        return;
    _lastTheme = theme;
    send(Json { { "type", "setTheme" }, { "theme", json::toStd(theme) } });
}

QString ImageEditorViewModel::receiveScript(const Json& message)
{
    QString script = QStringLiteral("window.nuvoroEditor && window.nuvoroEditor.receive(");
    script += QString::fromUtf8(json::dump(message));
    script += QStringLiteral(");");
    return script;
}

QString ImageEditorViewModel::receiveScript(const Json& message, const char* key, const QByteArray& base64)
{
    Json rest = message;
    const std::string type = rest.value("type", std::string());
    rest.erase("type");
    const QByteArray tail = json::dump(rest);
    QByteArray script;
    script.reserve(base64.size() + tail.size() + 128);
    script += "window.nuvoroEditor && window.nuvoroEditor.receive(";
    script += json::dump(Json { { "type", type } }).chopped(1);
    script += ",\"";
    script += key;
    script += "\":\"";
    script += base64;
    script += '"';
    if (tail.size() > 2) {
        script += ',';
        script += QByteArrayView(tail).sliced(1);
    } else {
        script += '}';
    }
    script += ");";
    return QString::fromUtf8(script);
}

void ImageEditorViewModel::send(const Json& message)
{
    if (!_channel)
        return;
    _channel->evaluateDetached(receiveScript(message));
}

void ImageEditorViewModel::sendError(const QString& requestId, const QString& message)
{
    send(Json {
        { "type", "error" }, { "requestId", json::toStd(requestId) }, { "message", json::toStd(message) } });
}

std::optional<Json> ImageEditorViewModel::decodeMessage(const QVariantList& args)
{
    if (args.isEmpty())
        return std::nullopt;
    const QVariant& first = args.first();
    std::optional<Json> message;
    if (first.typeId() == QMetaType::QString) {
        message = json::parse(first.toString());
    } else if (first.typeId() == QMetaType::QVariantMap || first.typeId() == QMetaType::QJsonObject) {
        const QJsonObject object = QJsonValue::fromVariant(first).toObject();
        message = json::parse(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    if (!message || !message->is_object())
        return std::nullopt;
    return message;
}

bool ImageEditorViewModel::hasWellTypedFields(const Json& message)
{
    static constexpr const char* textKeys[]
        = { "type", "requestId", "id", "family", "imageBase64", "ask", "mode", "recipeSummary" };
    for (const char* key : textKeys) {
        const Json* value = json::find(message, key);
        if (value && !value->is_string())
            return false;
    }
    return true;
}

void ImageEditorViewModel::startHandler(QCoro::Task<> task)
{
    runDetached(std::move(task));
}

void ImageEditorViewModel::onEditorMessage(const QVariantList& args)
{
    const std::optional<Json> decoded = decodeMessage(args);
    if (!decoded)
        return;
    const Json& message = *decoded;
    const QString type = textField(message, "type").value_or(QString());
    if (!hasWellTypedFields(message)) {
        // A picture that is no text ends the export it answers at once.
        if (type == u"exportResult")
            failPendingExport(emptyExportText);
        return;
    }
    if (type == u"ready") {
        if (state().loading()) {
            ImageEditorState next = state();
            next.load.set({});
            set(next);
        }
        return;
    }
    if (type == u"dirtyChanged") {
        const Json* dirty = json::find(message, "dirty");
        const bool value = dirty && dirty->is_boolean() && dirty->get<bool>();
        if (value != state().dirty) {
            ImageEditorState next = state();
            next.dirty = value;
            set(next);
        }
        return;
    }
    if (type == u"exportResult") {
        handleExportResult(message);
        return;
    }
    if (type == u"log") {
        const Json* value = json::find(message, "message");
        debugPrint(
            QStringLiteral("[image-editor] ") + (value ? json::printed(*value) : QStringLiteral("null")));
        return;
    }
    const std::optional<QString> requestId = textField(message, "requestId");
    if (!requestId)
        return;
    const QString id = textField(message, "id").value_or(QString());
    if (type == u"requestLibraryImage")
        startHandler(answerLibraryImage(*requestId));
    else if (type == u"requestArtifactImage")
        startHandler(answerDocumentImage(*requestId, id, DocumentImage::artifact));
    else if (type == u"requestBrandKit")
        startHandler(answerBrandKit(*requestId));
    else if (type == u"requestBrandImage")
        startHandler(answerDocumentImage(*requestId, id, DocumentImage::brand));
    else if (type == u"requestRemoveBackground")
        startHandler(
            answerRemoveBackground(*requestId, textField(message, "imageBase64").value_or(QString())));
    else if (type == u"requestBrandFonts")
        startHandler(answerBrandFonts(*requestId));
    else if (type == u"requestFontCatalog")
        startHandler(answerFontCatalog(*requestId));
    else if (type == u"requestFont") {
        const Json* weight = json::find(message, "weight");
        QString weightText;
        if (weight && (weight->is_string() || weight->is_number()))
            weightText = json::printed(*weight).trimmed();
        startHandler(answerFont(*requestId, textField(message, "family").value_or(QString()),
            weightText.isEmpty() ? QStringLiteral("400") : weightText));
    } else if (type == u"requestCanvasAssist")
        startHandler(answerCanvasAssist(message));
}

// --- Export and save.

QCoro::Task<ImageEditorExport> ImageEditorViewModel::requestExport()
{
    if (!_channel)
        throw ArtifactIOError(notReadyText);
    auto pending = std::make_shared<PendingImageExport>();
    _pending = pending;
    QTimer::singleShot(
        _hooks.exportTimeoutMs, pending.get(), [raw = pending.get()] { raw->fail(noExportText); });
    send(Json { { "type", "requestExport" } });
    if (!pending->finished)
        co_await qCoro(pending.get(), &PendingImageExport::done);
    if (!pending->result)
        throw ArtifactIOError(pending->error);
    co_return std::move(*pending->result);
}

void ImageEditorViewModel::failPendingExport(const QString& why)
{
    const std::shared_ptr<PendingImageExport> pending = std::exchange(_pending, nullptr);
    if (pending)
        pending->fail(why);
}

void ImageEditorViewModel::handleExportResult(const Json& message)
{
    const std::shared_ptr<PendingImageExport> pending = std::exchange(_pending, nullptr);
    if (!pending || pending->finished)
        return;
    const Json* image = json::find(message, "imageBase64");
    if (!image || !image->is_string() || image->get_ref<const std::string&>().empty()) {
        pending->fail(emptyExportText);
        return;
    }
    std::optional<QByteArray> bytes = strictBase64(image->get_ref<const std::string&>());
    if (!bytes || bytes->isEmpty()) {
        pending->fail(unreadableExportText);
        return;
    }
    ImageEditorExport result;
    result.bytes = std::move(*bytes);
    const Json* recipe = json::find(message, "recipe");
    if (recipe && recipe->is_object())
        result.recipe = *recipe;
    const std::optional<QString> summary = textField(message, "changeSummary");
    if (summary && !summary->trimmed().isEmpty())
        result.changeSummary = summary->trimmed();
    pending->complete(std::move(result));
}

QString ImageEditorViewModel::errorText(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ArtifactFetchException&) {
        return friendlyErrorMessage(error, std::nullopt);
    } catch (const ArtifactIOError& e) {
        return e.message();
    } catch (...) {
        return friendlyErrorMessage(error, std::nullopt);
    }
}

QCoro::Task<bool> ImageEditorViewModel::save()
{
    if (state().saving())
        co_return false;
    QPointer<ImageEditorViewModel> self(this);
    ImageEditorState next = state();
    next.submission.begin();
    set(next);
    std::exception_ptr failure;
    try {
        ImageEditorExport exported = co_await requestExport();
        if (!self)
            co_return false;
        const ArtifactIO io(&_services.http());
        const QString previous = _documentId;
        const QString fileName = _args.fileName.value_or(QString());
        const std::optional<Json> recipe = exported.recipe;
        const std::optional<QString> summary = exported.changeSummary;
        const QByteArray bytes = std::move(exported.bytes);
        const std::optional<QString> conversationId = _args.conversationId;
        const ImageDerivedVersionResult result
            = co_await io.saveImageDerivedVersion(bytes, conversationId, previous, fileName, recipe, summary);
        if (!self)
            co_return true;
        _recipe = recipe;
        _documentId = result.boundArtifact.artifactId;
        if (ArtifactPanelController* panel = _services.panel())
            panel->applyImageDerivedVersion(result.boundArtifact, _args.conversationId, previous);
        send(Json { { "type", "saved" } });
        ImageEditorState done = state();
        done.dirty = false;
        done.submission.set({});
        set(done);
        _services.dialogs.presenter.success(QStringLiteral("Saved"));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    _services.dialogs.presenter.error(QStringLiteral("Could not save"), errorText(failure));
    ImageEditorState failed = state();
    failed.submission.set({});
    set(failed);
    co_return false;
}

QCoro::Task<bool> ImageEditorViewModel::handleDone()
{
    if (!state().dirty)
        co_return true;
    QPointer<ImageEditorViewModel> self(this);
    const bool stored = co_await save();
    co_return stored&& self;
}

QCoro::Task<bool> ImageEditorViewModel::handleBackPress()
{
    if (!state().dirty)
        co_return true;
    QPointer<ImageEditorViewModel> self(this);
    LeaveSteps steps;
    steps.question = QStringLiteral("Save your changes to this image before leaving?");
    steps.save = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->save();
    };
    const StudioDialogs dialogs = _services.dialogs;
    const bool leave = co_await confirmLeave(dialogs, steps);
    co_return leave&& self;
}

void ImageEditorViewModel::retryLoad()
{
    ImageEditorState next = state();
    next.load.begin();
    set(next);
    _pageLoaded = false;
    _initSent = false;
    if (!_imageBytes)
        runDetached(load());
}

void ImageEditorViewModel::recoverFromEditorCrash()
{
    _pageLoaded = false;
    _initSent = false;
    // The crashed page will never answer: the save waiting on it ends now,
    // and the edits it reported are gone with it.
    failPendingExport(QStringLiteral("The editor restarted before it returned the image."));
    ImageEditorState next = state();
    // The overlay covers the editor again; an error on show stays.
    if (!next.load.hasFailed() && !next.load.isLoading())
        next.load.begin();
    next.dirty = false;
    set(next);
    _services.dialogs.presenter.error(QStringLiteral("The editor restarted"),
        QStringLiteral("Unsaved changes were lost. Your image is loading again."));
    if (_channel)
        _channel->reload();
}

// --- Pictures.

QCoro::Task<> ImageEditorViewModel::addDocumentPicture(std::optional<Document> document, Json* reply)
{
    if (!document || !document->documentUrl || document->documentUrl->isEmpty())
        throw ArtifactIOError(QStringLiteral("This image isn't available."));
    const ArtifactIO io(&_services.http());
    const QString url = *document->documentUrl;
    const QByteArray bytes = co_await io.fetchUrl(url, false, true);
    const std::optional<QString> format
        = image_assets::sniffImageFormat(bytes, document->fileName, document->mimeType);
    (*reply)["imageBase64"] = base64Of(bytes);
    if (format)
        (*reply)["format"] = text(*format);
    if (format == u"svg")
        (*reply)["svgSource"] = text(image_assets::decodeSvgSource(bytes));
}

QCoro::Task<> ImageEditorViewModel::answerLibraryImage(QString requestId)
{
    QPointer<ImageEditorViewModel> self(this);
    std::optional<Document> picked;
    if (_services.pickLibraryImage) {
        const auto pick = _services.pickLibraryImage;
        picked = co_await pick();
    }
    if (!self)
        co_return;
    if (!picked) {
        sendError(requestId, QStringLiteral("No image selected."));
        co_return;
    }
    Json reply { { "type", "libraryImage" }, { "requestId", json::toStd(requestId) } };
    std::exception_ptr failure;
    try {
        co_await addDocumentPicture(picked, &reply);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        sendError(requestId, errorText(failure));
        co_return;
    }
    reply["name"] = text(picked->fileName);
    reply["id"] = text(picked->id);
    send(reply);
}

QCoro::Task<> ImageEditorViewModel::answerDocumentImage(QString requestId, QString id, DocumentImage kind)
{
    const bool brand = kind == DocumentImage::brand;
    if (id.isEmpty()) {
        sendError(requestId,
            brand ? QStringLiteral("No brand image was specified.")
                  : QStringLiteral("No image was specified."));
        co_return;
    }
    QPointer<ImageEditorViewModel> self(this);
    Json reply { { "type", brand ? "brandImage" : "artifactImage" },
        { "requestId", json::toStd(requestId) } };
    std::exception_ptr failure;
    try {
        const std::optional<Document> document = co_await _services.document(id);
        if (self) {
            co_await addDocumentPicture(document, &reply);
            if (brand)
                reply["name"] = text(document->fileName);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        sendError(requestId, errorText(failure));
    else
        send(reply);
}

QCoro::Task<> ImageEditorViewModel::answerRemoveBackground(QString requestId, QString imageBase64)
{
    if (imageBase64.isEmpty()) {
        sendError(requestId, QStringLiteral("No image data to process."));
        co_return;
    }
    QPointer<ImageEditorViewModel> self(this);
    const ArtifactIO io(&_services.http());
    std::exception_ptr failure;
    QString cut;
    try {
        cut = co_await io.removeBackgroundBytes(std::move(imageBase64));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        sendError(requestId, errorText(failure));
        co_return;
    }
    Json reply { { "type", "backgroundRemoved" }, { "requestId", json::toStd(requestId) } };
    reply["imageBase64"] = Json(cut.toStdString());
    send(reply);
}

QCoro::Task<std::optional<BrandKit>> ImageEditorViewModel::brandKit()
{
    const BrandKitRepository kits(&_services.http());
    std::optional<BrandKit> kit = co_await kits.getDefault();
    if (kit)
        co_return kit;
    const QList<BrandKit> all = co_await kits.list();
    if (!all.isEmpty())
        co_return all.first();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ImageEditorViewModel::brandThumbnail(QString documentId)
{
    if (const auto cached = _brandThumbnails.constFind(documentId); cached != _brandThumbnails.constEnd())
        co_return *cached;
    QPointer<ImageEditorViewModel> self(this);
    try {
        const std::optional<Document> document = co_await _services.document(documentId);
        if (!self || !document || !document->documentUrl || document->documentUrl->isEmpty())
            co_return std::nullopt;
        const ArtifactIO io(&_services.http());
        const QString url = *document->documentUrl;
        const QByteArray bytes = co_await io.fetchUrl(url, false, true);
        if (!self)
            co_return std::nullopt;
        const QByteArray small = co_await _services.makeThumbnail(bytes);
        if (!self)
            co_return std::nullopt;
        const QString encoded = QString::fromLatin1(small.toBase64());
        _brandThumbnails.insert(documentId, encoded);
        co_return encoded;
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[image-editor] brand thumbnail failed for ") + documentId
            + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<> ImageEditorViewModel::answerBrandKit(QString requestId)
{
    QPointer<ImageEditorViewModel> self(this);
    std::optional<BrandKit> kit;
    try {
        kit = co_await brandKit();
    } catch (...) {
        if (self)
            sendError(requestId, errorText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    Json colors = Json::array();
    Json images = Json::array();
    if (kit) {
        if (kit->brandColors && kit->brandColors->is_object()) {
            for (const auto& [name, value] : kit->brandColors->items()) {
                if (!value.is_string())
                    continue;
                const QString hex = json::toQString(value.get<std::string>()).trimmed();
                if (!hex.isEmpty())
                    colors.push_back(Json { { "hex", json::toStd(hex) }, { "name", name } });
            }
        }
        const struct {
            const std::optional<QString>& id;
            const char* name;
            const char* role;
        } assets[] = { { kit->logoFileId, "Logo", "logo" }, { kit->monogramFileId, "Monogram", "monogram" },
            { kit->watermarkFileId, "Watermark", "watermark" } };
        std::vector<QCoro::Task<std::optional<QString>>> thumbnails;
        for (const auto& asset : assets) {
            if (!asset.id || asset.id->isEmpty())
                continue;
            images.push_back(
                Json { { "id", json::toStd(*asset.id) }, { "name", asset.name }, { "role", asset.role } });
            thumbnails.push_back(brandThumbnail(*asset.id));
        }
        // All thumbnails were started above; they are collected in order.
        for (size_t i = 0; i < thumbnails.size(); ++i) {
            const std::optional<QString> thumbnail = co_await std::move(thumbnails[i]);
            if (!self)
                co_return;
            if (thumbnail)
                images[i]["thumbnailBase64"] = json::toStd(*thumbnail);
        }
    }
    Json reply { { "type", "brandKit" }, { "requestId", json::toStd(requestId) } };
    reply["colors"] = std::move(colors);
    reply["images"] = std::move(images);
    send(reply);
}

// --- Fonts and canvas assist.

QCoro::Task<> ImageEditorViewModel::answerFontCatalog(QString requestId)
{
    QPointer<ImageEditorViewModel> self(this);
    const image_assets::EditorAssetsIO io(&_services.http());
    Json families;
    try {
        families = co_await io.fontCatalog();
    } catch (...) {
        if (self)
            sendError(requestId, errorText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    Json reply { { "type", "fontCatalog" }, { "requestId", json::toStd(requestId) } };
    reply["families"] = std::move(families);
    send(reply);
}

QCoro::Task<> ImageEditorViewModel::answerFont(QString requestId, QString family, QString weight)
{
    if (family.trimmed().isEmpty()) {
        sendError(requestId, QStringLiteral("No font family was specified."));
        co_return;
    }
    const QString key = family + u'|' + weight;
    std::optional<image_assets::FontFile> file;
    if (const auto cached = _fontCache.constFind(key); cached != _fontCache.constEnd())
        file = *cached;
    if (!file) {
        QPointer<ImageEditorViewModel> self(this);
        const image_assets::EditorAssetsIO io(&_services.http());
        try {
            file = co_await io.font(family, weight);
        } catch (...) {
            if (self)
                sendError(requestId, errorText(std::current_exception()));
            co_return;
        }
        if (!self)
            co_return;
        _fontCache.insert(key, *file);
    }
    Json reply { { "type", "fontData" }, { "requestId", json::toStd(requestId) },
        { "family", json::toStd(family) }, { "weight", json::toStd(weight) } };
    reply["base64"] = json::toStd(file->base64);
    reply["format"] = json::toStd(file->format);
    send(reply);
}

QCoro::Task<std::optional<Json>> ImageEditorViewModel::fetchBrandFont(
    QString documentId, std::optional<BrandKit> kit)
{
    QPointer<ImageEditorViewModel> self(this);
    const std::optional<Document> document = co_await _services.document(documentId);
    if (!self || !document || !document->documentUrl || document->documentUrl->isEmpty()
        || document->fileName.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> format = image_assets::fontFormatFromFileName(document->fileName);
    if (!format)
        co_return std::nullopt;
    const ArtifactIO io(&_services.http());
    const QString url = *document->documentUrl;
    const QByteArray bytes = co_await io.fetchUrl(url, false, true);
    Json record { { "family", json::toStd(image_assets::resolveFontFamily(document->fileName, kit)) },
        { "weightLabel", json::toStd(image_assets::fontWeightLabel(document->fileName)) } };
    record["base64"] = base64Of(bytes);
    record["format"] = json::toStd(*format);
    co_return record;
}

QCoro::Task<> ImageEditorViewModel::answerBrandFonts(QString requestId)
{
    QPointer<ImageEditorViewModel> self(this);
    std::optional<BrandKit> kit;
    try {
        kit = co_await brandKit();
    } catch (...) {
        if (self)
            sendError(requestId, errorText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    Json fonts = Json::array();
    const QStringList ids = kit && kit->fontFileIds ? *kit->fontFileIds : QStringList();
    for (const QString& id : ids) {
        if (const auto cached = _brandFontCache.constFind(id); cached != _brandFontCache.constEnd()) {
            fonts.push_back(*cached);
            continue;
        }
        try {
            const std::optional<Json> record = co_await fetchBrandFont(id, kit);
            if (!self)
                co_return;
            if (record) {
                _brandFontCache.insert(id, *record);
                fonts.push_back(*record);
            }
        } catch (const std::exception& error) {
            if (!self)
                co_return;
            debugPrint(QStringLiteral("[image-editor] brand font fetch failed for ") + id
                + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    Json reply { { "type", "brandFonts" }, { "requestId", json::toStd(requestId) } };
    reply["fonts"] = std::move(fonts);
    send(reply);
}

QCoro::Task<> ImageEditorViewModel::answerCanvasAssist(Json message)
{
    const QString requestId = textField(message, "requestId").value_or(QString());
    const QString ask = textField(message, "ask").value_or(QString());
    const QString mode = textField(message, "mode").value_or(QString());
    if (ask.trimmed().isEmpty()) {
        sendError(requestId, QStringLiteral("No request was specified."));
        co_return;
    }
    if (mode.trimmed().isEmpty()) {
        sendError(requestId, QStringLiteral("No assist mode was specified."));
        co_return;
    }
    const QString image = textField(message, "imageBase64").value_or(QString());
    const QString summary = textField(message, "recipeSummary").value_or(QString());
    QPointer<ImageEditorViewModel> self(this);
    const image_assets::EditorAssetsIO io(&_services.http());
    Json options;
    try {
        options = co_await io.canvasAssist(ask, mode, image, summary);
    } catch (...) {
        if (self)
            sendError(requestId, errorText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    Json reply { { "type", "canvasAssist" }, { "requestId", json::toStd(requestId) } };
    reply["options"] = std::move(options);
    send(reply);
}

#include "image_editor_view_model.moc"
