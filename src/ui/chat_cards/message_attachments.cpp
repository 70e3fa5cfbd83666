#include "ui/chat_cards/message_attachments.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/error_translator.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/remote_picture.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/layout_breakpoint.h"

#include <QBoxLayout>
#include <QPointer>
#include <QUrl>

#include <exception>

namespace {

constexpr TextSpec attachmentName { 14, 500, 0.2, 1.35 };
constexpr TextSpec attachmentSize { 12, 400, 0.2, 1.35 };
constexpr TextSpec attachmentExt { 10, 700, 0.4, 1.2 };

KitInk attachmentInk(const Attachment& a)
{
    switch (a.fileType) {
    case AttachmentFileType::IMAGE:
        return fixedInk(FileKindInks::picture);
    case AttachmentFileType::VIDEO:
        return fixedInk(FileKindInks::video);
    case AttachmentFileType::AUDIO:
        return fixedInk(FileKindInks::audio);
    case AttachmentFileType::DOCUMENT:
        break;
    }
    const QString ext = a.extension();
    if (ext == QLatin1String("pdf"))
        return fixedInk(FileKindInks::pdf);
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx"))
        return fixedInk(FileKindInks::text);
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
        return fixedInk(FileKindInks::sheet);
    if (ext == QLatin1String("ppt") || ext == QLatin1String("pptx"))
        return fixedInk(FileKindInks::slides);
    return ink(&AppTheme::txtMuted);
}

QWidget* attachmentDocIcon(const Attachment& a, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* col = card_parts::column(box, 4);
    col->addStretch(1);
    col->addWidget(card_parts::glyph(attachment_style::glyph(a), 24, attachmentInk(a)), 0, Qt::AlignHCenter);
    auto* ext = card_parts::label(a.extension().toUpper(), attachmentExt, ink(&AppTheme::txtSecondary), 1);
    ext->setAlignment(Qt::AlignHCenter);
    col->addWidget(ext);
    col->addStretch(1);
    return box;
}

} // namespace

namespace attachment_style {

QColor colour(const QWidget* context, const Attachment& attachment)
{
    return attachmentInk(attachment).resolve(context);
}

char32_t glyph(const Attachment& a)
{
    switch (a.fileType) {
    case AttachmentFileType::IMAGE:
        return 0xE0F6; // image
    case AttachmentFileType::VIDEO:
        return 0xE1A5; // video
    case AttachmentFileType::AUDIO:
        return 0xE122; // audio
    case AttachmentFileType::DOCUMENT:
        break;
    }
    const QString ext = a.extension();
    if (ext == QLatin1String("pdf") || ext == QLatin1String("doc") || ext == QLatin1String("docx"))
        return 0xE0CC; // text document
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx"))
        return 0xE326; // spreadsheet
    if (ext == QLatin1String("ppt") || ext == QLatin1String("pptx"))
        return 0xE4AE; // presentation
    return 0xE0C0; // generic file
}

} // namespace attachment_style

MessageAttachmentsView::MessageAttachmentsView(
    const QList<Attachment>& attachments, const QString& conversationId, QWidget* parent)
    : KitWidget(parent)
    , _attachments(attachments)
    , _conversationId(conversationId)
{
    if (attachments.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    if (attachments.size() == 1) {
        QBoxLayout* row = card_parts::row(this, 0);
        row->addStretch(1);
        row->addWidget(buildSingle(attachments.first()));
        return;
    }
    // The tiles wrap in a flow pushed to the right of the row.
    QBoxLayout* row = card_parts::row(this, 0);
    row->addStretch(1);
    auto* tiles = new QWidget(this);
    auto* tileFlow = new KitFlowLayout(tiles, px(8), px(8));
    for (const Attachment& a : attachments)
        tileFlow->addWidget(buildThumbnail(a));
    row->addWidget(tiles, 0);
}

QWidget* MessageAttachmentsView::buildSingle(const Attachment& a)
{
    const int index = int(_tiles.size());
    QWidget* tile = nullptr;
    if (a.fileType == AttachmentFileType::IMAGE) {
        auto* press = new CardPressable(PressableStyle { 12, {}, {}, 0, 0.04, 0 }, this);
        QBoxLayout* col = card_parts::column(press, 0);
        auto* picture = new RemotePicture(QSize(200, 200), 12, press);
        picture->setFallbackGlyph(attachment_style::glyph(a));
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setSource(a.url.value_or(QString()), a.localPath);
        col->addWidget(picture);
        tile = press;
        connect(press, &CardPressable::activated, this, [this, index] { openAttachment(index); });
    } else {
        auto* press = new CardPressable(
            PressableStyle { 10, ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 1, 0.04, 0 }, this);
        QBoxLayout* row = card_parts::row(press, px(10));
        row->setContentsMargins(px(12), px(10), px(14), px(10));
        row->addWidget(
            card_parts::glyph(attachment_style::glyph(a), 24, attachmentInk(a)), 0, Qt::AlignVCenter);
        auto* texts = new QWidget(press);
        texts->setAttribute(Qt::WA_TransparentForMouseEvents);
        QBoxLayout* col = card_parts::column(texts, px(2));
        col->addWidget(card_parts::label(a.fileName, attachmentName, ink(&AppTheme::txtPrimary), 1));
        col->addWidget(card_parts::label(a.formattedSize(), attachmentSize, ink(&AppTheme::txtSecondary), 1));
        texts->setMinimumWidth(px(120));
        texts->setMaximumWidth(px(260));
        row->addWidget(texts);
        tile = press;
        connect(press, &CardPressable::activated, this, [this, index] { openAttachment(index); });
    }
    tile->setCursor(Qt::PointingHandCursor);
    _tiles.append(tile);
    return tile;
}

QWidget* MessageAttachmentsView::buildThumbnail(const Attachment& a)
{
    const int index = int(_tiles.size());
    auto* press = new CardPressable(
        PressableStyle { 8, ink(&AppTheme::bgCard), ink(&AppTheme::bdrLight), 1, 0.04, 0 }, this);
    press->setFixedSize(px(80), px(80));
    QBoxLayout* col = card_parts::column(press, 0);
    if (a.fileType == AttachmentFileType::IMAGE) {
        auto* picture = new RemotePicture(QSize(80, 80), 8, press);
        picture->setFallbackGlyph(attachment_style::glyph(a));
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setSource(a.url.value_or(QString()), a.localPath);
        col->addWidget(picture);
    } else {
        col->addWidget(attachmentDocIcon(a, press));
    }
    press->setCursor(Qt::PointingHandCursor);
    press->setToolTip(a.fileName);
    connect(press, &CardPressable::activated, this, [this, index] { openAttachment(index); });
    _tiles.append(press);
    return press;
}

void MessageAttachmentsView::openAttachment(int index)
{
    if (index < 0 || index >= _attachments.size())
        return;
    const Attachment& a = _attachments.at(index);
    if (!a.url || a.url->isEmpty()) {
        Q_EMIT opened(index, OpenRoute::nothing);
        return;
    }
    if (tryOpenInPanel(a)) {
        Q_EMIT opened(index, OpenRoute::panel);
        return;
    }
    const bool launched = ChatCardIntents::instance().openExternal(QUrl(*a.url));
    Q_EMIT opened(index, launched ? OpenRoute::external : OpenRoute::nothing);
}

bool MessageAttachmentsView::tryOpenInPanel(const Attachment& a)
{
    if (!layout_breakpoint::isExpanded(this))
        return false;
    const std::optional<QString> format = documentFormatDetect(a.fileName);
    if (!format)
        return false;
    runDetached(doOpenInPanel(a, *format));
    return true;
}

QCoro::Task<> MessageAttachmentsView::doOpenInPanel(Attachment a, QString format)
{
    QPointer<MessageAttachmentsView> self(this);
    PanelOpenRequest request;
    request.url = a.url.value_or(QString());
    request.title = a.fileName;
    request.formatHint = format;
    request.backendArtifactId = a.id;
    request.openedFromConversationId = _conversationId;
    QString error;
    QString type;
    QString shown;
    try {
        co_await ArtifactPanelPort::instance().openFromUrl(request);
        co_return;
    } catch (const std::exception& e) {
        type = QStringLiteral("std::exception");
        error = QString::fromUtf8(e.what());
        shown = friendlyErrorMessage(std::current_exception());
    } catch (...) {
        type = QStringLiteral("unknown");
        error = describeException(std::current_exception());
        shown = friendlyErrorMessage(std::current_exception());
    }
    debugPrint(QStringLiteral("[DocPanel] attachment openFromUrl failed for ")
        + url_utils::loggable(QUrl(request.url)) + QStringLiteral(": ") + type + QStringLiteral(": ") + error
        + QLatin1Char('\n') + captureStackTrace());
    if (self && self->isVisible())
        showError(self, QStringLiteral("Could not open attachment"), shown);
}
