#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

class KitAnimation;

// The assistant's avatar on the strategist cards: a 32-pixel circle in an
// accent gradient holding the sparkles glyph.
class StrategistAvatar : public KitWidget {
    Q_OBJECT
public:
    explicit StrategistAvatar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { px(32), px(32) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A fully rounded pill of the strategist cards: an account with its
// platform's logo in the platform's colour, a topic in the accent, or a
// neutral source with a glyph. Without a colour the pill is neutral: a faint
// tertiary fill and border, the label in the primary text colour.
class StrategistPill : public KitWidget {
    Q_OBJECT
public:
    struct Look {
        QString label;
        QString logoKey; // a provider's logo (its monogram when no artwork); empty: the glyph
        std::optional<QString> logoFallback;
        KitIcon glyph = KitIcon::none;
        std::optional<QRgb> colour; // none: neutral
        bool secondaryColour = false; // the theme's secondary text colour as the colour
        std::optional<QRgb> tint; // fill and border; the colour when none
        qreal fillAlpha = 0.09;
        qreal borderAlpha = 0.22;
        qreal paddingV = 8;
        TextSpec text { 13, 600, 0.1, 1.3 };
    };

    explicit StrategistPill(Look look, QWidget* parent = nullptr);

    const Look& look() const { return _look; }
    // The colour the label is drawn in here (a brand too dark for a dark
    // theme reads in the primary text colour instead).
    QColor labelColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> colour() const;
    bool hasMark() const { return !_look.logoKey.isEmpty() || _look.glyph != KitIcon::none; }

    Look _look;
};

// The look of an account of `kind` on the ratification card: the brand's
// logo and colour for the platforms that have one, else the kind's glyph on
// a neutral pill.
StrategistPill::Look strategistAccountLook(const QString& kind, const QString& label);
// The platform's colour, none for kinds without a brand.
std::optional<QRgb> strategistBrandColour(const QString& kind);
// An account of the first-version draft card: the platform's logo (the
// website's for others) and colour (the secondary text colour for others),
// "@handle" on twitter and linkedin.
StrategistPill::Look strategistDraftAccountLook(const QString& platform, const QString& handle);
// A topic of the first-version draft card, in the accent.
StrategistPill::Look strategistTopicLook(const QString& topic);

// The "Why I'm asking" header of a question card: a chevron that turns a
// quarter clockwise over 180 ms when open, and its label.
class StrategistReasoningToggle : public KitWidget {
    Q_OBJECT
public:
    explicit StrategistReasoningToggle(bool open, QWidget* parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return _open; }
    // 0 closed .. 1 open, as drawn now.
    qreal turn() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void paintEvent(QPaintEvent* event) override;

private:
    bool _open;
    KitAnimation* _turn;
};

// The reasoning of a question card in a faint accent box that opens and
// closes by sliding its height over 220 ms, easing out.
class StrategistReasoningBox : public QWidget {
    Q_OBJECT
public:
    StrategistReasoningBox(
        const QString& reasoning, const QString& source, bool open, QWidget* parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return _open; }
    // 0 closed .. 1 open, as shown now.
    qreal progress() const;

private:
    bool _open;
    class KitRevealBox* _reveal;
    KitAnimation* _slide;
};

// A row of a strategist card that is its own tap target when tappable: the
// pointer cursor, a soft ink under the pointer (corner radius 8), Enter and
// Space; activated() comes once the click has been handled, so a handler
// may rebuild the card.
class StrategistTapRow : public KitWidget {
    Q_OBJECT
public:
    explicit StrategistTapRow(bool tappable, QWidget* parent = nullptr);

Q_SIGNALS:
    void activated();

protected:
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;
};

// One answer of a question card: a rounded box whose fill, border, mark and
// label move between picked and not picked over 180 ms, with a
// "recommended" badge on the default answer. The whole chip is the target.
class StrategistOptionChip : public KitWidget {
    Q_OBJECT
public:
    StrategistOptionChip(QString label, bool selected, bool recommended, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    bool isRecommended() const { return _recommended; }
    const QString& label() const { return _label; }
    // 0 unpicked .. 1 picked, as drawn now.
    qreal selectionProgress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    bool _selected;
    bool _recommended;
    KitAnimation* _pick;
};
