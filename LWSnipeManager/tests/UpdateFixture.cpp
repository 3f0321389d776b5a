/*
 * Helpers for the update tests. One makes a fresh libsodium signing key pair that can sign data
 * into the text of a signature file, and can also install its public key as the update key that
 * the code under test checks against. Another builds a component list file as a recordset saved to
 * XML, one row per component. The rest read and write whole files, and a list that was not saved
 * reads back as the missing-file marker.
 */
#include "UpdateFixture.h"

#include <gtest/gtest.h>

#include "LWSnipeManager/UpdateSettings.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sodium.h>

namespace LWSnipeManager::test {

MakerKeys::MakerKeys(bool install) {
    // sodium_init returns 1 when libsodium is already set up, so building more than one key pair
    // still passes; ADD_FAILURE does not stop the test.
    if (sodium_init() < 0)
        ADD_FAILURE() << "libsodium cannot be used";
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    // Stored as Base64 text, so code that checks signatures against the update key accepts only
    // what this pair signs.
    if (install)
        UpdateSettings::UpdatePublicKey.write(QString::fromLatin1(publicKey.toBase64()));
}

QByteArray MakerKeys::sign(const QByteArray& data) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The detached signature is always crypto_sign_BYTES (64) long, so its length output is not
    // asked for.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // 64 bytes make 88 Base64 characters, and the newline ends them as the one line of a signature
    // file.
    return signature.toBase64() + "\n";
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A marker instead of an empty array, so a missing file never equals expected empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& content) {
    // The result is not checked; if the folder cannot be made, the open below fails and the
    // function returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as failure as well as a failed open.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QByteArray componentListXml(const std::vector<ListedComponent>& components) {
    using namespace lw::ado;
    auto rs = Recordset::create();
    // Every column is a text field of up to 255 characters, so booleans go in as "True" or "False"
    // and numbers as decimal text.
    for (const char* name :
         {"Com_Core", "Com_Description", "Com_Destination", "Com_Major", "Com_Minor", "Com_Name", "Com_Register",
          "Com_Revision", "Com_Source", "Com_Info", "Com_Compressed", "Com_FileSize", "Com_Execute"})
        rs->Fields().Append(QString::fromLatin1(name), adVarWChar, 255);
    rs->Open();
    auto truth = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    for (const ListedComponent& c : components) {
        // Each row is begun with AddNew and only kept once Update commits it.
        rs->AddNew();
        rs->setCollect("Com_Core", truth(c.Core));
        rs->setCollect("Com_Description", c.Description);
        rs->setCollect("Com_Destination", c.Destination);
        rs->setCollect("Com_Major", QString::number(c.Major));
        rs->setCollect("Com_Minor", QString::number(c.Minor));
        rs->setCollect("Com_Name", c.Name);
        rs->setCollect("Com_Register", truth(c.Register));
        rs->setCollect("Com_Revision", QString::number(c.Revision));
        rs->setCollect("Com_Source", c.Source);
        rs->setCollect("Com_Info", c.Info);
        rs->setCollect("Com_Compressed", truth(c.Compressed));
        rs->setCollect("Com_FileSize", QString::number(c.FileSize));
        rs->setCollect("Com_Execute", truth(c.Execute));
        rs->Update();
    }
    // The temporary folder is deleted when the function returns, and readAll in the return
    // statement runs before that.
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xml");
    rs->Save(path, adPersistXML);
    rs->Close();
    return readAll(path);
}

} // namespace LWSnipeManager::test
