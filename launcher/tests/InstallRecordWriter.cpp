/*
 * Builds an install record as the header describes: four fields are defined on a new recordset,
 * one row is filled, and the set is saved as XML.
 */
#include "launcher/tests/InstallRecordWriter.h"

#include "platform/ado/Recordset.h"

#include <QFile>

namespace lwlaunch::test {

void writeInstallRecord(const QString& path, const QString& name, const QString& destination, const QString& location,
                        bool registerFlag) {
    using namespace lw::ado;
    auto rs = Recordset::create();
    rs->Fields().Append(QStringLiteral("Com_Name"), adWChar, 25);
    rs->Fields().Append(QStringLiteral("Com_Destination"), adWChar, 256);
    rs->Fields().Append(QStringLiteral("Com_Location"), adWChar, 256);
    rs->Fields().Append(QStringLiteral("Com_Register"), adBoolean);
    // The field layout is fixed before Open; the row's values are set between AddNew and Update.
    rs->Open();
    rs->AddNew();
    rs->setCollect(QStringLiteral("Com_Name"), name);
    rs->setCollect(QStringLiteral("Com_Destination"), destination);
    rs->setCollect(QStringLiteral("Com_Location"), location);
    rs->setCollect(QStringLiteral("Com_Register"), registerFlag);
    rs->Update();
    // Any earlier file at path is removed first, so a test can write a record again at the same
    // path.
    QFile::remove(path);
    rs->Save(path, adPersistXML);
    rs->Close();
}

} // namespace lwlaunch::test
