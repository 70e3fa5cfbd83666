#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

// The rail's tooltip: the kit's bubble (KitTooltip), shown 8 pixels right of
// the watched widget (or above it) after the pointer has rested on it for
// 400 ms, hidden when the pointer leaves. It ignores the pointer. An empty
// message shows nothing.
class RightTooltip : public QObject {
    Q_OBJECT
public:
    enum class Side { right, above };
    static constexpr int delayMs = 400;

    RightTooltip(QWidget* watched, const QString& message, Side side = Side::right);
    ~RightTooltip() override;
    void setMessage(const QString& message);
    QString message() const { return _message; }
    bool isShowing() const;
    // The floating label (null until first shown).
    QWidget* bubble() const { return _bubble; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();
    QPointer<QWidget> _watched;
    QString _message;
    Side _side;
    QTimer* _timer;
    QPointer<QWidget> _bubble;
};
