#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace LWEditManager {

class tCal;

// "Date and Time Chooser": picks a day in the month calendar and, for a date and time, an
// hour, minute and second, and writes the choice into an editor's text box as text in the
// form the editors read back; the editor then takes it like typed input. One window serves
// every editor: made on first use, gone after "Select", "Cancel" or closing; a call while it
// is open turns it to the new text box. A locked text box (a record not being edited) opens
// nothing, and the chooser goes when its box is locked (its record saved or undone). It opens
// beside its text box, a dialog of the editor, active with the keys: Enter selects, Escape
// cancels.
class frmDateChooser : public QWidget {
    Q_OBJECT
public:
    static void GetDate(QLineEdit* textBox, QWidget* parent);
    static void GetDateAndTime(QLineEdit* textBox, QWidget* parent);
    // The open chooser, if any.
    static frmDateChooser* Open();

    tCal* Calendar() const { return m_cal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmDateChooser(QWidget* parent);
    static void open(QLineEdit* textBox, QWidget* parent, bool withTime);
    void showChoice(QLineEdit* textBox, bool withTime);
    void select();

    QPointer<QLineEdit> m_textBox;
    bool m_withTime = false;
    tCal* m_cal;
    QComboBox* m_hour;
    QComboBox* m_min;
    QComboBox* m_secs;
};

} // namespace LWEditManager
