// The signature check every update list and package passes: only the maker's whole 64-byte
// signature of the whole file, on one line, under a 32-byte key, verifies.
#include "UpdateFixture.h"

#include "LWSnipeManager/UpdateSignature.h"

#include <gtest/gtest.h>

using LWSnipeManager::SignatureVerifies;
using LWSnipeManager::test::MakerKeys;

namespace {

// Each case changes one thing about the same maker's signature or key over the same data. Only the
// maker's own text, and the same bytes re-encoded with blanks and a CRLF around them, verify.
TEST(UpdateSignature, OnlyTheWholeSignatureOnOneLineUnderAWholeKeyVerifies) {
    const MakerKeys keys(false);
    const QByteArray data("the package's bytes");
    const QByteArray good = keys.sign(data);
    // trimmed drops the newline that sign() appends, so the 88 characters decode to the bare
    // signature bytes.
    const QByteArray raw = QByteArray::fromBase64(good.trimmed());
    ASSERT_EQ(raw.size(), 64);
    // Re-encoded without the newline, so the cases can add blanks, characters or a line break of
    // their own.
    const QByteArray base64 = raw.toBase64();
    const struct {
        const char* name;
        QByteArray signature;
        QByteArray key;
        bool verifies;
    } cases[] = {
        {"as the maker writes it", good, keys.publicKey, true},
        {"with blanks and a Windows line end around it", "  " + base64 + "\r\n", keys.publicKey, true},
        {"a byte appended to the signature", (raw + '\0').toBase64(), keys.publicKey, false},
        {"a character appended to the text", base64 + "A", keys.publicKey, false},
        {"a byte short", raw.left(63).toBase64(), keys.publicKey, false},
        {"a 31-byte key", good, keys.publicKey.left(31), false},
        {"a 33-byte key", good, keys.publicKey + '\0', false},
        {"empty", QByteArray(), keys.publicKey, false},
        {"split over two lines", base64.left(44) + "\n" + base64.mid(44), keys.publicKey, false},
        {"a second line after it", good + base64, keys.publicKey, false},
    };
    // On a mismatch the case's name is reported, and the loop goes on with the remaining cases.
    for (const auto& c : cases)
        EXPECT_EQ(SignatureVerifies(data, c.signature, c.key), c.verifies) << c.name;
    // And only of the whole file.
    EXPECT_FALSE(SignatureVerifies(data + '\0', good, keys.publicKey));
    // Data one byte short fails just as data one byte longer does, with the signature itself
    // unchanged.
    EXPECT_FALSE(SignatureVerifies(data.chopped(1), good, keys.publicKey));
}

} // namespace
