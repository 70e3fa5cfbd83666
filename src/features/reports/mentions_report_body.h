#pragma once

#include "data/reports/mentions_report.h"
#include "features/reports/reports_services.h"

#include <QWidget>

#include <functional>

// The one renderer of a mentions reply, live or stored: the headline card
// with the counters and the platform counts, the written summary (or the
// note that it is being prepared) and the mentions. It does not scroll by
// itself; taps open a mention's source outside or its conversation.
class MentionsReportBody : public QWidget {
    Q_OBJECT
public:
    MentionsReportBody(const MentionsReportViewModel& report, std::function<QWidget*()> emptyState,
        ReportsServices services, QWidget* parent = nullptr);

    // Dossier-style rows (no title, an author or a content) are listed
    // richly, sorted negative, positive, neutral, then the rest; any other
    // mixture in the reply's order.
    static bool usesRichList(const QList<MentionRowItem>& rows);
    static QList<MentionRowItem> richOrder(QList<MentionRowItem> rows);
    // The platform counts, highest first (equal counts keep their order).
    static MentionCounts sortedPlatforms(MentionCounts counts);
    static QString totalWord(qint64 total)
    {
        return total == 1 ? QStringLiteral("mention") : QStringLiteral("mentions");
    }
};
