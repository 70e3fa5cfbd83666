#pragma once

#include <QWidget>

// Shows the top part of its content, `progress` (0 closed, 1 open) of the
// content's natural height, which the content keeps: opening and closing
// slides what follows instead of making it jump. Closed, it takes no room
// and its content is hidden (no Tab reaches a control inside).
class KitRevealBox : public QWidget {
public:
    explicit KitRevealBox(QWidget* content, QWidget* parent = nullptr);

    void setProgress(qreal progress);
    qreal progress() const { return _progress; }
    // The content's height at `width`.
    int naturalHeight(int width) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitContent();

    QWidget* _content;
    qreal _progress = 0;
};
