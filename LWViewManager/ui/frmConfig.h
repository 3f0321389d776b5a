#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSlider;

namespace LWViewManager {

// The settings page "Record Viewer": the colours of the data grids and of the auctions
// window, how often the auctions window recomputes its display and from how many bids an
// auction is hot. Loading reads every value; Save writes every one, in decimal.
class frmConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmConfig(QWidget* parent = nullptr);
    void LoadSettings();
    void Save();

    // The swatch's colour (a Windows colour number).
    quint32 SwatchColor(int swatch) const;
    int SwatchCount() const { return static_cast<int>(m_swatches.size()); }
    QAbstractButton* Swatch(int swatch) const { return m_swatches.value(swatch); }

private:
    void setSwatchColor(int swatch, quint32 color);
    void chooseColor(int swatch);
    void showSliderTexts();

    QList<QAbstractButton*> m_swatches; // in the order of the settings they show
    QList<quint32> m_colors;
    QSlider* m_refresh = nullptr;
    QSlider* m_hot = nullptr;
    QLabel* m_refreshText = nullptr;
    QLabel* m_hotText = nullptr;
};

} // namespace LWViewManager
