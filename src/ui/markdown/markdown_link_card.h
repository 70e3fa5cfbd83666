#pragma once

#include "base/link_classification.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

struct MarkdownLinkCardStyle {
    KitInsets margin = KitInsets::symmetric(0, 8);
    KitInsets padding = KitInsets::symmetric(12, 10);
    qreal radius = 10;
    qreal borderWidth = 1;
    qreal badge = 32;
    qreal icon = 18;
    qreal gap = 12;
    TextSpec label { 15, 500, 0.2, 1.35 };
    TextSpec detail { 12, 400, 0.3, 1.35 };
    qreal badgeAlpha = 0.12;
    InteractionOverlay overlay = KitOverlay::standard;
};

namespace MarkdownLinkCardStyles {
inline constexpr MarkdownLinkCardStyle standard {};
} // namespace MarkdownLinkCardStyles

// The built-in card for a link that stands alone in a reply and points to a
// record or a file: an icon for what it is, the link's label and a line
// naming the kind (and the file). A click emits activated(); the markdown
// widget hands the URL to the link handler. Applications with richer cards
// install MarkdownLinkHandler::setLinkCardBuilder().
class MarkdownLinkCard : public KitWidget {
    Q_OBJECT
public:
    MarkdownLinkCard(const QString& url, const QString& label, QWidget* parent = nullptr,
        const MarkdownLinkCardStyle& style = MarkdownLinkCardStyles::standard);

    QString url() const { return _url; }
    QString label() const { return _label; }
    const LinkClassification& classification() const { return _kind; }
    // "Task", "PDF · report.pdf", ...
    QString detailText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    MarkdownLinkCardStyle _style;
    QString _url;
    QString _label;
    LinkClassification _kind;
};
