// YouTube Music (music.youtube.com): a track's page is /watch?v=<video id>; a Google sign-in leaves its
// SAPISID cookie on the page's origin.
const service = {
  trackAddress: (track) => "/watch?v=" + encodeURIComponent(track.id),
  signedIn: () => /(^|;\s*)SAPISID=/.test(document.cookie),
};
