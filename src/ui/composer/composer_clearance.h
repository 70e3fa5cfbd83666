#pragma once

#include <QWidget>

#include <functional>

class FloatingComposerMetrics;

// Wraps a page's content and keeps the room under it that the floating
// composer covers on narrow windows (composer_texts::clearanceFor), following
// the composer's published height. Pages that scroll their own content read
// clearance() instead and pad the inside of their list.
class ComposerClearance : public QWidget {
    Q_OBJECT
public:
    explicit ComposerClearance(QWidget* content, QWidget* parent = nullptr,
        FloatingComposerMetrics* metrics = nullptr, std::function<QString()> currentPath = {});

    int clearance() const { return _clearance; }
    void refresh();
    // A page that pads the inside of its own scrolling list keeps its content
    // unpadded and follows clearanceChanged() instead.
    void setPadsContent(bool pads);

Q_SIGNALS:
    void clearanceChanged(int clearance);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FloatingComposerMetrics* _metrics;
    std::function<QString()> _currentPath;
    int _clearance = -1;
    bool _padsContent = true;
};
