// A headless Chromium driven through the DevTools protocol over a pipe (--remote-debugging-pipe):
// no network port, no npm package. Messages are JSON, each ended by a zero byte; commands for a
// page carry the session id of the page's target.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// What Chromium needs as root in a container, and what keeps it from every connection of its own.
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-extensions', '--no-default-browser-check',
  '--remote-debugging-pipe',
];

// Starts Chromium at chromiumPath with a new empty profile. Resolves to a browser object.
async function launch(chromiumPath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorin-chromium-'));
  const child = spawn(chromiumPath, [...CHROMIUM_FLAGS, '--user-data-dir=' + profile, 'about:blank'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (data) => { stderr += data; });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];
  const waiting = new Map();
  const listeners = [];
  let nextId = 1;
  let pending = Buffer.alloc(0);
  let exited = null;

  fromBrowser.on('data', (data) => {
    pending = Buffer.concat([pending, data]);
    let end;
    while ((end = pending.indexOf(0)) >= 0) {
      const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
      pending = pending.subarray(end + 1);
      if (message.id !== undefined) {
        const call = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) call.reject(new Error(call.method + ': ' + message.error.message));
        else call.resolve(message.result);
      } else {
        for (const listener of listeners) listener(message);
      }
    }
  });
  child.on('exit', (code, signal) => {
    exited = 'Chromium exited (' + (code ?? signal) + '): ' + stderr.slice(-2000);
    for (const call of waiting.values()) call.reject(new Error(exited));
    waiting.clear();
  });

  // Sends a command, to the browser or (with sessionId) to a page; resolves to its result.
  function send(method, params = {}, sessionId = undefined) {
    if (exited !== null) return Promise.reject(new Error(exited));
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId !== undefined) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => waiting.set(id, { method, resolve, reject }));
  }

  // Calls listener(message) for every event.
  function onEvent(listener) {
    listeners.push(listener);
  }

  // Resolves to the first event for which test(message) holds, or rejects after timeoutMs.
  function waitFor(test, timeoutMs, what) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('timed out waiting for ' + what)), timeoutMs);
      listeners.push(function listener(message) {
        if (!test(message)) return;
        clearTimeout(timer);
        listeners.splice(listeners.indexOf(listener), 1);
        resolve(message);
      });
    });
  }

  async function close() {
    if (exited === null) {
      await send('Browser.close').catch(() => {});
      await new Promise((resolve) => (exited !== null ? resolve() : child.on('exit', resolve)));
    }
    fs.rmSync(profile, { recursive: true, force: true });
  }

  // Opens a new page (tab) and attaches to it. Resolves to the page's session id.
  async function newPage() {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    return sessionId;
  }

  return { send, onEvent, waitFor, close, newPage };
}

module.exports = { launch };
