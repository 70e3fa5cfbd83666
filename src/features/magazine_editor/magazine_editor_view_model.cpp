#include "features/magazine_editor/magazine_editor_view_model.h"

#include "data/artifacts/artifact_io.h"
#include "data/artifacts/image_editor_assets.h"
#include "data/attachments/file_upload_service.h"
#include "features/magazine_editor/magazine_rules.h"
#include "net/error_translator.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The first entry of `key` in the issue's document with that id, or null.
Json* entryById(Json& spec, const char* key, const QString& id)
{
    if (!spec.is_object() || !spec.contains(key) || !spec[key].is_array())
        return nullptr;
    for (Json& entry : spec[key])
        if (entry.is_object() && json::lenientString(entry, "id").value_or(QString()) == id)
            return &entry;
    return nullptr;
}

// No step of its own when a stale refusal is left as it is.
const std::function<void()> nothingKept;

Json operationFor(const char* name, const char* idKey, const QString& id)
{
    return Json { { "operation", name }, { idKey, json::toStd(id) } };
}

// The issue's editable spec and, into `layout`, its current layout: both
// asked at once; the first failure fails the opening.
QCoro::Task<Json> openIssue(
    StudioDocumentIO studio, QString id, std::shared_ptr<std::optional<MagazineSaveResult>> layout)
{
    QCoro::Task<Json> specTask = studio.fetchMagazineSpec(id);
    QCoro::Task<MagazineSaveResult> layoutTask = studio.rethemeMagazine(id);
    std::optional<Json> spec;
    std::exception_ptr failure;
    try {
        spec = co_await std::move(specTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        *layout = co_await std::move(layoutTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*spec);
}

} // namespace

MagazineEditorViewModel::MagazineEditorViewModel(
    MagazineArtifact* artifact, MagazineEditorServices services, QObject* parent)
    : StateViewModel(parent)
    , _artifact(artifact)
    , _services(std::move(services))
{
    // The panel that holds the shared issue may go while the editor stays
    // open: a copy kept in step carries the edits on.
    if (artifact)
        _own = std::make_unique<MagazineArtifact>(artifact->backendArtifactId(), artifact->title(),
            artifact->downloadUrl(), artifact->savedFingerprint());
}

StudioDocumentIO MagazineEditorViewModel::io() const
{
    return StudioDocumentIO(&_services.http());
}

QString MagazineEditorViewModel::issueTitle() const
{
    const QString fallback = issue() ? issue()->title() : QString();
    return _state.spec.value() ? magazine_rules::issueTitle(*_state.spec.value(), fallback) : fallback;
}

void MagazineEditorViewModel::setBusy(const QString& key, bool on)
{
    if (on == _state.busyKeys.contains(key))
        return;
    if (on)
        _state.busyKeys.insert(key);
    else
        _state.busyKeys.remove(key);
    emitChanged();
}

void MagazineEditorViewModel::selectTab(MagazineEditorTab tab)
{
    update(&MagazineEditorState::tab, tab);
}

void MagazineEditorViewModel::pickDesignLanguage(const QString& value)
{
    _state.pendingDesignLanguage = value;
    emitChanged();
}

QString MagazineEditorViewModel::errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (ArtifactIO::isExpiredUrlError(e))
            return QStringLiteral("That link timed out. Please try again.");
        if (const auto* state = dynamic_cast<const ArtifactIOError*>(&e);
            state && !dynamic_cast<const ArtifactFetchException*>(&e))
            return state->message();
        return friendlyErrorMessage(e, std::nullopt);
    } catch (...) {
        return friendlyErrorMessage(error, std::nullopt);
    }
}

QCoro::Task<> MagazineEditorViewModel::bootstrap()
{
    if (!issue())
        co_return;
    // The layout of this load, applied once its spec lands.
    auto layout = std::make_shared<std::optional<MagazineSaveResult>>();
    QCoro::Task<Json> task = openIssue(io(), issue()->backendArtifactId(), layout);
    const Loadable<Json>::Describe describe = [](std::exception_ptr failure) {
        return friendlyErrorMessage(failure, QStringLiteral("open this issue"));
    };
    const Loadable<Json>::Changed changed = [this, layout] {
        emitChanged();
        if (_state.spec.isLoaded() && *layout) {
            const MagazineSaveResult result = std::move(**layout);
            layout->reset();
            applySaveResult(result);
        }
    };
    co_await _state.spec.run(this, std::move(task), describe, changed);
}

QCoro::Task<> MagazineEditorViewModel::reload()
{
    for (MagazineArtifact* copy : { _artifact.data(), _own.get() })
        if (copy)
            copy->forgetFingerprint();
    _state.spec.reset();
    _state.map.reset();
    emitChanged();
    co_await bootstrap();
}

void MagazineEditorViewModel::applySaveResult(const MagazineSaveResult& result)
{
    if (MagazineArtifact* held = issue()) {
        const QString url = result.boundArtifact.downloadUrl.value_or(held->downloadUrl());
        const QString fingerprint
            = result.boundArtifact.fingerprint.value_or(held->savedFingerprint().value_or(QString()));
        for (MagazineArtifact* copy : { _artifact.data(), _own.get() })
            if (copy)
                copy->updateAfterSave(fingerprint, url);
    }
    _state.map = result.paginationMap;
    emitChanged();
}

QCoro::Task<bool> MagazineEditorViewModel::applyOps(Json operation, std::optional<QString> busyKey,
    LocalChange onLocalApply, std::function<void()> onStaleKept)
{
    QPointer<MagazineEditorViewModel> self(this);
    QPointer<MagazineArtifact> artifact = _artifact;
    const MagazineArtifact* held = issue();
    if (!held)
        co_return false;
    if (busyKey)
        setBusy(*busyKey, true);
    const std::optional<QString> fingerprint = held->savedFingerprint();
    const QString id = held->backendArtifactId();
    const StudioDocumentIO studio = io();
    Json operations = Json::array({ std::move(operation) });
    bool accepted = false;
    std::exception_ptr failure;
    std::optional<QString> stale;
    try {
        const MagazineSaveResult result
            = co_await studio.editMagazine(fingerprint, id, std::move(operations));
        accepted = true;
        if (self) {
            if (onLocalApply && _state.spec.value())
                onLocalApply(*_state.spec.value());
            applySaveResult(result);
        } else if (artifact) {
            // The page has closed: the shared artifact still learns the new version.
            const QString url = result.boundArtifact.downloadUrl.value_or(artifact->downloadUrl());
            artifact->updateAfterSave(
                result.boundArtifact.fingerprint.value_or(artifact->savedFingerprint().value_or(QString())),
                url);
        }
    } catch (const StaleDocumentException& e) {
        stale = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return accepted;
    if (stale) {
        const FeaturePresenter::Confirm question { QStringLiteral("This issue changed"), *stale,
            QStringLiteral("Reload"), QStringLiteral("Not now"), QString() };
        const FeaturePresenter presenter = _services.presenter;
        const std::optional<bool> answer = co_await presenter.ask(question);
        if (!self)
            co_return false;
        if (answer.value_or(false))
            co_await reload();
        else if (onStaleKept)
            onStaleKept();
    } else if (failure) {
        _services.presenter.error(QStringLiteral("Couldn't save that change"), errorText(failure));
        co_await reload();
    }
    if (self && busyKey)
        setBusy(*busyKey, false);
    co_return accepted;
}

QCoro::Task<> MagazineEditorViewModel::moveStory(int oldIndex, int newIndex)
{
    if (!_state.spec.value() || !canDragStories())
        co_return;
    Json& stories = (*_state.spec.value())["stories"];
    if (!stories.is_array() || oldIndex < 0 || oldIndex >= int(stories.size()))
        co_return;
    const int target = magazine_rules::reorderTarget(oldIndex, newIndex);
    if (target < 0 || target >= int(stories.size()) || target == oldIndex)
        co_return;
    const Json before = stories;
    const QString storyId = json::lenientString(stories[size_t(oldIndex)], "id").value_or(QString());
    Json moved = stories[size_t(oldIndex)];
    stories.erase(stories.begin() + oldIndex);
    stories.insert(stories.begin() + target, std::move(moved));
    emitChanged();
    Json operation = operationFor("reorder-story", "storyId", storyId);
    operation["toIndex"] = target;
    QPointer<MagazineEditorViewModel> self(this);
    // Refused as stale and kept: the stored order comes back.
    const auto restore = [self, before] {
        if (!self || !self->_state.spec.value())
            return;
        (*self->_state.spec.value())["stories"] = before;
        self->emitChanged();
    };
    const std::optional<QString> key = QStringLiteral("reorder");
    const LocalChange none;
    co_await applyOps(std::move(operation), key, none, restore);
}

QCoro::Task<> MagazineEditorViewModel::swapTemplate(QString storyId, QString templateName)
{
    if (!_state.spec.value())
        co_return;
    const Json* story = magazine_rules::storyById(*_state.spec.value(), storyId);
    if (!story || MagazineStoryDraft(*story).templateName() == templateName)
        co_return;
    Json operation = operationFor("swap-template", "storyId", storyId);
    operation["template"] = json::toStd(templateName);
    const LocalChange change = [storyId, templateName](Json& spec) {
        if (Json* entry = entryById(spec, "stories", storyId)) {
            Json copy = *entry;
            copy["template"] = json::toStd(templateName);
            *entry = std::move(copy);
        }
    };
    const std::optional<QString> key = QStringLiteral("template:") + storyId;
    co_await applyOps(std::move(operation), key, change, nothingKept);
}

QCoro::Task<> MagazineEditorViewModel::removeStory(QString storyId)
{
    if (!_state.spec.value())
        co_return;
    const Json* story = magazine_rules::storyById(*_state.spec.value(), storyId);
    const QString headline = story ? MagazineStoryDraft(*story).headline() : QString();
    QPointer<MagazineEditorViewModel> self(this);
    const FeaturePresenter::Confirm question { QStringLiteral("Remove this story?"),
        u'"' + headline
            + QStringLiteral("\" will be taken out of the issue and every page re-flows around it."),
        QStringLiteral("Remove"), QStringLiteral("Cancel"), QString() };
    const FeaturePresenter presenter = _services.presenter;
    const std::optional<bool> confirmed = co_await presenter.ask(question);
    if (!self || !confirmed.value_or(false))
        co_return;
    const LocalChange change = [storyId](Json& spec) {
        if (!spec.contains("stories") || !spec["stories"].is_array())
            return;
        Json& stories = spec["stories"];
        for (auto it = stories.begin(); it != stories.end();) {
            if (it->is_object() && json::lenientString(*it, "id").value_or(QString()) == storyId)
                it = stories.erase(it);
            else
                ++it;
        }
    };
    const std::optional<QString> key = QStringLiteral("story:") + storyId;
    Json operation = operationFor("remove-story", "storyId", storyId);
    co_await applyOps(std::move(operation), key, change, nothingKept);
}

QCoro::Task<> MagazineEditorViewModel::editStory(QString storyId, Json story)
{
    Json operation = operationFor("edit-story", "storyId", storyId);
    operation["story"] = story;
    const LocalChange change = [storyId, story](Json& spec) {
        if (Json* entry = entryById(spec, "stories", storyId))
            *entry = story;
    };
    const std::optional<QString> key = QStringLiteral("story:") + storyId;
    co_await applyOps(std::move(operation), key, change, nothingKept);
}

QCoro::Task<> MagazineEditorViewModel::fillSlot(QString slotId)
{
    QPointer<MagazineEditorViewModel> self(this);
    std::optional<QStringList> picked;
    try {
        if (_services.pickArtwork) {
            const auto pick = _services.pickArtwork;
            picked = co_await pick();
        }
    } catch (...) {
        if (self)
            _services.presenter.error(
                QStringLiteral("Couldn't open the file picker"), errorText(std::current_exception()));
        co_return;
    }
    if (!self || !picked || picked->size() != 1)
        co_return;
    const QString key = QStringLiteral("slot:") + slotId;
    setBusy(key, true);
    try {
        const QString path = picked->first();
        QFile file(path);
        QByteArray head;
        if (file.open(QIODevice::ReadOnly))
            head = file.read(64);
        // The type comes from the file's own bytes: a TIFF or HEIC picture
        // is sent as what it is, and a file that is no picture is refused.
        const std::optional<QString> mime = image_assets::mimeTypeForPicture(head, path);
        if (!mime)
            throw ArtifactIOError(
                QStringLiteral("That file isn't a picture. Choose a PNG, JPEG, WebP or GIF image."));
        const QFileInfo info(path);
        Attachment attachment;
        attachment.fileName = info.fileName();
        attachment.fileType = AttachmentFileType::IMAGE;
        attachment.mimeType = *mime;
        attachment.size = info.size();
        attachment.localPath = path;
        attachment.uploadStatus = UploadStatus::pending;
        attachment.uploadProgress = 0;
        Attachment uploaded;
        if (_services.upload) {
            const auto upload = _services.upload;
            uploaded = co_await upload(attachment);
        } else {
            FileUploadService service(&_services.http());
            uploaded = co_await service.uploadFile(attachment);
        }
        if (uploaded.uploadStatus != UploadStatus::success || uploaded.id.isEmpty())
            throw ArtifactIOError(
                uploaded.errorMessage.value_or(QStringLiteral("Couldn't upload that artwork.")));
        if (!self)
            co_return;
        const Json fill { { "kind", "supplied" }, { "assetId", json::toStd(uploaded.id) } };
        Json operation = operationFor("fill-slot", "slotId", slotId);
        operation["fill"] = fill;
        const LocalChange change = [slotId, fill](Json& spec) {
            if (Json* entry = entryById(spec, "slots", slotId)) {
                Json copy = *entry;
                copy["fill"] = fill;
                *entry = std::move(copy);
            }
        };
        const std::optional<QString> noKey; // the fill flow holds its own
        co_await applyOps(std::move(operation), noKey, change, nothingKept);
    } catch (...) {
        if (self)
            _services.presenter.error(
                QStringLiteral("Couldn't fill this space"), errorText(std::current_exception()));
    }
    if (self)
        setBusy(key, false);
}

QCoro::Task<> MagazineEditorViewModel::clearSlot(QString slotId)
{
    if (!_state.spec.value())
        co_return;
    const Json* slot = nullptr;
    for (const MagazineSlotDraft& draft : magazineSlots(*_state.spec.value()))
        if (draft.id() == slotId)
            slot = &draft.json();
    const bool filled = slot && MagazineSlotDraft(*slot).isFilled();
    QPointer<MagazineEditorViewModel> self(this);
    const FeaturePresenter::Confirm question { QStringLiteral("Clear this space?"),
        filled
            ? QStringLiteral("Whatever fills this space today will be removed. The page shows a marked empty "
                             "space until something else fills it.")
            : QStringLiteral("This space isn't filled yet — nothing to clear."),
        QStringLiteral("Clear"), QStringLiteral("Cancel"), QString() };
    const FeaturePresenter presenter = _services.presenter;
    const std::optional<bool> confirmed = co_await presenter.ask(question);
    if (!self || !confirmed.value_or(false) || !filled)
        co_return;
    const LocalChange change = [slotId](Json& spec) {
        if (Json* entry = entryById(spec, "slots", slotId)) {
            Json copy = *entry;
            copy["fill"] = Json { { "kind", "unfilled" } };
            *entry = std::move(copy);
        }
    };
    const std::optional<QString> key = QStringLiteral("slot:") + slotId;
    Json operation = operationFor("clear-slot", "slotId", slotId);
    co_await applyOps(std::move(operation), key, change, nothingKept);
}

QCoro::Task<> MagazineEditorViewModel::applyRetheme()
{
    if (!_state.pendingDesignLanguage || !issue() || isBusy(QStringLiteral("retheme")))
        co_return;
    QPointer<MagazineEditorViewModel> self(this);
    const QString language = *_state.pendingDesignLanguage;
    const QString id = issue()->backendArtifactId();
    const std::optional<QString> fingerprint = issue()->savedFingerprint();
    const std::optional<QString> wanted = language;
    setBusy(QStringLiteral("retheme"), true);
    const StudioDocumentIO studio = io();
    std::optional<QString> stale;
    try {
        const MagazineSaveResult result = co_await studio.rethemeMagazine(id, wanted, fingerprint);
        if (self) {
            if (_state.spec.value()) {
                Json& spec = *_state.spec.value();
                if (!spec.contains("issue") || !spec["issue"].is_object())
                    spec["issue"] = Json::object();
                spec["issue"]["designLanguage"] = json::toStd(language);
            }
            applySaveResult(result);
            _services.presenter.success(QStringLiteral("Design updated"));
            _state.pendingDesignLanguage.reset();
            emitChanged();
        }
    } catch (const StaleDocumentException& e) {
        stale = e.message();
    } catch (...) {
        if (self)
            _services.presenter.error(
                QStringLiteral("Couldn't update the design"), errorText(std::current_exception()));
    }
    if (self && stale) {
        const FeaturePresenter::Confirm question { QStringLiteral("This issue changed"), *stale,
            QStringLiteral("Reload"), QStringLiteral("Not now"), QString() };
        const FeaturePresenter presenter = _services.presenter;
        const std::optional<bool> answer = co_await presenter.ask(question);
        if (self && answer.value_or(false))
            co_await reload();
    }
    if (self)
        setBusy(QStringLiteral("retheme"), false);
}

QCoro::Task<> MagazineEditorViewModel::exportPdf()
{
    if (!issue() || isBusy(QStringLiteral("export")))
        co_return;
    QPointer<MagazineEditorViewModel> self(this);
    setBusy(QStringLiteral("export"), true);
    const QString id = issue()->backendArtifactId();
    const StudioDocumentIO studio = io();
    try {
        const QByteArray pdf = co_await studio.exportMagazinePdf(id);
        if (self && _services.saveBytes) {
            const QString name = ArtifactIO::documentFilename(issueTitle(), DocumentFormat::pdf);
            const auto save = _services.saveBytes;
            const std::optional<QString> path = co_await save(pdf, name, DocumentFormat::pdf);
            if (self && path)
                _services.presenter.success(QStringLiteral("Saved"));
        }
    } catch (const MagazineExportUnavailableException& e) {
        if (self)
            _services.presenter.error(QStringLiteral("Couldn't export this issue"), e.message());
    } catch (...) {
        if (self)
            _services.presenter.error(
                QStringLiteral("Could not export"), errorText(std::current_exception()));
    }
    if (self)
        setBusy(QStringLiteral("export"), false);
}

QCoro::Task<> MagazineEditorViewModel::download()
{
    if (!issue() || isBusy(QStringLiteral("download")))
        co_return;
    QPointer<MagazineEditorViewModel> self(this);
    setBusy(QStringLiteral("download"), true);
    const QString url = issue()->downloadUrl();
    const ArtifactIO artifacts(&_services.http());
    try {
        const QByteArray bytes = co_await artifacts.fetchUrl(url, true, true);
        if (self && _services.saveBytes) {
            const QString name = ArtifactIO::documentFilename(issueTitle(), DocumentFormat::magazine);
            const auto save = _services.saveBytes;
            const std::optional<QString> path = co_await save(bytes, name, DocumentFormat::magazine);
            if (self && path)
                _services.presenter.success(QStringLiteral("Saved"));
        }
    } catch (...) {
        if (self)
            _services.presenter.error(
                QStringLiteral("Couldn't download this issue"), errorText(std::current_exception()));
    }
    if (self)
        setBusy(QStringLiteral("download"), false);
}
