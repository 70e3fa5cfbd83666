#pragma once

#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/custom_connector_picker.h"
#include "ui/kit/kit_icons.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;

// "Connect your own": one card per access style, then the saved custom
// systems, each opening what it feeds or removed. Closes with true when a
// wizard it opened closed with true; otherwise leaves with no value.
class CustomConnectorPickerPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomConnectorPickerPage(ConnectorSetupServices services = {}, QWidget* parent = nullptr);

    CustomConnectorPickerViewModel* viewModel() const { return _model; }
    // The style cards in the order of the styles; a tap on one runs its action.
    QList<QWidget*> styleCards() const { return _cards; }
    // The saved-systems section (label, spinner or rows).
    QWidget* savedSection() const { return _saved; }
    QWidget* savedSpinner() const { return _spinner; }
    QList<QWidget*> savedRows() const { return _rows; }
    // Columns the style cards stand in now.
    int cardColumns() const { return _columns; }

    // Runs the action of the style card at `index` (what a tap does).
    void tapStyle(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildStyleCard(const CustomAuthStyle& style, KitIcon icon, int index, bool dense);
    QWidget* buildSavedRow(const OAuthConnection& record);
    void layoutCards();
    void render();

    CustomConnectorPickerViewModel* _model = nullptr;
    QList<CustomAuthStyle> _styles;
    QWidget* _cardBox = nullptr;
    QGridLayout* _grid = nullptr;
    QList<QWidget*> _cards;
    int _columns = 0;
    QWidget* _saved = nullptr;
    QVBoxLayout* _savedRowsLayout = nullptr;
    QWidget* _spinner = nullptr;
    QList<QWidget*> _rows;
};
