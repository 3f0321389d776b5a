#include "LWEditManager/ui/frmDateChooser.h"

#include "LWEditManager/DateChoice.h"
#include "LWEditManager/ui/tCal.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace LWEditManager {
namespace {

constexpr int px(int twips) { return twips / 15; }

QPointer<frmDateChooser>& shared() {
    static QPointer<frmDateChooser> chooser;
    return chooser;
}

} // namespace

// A dialog owned by the editor: the window manager keeps it over the editor and gives it the
// keys as any dialog of the editor's.
frmDateChooser::frmDateChooser(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmDateChooser"));
    setWindowTitle(QStringLiteral("Date and Time Chooser"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_cal = new tCal(this);
    m_cal->setObjectName(QStringLiteral("Cal"));
    m_cal->move(px(120), px(120));
    // The chooser opens with the keys on the calendar, where Enter selects and Escape cancels.
    m_cal->setFocusPolicy(Qt::StrongFocus);

    const char* const frames[3] = {"Hours", "Minutes", "Seconds"};
    const char* const combos[3] = {"cboHour", "cboMin", "cboSecs"};
    QComboBox* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(QString::fromLatin1(frames[i]), this);
        frame->setGeometry(px(2280), px(720 * i), px(1335), px(615));
        auto* combo = new QComboBox(frame);
        combo->setObjectName(QString::fromLatin1(combos[i]));
        combo->setGeometry(px(120), px(240), px(1095), px(315));
        made[i] = combo;
    }
    m_hour = made[0];
    m_min = made[1];
    m_secs = made[2];
    for (int h = 0; h < 24; ++h)
        m_hour->addItem(DateChoice::HourText(h), h);
    for (int n = 0; n < 60; ++n) {
        m_min->addItem(DateChoice::TwoDigits(n));
        m_secs->addItem(DateChoice::TwoDigits(n));
    }
    auto* ok = new QPushButton(QStringLiteral("Select"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setGeometry(px(120), px(2280), px(1575), px(375));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(px(2040), px(2280), px(1575), px(375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmDateChooser::select);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    LWTypeLibrary::UseDialogKeys(this, cancel, ok);
    setFixedSize(px(3735), px(2775));
}

frmDateChooser* frmDateChooser::Open() { return shared().data(); }

void frmDateChooser::GetDate(QLineEdit* textBox, QWidget* parent) { open(textBox, parent, false); }

void frmDateChooser::GetDateAndTime(QLineEdit* textBox, QWidget* parent) { open(textBox, parent, true); }

void frmDateChooser::open(QLineEdit* textBox, QWidget* parent, bool withTime) {
    auto& chooser = shared();
    if (!textBox || textBox->isReadOnly()) {
        if (chooser)
            chooser->close();
        return;
    }
    if (!chooser)
        chooser = new frmDateChooser(parent);
    else if (chooser->parentWidget() != parent)
        chooser->setParent(parent, Qt::Dialog); // stays above the editor that asked
    chooser->showChoice(textBox, withTime);
    // Beside its field, not where the desktop puts a new window: the user's eyes are there.
    LWTypeLibrary::PlaceBeside(chooser, textBox);
    chooser->m_cal->setFocus(Qt::OtherFocusReason);
    LWTypeLibrary::BringToFront(chooser);
}

void frmDateChooser::showChoice(QLineEdit* textBox, bool withTime) {
    if (m_textBox && m_textBox != textBox)
        m_textBox->removeEventFilter(this);
    m_textBox = textBox;
    textBox->installEventFilter(this);
    m_withTime = withTime;
    for (QComboBox* combo : {m_hour, m_min, m_secs}) {
        combo->setEnabled(withTime);
        if (withTime)
            combo->setCurrentIndex(0);
    }
    const auto chosen = DateChoice::ReadChoice(textBox->text());
    m_cal->SetValue(chosen ? chosen->date() : lw::Clock::instance().now().date());
    if (withTime && chosen) {
        const QTime t = chosen->time();
        m_hour->setCurrentIndex(t.hour());
        m_min->setCurrentIndex(t.minute());
        m_secs->setCurrentIndex(t.second());
    }
}

bool frmDateChooser::eventFilter(QObject* watched, QEvent* event) {
    // The box's record was saved or undone: a choice made now would stand in a box whose
    // value is never stored, so the chooser goes.
    if (watched == m_textBox && event->type() == QEvent::ReadOnlyChange && m_textBox->isReadOnly()) {
        m_textBox->removeEventFilter(this);
        m_textBox = nullptr;
        close();
    }
    return QWidget::eventFilter(watched, event);
}

void frmDateChooser::select() {
    // Only a box still being edited takes the choice.
    if (m_textBox && !m_textBox->isReadOnly()) {
        std::optional<QTime> time;
        if (m_withTime) {
            // A list without a choice counts as its first entry.
            const int hour = m_hour->currentIndex() < 0 ? 0 : m_hour->currentData().toInt();
            time = QTime(hour, std::max(0, m_min->currentIndex()), std::max(0, m_secs->currentIndex()));
        }
        m_textBox->setText(DateChoice::ChoiceText(m_cal->Value(), time));
    }
    close();
}

} // namespace LWEditManager
