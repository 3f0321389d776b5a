#pragma once

#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IClock.h"
#include "LWTypeLibrary/ISharer.h"
#include "LWTypeLibrary/IViewMenu.h"

#include <QDateTime>
#include <QString>

namespace LWTypeLibrary {
class cLinker;
}

// The state every class, window and control of the view manager shares: the connection and
// the relay the host handed over last, and the record commands the data views offer.
// Everything runs on the user-interface thread.
namespace LWViewManager::mMain {

LWTypeLibrary::cLinker* Linker();
void SetLinker(LWTypeLibrary::cLinker* linker);
// The connection handed over last (replaced every 25 minutes); may be null.
LWTypeLibrary::ConnectionPtr Connection();
void SetConnection(LWTypeLibrary::ConnectionPtr connection);
// The connection, or lw::Error when the host has not handed one over yet.
LWTypeLibrary::ConnectionPtr RequireConnection();

// The record commands of the data views, keyed by IViewMenu::Key; filled by the record viewer.
LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& ComponentViewMenus();

// Through the relay; nothing happens without one.
void Status(const QString& text);
void PlaySound(const QString& wavFile);
void CompleteProcess(const QString& key);

// A new site clock (the parse engine's) and its time now.
LWTypeLibrary::IClockPtr NewSiteClock();
QDateTime SiteTime();

} // namespace LWViewManager::mMain
