#include "ui/social/comment_tile.h"

#include "base/async.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/comment_reply_box.h"
#include "ui/social/social_avatar.h"
#include "ui/social/social_comment.h"
#include "ui/social/social_line_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

TextActionButtonStyle commentLinkStyle(const KitInk& colour)
{
    TextActionButtonStyle style;
    style.padding = KitInsets::symmetric(2, 2);
    style.label = TextSpec { 13, 600, 0.2, 1.3 };
    style.content = colour;
    return style;
}

} // namespace

CommentTile::CommentTile(Parameters parameters, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , _params(std::move(parameters))
    , _box(new CommentReplyBox(_params.onReply, this))
{
    _letter = commentInitial(_params.author);
    if (_params.timestamp && now)
        _age = formatAge(*_params.timestamp, now());

    auto row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 0, 0, 0, 20);
    Zoom::setSpacing(this, row, 12);
    auto avatar = new SocialAvatar(32, _letter, SocialAvatar::Fill::tertiary);
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto column = new QWidget;
    _column = new QVBoxLayout(column);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, _column, 6);
    row->addWidget(column, 1);

    auto header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    const QString author = _params.author.value_or(QString());
    if (!author.isEmpty()) {
        auto name = new SocialLineLabel(author, KitText::small.withWeight(600));
        name->setMaxLines(1);
        header->addWidget(name, 1);
    } else {
        header->addStretch(1);
    }
    if (!_age.isEmpty())
        header->addWidget(new SocialLineLabel(_age, KitText::captionLight, ink(&AppTheme::txtTertiary)));
    _column->addLayout(header);

    const TextSpec textSpec = KitText::small.withLineHeight(1.5).withItalic(_params.isHidden);
    _text = new KitLabel(
        _params.text, textSpec, _params.isHidden ? ink(&AppTheme::txtTertiary) : ink(&AppTheme::txtPrimary));
    _column->addWidget(_text);

    auto actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(column, actions, 16);
    if (_params.likeCount > 0) {
        auto likes = new QHBoxLayout;
        Zoom::setSpacing(column, likes, 4);
        likes->addWidget(new KitIconView(KitIcon::thumbsUp, 14, ink(&AppTheme::txtTertiary)));
        likes->addWidget(new SocialLineLabel(
            QString::number(_params.likeCount), KitText::captionLight, ink(&AppTheme::txtTertiary)));
        actions->addLayout(likes);
    }
    if (_box->canReply()) {
        _replyLink = new TextActionButton(
            _box->toggleLabel(), nullptr, commentLinkStyle(fixedInk(AppTheme::accent)));
        connect(_replyLink, &TextActionButton::activated, _box, &CommentReplyBox::toggle);
        actions->addWidget(_replyLink);
    }
    _hideLink = new TextActionButton(_params.isHidden ? QStringLiteral("Unhide") : QStringLiteral("Hide"),
        nullptr, commentLinkStyle(ink(&AppTheme::txtTertiary)));
    connect(_hideLink, &TextActionButton::activated, this, [this] {
        if (_params.onToggleHide)
            _params.onToggleHide();
    });
    actions->addWidget(_hideLink);
    _deleteLink = new TextActionButton(
        QStringLiteral("Delete"), nullptr, commentLinkStyle(fixedInk(AppTheme::errorRed)));
    connect(_deleteLink, &TextActionButton::activated, this, [this] {
        if (_params.onDelete)
            _params.onDelete();
    });
    actions->addWidget(_deleteLink);
    actions->addStretch(1);
    _column->addLayout(actions);

    connect(_box, &CommentReplyBox::changed, this, &CommentTile::syncReplyBox);
}

void CommentTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CommentTile::sendReply()
{
    if (_field)
        _box->setText(_field->text());
    runDetached(_box->send());
}

void CommentTile::syncReplyBox()
{
    if (_replyLink)
        _replyLink->setText(_box->toggleLabel());
    if (!_box->isOpen()) {
        if (_replyRow) {
            // The box holds the typed text: "Cancel" keeps it for the next opening.
            _replyRow->deleteLater();
            _replyRow = nullptr;
            _field = nullptr;
            _sendButton = nullptr;
            _sendingRing = nullptr;
        }
        return;
    }
    if (!_replyRow) {
        _replyRow = new QWidget;
        auto line = new QHBoxLayout(_replyRow);
        line->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(_replyRow, line, 8);
        _field = new ElegantTextField;
        _field->setHint(QStringLiteral("Write a reply..."));
        _field->setText(_box->text());
        connect(_field, &ElegantTextField::textChanged, _box, &CommentReplyBox::setText);
        connect(_field, &ElegantTextField::submitted, this, [this](const QString&) { sendReply(); });
        line->addWidget(_field, 1);
        auto send = new ElegantIconButton(KitIcon::send, QStringLiteral("Send"));
        send->setActiveColour(QColor::fromRgba(AppTheme::accent));
        send->setActive(true);
        send->setMinimumSize(ZoomScope::px(this, 36), ZoomScope::px(this, 36));
        connect(send, &ElegantIconButton::activated, this, &CommentTile::sendReply);
        _sendButton = send;
        line->addWidget(send);
        CircularLoaderStyle ringStyle;
        ringStyle.size = 18;
        _sendingRing = new CircularLoader(nullptr, ringStyle);
        line->addWidget(_sendingRing);
        _column->addWidget(_replyRow);
    }
    const bool sending = _box->isSending();
    if (!sending && _field->text() != _box->text())
        _field->setText(_box->text());
    _field->setEnabled(!sending);
    _sendButton->setVisible(!sending);
    _sendingRing->setVisible(sending);
}
