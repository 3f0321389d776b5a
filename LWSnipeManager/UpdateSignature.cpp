/*
 * Builds a signature file's address and checks a detached Ed25519 signature with libsodium against
 * the given data and public key.
 */
#include "LWSnipeManager/UpdateSignature.h"

#include <sodium.h>

namespace LWSnipeManager {

QString SignatureUrl(const QString& url) { return url + QStringLiteral(".sig"); }

bool SignatureVerifies(const QByteArray& data, const QByteArray& signatureText, const QByteArray& publicKey) {
    // sodium_init runs on every call and must succeed before any check; a key of the wrong length
    // fails at once.
    if (sodium_init() < 0 || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    const QByteArray::FromBase64Result signature =
        QByteArray::fromBase64Encoding(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != crypto_sign_BYTES)
        return false;
    // The result is true only when crypto_sign_verify_detached returns 0 over all data.size()
    // bytes.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace LWSnipeManager
