#pragma once

#include "ui/strategist/strategist_display.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class RovingFocusGroup;
class ElegantAccordion;
class PrimaryButton;
class StrategistOptionChip;
class StrategistReasoningBox;
class StrategistReasoningToggle;
class QVBoxLayout;
class TextActionButton;
struct Strategy;

// A proposed plan for ratification: title, lead sentence, up to four
// sections of which one is open at a time, and the two buttons running the
// model's callbacks.
class StrategyRatificationPrimitive : public QWidget {
    Q_OBJECT
public:
    explicit StrategyRatificationPrimitive(StrategyRatificationDisplay display, QWidget* parent = nullptr);
    // A new model keeps the open section.
    void setDisplay(StrategyRatificationDisplay display);
    int openSection() const { return _open; }
    QStringList sectionLabels() const;
    void openSectionAt(int index);
    // Whether it was last laid out for an expanded window; relayout() lays
    // it out again for the window it is in now.
    bool builtWide() const { return _builtWide; }
    void relayout() { rebuild(); }

private:
    void rebuild();

    StrategyRatificationDisplay _display;
    int _open = 0;
    bool _builtWide = false;
    QWidget* _content = nullptr;
    QList<QPointer<ElegantAccordion>> _accordions;
};

// A single-choice question with the assistant's recommended answer, its
// reasoning behind "Why I'm asking", "Use default" and "Continue".
class QuestionCardPrimitive : public QWidget {
    Q_OBJECT
public:
    explicit QuestionCardPrimitive(QuestionCardDisplay display, QWidget* parent = nullptr);
    void setDisplay(QuestionCardDisplay display);
    // The picked option, else the recommended one.
    int effectiveChoice() const { return _picked.value_or(_display.defaultIndex); }
    bool isReasoningOpen() const { return _reasoningOpen; }
    QList<StrategistOptionChip*> optionChips() const;
    bool builtWide() const { return _builtWide; }
    void relayout() { rebuild(); }
    void pick(int index);
    void toggleReasoning();
    void useDefault();
    void continueWithChoice();

private:
    void rebuild();

    QuestionCardDisplay _display;
    std::optional<int> _picked;
    bool _reasoningOpen = false;
    bool _builtWide = false;
    QWidget* _content = nullptr;
    QList<QPointer<StrategistOptionChip>> _chips;
    // The chips are one Tab stop (the chosen one), walked with the arrow keys.
    RovingFocusGroup* _stops;
    QPointer<StrategistReasoningToggle> _reasoningToggle;
    QPointer<StrategistReasoningBox> _reasoningBox;
    QPointer<TextActionButton> _useDefault;
    QPointer<PrimaryButton> _next;
};

// Shows a strategist display model with its primitive.
class StrategistRenderer : public QWidget {
    Q_OBJECT
public:
    explicit StrategistRenderer(StrategistDisplay display, QWidget* parent = nullptr);
    QWidget* primitive() const { return _primitive; }

private:
    QWidget* _primitive = nullptr;
};

// The card a strategy detail page shows while the strategy is proposed and
// not started: its name and narrative, scope counts, expected timing, and
// "Accept and run this" / "Skip for now" (or a view-only line).
class StrategyProposalCard : public QWidget {
    Q_OBJECT
public:
    StrategyProposalCard(const Strategy& strategy, std::function<QCoro::Task<>()> onAccept,
        std::function<void()> onSkip, bool canAct, QWidget* parent = nullptr);
    bool isBusy() const { return _busy; }
    QCoro::Task<> accept();
    QStringList cadenceLines() const { return _cadenceLines; }

private:
    std::function<QCoro::Task<>()> _onAccept;
    bool _busy = false;
    QStringList _cadenceLines;
    PrimaryButton* _accept = nullptr;
    TextActionButton* _skip = nullptr;
};

namespace strategist {
// Opens a restrategize setup session for the goal and takes the leader into
// its conversation with an opening prompt; the conversation id, or nothing
// when no session was opened (the failure is shown over `page`).
// `openSession` opens the session (the page's authoring service, origin
// "restrategize"); `push` defaults to the router.
struct RestrategizeSeams {
    std::function<QCoro::Task<QString>(Json context)> openSession;
    std::function<void(QString location)> push;
    std::function<void(QString message)> notifyFailure;
};
QCoro::Task<std::optional<QString>> showRestrategizeDialog(QWidget* page, QString goalId,
    std::optional<QString> goalLabel = std::nullopt, std::optional<QString> existingStrategyId = std::nullopt,
    RestrategizeSeams seams = {});
} // namespace strategist
