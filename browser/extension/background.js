// Mosaikon's entries in the page's context menu. Mosaikon's settings say which
// of the three are on; the host (mosaikon-browser-host) reads them for us and
// hands the chosen link address, selection or image address to Mosaikon.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;

const HOST = "mosaikon.browser_host";

// "&" marks the access key, as in Mosaikon's settings.
const ENTRIES = [
  { id: "link", title: "MosaikonでURLを表示(&U)", contexts: ["link"], text: (info) => info.linkUrl },
  { id: "selection", title: "Mosaikonで選択範囲を表示(&Q)", contexts: ["selection"], text: (info) => info.selectionText },
  { id: "image", title: "Mosaikonで画像のURLを表示(&M)", contexts: ["image"], text: (info) => info.srcUrl },
];

// How often the entries are read again, so a change made in Mosaikon's
// settings shows without restarting the browser.
const REFRESH_MINUTES = 1;

async function askHost(message) {
  try {
    return await api.runtime.sendNativeMessage(HOST, message);
  } catch (error) {
    // No host registered (every entry is off) or it failed: nothing to show.
    return null;
  }
}

function createEntry(entry) {
  return new Promise((resolve) => {
    api.contextMenus.create({ id: entry.id, title: entry.title, contexts: entry.contexts }, () => {
      void api.runtime.lastError; // an entry made by an earlier round is no failure
      resolve();
    });
  });
}

async function refreshNow() {
  const answer = await askHost({ type: "entries" });
  const on = answer && typeof answer.entries === "object" && answer.entries !== null ? answer.entries : {};
  await api.contextMenus.removeAll();
  for (const entry of ENTRIES) {
    if (on[entry.id] === true) await createEntry(entry);
  }
}

// One round at a time, so two rounds never interleave their removals and creations.
let rounds = Promise.resolve();
function refresh() {
  rounds = rounds.then(refreshNow, refreshNow);
  return rounds;
}

api.contextMenus.onClicked.addListener((info) => {
  const entry = ENTRIES.find((e) => e.id === info.menuItemId);
  if (!entry) return;
  const text = entry.text(info);
  if (typeof text !== "string" || text === "") return;
  askHost({ type: "show", entry: entry.id, text }).then((answer) => {
    // The entry may have been switched off in Mosaikon meanwhile.
    if (!answer || answer.shown !== true) refresh();
  });
});

api.runtime.onInstalled.addListener(() => refresh());
api.runtime.onStartup.addListener(() => refresh());
api.alarms.onAlarm.addListener((alarm) => {
  if (alarm.name === "refresh") refresh();
});
api.alarms.create("refresh", { periodInMinutes: REFRESH_MINUTES });
