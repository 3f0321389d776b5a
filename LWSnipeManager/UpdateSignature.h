#pragma once

#include <QByteArray>
#include <QString>

namespace LWSnipeManager {

// Update lists and packages are signed by the maker: beside each file at its address lies
// its detached signature at the same address with ".sig" appended, a text file holding the
// 64-byte Ed25519 signature of the whole file in Base64 (blanks and line ends around it
// are ignored).
QString SignatureUrl(const QString& url);

// Whether `signatureText` (a signature file's content) is a valid signature of `data` under
// the 32-byte `publicKey`. False for a key or signature of the wrong form.
bool SignatureVerifies(const QByteArray& data, const QByteArray& signatureText, const QByteArray& publicKey);

} // namespace LWSnipeManager
