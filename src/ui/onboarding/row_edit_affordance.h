#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "data/onboarding/plan_clients.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class CircularLoader;
class ElegantIconButton;
class ElegantTextField;
class KitAnimation;
class KitLabel;
class KitRevealBox;
class PrimaryButton;
class QTimer;
class RowEditGlyph;
class StruckLine;
class TextActionButton;

// One row of a proposed plan with an edit glyph and an inline panel that
// asks "What should I do differently here?". The instruction goes to the
// row rewrite call; the panel then shows the row before and after. It never
// changes the page's row: an accepted result goes to onPatched and the page
// applies it. On the persisted surfaces ("plan-sheet", "decision-rule") the
// server stores the rewrite as it answers, so the result is handed over as
// soon as it arrives (once; "Done", "Edit again" and the glyph only close or
// reopen); "watch-row" is only a proposal, kept with "Keep" and dropped with
// "Undo" or the glyph.
//
// A page that refreshes keeps the affordance by key and updates its inputs
// (setDisabled, setRow, setRowKey): an open panel and its text survive.
class RowEditAffordance : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Options() { }
        QString surface; // "plan-sheet", "decision-rule", "watch-row"
        std::optional<QString> sheetId;
        std::optional<Json> rowKey;
        std::optional<Json> row;
        std::optional<QString> rulesRowType;
        std::optional<QString> beat;
        bool disabled = false;
        std::function<void(const RowPatchResult& result)> onPatched;
        std::function<void()> onConflict;
        // The rewrite client, on the page's client; the one way a rewrite
        // is sent (unset: a rewrite fails).
        std::optional<OnboardingRowPatchApi> api;
    };

    static constexpr int maxInstruction = 300;
    static constexpr int longPressMs = 500;
    // How long the pointer rests on the glyph (or on a plan row's shortened
    // identifier) before its tooltip shows.
    static constexpr int tipDelayMs = 500;
    // The logical width beside the row taken by the edit glyph and the gap
    // before it: a divider under rows that paint a fill stops this far
    // short of the right edge, where the fill ends.
    static constexpr qreal glyphSide = 18;
    static constexpr qreal glyphGap = 6;
    static constexpr qreal glyphColumn = glyphSide + glyphGap;

    RowEditAffordance(QWidget* child, Options options, QWidget* parent = nullptr);

    static bool persists(const QString& surface);

    void setDisabled(bool disabled);
    void setRow(const std::optional<Json>& row);
    void setRowKey(const std::optional<Json>& rowKey);
    bool isDisabled() const { return _options.disabled; }

    // The glyph's target opacity: 0 disabled, 1 open or hovered, else 0.
    qreal glyphOpacity() const;
    bool isOpen() const { return _open; }
    bool isSubmitting() const { return _submission.isLoading(); }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<RowPatchResult>& result() const { return _result; }
    QWidget* child() const { return _child; }
    QWidget* glyph() const;
    // The panel's pieces: null until the panel first opened.
    ElegantTextField* field() const { return _field; }
    // The previous line (null text when hidden), the patched line, the summary.
    QString previousLine() const;
    QString patchedLine() const;
    QString summaryLine() const;
    TextActionButton* secondaryButton() const { return _secondary; }
    PrimaryButton* primaryButton() const { return _primary; }
    TextActionButton* cancelButton() const { return _cancel; }

    // What the controls do.
    void tapGlyph();
    void longPress();
    void openPanel();
    void closePanel();
    void submit();
    void accept(); // "Keep", "Done"
    void undo();
    void editAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> doSubmit(RowPatchRequest request);
    // The panel is made when it first opens: a plan shows many rows.
    void ensurePanel();
    void render();
    void setHovering(bool hovering);
    // onPatched with the shown result, once per result.
    void handOver();

    Options _options;
    QWidget* _child;
    QWidget* _rowArea = nullptr;
    RowEditGlyph* _glyph = nullptr;
    KitRevealBox* _reveal = nullptr;
    KitAnimation* _revealAnim = nullptr;
    QWidget* _inputPanel = nullptr;
    QWidget* _diffPanel = nullptr;
    ElegantTextField* _field = nullptr;
    ElegantIconButton* _send = nullptr;
    CircularLoader* _spinner = nullptr;
    KitLabel* _errorLabel = nullptr;
    TextActionButton* _cancel = nullptr;
    StruckLine* _previous = nullptr;
    KitLabel* _patched = nullptr;
    KitLabel* _summary = nullptr;
    TextActionButton* _secondary = nullptr;
    PrimaryButton* _primary = nullptr;
    QTimer* _press = nullptr;
    bool _hovering = false;
    bool _glyphFocused = false;
    bool _open = false;
    // The rewrite on its way.
    LoadOnly _submission;
    bool _applied = false;
    std::optional<QString> _error;
    std::optional<RowPatchResult> _result;
};
