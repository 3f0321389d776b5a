#pragma once

#include "LWSnipeManager/ConfigPages.h"

#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace LWSnipeManager {

class ConfigWindow;

// The settings window: one entry per page the components offer, the selected page shown
// over the page frame, and "Submit", which saves every page. The pages stay gathered for
// the program's lifetime; the window and its tree exist only while it is open, and each
// opening loads every page afresh (each close unloads them).
//
// A page whose Save fails does not stop the others: every page is still saved, the window
// stays open and names the pages that could not be saved.
class frmConfigMan : public ConfigPages {
public:
    static constexpr const char* MainKey = "MAIN";
    static constexpr const char* FirstPage = "General Settings";

    // `owner`: the window the settings window stays above (may be set later).
    explicit frmConfigMan(QWidget* owner = nullptr) : m_owner(owner) {}
    ~frmConfigMan() override;

    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Opens the window (or brings it forward) on the page "General Settings".
    void Show() override;

    // The open window, or null.
    QWidget* Window() const;
    // The page on view (kept, hidden, while the root entry is selected).
    LWTypeLibrary::IConfigurationPtr CurrentConfig() const { return m_current; }

private:
    friend class ConfigWindow;
    void onSelection(QTreeWidgetItem* item);
    void PlaceConfigPage();
    void Submit();
    void UnloadPages();

    QPointer<QWidget> m_owner;
    QPointer<ConfigWindow> m_window;
    LWTypeLibrary::IConfigurationPtr m_current;
};

} // namespace LWSnipeManager
