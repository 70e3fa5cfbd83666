#include "features/inbox/system_alerts_page.h"

#include "data/connections/connection_health_copy.h"
#include "shell/app_scaffold.h"
#include "ui/connections/connector_connect_flow.h"
#include "ui/connections/connector_glyph.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The connector's glyph on a 36-pixel tile.
class GlyphTile : public KitWidget {
public:
    explicit GlyphTile(QString iconName)
        : _icon(std::move(iconName))
    {
        setFixedSize(px(36), px(36));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(this, 0.06));
        p.drawRoundedRect(QRectF(rect()), pxf(8), pxf(8));
        connectorGlyph(p, this, QRectF(rect()).adjusted(pxf(8), pxf(8), -pxf(8), -pxf(8)), _icon);
    }

private:
    QString _icon;
};

QColor toneOf(bool broken)
{
    return broken ? QColor(AppTheme::errorRed) : QColor(AppTheme::warningAmber);
}

KitLabel* line(const QString& text, const TextSpec& spec, const KitInk& colour, int lines = 1)
{
    auto* l = new KitLabel(text, spec, colour);
    l->setMaxLines(lines);
    return l;
}

// A card edged in its tone whose height follows its wrapped texts.
class AlertCard : public KitWidget {
    Q_OBJECT
public:
    explicit AlertCard(bool broken)
        : _tone(toneOf(broken))
    {
        auto* h = new QHBoxLayout(this);
        Zoom::setMargins(this, h, 16, 14, 12, 14);
        Zoom::setSpacing(this, h, 12);
    }
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }
    void setTappable(bool tappable)
    {
        setClickable(tappable);
        setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppTheme::withAlpha(_tone, 0.55), 1));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(r, pxf(8), pxf(8));
        if (isClickable())
            KitPaint::stateOverlay(p, this, r);
    }
    void clicked() override { Q_EMIT activated(); }
    // The list around the card sizes it by its hint; the wrapped texts need
    // the height their width gives.
    void resizeEvent(QResizeEvent* event) override
    {
        KitWidget::resizeEvent(event);
        const int needed = layout()->heightForWidth(width());
        if (needed > 0 && minimumHeight() != needed)
            setMinimumHeight(needed);
    }

private:
    QColor _tone;
};

} // namespace

namespace {

// Reconnect runs the one connect flow over the page; the view model reloads
// the report itself once the flow ends.
SystemAlertsViewModel::Services withConnect(SystemAlertsViewModel::Services services, QWidget* page)
{
    if (services.reconnect)
        return services;
    QPointer<QWidget> where(page);
    services.reconnect
        = [where](QString provider, std::optional<QString> product, QString title) -> QCoro::Task<bool> {
        if (!where)
            co_return false;
        const ConnectorConnectFlow::Refresh reloadAfter;
        const std::optional<QString> label(title);
        const ConnectOutcome outcome
            = co_await ConnectorConnectFlow::run(where, product, provider, reloadAfter, label);
        co_return outcome == ConnectOutcome::connected;
    };
    return services;
}

} // namespace

SystemAlertsPage::SystemAlertsPage(SystemAlertsViewModel::Services services, QWidget* parent)
    : QWidget(parent)
    , _vm(new SystemAlertsViewModel(withConnect(std::move(services), this), this))
{
    _refresh = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Refresh"));
    QPointer<SystemAlertsPage> self(this);
    connect(_refresh, &ElegantIconButton::activated, this, [self] {
        if (self && self->_vm->state().report.isSettled())
            self->_vm->load();
    });
    _host = new QWidget;
    _hostLayout = new QVBoxLayout(_host);
    _hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    Zoom::setMargins(page, pageColumn, 24, 8, 24, 96);
    auto* placeholder = new QWidget;
    auto* rows = new QVBoxLayout(placeholder);
    rows->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(placeholder, rows, 10);
    for (int i = 0; i < 3; ++i)
        rows->addWidget(new ElegantRowSkeleton(2));
    rows->addStretch(1);
    _faces = new LoadFaces(_host);
    _faces->setLoadingFace(placeholder);
    _faces->setFailedTitle(QStringLiteral("I couldn't check your connections"));
    _faces->setEmptyContent({ QStringLiteral("No alerts"),
        QStringLiteral("Every account you connected is signed in and sending data. I'll put anything that "
                       "breaks right here."),
        KitIcon::checkCircle });
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            self->_vm->load();
    });
    pageColumn->addWidget(_faces);
    pageColumn->addStretch(1);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("inbox.system-alerts"), QStringLiteral("working for you"),
            QStringLiteral("Accounts I connect to on your behalf that have gone quiet, are failing, or need "
                           "you to sign in "
                           "again. Fix one here and I pick straight back up where I left off."),
            QStringLiteral("What stopped"), {} } };
    options.showBack = true;
    options.scrollable = true;
    options.actions << _refresh;
    AppScaffold::fill(this, QStringLiteral("System Alerts"), page, options);
    connect(_vm, &ViewModel::changed, this, &SystemAlertsPage::render);
    _vm->load();
}

QStringList SystemAlertsPage::shownTexts() const
{
    QStringList texts;
    const QWidget* shown = _faces->phase() == LoadFaces::Phase::content ? _block : _faces->currentFace();
    if (shown) {
        for (const KitLabel* l : shown->findChildren<KitLabel*>())
            texts.append(l->text());
    }
    return texts;
}

void SystemAlertsPage::render()
{
    const SystemAlertsState& s = _vm->state();
    _refresh->setEnabled(s.report.isSettled());
    if (!s.report.isSettled()) {
        _faces->setLoading();
        return;
    }
    if (_vm->report().unavailable) {
        _faces->setFailed(
            QStringLiteral("Something went wrong reaching the server. Your accounts are probably "
                           "fine. I just can't confirm it right now."));
        return;
    }
    if (_vm->report().isEmpty()) {
        _faces->setPhase(LoadFaces::Phase::empty);
        return;
    }
    if (_block) {
        _block->hide();
        _block->deleteLater();
    }
    _block = new QWidget;
    auto* v = new QVBoxLayout(_block);
    v->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_block, v, 10);
    _hostLayout->addWidget(_block);
    _faces->showContent();
    QPointer<SystemAlertsPage> self(this);

    if (!_vm->report().issues.isEmpty()) {
        v->addWidget(line(QStringLiteral("NEEDS YOU"), KitText::overline, ink(&AppTheme::txtSecondary)));
        for (const ConnectionHealthIssue& issue : _vm->report().issues) {
            auto* card = new AlertCard(issue.isBroken);
            QHBoxLayout* h = card->row();
            card->setObjectName(QStringLiteral("system-alert-") + issue.connectionId);
            const QString title = SystemAlertsViewModel::titleFor(issue);
            const QString key = issue.productKey.value_or(issue.provider);
            h->addWidget(new GlyphTile(connectorIconNameOrOwn(key)), 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->addWidget(line(title, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary)));
            if (const std::optional<QString> account = _vm->accountLineFor(issue))
                texts->addWidget(line(*account, KitText::captionLight, ink(&AppTheme::txtTertiary)));
            texts->addWidget(line(
                connectionProblemSentence(issue, title), KitText::small, ink(&AppTheme::txtSecondary), 0));
            h->addLayout(texts, 1);
            if (issue.needsReconnect) {
                const bool opening = s.reconnecting == issue.connectionId;
                auto* chip = new TextActionButton(
                    opening ? QStringLiteral("Opening\u2026") : QStringLiteral("Reconnect"));
                chip->setEnabled(!opening);
                connect(chip, &TextActionButton::activated, this, [self, issue] {
                    if (self)
                        self->_vm->reconnect(issue);
                });
                h->addWidget(chip, 0, Qt::AlignVCenter);
            } else {
                auto* open = new ElegantIconButton(KitIcon::chevronRight, QStringLiteral("Open ") + title);
                connect(open, &ElegantIconButton::activated, this, [self, issue] {
                    if (self)
                        self->_vm->openIssue(issue);
                });
                h->addWidget(open, 0, Qt::AlignVCenter);
                card->setTappable(true);
                connect(card, &AlertCard::activated, this, [self, issue] {
                    if (self)
                        self->_vm->openIssue(issue);
                });
            }
            v->addWidget(card);
        }
    }
    if (!_vm->report().quiet.isEmpty()) {
        v->addWidget(line(QStringLiteral("GONE QUIET"), KitText::overline, ink(&AppTheme::txtSecondary)));
        v->addWidget(line(
            QStringLiteral("These are signed in fine. They just have not sent anything in a while, which "
                           "is normal for some and worth a look for others."),
            KitText::small, ink(&AppTheme::txtSecondary), 0));
        for (const ConnectionQuietStream& stream : _vm->report().quiet) {
            auto* card = new AlertCard(stream.isBroken);
            QHBoxLayout* h = card->row();
            card->setObjectName(QStringLiteral("quiet-stream-") + stream.id);
            h->addWidget(
                new GlyphTile(connectorIconNameOrOwn(stream.provider.value_or(QString()))), 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->addWidget(
                line(stream.title, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary)));
            if (!stream.subtitle.isEmpty())
                texts->addWidget(line(stream.subtitle, KitText::small, ink(&AppTheme::txtSecondary)));
            h->addLayout(texts, 1);
            h->addWidget(line(stream.value, KitText::captionSemiBold,
                             KitInk { nullptr, toneOf(stream.isBroken).rgba(), -1 }),
                0, Qt::AlignVCenter);
            if (SystemAlertsViewModel::settingsRouteFor(stream)) {
                card->setTappable(true);
                connect(card, &AlertCard::activated, this, [self, stream] {
                    if (self)
                        self->_vm->openQuietStream(stream);
                });
            }
            v->addWidget(card);
        }
    }
}

#include "system_alerts_page.moc"
