#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace LWSnipeManager {

// "Installed Components": every shared component with its version, the core components
// apart from the plug-ins; adds a plug-in from a package, marks one for removal (carried
// out at the next start), opens the product's plug-in page and asks for an update check.
// It reads the components when it opens and is not refreshed while open.
class frmComponents : public QWidget {
    Q_OBJECT
public:
    explicit frmComponents(QWidget* parent = nullptr);

    // Opens a new components window (closed, it deletes itself).
    static frmComponents* ShowWindow(QWidget* owner = nullptr);
    static bool IsCoreComponent(const QString& name);

private:
    void Form_Load();
    void msfPlugin_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdAvailable_Click();
    void cmdUpdate_Click();

    QTableWidget* msfCore = nullptr;
    QTableWidget* msfPlugin = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdAvailable = nullptr;
};

// "Lotwise Summit": the About window, from which the components window opens.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // Opens a new About window (closed, it deletes itself); plays "pop.wav".
    static frmAbout* ShowWindow(QWidget* owner = nullptr);
};

} // namespace LWSnipeManager
