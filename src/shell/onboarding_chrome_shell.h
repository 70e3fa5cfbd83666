#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class DebugConsoleMount;
class OnboardingSkipAction;
class PageTopBar;
class QVBoxLayout;

// The frame of every onboarding step page: a softly tinted background, the
// window top bar without title (a back button, the optional "Onboarding
// options" menu, then the theme, console and contact buttons), a progress
// strip, an optional ingestion strip (in the column on narrow windows,
// floating at the bottom left from 840 logical pixels up), the step's
// content and the debug console mount.
//
// Back returns to the previous beat of the onboarding walker unless the page
// gives its own handler. A page of the walker (a beat id and no handler of
// its own) hides its back button once the walker says there is no earlier
// beat; a failed read leaves it in place for another try.
class OnboardingChromeShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int ingestionInset = 16;

    struct Options {
        Options() { }
        QWidget* progressStrip = nullptr; // replaces the default strip; the frame takes ownership
        bool showProgress = false; // the default strip, when no progressStrip is given
        QWidget* ingestionStrip = nullptr; // the frame takes ownership
        bool showBack = false;
        std::function<void()> onBack; // replaces the walker back step
        std::optional<QString> beatId; // the walker beat this page belongs to
        bool showSkipAction = false;
        // The bar's title; unset for a step of the onboarding, whose strip
        // names it, given for a step previewed inside the shell.
        std::optional<QString> title;
    };

    explicit OnboardingChromeShell(QWidget* child, Options options = Options(), QWidget* parent = nullptr);

    // Makes the default progress strip, given the page's beat id; unset,
    // `showProgress` shows nothing. The onboarding service layer installs it.
    using ProgressStripFactory = std::function<QWidget*(const std::optional<QString>& beatId)>;
    static void setDefaultProgressStripFactory(ProgressStripFactory factory);

    bool canGoBack() const { return _canGoBack; }
    bool isBusy() const { return _busy; }
    bool showsBack() const;
    PageTopBar* topBar() const { return _topBar; }
    OnboardingSkipAction* skipAction() const { return _skip; }
    // The top bar's actions, left to right.
    const QList<QWidget*>& actions() const { return _actions; }
    QWidget* strip() const { return _strip; }
    QWidget* ingestionStrip() const { return _ingestion; }
    // Whether the ingestion strip floats at the bottom left (expanded window).
    bool ingestionFloats() const { return _ingestionFloats; }
    QWidget* child() const { return _child; }
    DebugConsoleMount* consoleMount() const { return _console; }

    // What the back button does without a handler of the page's own.
    void walkerGoBack();
    // Shows or hides the back button after construction (`Options::showBack`
    // at first): a page with a handler of its own hides it once it learns
    // there is no earlier beat. A walker page's own rule still applies.
    void setShowBack(bool show);

    // Runs the back control's step, as a tap on it does.
    void goBack();
    // Whether Back leaves the onboarding for the setup lab: in a rehearsal,
    // on a page with no earlier step of its own to go back to.
    bool leavesRehearsal() const;

    // Where a rehearsal was started, and where its Back leads out to.
    static constexpr char16_t labLocation[] = u"/_dev/onboarding-lab";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> doWalkerGoBack(QString beatId);
    // Asks the walker, as the page opens, whether its Back leads anywhere,
    // and takes Back away when it would not (a control that only hid
    // itself); a failed read keeps it.
    QCoro::Task<> checkWalkerBack(QString beatId);
    void applyBackVisibility();
    bool ownBackShown() const;
    void placeIngestionStrip();
    void go(const QString& location);

    Options _options;
    bool _canGoBack = true;
    bool _busy = false;
    bool _ingestionFloats = false;
    bool _ingestionPlaced = false;
    QVBoxLayout* _column = nullptr;
    PageTopBar* _topBar = nullptr;
    OnboardingSkipAction* _skip = nullptr;
    QList<QWidget*> _actions;
    QWidget* _strip = nullptr;
    QPointer<QWidget> _ingestion;
    QWidget* _child = nullptr;
    DebugConsoleMount* _console = nullptr;
};
