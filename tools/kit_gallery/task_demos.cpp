#include "task_demos.h"

#include "ui/camera/live_camera_tile.h"
#include "ui/content/icon_grid.h"
#include "ui/content/leader_card.h"
#include "ui/content/task_status_pill.h"
#include "ui/content/task_tag_chip.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QTcpServer>
#include <QVBoxLayout>

void addTaskDemos(QWidget* page, QVBoxLayout* layout)
{
    // Status pills and a task meta line.
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    for (const char* status :
        { "PENDING", "IN_PROGRESS", "BLOCKED", "DONE", "CANCELLED", "waiting_on_client" })
        pills->addWidget(new TaskStatusPill(QString::fromLatin1(status)));
    pills->addWidget(new TaskStatusPill(QStringLiteral("IN_PROGRESS"), KitIcon::chevronDown));
    pills->addStretch(1);
    layout->addLayout(pills);

    auto* meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addWidget(new KitLabel(QStringLiteral("Due Friday"), KitText::small, ink(&AppTheme::txtSecondary)));
    meta->addWidget(new TaskMetaSeparator);
    meta->addWidget(new KitLabel(QStringLiteral("Maria"), KitText::small, ink(&AppTheme::txtSecondary)));
    meta->addWidget(new TaskMetaSeparator);
    meta->addWidget(new TaskStatusPill(QStringLiteral("COMPLETED")));
    meta->addStretch(1);
    layout->addLayout(meta);

    // Tag rows: the board's three, the card's four, and a narrow wrapping row.
    const QStringList tags { QStringLiteral("urgent"), QStringLiteral("design"), QStringLiteral("abc"),
        QStringLiteral("website"), QStringLiteral("q3 launch") };
    layout->addWidget(new TaskTagChipRow(tags, 3));
    layout->addWidget(new TaskTagChipRow(tags, 4));
    auto* narrow = new TaskTagChipRow(tags, 5);
    narrow->setMaximumWidth(220);
    layout->addWidget(narrow);

    // Two leader cards side by side.
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    SupportRelation maria = SupportRelation::fromJson(Json {
        { "leader",
            { { "name", "Maria Gonzales" }, { "email", "maria.gonzales@example.com" },
                { "introduction",
                    "Runs the bakery on Main Street and the "
                    "Saturday market stall; ask about the "
                    "sourdough classes." } } },
        { "createdAt", QDateTime::currentDateTimeUtc().addDays(-45).toString(Qt::ISODate).toStdString() } });
    SupportRelation sam = SupportRelation::fromJson(
        Json { { "leader", { { "name", "sam okafor" }, { "email", "sam@example.org" } } } });
    cards->addWidget(new LeaderCard(maria, [] {}), 1);
    cards->addWidget(new LeaderCard(sam, [] {}), 1);
    layout->addLayout(cards);

    // The icon grid in a card, as the profile pages show it.
    QList<IconGridItem> items;
    const std::pair<const char*, const char*> entries[] = { { "gallery-chart", "Analytics" },
        { "gallery-people", "Supporters" }, { "gallery-calendar", "Calendar" }, { "gallery-mail", "Inbox" },
        { "gallery-globe", "Website traffic and search" }, { "gallery-star", "Reviews" } };
    for (const auto& [icon, label] : entries) {
        IconGridItem item;
        item.icon = QString::fromLatin1(icon);
        item.label = QString::fromLatin1(label);
        item.onTap = [] {};
        items.append(item);
    }
    items[1].showBadge = true;
    items[4].showBadge = true;
    items[4].badgeColor = QColor(0xFF0078D4);
    auto* grid = new ElegantCard(new IconGrid(items), CardStyles::standard, page);
    grid->setMaximumWidth(440);
    layout->addWidget(grid);
}

void addCameraDemos(QWidget* page, QVBoxLayout* layout)
{
    // A loopback server that accepts and never answers keeps the first tile loading.
    auto* silent = new QTcpServer(page);
    silent->listen(QHostAddress::LocalHost, 0);
    const QString waiting = QStringLiteral("http://127.0.0.1:%1/embed").arg(silent->serverPort());

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    LiveCameraTileSettings loading;
    loading.embedUrl = waiting;
    loading.caption = QStringLiteral("Front counter");
    loading.onToggleWide = [] {};
    loading.onFullScreen = [] {};
    loading.loadTimeout = std::chrono::minutes(10);
    row->addWidget(new LiveCameraTile(loading, page), 1);

    LiveCameraTileSettings failing;
    failing.embedUrl = QStringLiteral("http://127.0.0.1:9/embed");
    failing.caption = QStringLiteral("Loading dock");
    failing.accentColor = QColor(0xFF0078D4);
    failing.autoHideChrome = true;
    row->addWidget(new LiveCameraTile(failing, page), 1);
    layout->addLayout(row);
}
