// SoundCloud (soundcloud.com): a signed-in page keeps its oauth_token cookie, which SoundCloud's
// documented API (api.soundcloud.com) takes as "Authorization: OAuth <token>". The catalogue calls and
// the account name come from that API; a track is opened at the page address (permalink) the API gives
// for its number. SoundCloud's API documents no play history and no suggestions.
const soundcloudApi = apiRoot("https://soundcloud.com", "https://api.soundcloud.com", "soundcloud");
const soundcloudToken = () => {
  const found = /(?:^|;\s*)oauth_token=([^;]*)/.exec(document.cookie);
  return found && found[1] !== "" ? decodeURIComponent(found[1]) : null;
};
const soundcloud = (path) => {
  const token = soundcloudToken();
  if (!token) return Promise.reject(new Error("not signed in"));
  return requestJson(soundcloudApi + path, { headers: { Authorization: "OAuth " + token, Accept: "application/json" } });
};
// Lists come as an array, or as {"collection": [...]} with linked partitioning.
const soundcloudList = (r) => (Array.isArray(r) ? r : listOf(r && r.collection));
const soundcloudNumber = (x) => (Number.isSafeInteger(x) && x > 0 ? String(x) : /^[1-9][0-9]{0,19}$/.test(textOf(x)) ? x : null);
const soundcloudTrack = (t) => {
  const id = soundcloudNumber(t && t.id);
  if (!id || (t.kind && t.kind !== "track")) return null;
  return {
    id,
    title: textOf(t.title),
    artist: textOf(t.user && t.user.username),
    album: "",
    duration_ms: countOf(t.duration),
    artwork: textOf(t.artwork_url),
    kind: "track",
  };
};
const soundcloudTracks = (r) => soundcloudList(r).map(soundcloudTrack).filter(Boolean);
const soundcloudPlaylist = (p, mine) => {
  const id = soundcloudNumber(p && p.id);
  if (!id) return null;
  return {
    id,
    name: textOf(p.title),
    description: textOf(p.description),
    owner: textOf(p.user && p.user.username),
    cover: textOf(p.artwork_url),
    count: countOf(p.track_count),
    owned: mine,
    editable: false,
    saved: mine,
    fixed: false,
  };
};
const service = {
  signedIn: () => soundcloudToken() !== null,
  account: () => soundcloud("/me").then((me) => textOf(me && me.username), () => ""),
  load: (track) =>
    soundcloud("/tracks/" + encodeURIComponent(track.id)).then((t) => {
      const address = textOf(t && t.permalink_url);
      let page = null;
      try {
        page = new URL(address);
      } catch (_) {}
      if (!page || page.protocol !== "https:" || page.hostname !== "soundcloud.com")
        throw new Error("this track cannot be opened here");
      location.assign(location.origin === "https://soundcloud.com" ? page.href : page.pathname);
      return null;
    }),
  search: (text) => soundcloud("/tracks?" + query({ q: String(text), limit: 50, linked_partitioning: true })).then(soundcloudTracks),
  liked: () => soundcloud("/me/likes/tracks?" + query({ limit: 50, linked_partitioning: true })).then(soundcloudTracks),
  playlists: () =>
    soundcloud("/me/playlists?" + query({ limit: 50, linked_partitioning: true })).then((r) =>
      soundcloudList(r).map((p) => soundcloudPlaylist(p, true)).filter(Boolean)),
  playlist: (id) =>
    soundcloud("/playlists/" + encodeURIComponent(String(id))).then((p) => ({
      meta: soundcloudPlaylist(p, false),
      tracks: soundcloudTracks(listOf(p && p.tracks)),
    })),
};
