#pragma once

#include "data/chat_records/bound_artifact.h"
#include "ui/kit/elegant_card.h"

#include <QCoro/QCoroTask>

#include <QString>

class KitLabel;

// The texts and glyphs of an artifact card, from the artifact alone.
namespace artifact_card {
// The summary, trimmed, when not empty; else the prettified file name.
QString primaryTitle(const BoundArtifact& artifact);
// "q3_board-report.pdf" reads "Q3 Board Report"; ".env" stays ".env".
QString prettifyFileName(const QString& fileName);
// After the last dot, case kept; "" without a dot or with a trailing dot.
QString extension(const QString& fileName);
// "PDF document", "Spreadsheet · CSV", "Image", "File", ...
QString descriptor(const QString& kind, const QString& fileName);
// The descriptor, then "  ·  Temporary link. Open to view or download."
// for a pdf, docx or pptx (exact kind) with a signed expiring link.
QString secondLine(const BoundArtifact& artifact);
// The kind chip's glyph (Lucide code point).
char32_t kindGlyph(const QString& kind);
} // namespace artifact_card

// The transcript row of one file a reply produced: kind chip, title,
// descriptor and an open glyph. A click opens it in the side panel
// (renewing a missing link first); the card is drawn as the active one while
// the panel shows this very artifact.
class ArtifactMessageCard : public ElegantCard {
    Q_OBJECT
public:
    explicit ArtifactMessageCard(const BoundArtifact& artifact, QWidget* parent = nullptr);

    void setArtifact(const BoundArtifact& artifact);
    const BoundArtifact& artifact() const { return _artifact; }
    bool isActive() const { return _active; }

    // Runs the open (also what a click does).
    void open();

Q_SIGNALS:
    // After a click whose link could not be renewed (the toast was shown).
    void linkTimedOut();

private:
    void syncActive();
    QCoro::Task<> doOpen(BoundArtifact artifact);

    BoundArtifact _artifact;
    bool _active = false;
    KitLabel* _title;
    KitLabel* _second;
    class KitIconView* _chipGlyph;
};
