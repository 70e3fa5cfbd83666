#pragma once

#include "features/onboarding_goals/embedded_setup_canvas.h"
#include "features/onboarding_goals/goals_beat_services.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class ActiveGoalLabel;
class ElegantToneChip;
class GoalDotsRow;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class StrategizeViewModel;

// The strategize beat page: the header with the goal dots, one goal's
// planning body (its embedded setup chat while a session runs) and Continue.
class OnboardingStrategizePage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStrategizePage(
        GoalsBeatServices services = {}, const QString& routePath = {}, QWidget* parent = nullptr);
    ~OnboardingStrategizePage() override;

    StrategizeViewModel* viewModel() const { return _vm; }
    PrimaryButton* continueButton() const { return _continue; }
    EmbeddedSetupSessionCanvas* canvas() const { return _canvas; }
    // Which body the conversation area shows ("loading", "canvas", "error",
    // "ratified", "skipped", "fallbackAvailable", "fallbackDone", "empty").
    QString shownBody() const { return _bodyKind; }
    // The header shown (expanded or collapsed), and the picture of the one
    // it replaced while the 200 ms cross-fade runs (none otherwise).
    QWidget* shownHeader() const;
    QLabel* fadingHeader() const { return _headerGhost; }
    void render();

    static constexpr int headerFadeMs = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The logical height the conversation area gives the canvas.
    int canvasRoom() const;
    // The dots' scroller as wide as the dots where there is room, with a
    // sideways bar only while they do not fit.
    void fitDotsScroll();
    // The progress chip and the dots side by side on expanded windows,
    // stacked otherwise.
    void fitChipRow();
    void renderHeader();
    void crossFadeHeader(QWidget* outgoing, QWidget* incoming);
    void renderBody();
    void setBody(const QString& kind, QWidget* widget);
    QWidget* messageBody(const QString& text, const QString& action, std::function<void()> onAction,
        std::optional<QRgb> colour = std::nullopt);

    GoalsBeatServices _services;
    StrategizeViewModel* _vm = nullptr;
    // The skeleton and the load failure stand in for the content until the
    // goals are read.
    LoadFaces* _faces = nullptr;
    QWidget* _content = nullptr;
    QWidget* _expanded = nullptr;
    QWidget* _collapsed = nullptr;
    KitLabel* _collapsedLine = nullptr;
    std::optional<bool> _headerShownCollapsed; // none until the first render
    QPointer<QLabel> _headerGhost;
    QBoxLayout* _chipRow = nullptr;
    ElegantToneChip* _chip = nullptr;
    GoalDotsRow* _dots = nullptr;
    QScrollArea* _dotsScroll = nullptr;
    ActiveGoalLabel* _activeLabel = nullptr;
    QWidget* _area = nullptr;
    QVBoxLayout* _areaLayout = nullptr;
    QWidget* _body = nullptr;
    QString _bodyKind;
    QString _bodyKey;
    QPointer<EmbeddedSetupSessionCanvas> _canvas;
    KitLabel* _commitError = nullptr;
    KitLabel* _hint = nullptr;
    PrimaryButton* _continue = nullptr;
};
