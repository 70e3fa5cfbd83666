#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/magazine_pagination.h"
#include "data/artifacts/studio_document_io.h"
#include "data/artifacts/url_artifacts.h"
#include "features/magazine_editor/magazine_editor_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

enum class MagazineEditorTab { pages, stories, adSpaces, design };

struct MagazineEditorState {
    // The issue's editable spec; a reload forgets it first.
    Loadable<Json> spec;
    std::optional<MagazinePaginationMap> map;
    QSet<QString> busyKeys;
    MagazineEditorTab tab = MagazineEditorTab::pages;
    std::optional<QString> pendingDesignLanguage;
};

// The magazine editor without widgets: the issue's spec and layout, one
// edit request per change carrying the last fingerprint, the stale
// question, busy keys, the PDF export and the download. An accepted change
// updates the shared MagazineArtifact even after the page has closed.
class MagazineEditorViewModel : public StateViewModel<MagazineEditorState> {
    Q_OBJECT
public:
    MagazineEditorViewModel(
        MagazineArtifact* artifact, MagazineEditorServices services, QObject* parent = nullptr);

    MagazineArtifact* artifact() const { return _artifact; }
    bool isBusy(const QString& key) const { return _state.busyKeys.contains(key); }
    QString issueTitle() const;
    // A story may be dragged only while no move is on its way.
    bool canDragStories() const { return !isBusy(QStringLiteral("reorder")); }

    QCoro::Task<> bootstrap();
    QCoro::Task<> reload();
    void selectTab(MagazineEditorTab tab);
    void pickDesignLanguage(const QString& value);

    // Changes; each is one edit request.
    QCoro::Task<> moveStory(int oldIndex, int newIndex);
    QCoro::Task<> swapTemplate(QString storyId, QString templateName);
    QCoro::Task<> removeStory(QString storyId); // asks first
    QCoro::Task<> editStory(QString storyId, Json story);
    QCoro::Task<> fillSlot(QString slotId);
    QCoro::Task<> clearSlot(QString slotId); // asks first
    QCoro::Task<> applyRetheme();
    QCoro::Task<> exportPdf();
    QCoro::Task<> download();

    // A state error's own message, the expired-link sentence, else the
    // friendly message.
    static QString errorText(std::exception_ptr error);

private:
    using LocalChange = std::function<void(Json& spec)>;
    // True when the server accepted the operation.
    QCoro::Task<bool> applyOps(Json operation, std::optional<QString> busyKey, LocalChange onLocalApply,
        std::function<void()> onStaleKept);
    void applySaveResult(const MagazineSaveResult& result);
    void setBusy(const QString& key, bool on);
    void emitChanged() { Q_EMIT changed(); }
    StudioDocumentIO io() const;

    // The shared issue while it lives, else the copy kept in step with it.
    MagazineArtifact* issue() const { return _artifact ? _artifact.data() : _own.get(); }

    QPointer<MagazineArtifact> _artifact;
    std::unique_ptr<MagazineArtifact> _own;
    MagazineEditorServices _services;
};
