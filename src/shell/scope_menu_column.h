#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ScopeContextViewModel;
class QVBoxLayout;

// The middle column of the shell's scope mode: 280 pixels on the sidebar
// background with a right border, listing "Everything you run" and the
// leader's operated subjects grouped by category (captions only when there
// are two or more groups), each group closed by its add row. A tap writes
// the choice to the scope notifier; the column rebuilds whenever the
// notifier changes. The add rows open the page where subjects are managed.
class ScopeMenuColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 280;

    // `scope`: the notifier to follow (null: the application's).
    explicit ScopeMenuColumn(ScopeContextViewModel* scope = nullptr, QWidget* parent = nullptr);

    // Where the add rows go; by default the router showing the column.
    using Navigate = std::function<void(const QString& location)>;
    void setNavigate(Navigate navigate) { _navigate = std::move(navigate); }

    QWidget* content() const { return _content; }
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void go(const QString& location);

    QPointer<ScopeContextViewModel> _scope;
    Navigate _navigate;
    QWidget* _content = nullptr;
    QVBoxLayout* _list = nullptr;
};
