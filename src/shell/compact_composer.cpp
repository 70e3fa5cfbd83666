#include "shell/compact_composer.h"

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

CompactComposer::CompactComposer(const QString& hint, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, sideInset, 8, sideInset, 12);
    Zoom::setSpacing(this, row, 8);
    _field = new ElegantTextField(this);
    _field->setHint(hint);
    row->addWidget(_field, 1);
    _send = new ElegantIconButton(KitIcon::send, QStringLiteral("Send"), this);
    row->addWidget(_send);
    connect(_field, &ElegantTextField::submitted, this, [this] { requestSend(); });
    connect(_send, &ElegantIconButton::activated, this, &CompactComposer::requestSend);
}

QString CompactComposer::text() const
{
    return _field->text();
}

void CompactComposer::setText(const QString& text)
{
    _field->setText(text);
}

void CompactComposer::clear()
{
    _field->setText(QString());
}

void CompactComposer::focusInput()
{
    if (QWidget* editor = _field->editor())
        editor->setFocus(Qt::OtherFocusReason);
}

void CompactComposer::setBusy(bool sending, bool streaming)
{
    _sending = sending;
    _streaming = streaming;
    _send->setEnabled(!sending);
}

void CompactComposer::requestSend()
{
    if (_sending)
        return;
    Q_EMIT sendRequested(text(), _attachments);
}
