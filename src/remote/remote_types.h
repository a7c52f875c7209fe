#pragma once
// The web playlists that the remote store keeps, as the source plug-ins describe them (their records
// are the plug-in interface's): one playlist's summary, a titled shelf of suggested playlists, and an
// opened playlist with its tracks.
// Plain values; any thread.

#include "plugins/source/catalogue_types.h"

namespace tolvex::remote {

using RemotePlaylistInfo = plugins::RemotePlaylistInfo;
using Shelf = plugins::Shelf;
using RemotePlaylist = plugins::RemotePlaylist;

}  // namespace tolvex::remote
