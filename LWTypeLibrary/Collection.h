#pragma once

#include "platform/Error.h"

#include <QString>
#include <memory>
#include <vector>

namespace LWTypeLibrary {

// An ordered collection of shared objects, each optionally filed under a string key.
// Enumeration follows insertion order; keys compare without regard to case; adding a
// key that is already present fails.
template <class T> class Collection {
public:
    using Ptr = std::shared_ptr<T>;
    struct Entry {
        QString key;
        Ptr item;
    };

    static constexpr long DuplicateKeyError = 457; // "This key is already associated with an element"

    void Add(Ptr item, const QString& key = QString()) {
        if (!key.isEmpty() && Contains(key))
            throw lw::Error(DuplicateKeyError,
                            QStringLiteral("This key is already associated with an element of this collection"),
                            QStringLiteral("Collection"));
        m_entries.push_back({key, std::move(item)});
    }
    // Adds unless the key is taken; returns whether it was added.
    bool TryAdd(Ptr item, const QString& key) {
        if (!key.isEmpty() && Contains(key))
            return false;
        m_entries.push_back({key, std::move(item)});
        return true;
    }
    bool Contains(const QString& key) const { return indexOf(key) >= 0; }
    // The item filed under `key`, or null.
    Ptr Item(const QString& key) const {
        const int i = indexOf(key);
        return i < 0 ? nullptr : m_entries[static_cast<size_t>(i)].item;
    }
    // The item at a 0-based position.
    Ptr At(int index) const { return m_entries.at(static_cast<size_t>(index)).item; }
    const QString& KeyAt(int index) const { return m_entries.at(static_cast<size_t>(index)).key; }
    bool Remove(const QString& key) {
        const int i = indexOf(key);
        if (i < 0)
            return false;
        m_entries.erase(m_entries.begin() + i);
        return true;
    }
    void Clear() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    int indexOf(const QString& key) const {
        if (key.isEmpty())
            return -1;
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }

    // Range over the items in insertion order.
    class const_iterator {
    public:
        explicit const_iterator(typename std::vector<Entry>::const_iterator it) : m_it(it) {}
        const Ptr& operator*() const { return m_it->item; }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }

    private:
        typename std::vector<Entry>::const_iterator m_it;
    };
    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace LWTypeLibrary
