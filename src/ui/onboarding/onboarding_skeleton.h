#pragma once

#include <QList>
#include <QWidget>

class ShimmerLoader;

// The onboarding pages' one loading placeholder: shimmer blocks in the
// outline of a title, a progress block with its chips and a step card.
class OnboardingSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int chipCount = 5;
    // 80, 100, 120, 80, 100 ...
    static constexpr int chipWidth(int position) { return 80 + 20 * (position % 3); }

    explicit OnboardingSkeleton(QWidget* parent = nullptr);

    // The loading face of the beat pages' load faces: a skeleton 24 pixels
    // down, the room under it left empty.
    static QWidget* loadingFace();

    const QList<ShimmerLoader*>& chips() const { return _chips; }
    // The bar as wide as 70 % of the window.
    ShimmerLoader* windowWideBar() const { return _windowBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followWindow();

    QList<ShimmerLoader*> _chips;
    ShimmerLoader* _windowBar = nullptr;
    QObject* _window = nullptr;
};
