#pragma once

// The auctions window over the view fixture's database. Every test closes the windows it
// opened, so the next one loads the window anew.
#include "../../tests/ViewFixture.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/ado/Recordset.h"

#include <QApplication>
#include <QTreeWidget>

namespace lw::test {

class AuctionsWindowFixture : public ViewFixture {
protected:
    void TearDown() override {
        CloseWindows();
        ViewFixture::TearDown();
    }
    static void CloseWindows() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        QApplication::processEvents();
    }
    // The window loaded, shown and filled.
    static LWViewManager::frmAuctions* OpenAuctionsWindow(int width = 900) {
        LWViewManager::frmAuctions* window = LWViewManager::frmAuctions::Instance();
        window->resize(width, 700);
        window->show();
        window->Activate();
        return window;
    }
    // The first column of the first row `sql` returns, or null.
    QVariant value(const QString& sql) {
        const auto rs = conn->Execute(sql);
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }
    // The tree node of the folder keyed `key`, or null.
    static QTreeWidgetItem* FolderNode(QTreeWidget* tree, const QString& key) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
};

} // namespace lw::test
