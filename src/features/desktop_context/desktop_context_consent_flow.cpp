#include "features/desktop_context/desktop_context_consent_flow.h"

#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/overlays/elegant_dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

QList<DesktopContextConsentScreen> DesktopContextConsentFlow::screens()
{
    return {
        { QStringLiteral("Want me to see what you're working on?"),
            QStringLiteral(
                "If you turn this on, I'll read the text on whatever app or page you have open, so you can "
                "just ask \"what am I looking at?\" or \"summarise this\" without pasting anything. I read "
                "text only — I never take pictures of your screen, and I never click or type in your apps."),
            {}, {} },
        { QStringLiteral("What I'll never look at"), {},
            { QStringLiteral(
                  "Password managers (1Password, Bitwarden, KeePassXC, KeePass, LastPass, Dashlane, "
                  "NordPass, Enpass, Keeper)"),
                QStringLiteral("Sign-in, keyring, PIN-entry and administrator password prompts"),
                QStringLiteral("Known sign-in pages (Google, Microsoft, Okta, Auth0, AWS, and similar)"),
                QStringLiteral("Private / incognito browser windows, wherever I can tell") },
            QStringLiteral(
                "Card numbers, passwords and ID numbers are blanked out on your computer before anything is "
                "sent.") },
        { QStringLiteral("You're in control"), {},
            { QStringLiteral("Pause or stop any time from the dot in the sidebar."),
                QStringLiteral("Add any app or website to your off-limits list."),
                QStringLiteral("Choose how long I keep it — 1, 7, or 30 days (7 by default)."),
                QStringLiteral("Delete everything I've captured, any time.") },
            {} },
    };
}

QString DesktopContextConsentFlow::primaryLabel(int index)
{
    return index >= 2 ? QStringLiteral("Turn it on") : QStringLiteral("Next");
}

QString DesktopContextConsentFlow::secondaryLabel(int index)
{
    return index == 0 ? QStringLiteral("Not now") : QStringLiteral("Back");
}

QCoro::Task<bool> DesktopContextConsentFlow::run(ShowScreen show)
{
    const QList<DesktopContextConsentScreen> all = screens();
    int index = 0;
    for (;;) {
        const DesktopContextConsentScreen screen = all.at(index);
        const QString primary = primaryLabel(index);
        const QString secondary = secondaryLabel(index);
        const std::optional<bool> answer = co_await show(screen, primary, secondary);
        if (!answer)
            co_return false;
        if (*answer) {
            if (index == 2)
                co_return true;
            ++index;
        } else {
            if (index == 0)
                co_return false;
            --index;
        }
    }
}

QCoro::Task<bool> DesktopContextConsentFlow::showOver(QWidget* context)
{
    QPointer<QWidget> page(context);
    const ShowScreen show = [page](const DesktopContextConsentScreen& screen, QString primary,
                                QString secondary) -> QCoro::Task<std::optional<bool>> {
        if (!page)
            co_return std::nullopt;
        ElegantConfirmOptions options;
        options.cancelLabel = secondary;
        if (screen.bullets.isEmpty()) {
            options.body = screen.body;
        } else {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
            for (const QString& bullet : screen.bullets)
                column->addWidget(new ElegantBulletRow(bullet));
            if (!screen.footnote.isEmpty()) {
                auto* note = new QLabel(screen.footnote);
                note->setTextFormat(Qt::PlainText);
                note->setWordWrap(true);
                column->addWidget(note);
            }
            options.bodyWidget = body;
        }
        const QString title = screen.title;
        co_return co_await showElegantConfirm(page, title, primary, options);
    };
    co_return co_await run(show);
}
