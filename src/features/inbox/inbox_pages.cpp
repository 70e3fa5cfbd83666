#include "features/inbox/inbox_pages.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "features/inbox/emails_view_model.h"
#include "features/inbox/notifications_view_model.h"
#include "notifications/notification_inbox.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/lazy_row_column.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QScrollArea* scrollOver(QWidget* content)
{
    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    return scroll;
}

void frame(QWidget* page, const QString& title, QWidget* body, AppScaffoldOptions options)
{
    AppScaffold::fill(page, title, body, std::move(options));
}

KitLabel* label(const QString& text, const TextSpec& spec, const KitInk& colour, int lines = 1)
{
    auto* l = new KitLabel(text, spec, colour);
    l->setMaxLines(lines);
    return l;
}

// A loading face of `count` placeholder rows, each given its line widths.
QWidget* skeletonRows(int count, int lines, const std::function<QList<qreal>(int)>& widths)
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < count; ++i)
        column->addWidget(new ElegantRowSkeleton(lines, widths(i)));
    column->addStretch(1);
    return face;
}

KitIcon mailboxIcon(const QString& platform)
{
    return platform == QLatin1String("GMAIL") || platform == QLatin1String("OUTLOOK")
        ? KitIcon::mail
        : KitIcon::messageSquare;
}

} // namespace

InboxTapRow::InboxTapRow(QWidget* parent)
    : KitWidget(parent)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
}

void InboxTapRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::stateOverlay(
        p, this, KitPaint::roundedRect(QRectF(rect()).adjusted(0, pxf(1), 0, -pxf(1)), pxf(10)));
}

// ---- EmailsPage ----------------------------------------------------------------

EmailsPage::EmailsPage(InboxServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new EmailsViewModel(services.overPage(this), this))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Room at the sides and under the last row, which the floating composer covers.
    Zoom::setMargins(content, column, 24, 8, 24, 96);
    Zoom::setSpacing(content, column, 8);
    _check = new TextActionButton(QStringLiteral("Check for new mail"));
    QPointer<EmailsPage> self(this);
    connect(_check, &TextActionButton::activated, this, [self] {
        if (self)
            self->_vm->checkForNewMail();
    });
    ElegantListControls::Settings bar;
    bar.wideBreakpoint = 640;
    bar.actions << _check;
    _controls = new ElegantListControls(bar);
    column->addWidget(_controls);
    auto* listing = new QWidget;
    _bodyLayout = new QVBoxLayout(listing);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(0);
    _list = new LazyRowColumn;
    _bodyLayout->addWidget(_list);
    _faces = new LoadFaces(listing);
    _faces->setLoadingFace(skeletonRows(6, 2, [](int i) {
        return i % 2 ? QList<qreal> { 0.2, 0.35 } : QList<qreal> { 0.25, 1.0 };
    }));
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            self->_vm->load(true);
    });
    column->addWidget(_faces);
    column->addStretch(1);

    ContextualListContent snapshot;
    snapshot.source = QStringLiteral("emails.list");
    snapshot.moduleId = QStringLiteral("emails.list");
    snapshot.title = QStringLiteral("Emails");
    snapshot.envelopeKey = QStringLiteral("threads");
    snapshot.emptySummary = QStringLiteral("No emails to show.");
    _snapshot = new ContextualListView(scrollOver(content), snapshot);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("emails"), QStringLiteral("Emails"),
            QStringLiteral(
                "Mail from your connected accounts, with the ones wanting your attention called out."),
            QStringLiteral("What landed in your"),
            QStringLiteral("the supplier asking to move next week's delivery.") } };
    options.showBack = true;
    options.fullBleed = true;
    frame(this, QStringLiteral("Emails"), _snapshot, options);

    connect(_vm, &ViewModel::changed, this, &EmailsPage::render);
    _vm->load(true);
}

void EmailsPage::render()
{
    const EmailsState& s = _vm->state();
    ContextualListContent snapshot = _snapshot->content();
    snapshot.items = _vm->snapshotItems();
    snapshot.summary
        = s.loading() ? std::nullopt : std::optional(EmailsViewModel::snapshotSummary(s.threads));
    _snapshot->setContent(snapshot);

    QPointer<EmailsPage> self(this);
    ListControlsDropdown mailbox;
    mailbox.label = _vm->mailboxLabel();
    mailbox.multiSelect = true;
    mailbox.icon = KitIcon::mail;
    for (const MailboxKind& k : EmailsViewModel::mailboxKinds())
        mailbox.options << ListControlsOption { k.kind, k.label, KitIcon::mail, s.kinds.contains(k.kind),
            true };
    mailbox.onSelected = [self](const QVariant& value) {
        if (self)
            self->_vm->toggleKind(value.toString());
    };
    ListControlsDropdown attention;
    attention.label = s.attentionOnly ? QStringLiteral("Wants attention") : QStringLiteral("Everything");
    attention.icon = KitIcon::filter;
    attention.options << ListControlsOption {
        false, QStringLiteral("Everything"), KitIcon::none, !s.attentionOnly, true
    } << ListControlsOption { true, QStringLiteral("Wants attention"), KitIcon::none, s.attentionOnly, true };
    attention.onSelected = [self](const QVariant& value) {
        if (self)
            self->_vm->setAttentionOnly(value.toBool());
    };
    _controls->setFilters({ mailbox, attention });
    _check->setText(s.checking() ? QStringLiteral("Checking\u2026") : QStringLiteral("Check for new mail"));
    _check->setEnabled(!s.checking());

    const bool listing = !s.loading() && !s.threads.isEmpty();
    QStringList signatures;
    if (listing) {
        for (const EmailThread& t : s.threads)
            signatures.append(signatureOf(t));
    }
    // Only the rows in view are built; "Show older" only grows the column,
    // the rows built stay.
    const bool grows = listing && _list->count() > 0 && _shownSignatures.size() <= signatures.size()
        && signatures.mid(0, _shownSignatures.size()) == _shownSignatures;
    for (QWidget* w : std::as_const(_bodyWidgets)) {
        w->hide();
        w->deleteLater();
    }
    _bodyWidgets.clear();
    _older.clear();
    _message.clear();

    if (!listing) {
        _list->setRows(0, {}, {});
        _shownSignatures.clear();
    }
    if (s.loading()) {
        _faces->show(s.load, true);
        return;
    }
    if (s.load.hasFailed()) {
        _message = s.load.error();
        _faces->show(s.load, true);
        return;
    }
    if (s.threads.isEmpty()) {
        _message = _vm->emptyTitle();
        // Unfiltered, the empty inbox offers to connect a mailbox.
        const bool offerConnect = !_vm->filtered();
        if (offerConnect != _offersConnect) {
            _offersConnect = offerConnect;
            PrimaryButton* connectButton = nullptr;
            if (offerConnect) {
                connectButton = new PrimaryButton(QStringLiteral("Connect an account"));
                connect(connectButton, &PrimaryButton::activated, this, [self] {
                    if (self)
                        self->_vm->connectAccount();
                });
            }
            _faces->setEmptyAction(connectButton);
        }
        _faces->setEmptyContent(ElegantEmptyState::Content { _message, _vm->emptyText(), KitIcon::mail, {} });
        _faces->show(s.load, true);
        return;
    }

    *_shown = s.threads;
    if (grows) {
        _list->growTo(int(s.threads.size()));
    } else {
        _rowHeights.clear();
        auto shown = _shown;
        _list->setRows(
            int(s.threads.size()),
            [self, shown](int index) -> QWidget* {
                return self && index < shown->size() ? self->buildRow(shown->at(index)) : nullptr;
            },
            [self, shown](int index, int width) {
                return self && index < shown->size() ? self->rowHeight(shown->at(index), width) : 0;
            });
    }
    _shownSignatures = signatures;
    _faces->show(s.load, false);

    // The footer under the rows: "Show older" and the window's note.
    auto* block = new QWidget;
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(0);
    auto add = [blockLayout](QWidget* w) { blockLayout->addWidget(w); };
    _bodyLayout->addWidget(block);
    _bodyWidgets.append(block);
    if (s.nextCursor) {
        if (s.loadingMore()) {
            add(label(QStringLiteral("Loading\u2026"), KitText::small, ink(&AppTheme::txtSecondary)));
        } else {
            _older = new TextActionButton(QStringLiteral("Show older"));
            connect(_older, &TextActionButton::activated, this, [self] {
                if (self)
                    self->_vm->loadMore();
            });
            add(_older);
        }
    }
    auto* note = label(_vm->windowNote(), KitText::captionLight, ink(&AppTheme::txtSecondary), 0);
    note->setAlignment(Qt::AlignHCenter);
    add(note);
}

QList<InboxTapRow*> EmailsPage::rows() const
{
    QList<InboxTapRow*> out;
    for (QWidget* w : _list->builtRows()) {
        if (auto* row = qobject_cast<InboxTapRow*>(w))
            out << row;
    }
    return out;
}

int EmailsPage::rowHeight(const EmailThread& t, int width)
{
    // Rows differ only in whether they carry a preview and tags: one built
    // row of each shape is measured, per width.
    const bool snippet = t.snippet && !t.snippet->trimmed().isEmpty();
    const bool tags = !EmailsViewModel::tagsOf(t).isEmpty();
    const int key = (snippet ? 1 : 0) | (tags ? 2 : 0);
    // Per width and zoom: zoomed, the rows grow at the same width.
    const qreal zoom = ZoomScope::factorAt(this);
    if (_rowHeightsWidth != width || _rowHeightsZoom != zoom) {
        _rowHeights.clear();
        _rowHeightsWidth = width;
        _rowHeightsZoom = zoom;
    }
    if (const auto it = _rowHeights.constFind(key); it != _rowHeights.cend())
        return *it;
    std::unique_ptr<QWidget> sample(buildRow(t));
    sample->ensurePolished();
    const int h = sample->layout()->hasHeightForWidth() ? sample->layout()->totalHeightForWidth(width)
                                                        : sample->sizeHint().height();
    _rowHeights.insert(key, h);
    return h;
}

QString EmailsPage::signatureOf(const EmailThread& t)
{
    return QStringList { t.threadKey, t.receivedAt.toString(Qt::ISODateWithMs),
        t.pendingActionId.value_or(QString()), QString::number(t.messageCount),
        t.needsAttention ? QStringLiteral("1") : QStringLiteral("0"), t.subject,
        t.snippet.value_or(QString()), t.fromName.value_or(QString()), t.fromAddress, t.platform,
        t.hasAttachments ? QStringLiteral("1") : QStringLiteral("0") }
        .join(QChar(0x1F));
}

QWidget* EmailsPage::buildRow(const EmailThread& t)
{
    QPointer<EmailsPage> self(this);
    // Made inside the page (and hidden until the column shows it), so its
    // lengths take the page's zoom.
    auto* row = new InboxTapRow(this);
    row->hide();
    auto* h = new QHBoxLayout(row);
    Zoom::setMargins(row, h, 12, 10, 12, 10);
    Zoom::setSpacing(row, h, 12);
    auto* logo = new KitIconView(mailboxIcon(t.platform), 20, ink(&AppTheme::txtSecondary));
    h->addWidget(logo, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    Zoom::setSpacing(row, lines, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(label(t.displayFrom(), KitText::subtitle.withWeight(t.needsAttention ? 600 : 500),
                       ink(&AppTheme::txtPrimary)),
        1);
    top->addWidget(label(_vm->ageOf(t), KitText::captionLight, ink(&AppTheme::txtSecondary)));
    lines->addLayout(top);
    const QString subject = t.subject.trimmed().isEmpty() ? QStringLiteral("(no subject)") : t.subject;
    lines->addWidget(label(subject, KitText::small, ink(&AppTheme::txtPrimary)));
    if (t.snippet && !t.snippet->trimmed().isEmpty())
        lines->addWidget(label(*t.snippet, KitText::small, ink(&AppTheme::txtSecondary)));
    const QStringList tags = EmailsViewModel::tagsOf(t);
    if (!tags.isEmpty()) {
        auto* tagRow = new QHBoxLayout;
        Zoom::setSpacing(row, tagRow, 10);
        for (const QString& tag : tags) {
            const bool ready = tag == QLatin1String("Reply ready for you");
            tagRow->addWidget(label(tag, KitText::captionSemiBold,
                ready ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary)));
        }
        tagRow->addStretch(1);
        lines->addLayout(tagRow);
    }
    h->addLayout(lines, 1);
    const EmailThread thread = t;
    connect(row, &InboxTapRow::activated, this, [self, thread] {
        if (self)
            self->_vm->open(thread);
    });
    return row;
}

// ---- EmailThreadPage -----------------------------------------------------------

EmailThreadPage::EmailThreadPage(QString threadKey, InboxServices services, QWidget* parent)
    : QWidget(parent)
    , _threadKey(std::move(threadKey))
    , _services(std::move(services))
{
    _host = new QWidget;
    _hostLayout = new QVBoxLayout(_host);
    _hostLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_host, _hostLayout, 20);
    auto* placeholder = skeletonRows(3, 3, [](int) { return QList<qreal> { 0.2, 1.0, 1.0 }; });
    Zoom::setSpacing(placeholder, placeholder->layout(), 20);
    _faces = new LoadFaces(_host);
    _faces->setLoadingFace(placeholder);
    _faces->setEmptyContent({ QStringLiteral("This conversation is no longer here"),
        QStringLiteral("It is still in your email account \u2014 older mail just is not kept on this page."),
        KitIcon::mail });
    _title = QStringLiteral("Email");
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _scaffold = AppScaffold::fill(this, _title, _faces, options);
    render();
    runDetached(load());
}

QCoro::Task<> EmailThreadPage::load()
{
    QPointer<EmailThreadPage> self(this);
    const InboxServices services = _services;
    const QString key = _threadKey;
    const LoadState::Ticket ticket = _load.begin();
    std::optional<EmailThreadDetail> detail = co_await services.fetchThread(key);
    if (!self || !_load.isCurrent(ticket))
        co_return;
    _detail = std::move(detail);
    _load.set({});
    if (_detail && !_detail->subject.trimmed().isEmpty())
        _title = _detail->subject;
    render();
}

QString EmailThreadPage::whenText(const QDateTime& time, const QDateTime& now)
{
    const QDateTime local = time.toLocalTime();
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    if (local.date() == now.toLocalTime().date())
        return clock;
    return QStringLiteral("%1/%2 %3").arg(local.date().day()).arg(local.date().month()).arg(clock);
}

QStringList EmailThreadPage::shownTexts() const
{
    QStringList texts;
    for (const KitLabel* l : _faces->currentFace()->findChildren<KitLabel*>())
        texts.append(l->text());
    return texts;
}

void EmailThreadPage::render()
{
    _scaffold->setTitle(_title);
    if (!_load.isLoaded() || !_detail) {
        _faces->show(_load, !_detail);
        return;
    }
    // The thread loads once: its messages are laid out once.
    if (_hostLayout->count() == 0) {
        const QDateTime now = _services.currentTime();
        for (const EmailMessageItem& m : _detail->messages) {
            auto* block = new QWidget;
            auto* b = new QVBoxLayout(block);
            b->setContentsMargins(0, 0, 0, 0);
            b->setSpacing(ZoomScope::px(block, 4));
            auto* top = new QHBoxLayout;
            top->addWidget(
                label(m.displayFrom(), KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary)), 1);
            top->addWidget(
                label(whenText(m.receivedAt, now), KitText::captionLight, ink(&AppTheme::txtSecondary)));
            b->addLayout(top);
            if (!m.toAddresses.isEmpty())
                b->addWidget(label(QStringLiteral("To ") + m.toAddresses.join(QStringLiteral(", ")),
                    KitText::small, ink(&AppTheme::txtSecondary)));
            if (m.hasAttachments)
                b->addWidget(
                    label(QStringLiteral("Has an attachment"), KitText::small, ink(&AppTheme::txtSecondary)));
            b->addWidget(label(m.bodyText, KitText::body, ink(&AppTheme::txtPrimary), 0));
            _hostLayout->addWidget(block);
        }
        if (_detail->pendingActionId) {
            auto* banner = new ElegantEmptyState(
                ElegantEmptyState::Content {
                    QStringLiteral("A reply is drafted and waiting for you."), {}, KitIcon::sparkles, {} },
                nullptr);
            auto* review = new TextActionButton(QStringLiteral("Review it"));
            const QString id = *_detail->pendingActionId;
            const InboxServices services = _services;
            connect(review, &TextActionButton::activated, this, [services, id] {
                services.open(QStringLiteral("/pending-action/") + url_utils::pathSegment(id));
            });
            _hostLayout->addWidget(banner);
            _hostLayout->addWidget(review, 0, Qt::AlignLeft);
        }
        _hostLayout->addStretch(1);
    }
    _faces->showContent();
}

// ---- NotificationsPage ---------------------------------------------------------

NotificationsPage::NotificationsPage(InboxServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new NotificationsViewModel(std::move(services), this))
{
    _filter = new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter"));
    _overflow = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("More"));
    QPointer<NotificationsPage> self(this);
    connect(_filter, &ElegantIconButton::activated, this, [self] {
        if (self)
            self->openFilterMenu();
    });
    connect(_overflow, &ElegantIconButton::activated, this, [self] {
        if (self)
            self->openOverflowMenu();
    });
    auto* content = new QWidget;
    _bodyLayout = new QVBoxLayout(content);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(0);
    _list = new LazyRowColumn;
    _bodyLayout->addWidget(_list);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(skeletonRows(6, 2, [](int) { return QList<qreal> { 1.0, 0.3 }; }));
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            self->_vm->load();
    });
    auto* wrapper = new QWidget;
    auto* w = new QVBoxLayout(wrapper);
    w->setContentsMargins(0, 0, 0, 0);
    w->addWidget(_faces);
    w->addStretch(1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("notifications"), QStringLiteral("Notifications"),
            QStringLiteral("Everything I've flagged for you, in one inbox. Tap any row to act on it."),
            QStringLiteral("What are"),
            QStringLiteral("\u201CApproval requested for the Tuesday newsletter,\u201D or \u201CA reporter "
                           "mentioned you on X.\u201D") } };
    options.showBack = true;
    options.actions << _filter << _overflow;
    frame(this, QStringLiteral("Notifications"), scrollOver(wrapper), options);

    connect(_vm, &ViewModel::changed, this, &NotificationsPage::render);
    _vm->load();
}

void NotificationsPage::openFilterMenu()
{
    QList<ElegantPopupItem<QString>> items;
    const QStringList& selected = _vm->state().selectedGroups;
    const KitIcon icons[]
        = { KitIcon::newspaper, KitIcon::atSign, KitIcon::messageCircle, KitIcon::settings };
    int i = 0;
    for (const notification_inbox::TypeGroup& g : notification_inbox::typeGroups()) {
        ElegantPopupItem<QString> item;
        item.value = g.key;
        item.label = g.label;
        item.icon = icons[i++ % 4];
        item.selected = selected.contains(g.key);
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.multiSelect = true;
    QPointer<NotificationsPage> self(this);
    showElegantPopup<QString>(
        _filter, items,
        [self](const QString& key) {
            if (self)
                self->_vm->toggleGroup(key);
        },
        options);
}

void NotificationsPage::openOverflowMenu()
{
    if (_vm->state().markingAll)
        return;
    QList<ElegantPopupItem<int>> items;
    if (_vm->hasUnread()) {
        ElegantPopupItem<int> mark;
        mark.value = 0;
        mark.label = QStringLiteral("Mark all as read");
        mark.icon = KitIcon::checkCircle;
        items << mark;
    }
    ElegantPopupItem<int> help;
    help.value = 1;
    help.label = QStringLiteral("What is this page?");
    help.icon = KitIcon::info;
    items << help;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<NotificationsPage> self(this);
    showElegantPopup<int>(
        _overflow, items,
        [self](const int& action) {
            if (!self)
                return;
            if (action == 0)
                self->_vm->markAllRead();
            else if (auto* scaffold = self->findChild<AppScaffold*>())
                scaffold->openIntroHelp();
        },
        options);
}

CleanNotificationListItem::Content NotificationsPage::contentOf(const NotificationModel& n)
{
    CleanNotificationListItem::Content content;
    content.title = n.title;
    content.body = n.body;
    content.time = n.timestamp;
    content.read = n.read;
    content.type = notification_inbox::typeOf(n).value_or(QString());
    return content;
}

int NotificationsPage::rowHeight(const NotificationModel& n, int width)
{
    // Measured per width and zoom: zoomed, the rows grow at the same width.
    const qreal zoom = ZoomScope::factorAt(this);
    if (_rowHeightsWidth != width || _rowHeightsZoom != zoom) {
        _rowHeights.clear();
        _rowHeightsWidth = width;
        _rowHeightsZoom = zoom;
    }
    const QString key = n.id + (n.read ? QStringLiteral("|r") : QStringLiteral("|u"));
    if (const auto it = _rowHeights.constFind(key); it != _rowHeights.cend())
        return *it;
    CleanNotificationListItem sample(contentOf(n), this);
    sample.hide();
    const int h = sample.heightForWidth(width);
    _rowHeights.insert(key, h);
    return h;
}

QList<CleanNotificationListItem*> NotificationsPage::rows() const
{
    QList<CleanNotificationListItem*> out;
    for (QWidget* w : _list->builtRows()) {
        if (auto* row = qobject_cast<CleanNotificationListItem*>(w))
            out << row;
    }
    return out;
}

void NotificationsPage::render()
{
    const NotificationsState& s = _vm->state();
    _filter->setActive(_vm->filtered());
    _filter->setShowDot(_vm->filtered());
    _filter->setToolTip(_vm->filterTooltip());
    _overflow->setEnabled(!s.markingAll);

    for (QWidget* w : std::as_const(_bodyWidgets)) {
        w->hide();
        w->deleteLater();
    }
    _bodyWidgets.clear();
    _message.clear();
    if (!s.notifications.isSettled()) {
        // The rows stay under the placeholders and come back as they were.
        _faces->setLoading();
        return;
    }
    QPointer<NotificationsPage> self(this);
    const QList<NotificationModel> visible = _vm->visible();
    if (visible.isEmpty()) {
        _list->setRows(0, {}, {});
        _rowCount = 0;
        if (s.notifications.hasFailed()) {
            _message = QStringLiteral("I couldn't load your notifications just now.");
            _faces->setFailed(_message);
        } else {
            _message = _vm->emptyTitle();
            _faces->setEmpty(ElegantEmptyState::Content { _message, _vm->emptyText(), KitIcon::bell, {} });
        }
        return;
    }
    if (s.notifications.hasFailed()) {
        // The earlier rows stay on show, the failure over them.
        _message = QStringLiteral("I couldn't load your notifications just now.");
        auto* retry = new PrimaryButton(QStringLiteral("Try again"));
        connect(retry, &PrimaryButton::activated, this, [self] {
            if (self)
                self->_vm->load();
        });
        auto* banner = new ElegantEmptyState(
            ElegantEmptyState::Content { _message, {}, KitIcon::alertCircle, {} }, retry);
        _bodyLayout->insertWidget(0, banner);
        _bodyWidgets.append(banner);
    }
    _faces->showContent();
    // A row that has the focus is made again when what it shows changes
    // (Enter or a click marks it read). The focus waits on the column while
    // the rows are replaced, so that it does not move on out of the page,
    // and then goes to the same notification's new row, with the ring when
    // the old one showed it.
    QString focusedId;
    bool focusRing = false;
    if (auto* focused = qobject_cast<CleanNotificationListItem*>(QApplication::focusWidget());
        focused && focused->parentWidget() == _list && _shown) {
        for (int i = 0; i < _list->count() && i < _shown->size(); ++i) {
            if (_list->builtRow(i) == focused) {
                focusedId = _shown->at(i).id;
                focusRing = focused->showsFocusRing();
                _list->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // Only the rows in view are built; each row's height is measured once
    // (by id, read state and width) and kept for the toggles that follow.
    auto shown = std::make_shared<const QList<NotificationModel>>(visible);
    _shown = shown;
    _rowCount = int(shown->size());
    // A row whose notification shows the same is kept, so a refresh or a
    // toggle leaves the focus and the scroll where they were.
    _list->setRows(
        _rowCount,
        [self, shown](int index) -> QWidget* {
            if (!self)
                return nullptr;
            const NotificationModel& n = shown->at(index);
            auto* row = new CleanNotificationListItem(contentOf(n));
            const QString id = n.id;
            connect(row, &CleanNotificationListItem::activated, self, [self, id] {
                if (self)
                    self->_vm->tap(id);
            });
            return row;
        },
        [self, shown](int index, int width) { return self ? self->rowHeight(shown->at(index), width) : 0; },
        [shown](int index) {
            const NotificationModel& n = shown->at(index);
            const CleanNotificationListItem::Content c = contentOf(n);
            return QStringList { n.id, c.title, c.body, c.time.toString(Qt::ISODateWithMs), c.type,
                c.read ? QStringLiteral("1") : QStringLiteral("0") }
                .join(QChar(0x1F));
        });
    if (focusedId.isNull())
        return;
    _list->layoutNow();
    for (int i = 0; i < _rowCount; ++i) {
        if (shown->at(i).id != focusedId)
            continue;
        if (QWidget* row = _list->builtRow(i))
            row->setFocus(focusRing ? Qt::TabFocusReason : Qt::OtherFocusReason);
        break;
    }
}
