// Spotify (open.spotify.com): a track's page is /track/<id>, an episode's /episode/<id>, from the
// "spotify:<kind>:<id>" locator; a signed-in page shows the account's user widget. The catalogue calls
// use Spotify's documented Web API (api.spotify.com/v1) with the access token the web player itself
// holds for its signed-in user, which the site gives its own pages at /get_access_token.
const spotifyApi = apiRoot("https://open.spotify.com", "https://api.spotify.com/v1", "spotify/v1");
let spotifyToken = null;
const spotifyAccessToken = () => {
  if (spotifyToken && Date.now() < spotifyToken.until) return Promise.resolve(spotifyToken.value);
  return requestJson("/get_access_token?reason=transport&productType=web_player", { credentials: "include" }).then(
    (answer) => {
      if (!answer || typeof answer.accessToken !== "string" || answer.accessToken === "" || answer.isAnonymous)
        throw new Error("not signed in");
      const until = Number(answer.accessTokenExpirationTimestampMs);
      spotifyToken = { value: answer.accessToken, until: Number.isFinite(until) ? until - 10000 : Date.now() + 60000 };
      return spotifyToken.value;
    });
};
const spotify = (method, path, body) =>
  spotifyAccessToken().then((token) =>
    requestJson(spotifyApi + path, {
      method,
      headers: Object.assign({ Authorization: "Bearer " + token }, body ? { "Content-Type": "application/json" } : {}),
      body: body ? JSON.stringify(body) : undefined,
    }));
const spotifyImage = (images) => textOf((listOf(images)[0] || {}).url);
const spotifyTrack = (t) =>
  t && typeof t.id === "string"
    ? {
        id: t.id,
        title: textOf(t.name),
        artist: listOf(t.artists).map((a) => textOf(a && a.name)).filter(Boolean).join(", ") || textOf(t.show && t.show.name),
        album: textOf(t.album && t.album.name),
        duration_ms: countOf(t.duration_ms),
        artwork: spotifyImage((t.album && t.album.images) || t.images),
        kind: t.type === "episode" ? "episode" : "track",
      }
    : null;
const spotifyTracks = (items, pick) => listOf(items).map((item) => spotifyTrack(pick(item))).filter(Boolean);
let spotifyMe = null;
const spotifyAccount = () => (spotifyMe ? Promise.resolve(spotifyMe) : spotify("GET", "/me").then((me) => (spotifyMe = me || {})));
const spotifyPlaylist = (p, me, saved) =>
  p && typeof p.id === "string"
    ? {
        id: p.id,
        name: textOf(p.name),
        description: textOf(p.description),
        owner: textOf(p.owner && (p.owner.display_name || p.owner.id)),
        cover: spotifyImage(p.images),
        count: countOf(p.tracks && p.tracks.total),
        owned: Boolean(me && p.owner && p.owner.id === me.id),
        editable: Boolean((me && p.owner && p.owner.id === me.id) || p.collaborative),
        saved,
        fixed: false,
      }
    : null;
const spotifyUris = (tracks) =>
  listOf(tracks)
    .map((t) => textOf(t && t.locator))
    .filter((uri) => /^spotify:(track|episode):[A-Za-z0-9]+$/.test(uri));
const service = {
  trackAddress: (track) => {
    const parts = String(track.locator || "").split(":");
    if (parts.length !== 3 || parts[0] !== "spotify" || (parts[1] !== "track" && parts[1] !== "episode")) return null;
    return "/" + parts[1] + "/" + encodeURIComponent(parts[2]);
  },
  signedIn: () => document.querySelector('[data-testid="user-widget-link"]') !== null,
  account: () => spotifyAccount().then((me) => textOf(me.display_name) || textOf(me.id), () => ""),
  search: (text) =>
    spotify("GET", "/search?" + query({ q: String(text), type: "track", limit: 50 })).then((r) =>
      spotifyTracks(r && r.tracks && r.tracks.items, (t) => t)),
  liked: () => spotify("GET", "/me/tracks?limit=50").then((r) => spotifyTracks(r && r.items, (item) => item && item.track)),
  recent: () =>
    spotify("GET", "/me/player/recently-played?limit=50").then((r) =>
      listOf(r && r.items)
        .map((item) => ({ track: spotifyTrack(item && item.track), played_ms: timeOf(item && item.played_at), day_only: false }))
        .filter((item) => item.track && item.played_ms !== null)),
  playlists: () =>
    Promise.all([spotifyAccount(), spotify("GET", "/me/playlists?limit=50")]).then(([me, r]) =>
      listOf(r && r.items).map((p) => spotifyPlaylist(p, me, true)).filter(Boolean)),
  suggested: () =>
    Promise.all([spotifyAccount(), spotify("GET", "/browse/featured-playlists?limit=20")]).then(([me, r]) => [
      {
        title: textOf(r && r.message) || "Featured",
        playlists: listOf(r && r.playlists && r.playlists.items).map((p) => spotifyPlaylist(p, me, false)).filter(Boolean),
      },
    ]),
  playlist: (id) =>
    Promise.all([spotifyAccount(), spotify("GET", "/playlists/" + encodeURIComponent(String(id)))]).then(([me, p]) => ({
      meta: spotifyPlaylist(p, me, false),
      tracks: spotifyTracks(p && p.tracks && p.tracks.items, (item) => item && item.track),
    })),
  follow: (id, yes) =>
    spotify(yes ? "PUT" : "DELETE", "/playlists/" + encodeURIComponent(String(id)) + "/followers").then(() => null),
  addTo: (id, tracks) =>
    spotify("POST", "/playlists/" + encodeURIComponent(String(id)) + "/tracks", { uris: spotifyUris(tracks) }).then(
      () => null),
  removeFrom: (id, tracks) =>
    spotify("DELETE", "/playlists/" + encodeURIComponent(String(id)) + "/tracks", {
      tracks: spotifyUris(tracks).map((uri) => ({ uri })),
    }).then(() => null),
};
