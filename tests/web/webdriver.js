// W3C WebDriver over its HTTP protocol, spoken directly (no npm package): a WebKitWebDriver on a
// loopback port of its own, with its browser (WebKitGTK's MiniBrowser) in an X server of its own
// (Xvfb), as the MiniBrowser needs a display.
'use strict';

const { spawn } = require('child_process');
const http = require('http');
const net = require('net');

// The key of an element reference in WebDriver's answers.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// How long the X server and the driver may take to start.
const START_MS = 20000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves to a loopback port that is free now.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts Xvfb on the first free display; resolves to { display, stop }.
function startXvfb(xvfb) {
  return new Promise((resolve, reject) => {
    const child = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let stderr = '';
    let number = '';
    child.stderr.on('data', (data) => { stderr += data; });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('Xvfb exited (' + code + '): ' + stderr.slice(-1000))));
    const timer = setTimeout(() => reject(new Error('Xvfb did not start: ' + stderr)), START_MS);
    child.stdio[3].on('data', (data) => {
      number += data;
      if (!number.includes('\n')) return;
      clearTimeout(timer);
      resolve({ display: ':' + number.trim(), stop: () => child.kill() });
    });
  });
}

// Starts the driver at driverPath in an X server of its own, and a session of the browser at
// browserPath with args, the environment env added. Resolves to { command, element, display, stop }:
// command(method, path, body) sends a command of the session (path after /session/ID) and resolves
// to its value or rejects with the driver's error; element(selector) resolves to an element's
// reference. Each line the driver and its browser write on their standard output is given to
// onLine.
async function startWebDriver({ xvfb, driverPath, browserPath, args, env, onLine }) {
  const x = await startXvfb(xvfb);
  const port = await freePort();
  const driver = spawn(driverPath, ['--port=' + port], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env, DISPLAY: x.display },
  });
  let pending = '';
  driver.stdout.on('data', (data) => {
    const lines = (pending + data).split('\n');
    pending = lines.pop();
    for (const line of lines) onLine(line);
  });
  let driverErr = '';
  driver.stderr.on('data', (data) => { driverErr += data; });
  let exited = null;
  driver.on('exit', (code, signal) => {
    exited = 'WebKitWebDriver exited (' + (code ?? signal) + '): ' + driverErr.slice(-2000);
  });

  function request(method, route, body) {
    return new Promise((resolve, reject) => {
      if (exited !== null) {
        reject(new Error(exited));
        return;
      }
      const data = body === undefined ? undefined : JSON.stringify(body);
      const headers = data === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8',
        'Content-Length': Buffer.byteLength(data) };
      const call = http.request({ host: '127.0.0.1', port, method, path: route, headers }, (answer) => {
        const chunks = [];
        answer.on('data', (chunk) => chunks.push(chunk));
        answer.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          let parsed;
          try {
            parsed = JSON.parse(text);
          } catch (error) {
            reject(new Error(method + ' ' + route + ': not JSON: ' + text.slice(0, 500)));
            return;
          }
          if (answer.statusCode !== 200) {
            reject(new Error(method + ' ' + route + ': ' +
              JSON.stringify(parsed.value).slice(0, 2000)));
            return;
          }
          resolve(parsed.value);
        });
      });
      call.on('error', reject);
      if (data !== undefined) call.write(data);
      call.end();
    });
  }

  // The driver answers its status once it listens.
  for (const start = Date.now(); ;) {
    try {
      await request('GET', '/status');
      break;
    } catch (error) {
      if (exited !== null || Date.now() - start > START_MS) {
        driver.kill();
        x.stop();
        throw new Error('WebKitWebDriver did not start: ' + error.message);
      }
      await sleep(100);
    }
  }
  let session;
  try {
    session = (await request('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: browserPath, args } } } })).sessionId;
  } catch (error) {
    driver.kill();
    x.stop();
    throw error;
  }
  const command = (method, route, body) => request(method, '/session/' + session + route, body);
  return {
    command,
    display: x.display,
    async element(selector) {
      return (await command('POST', '/element', { using: 'css selector', value: selector }))[ELEMENT];
    },
    async stop() {
      await command('DELETE', '').catch(() => {});
      driver.kill();
      await new Promise((resolve) => (exited !== null ? resolve() : driver.on('exit', resolve)));
      x.stop();
    },
  };
}

module.exports = { startWebDriver };
