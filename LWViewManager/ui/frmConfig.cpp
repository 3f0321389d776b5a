/*
 * Builds a settings page of colour swatches and two sliders, and loads and stores their values as
 * settings. The constructor makes one group box per control array, then one button and label per
 * kSwatches entry. It appends each button and colour to m_swatches and m_colors, so position i in
 * both lists is entry i of kSwatches. LoadSettings and Save walk that shared index to read or
 * write each entry's key. A click on a swatch changes only m_colors and the button's look until
 * Save runs. Each slider's label follows its value through showSliderTexts.
 */
#include "LWViewManager/ui/frmConfig.h"

#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ui/VbColors.h"
#include "platform/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace LWViewManager {
namespace {

// array and index together name the button: picAWColor and 2 give picAWColor2. key is the setting
// read and written for that swatch.
struct SwatchDef {
    const char* array; // the control array's name
    int index;
    const char* label;
    const settings::Key* key;
};

// In the order Save writes them.
const SwatchDef kSwatches[] = {
    {"picAucTableColors", 0, "Even BackColor", &settings::AucEvenColor},
    {"picAucTableColors", 1, "Odd BackColor", &settings::AucOddColor},
    {"picAucTableColors", 2, "Auction Completed", &settings::Completed},
    {"picAucTableColors", 3, "Auction Nearly Completed", &settings::NearlyCompleted},
    {"picAucTableColors", 4, "Auction Completed Today", &settings::CompletedToday},
    {"picAucTableColors", 5, "Standard Auction Color", &settings::StandardColor},
    {"picTableColors", 0, "Even BackColor", &settings::EvenColor},
    {"picTableColors", 1, "Odd BackColor", &settings::OddColor},
    {"picSnipeTableColor", 0, "Cancelled Snipe", &settings::SnipeCancelColor},
    {"picSnipeTableColor", 1, "Watching Snipe", &settings::SnipeWatchColor},
    {"picSnipeTableColor", 2, "Failed Snipe", &settings::SnipeFailedColor},
    {"picSnipeTableColor", 3, "Successful Snipe", &settings::SnipeSuccessColor},
    {"picAWColor", 0, "Completed Auction", &settings::AWCompletedColor},
    {"picAWColor", 1, "Nearly Completed Auction", &settings::AWNearlyCompletedColor},
    {"picAWColor", 2, "Auction Ending Today", &settings::AWTodayCompletedColor},
    {"picAWColor", 3, "Standard Auction Color", &settings::AWStandardColor},
    {"picAWBackColor", 0, "Auction Window", &settings::AucBackColor},
    {"picAWBackColor", 1, "Snipe Window", &settings::SniBackColor},
};

// Integer division gives 17, so each swatch button is fixed at 17 by 17 pixels.
constexpr int kSwatchPixels = 255 / 15;
constexpr int kSwatchSpacing = 1;

} // namespace

frmConfig::frmConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    // Maps each array name to the layout its swatch rows go into. Every array used in kSwatches
    // needs an entry in colourFrames, since QHash::value gives null for an unknown name.
    QHash<QString, QVBoxLayout*> frames;
    auto frame = [&](const char* caption) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        auto* rows = new QVBoxLayout(box);
        rows->setSpacing(kSwatchSpacing);
        return std::make_pair(box, rows);
    };
    const struct {
        const char* array;
        const char* caption;
    } colourFrames[] = {{"picAWColor", "Auction and Snipe Window"},
                        {"picSnipeTableColor", "Snipe Tables"},
                        {"picAWBackColor", "Auction Window Backgrounds"},
                        {"picAucTableColors", "Auction Tables"},
                        {"picTableColors", "Standard Tables"}};
    QHash<QString, QGroupBox*> boxes;
    for (const auto& f : colourFrames) {
        auto [box, rows] = frame(f.caption);
        boxes.insert(QString::fromLatin1(f.array), box);
        frames.insert(QString::fromLatin1(f.array), rows);
    }
    for (const SwatchDef& def : kSwatches) {
        auto* row = new QHBoxLayout;
        auto* swatch = new QToolButton(this);
        swatch->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(def.array)).arg(def.index));
        swatch->setFixedSize(kSwatchPixels, kSwatchPixels);
        swatch->setAutoRaise(false);
        auto* label = new QLabel(QString::fromLatin1(def.label), this);
        row->addWidget(swatch);
        row->addWidget(label, 1);
        frames.value(QString::fromLatin1(def.array))->addLayout(row);
        // Taken before the append, so i is the new button's position in m_swatches and m_colors,
        // matching its kSwatches entry.
        const int i = static_cast<int>(m_swatches.size());
        connect(swatch, &QToolButton::clicked, this, [this, i] { chooseColor(i); });
        m_swatches << swatch;
        // 0 holds the place until LoadSettings sets the stored colour.
        m_colors << 0;
    }

    auto slider = [this](const char* name, int min, int max, int page, int tick) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        s->setSingleStep(1);
        s->setPageStep(page);
        s->setTickInterval(tick);
        s->setTickPosition(QSlider::TicksBelow);
        return s;
    };
    // Refresh runs from 0 to 30 seconds with a tick every 3, and 0 means no refresh. The hot
    // threshold runs from 1 to 50 bids.
    m_refresh = slider("sldRefreshAucs", 0, 30, 5, 3);
    m_hot = slider("sldHotAuctions", 1, 50, 5, 5);
    m_refreshText = new QLabel(this);
    m_refreshText->setObjectName(QStringLiteral("lblRefreshAucs"));
    m_hotText = new QLabel(this);
    m_hotText->setObjectName(QStringLiteral("lblHot"));
    auto [refreshBox, refreshRows] = frame("Refresh Auction Window");
    refreshRows->addWidget(m_refresh);
    refreshRows->addWidget(m_refreshText);
    auto [hotBox, hotRows] = frame("Hot Auctions");
    hotRows->addWidget(m_hot);
    hotRows->addWidget(m_hotText);
    connect(m_refresh, &QSlider::valueChanged, this, &frmConfig::showSliderTexts);
    connect(m_hot, &QSlider::valueChanged, this, &frmConfig::showSliderTexts);

    // Placement is set here, not by the order of colourFrames: three colour boxes go on the left,
    // and two more plus the sliders go on the right.
    auto* left = new QVBoxLayout;
    left->addWidget(boxes.value(QStringLiteral("picAWColor")));
    left->addWidget(boxes.value(QStringLiteral("picSnipeTableColor")));
    left->addWidget(boxes.value(QStringLiteral("picAWBackColor")));
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(boxes.value(QStringLiteral("picAucTableColors")));
    right->addWidget(boxes.value(QStringLiteral("picTableColors")));
    right->addWidget(refreshBox);
    right->addWidget(hotBox);
    right->addStretch();
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right);
}

void frmConfig::LoadSettings() {
    for (int i = 0; i < SwatchCount(); ++i)
        setSwatchColor(i, settings::ReadColor(*kSwatches[i].key));
    m_refresh->setValue(settings::ReadInt(settings::AWTimer));
    m_hot->setValue(settings::ReadInt(settings::HotAuctions));
    // Needed even though setValue emits valueChanged. A stored value equal to the slider's start,
    // such as 0 for refresh or 1 for hot, emits nothing and would leave the label empty.
    showSliderTexts();
}

void frmConfig::Save() {
    for (int i = 0; i < SwatchCount(); ++i)
        settings::Write(*kSwatches[i].key, QString::number(m_colors[i]));
    settings::Write(settings::AWTimer, QString::number(m_refresh->value()));
    settings::Write(settings::HotAuctions, QString::number(m_hot->value()));
}

// QList::value gives 0 for a swatch index out of range instead of failing.
quint32 frmConfig::SwatchColor(int swatch) const { return m_colors.value(swatch); }

void frmConfig::setSwatchColor(int swatch, quint32 color) {
    // Unlike SwatchColor, this indexes directly, so swatch must be a valid position.
    m_colors[swatch] = color;
    m_swatches[swatch]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black;").arg(FromVbColor(color).name()));
}

void frmConfig::chooseColor(int swatch) {
    // A cancelled prompt gives no value and the swatch keeps its colour. A chosen RGB goes through
    // ToVbColor before it is stored, so m_colors always holds the same form LoadSettings put
    // there.
    const std::optional<quint32> rgb = lw::Prompter::instance().chooseColor(0);
    if (rgb)
        setSwatchColor(swatch, ToVbColor(QColor::fromRgb(*rgb)));
}

void frmConfig::showSliderTexts() {
    const int every = m_refresh->value();
    // A value of 0 shows "Do Not Refresh Window" and 12 shows "Every 12 Seconds". A hot value of 5
    // reads "Auctions with 5 bids are Hot."
    m_refreshText->setText(every == 0 ? QStringLiteral("Do Not Refresh Window")
                                      : QStringLiteral("Every %1 Seconds").arg(every));
    m_hotText->setText(QStringLiteral("Auctions with %1 bids are Hot.").arg(m_hot->value()));
}

} // namespace LWViewManager
