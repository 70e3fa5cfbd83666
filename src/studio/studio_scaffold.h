#pragma once

#include "navigation/router_leave_check.h"
#include "studio/studio_dialogs.h"
#include "ui/kit/load_faces.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class EditorSessionContract;
class PageTopBar;
class PrimaryButton;
class CircularLoader;
class StudioCrashRecoveryHandle;
class StudioFrameModel;

class QHBoxLayout;
class QVBoxLayout;

// What a page places in the studio frame. The frame takes ownership of the
// views it is given.
struct StudioScaffoldParts {
    QWidget* body = nullptr;
    QWidget* leftRail = nullptr;
    QWidget* rightRail = nullptr;
    QList<QWidget*> actions; // before the Save button, in order
    QWidget* askDock = nullptr;
};

// The one full-screen frame every studio editor runs in: the page top bar
// with the title, the page's actions and the Save button; a row of the left
// rail, the body and the right rail; the ask dock under it. The row and the
// dock are the content of the frame's faces (LoadFaces, made on the first
// faces() or setPhase()): a page that opens its work first shows its
// loading or failure under the same bar, which then shows only the title
// and back. It owns saving and leaving (StudioFrameModel); back, Alt+Left
// and the Back key ask before leaving while the session is dirty, and once shown on
// a router's stack it registers the same question as the router's leave
// check, so any other way out (the rail, a menu, a link, a go from
// elsewhere) asks too. Its own leave is a direct pop that is not asked
// again. It never disposes the session.
class StudioScaffold : public QWidget {
    Q_OBJECT
public:
    StudioScaffold(QString title, EditorSessionContract* session, StudioDialogs dialogs,
        QString saveLabel = QStringLiteral("Save"), QWidget* parent = nullptr);
    ~StudioScaffold() override;

    void setTitle(const QString& title);
    void setSession(EditorSessionContract* session);
    // Replaces the placed views (the previous ones are deleted).
    void setParts(StudioScaffoldParts parts);
    void setOnReload(std::function<QCoro::Task<>()> onReload);
    void setCrashHandle(std::shared_ptr<StudioCrashRecoveryHandle> handle);
    // How the frame leaves its route; unset, the router's pop.
    void setLeave(std::function<void()> leave);
    // Shows `phase` under the bar (see LoadFaces::setPhase); the page's
    // actions and Save stand only over the content.
    void setPhase(LoadFaces::Phase phase, const QString& text = {});

    StudioFrameModel* model() const { return _model; }
    PageTopBar* topBar() const { return _bar; }
    PrimaryButton* saveButton() const { return _save; }
    // Where the page sets its own faces and retry; switched by setPhase().
    LoadFaces* faces();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void leaveRoute();

    StudioFrameModel* _model = nullptr;
    QString _saveLabel;
    std::function<void()> _leave;
    RouterLeaveCheck _leaveCheck;
    PageTopBar* _bar = nullptr;
    PrimaryButton* _save = nullptr;
    CircularLoader* _saveSpinner = nullptr;
    // The page's actions, then the gap, the spinner and Save: one widget in
    // the bar, hidden as a whole off the content, so that each action keeps
    // its own shown or hidden state.
    QWidget* _actions = nullptr;
    QHBoxLayout* _actionRow = nullptr;
    QWidget* _stageHolder = nullptr;
    LoadFaces* _faces = nullptr;
    QHBoxLayout* _row = nullptr;
    QVBoxLayout* _stage = nullptr;
    StudioScaffoldParts _parts;
};
