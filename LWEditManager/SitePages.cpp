/*
 * Builds an auction's item page address with the parse engine's site address builder, and passes
 * that address or any other to the linker to open.
 */
#include "LWEditManager/SitePages.h"

#include "LWEditManager/mMain.h"
#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLinker.h"

namespace LWEditManager::SitePages {

QString ItemPageUrl(const QString& item) {
    return LWParseEngine::mMain::SiteUrl(LWParseEngine::mMain::SiteHost::Item, QStringLiteral("ViewItem"),
                                         {{QStringLiteral("item"), item}});
}

void ShowItemPage(const QString& item) { Navigate(ItemPageUrl(item)); }

void Navigate(const QString& url) {
    // Without a linker the request is dropped and no error is raised.
    if (auto* linker = mMain::Linker())
        linker->Navigate(url);
}

} // namespace LWEditManager::SitePages
