#include "ui/kit/elegant_text_field.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

QString ElegantTextField::digitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

// The editor is a child: it loses focus and finishes editing as it goes,
// after this part, which must not hear it or speak for it.
ElegantTextField::~ElegantTextField()
{
    const auto release = [this](QObject* editor) {
        if (editor) {
            editor->removeEventFilter(this);
            disconnect(editor, nullptr, this, nullptr);
        }
    };
    release(_line);
    release(_multi);
}

namespace {

// The editor is what takes the focus, so it carries the field's name (its
// label, else its hint) and what is said under it (the error, else the
// helper line) for assistive technology.
void nameEditor(
    QWidget* editor, const QString& label, const QString& hint, const QString& helper, const QString& error)
{
    if (!editor)
        return;
    const QString name = label.isEmpty() ? hint : label;
    if (editor->accessibleName() != name)
        editor->setAccessibleName(name);
    const QString description = error.isEmpty() ? helper : error;
    if (editor->accessibleDescription() != description)
        editor->setAccessibleDescription(description);
}

} // namespace

ElegantTextField::ElegantTextField(QWidget* parent, const TextFieldStyle& style)
    : KitWidget(parent)
    , _style(style)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    buildEditor();
}

void ElegantTextField::buildEditor()
{
    const QString current = text();
    delete _line;
    delete _multi;
    _line = nullptr;
    _multi = nullptr;
    if (isMultiLine()) {
        _multi = new QPlainTextEdit(this);
        _multi->setFrameShape(QFrame::NoFrame);
        _multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _multi->setTabChangesFocus(true);
        _multi->document()->setDocumentMargin(0);
        _multi->setPlainText(current);
        _multi->installEventFilter(this);
        connect(_multi, &QPlainTextEdit::textChanged, this, &ElegantTextField::onEdited);
        setFocusProxy(_multi);
    } else {
        _line = new QLineEdit(this);
        _line->setFrame(false);
        _line->setText(current);
        _line->installEventFilter(this);
        connect(_line, &QLineEdit::textChanged, this, &ElegantTextField::onEdited);
        connect(_line, &QLineEdit::returnPressed, this, [this] {
            validate();
            Q_EMIT submitted(text());
        });
        connect(_line, &QLineEdit::editingFinished, this, &ElegantTextField::editingFinished);
        setFocusProxy(_line);
    }
    setKeyboard(_keyboard);
    setMaxLength(_maxLength);
    setReadOnly(_readOnly);
    setHint(_hint);
    applyEditorLook();
    relayout();
}

QWidget* ElegantTextField::editor() const
{
    if (_line)
        return _line;
    return _multi;
}

QString ElegantTextField::text() const
{
    if (_line)
        return _line->text();
    if (_multi)
        return _multi->toPlainText();
    return {};
}

void ElegantTextField::setText(const QString& text)
{
    if (_line)
        _line->setText(text);
    else if (_multi)
        _multi->setPlainText(text);
}

void ElegantTextField::onEdited()
{
    if (_formatting)
        return;
    if (_formatter) {
        const QString raw = text();
        const QString formatted = _formatter(raw);
        if (formatted != raw) {
            _formatting = true;
            setText(formatted);
            if (_multi)
                _multi->moveCursor(QTextCursor::End);
            _formatting = false;
        }
    }
    if (_multi && _maxLength > 0 && _multi->toPlainText().size() > _maxLength) {
        _formatting = true;
        _multi->setPlainText(_multi->toPlainText().left(_maxLength));
        _multi->moveCursor(QTextCursor::End);
        _formatting = false;
    }
    if (!_error.isEmpty() && _validator)
        validate();
    if (_multi)
        relayout();
    Q_EMIT textChanged(text());
}

void ElegantTextField::setLabel(const QString& label)
{
    _label = label;
    setAccessibleName(label);
    relayout();
}

void ElegantTextField::setHint(const QString& hint)
{
    _hint = hint;
    if (_line)
        _line->setPlaceholderText(hint);
    if (_multi)
        _multi->setPlaceholderText(hint);
    nameEditor(editor(), _label, _hint, _helper, _error);
}

void ElegantTextField::setHelperText(const QString& helper)
{
    _helper = helper;
    relayout();
}

void ElegantTextField::setErrorText(const QString& error)
{
    if (_error == error)
        return;
    _error = error;
    relayout();
}

void ElegantTextField::setPrefixIcon(KitIcon icon)
{
    _prefix = icon;
    relayout();
}

void ElegantTextField::setPrefixText(const QString& prefix)
{
    if (_prefixText == prefix)
        return;
    _prefixText = prefix;
    relayout();
}

void ElegantTextField::setSuffix(QWidget* suffix)
{
    delete _suffix;
    _suffix = suffix;
    if (suffix) {
        suffix->setParent(this);
        suffix->show();
    }
    relayout();
}

void ElegantTextField::setPrefixWidget(QWidget* prefix)
{
    delete _prefixWidget;
    _prefixWidget = prefix;
    if (prefix) {
        prefix->setParent(this);
        prefix->show();
    }
    relayout();
}

void ElegantTextField::setLines(int minLines, int maxLines)
{
    _minLines = qMax(1, minLines);
    _maxLines = qMax(_minLines, maxLines);
    if (isMultiLine() != (_multi != nullptr))
        buildEditor();
    relayout();
}

void ElegantTextField::setMaxLength(int maxLength)
{
    _maxLength = qMax(0, maxLength);
    if (_line)
        _line->setMaxLength(_maxLength > 0 ? _maxLength : 32767);
}

void ElegantTextField::setKeyboard(Keyboard keyboard)
{
    _keyboard = keyboard;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboard) {
    case Keyboard::number:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case Keyboard::email:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case Keyboard::url:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    case Keyboard::phone:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case Keyboard::password:
        hints = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        break;
    default:
        break;
    }
    if (QWidget* e = editor())
        e->setInputMethodHints(hints);
    if (_line)
        _line->setEchoMode(keyboard == Keyboard::password ? QLineEdit::Password : QLineEdit::Normal);
}

void ElegantTextField::setReadOnly(bool readOnly)
{
    _readOnly = readOnly;
    if (_line)
        _line->setReadOnly(readOnly);
    if (_multi)
        _multi->setReadOnly(readOnly);
}

bool ElegantTextField::isEditorFocused() const
{
    QWidget* e = editor();
    return e && e->hasFocus();
}

QColor ElegantTextField::borderColour() const
{
    if (!isEnabled())
        return AppTheme::withAlpha(AppTheme::bdrLight(this), _style.disabledBorderAlpha);
    if (!_error.isEmpty())
        return QColor::fromRgba(AppTheme::errorRed);
    if (isEditorFocused())
        return QColor::fromRgba(AppTheme::accent);
    return AppTheme::bdrLight(this);
}

qreal ElegantTextField::borderWidth() const
{
    if (!isEnabled())
        return pxf(_style.disabledBorder);
    if (!_error.isEmpty() || isEditorFocused())
        return pxf(_style.activeBorder);
    return pxf(_style.idleBorder);
}

bool ElegantTextField::validate()
{
    if (!_validator) {
        return _error.isEmpty();
    }
    const std::optional<QString> error = _validator(text());
    setErrorText(error.value_or(QString()));
    return !error.has_value();
}

bool ElegantTextField::validateAll(QWidget* root)
{
    bool ok = true;
    if (!root)
        return ok;
    const auto fields = root->findChildren<ElegantTextField*>();
    for (ElegantTextField* f : fields)
        ok = f->validate() && ok;
    return ok;
}

void ElegantTextField::applyEditorLook()
{
    QWidget* e = editor();
    if (!e)
        return;
    e->setFont(KitPaint::font(this, _style.text));
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    const QColor ink = isEnabled() ? AppTheme::txtPrimary(this) : AppTheme::txtTertiary(this);
    pal.setColor(QPalette::Text, ink);
    pal.setColor(QPalette::WindowText, ink);
    pal.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(this));
    pal.setColor(QPalette::Highlight, AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.3));
    pal.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(this));
    e->setPalette(pal);
    e->setAutoFillBackground(false);
    if (_multi)
        _multi->viewport()->setAutoFillBackground(false);
}

qreal ElegantTextField::editorLines() const
{
    if (!_multi)
        return 1;
    // Visual lines of the text at the editor's width, held to the range.
    const QFontMetricsF fm(KitPaint::font(this, _style.text));
    const qreal width = qMax<qreal>(1, _multi->viewport()->width());
    int lines = 0;
    for (const QString& para : _multi->toPlainText().split(QLatin1Char('\n'))) {
        const qreal w = fm.horizontalAdvance(para);
        lines += qMax(1, int(std::ceil(w / width)));
    }
    return qBound(_minLines, lines, _maxLines);
}

qreal ElegantTextField::boxHeight() const
{
    const qreal lh = KitPaint::lineHeight(this, _style.text);
    return pxf(_style.contentPadding.vertical()) + lh * editorLines();
}

QRectF ElegantTextField::boxRect() const
{
    qreal top = 0;
    if (!_label.isEmpty())
        top = KitPaint::lineHeight(this, _style.label) + pxf(_style.labelGap);
    return QRectF(0, top, width(), boxHeight());
}

QSize ElegantTextField::sizeHint() const
{
    qreal h = boxHeight();
    if (!_label.isEmpty())
        h += KitPaint::lineHeight(this, _style.label) + pxf(_style.labelGap);
    const QString note = _error.isEmpty() ? _helper : _error;
    if (!note.isEmpty())
        h += pxf(_style.noteGap)
            + KitPaint::measureText(this, _style.note, note, qMax(width(), px(240))).height();
    return { px(280), int(std::ceil(h)) };
}

QSize ElegantTextField::minimumSizeHint() const
{
    return { px(80), sizeHint().height() };
}

void ElegantTextField::relayout()
{
    nameEditor(editor(), _label, _hint, _helper, _error);
    const QRectF box = boxRect();
    qreal left = box.left() + pxf(_style.contentPadding.left);
    const qreal lineTop = box.top() + pxf(_style.contentPadding.top);
    if (_prefixWidget) {
        const QSize s = _prefixWidget->sizeHint().expandedTo(_prefixWidget->minimumSize());
        const qreal lh = KitPaint::lineHeight(this, _style.text);
        _prefixWidget->setGeometry(int(left), int(lineTop + (lh - s.height()) / 2.0), s.width(), s.height());
        left += s.width() + pxf(_style.prefixGap);
    } else if (_prefix != KitIcon::none) {
        left += pxf(_style.prefixIcon + _style.prefixGap);
    }
    if (!_prefixText.isEmpty())
        left += KitPaint::textWidth(this, _style.text, _prefixText);
    qreal right = box.right() - pxf(_style.contentPadding.right);
    if (_suffix) {
        const QSize s = _suffix->sizeHint();
        _suffix->setGeometry(
            int(right - s.width()), int(box.center().y() - s.height() / 2.0), s.width(), s.height());
        right -= s.width() + pxf(8);
    }
    const qreal lh = KitPaint::lineHeight(this, _style.text);
    const QRectF editorRect(
        left, box.top() + pxf(_style.contentPadding.top), qMax<qreal>(0, right - left), lh * editorLines());
    if (QWidget* e = editor())
        e->setGeometry(editorRect.toAlignedRect());
    updateGeometry();
    update();
}

void ElegantTextField::resizeEvent(QResizeEvent*)
{
    relayout();
}

void ElegantTextField::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    if (_autofocus && !_autofocused) {
        _autofocused = true;
        if (QWidget* e = editor())
            e->setFocus(Qt::OtherFocusReason);
    }
}

void ElegantTextField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        applyEditorLook();
    KitWidget::changeEvent(event);
}

bool ElegantTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusOut)
            Q_EMIT editingFinished();
        update();
    }
    return KitWidget::eventFilter(watched, event);
}

void ElegantTextField::setFieldStyle(const TextFieldStyle& style)
{
    _style = style;
    applyEditorLook();
    relayout();
    invalidatePaintCache();
    updateGeometry();
    update();
}

void ElegantTextField::zoomChanged()
{
    applyEditorLook();
    relayout();
    KitWidget::zoomChanged();
}

void ElegantTextField::themeChanged()
{
    applyEditorLook();
    update();
}

void ElegantTextField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = isEditorFocused();
    if (!_label.isEmpty())
        KitPaint::drawText(p, this, _style.label, _label, QPointF(0, 0), width(),
            focused && _error.isEmpty() ? QColor::fromRgba(AppTheme::accent) : AppTheme::txtSecondary(this),
            1);
    const QRectF box = boxRect();
    const qreal bw = borderWidth();
    const QRectF inner = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    if (bw > 0)
        p.setPen(QPen(borderColour(), bw));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(_style.fill.isNull() ? AppTheme::bgCard(this) : _style.fill.resolve(this));
    p.drawPath(KitPaint::roundedRect(inner, pxf(_style.radius)));
    if (_prefix != KitIcon::none && !_prefixWidget) {
        const qreal s = pxf(_style.prefixIcon);
        const qreal lh = KitPaint::lineHeight(this, _style.text);
        const qreal top = box.top() + pxf(_style.contentPadding.top) + (lh - s) / 2;
        KitIcons::paint(p, QRectF(box.left() + pxf(_style.contentPadding.left), top, s, s), _prefix,
            AppTheme::txtSecondary(this));
    }
    if (!_prefixText.isEmpty()) {
        qreal left = box.left() + pxf(_style.contentPadding.left);
        if (_prefixWidget)
            left += _prefixWidget->width() + pxf(_style.prefixGap);
        else if (_prefix != KitIcon::none)
            left += pxf(_style.prefixIcon + _style.prefixGap);
        // The line editor draws its text a little in from its left edge:
        // the prefix ends right where the typed text begins.
        const qreal inset = _line ? 2 : 0;
        KitPaint::drawText(p, this, _style.text, _prefixText,
            QPointF(left + inset, box.top() + pxf(_style.contentPadding.top)),
            KitPaint::textWidth(this, _style.text, _prefixText) + 1, AppTheme::txtTertiary(this), 1);
    }
    const bool isError = !_error.isEmpty();
    const QString note = isError ? _error : _helper;
    if (!note.isEmpty())
        KitPaint::drawText(p, this, _style.note, note, QPointF(0, box.bottom() + pxf(_style.noteGap)),
            width(), isError ? QColor::fromRgba(AppTheme::errorRed) : AppTheme::txtTertiary(this));
}
