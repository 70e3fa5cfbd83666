#include "ui/content/add_widget_entry_point.h"

#include "base/async.h"
#include "ui/content/framed_dialog.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kModalMs = 220;

// The modal's face: the page background with 12 px corners, clipped.
class AddWidgetChatSheet : public KitWidget {
public:
    AddWidgetChatSheet(const AddWidgetChatFactory& factory, std::function<void()> done)
    {
        setObjectName(QStringLiteral("AddWidgetChatSheet"));
        auto column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto header = new QHBoxLayout;
        Zoom::setMargins(this, header, 20, 14, 12, 14);
        Zoom::setSpacing(this, header, 12);
        auto icon = new QLabel;
        QPixmap pm(20 * devicePixelRatio(), 20 * devicePixelRatio());
        pm.setDevicePixelRatio(devicePixelRatio());
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            KitIcons::paint(p, QRectF(0, 0, 20, 20), KitIcon::plus, QColor::fromRgba(AppTheme::accent));
        }
        icon->setPixmap(pm);
        header->addWidget(icon);
        auto title = new QLabel(QStringLiteral("Add new widget"));
        QFont f;
        f.setPixelSize(20);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        title->setTextFormat(Qt::PlainText);
        header->addWidget(title, 1);
        auto close = new ElegantIconButton(
            KitIcon::close, QStringLiteral("Close"), nullptr, ElegantIconButtonStyle { 32, 18 });
        close->setObjectName(QStringLiteral("closeButton"));
        close->setActiveColour(AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.75));
        connect(close, &ElegantIconButton::activated, this, done);
        header->addWidget(close);
        column->addLayout(header);

        QWidget* chat = factory ? factory(add_widget::chatOptions()) : nullptr;
        if (chat) {
            chat->setObjectName(QStringLiteral("addWidgetChat"));
            column->addWidget(chat, 1);
        } else {
            column->addStretch(1);
        }

        auto footer = new QHBoxLayout;
        Zoom::setMargins(this, footer, 20, 12, 20, 16);
        footer->addStretch(1);
        auto doneButton = new PrimaryButton(QStringLiteral("Done"));
        doneButton->setObjectName(QStringLiteral("doneButton"));
        connect(doneButton, &PrimaryButton::activated, this, done);
        footer->addWidget(doneButton);
        column->addLayout(footer);
        if (chat)
            chat->setFocus();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::bg(this));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

} // namespace

namespace add_widget {

AddWidgetChatOptions chatOptions()
{
    auto preset = [](const char* id, const char* label) {
        const QString text = QString::fromUtf8(label);
        return AddWidgetPreset { QString::fromLatin1(id), text, text + QLatin1Char('.') };
    };
    return { QStringLiteral("Tell me what you want me to watch..."),
        { preset("add_widget_supplier", "Watch my supplier Zoradi Zuver for pricing changes"),
            preset("add_widget_competitor", "Keep an eye on what Reliance Retail is doing this week"),
            preset("add_widget_metric", "Track my daily egg collection across all sheds") } };
}

QSize panelSize(const QSize& window)
{
    const int w = window.width() >= 900 ? 720 : qRound(window.width() * 0.94);
    const int h = window.height() >= 800 ? 640 : qRound(window.height() * 0.86);
    return QSize(w, h);
}

} // namespace add_widget

QCoro::Task<> showAddWidgetChatModal(
    const QWidget* context, AddWidgetChatFactory chatFactory, std::function<void()> onClosed)
{
    FramedDialogFrame frame;
    frame.size = add_widget::panelSize;
    frame.barrier = AppTheme::shadeF(0.32);
    frame.dismissible = false;
    frame.transitionMs = kModalMs;
    frame.startScale = 0.98;
    OverlayContent<bool> content = [chatFactory](const OverlayCloser<bool>& closer) -> QWidget* {
        return new AddWidgetChatSheet(chatFactory, [closer] { closer.close(true); });
    };
    const std::optional<bool> done = co_await showFramedDialog<bool>(context, content, frame);
    // Only Close and Done finish the modal with a value; a window that went
    // away does not count as the user closing it.
    if (done && onClosed)
        onClosed();
}

AddWidgetEntryPoint::AddWidgetEntryPoint(
    AddWidgetChatFactory chatFactory, std::function<void()> onClosed, QWidget* parent)
    : ElegantIconButton(
        KitIcon::plus, QStringLiteral("Add new widget"), parent, ElegantIconButtonStyle { 44, 18 })
    , _factory(std::move(chatFactory))
    , _onClosed(std::move(onClosed))
{
    setObjectName(QStringLiteral("AddWidgetEntryPoint"));
    connect(this, &ElegantIconButton::activated, this,
        [this] { runDetached(showAddWidgetChatModal(this, _factory, _onClosed)); });
}
