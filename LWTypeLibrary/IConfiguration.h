#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace LWTypeLibrary {

// A settings page a component offers; the settings window embeds its widget.
class IConfiguration {
public:
    virtual ~IConfiguration() = default;
    virtual void Save() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Places the page; twips (1/1440 inch). Pages embedded in a layout may ignore it.
    virtual void Move(int left, int top, int width, int height) = 0;
    virtual void Load() = 0;
    virtual void Unload() = 0;
    // The page window (created by Load), for the settings window to embed.
    virtual QWidget* hWnd() = 0;
    virtual QString Name() const = 0;
};
using IConfigurationPtr = std::shared_ptr<IConfiguration>;

// The settings window that gathers the pages.
class IConfigManager {
public:
    virtual ~IConfigManager() = default;
    virtual void Add(IConfigurationPtr config) = 0; // a second page of one name fails
    virtual void Remove(const QString& key) = 0;
    virtual void Show() = 0;
};

} // namespace LWTypeLibrary
