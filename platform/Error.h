#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace lw {

// A numbered failure with a description and the name of the class that raised it,
// the form every component reports errors in.
class Error : public std::runtime_error {
public:
    Error(long number, const QString& description, const QString& source = QString())
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_source(source) {}

    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    long m_number;
    QString m_description;
    QString m_source;
};

// The number of an object-defined error: `n` above the base 0x80040000, as a signed
// 32-bit number (the form callers compare with).
constexpr long objectError(long n) {
    return static_cast<qint32>(static_cast<quint32>(0x80040000u + static_cast<quint32>(n)));
}

} // namespace lw
