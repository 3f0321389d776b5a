#include "LWEditManager/ui/cEditManager.h"

#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/AuctionEditors.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "LWEditManager/ui/frmAuctionRecords.h"
#include "LWEditManager/ui/frmListsEdit.h"
#include "LWEditManager/ui/frmPeople.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWEditManager/ui/frmTransactions.h"
#include "platform/Error.h"
#include "platform/Prompter.h"

#include <QHash>
#include <QPointer>

namespace LWEditManager {

namespace EditorForms {
namespace {
struct Registry {
    QHash<QString, Maker> makers;
    QHash<QString, QPointer<QWidget>> windows;
};
// The editor forms of this library; others register themselves.
Registry& registry() {
    static Registry r = [] {
        Registry made;
        made.makers.insert(QStringLiteral("frmWatchAucEdit"), [] { return new frmWatchAucEdit; });
        made.makers.insert(QStringLiteral("frmSellerAucsEdit"), [] { return new frmSellerAucsEdit; });
        made.makers.insert(QStringLiteral("frmBidderAucsEdit"), [] { return new frmBidderAucsEdit; });
        made.makers.insert(QStringLiteral("frmSnipeEdit"), [] { return new frmSnipeEdit; });
        made.makers.insert(QStringLiteral("frmSellerTransactions"), [] { return new frmSellerTransactions; });
        made.makers.insert(QStringLiteral("frmBidderTransactions"), [] { return new frmBidderTransactions; });
        made.makers.insert(QStringLiteral("frmUsersEdit"), [] { return new frmUsersEdit; });
        made.makers.insert(QStringLiteral("frmeBayUsers"), [] { return new frmeBayUsers; });
        made.makers.insert(QStringLiteral("frmBlackList"), [] { return new frmBlackList; });
        made.makers.insert(QStringLiteral("frmBidHistory"), [] { return new frmBidHistory; });
        made.makers.insert(QStringLiteral("frmCancellations"), [] { return new frmCancellations; });
        made.makers.insert(QStringLiteral("frmRelistings"), [] { return new frmRelistings; });
        made.makers.insert(QStringLiteral("frmFeedBacks"), [] { return new frmFeedBacks; });
        made.makers.insert(QStringLiteral("frmMailMessages"), [] { return new frmMailMessages; });
        made.makers.insert(QStringLiteral("frmTaxEdit"), [] { return new frmTaxEdit; });
        made.makers.insert(QStringLiteral("frmInventoryEdit"), [] { return new frmInventoryEdit; });
        return made;
    }();
    return r;
}
} // namespace

void Register(const QString& form, Maker maker) { registry().makers.insert(form, std::move(maker)); }

QWidget* Window(const QString& form) {
    auto& r = registry();
    if (QWidget* open = r.windows.value(form))
        return open;
    const auto maker = r.makers.find(form);
    if (maker == r.makers.end())
        return nullptr;
    QWidget* made = (*maker)();
    made->setAttribute(Qt::WA_DeleteOnClose);
    r.windows.insert(form, made);
    return made;
}

void CloseAll() {
    auto& windows = registry().windows;
    for (auto it = windows.begin(); it != windows.end();) {
        // A window whose user keeps it open stays the kind's window.
        if (*it && !(*it)->close())
            ++it;
        else
            it = windows.erase(it);
    }
}

namespace {
bool& ending() {
    static bool flag = false;
    return flag;
}
} // namespace

bool ProgramEnding() { return ending(); }

QStringList WithUnsavedChanges() {
    QStringList captions;
    for (const QPointer<QWidget>& window : registry().windows)
        // A window closed already (its deletion pending) holds nothing any more.
        if (const auto* form = qobject_cast<const EditorForm*>(window.data());
            form && form->isVisible() && form->HoldsUnsavedChanges())
            captions << form->windowTitle();
    return captions;
}

void EndAll() {
    ending() = true;
    try {
        CloseAll();
    } catch (...) {
        ending() = false;
        throw;
    }
    ending() = false;
}
} // namespace EditorForms

void cEditManager::EditRecords(const QString& whereSort, const QString& interfaceName,
                               LWTypeLibrary::ConnectionPtr connection, int row) {
    open(RecordSelection{whereSort, std::nullopt}, interfaceName, std::move(connection), row);
}

void cEditManager::EditRecordKeys(StoredKeys keys, const QString& interfaceName,
                                  LWTypeLibrary::ConnectionPtr connection, int row) {
    open(RecordSelection{QString(), std::move(keys)}, interfaceName, std::move(connection), row);
}

void cEditManager::EditRecord(const QString&, const QString&, LWTypeLibrary::ConnectionPtr) {
    lw::Prompter::instance().message(QStringLiteral("This feature is no longer supported.  Please rephrase your call "
                                                    "to edit a group of records."),
                                     QStringLiteral("Record Position Error"), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Warning);
}

void cEditManager::open(RecordSelection selection, const QString& interfaceName,
                        LWTypeLibrary::ConnectionPtr connection, int row) {
    try {
        if (connection)
            mMain::SetConnection(std::move(connection));
        if (m_events)
            m_events->disconnect(this);
        m_events = std::make_shared<cFormEvents>();
        connect(m_events.get(), &cFormEvents::activated, this, &cEditManager::Activated);
        connect(m_events.get(), &cFormEvents::deActivated, this, &cEditManager::DeActivated);

        const auto kind = FindEditorKind(interfaceName);
        if (!kind)
            throw lw::Error(kNoEditorError, NoEditorText(), QStringLiteral("cEditManager"));
        QWidget* window = EditorForms::Window(kind->form);
        auto* editor = dynamic_cast<IEditor*>(window);
        if (!editor)
            throw lw::Error(kNoEditorError,
                            QStringLiteral("The editor %1 is not part of this version.").arg(kind->form),
                            QStringLiteral("cEditManager"));
        editor->EditRecords(std::move(selection), m_events, row);
    } catch (const lw::Error& e) {
        lw::Prompter::instance().message(e.description(), QStringLiteral("Record Editor Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    } catch (const std::exception& e) {
        lw::Prompter::instance().message(QString::fromLocal8Bit(e.what()), QStringLiteral("Record Editor Error"),
                                         lw::PromptButtons::Ok, lw::PromptIcon::Warning);
    }
}

} // namespace LWEditManager
