#include "LWEditManager/ui/EditorForm.h"

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ui/SaveQuestion.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/WindowKeys.h"
#include "platform/PromptEnding.h"
#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace LWEditManager {

EditorForm::EditorForm(const QString& objectName, const QString& caption, EditorSpec spec, QWidget* parent)
    : QWidget(parent, Qt::Window), m_spec(std::move(spec)) {
    // The editor of a record kind reads what the kind names: a data view's rows are found by
    // them before the editor opens.
    if (const auto kind = KindOfForm(objectName)) {
        m_spec.baseSql = kind->baseSql;
        m_spec.keyColumns = kind->keyColumns;
    }
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_fields = new QWidget(this);
    m_fields->setObjectName(QStringLiteral("Fields"));
    layout->addWidget(m_fields, 1);
    auto* buttons = new QHBoxLayout;
    static const char* const captions[] = {"|<", "<", "Add", ">", ">|", "Save", "Undo", "Delete", "", "Edit"};
    static const char* const tips[] = {"",
                                       "Move to Previous Record",
                                       "Add New Record",
                                       "Move to Next Record",
                                       "Move to Last Record",
                                       "Save Current Record",
                                       "Undo Changes",
                                       "Delete Current Record",
                                       "",
                                       "Edit Current Record"};
    for (int i : {cEditMaster::First, cEditMaster::Previous, cEditMaster::Next, cEditMaster::Last, cEditMaster::New,
                  cEditMaster::Edit, cEditMaster::Save, cEditMaster::Undo, cEditMaster::Delete}) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdNav_%1").arg(i));
        button->setToolTip(QString::fromLatin1(tips[i]));
        button->setEnabled(false);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] {
            const QString refusal = i == cEditMaster::Delete ? DeleteRefusal() : QString();
            if (!refusal.isEmpty())
                lw::Prompter::instance().message(refusal, QStringLiteral("Delete Refused"), lw::PromptButtons::Ok,
                                                 lw::PromptIcon::Warning);
            else if (m_engine)
                m_engine->Navigate(i);
            OnNavigated(i);
        });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(m_status);
    // Escape closes as the title bar does: unsaved changes are asked about first.
    LWTypeLibrary::UseDialogKeys(this, LWTypeLibrary::OnEscape::Close);
}

EditorForm::~EditorForm() = default;

QAbstractButton* EditorForm::NavButton(int index) const {
    return findChild<QAbstractButton*>(QStringLiteral("cmdNav_%1").arg(index));
}

QString EditorForm::StatusText() const { return m_status->text(); }

void EditorForm::SetStatusText(const QString& text) {
    m_status->setText(text);
    m_status->setToolTip(text);
}

bool EditorForm::HoldsUnsavedChanges() const {
    return m_engine && (m_engine->Editing() || m_engine->Adding()) && m_engine->HasUnsavedChanges();
}

bool EditorForm::settleChanges(bool programEnding) {
    if (!HoldsUnsavedChanges())
        return true;
    if (!programEnding)
        return AskToSaveBeforeGoingOn(this, [this] { return m_engine->ValidateAndSave(); });
    if (lw::endingWithoutAsking()) {
        // Ended by a signal, nobody is there to answer and the typed changes are lost: the log
        // says which editor and which record held them.
        qWarning("Lotwise is ending without asking: the changes typed in the editor \"%s\" (%s) to %s were "
                 "not saved.",
                 qPrintable(windowTitle()), qPrintable(objectName()),
                 qPrintable(m_engine->UnsavedChangesDescription()));
        return true;
    }
    // The question is about what this window holds: it is asked over it, brought forward first.
    LWTypeLibrary::BringToFront(this);
    const lw::PromptOver over(this);
    // Nothing can stay open: the changes are saved or dropped as the user says, and a save that
    // is refused asks again rather than dropping them.
    for (;;) {
        const auto answer = lw::Prompter::instance().message(
            QStringLiteral("You are currently editing a record and the program is closing.  Do you want to save "
                           "your changes?  No drops them."),
            QStringLiteral("Confirm Close"), lw::PromptButtons::YesNo, lw::PromptIcon::Question);
        if (answer != lw::PromptAnswer::Yes || m_engine->ValidateAndSave())
            return true;
    }
}

void EditorForm::EditRecords(RecordSelection selection, std::shared_ptr<cFormEvents> events, int row) {
    if (!settleChanges())
        return;
    if (!m_formLoaded) {
        OnFormLoad(); // a fill that fails is tried again at the next opening
        m_formLoaded = true;
        // The editor's own controls were made after the navigation buttons.
        QList<QWidget*> buttons;
        for (int i : {cEditMaster::First, cEditMaster::Previous, cEditMaster::Next, cEditMaster::Last, cEditMaster::New,
                      cEditMaster::Edit, cEditMaster::Save, cEditMaster::Undo, cEditMaster::Delete})
            buttons << NavButton(i);
        LWTypeLibrary::PutLastInTabOrder(buttons);
    }
    LWTypeLibrary::BringToFront(this);
    if (m_engine)
        m_engine->Unload();
    m_engine = std::make_unique<cEditMaster>();
    m_engine->onDisplayed = [this] { OnDisplayed(); };
    m_engine->onSaved = [this](bool added) { OnSaved(added); };
    m_engine->extraValidation = [this] { return ExtraValidation(); };
    m_engine->lowestOf = [this](const QString& column) { return LowestOf(column); };
    const bool showAddMessage = ShowAddMessage(selection);
    m_engine->Load(m_spec, std::move(selection), this, std::move(events), row, showAddMessage);
    if (m_engine->OpenRefused()) {
        close(); // the row's record or none: the window does not stay open on no record
        return;
    }
    watchHelp();
    // The question whether to add a record belongs to the window that was active when it was
    // asked (the auctions window, the browser); once it is answered the desktop gives that
    // window the focus back, so the editor is brought forward again.
    LWTypeLibrary::BringToFront(this);
}

// The frame "<array>_<n>" around list n (n above 100) shows that list's help.
static QWidget* frameList(const QWidget* fields, const QObject* frame) {
    if (!qobject_cast<const QGroupBox*>(frame))
        return nullptr;
    const QString name = frame->objectName();
    const int n = name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt();
    return n > 100 ? fields->findChild<QWidget*>(QStringLiteral("cboFields_%1").arg(n)) : nullptr;
}

void EditorForm::watchHelp() {
    for (QWidget* control : m_fields->findChildren<QWidget*>())
        if (!TagOf(control).isEmpty() || frameList(m_fields, control))
            control->installEventFilter(this);
}

void EditorForm::closeEvent(QCloseEvent* event) {
    if (!settleChanges(EditorForms::ProgramEnding())) {
        event->ignore();
        return;
    }
    if (m_engine)
        m_engine->Unload();
    event->accept();
}

bool EditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const QString name = watched->objectName();
        if (name.startsWith(QLatin1String("cmdNav_")))
            m_status->setText(cEditMaster::ButtonDescription(name.mid(7).toInt()));
        else if (QWidget* list = frameList(m_fields, watched); list && m_engine)
            m_status->setText(m_engine->FieldDisplay(list));
        else if (widget && m_engine)
            m_status->setText(m_engine->FieldDisplay(widget));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace LWEditManager
