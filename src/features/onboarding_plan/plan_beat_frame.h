#pragma once

#include "base/loadable.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"

#include <QEasingCurve>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct TextFieldStyle;

class CircularLoader;
class ElegantAdvisoryCard;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class QVBoxLayout;

// One block of a skeleton: its height and width (none: the width it is
// given), and its corner radius.
struct PlanSkeletonBlock {
    qreal height = 40;
    std::optional<qreal> width;
    qreal radius = 6;
};

// How a page's skeleton blocks sweep and what they are filled with.
struct PlanSkeletonLook {
    int periodMs = 1600;
    QEasingCurve::Type easing = QEasingCurve::InOutSine;
    // The theme's secondary surface with a band of it at 40 % opacity, in
    // place of the pale grey and white that stay the same in both themes.
    bool themed = false;
};

// The texts and shapes one plan-review page gives its frame.
struct PlanBeatTexts {
    // The page's beat: back goes to the walker's previous revisitable beat
    // before it (the chrome's own step) and the progress strip counts its step.
    QString beatId;
    bool showSkip = true;
    // The load error card: its heading; the body and button are shared.
    QString loadErrorTitle;
    // The line under the skeleton's header blocks while the server works.
    QString generatingLine;
    KitInk generatingInk = ink(&AppTheme::txtSecondary);
    // The skeleton's cards, each with this many 40-pixel blocks.
    QList<int> skeletonCards { 1, 3, 2 };
    // The widths of the skeleton's title and second text line.
    int skeletonTitleWidth = 300;
    int skeletonLineWidth = 240;
    // In place of the three header blocks above, when given.
    QList<PlanSkeletonBlock> skeletonHead;
    // In place of skeletonCards, when given: the blocks of each card.
    QList<QList<PlanSkeletonBlock>> skeletonCardShapes;
    // In place of both, when given: the page's own skeleton cards, built
    // from plan_beat::shimmerBlock with the look.
    std::function<QList<QWidget*>(const PlanSkeletonLook&)> skeletonCardWidgets;
    PlanSkeletonLook skeletonLook;
    // The no-goals card, for the pages whose plan needs goals first.
    QString noGoalsTitle;
    QString noGoalsBody;
};

// How the locked-in line reads on a page's done card.
struct LockedInWords {
    QString already; // "Already locked in from an earlier pass."
    QString suffix; // ". I'll follow these rules from here."
    QString fallback; // "Locked in. I'll follow these rules from here."
};

namespace plan_beat {
inline const QString walkerRoute = QStringLiteral("/onboarding/walker");
inline const QString loadErrorBody = QStringLiteral("Check your connection and try again.");
inline const QString commitFailure = QStringLiteral("Something went wrong. Please try again.");

// The done card's line: `already` after a 409; "Locked in on 5 Mar" and the
// suffix for a commit time that reads as a date; else the fallback.
QString lockedInLine(
    bool alreadyCommitted, const std::optional<QString>& committedAt, const LockedInWords& words);

// The end of a commit that locks a plan in: the state is committed when the
// commit answered `result` or `conflict` says the plan was locked in before
// (alreadyCommitted, and the commit's time when it answered one); else it
// shows `error`. Gives whether the plan is locked in.
template<typename State, typename Result>
bool settleCommit(
    State& state, const std::optional<Result>& result, bool conflict, std::optional<QString> error)
{
    state.committing = false;
    if (!result && !conflict) {
        state.commitError = std::move(error);
        return false;
    }
    state.committed = true;
    state.alreadyCommitted = conflict;
    if (result)
        state.committedAt = result->committedAt;
    return true;
}

// After 600 ms, while `page` exists and the current path is still under
// "/onboarding/", goes to the walker.
void returnToWalkerSoon(QWidget* page, const OnboardingPlanServices& services);
// The view model's way back once a commit lands: while `page` exists,
// returnToWalkerSoon with `services` as they are then. The services are the
// page's own member, so they live as long as the page.
std::function<void()> returnToWalkerLater(QWidget* page, const OnboardingPlanServices& services);

// A skeleton block with a light band sweeping across it; by default a pale
// grey and white, every 1.6 s (eased in and out), the same in both themes.
QWidget* shimmerBlock(const PlanSkeletonBlock& block, const PlanSkeletonLook& look = {});
// Blocks stacked `gap` pixels apart, each at its own width on the left.
QWidget* skeletonStack(const QList<PlanSkeletonBlock>& blocks, const PlanSkeletonLook& look, int gap);
// A skeleton card holding `blocks`, 10 pixels apart.
QWidget* skeletonCard(const QList<PlanSkeletonBlock>& blocks, const PlanSkeletonLook& look = {});

// The tint under a row of a plan's list, painted on `row`, `tint` of the way
// from unticked (0) to ticked (1): ticked, the accent at 5 %; unticked, the
// secondary background at 4 % on odd positions, nothing on even ones.
void paintRowTint(QWidget* row, int position, qreal tint, qreal radius);

// The one-line fields that add to a plan's sections: no border until focused,
// the glyph 8 pixels before the text.
TextFieldStyle addFieldStyle();
} // namespace plan_beat

// What a page's faces make of its read beside the load's phase.
struct PlanLoadShow {
    // The server still works the plan out: the skeleton stays, with the
    // generating line.
    bool generating = false;
    // The generating line shows over the first read too.
    bool lineWhileLoading = false;
    bool noGoals = false;
    // A failed read leaves the body on show (a plan read before stays).
    bool bodyOverFailure = false;
};

// The one frame of the plan-review pages: the onboarding chrome with the
// progress strip, the skip action where the page has one and the back
// control only under "/onboarding/", a centred column at most 1,008 pixels
// wide holding the kit's load faces (the skeleton, the load error card with
// "Try again", the no-goals face) in place of the page's own body, the done
// card and the commit area (the error advisory above one row: a note filling
// the free width, when the page gives one, and the primary button at its
// end, which shows a spinner while busy).
class PlanBeatFrame : public QWidget {
    Q_OBJECT
public:
    enum class View { skeleton, noGoals, loadError, body };

    PlanBeatFrame(PlanBeatTexts texts, const OnboardingPlanServices& services, const QString& routePath,
        QWidget* parent = nullptr);

    // Where the page puts its pieces, between the top and the done card.
    QVBoxLayout* body() const { return _bodyLayout; }

    void setView(View view, bool generating = false);
    View view() const { return _view; }

    // Shows a page's read: the skeleton until it is settled or while the
    // server generates, then the no-goals face, then the failure, else the
    // body. Gives whether the body shows.
    bool showLoad(const LoadState& load, const PlanLoadShow& show = {});
    bool showsGeneratingLine() const;

    // The done card: shown with a line, hidden with none.
    void setDone(const std::optional<QString>& line);
    QString doneLine() const;
    bool showsDone() const;

    void setCommitShown(bool shown);
    void setCommitLabel(const QString& label);
    void setCommitBusy(bool busy);
    void setCommitEnabled(bool enabled);
    void setCommitError(const std::optional<QString>& error);
    // The sentence before the button on its row; none leaves the row empty.
    void setCommitNote(const std::optional<QString>& note);
    QString commitNote() const;
    KitLabel* commitNoteLabel() const { return _note; }
    bool showsCommit() const;
    QString commitError() const;
    PrimaryButton* commitButton() const { return _commit; }
    // The load failure's retry while the failure shows; none otherwise.
    PrimaryButton* retryButton() const;
    bool showsBack() const { return _underOnboarding; }
    // The commit button had the keyboard's focus when it went busy: the
    // focus waits on the frame (where no key does anything) and goes back to
    // the button when it is ready again. A page whose commit leads to a
    // view of its own gives that view the focus while this holds.
    bool holdsCommitFocus() const;
    // Puts the window's Tab order back to the one the layouts show, when a
    // widget was made, removed or moved in it since the last time. A page
    // that rebuilds controls under the keyboard's focus calls it before it
    // takes the focus's place, so the controls that follow the focused one
    // are the ones shown after it.
    void orderTabs();
    // Whether the keyboard's focus is in the page's column (the faces, the
    // body, the done card, the commit area).
    bool focusInColumn() const;
    // A page that hides the control holding the focus in favour of a card
    // of its own (a confirmation) hands the focus to that card first, so
    // that it stays in the column rather than going on to the top bar.
    void holdFocusOn(QWidget* card);

Q_SIGNALS:
    void retryRequested();
    void commitRequested();

protected:
    // The pages make cards before they join the body and add rows while they
    // show, and such widgets join the end of the window's Tab order: each Tab
    // step first puts the order back to the one the layouts show.
    bool focusNextPrevChild(bool next) override;
    // Opened in place of another page, the frame holds the focus until the
    // plan shows, then hands it to the plan's first control.
    void showEvent(QShowEvent* event) override;

private:
    void enterColumnSoon();
    void enterColumn();
    // The focus was on the commit area (or waited on the frame for it) as
    // the done card took its place: the done card takes it.
    void keepFocusOnDone();

    PlanBeatTexts _texts;
    bool _underOnboarding = false;
    View _view = View::skeleton;
    // The skeleton, the load failure and the no-goals face stand in for
    // the body, the done card and the commit area until the plan is read.
    LoadFaces* _faces = nullptr;
    QWidget* _skeleton = nullptr;
    KitLabel* _generating = nullptr;
    QWidget* _bodyWidget = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QWidget* _done = nullptr;
    KitLabel* _doneLabel = nullptr;
    QWidget* _commitArea = nullptr;
    QWidget* _errorSlot = nullptr;
    QString _error;
    KitLabel* _note = nullptr;
    PrimaryButton* _commit = nullptr;
    CircularLoader* _spinner = nullptr;
    QString _commitLabel;
    bool _busy = false;
    bool _enabled = true;
    // The frame took the focus as it opened and passes it on into the
    // column once a control shows there.
    bool _entering = false;
    // The window's focus chain as the last ordering left it.
    QList<const QWidget*> _orderedChain;
};

namespace plan_beat {
// Makes a page's frame from `texts` and lays it over the whole of `page`.
PlanBeatFrame* fillPage(
    QWidget* page, PlanBeatTexts texts, const OnboardingPlanServices& services, const QString& routePath);
// The heading at the top of a page's body: its title in the figure face over
// the lead in small secondary text, 6 pixels apart. The caller adds the
// layout (after any line of its own under the lead).
QVBoxLayout* pageHeader(const QWidget* page, const QString& title, const QString& lead);
} // namespace plan_beat
