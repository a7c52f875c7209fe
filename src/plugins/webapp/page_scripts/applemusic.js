// Apple Music (music.apple.com): the page runs MusicKit JS, whose instance tells whether the user has
// authorised it and plays a catalogue song by id (setQueue with `song`); a song's page is /song/<id>.
const musicKit = () => (window.MusicKit && typeof MusicKit.getInstance === "function" ? MusicKit.getInstance() : null);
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
};
