#pragma once

#include <QString>
#include <memory>

namespace LWTypeLibrary {

// A window a component offers to the host by key.
class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual QString Key() const = 0;
    virtual QString Name() const = 0;
    virtual QString Icon() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Unload() = 0;
    virtual void Move(int left, int top, int width, int height) = 0; // twips
    virtual void Hide() = 0;
};
using IDisplayPtr = std::shared_ptr<IDisplay>;

// A manager of displays; part of the contracts, unused by the program.
class IDisplayManager {
public:
    virtual ~IDisplayManager() = default;
    virtual void Show() = 0;
    virtual void Add(IDisplayPtr display) = 0;
    virtual void Remove(const QString& key) = 0;
};

} // namespace LWTypeLibrary
