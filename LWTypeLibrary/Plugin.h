#pragma once

#include "LWTypeLibrary/ISharer.h"

// How a plug-in component reaches the program.
//
// A plug-in is a shared library <name>.so placed in the folder Components of the program
// folder (build/bin/Components). At every start the main program looks at each *.so file
// there and loads it only when it is a plain file (not a link) that belongs to the user
// running the program (or to root) and that neither the group nor others may write; the
// folder itself must not be writable by them either. <name> is the library's name: the
// program records it under HKEY_LOCAL_MACHINE Software\Lotwise\Components\<name> and a
// plug-in is removed (components window, "Remove Plugin") by its ISharer::Name.
//
// The library exports two functions with C linkage; write them with LW_DECLARE_PLUGIN in
// one source file of the library:
//
//   int LWPluginAbiVersion();                     // returns LW_PLUGIN_ABI_VERSION
//   LWTypeLibrary::ISharer* LWCreateSharer();     // a new entry object, owned by the caller
//
//   // in LWProcesses/cSharer.cpp
//   LW_DECLARE_PLUGIN(LWProcesses::cSharer)
//
// A library that lacks either function, or reports another ABI version, is skipped. The
// program keeps every plug-in library loaded to the end of the run and deletes the entry
// object with `delete` when it no longer needs it, so the object, and everything it hands
// out, may rely on the library's code staying in memory. The entry object may implement
// IUpdateable beside ISharer (its UpdateSource is then checked for updates).
//
// What the plug-in receives from the program is what every component receives through its
// ISharer, in this order during the start:
//   SetConnection  the open database connection (replaced every 25 minutes by calling
//                  SetConnection again; always use the one handed over last);
//   SetLinker      the program's one cLinker, which lives to the end of the run: status
//                  texts (StatusChange), downloads (DownloadRequested...), scheduler requests
//                  (ExecuteProcess, ProcessComplete), navigation of the main browser, sounds,
//                  shut-down and restart;
//   GetProcesses, GetConfigs, GetDisplays, GetViewMenus
//                  what it offers: its processes are registered with the scheduler, its
//                  settings pages go to the settings window, its displays to the main window's
//                  menus and its view menus to the record viewer (a key already taken by an
//                  earlier component is dropped);
//   Execute        once, after the main window is shown;
//   ReceiveMessage a message by name (e.g. "SHOWSNIPES"); unknown ones are ignored;
//   Terminate      when the program ends.
// Everything is called on the user-interface thread.
//
// Build the library with a run path of $ORIGIN/.. so that the component libraries it links
// (LWTypeLibrary, LWDataManager, LWParseEngine ...) are found beside the main program.

// Raised whenever a contract a plug-in shares with the program changes its layout, so that a
// plug-in built against the old one is skipped rather than called wrongly (2: a download may
// be answered in memory; 3: or by the start of an answer cut at its bound).
#define LW_PLUGIN_ABI_VERSION 3

namespace LWTypeLibrary {

// The exported names and their types.
inline constexpr const char* PluginAbiVersionSymbol = "LWPluginAbiVersion";
inline constexpr const char* PluginFactorySymbol = "LWCreateSharer";
using PluginAbiVersionFn = int (*)();
using PluginFactoryFn = ISharer* (*)();

} // namespace LWTypeLibrary

#define LW_DECLARE_PLUGIN(SharerClass)                                                                                 \
    extern "C" __attribute__((visibility("default"))) int LWPluginAbiVersion() { return LW_PLUGIN_ABI_VERSION; }       \
    extern "C" __attribute__((visibility("default"))) LWTypeLibrary::ISharer* LWCreateSharer() {                       \
        return new SharerClass();                                                                                      \
    }
