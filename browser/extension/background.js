// Tells Noeda's native host the address of the active tab of the focused
// window. Nothing else is read and nothing goes anywhere but to the host.
//
// The same file runs as a service worker in the Chromium family and as an
// event page in Firefox; either may be stopped when idle and started again
// by the next event, so nothing here relies on state surviving a stop: each
// start connects afresh and reads the current tab from the browser.
"use strict";

// Firefox's promise-returning API is `browser`; Chromium's `chrome` returns
// promises too in Manifest V3.
const api = globalThis.browser ?? globalThis.chrome;

const hostName = "com.noeda.browser";
// After the host goes away (killed, crashed, or Noeda restarting it), wait a
// little before starting it again, longer each time it fails at once.
const firstRetryMs = 500;
const longestRetryMs = 30000;

let port = null;
let retryMs = firstRetryMs;
let retryTimer = null;
// What the host was last told (undefined: nothing yet on this port).
let sentURL;
// The address to report; undefined until the first read of the tabs.
let currentURL;
// Reads of the tabs may finish out of order; only the latest one counts.
let readSerial = 0;

function addressOf(tab) {
  // A tab still loading its first page has no committed address yet.
  return tab && typeof tab.url === "string" && tab.url !== "" ? tab.url : null;
}

function send() {
  if (port === null || currentURL === undefined || currentURL === sentURL) {
    return;
  }
  try {
    port.postMessage({ url: currentURL });
    sentURL = currentURL;
  } catch (error) {
    // The port died between its disconnect and our noticing; the
    // disconnect handler reconnects and sends again.
  }
}

function report(url) {
  currentURL = url;
  send();
}

async function readActiveTab(windowId) {
  const serial = ++readSerial;
  let url = null;
  try {
    const query =
      windowId === undefined ? { active: true, lastFocusedWindow: true } : { active: true, windowId };
    const [tab] = await api.tabs.query(query);
    // A tab opening has no address for a moment; reporting none then would
    // make its page count again once the address comes. Its update brings it.
    if (tab && addressOf(tab) === null && tab.status === "loading") {
      return;
    }
    url = addressOf(tab);
  } catch (error) {
    // The window closed while we asked; the next event tells the truth.
    return;
  }
  if (serial === readSerial) {
    report(url);
  }
}

function scheduleReconnect() {
  if (retryTimer !== null) {
    return;
  }
  retryTimer = setTimeout(() => {
    retryTimer = null;
    connect();
  }, retryMs);
  retryMs = Math.min(retryMs * 2, longestRetryMs);
}

function connect() {
  if (port !== null) {
    return;
  }
  let newPort;
  try {
    newPort = api.runtime.connectNative(hostName);
  } catch (error) {
    scheduleReconnect();
    return;
  }
  port = newPort;
  sentURL = undefined;
  newPort.onMessage.addListener(() => {
    // The host answers every message: it is up, so the next loss is a new
    // one and gets the short delay again.
    retryMs = firstRetryMs;
  });
  newPort.onDisconnect.addListener(() => {
    // Reading lastError keeps Chromium from logging it as unchecked.
    void api.runtime.lastError;
    if (port === newPort) {
      port = null;
      scheduleReconnect();
    }
  });
  send();
}

// Any event may be the one that started this worker: make sure the host is
// connected before handling it.
function wake() {
  if (port === null && retryTimer === null) {
    connect();
  }
}

api.tabs.onActivated.addListener(() => {
  wake();
  // Asked of the focused window: a tab activated in a background window
  // is not what the user looks at.
  readActiveTab();
});

api.tabs.onUpdated.addListener((tabId, changeInfo, tab) => {
  wake();
  if (changeInfo.url !== undefined && tab.active) {
    // A navigation in a background window's active tab is ignored by the
    // query below: it asks for the last focused window's tab.
    readActiveTab();
  }
});

api.windows.onFocusChanged.addListener((windowId) => {
  wake();
  // Focus moving to another program (or none) leaves the last address: the
  // tab is what the user comes back to.
  if (windowId !== api.windows.WINDOW_ID_NONE) {
    readActiveTab(windowId);
  }
});

api.tabs.onRemoved.addListener(() => {
  wake();
  // Closing the last tab of the window leaves no active tab to activate.
  readActiveTab();
});

// Swapping in a prerendered page replaces the active tab without an
// activation or an update.
api.tabs.onReplaced.addListener(() => {
  wake();
  readActiveTab();
});

// Listening for start-up is what starts the worker with the browser.
api.runtime.onStartup.addListener(wake);
api.runtime.onInstalled.addListener(wake);

connect();
readActiveTab();
