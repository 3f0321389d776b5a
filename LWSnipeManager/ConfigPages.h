#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IConfiguration.h"

namespace LWSnipeManager {

// The program's settings pages, gathered by name in the order they were added. The
// settings window (frmConfigMan) shows them; this collection alone opens nothing.
class ConfigPages : public LWTypeLibrary::IConfigManager {
public:
    // A second page of one name fails with the collection's duplicate-key error.
    void Add(LWTypeLibrary::IConfigurationPtr config) override { m_pages.Add(config, config->Name()); }
    // A name that is not kept fails.
    void Remove(const QString& key) override;
    void Show() override {}
    const LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration>& Pages() const { return m_pages; }

private:
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> m_pages;
};

} // namespace LWSnipeManager
