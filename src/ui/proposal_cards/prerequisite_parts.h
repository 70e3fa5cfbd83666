#pragma once

#include "data/connections/oauth_connect_target.h"
#include "ui/kit/kit_widget.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class ElegantCard;
class KitIconView;
class KitLabel;
class CircularLoader;
class QVBoxLayout;

namespace prerequisite_parts {

// The accent blue of the prerequisite cards.
QColor accentBlue();
// The kit card with the blue border, 20 pixels of padding, radius 6.
ElegantCard* card(QWidget* parent);
// The solid info chip and the sentence beside it.
QWidget* headerRow(const QString& chip, const QString& sentence, QWidget* parent);
// A section label and the gap under it, added to `column`.
void addSection(QVBoxLayout* column, const QString& label, QWidget* parent);
// A line in the secondary colour (the reason, the notes).
KitLabel* secondaryText(const QString& text, QWidget* parent, qreal size = 16);

// "Save for later" in double quotation marks and what it does, by state.
QString saveForLaterNote(bool connected, const QString& label, bool nameLabel);

// A card's face, built afresh: the card shown so far (in `content`) goes and
// the new card takes its place there; the caller fills `column` (no margins,
// no spacing) and then sets `body` as the card's child.
struct CardFace {
    ElegantCard* surface;
    QWidget* body;
    QVBoxLayout* column;
};
CardFace replaceFace(QWidget*& content, QWidget* owner);

// Where a card's in-place connect stands.
struct ConnectProgress {
    bool connecting = false;
    bool connected = false;
};
// Connects `target` in place from `card`: connecting while the flow runs,
// connected when it succeeded, the card rebuilt at each step (never once
// the card is gone), and "Couldn't connect. Try again." when it failed.
QCoro::Task<> connectInPlace(
    QWidget* card, ConnectProgress* progress, std::function<void()> rebuild, OAuthConnectTarget target);

} // namespace prerequisite_parts

// The tinted box that connects an account in place: a spinner while
// connecting, a done mark once connected, else a connect mark and a go-to
// arrow; tappable only while idle.
class ConnectTile : public KitWidget {
    Q_OBJECT
public:
    ConnectTile(const QString& line, bool connecting, bool connected, QWidget* parent = nullptr);
    QString line() const;
    bool isIdle() const { return !_connecting && !_connected; }

Q_SIGNALS:
    void activated();

protected:
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _connecting;
    bool _connected;
    KitLabel* _line;
};
