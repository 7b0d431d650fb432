// The three browser engines the browser test runs the page in, each behind one interface, so that
// the test's scenarios are written once:
// - Chromium: Debian's chromium, headless, over the DevTools protocol through a pipe (cdp.js);
// - Firefox: Debian's firefox-esr, headless, over WebDriver BiDi, driven by the pinned puppeteer-core
//   of package.json (which downloads no browser);
// - WebKit: Debian's WebKitWebDriver with the MiniBrowser of WebKitGTK, over W3C WebDriver's HTTP
//   protocol (webdriver.js), in an X server of its own (Xvfb), as the MiniBrowser needs a display.
//
// An engine object has:
//   name                        the engine's name, as the test prints it
//   can                         what its protocol can do beyond the common ground (see CAN below)
//   open(url)                   loads the page in the engine's one tab and waits for its load event;
//                               the page watch (PAGE_WATCH) runs in it from then on
//   evaluate(expression, gesture)
//                               the value of an expression in the page, promises awaited; with gesture
//                               as a user's action where the protocol can say so
//   setFiles(id, files)         gives an <input type=file> these files, as a user's choice
//   click(id)                   clicks an element with the pointer, as a user does
//   drop(files)                 drops files on the page, where can.drop
//   pressTab()                  one press of the Tab key
//   setColorScheme(scheme)      emulates prefers-color-scheme ('' for none), where can.colorScheme
//   screenshot(file)            a PNG of the whole page, where can.screenshot
//   downloads()                 the number of downloads begun so far
//   download(index)             resolves to { name, bytes } once that download is complete, or to
//                               null while it is not; its file is removed
//   requests                    every URL the browser's network log showed (null: no such log)
//   messages                    every console message, log entry and exception the browser showed
//                               (WebKit's: only while the page loads; the page watch collects the
//                               rest)
//   openWithout(what)           a second page loaded without 'javascript' (where can.javascript) or
//                               'webassembly', or with 'failing webassembly' (where can.webassembly);
//                               resolves to its evaluate()
//   send(method, params)        a DevTools command for the page, in Chromium only
//   onEvent(listener)           every DevTools event to listener, in Chromium only (can.folder)
//   close()
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch: launchCdp } = require('./cdp.js');
const { startWebDriver } = require('./webdriver.js');

// The longest wait for a page to load or a protocol step to answer.
const WAIT_MS = 20000;
// How long WebKit's plain browser watches the page after the driven one has loaded it.
const PLAIN_WATCH_MS = 2000;
// The page's window, in CSS pixels.
const WIDTH = 1000;
const HEIGHT = 900;

// What the page watch keeps, installed before the page's own script where the protocol can, else
// right after the load: every policy violation the page sees, every console message and uncaught
// error of the page's own, and the size of every Blob given a URL (a download's size, for engines
// whose downloads have no end event). The resource timing buffer is made large enough that no
// resource the page loads is left out of it.
const PAGE_WATCH = `(() => {
  if (window.quorinWatch) return;
  const watch = { violations: [], messages: [], blobSizes: {} };
  window.quorinWatch = watch;
  document.addEventListener('securitypolicyviolation', (event) =>
    watch.violations.push(event.violatedDirective + ' ' + event.blockedURI));
  window.addEventListener('error', (event) => watch.messages.push('error ' + event.message));
  window.addEventListener('unhandledrejection', (event) =>
    watch.messages.push('unhandled rejection ' + String(event.reason)));
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level];
    console[level] = (...args) => {
      watch.messages.push('console.' + level + ' ' + args.map(String).join(' '));
      original.apply(console, args);
    };
  }
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = (object) => {
    const url = createObjectURL(object);
    if (object instanceof Blob) watch.blobSizes[url] = object.size;
    return url;
  };
  performance.setResourceTimingBufferSize(100000);
})()`;

// What each engine's protocol can do beyond choosing files, clicking, evaluating and downloading.
// drop: 'native' (the browser's own drag events carrying files) or 'events' (drag events made in
// the page, carrying files the test chose through an input of its own); '' for none. log: the
// browser's console log is read for the whole run (WebKit's only while the page loads). speed: the
// page is timed against the command line here (in one engine only, browser_test.js says why).
// folder: the browser opens a folder for reading and writing (File System Access), and its
// DevTools events reach onEvent.
const CAN = {
  Chromium: { drop: 'native', colorScheme: true, screenshot: true, speed: true,
    javascript: true, webassembly: true, log: true, folder: true },
  Firefox: { drop: 'events', colorScheme: false, screenshot: false, speed: false,
    javascript: true, webassembly: true, log: true, folder: false },
  WebKit: { drop: '', colorScheme: false, screenshot: false, speed: false,
    javascript: true, webassembly: false, log: false, folder: false },
};

// What a page opened without something runs first.
const WITHOUT = {
  webassembly: 'delete window.WebAssembly;',
  'failing webassembly': `WebAssembly.instantiate = () => Promise.reject(new Error('refused here'));`,
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Makes an empty folder of its own for an engine's downloads or profile.
const scratch = (prefix) => fs.mkdtempSync(path.join(os.tmpdir(), prefix));

// Headless Chromium at executable, over the DevTools protocol; downloads go into downloadDir.
async function launchChromium(executable, downloadDir) {
  const browser = await launchCdp(executable);
  const requests = [];
  const messages = [];
  const downloads = []; // each download begun: its guid, suggested name and latest state
  browser.onEvent((event) => {
    if (event.method === 'Browser.downloadWillBegin') {
      downloads.push({ guid: event.params.guid, name: event.params.suggestedFilename,
        state: 'begun' });
    }
    if (event.method === 'Browser.downloadProgress') {
      const begun = downloads.find((d) => d.guid === event.params.guid);
      if (begun) begun.state = event.params.state;
    }
    if (event.method === 'Network.requestWillBeSent') requests.push(event.params.request.url);
    if (event.method === 'Log.entryAdded') messages.push(event.params.entry.text);
    if (event.method === 'Runtime.consoleAPICalled')
      messages.push('console.' + event.params.type + ' ' + JSON.stringify(event.params.args));
    if (event.method === 'Runtime.exceptionThrown')
      messages.push('exception ' + JSON.stringify(event.params.exceptionDetails));
  });
  const page = await browser.newPage();
  const send = (method, params) => browser.send(method, params, page);
  await send('Network.enable');
  await send('Log.enable');
  await send('Runtime.enable');
  await send('Page.enable');
  await browser.send('Browser.setDownloadBehavior',
    { behavior: 'allowAndName', downloadPath: downloadDir, eventsEnabled: true });
  await send('Emulation.setDeviceMetricsOverride',
    { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });

  async function evaluateIn(session, expression, gesture = false) {
    const { result, exceptionDetails } = await browser.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true, userGesture: gesture }, session);
    if (exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(exceptionDetails));
    return result.value;
  }
  const evaluate = (expression, gesture) => evaluateIn(page, expression, gesture);
  async function navigate(session, url) {
    const loaded = browser.waitFor((e) => e.method === 'Page.loadEventFired' &&
      e.sessionId === session, WAIT_MS, 'the page ' + url);
    await browser.send('Page.navigate', { url }, session);
    await loaded;
  }
  async function nodeOf(id) {
    const { root } = await send('DOM.getDocument', { depth: 0 });
    return (await send('DOM.querySelector', { nodeId: root.nodeId, selector: '#' + id })).nodeId;
  }
  async function centreOf(id) {
    return evaluate(`(() => {
        const element = document.getElementById(${JSON.stringify(id)});
        element.scrollIntoView({ block: 'center' });
        const box = element.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 }; })()`);
  }

  let opened = '';
  return {
    name: 'Chromium',
    can: CAN.Chromium,
    send,
    // Every DevTools event, to listener(event).
    onEvent: (listener) => browser.onEvent(listener),
    requests,
    messages,
    async open(url) {
      await send('Page.addScriptToEvaluateOnNewDocument', { source: PAGE_WATCH });
      await navigate(page, url);
      opened = url;
    },
    evaluate,
    async setFiles(id, files) {
      await send('DOM.setFileInputFiles',
        { nodeId: await nodeOf(id), files: files.map((file) => path.resolve(file)) });
    },
    async click(id) {
      const { x, y } = await centreOf(id);
      for (const type of ['mousePressed', 'mouseReleased'])
        await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    },
    // Through the browser's input, as the mouse drops files.
    async drop(files) {
      const data = { items: [], files: files.map((file) => path.resolve(file)),
        dragOperationsMask: 1 };
      for (const type of ['dragEnter', 'dragOver', 'drop'])
        await send('Input.dispatchDragEvent', { type, x: 400, y: 300, data });
    },
    async pressTab() {
      for (const type of ['keyDown', 'keyUp'])
        await send('Input.dispatchKeyEvent',
          { type, key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
    },
    async setColorScheme(scheme) {
      await send('Emulation.setEmulatedMedia',
        { features: scheme === '' ? [] : [{ name: 'prefers-color-scheme', value: scheme }] });
    },
    async screenshot(file) {
      const { cssContentSize } = await send('Page.getLayoutMetrics');
      const shot = await send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true,
        clip: { x: 0, y: 0, width: WIDTH, height: Math.ceil(cssContentSize.height), scale: 1 } });
      fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
    },
    downloads: () => downloads.length,
    async download(index) {
      if (downloads[index].state !== 'completed') return null;
      const file = path.join(downloadDir, downloads[index].guid);
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      return { name: downloads[index].name, bytes };
    },
    async openWithout(what) {
      const other = await browser.newPage();
      await browser.send('Page.enable', {}, other);
      if (what === 'javascript') {
        await browser.send('Emulation.setScriptExecutionDisabled', { value: true }, other);
      } else {
        await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: WITHOUT[what] }, other);
      }
      await navigate(other, opened);
      return (expression) => evaluateIn(other, expression);
    },
    close: () => browser.close(),
  };
}

// Headless Firefox at executable, over WebDriver BiDi through puppeteer-core; downloads go into
// downloadDir.
async function launchFirefox(executable, downloadDir) {
  // Loaded here, so that the other engines run without the npm packages.
  const puppeteer = require('puppeteer-core');
  const profiles = [];
  const others = [];
  // A Firefox of its own profile, with these preferences.
  const start = (prefs) => {
    profiles.push(scratch('quorin-firefox-'));
    return puppeteer.launch({ browser: 'firefox', executablePath: executable, headless: true,
      userDataDir: profiles[profiles.length - 1], extraPrefsFirefox: prefs,
      protocolTimeout: WAIT_MS * 3 });
  };
  // Firefox as a user has it where puppeteer's preferences differ in what the page may reach: a
  // file: page reaches no other file. And no name is looked up (the page needs none, and Firefox's
  // own services would look up theirs).
  const quiet = { 'security.fileuri.strict_origin_policy': true, 'network.dns.disabled': true };
  const browser = await start(quiet);
  const requests = [];
  const messages = [];
  const downloads = []; // each download begun: its suggested name, then where it was saved
  // The protocol's own events, as the browser sends them.
  const bidi = browser.connection;
  bidi.on('network.beforeRequestSent', (event) => requests.push(event.request.url));
  bidi.on('log.entryAdded',
    (event) => messages.push(event.type + ' ' + event.level + ' ' + event.text));
  bidi.on('browsingContext.downloadWillBegin', (event) =>
    downloads.push({ url: event.url, name: event.suggestedFilename, file: null, status: 'begun' }));
  bidi.on('browsingContext.downloadEnd', (event) => {
    const begun = downloads.find((d) => d.url === event.url && d.file === null);
    if (!begun) return;
    begun.status = event.status;
    begun.file = event.filepath ?? '';
  });
  let page;
  let context;
  try {
    context = await browser.createBrowserContext(
      { downloadBehavior: { policy: 'allow', downloadPath: downloadDir } });
    page = await context.newPage();
    await page.setViewport({ width: WIDTH, height: HEIGHT });
  } catch (error) {
    await browser.close();
    throw error;
  }
  let opened = '';
  const evaluate = (expression) => page.evaluate(expression);
  return {
    name: 'Firefox',
    can: CAN.Firefox,
    requests,
    messages,
    async open(url) {
      await page.evaluateOnNewDocument(PAGE_WATCH);
      await page.goto(url, { waitUntil: 'load', timeout: WAIT_MS });
      opened = url;
    },
    evaluate,
    async setFiles(id, files) {
      await (await page.$('#' + id)).uploadFile(...files.map((file) => path.resolve(file)));
    },
    async click(id) {
      await page.$eval('#' + id, (element) => element.scrollIntoView({ block: 'center' }));
      await page.click('#' + id);
    },
    // BiDi has no drag of files: the files go through an input of the test's own into drag events
    // made in the page, which the page's handlers take as they take the browser's.
    async drop(files) {
      await evaluate(`(() => {
          const input = document.createElement('input');
          input.type = 'file';
          input.multiple = true;
          input.id = 'quorin-test-drop';
          input.hidden = true;
          document.body.append(input); })()`);
      await (await page.$('#quorin-test-drop')).uploadFile(...files.map((file) => path.resolve(file)));
      await evaluate(`(() => {
          const input = document.getElementById('quorin-test-drop');
          const data = new DataTransfer();
          for (const file of input.files) data.items.add(file);
          input.remove();
          for (const type of ['dragenter', 'dragover', 'drop']) {
            document.body.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true,
              dataTransfer: data }));
          } })()`);
    },
    pressTab: () => page.keyboard.press('Tab'),
    downloads: () => downloads.length,
    async download(index) {
      const begun = downloads[index];
      if (begun.file === null) return null;
      if (begun.status !== 'complete') throw new Error('download ' + begun.name + ': ' + begun.status);
      const bytes = fs.readFileSync(begun.file);
      fs.rmSync(begun.file);
      return { name: begun.name, bytes };
    },
    // BiDi cannot turn scripts off: a page without JavaScript is opened in a second Firefox
    // whose preferences turn them off.
    async openWithout(what) {
      let other;
      if (what === 'javascript') {
        others.push(await start({ ...quiet, 'javascript.enabled': false }));
        other = await others[others.length - 1].newPage();
      } else {
        other = await context.newPage();
        await other.evaluateOnNewDocument(WITHOUT[what]);
      }
      await other.goto(opened, { waitUntil: 'load', timeout: WAIT_MS });
      return (expression) => other.evaluate(expression);
    },
    async close() {
      for (const each of [browser, ...others]) await each.close();
      for (const profile of profiles) fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// WebKitGTK's MiniBrowser at browserPath, driven by WebKitWebDriver at driverPath in an X server
// started by xvfb. The MiniBrowser saves downloads in its home folder, which is downloadDir.
async function launchWebKit(driverPath, browserPath, xvfb, downloadDir) {
  // A MiniBrowser with these settings (its options) in a session of its own.
  // What the plain browser writes of its console (see open): the page's messages and the
  // browser's own, such as the policy's violations.
  const messages = [];
  const home = { HOME: downloadDir, XDG_CONFIG_HOME: path.join(downloadDir, '.config'),
    XDG_CACHE_HOME: path.join(downloadDir, '.cache'),
    XDG_DATA_HOME: path.join(downloadDir, '.local') };
  const start = (settings) => startWebDriver({ xvfb, driverPath, browserPath,
    args: ['--automation', ...settings], onLine: () => {}, env: home });
  const webDriver = await start([]);
  const others = [];
  const { command, element } = webDriver;
  await command('POST', '/window/rect', { width: WIDTH, height: HEIGHT });
  // The expression's value in a session's page through the script's callback; the expression is
  // pasted in as text, as the page's policy allows no eval().
  const evaluate = (expression) => evaluateIn(command, expression);
  async function evaluateIn(sessionCommand, expression) {
    const answer = await sessionCommand('POST', '/execute/async', { args: [], script: `
        const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${expression}))
          .then((value) => done({ value: value === undefined ? null : value }),
            (error) => done({ error: String(error && error.stack || error) }));` });
    if (answer.error !== undefined) throw new Error(expression + ': ' + answer.error);
    return answer.value;
  }
  // The files the MiniBrowser saved, complete or not: those not hidden in its home folder.
  const saved = () => fs.readdirSync(downloadDir).filter((name) => !name.startsWith('.'));
  const downloads = []; // each download seen: its name, once complete
  let opened = '';
  return {
    name: 'WebKit',
    can: CAN.WebKit,
    requests: null,
    messages,
    // A driven MiniBrowser writes no console, and its watch starts after the load; so a plain
    // MiniBrowser beside it loads the page too, with its console written out (on its standard
    // error, each message's first line with "CONSOLE" and its kind), until the driven one has had
    // the page for PLAIN_WATCH_MS.
    async open(url) {
      const plain = spawn(browserPath, ['--enable-write-console-messages-to-stdout=true', url], {
        stdio: ['ignore', 'ignore', 'pipe'],
        env: { ...process.env, ...home, DISPLAY: webDriver.display } });
      let written = '';
      plain.stderr.on('data', (data) => { written += data; });
      const ended = new Promise((resolve) => plain.on('exit', resolve));
      try {
        await command('POST', '/url', { url });
        await evaluate(PAGE_WATCH);
        opened = url;
        await sleep(PLAIN_WATCH_MS);
      } finally {
        plain.kill();
        await ended;
      }
      messages.push(...written.split('\n').filter((line) => /(^|: )CONSOLE [A-Z]+ /.test(line)));
    },
    evaluate,
    async setFiles(id, files) {
      const input = await element('#' + id);
      await command('POST', '/element/' + input + '/value',
        { text: files.map((file) => path.resolve(file)).join('\n') });
    },
    async click(id) {
      await command('POST', '/element/' + (await element('#' + id)) + '/click', {});
    },
    async pressTab() {
      await command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard',
        actions: [{ type: 'keyDown', value: '\uE004' }, { type: 'keyUp', value: '\uE004' }] }] });
      await command('DELETE', '/actions');
    },
    // WebDriver tells nothing of downloads: a file saved under a link's name is taken as that
    // link's download once it has the size of the Blob the link points to.
    downloads() {
      for (const name of saved()) {
        if (!downloads.some((d) => d.name === name && !d.taken)) {
          downloads.push({ name, taken: false });
        }
      }
      return downloads.length;
    },
    async download(index) {
      const begun = downloads[index];
      const file = path.join(downloadDir, begun.name);
      const size = await evaluate(`(() => {
          const link = [...document.querySelectorAll('a[download]')]
            .find((a) => a.download === ${JSON.stringify(begun.name)});
          return link ? quorinWatch.blobSizes[link.href] : undefined; })()`);
      if (size === null || size === undefined || !fs.existsSync(file) ||
          fs.statSync(file).size !== size) return null;
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      begun.taken = true;
      return { name: begun.name, bytes };
    },
    // WebDriver runs no script before the page's own, but the MiniBrowser can be started with the
    // page's scripts turned off.
    async openWithout(what) {
      if (what !== 'javascript') throw new Error('WebKit cannot open the page without ' + what);
      others.push(await start(['--enable-javascript-markup=false']));
      const other = others[others.length - 1].command;
      await other('POST', '/url', { url: opened });
      return (expression) => evaluateIn(other, expression);
    },
    async close() {
      for (const each of [webDriver, ...others]) await each.stop();
    },
  };
}

module.exports = { launchChromium, launchFirefox, launchWebKit, PAGE_WATCH };
