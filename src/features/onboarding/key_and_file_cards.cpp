#include "features/onboarding/key_and_file_cards.h"

#include "base/async.h"
#include "features/onboarding/choice_cards.h"
#include "platform/platform_folders.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using choice_cards::bareColumn;
using choice_cards::configText;

// ---------------------------------------------------------------- key

QString ApiKeyPasteCard::headingFor(const Json& config)
{
    const QString question = configText(config, "question");
    if (!question.isEmpty())
        return question;
    const QString provider = configText(config, "providerLabel");
    return provider.isEmpty() ? QString() : QStringLiteral("Connect ") + provider;
}

ApiKeyPasteCard::ApiKeyPasteCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
{
    setObjectName(QStringLiteral("api-key-paste-card"));
    OnboardingCardFrame::Options options;
    options.heading = headingFor(_descriptor.config);
    options.rationale = configText(_descriptor.config, "rationale");
    options.primaryText = QStringLiteral("Save");
    _frame = new OnboardingCardFrame(options, this);
    _frame->headingLabel()->setVisible(!options.heading.isEmpty());
    bareColumn(this)->addWidget(_frame);

    auto* row = new QWidget(_frame);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, line, 8);
    _field = new ElegantTextField(row);
    _field->setObjectName(QStringLiteral("api-key-field"));
    const QString placeholder = configText(_descriptor.config, "placeholder");
    _field->setHint(placeholder.isEmpty() ? QStringLiteral("Paste your API key") : placeholder);
    line->addWidget(_field, 1);
    _reveal = new ElegantIconButton(KitIcon::keyRound, QStringLiteral("Reveal"), row);
    _reveal->setObjectName(QStringLiteral("api-key-reveal-toggle"));
    line->addWidget(_reveal);
    auto* paste = new ElegantIconButton(KitIcon::clipboardCheck, QStringLiteral("Paste from clipboard"), row);
    paste->setObjectName(QStringLiteral("api-key-paste"));
    line->addWidget(paste);
    _frame->setContent(row);

    connect(_reveal, &ElegantIconButton::activated, this, &ApiKeyPasteCard::toggleReveal);
    connect(paste, &ElegantIconButton::activated, this, [this] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        pasteText(clipboard ? clipboard->text() : QString());
    });
    connect(_field, &ElegantTextField::textChanged, this, &ApiKeyPasteCard::refresh);
    connect(_frame, &OnboardingCardFrame::primaryActivated, this, &ApiKeyPasteCard::save);
    applyMask();
    refresh();
}

ApiKeyPasteCard::~ApiKeyPasteCard()
{
    // The key is kept nowhere once the card goes.
    _field->setText(QString());
}

void ApiKeyPasteCard::applyMask()
{
    _field->setKeyboard(_revealed ? ElegantTextField::Keyboard::text : ElegantTextField::Keyboard::password);
    // Never suggestions, never autocorrection, masked or not.
    if (QWidget* editor = _field->editor())
        editor->setInputMethodHints(
            Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    _reveal->setToolTip(_revealed ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
}

void ApiKeyPasteCard::toggleReveal()
{
    _revealed = !_revealed;
    applyMask();
}

void ApiKeyPasteCard::pasteText(const QString& clipboard)
{
    const QString text = clipboard.trimmed();
    if (text.isEmpty())
        return;
    _field->setText(text);
    refresh();
}

void ApiKeyPasteCard::save()
{
    const QString key = _field->text().trimmed();
    if (key.isEmpty() || !_onCommit)
        return;
    SubstepResult result;
    result.editedOutputs = Json { { "apiKey", json::toStd(key) } };
    _onCommit(result);
}

void ApiKeyPasteCard::refresh()
{
    _frame->setPrimaryEnabled(!_field->text().trimmed().isEmpty());
}

// ---------------------------------------------------------------- file

namespace {

QCoro::Task<std::optional<PickedFileHandle>> systemPicker(QStringList formats)
{
    QString filter;
    if (!formats.isEmpty()) {
        QStringList patterns;
        for (const QString& format : formats) {
            QString extension = format.trimmed();
            if (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            if (!extension.isEmpty())
                patterns << QStringLiteral("*.") + extension;
        }
        filter = QStringLiteral("Accepted files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    const QString path = QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("Choose a file"), FileUploadCard::startFolder(), filter);
    if (path.isEmpty())
        co_return std::nullopt;
    const QFileInfo info(path);
    co_return PickedFileHandle { info.fileName(), info.size() };
}

} // namespace

QString FileUploadCard::startFolder()
{
    return PlatformFolders::documents();
}

QString FileUploadCard::humanSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return QString::number(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

FileUploadCard::FileUploadCard(
    SubstepDescriptor descriptor, SubstepCommit onCommit, Picker picker, QWidget* parent)
    : QWidget(parent)
    , _descriptor(std::move(descriptor))
    , _onCommit(std::move(onCommit))
    , _picker(picker ? std::move(picker) : Picker(systemPicker))
{
    setObjectName(QStringLiteral("file-upload-card"));
    if (const Json* formats = json::find(_descriptor.config, "acceptedFormats");
        formats && formats->is_array()) {
        for (const Json& format : *formats) {
            if (format.is_string())
                _formats << json::toQString(format.get<std::string>());
        }
    }
    OnboardingCardFrame::Options options;
    options.heading = configText(_descriptor.config, "question");
    options.rationale = configText(_descriptor.config, "rationale");
    options.primaryText = QStringLiteral("Continue");
    _frame = new OnboardingCardFrame(options, this);
    _frame->headingLabel()->setVisible(!options.heading.isEmpty());
    bareColumn(this)->addWidget(_frame);

    _area = new QWidget(_frame);
    _area->setObjectName(QStringLiteral("file-upload-drop-target"));
    _area->setCursor(Qt::PointingHandCursor);
    // A Tab stop that Space, Return and Enter open as a click does.
    _area->setFocusPolicy(Qt::StrongFocus);
    _area->installEventFilter(this);
    auto* line = new QHBoxLayout(_area);
    Zoom::setMargins(_area, line, 16, 14, 16, 14);
    Zoom::setSpacing(_area, line, 12);
    _icon = new KitIconView(KitIcon::upload, 22, ink(&AppTheme::txtSecondary), _area);
    line->addWidget(_icon);
    auto* texts = new QVBoxLayout;
    _line1 = new KitLabel(QString(), KitText::subtitle, ink(&AppTheme::txtPrimary), _area);
    _line1->setMaxLines(1);
    _line2 = new KitLabel(QString(), KitText::captionLight, ink(&AppTheme::txtSecondary), _area);
    texts->addWidget(_line1);
    texts->addWidget(_line2);
    line->addLayout(texts, 1);
    auto* change = new TextActionButton(QStringLiteral("Change"), _area);
    change->setObjectName(QStringLiteral("file-upload-clear"));
    _change = change;
    line->addWidget(change);
    connect(change, &TextActionButton::activated, this, &FileUploadCard::clearChoice);
    _frame->setContent(_area);
    if (!_formats.isEmpty())
        _frame->setContent(
            new KitLabel(QStringLiteral("Accepted formats: ") + _formats.join(QStringLiteral(", ")),
                KitText::captionLight, ink(&AppTheme::txtSecondary)));
    connect(_frame, &OnboardingCardFrame::primaryActivated, this, &FileUploadCard::proceed);
    refresh();
}

bool FileUploadCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _area)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        pick();
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()
            && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            pick();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The file dialog takes the window's focus and gives it back: the
        // ring comes back with it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            _areaKeyboardFocus = event->type() == QEvent::FocusIn && KitFocus::fromKeyboard(reason);
        _area->update();
        break;
    }
    case QEvent::Paint: {
        QPainter painter(_area);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor frame
            = _chosen ? AppTheme::withAlpha(AppTheme::reviewIndigo(this), 0.32) : AppTheme::bdrMedium(this);
        painter.setPen(QPen(frame, 1));
        painter.setBrush(AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 10);
        painter.drawRoundedRect(QRectF(_area->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (_areaKeyboardFocus && _area->hasFocus())
            KitPaint::focusRing(painter, _area, QRectF(_area->rect()), radius);
        return false;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FileUploadCard::pick()
{
    if (_picking)
        return;
    _picking = true;
    _frame->setError(QString());
    refresh();
    runDetached(doPick());
}

QCoro::Task<> FileUploadCard::doPick()
{
    QPointer<FileUploadCard> guard(this);
    const Picker picker = _picker;
    const QStringList formats = _formats;
    std::optional<PickedFileHandle> picked;
    bool failed = false;
    try {
        picked = co_await picker(formats);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    _picking = false;
    if (failed)
        _frame->setError(QStringLiteral("Could not open the file picker. Try again."));
    else
        _chosen = picked; // a cancel drops an earlier choice too
    refresh();
}

void FileUploadCard::clearChoice()
{
    // "Change" hides with the file: its focus goes to the area it stood in,
    // which now invites a new choice.
    if (_change->hasFocus())
        _area->setFocus(Qt::TabFocusReason);
    _chosen.reset();
    refresh();
}

void FileUploadCard::proceed()
{
    if (!_chosen || !_onCommit)
        return;
    SubstepResult result;
    // The name and size only: the local path says nothing the server may
    // read, and no content is sent.
    result.editedOutputs = Json { { "fileName", json::toStd(_chosen->fileName) }, { "size", _chosen->size } };
    _onCommit(result);
}

void FileUploadCard::refresh()
{
    if (_chosen) {
        _line1->setText(_chosen->fileName);
        _line2->setText(humanSize(_chosen->size));
    } else {
        _line1->setText(
            _picking ? QStringLiteral("Opening file picker…") : QStringLiteral("Tap to choose a file"));
        _line2->setText(QStringLiteral("Drag and drop also works in your OS file dialog."));
    }
    // The indigo of the theme: the deep one of the light theme is lightened on the dark card.
    _icon->setInk(_chosen ? ink(&AppTheme::reviewIndigo) : ink(&AppTheme::txtSecondary));
    _change->setVisible(_chosen.has_value());
    _frame->setPrimaryEnabled(_chosen.has_value());
    _area->update();
}

void registerKeyAndFileCards(SubstepRendererRegistry& registry)
{
    registry.registerBuilder(SubstepAnswerType::apiKeyPaste,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new ApiKeyPasteCard(descriptor, std::move(onCommit), parent);
        });
    registry.registerBuilder(SubstepAnswerType::fileUpload,
        [](QWidget* parent, const SubstepDescriptor& descriptor, SubstepCommit onCommit) -> QWidget* {
            return new FileUploadCard(descriptor, std::move(onCommit), {}, parent);
        });
}
