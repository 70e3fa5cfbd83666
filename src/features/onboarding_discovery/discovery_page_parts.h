#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/onboarding/beat_page_model.h"

#include <QString>
#include <QWidget>

#include <functional>

class LoadFaces;
class PrimaryButton;
class QKeyEvent;
class QMouseEvent;
class QVBoxLayout;

// The small views the discovery beat pages share.
namespace discovery_parts {
// Fills `page` with the onboarding chrome of `frame` around `body`, centred
// in a scroll view at most 1008 pixels wide (24 by 20 pixels of insets).
void mountInChrome(QWidget* page, QWidget* body, OnboardingChromeShell::Options frame);
// The faces of a beat page around its `content`: the onboarding skeleton
// while loading, the failure under `sentence` with "Retry" (retryRequested()
// of the faces), and the empty face under `heading` and `line`.
LoadFaces* beatFaces(
    QWidget* content, const QString& sentence, const QString& heading = {}, const QString& line = {});
// The empty face's one primary button ("discovery-empty-action"), running
// `action`; the page sets its label and whether it is enabled on each render.
PrimaryButton* emptyAction(QObject* context, std::function<void()> action);
// Shows the failure's text (the face is named "discovery-error").
void showFailure(LoadFaces* faces, const QString& failure);
// Shows the model's load on the faces: the skeleton while it loads, the
// failure (unless the page has content, which stays), then the content or,
// with nothing to show, the empty face with `emptyAction` labelled by the
// model ("Continue") and enabled unless it saves. A page without
// `emptyAction` has no empty face: it shows its content. Returns true for
// the content, whose widgets the page builds itself.
bool showView(LoadFaces* faces, const BeatPageModel& model, PrimaryButton* emptyAction);
// The empty face's actions, one under the other, centred.
QWidget* actionColumn(const QList<QWidget*>& actions);
// The centred error view of the research page (which keeps its own faces):
// the sentence, the failure's text (three lines at most) and "Retry".
QWidget* errorView(const QString& sentence, const QString& failure, std::function<void()> retry);
// The page heading with the line under it.
QWidget* heroHeader(const QString& title, const QString& line);
// The beat model's calls of `page`: the navigation and the after-frame runs
// of `services`, made only while the page lives.
BeatPageModel::Calls beatCalls(QWidget* page, const OnboardingDiscoveryServices& services);
// Deletes every item of `column`.
void clear(QVBoxLayout* column);

// A chip of the interview and introduction pages: a Tab stop under the
// pointing hand that runs its action on a left click released inside it,
// or on Space, Return or Enter while it has the focus. The action runs after
// the event, since it usually rebuilds the page around the chip.
// Subclasses paint (and may draw the focus).
class TapChip : public QWidget {
public:
    TapChip(std::function<void()> onTap, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tap();

    std::function<void()> _onTap;
};
} // namespace discovery_parts
