#pragma once

#include "features/connector_setup/api_key_setup_view_model.h"
#include "ui/kit/kit_style.h"

#include <QPointer>
#include <QWidget>

class KitLabel;
class PrimaryButton;
class QPropertyAnimation;
class QStackedWidget;
class QVBoxLayout;
class TextActionButton;

// The row of progress segments: the first `filled` in the accent colour, the
// rest in the light border colour.
class SetupProgressSegments : public QWidget {
    Q_OBJECT
public:
    explicit SetupProgressSegments(int count, QWidget* parent = nullptr);

    int count() const { return _count; }
    int filled() const { return _filled; }
    void setFilled(int filled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _count;
    int _filled = 1;
};

// The bottom bar of a setup wizard: the page background under a thin light
// top border, Back on the left and one primary button on the right.
struct SetupBottomBar {
    QWidget* bar = nullptr;
    TextActionButton* back = nullptr;
    PrimaryButton* primary = nullptr;

    static SetupBottomBar make(QWidget* parent);
    // Shows, labels and enables the bar's parts as `step` says.
    void apply(const SetupBarStep& step) const;
};

// The frame every setup wizard shares: the progress segments, a pager of
// step pages that changes only through setStep (a 220 ms ease-out slide, no
// swipe) and a bottom bar with Back and one primary button, driven per step
// by a SetupBarStep.
class SetupWizardFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 220;

    explicit SetupWizardFrame(int stepCount, QWidget* parent = nullptr);

    void addStep(QWidget* page);
    // Puts `page` in the place of step `index` (the old page is deleted); out
    // of range: `page` is deleted.
    void replaceStep(int index, QWidget* page);
    // Shows `step` (sliding from the side of the move); out of range: ignored.
    void setStep(int step);
    int step() const { return _step; }
    void applyBar(const SetupBarStep& bar);

    SetupProgressSegments* segments() const { return _segments; }
    QStackedWidget* pager() const { return _pager; }
    QWidget* bottomBar() const { return _bar; }
    TextActionButton* backButton() const { return _back; }
    PrimaryButton* primaryButton() const { return _primary; }
    bool isSliding() const;
    // The running slide; null when none runs.
    QPropertyAnimation* slideAnimation() const;

    // --- The parts of a step page.
    // A vertically scrolling step holding `content`.
    static QWidget* scrollingStep(QWidget* content);
    // The column of a step's `content` (24 px margins, no spacing) starting
    // with `title` and, 8 px under it, `lead`; the caller adds the rest.
    static QVBoxLayout* headedColumn(QWidget* content, const QString& title, const QString& lead);
    // The instructions step of a key wizard: title, lead, the numbered
    // steps and, when `note` is not empty, a note card under them.
    static QWidget* instructionsStep(
        const QString& title, const QString& lead, const QList<ApiKeySetupStep>& steps, const QString& note);
    static KitLabel* heading(const QString& text);
    static KitLabel* lead(const QString& text);
    static KitLabel* fieldLabel(const QString& text);
    // A card holding an information icon and `text` in the small style.
    static QWidget* noteCard(const QString& text);
    // The numbered steps of an instructions step, one under another.
    static QWidget* numberedSteps(const QList<ApiKeySetupStep>& steps);
    // The spinner in the accent colour with `text` under it.
    static QWidget* busyBlock(const QString& text);
    // An error box: an alert glyph and the text in the error colour.
    static QWidget* errorBox(KitLabel** text);
    // The centred done step: success glyph, heading, lead and `button`.
    static QWidget* centredDoneStep(const QString& title, const QString& body, QWidget* button);
    // A small line under a field or label (14 px, secondary text colour).
    static KitLabel* smallLine(const QString& text);
    // A rounded box tinted with `colour` holding an alert glyph and `text`.
    static QWidget* toneBox(const QString& text, KitInk colour, KitInk textColour, KitInk background);

Q_SIGNALS:
    void backRequested();
    void primaryRequested();

private:
    int _count;
    int _step = 0;
    SetupProgressSegments* _segments = nullptr;
    QStackedWidget* _pager = nullptr;
    QWidget* _bar = nullptr;
    TextActionButton* _back = nullptr;
    PrimaryButton* _primary = nullptr;
    QPointer<QPropertyAnimation> _slide;
};
