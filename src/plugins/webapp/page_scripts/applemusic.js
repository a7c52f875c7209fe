// Apple Music (music.apple.com): the page runs MusicKit JS, whose instance tells whether the user has
// authorised it and plays a catalogue song by id (setQueue with `song`); a song's page is /song/<id>.
// The catalogue calls go through the instance's documented Apple Music API (`api.music(path, query)`,
// whose answer's `data` is the API's JSON document) in the user's storefront.
const musicKit = () => (window.MusicKit && typeof MusicKit.getInstance === "function" ? MusicKit.getInstance() : null);
const appleMusic = (path, parameters) => {
  const kit = musicKit();
  if (!kit || !kit.api || typeof kit.api.music !== "function") return Promise.reject(new Error("MusicKit is not ready"));
  return Promise.resolve(kit.api.music(path, parameters || {})).then((answer) => (answer && answer.data) || {});
};
const storefront = () => {
  const kit = musicKit();
  const front = kit && typeof kit.storefrontId === "string" ? kit.storefrontId : "";
  return /^[a-z]{2}$/.test(front) ? front : "us";
};
const appleArtwork = (artwork) => {
  const url = textOf(artwork && artwork.url);
  return url.replace("{w}", "600").replace("{h}", "600").replace("{f}", "jpg");
};
// Library songs play by their catalogue id when they have one.
const appleSong = (s) => {
  if (!s || typeof s.id !== "string") return null;
  const a = s.attributes || {};
  const play = a.playParams || {};
  const id = typeof play.catalogId === "string" && play.catalogId !== "" ? play.catalogId : s.id;
  return {
    id,
    title: textOf(a.name),
    artist: textOf(a.artistName),
    album: textOf(a.albumName),
    duration_ms: countOf(a.durationInMillis),
    artwork: appleArtwork(a.artwork),
    kind: "track",
  };
};
const appleSongs = (list) => listOf(list).map(appleSong).filter(Boolean);
const applePlaylist = (p, saved) => {
  if (!p || typeof p.id !== "string") return null;
  const a = p.attributes || {};
  const description = a.description || {};
  const tracks = p.relationships && p.relationships.tracks;
  const inLibrary = p.id.startsWith("p.");
  return {
    id: p.id,
    name: textOf(a.name),
    description: textOf(description.standard) || textOf(description.short),
    owner: textOf(a.curatorName),
    cover: appleArtwork(a.artwork),
    count: countOf(a.trackCount) ?? (tracks && Array.isArray(tracks.data) ? tracks.data.length : null),
    owned: inLibrary && a.canEdit === true,
    editable: inLibrary && a.canEdit === true,
    saved: saved || inLibrary,
    fixed: false,
  };
};
const service = {
  signedIn: () => Boolean(musicKit() && musicKit().isAuthorized),
  load: (track) => {
    const kit = musicKit();
    if (!kit) {
      location.assign("/song/" + encodeURIComponent(track.id));
      return Promise.resolve(null);
    }
    return kit.setQueue({ song: track.id }).then(() => kit.play()).then(() => null);
  },
  search: (text) =>
    appleMusic("/v1/catalog/" + storefront() + "/search", { term: String(text), types: "songs", limit: 25 }).then((d) =>
      appleSongs(d.results && d.results.songs && d.results.songs.data)),
  liked: () => appleMusic("/v1/me/library/songs", { limit: 100 }).then((d) => appleSongs(d.data)),
  playlists: () =>
    appleMusic("/v1/me/library/playlists", { limit: 100 }).then((d) =>
      listOf(d.data).map((p) => applePlaylist(p, true)).filter(Boolean)),
  suggested: () =>
    appleMusic("/v1/me/recommendations", { limit: 10 }).then((d) =>
      listOf(d.data)
        .map((r) => ({
          title: textOf(r && r.attributes && r.attributes.title && r.attributes.title.stringForDisplay),
          playlists: listOf(r && r.relationships && r.relationships.contents && r.relationships.contents.data)
            .filter((item) => item && item.type === "playlists")
            .map((p) => applePlaylist(p, false))
            .filter(Boolean),
        }))
        .filter((shelf) => shelf.playlists.length > 0)),
  playlist: (id) => {
    const key = String(id);
    const path = key.startsWith("p.")
      ? "/v1/me/library/playlists/" + encodeURIComponent(key)
      : "/v1/catalog/" + storefront() + "/playlists/" + encodeURIComponent(key);
    return appleMusic(path, { include: "tracks" }).then((d) => {
      const p = listOf(d.data)[0];
      return {
        meta: applePlaylist(p, false),
        tracks: appleSongs(p && p.relationships && p.relationships.tracks && p.relationships.tracks.data),
      };
    });
  },
};
