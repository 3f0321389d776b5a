#pragma once

#include <QString>
#include <array>

namespace LWSnipeManager {

// The last 21 status messages, oldest first: what the status window shows.
class StatusLines {
public:
    static constexpr int Count = 21;

    // Drops the oldest message and adds `message` as the newest. An empty message still
    // drops the oldest but adds no line.
    void Add(const QString& message);
    // Every non-empty message, oldest first, each followed by CR LF.
    const QString& Text() const { return m_text; }

private:
    std::array<QString, Count> m_lines;
    QString m_text;
};

} // namespace LWSnipeManager
