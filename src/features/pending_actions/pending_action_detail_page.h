#pragma once

#include "base/after_frame.h"

#include "base/json.h"
#include "features/pending_actions/pending_actions_services.h"
#include "features/pending_actions/pending_reviews.h"
#include "shell/single_entity_screen_context.h"
#include "ui/kit/load_faces.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppScaffold;
class Composer;
class ElegantTextField;
class PendingActionDetailViewModel;
class QScrollArea;

// "/pending-action/:id": one pending action, loaded from the server and shown
// with the review of its kind; the bottom composer edits or redrafts a
// direct-message or comment reply. While shown, the assistant sees the action
// as screen context ("pending_actions.detail", "This approval").
class PendingActionDetailPage : public QWidget, public SingleEntityScreenContext<Json> {
    Q_OBJECT
public:
    explicit PendingActionDetailPage(
        QString id, PendingActionsServices services = {}, QWidget* parent = nullptr);

    PendingActionDetailViewModel* viewModel() const { return _viewModel; }
    // The review, the skeleton or the error view now shown.
    QWidget* content() const;
    LoadFaces* faces() const { return _faces; }
    // The widget of one part of the review now shown ("request", "preview",
    // "decision" of a post; "review" for a review built as a whole); null
    // when no such part is shown.
    QWidget* reviewPart(const QString& id) const;
    Composer* composer() const { return _composer; }
    ElegantTextField* draftEditor() const { return _draftEditor; }
    ElegantTextField* emailEditor() const { return _emailEditor; }
    // Brings the widgets in line with the view model now (otherwise after
    // the current event).
    void renderNow();

protected:
    QString moduleId() const override { return QStringLiteral("pending_actions.detail"); }
    QString contextTitle() const override { return QStringLiteral("This approval"); }
    const Json* entity() const override;
    Json serialize(const Json& record) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the content shows: the skeleton while loading, the error view
    // after a failed load, else the review.
    struct ShownPart {
        QString id;
        ReviewInputs inputs;
        QPointer<QWidget> widget;
    };

    void scheduleRender();
    // Brings the content in line with the state; false when nothing changed.
    bool renderContent();
    void showContent(QWidget* next);
    void replacePart(ShownPart& shown, const ReviewSection& part);
    void reclaimEditors(const QWidget* leaving);
    QWidget* buildSkeleton();
    // Places the composer over the content; true when its height changed.
    bool placeComposer();
    void applyComposer();
    // A press on the page outside the controls takes the focus away.
    void dropFocus();
    int composerPadding() const;

    PendingActionDetailViewModel* _viewModel = nullptr;
    AppScaffold* _scaffold = nullptr;
    QWidget* _stage = nullptr; // content and, over it, the composer
    LoadFaces* _faces = nullptr;
    QScrollArea* _scroll = nullptr; // the review's, the content of the faces
    QPointer<QWidget> _content;
    Composer* _composer = nullptr;
    ElegantTextField* _draftEditor = nullptr;
    ElegantTextField* _emailEditor = nullptr;
    std::optional<LoadFaces::Phase> _face; // the face built last, none at first
    bool _partsInColumn = false;
    int _partsKind = -1;
    int _partsBottom = 140;
    QList<ShownPart> _parts;
    int _draftRevision = -1;
    int _emailRevision = -1;
    int _composerHeight = 0;
    TurnCoalescer _render { this, [this] { renderNow(); } };
};
