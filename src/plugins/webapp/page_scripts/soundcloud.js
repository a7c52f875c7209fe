// SoundCloud (soundcloud.com): a signed-in page keeps its oauth_token cookie. Its pages are named by
// permalinks, not by the track numbers the program keeps, so a track cannot be opened by number here.
const service = {
  signedIn: () => /(^|;\s*)oauth_token=/.test(document.cookie),
};
