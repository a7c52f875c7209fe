// The page scripts' web requests, shared by the services' parts: a service's documented web API at its
// own address, or, when the page is not on the service's origin (a stand-in of the service on another
// origin), under that origin at "/api/<name>". Replies are JSON; a failed status rejects with a short
// text, and every reader below takes only the types it expects.
const apiRoot = (serviceOrigin, apiAddress, name) =>
  location.origin === serviceOrigin ? apiAddress : location.origin + "/api/" + name;
const requestJson = (address, options = {}) =>
  fetch(address, options).then((reply) => {
    if (!reply.ok) throw new Error("the service answered " + reply.status);
    if (reply.status === 204) return null;
    return reply.text().then((text) => (text === "" ? null : JSON.parse(text)));
  });
const textOf = (x) => (typeof x === "string" ? x : "");
const countOf = (x) => (Number.isFinite(x) && x >= 0 ? Math.floor(x) : null);
const listOf = (x) => (Array.isArray(x) ? x : []);
const query = (values) =>
  Object.entries(values)
    .map(([name, value]) => encodeURIComponent(name) + "=" + encodeURIComponent(String(value)))
    .join("&");
const timeOf = (text) => {
  const at = Date.parse(textOf(text));
  return Number.isFinite(at) && at >= 0 ? at : null;
};
