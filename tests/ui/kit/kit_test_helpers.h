#pragma once

#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A top-level window of the given size holding a zoom scope, for kit widgets
// under test (offscreen). Widgets are added to `column`.
struct KitHost {
    std::unique_ptr<QWidget> window;
    ZoomScope* scope = nullptr;
    QVBoxLayout* column = nullptr;

    explicit KitHost(int width = 1000, int height = 800, qreal zoom = 1.0)
        : window(std::make_unique<QWidget>())
    {
        auto* outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        scope = new ZoomScope;
        scope->setFactor(zoom);
        column = new QVBoxLayout(scope);
        column->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scope);
        window->resize(width, height);
    }

    template<typename W> W* add(W* widget, Qt::Alignment alignment = {})
    {
        column->addWidget(widget, 0, alignment);
        return widget;
    }
    void show()
    {
        column->addStretch(1);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        QApplication::processEvents();
    }
};

inline QImage renderWidget(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether two colours are within `tolerance` on every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

inline void click(QWidget* w, QPoint at = {})
{
    if (at.isNull())
        at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// Sets the application theme without the 200 ms switch.
inline void useTheme(bool dark)
{
    ThemeController::instance().setDark(dark, false);
}
