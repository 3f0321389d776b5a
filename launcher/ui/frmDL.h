#pragma once

#include "launcher/cReqComponent.h"

#include <QDialog>
#include <QMap>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace lwlaunch {

class mMain;

// "Component Checking": lists the prerequisites that were not found, says for each what it
// is and which Debian package provides it, opens its package page, and lets the user go
// on without them ("Ignore Warnings"). Nothing is downloaded or installed from here.
class frmDL : public QDialog {
    Q_OBJECT
public:
    explicit frmDL(mMain& launcher, QWidget* parent = nullptr);

    void AddComponent(const cReqComponent& Req);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lvwList_ItemClick(QTreeWidgetItem* item);
    void cmdVisit_Click();
    void cmdRunWithout_Click();

    mMain& m_launcher;
    QMap<QString, cReqComponent> m_components;
    QLabel* Label3;
    QPushButton* cmdRunWithout;
    QTreeWidget* lvwList;
    QGroupBox* Frame4;
    QLabel* lblDescription;
    QGroupBox* Frame5;
    QLineEdit* txtLocation;
    QPushButton* cmdVisit;
    QStatusBar* StatusBar;
};

} // namespace lwlaunch
