// window.__tolvex on a web service's own page, shared by the four services: the program's calls and their
// JSON answers. Playback drives the page's own media element (the HTML media element the service plays
// through); the service's part, `service` above, says where a track's page is, how the page shows a
// signed-in account and what else it can do. A call the service cannot answer rejects with a text.
// In a sign-in window the page reports a sign-in once it sees one, through the host bridge.
"use strict";
if (!window.__tolvex) {
  const notSupported = () => Promise.reject(new Error("not supported"));
  const media = () => document.querySelector("video, audio");
  const whole = (x) => (Number.isFinite(x) && x >= 0 ? Math.floor(x) : null);
  const clamp = (x, low, high, otherwise) => (Number.isFinite(x) ? Math.min(high, Math.max(low, x)) : otherwise);
  const state = () => {
    const m = media();
    if (!m) return null;
    return {
      duration_ms: whole(m.duration * 1000),
      position_ms: whole(m.currentTime * 1000) ?? 0,
      playing: !m.paused && !m.ended,
      ended: m.ended,
    };
  };
  const withMedia = (act) => {
    const m = media();
    if (!m) return Promise.reject(new Error("nothing is loaded"));
    return Promise.resolve(act(m)).then(() => state());
  };
  const offered = (name) => (...args) => (typeof service[name] === "function" ? service[name](...args) : notSupported());
  const signedIn = () => Promise.resolve(typeof service.signedIn === "function" ? Boolean(service.signedIn()) : false);

  window.__tolvex = {
    signedIn,
    search: offered("search"),
    liked: offered("liked"),
    recent: offered("recent"),
    history: offered("history"),
    playlists: offered("playlists"),
    suggested: offered("suggested"),
    playlist: offered("playlist"),
    rename: offered("rename"),
    remove: offered("remove"),
    follow: offered("follow"),
    addTo: offered("addTo"),
    removeFrom: offered("removeFrom"),
    load: (track) => {
      if (!track || typeof track.id !== "string" || track.id === "") return Promise.reject(new Error("no track"));
      if (typeof service.load === "function") return service.load(track);
      const address = typeof service.trackAddress === "function" ? service.trackAddress(track) : null;
      if (!address) return Promise.reject(new Error("this track cannot be opened here"));
      location.assign(address);
      return Promise.resolve(null);
    },
    play: () => withMedia((m) => m.play()),
    pause: () => withMedia((m) => m.pause()),
    seek: (ms) => withMedia((m) => { m.currentTime = clamp(ms, 0, Number.MAX_SAFE_INTEGER, 0) / 1000; }),
    volume: (v) => withMedia((m) => { m.volume = clamp(v, 0, 1, 1); }),
    // The program asks for -8 to 8; a media element plays forwards only, from 1/16 of the speed.
    rate: (r) => withMedia((m) => { m.playbackRate = clamp(clamp(r, -8, 8, 1), 0.0625, 8, 1); }),
    state: () => Promise.resolve(state()),
  };

  // A sign-in window: report the account once the page shows a signed-in state.
  let reported = false;
  const report = () => {
    if (reported || window.top !== window || !window.hostBridge) return;
    signedIn().then((yes) => {
      if (!yes || reported) return;
      reported = true;
      // The account's name where the service tells it (at once or later); none is no failure.
      const named = typeof service.account === "function" ? Promise.resolve().then(() => service.account()) : null;
      Promise.resolve(named)
        .then((name) => (typeof name === "string" ? name : ""), () => "")
        .then((account) => window.hostBridge.postMessage({ signedIn: true, account }));
    }, () => {});
  };
  setInterval(report, 1000);
}
