#pragma once

#include "data/dashboard/action_queue.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"

#include <QColor>
#include <QList>
#include <QString>

class QPainter;

// The small painted pieces of the action queue card's rows.

// A small label on a 4 px rounded wash of its own colour.
struct QueueBadge {
    QString label;
    QColor colour;
};

// What the line at the top of a row shows: the status dot, the title with its
// badges and relative time, and below it an optional context line. Tapping
// it emits activated() when it is toggleable.
class QueueRowLine : public KitWidget {
    Q_OBJECT
public:
    struct Spec {
        QColor dot;
        QString title;
        QList<QueueBadge> badges;
        QString time;
        QString context;
        bool toggleable = false;
    };
    explicit QueueRowLine(Spec spec, QWidget* parent = nullptr);
    const Spec& spec() const { return _spec; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    Spec _spec;
};

// A filled button in the tile's accent: white semibold label and a small
// white icon after it.
class QueueAccentAction : public KitWidget {
    Q_OBJECT
public:
    // `phone`: the handset in place of the icon.
    QueueAccentAction(const QString& label, const QColor& colour, KitIcon icon, QWidget* parent = nullptr,
        bool phone = false);
    QString label() const { return _label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    QString _label;
    QColor _colour;
    KitIcon _icon;
    bool _phone = false;
};

// One glyph of the rows at a fixed size: a kit icon or the handset.
class QueueGlyph : public KitWidget {
    Q_OBJECT
public:
    QueueGlyph(KitIcon icon, bool phone, qreal size, QColor colour, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { px(_size), px(_size) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon _icon;
    bool _phone;
    qreal _size;
    QColor _colour;
};

// A round icon button of one channel option; its label is the tooltip.
class QueueChannelButton : public KitWidget {
    Q_OBJECT
public:
    QueueChannelButton(const ActionOption& option, const QColor& accent, bool disabled, bool highlighted,
        QWidget* parent = nullptr);
    const ActionOption& option() const { return _option; }
    bool isHighlighted() const { return _highlighted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    ActionOption _option;
    QColor _accent;
    bool _highlighted = false;
};

// The line of one bulk operator: label, count badge and arrow; inert and
// grey with a count of 0.
class QueueBulkLink : public KitWidget {
    Q_OBJECT
public:
    QueueBulkLink(const BulkOperator& op, const QColor& accent, QWidget* parent = nullptr);
    const BulkOperator& bulkOperator() const { return _op; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    BulkOperator _op;
    QColor _accent;
};

namespace action_queue_rows {

// The glyph of a channel: an envelope, a speech bubble for WhatsApp, else a
// paper plane; a voice call is the handset of paintPhone().
KitIcon channelGlyph(const QString& channel);
void paintPhone(QPainter& painter, const QRectF& rect, const QColor& colour);
// "Connect an email account", "Connect WhatsApp", ...
QString connectLabel(const QString& channel);
// The legacy expansion's note for the item's context, or empty.
QString contextNote(const ActionItem& item);
// The badges of a legacy row.
QList<QueueBadge> legacyBadges(const ActionItem& item, const QColor& accent, const QColor& secondary);
// "To: <name> · <address>", or empty.
QString toLine(const ActionItem& item);
// "Send", "Call" or "Mark done".
QString sendLabel(const ActionItem& item);

struct HoldChoice {
    QString label;
    qint64 seconds = 0;
};
const QList<HoldChoice>& holdChoices();

} // namespace action_queue_rows
