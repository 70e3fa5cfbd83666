#pragma once

#include "ui/kit/kit_widget.h"

#include <QString>

class QTimer;

// The small drawings of the brand kit editor.

// A deck style's sample: a panel 46 high on the secondary background with
// the style's corner radius, a chip and a bar on its top line, a rule under
// it for "flat-editorial", a full-width bar last; "sharp-minimal" has a
// hairline border and "soft-clay" a soft shadow.
class DeckStyleSwatch : public KitWidget {
    Q_OBJECT
public:
    explicit DeckStyleSwatch(QString styleKey, QWidget* parent = nullptr);

    QString styleKey() const { return _key; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _key;
};

// A thin accent bar with a stretch moving along it, for an upload that
// reports no progress; it moves only while shown.
class UploadProgressBar : public KitWidget {
    Q_OBJECT
public:
    explicit UploadProgressBar(QWidget* parent = nullptr);

    double phase() const { return _phase; }
    bool isRunning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* _timer;
    double _phase = 0;
};

// A check box filled in the accent colour when ticked, with its text beside
// it; a click on the box or the text flips it while enabled.
class AttestationCheck : public KitWidget {
    Q_OBJECT
public:
    explicit AttestationCheck(QString text, bool checked, QWidget* parent = nullptr);

    bool isChecked() const { return _checked; }
    void setChecked(bool checked);
    QString text() const { return _text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    QString _text;
    bool _checked;
};
