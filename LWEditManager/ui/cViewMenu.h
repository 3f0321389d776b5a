#pragma once

#include "LWTypeLibrary/IViewMenu.h"

namespace LWEditManager {

// "Edit Selected Record" (key "RECORDEDITOR") on the data views' record menu, for every
// kind: opens the kind's editor on the view's rows, at the chosen one.
class cViewMenu : public LWTypeLibrary::IViewMenu {
public:
    QString Interfaces() const override { return QStringLiteral("*"); }
    QString Caption() const override { return QStringLiteral("Edit Selected Record"); }
    QString Key() const override { return QStringLiteral("RECORDEDITOR"); }
    // The editor opens on the record view row `row` shows (ChooseViewRecord), found again by
    // its key (or by what it shows) among the view's records as they are now, which the editor
    // then walks; without that record it says why and opens none. They are read with the reads
    // the view lends (ViewReadsScope), never here: the view's SQL is the user's, and may run for
    // good. The editor opens when they come. `connection` becomes the edit manager's at once.
    // `rowSel` is not used.
    void Execute(const QString& commandText, const QString& interfaceName, LWTypeLibrary::ConnectionPtr connection,
                 int row, int rowSel) override;
};

} // namespace LWEditManager
