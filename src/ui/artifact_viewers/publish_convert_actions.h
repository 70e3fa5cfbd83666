#pragma once

#include "data/artifacts/publish_request.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/overlay_result.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CircularLoader;
class ElegantIconButton;
class ElegantTextField;
class KitIconView;
class KitLabel;
class PrimaryButton;
class QVBoxLayout;
class SagaReviewRowCheckbox;
class TextActionButton;

struct PublishSubmission {
    QStringList platforms;
    QString note;
};

// "Where should this go?": the platforms the kind offers (only connected
// ones can be ticked, in the order ticked) and an optional note.
class PublishSheetBody : public QWidget {
    Q_OBJECT
public:
    PublishSheetBody(
        PublishArtifactKind kind, OverlayCloser<PublishSubmission> closer, QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    const QStringList& selected() const { return _selected; }
    void toggle(const QString& platform);
    bool isConnected(const QString& platform) const { return _connected.value(platform, false); }
    QWidget* row(const QString& platform) const { return _rowWidgets.value(platform); }
    ElegantTextField* noteField() const { return _note; }
    PrimaryButton* publishButton() const { return _publish; }
    void submit();

private:
    // The rows (skeletons while loading); syncRows then shows the choice.
    void rebuildRows();
    void syncRows();

    PublishArtifactKind _kind;
    OverlayCloser<PublishSubmission> _closer;
    bool _loading = true;
    QHash<QString, bool> _connected;
    QStringList _selected;
    QVBoxLayout* _rows = nullptr;
    QHash<QString, QWidget*> _rowWidgets;
    QHash<QString, SagaReviewRowCheckbox*> _boxes;
    QHash<QString, KitLabel*> _names;
    ElegantTextField* _note = nullptr;
    PrimaryButton* _publish = nullptr;
};

// The header's "Publish" button: asks the assistant, in the conversation
// the artifact belongs to, to draft posts for the chosen platforms. It
// publishes nothing itself.
class PublishHeaderAction : public QWidget {
    Q_OBJECT
public:
    PublishHeaderAction(std::optional<QString> backendArtifactId, std::optional<QString> conversationId,
        PublishArtifactKind kind, std::function<QString()> fingerprint, qreal iconSize = 18,
        QWidget* parent = nullptr);

    ElegantIconButton* button() const { return _button; }
    // Sends the message for `submission` (what the sheet closes with).
    void send(const PublishSubmission& submission);

private:
    void press();

    std::optional<QString> _backendArtifactId;
    std::optional<QString> _conversationId;
    PublishArtifactKind _kind;
    std::function<QString()> _fingerprint;
    ElegantIconButton* _button = nullptr;
};

struct ConvertSubmission {
    ConvertTarget target = ConvertTarget::illustration;
    std::optional<QString> chapter;
};

// The scope of a conversion: a box with "Whole document" or the chosen
// chapter on one line, cut with an ellipsis, and a chevron at its right.
class ConvertScopeSelector : public KitWidget {
    Q_OBJECT
public:
    explicit ConvertScopeSelector(QWidget* parent = nullptr);
    QString text() const { return _text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void clicked() override { Q_EMIT activated(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};

// What a target row changes when it is chosen.
struct ConvertTargetParts {
    QWidget* mark = nullptr;
    KitIconView* glyph = nullptr;
    KitLabel* label = nullptr;
};

// "What should I make from this?": the three targets and, for a document
// with chapters, the scope (the whole document or one chapter).
class ConvertSheetBody : public QWidget {
    Q_OBJECT
public:
    ConvertSheetBody(
        QStringList chapters, OverlayCloser<ConvertSubmission> closer, QWidget* parent = nullptr);

    ConvertTarget target() const { return _target; }
    const std::optional<QString>& chapter() const { return _chapter; }
    void setTarget(ConvertTarget target);
    void setChapter(std::optional<QString> chapter);
    ConvertScopeSelector* scopeButton() const { return _scope; }
    void submit();

private:
    void sync();
    void openScopeMenu();

    QStringList _chapters;
    OverlayCloser<ConvertSubmission> _closer;
    ConvertTarget _target = ConvertTarget::illustration;
    std::optional<QString> _chapter;
    QHash<int, QWidget*> _targetRows;
    QHash<int, ConvertTargetParts> _targetParts;
    ConvertScopeSelector* _scope = nullptr;
};

// The header's "Convert to…" button for a markdown document.
class ConvertHeaderAction : public QWidget {
    Q_OBJECT
public:
    ConvertHeaderAction(std::optional<QString> backendArtifactId, std::optional<QString> conversationId,
        std::function<QString()> markdown, std::function<QString()> fingerprint, qreal iconSize = 18,
        QWidget* parent = nullptr);

    ElegantIconButton* button() const { return _button; }
    void send(const ConvertSubmission& submission);

private:
    void press();

    std::optional<QString> _backendArtifactId;
    std::optional<QString> _conversationId;
    std::function<QString()> _markdown;
    std::function<QString()> _fingerprint;
    ElegantIconButton* _button = nullptr;
};

// The header's "Render video" for a markdown document: asks the assistant,
// in the document's own conversation, to turn the open script into a
// narrated motion graphics video. While the request is on its way a
// spinner takes the button's place.
class RenderVideoHeaderAction : public QWidget {
    Q_OBJECT
public:
    RenderVideoHeaderAction(std::optional<QString> backendArtifactId, std::optional<QString> conversationId,
        std::function<QString()> markdown, std::function<QString()> fingerprint, qreal iconSize = 18,
        QWidget* parent = nullptr);

    ElegantIconButton* button() const { return _button; }
    bool isSending() const { return _sending; }
    // What a press does: refuses an empty script with a toast, else sends.
    void render();

private:
    void setSending(bool sending);

    std::optional<QString> _backendArtifactId;
    std::optional<QString> _conversationId;
    std::function<QString()> _markdown;
    std::function<QString()> _fingerprint;
    ElegantIconButton* _button = nullptr;
    CircularLoader* _spinner = nullptr;
    bool _sending = false;
};
