/*
 * Keeps one hidden browser for the process: it is built on first request by the factory the
 * program set, and kept until ReleaseHiddenBrowser deletes it.
 */
#include "LWParseEngine/HiddenBrowser.h"

namespace LWParseEngine {
namespace {

struct Host {
    HiddenBrowserFactory factory;
    std::unique_ptr<HiddenBrowser> browser;
};

Host& host() {
    static Host h;
    return h;
}

} // namespace

void SetHiddenBrowserFactory(HiddenBrowserFactory factory) { host().factory = std::move(factory); }

HiddenBrowser* TheHiddenBrowser() {
    Host& h = host();
    // After a release, a later call builds a fresh browser if a factory is still set.
    if (!h.browser && h.factory)
        h.browser = h.factory();
    return h.browser.get();
}

void ReleaseHiddenBrowser() { host().browser.reset(); }

} // namespace LWParseEngine
