#include "features/connector_setup/setup_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class DesktopSetupClipboard final : public SetupClipboard {
public:
    QString text() const override
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    }
    void setText(const QString& text) override
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

} // namespace

SetupClipboard& SetupClipboard::desktop()
{
    static DesktopSetupClipboard clipboard;
    return clipboard;
}
