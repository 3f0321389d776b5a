#pragma once

#include "ShellFixture.h"
#include "ZipFixture.h"

#include "LWSnipeManager/ComponentList.h"

#include <QByteArray>
#include <vector>

namespace LWSnipeManager::test {

// A maker's key pair made for the test; `install`: its public key becomes the update key.
struct MakerKeys {
    explicit MakerKeys(bool install = true);
    // The content of a signature file for `data`.
    QByteArray sign(const QByteArray& data) const;
    QByteArray publicKey;
    QByteArray secretKey;
};

// A component list file's content (a recordset saved as XML) holding `components`.
QByteArray componentListXml(const std::vector<ListedComponent>& components);

QByteArray readAll(const QString& path);
bool writeFile(const QString& path, const QByteArray& content);

} // namespace LWSnipeManager::test
