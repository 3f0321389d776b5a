#pragma once

#include <QString>

namespace lw {

// Account passwords at rest.
//
// A protected value is the marker "{LWP1}" followed by the base64 of a random nonce and the
// libsodium secretbox (XSalsa20-Poly1305) of the UTF-8 text, under a random key kept in a
// 0600 file of the config folder. A copy of the database alone therefore does not carry the
// passwords, and a value without the marker is a plain one written by an earlier version:
// it reads back unchanged.
//
// Failures (a key file that cannot be made or read, a protected value that does not open
// under the key) raise lw::Error with the source "lw.Secrets"; no text of a failure holds
// the secret.

// The widest protected value of a password of up to 50 characters of any script: the
// width a column that stores protected passwords needs.
inline constexpr int kProtectedSecretWidth = 330;

// Error numbers of this unit.
inline constexpr long kSecretKeyError = 31001;  // key file missing its bytes or unusable
inline constexpr long kSecretOpenError = 31002; // protected value damaged or under another key

// The key file: "password.key" in the config folder.
QString secretKeyFile();

// Protects `plain` under the key of `keyFile` (the config folder's when empty), creating the
// key file on first use. The empty text stays empty: there is nothing to hide.
QString protectSecret(const QString& plain, const QString& keyFile = QString());

// The plain text of a value stored by protectSecret, or `stored` itself when it carries no
// marker (a plain value written earlier).
QString unprotectSecret(const QString& stored, const QString& keyFile = QString());

// Whether `stored` carries the marker of a protected value.
bool isProtectedSecret(const QString& stored);

} // namespace lw
