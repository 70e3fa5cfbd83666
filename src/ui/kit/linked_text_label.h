#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/measured_heights.h"
#include "ui/style/app_theme.h"

#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// One stretch of a LinkedTextLabel: plain words, or a link when `link` is
// set (what linkActivated() reports).
struct TextRun {
    QString text;
    QString link;
    bool operator==(const TextRun&) const = default;
};

// A word-wrapped paragraph of plain runs and links, painted in a kit text
// face: the words in the label's ink, each link in the ink and weight of
// setLinkStyle(), underlined, with a pointing hand over it. Lines are spaced
// by the face's own height (the TextSpec's line height is not used). A
// click on a link, or Enter, Return or Space while the paragraph has focus
// (its first link), emits linkActivated(). Its height follows its width; the
// paragraph is laid out once per width asked and the colours are taken when
// painting, so a theme switch needs nothing of its owner.
class LinkedTextLabel : public KitWidget {
    Q_OBJECT
public:
    explicit LinkedTextLabel(const TextSpec& spec = KitText::small,
        const KitInk& colour = ink(&AppTheme::txtPrimary), QWidget* parent = nullptr);
    ~LinkedTextLabel() override;

    void setRuns(const QList<TextRun>& runs);
    const QList<TextRun>& runs() const { return _runs; }
    // The runs' words joined.
    QString text() const { return _text; }
    void setLinkStyle(const KitInk& colour, int weight);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return _alignment; }

    // The link under `position` (widget coordinates), or an empty string.
    QString linkAt(const QPointF& position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkActivated(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void zoomChanged() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Laid;

    // The paragraph laid out `textWidth` wide (device-independent pixels of
    // the text area). The two widths asked last are kept, as a layout pass
    // weighs another width beside the one the paragraph has, until the face
    // changes.
    const Laid& laidOut(qreal textWidth, const QColor& linkColour) const;
    std::unique_ptr<Laid> layOut(qreal textWidth, const QColor& linkColour) const;
    void dropLayouts();
    QString firstLink() const;
    qreal inset() const;
    void relayout();
    void showLinkCursor(bool overLink);

    QList<TextRun> _runs;
    QString _text;
    TextSpec _spec;
    KitInk _ink;
    KitInk _linkInk;
    int _linkWeight = 600;
    Qt::Alignment _alignment = Qt::AlignLeft;
    QString _pressedLink;
    bool _linkCursor = false;

    mutable MeasuredHeights _measured { 16 };
    // Unwrapped, on one line: sizeHint()'s answer.
    mutable std::optional<QSize> _natural;
    mutable std::array<std::unique_ptr<Laid>, 2> _laid;
};
