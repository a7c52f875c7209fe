// Spotify (open.spotify.com): a track's page is /track/<id>, an episode's /episode/<id>, from the
// "spotify:<kind>:<id>" locator; a signed-in page shows the account's user widget.
const service = {
  trackAddress: (track) => {
    const parts = String(track.locator || "").split(":");
    if (parts.length !== 3 || parts[0] !== "spotify" || (parts[1] !== "track" && parts[1] !== "episode")) return null;
    return "/" + parts[1] + "/" + encodeURIComponent(parts[2]);
  },
  signedIn: () => document.querySelector('[data-testid="user-widget-link"]') !== null,
};
