/*
 * Runs the single "Edit Process" window over one process's timing record. EditProcess opens or
 * reuses the window held in g_editor and fills it from the key's process and record, and a
 * half-second timer keeps the countdown current. Submit checks the chosen child for a loop, writes
 * the choices into the record, saves it and reports the key through the popup relay. The window
 * deletes itself on close, after which g_editor reads null and the next EditProcess builds a fresh
 * one.
 */
#include "LWProcessManager/ui/frmProcessEdit.h"

#include "LWProcessManager/ui/cProcessPopUpEvents.h"
#include "LWProcessManager/ui/frmPopup.h"
#include "LWTypeLibrary/ShownDate.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace LWProcessManager {

namespace {
QPointer<frmProcessEdit> g_editor;
}

// The timer comes from the program's clock, so a test's fake clock drives the countdown; the
// window owns it through tmrDisplay.
frmProcessEdit::frmProcessEdit() : tmrDisplay(lw::Clock::instance().createTimer([this] { showSecondsLeft(); })) {
    setObjectName(QStringLiteral("frmProcessEdit"));
    setWindowTitle(QStringLiteral("Edit Process"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto* layout = new QVBoxLayout(this);
    lblName = static_cast<QLabel*>(named(new QLabel(this), "lblName"));
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    lblDescription = static_cast<QLabel*>(named(new QLabel(this), "lblDescription"));
    lblDescription->setWordWrap(true);
    chkEnabled = static_cast<QCheckBox*>(
        named(new QCheckBox(QStringLiteral("Enable Process for Automatic Execution"), this), "chkEnabled"));
    // This title stays until the slider's value changes, so a new window filled with a zero
    // interval keeps it rather than the "Do not execute" text.
    fraTimer =
        static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("No Automatic Execution"), this), "fraTimer"));
    sldTimer = static_cast<QSlider*>(named(new QSlider(Qt::Horizontal, fraTimer), "sldTimer"));
    // Whole minutes from 0 to 60, where 0 means no timed execution.
    sldTimer->setRange(0, 60);
    sldTimer->setSingleStep(1);
    sldTimer->setPageStep(5);
    sldTimer->setTickPosition(QSlider::TicksBelow);
    sldTimer->setTickInterval(5);
    (new QVBoxLayout(fraTimer))->addWidget(sldTimer);
    auto* childFrame = new QGroupBox(QStringLiteral("Child Process"), this);
    cboChildren = static_cast<QComboBox*>(named(new QComboBox(childFrame), "cboChildren"));
    (new QVBoxLayout(childFrame))->addWidget(cboChildren);
    auto* times = new QFormLayout();
    lblLastExecuted = static_cast<QLabel*>(named(new QLabel(this), "lblLastExecuted"));
    lblSecsLeft = static_cast<QLabel*>(named(new QLabel(this), "lblSecsLeft"));
    times->addRow(QStringLiteral("Last Executed:"), lblLastExecuted);
    times->addRow(QStringLiteral("Next Execution:"), lblSecsLeft);
    cmdSubmit = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Submit"), this), "cmdSubmit"));

    layout->addWidget(lblName);
    layout->addWidget(lblDescription);
    layout->addWidget(chkEnabled);
    layout->addWidget(fraTimer);
    layout->addWidget(childFrame);
    layout->addLayout(times);
    layout->addWidget(cmdSubmit, 0, Qt::AlignRight);

    connect(sldTimer, &QSlider::valueChanged, this, &frmProcessEdit::showInterval);
    connect(cmdSubmit, &QPushButton::clicked, this, &frmProcessEdit::Submit);
    // Closing the window drops what was changed without asking: Escape leaves it open.
    LWTypeLibrary::UseDialogKeys(this, LWTypeLibrary::OnEscape::Nothing);
    frmPopup::MenuEvents(); // the relay "Submit" reports through
    tmrDisplay->start(500);
}

frmProcessEdit* frmProcessEdit::instance() { return g_editor; }

void frmProcessEdit::EditProcess(const QString& key,
                                 const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& allProcesses,
                                 const LWTypeLibrary::Collection<cProcessDetail>& details) {
    // A key missing from either collection opens nothing and leaves any open window as it was.
    if (!allProcesses.Contains(key) || !details.Contains(key))
        return;
    if (!g_editor)
        g_editor = new frmProcessEdit();
    g_editor->m_all = allProcesses;
    g_editor->m_details = details;
    g_editor->fill(key);
    g_editor->show();
    g_editor->raise();
    g_editor->activateWindow();
}

void frmProcessEdit::fill(const QString& key) {
    m_key = key;
    const LWTypeLibrary::IProcessPtr process = m_all.Item(key);
    const DetailPtr detail = m_details.Item(key);
    fillChildList(key);
    // An empty child, or one not in the list (not timed, or the process itself), gives -1 and so
    // selects "No Child Process" at index 0; the match ignores case.
    const int child = detail->ChildProcess.isEmpty()
                          ? -1
                          : cboChildren->findData(detail->ChildProcess, Qt::UserRole, Qt::MatchFixedString);
    cboChildren->setCurrentIndex(child < 0 ? 0 : child);
    lblName->setText(process->Name());
    // Seconds become the nearest whole minute: 600 gives 10 and 90 gives 2, while 150 also gives 2
    // because nearbyint rounds halves to even in the default mode. Delays over an hour stop at the
    // slider's 60.
    sldTimer->setValue(static_cast<int>(std::nearbyint(detail->SecondsDelay() / 60.0)));
    lblDescription->setText(process->Description());
    lblLastExecuted->setText(detail->LastExecution.isValid() ? LWTypeLibrary::ShownDateTime(detail->LastExecution)
                                                             : QStringLiteral("Never Executed."));
    chkEnabled->setChecked(detail->Enabled);
    // Shows the countdown at once rather than at the next timer tick.
    showSecondsLeft();
}

// Only timed processes are offered as children: the others have no timing record for the
// scheduler to queue them by.
void frmProcessEdit::fillChildList(const QString& key) {
    cboChildren->clear();
    cboChildren->addItem(QStringLiteral("No Child Process"));
    for (const auto& entry : m_all.entries()) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0 || !m_details.Contains(entry.key))
            continue;
        // Each entry keeps the process key as item data, which fill matches and Submit reads.
        cboChildren->addItem(entry.item->Name(), entry.key);
    }
}

void frmProcessEdit::showInterval(int minutes) {
    fraTimer->setTitle(minutes ? QStringLiteral("Execute process every %1 minutes.").arg(minutes)
                               : QStringLiteral("Do not execute process with timer."));
}

void frmProcessEdit::showSecondsLeft() {
    const DetailPtr detail = m_details.Item(m_key);
    // A missing record leaves the label as it is.
    if (!detail)
        return;
    lblSecsLeft->setText(detail->IsTiming() ? QString::number(detail->SecondsLeft()) : QStringLiteral("N/A"));
}

void frmProcessEdit::Submit() {
    const DetailPtr detail = m_details.Item(m_key);
    if (!detail)
        return;
    // Index 0 is "No Child Process"; -1, an empty list, also clears the child.
    if (cboChildren->currentIndex() <= 0) {
        detail->ChildProcess.clear();
    } else {
        const QString childKey = cboChildren->currentData().toString();
        // On a refused child nothing is written: the return comes before Enabled and the interval
        // are set, and the window stays open with the user's choices.
        if (!CheckChildChain(detail->Key, childKey, m_details)) {
            lw::Prompter::instance().message(QStringLiteral("CIRCULAR DEPENDENCY NOT ALLOWED"),
                                             QStringLiteral("Circular Dependency Detected"), lw::PromptButtons::Ok,
                                             lw::PromptIcon::Warning);
            return;
        }
        detail->ChildProcess = childKey;
    }
    detail->Enabled = chkEnabled->isChecked();
    // Minutes back to seconds, so 5 becomes 300.
    detail->SetSecondsDelay(sldTimer->value() * 60);
    detail->Save();
    // Reported after Save, so whatever the relay's listener reads already has the new values.
    frmPopup::MenuEvents()->ProcessUpdated(m_key);
    // With WA_DeleteOnClose set, closing deletes the window once deferred deletes run.
    close();
}

} // namespace LWProcessManager
