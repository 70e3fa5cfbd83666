#pragma once

#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_widget.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class KitFlowLayout;
class KitLabel;
class QVBoxLayout;

namespace proposal_fields {

// One field of a proposal card: its caption, an optional line under it and
// the control for the card's current mode.
struct FieldSchema {
    QString key;
    QString label;
    QString description;
    QWidget* control = nullptr;
};

// What the shared proposal frame shows, top to bottom. Empty texts and null
// widgets are left out with their gaps. The frame takes ownership of every
// widget handed to it.
struct FrameSpec {
    QString headline;
    QString heroTitle;
    QString reasoning;
    QWidget* badge = nullptr;
    QWidget* trailing = nullptr;
    QList<FieldSchema> fields;
    QWidget* afterFields = nullptr;
};

// The frame every editable proposal card draws itself in; it keeps no state.
QWidget* buildFrame(FrameSpec spec, QWidget* parent);

// A boxed text field writing every keystroke into `*text` (owned by the
// card), so a rebuild of the card starts from what the leader typed.
QWidget* textField(QString* text, const QString& hint, int maxLines, QWidget* parent, bool numeric = false);
// The view-mode value: "—" when blank; with `splitLines`, the first line as
// the value and the further non-blank lines below it in a quieter style.
QWidget* readOnlyValue(const QString& value, QWidget* parent, bool splitLines = false);
// "I found "<name>" already — I'll <verb> it in place.", or `fallback`.
QWidget* updateBadge(const QString& existingName, const QString& fallback, QWidget* parent,
    const QString& verb = QStringLiteral("update"));
QString updateBadgeText(const QString& existingName, const QString& fallback, const QString& verb);
// A quiet line in the secondary colour.
QWidget* supportingText(const QString& text, QWidget* parent);

// One chip in a tone, at the left of its row.
QWidget* toneChip(const QString& text, ElegantTone tone, QWidget* parent);
// A wrapping row of neutral chips, 6 pixels apart; "—" when there are none.
QWidget* chipStrip(const QStringList& texts, QWidget* parent);
// A flow layout on `holder` whose gaps across and between rows stay
// `logicalGap` pixels at the zoom in force at `holder`.
KitFlowLayout* chipFlow(QWidget* holder, int logicalGap);
// Pads `widget` `logical` pixels above and below, at the zoom in force at it.
void padVertically(QWidget* widget, int logical);
// "I'd like to clarify" and one bullet per question; null without questions.
QWidget* clarifyingQuestions(const QStringList& questions, QWidget* parent);
// The sentence a body shows when no entry of its payload could be read.
QWidget* apology(const QString& text, QWidget* parent);
// A 14-pixel glyph in `colour` and a wrapping sentence, the look of the
// update badge.
QWidget* noticeBadge(
    const QString& glyph, QRgb colour, const QString& text, const QString& objectName, QWidget* parent);
// An italic line in the tertiary colour ("(unknown Subject)").
QWidget* quietItalic(const QString& text, QWidget* parent);
// A day as 5 Mar 2026, from the date as it was parsed.
QString shortDate(const QDateTime& when);

} // namespace proposal_fields

// A compact text button ("Edit", "Hide note", "Ask for something
// different"): small text in a quiet colour, activated() on click.
class TextLinkButton : public KitWidget {
    Q_OBJECT
public:
    explicit TextLinkButton(const QString& text, QWidget* parent = nullptr, qreal size = 12);
    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void changeEvent(QEvent* event) override;

private:
    KitLabel* _label;
};

// "Edit" / "Done editing".
class EditModeToggle : public TextLinkButton {
    Q_OBJECT
public:
    EditModeToggle(bool editing, QWidget* parent = nullptr);
};

// One row of choices, one of them picked; a tap reports its index even when
// it is already picked (the card decides what a pick changes).
class ChipPicker : public KitWidget {
    Q_OBJECT
public:
    ChipPicker(const QStringList& labels, int picked, QWidget* parent = nullptr);
    int pickedIndex() const { return _picked; }
    QStringList labels() const { return _labels; }
    // As a tap on the chip at `index` would.
    void pick(int index);

Q_SIGNALS:
    void picked(int index);

private:
    QStringList _labels;
    int _picked;
};
