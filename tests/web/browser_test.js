// The page itself in headless Chromium, opened from disk: files given through the file inputs and
// by a drop, the checker's findings, the console and the summary as the page shows them, and both
// downloads, each compared byte for byte with the native build; a ROM that is not whole, a table
// left out, a table in UTF-16, a file too large to be a ROM, a dump that stops at the script limit
// and a choice whose read ends after a later choice's; the focus order and the labels; the page's
// dump of the realistic ROM timed against the native command line's whole process. All along, the
// browser's network log must show nothing but the page's own file and the page's blob: URLs, and
// no console message or exception may appear. Last, a screenshot of the page after a dump. The
// page's footer names the project's version, and the page carries the change log as it stands.
//
// Usage: node browser_test.js PAGE NATIVE_BUILD EXAMPLES WORK CHROMIUM SCREENSHOT VERSION CHANGELOG
'use strict';

const fs = require('fs');
const path = require('path');
const { launch } = require('./cdp.js');
const { nativeBuild, run, dumpNatively, checkNatively, makeBenchRom } = require('./native.js');

const [pagePath, nativeDir, examplesDir, workDir, chromiumPath, screenshotPath, version,
  changelogPath] = process.argv.slice(2);
const native = nativeBuild(nativeDir);
const pageUrl = 'file://' + path.resolve(pagePath);

// The page's dump of the realistic ROM, from its files read afresh to both downloads ready, against the
// command line's whole process: the medians of this many rounds of as many runs each, and the
// ratio they must keep.
const SPEED_ROUNDS = 7;
const SPEED_RUNS_PER_ROUND = 5;
// The page is left idle this long before each click.
const SPEED_PAUSE_MS = 20;
const SPEED_TARGET = 3;
// A dump that stops at the script limit must be over within this many milliseconds.
const STOP_LIMIT_MS = 20000;
const WAIT_MS = 20000;
// How long a click may take to start its download before it is made again.
const CLICK_AGAIN_MS = 2000;

const failures = [];
function expect(what, ok, detail = '') {
  if (!ok) failures.push(what + (detail ? ': ' + detail : ''));
}
function expectText(what, actual, expected) {
  if (actual === expected) return;
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) at++;
  failures.push(what + ': differs at character ' + at + ': ' +
    JSON.stringify(actual.slice(Math.max(0, at - 40), at + 60)) + ' expected ' +
    JSON.stringify(expected.slice(Math.max(0, at - 40), at + 60)));
}
const decode = (bytes) => new TextDecoder().decode(bytes);

async function main() {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(workDir, { recursive: true });
  const downloadDir = path.join(workDir, 'downloads');
  fs.mkdirSync(downloadDir);

  const browser = await launch(chromiumPath);
  const requests = [];
  const messages = [];
  const downloads = [];  // each download begun: its guid, suggested name and latest state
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
  try {
    const page = await browser.newPage();
    const send = (method, params) => browser.send(method, params, page);
    await send('Network.enable');
    await send('Log.enable');
    await send('Runtime.enable');
    await send('Page.enable');
    await browser.send('Browser.setDownloadBehavior',
      { behavior: 'allowAndName', downloadPath: downloadDir, eventsEnabled: true });
    await send('Emulation.setDeviceMetricsOverride',
      { width: 1000, height: 900, deviceScaleFactor: 1, mobile: false });

    // Evaluates an expression in the page, as a user's action with gesture; resolves to its
    // value.
    async function evaluate(expression, gesture = false) {
      const { result, exceptionDetails } = await send('Runtime.evaluate',
        { expression, returnByValue: true, awaitPromise: true, userGesture: gesture });
      if (exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(exceptionDetails));
      return result.value;
    }
    // Resolves once the expression holds in the page.
    async function waitUntil(expression, what) {
      const start = Date.now();
      while (!(await evaluate(expression))) {
        if (Date.now() - start > WAIT_MS) throw new Error('timed out waiting until ' + what);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    }
    const text = (id) => evaluate(`document.getElementById(${JSON.stringify(id)}).textContent`);

    const loaded = browser.waitFor((e) => e.method === 'Page.loadEventFired', WAIT_MS, 'the page');
    await send('Page.navigate', { url: pageUrl });
    await loaded;
    await waitUntil('document.body.dataset.ready === "true"', 'the module is ready');

    // Gives the page files through a file input.
    async function choose(role, file) {
      const { root } = await send('DOM.getDocument', { depth: 0 });
      const { nodeId } = await send('DOM.querySelector',
        { nodeId: root.nodeId, selector: '#file-' + role });
      await send('DOM.setFileInputFiles', { nodeId, files: [path.resolve(file)] });
    }
    // Leaves a role without a file, as the Remove button does.
    async function remove(role) {
      await evaluate(`document.getElementById('remove-${role}').click()`);
    }
    // Drops files onto the page as the mouse does, through the browser's input.
    async function drop(files) {
      const data = { items: [], files: files.map((file) => path.resolve(file)),
        dragOperationsMask: 1 };
      for (const type of ['dragEnter', 'dragOver', 'drop'])
        await send('Input.dispatchDragEvent', { type, x: 400, y: 300, data });
    }
    // Waits until the page holds the files named for each role ('' for none) and is idle.
    async function waitForFiles(names) {
      const expected = JSON.stringify(names);
      await waitUntil(`JSON.stringify([0, 1, 2].map((role) =>
          (document.getElementById('status-' + role).textContent.match(/^(.*), [0-9,]+ bytes$/)
           || ['', ''])[1])) === ${JSON.stringify(expected)}`, 'the page holds ' + expected);
    }
    // Clicks Dump and resolves once the page shows the dump's result (it reads the files first).
    async function clickDump() {
      const shown = await evaluate(`new Promise((resolve) => {
          document.addEventListener('quorin-dump-shown', () => resolve(true), { once: true });
          setTimeout(() => resolve(false), ${WAIT_MS});
          document.getElementById('dump-button').click(); })`);
      if (!shown) throw new Error('the dump did not end');
    }
    // Clicks the element with the mouse, as a user does.
    async function clickWithMouse(id) {
      const { x, y } = await evaluate(`(() => {
          const element = document.getElementById(${JSON.stringify(id)});
          element.scrollIntoView({ block: 'center' });
          const box = element.getBoundingClientRect();
          return { x: box.left + box.width / 2, y: box.top + box.height / 2 }; })()`);
      for (const type of ['mousePressed', 'mouseReleased'])
        await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
    // Runs start(), which starts a download; resolves to the downloaded bytes and the name the
    // page gave them.
    // A click that a busy machine loses (the page still laying itself out) is made again; a
    // download the second click starts as well is let finish before the next one is awaited.
    async function downloadBy(start, what) {
      const before = downloads.length;
      await start();
      const since = Date.now();
      let clicked = since;
      let again = false;
      while (downloads.length === before || downloads[before].state !== 'completed') {
        if (Date.now() - since > WAIT_MS) throw new Error('timed out waiting for ' + what);
        if (downloads.length === before && Date.now() - clicked > CLICK_AGAIN_MS) {
          await start();
          clicked = Date.now();
          again = true;
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      if (again) await new Promise((resolve) => setTimeout(resolve, CLICK_AGAIN_MS));
      const file = path.join(downloadDir, downloads[before].guid);
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      return { name: downloads[before].name, bytes };
    }
    // Downloads the script of job through its link.
    const download = (job) => downloadBy(() => clickWithMouse('download-' + job), 'download ' + job);

    // What the page shows for a dump must be the native build's: the findings of each table
    // chosen, the console lines, the summary, and both downloads.
    async function expectNativeResult(label, dir, romName, tables) {
      const cli = dumpNatively(native, dir, romName);
      for (const [role, name] of tables) {
        const expected = name === null ? 'No table chosen.'
          : decode(checkNatively(native, path.join(dir, 'table'), name).out);
        expectText(label + ': findings of table ' + role, await text('findings-' + role), expected);
      }
      expectText(label + ': console', await text('console'), decode(Buffer.concat([cli.out, cli.err])));
      expectText(label + ': summary', await text('result'), decode(cli.summary));
      // The scripts, then their bases, as the command line writes them.
      const names = ['script.txt', 'script_intro.txt', 'script.dump.txt', 'script_intro.dump.txt'];
      const files = [...cli.scripts, ...cli.bases];
      for (const link of [0, 1, 2, 3]) {
        const got = await download(link);
        expect(label + ': download ' + link + ' name', got.name === names[link], got.name);
        expect(label + ': ' + got.name + ' byte for byte', files[link] !== null &&
          got.bytes.equals(files[link]), got.bytes.length + ' bytes, expected ' +
          (files[link] === null ? 'none' : files[link].length));
      }
    }

    // Labels, the live region, and the focus order before anything is chosen.
    expect('every file input has a label', await evaluate(`[0, 1, 2].every((role) =>
        document.getElementById('file-' + role).labels.length === 1 &&
        document.getElementById('file-' + role).labels[0].textContent.trim().length > 0)`));
    expect('the result is a polite live status region', await evaluate(`(() => {
        const r = document.getElementById('result');
        return r.getAttribute('role') === 'status' && r.getAttribute('aria-live') === 'polite'; })()`));
    expect('the file notice is an alert', await evaluate(
      `document.getElementById('file-notice').getAttribute('role') === 'alert'`));
    expect('Dump waits for a ROM', await evaluate(`document.getElementById('dump-button').disabled`));

    // 1. The sample ROM and the example tables through the file inputs.
    const sample = path.join(workDir, 'sample');
    fs.mkdirSync(path.join(sample, 'table'), { recursive: true });
    run(native.sampleRom, ['sample.gb'], sample);
    for (const name of ['table_dump.txt', 'table_intro.txt'])
      fs.copyFileSync(path.join(examplesDir, name), path.join(sample, 'table', name));
    await choose(0, path.join(sample, 'sample.gb'));
    await choose(1, path.join(sample, 'table', 'table_dump.txt'));
    await choose(2, path.join(sample, 'table', 'table_intro.txt'));
    await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
    await clickDump();
    await expectNativeResult('sample ROM, file inputs', sample, 'sample.gb',
      [[1, 'table_dump.txt'], [2, 'table_intro.txt']]);

    // After the downloads, what to do next: where the files go, what to keep, the bases, the
    // command line's carry and check, and what a renamed download means.
    const next = await evaluate(`(() => {
        const next = document.getElementById('next');
        return next.offsetParent === null ? '' : next.textContent.replace(/\\s+/g, ' '); })()`);
    expect('what to do next is shown after the dump', ['text/ folder of your working folder',
      'script(1).txt', 'only the text between the commands', 'trailing spaces included',
      'belong beside the scripts', 'UPDATE_TEXT', 'CHECK_TEXT'].every((words) => next.includes(words)),
    next);

    // A download used at once, in the same task as the dump's result shows, before the page is
    // idle, gives the same bytes.
    const hurried = await downloadBy(() => evaluate(`
        document.addEventListener('quorin-dump-shown',
          () => document.getElementById('download-0').click(), { once: true });
        document.getElementById('dump-button').click();`, true), 'the download used at once');
    expect('a download used at once is the script byte for byte', hurried.name === 'script.txt' &&
      hurried.bytes.equals(dumpNatively(native, sample, 'sample.gb').scripts[0]));

    // The focus order with every control present: the files, the findings, Dump, the console, the
    // downloads.
    await evaluate(`document.getElementById('file-0').focus()`);
    const order = [await evaluate('document.activeElement.id')];
    for (let i = 1; i < 15; i++) {
      await send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Tab', code: 'Tab',
        windowsVirtualKeyCode: 9 });
      await send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Tab', code: 'Tab',
        windowsVirtualKeyCode: 9 });
      order.push(await evaluate('document.activeElement.id'));
    }
    expectText('focus order', order.join(' '), 'file-0 remove-0 file-1 remove-1 file-2 remove-2 ' +
      'findings-1 findings-2 dump-button console download-0 download-1 download-2 download-3 ' +
      'changes-toggle');

    // Each Remove button names what it removes.
    expectText('the Remove buttons\' names', await evaluate(`[0, 1, 2].map((role) =>
        document.getElementById('remove-' + role).getAttribute('aria-label')).join(' | ')`),
    'Remove the ROM | Remove table_dump.txt | Remove table_intro.txt');
    // The notice's red keeps a contrast of 4.5:1 or more in the dark scheme, on the browser's dark
    // canvas (#121212), and in the light one on white.
    for (const [scheme, canvas] of [['dark', [18, 18, 18]], ['light', [255, 255, 255]]]) {
      await send('Emulation.setEmulatedMedia',
        { features: [{ name: 'prefers-color-scheme', value: scheme }] });
      const red = await evaluate(`(() => {
          const p = document.createElement('p');
          p.id = 'file-notice-probe';
          p.style.color = 'var(--warn)';
          document.body.append(p);
          const color = getComputedStyle(p).color;
          p.remove();
          return color.match(/[0-9]+/g).slice(0, 3).map(Number); })()`);
      const luminance = (rgb) => rgb.map((c) => c / 255).map((c) => c <= 0.03928 ? c / 12.92
        : ((c + 0.055) / 1.055) ** 2.4).reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
      const [hi, lo] = [luminance(red), luminance(canvas)].sort((a, b) => b - a);
      const contrast = (hi + 0.05) / (lo + 0.05);
      expect('the notice\'s contrast in the ' + scheme + ' scheme', contrast >= 4.5,
        contrast.toFixed(2) + ':1 for rgb(' + red + ')');
    }
    await send('Emulation.setEmulatedMedia', { features: [] });

    // The version the build names, and the change log byte for byte as a text.
    const footer = await evaluate(`document.querySelector('footer').textContent.trim()`);
    expect('the footer names the version', footer.startsWith('quorin-dump ' + version + '. '),
      footer);
    expectText('change log', await evaluate(`document.getElementById('changes').textContent`),
      fs.readFileSync(changelogPath, 'utf8'));

    // The screenshot of the page after a dump, the whole page, nothing focused.
    await evaluate('document.activeElement.blur()');
    const { cssContentSize } = await send('Page.getLayoutMetrics');
    const shot = await send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: true,
      clip: { x: 0, y: 0, width: 1000, height: Math.ceil(cssContentSize.height), scale: 1 } });
    fs.writeFileSync(screenshotPath, Buffer.from(shot.data, 'base64'));

    // 1b. Two choices in a row for the ROM, the first read slowly (its read held back in the
    // browser): the later choice is the one the page takes and dumps, whenever the first read
    // ends.
    // Its first text bank emptied: its dump differs from the sample ROM's.
    const slow = Buffer.from(fs.readFileSync(path.join(sample, 'sample.gb')));
    slow.fill(0, 0x38000, 0x3C000);
    fs.writeFileSync(path.join(sample, 'slow.gb'), slow);
    await evaluate(`(() => {
        const read = Blob.prototype.arrayBuffer;
        window.quorinHeldBack = [];
        Blob.prototype.arrayBuffer = function () {
          const bytes = read.call(this);
          if (!(this instanceof File) || this.name !== 'slow.gb') return bytes;
          return new Promise((resolve) => window.quorinHeldBack.push(() => resolve(bytes)));
        }; })()`);
    await choose(0, path.join(sample, 'slow.gb'));
    await choose(0, path.join(sample, 'sample.gb'));
    await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
    expect('the slow choice\'s read is held back', await evaluate('window.quorinHeldBack.length') === 1);
    await evaluate('window.quorinHeldBack.forEach((release) => release())');
    await new Promise((resolve) => setTimeout(resolve, 200));
    expectText('a slow earlier choice does not replace the later one', await text('status-0'),
      'sample.gb, ' + fs.statSync(path.join(sample, 'sample.gb')).size.toLocaleString('en') +
      ' bytes');
    await clickDump();
    await expectNativeResult('the later of two choices', sample, 'sample.gb',
      [[1, 'table_dump.txt'], [2, 'table_intro.txt']]);

    // 1c. A table edited on disk after it was chosen is never dumped stale: the browser refuses to
    // read it again, and the page names it and asks for it again; chosen again, the same file is
    // taken again, with its new bytes.
    const edited = path.join(workDir, 'edited');
    fs.mkdirSync(path.join(edited, 'table'), { recursive: true });
    fs.copyFileSync(path.join(sample, 'sample.gb'), path.join(edited, 'sample.gb'));
    const editedTable = path.join(edited, 'table', 'table_dump.txt');
    fs.copyFileSync(path.join(examplesDir, 'table_dump.txt'), editedTable);
    await remove(2);
    await choose(0, path.join(edited, 'sample.gb'));
    await choose(1, editedTable);
    await waitForFiles(['sample.gb', 'table_dump.txt', '']);
    expect('a chosen file is emptied from its input, so choosing it again is a change',
      await evaluate(`[0, 1].every((role) => document.getElementById('file-' + role).value === '')`));
    await clickDump();
    await expectNativeResult('before the edit', edited, 'sample.gb', [[1, 'table_dump.txt'], [2, null]]);
    await new Promise((resolve) => setTimeout(resolve, 1100));
    fs.appendFileSync(editedTable, '41=Edited\r\n');
    await clickDump();
    const stale = await text('file-notice');
    expect('an edited table is named and asked for again', stale.startsWith('table_dump.txt ' +
      'cannot be read again') && stale.includes('Choose it again'), stale);
    expect('an edited table is not dumped', await evaluate(
      `document.getElementById('downloads').hidden && document.getElementById('result').textContent === ''`));
    await choose(1, editedTable);
    await waitUntil(`document.getElementById('status-1').textContent === 'table_dump.txt, ' +
      ${JSON.stringify(fs.statSync(editedTable).size.toLocaleString('en'))} + ' bytes'`,
      'the edited table taken again');
    await clickDump();
    await expectNativeResult('the edited table chosen again', edited, 'sample.gb',
      [[1, 'table_dump.txt'], [2, null]]);

    // 2. The realistic benchmark ROM and two tables in one drop, the tables first; the files named
    // as the user has them.
    const realistic = path.join(workDir, 'realistic');
    makeBenchRom(native, realistic, 'realistic');
    fs.renameSync(path.join(realistic, 'bench.gb'), path.join(realistic, 'Quorin (E).gb'));
    fs.writeFileSync(path.join(realistic, 'table', 'table_intro.txt'), '00= \r\n01=A\r\n');
    await drop([path.join(realistic, 'table', 'table_intro.txt'),
      path.join(realistic, 'table', 'table_dump.txt'), path.join(realistic, 'Quorin (E).gb')]);
    await waitForFiles(['Quorin (E).gb', 'table_dump.txt', 'table_intro.txt']);
    expect('a drop leaves no result of the files before', (await text('console')) === '');
    await clickDump();
    await expectNativeResult('realistic ROM, one drop', realistic, 'Quorin (E).gb',
      [[1, 'table_dump.txt'], [2, 'table_intro.txt']]);

    // 3. A ROM that is not whole, dropped alone, without tables.
    const short = path.join(workDir, 'short');
    fs.mkdirSync(short);
    fs.writeFileSync(path.join(short, 'cut.gb'),
      fs.readFileSync(path.join(sample, 'sample.gb')).subarray(0, 0x297));
    await remove(1);
    await remove(2);
    await drop([path.join(short, 'cut.gb')]);
    await waitForFiles(['cut.gb', '', '']);
    await clickDump();
    await expectNativeResult('short ROM, no tables', short, 'cut.gb', [[1, null], [2, null]]);
    const shortConsole = await text('console');
    expect('the short ROM\'s warning stands on its own line',
      /\r\nWARNING - not a whole ROM: [^\r\n]*\r\n/.test(shortConsole), shortConsole);
    expect('both tables are named as not found, each on its own line',
      /\r\nTable file not found: table\/\/table_dump\.txt\r\n/.test(shortConsole) &&
      /\r\nTable file not found: table\/\/table_intro\.txt\r\n/.test(shortConsole), shortConsole);

    // 4. The sample ROM with a table saved in UTF-16 for the intro.
    const wide = path.join(workDir, 'wide');
    fs.mkdirSync(path.join(wide, 'table'), { recursive: true });
    fs.copyFileSync(path.join(sample, 'sample.gb'), path.join(wide, 'sample.gb'));
    fs.copyFileSync(path.join(examplesDir, 'table_dump.txt'), path.join(wide, 'table', 'table_dump.txt'));
    const ascii = fs.readFileSync(path.join(examplesDir, 'table_intro.txt'));
    const utf16 = Buffer.alloc(2 + 2 * ascii.length);
    utf16[0] = 0xFF;
    utf16[1] = 0xFE;
    ascii.forEach((byte, i) => { utf16[2 + 2 * i] = byte; });
    fs.writeFileSync(path.join(wide, 'table', 'table_intro.txt'), utf16);
    await choose(0, path.join(wide, 'sample.gb'));
    await choose(1, path.join(wide, 'table', 'table_dump.txt'));
    await choose(2, path.join(wide, 'table', 'table_intro.txt'));
    await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
    expect('the UTF-16 table\'s finding is shown before the dump',
      (await text('findings-2')).includes('UTF-16'), await text('findings-2'));
    expect('the findings wrap: no line runs past the box\'s right edge', await evaluate(`(() => {
        const box = document.getElementById('findings-2');
        return box.scrollWidth <= box.clientWidth; })()`));
    await clickDump();
    expect('the result wraps: no line runs past its right edge', await evaluate(`(() => {
        const box = document.getElementById('result');
        return box.textContent.includes('UTF-16') && box.scrollWidth <= box.clientWidth; })()`));
    await expectNativeResult('sample ROM, UTF-16 intro table', wide, 'sample.gb',
      [[1, 'table_dump.txt'], [2, 'table_intro.txt']]);

    // 5. A file too large to be a ROM of the game is refused with a sentence, before it is read.
    const large = path.join(workDir, 'large');
    fs.mkdirSync(large);
    fs.writeFileSync(path.join(large, 'disc.iso'), Buffer.alloc((8 << 20) + 1));
    await choose(0, path.join(large, 'disc.iso'));
    await waitUntil(`document.getElementById('file-notice').textContent !== ''`, 'the refusal');
    const refusal = await text('file-notice');
    expect('the refusal names the file and the limit',
      refusal.includes('disc.iso') && refusal.includes('8 MiB'), refusal);
    // A table chosen afterwards leaves the refusal standing; its size is given in MiB.
    fs.writeFileSync(path.join(large, 'disc.iso'), Buffer.alloc(9 << 20));
    await choose(0, path.join(large, 'disc.iso'));
    await waitUntil(`document.getElementById('file-notice').textContent.includes('9.0 MiB')`,
      'the refusal of 9 MiB');
    await choose(1, path.join(sample, 'table', 'table_dump.txt'));
    await waitUntil(`document.getElementById('status-1').textContent.startsWith('table_dump.txt,')`,
      'the table after the refusal');
    const standing = await text('file-notice');
    expect('the refusal stays when a table is chosen', standing.startsWith('disc.iso is not ' +
      'taken: at 9.0 MiB (9,437,184 bytes) it is too large'), standing);
    expect('no ROM after the refusal', await evaluate(
      `document.getElementById('dump-button').disabled && document.getElementById('status-0').textContent === ''`));

    // 6. The worst-case ROM: the dump stops at the script limit with a sentence, in bounded time,
    // and offers no download; the page dumps normally afterwards.
    const worst = path.join(workDir, 'worst');
    makeBenchRom(native, worst, 'worst');
    await remove(2);
    await choose(0, path.join(worst, 'bench.gb'));
    await choose(1, path.join(worst, 'table', 'table_dump.txt'));
    await waitForFiles(['bench.gb', 'table_dump.txt', '']);
    const stopMs = await evaluate(`new Promise((resolve) => {
        const start = performance.now();
        document.addEventListener('quorin-dump-shown', () => resolve(performance.now() - start),
          { once: true });
        document.getElementById('dump-button').click(); })`);
    expect('the worst case stops in bounded time', stopMs < STOP_LIMIT_MS, stopMs + ' ms');
    const stopped = await text('result');
    expect('the worst case says it stopped at the limit', stopped.includes('256 MiB'), stopped);
    expect('the worst case offers no download', await evaluate(
      `document.getElementById('downloads').hidden`));
    console.log('Worst-case ROM: stopped at the script limit after ' + stopMs.toFixed(0) + ' ms');
    await choose(0, path.join(sample, 'sample.gb'));
    await choose(1, path.join(sample, 'table', 'table_dump.txt'));
    await choose(2, path.join(sample, 'table', 'table_intro.txt'));
    await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
    await clickDump();
    await expectNativeResult('sample ROM after a stopped dump', sample, 'sample.gb',
      [[1, 'table_dump.txt'], [2, 'table_intro.txt']]);

    // 7. A script of many blocks: the no-repeat benchmark ROM writes some 37 MB, which reach the
    // page block by block and must come out whole and in order.
    const norepeat = path.join(workDir, 'norepeat');
    makeBenchRom(native, norepeat, 'norepeat');
    await choose(0, path.join(norepeat, 'bench.gb'));
    await choose(1, path.join(norepeat, 'table', 'table_dump.txt'));
    await remove(2);
    await waitForFiles(['bench.gb', 'table_dump.txt', '']);
    await clickDump();
    await expectNativeResult('no-repeat ROM', norepeat, 'bench.gb', [[1, 'table_dump.txt'], [2, null]]);

    // 7b. A drop sends each file to its place by what it is: the ROM by its header, a table
    // named otherwise to a table's place (the intro's when its name holds "intro"), and the
    // notice says where each went; a text file dropped alone never replaces the ROM.
    const placedDir = path.join(workDir, 'placed');
    fs.mkdirSync(path.join(placedDir, 'table'), { recursive: true });
    fs.copyFileSync(path.join(sample, 'sample.gb'), path.join(placedDir, 'sample.gb'));
    const placedTables = [['table_dump.txt', 'table_dump (1).txt'],
      ['table_intro.txt', 'Intro letters.txt']];
    for (const [name, other] of placedTables) {
      for (const copy of [name, other])
        fs.copyFileSync(path.join(examplesDir, name), path.join(placedDir, 'table', copy));
    }
    await drop([path.join(placedDir, 'table', 'Intro letters.txt'), path.join(placedDir, 'sample.gb'),
      path.join(placedDir, 'table', 'table_dump (1).txt')]);
    await waitForFiles(['sample.gb', 'table_dump (1).txt', 'Intro letters.txt']);
    expectText('the notice says where each table went', (await text('file-notice')).split(/\r?\n/)
      .sort().join('\n'), ['Intro letters.txt is a text file, not a ROM, and its name holds ' +
      '"intro": it is taken as the table for script_intro.txt. If it is the table for ' +
      'script.txt, choose it there.', 'table_dump (1).txt is a text file, not a ROM: it is ' +
      'taken as the table for script.txt. If it is the table for script_intro.txt, choose it ' +
      'there.'].join('\n'));
    fs.copyFileSync(path.join(examplesDir, 'table_dump.txt'),
      path.join(placedDir, 'table', 'letters.txt'));
    await drop([path.join(placedDir, 'table', 'letters.txt')]);
    await waitForFiles(['sample.gb', 'letters.txt', 'Intro letters.txt']);
    expect('a text file dropped alone leaves the ROM', (await text('file-notice')).startsWith(
      'letters.txt is a text file, not a ROM: it is taken as the table for script.txt.'),
    await text('file-notice'));
    await clickDump();
    await expectNativeResult('tables dropped under other names', placedDir, 'sample.gb',
      [[1, 'letters.txt'], [2, 'Intro letters.txt']]);

    // 7c. The findings as the checker's command line writes them: the summary line first, then the
    // errors, then the warnings; each error's line marked for the eye and its word "error" kept
    // in the text, which a screen reader reads. A table saved as rich text gets its finding, in
    // the findings and in the result, and no "Done".
    const marked = path.join(workDir, 'marked');
    fs.mkdirSync(path.join(marked, 'table'), { recursive: true });
    fs.copyFileSync(path.join(sample, 'sample.gb'), path.join(marked, 'sample.gb'));
    fs.writeFileSync(path.join(marked, 'table', 'table_dump.txt'), '41= A\r\n42 = B\r\n43=C\r\n');
    fs.writeFileSync(path.join(marked, 'table', 'table_intro.txt'),
      '{\\rtf1\\ansi\n{\\fonttbl\\f0\\fswiss Helvetica;}\n\\f0\\fs24 01=A\\\n02=B\\\n03=C}');
    await choose(0, path.join(marked, 'sample.gb'));
    await choose(1, path.join(marked, 'table', 'table_dump.txt'));
    await choose(2, path.join(marked, 'table', 'table_intro.txt'));
    await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
    // Per box: the summary line, then each line's mark and the word it stresses, in order.
    const marks = await evaluate(`[1, 2].map((role) => {
        const box = document.getElementById('findings-' + role);
        return [...box.children].map((child) => child.className + ' ' +
          (child.querySelector('strong') || { textContent: '-' }).textContent + ' ' +
          (child.textContent.split(': ')[0])); })`);
    expectText('the findings of table_dump.txt marked in order', marks[0].join(' | '),
      'findings-summary - table_dump.txt | finding-error error table_dump.txt:2 | ' +
      'finding-warning warning table_dump.txt:1');
    expectText('the findings of the rich-text table marked', marks[1].join(' | '),
      'findings-summary - table_intro.txt | finding-error error table_intro.txt');
    expect('the summary line comes first', (await text('findings-1')).startsWith(
      'table_dump.txt: 2 entries, 1 error, 1 warning\r\ntable_dump.txt:2: error: '),
    await text('findings-1'));
    expect('the rich-text table is named as such', (await text('findings-2')).includes(
      'table_intro.txt: error: the file is saved as rich text (RTF)'), await text('findings-2'));
    expect('an error is marked by more than its colour', await evaluate(`(() => {
        const error = document.querySelector('#findings-1 .finding-error');
        const warning = document.querySelector('#findings-1 .finding-warning');
        const style = (element) => getComputedStyle(element).backgroundColor;
        return error !== null && warning !== null &&
          error.querySelector('strong').textContent === 'error' &&
          getComputedStyle(error.querySelector('strong')).fontWeight >= 600 &&
          style(error) !== style(warning); })()`));
    await clickDump();
    const richResult = await text('result');
    expect('the result names the rich-text table, no Done', !richResult.startsWith('Done') &&
      richResult.includes('saved as rich text (RTF)'), richResult);
    await expectNativeResult('findings marked, a rich-text table', marked, 'sample.gb',
      [[1, 'table_dump.txt'], [2, 'table_intro.txt']]);

    // 8. Speed: the realistic ROM from its files read afresh to both downloads ready (the reads timed
    // apart), against the native command line's whole process on the same ROM and table.
    await choose(0, path.join(realistic, 'Quorin (E).gb'));
    await choose(1, path.join(realistic, 'table', 'table_dump.txt'));
    await choose(2, path.join(realistic, 'table', 'table_intro.txt'));
    await waitForFiles(['Quorin (E).gb', 'table_dump.txt', 'table_intro.txt']);
    // In rounds that take turns, so that both meet the same load of the machine. Each click
    // comes to an idle page, as a user's does.
    const clicks = (count) => evaluate(`(async () => {
        const button = document.getElementById('dump-button');
        const links = [0, 1].map((job) => document.getElementById('download-' + job));
        const times = [];
        const reads = [];
        for (let i = 0; i < ${count}; i++) {
          await new Promise((resolve) => setTimeout(resolve, ${SPEED_PAUSE_MS}));
          let start = 0;
          await new Promise((resolve) => {
            document.addEventListener('quorin-dump-shown', resolve, { once: true });
            start = performance.now();
            button.click();
          });
          const shown = performance.now();
          const marks = performance.getEntriesByName('quorin-files-read');
          reads.push(marks[marks.length - 1].startTime - start);
          start = marks[marks.length - 1].startTime;
          const ready = !document.getElementById('downloads').hidden &&
            links.every((link) => link.hasAttribute('href') && link.download !== '');
          times.push(shown - start);
          if (!ready) throw new Error('the downloads are not ready once the dump shows');
        }
        return { times, reads }; })()`);
    const commandLine = (count) => run(native.benchRunner, ['--realistic', String(count),
      native.dump, native.benchRom, path.join(workDir, 'bench')], workDir).out.toString()
      .trim().split('\n').map(Number);
    const pageTimes = [];
    const readTimes = [];
    const nativeTimes = [];
    await clicks(1);
    for (let round = 0; round < SPEED_ROUNDS; round++) {
      const { times, reads } = await clicks(SPEED_RUNS_PER_ROUND);
      pageTimes.push(...times);
      readTimes.push(...reads);
      nativeTimes.push(...commandLine(SPEED_RUNS_PER_ROUND));
    }
    const median = (times) => [...times].sort((a, b) => a - b)[times.length >> 1];
    const pageMs = median(pageTimes);
    const nativeMs = median(nativeTimes);
    const ratio = pageMs / nativeMs;
    console.log('Realistic ROM: the page reads the chosen files afresh in ' +
      median(readTimes).toFixed(2) + ' ms after the click, then ' + pageMs.toFixed(2) +
      ' ms from the files read to both downloads; the command line ' + nativeMs.toFixed(2) + ' ms (whole process): ' +
      ratio.toFixed(2) + 'x, target <= ' + SPEED_TARGET + 'x');
    expect('the page dumps the realistic ROM within ' + SPEED_TARGET + 'x the command line',
      ratio <= SPEED_TARGET, ratio.toFixed(2) + 'x');

    // Nothing but the page's own file and its blob: URLs went through the network stack, and
    // nothing was logged.
    const others = requests.filter((url) => url !== pageUrl && !url.startsWith('blob:'));
    expect('the network log holds the page and blob: URLs only', others.length === 0,
      others.join(' '));
    expect('the page was loaded once', requests.filter((url) => url === pageUrl).length === 1);
    expect('no console message, log entry or exception', messages.length === 0,
      messages.join(' | ').slice(0, 2000));

    // Last, the policy itself: a connection the page's own script tried would be refused.
    messages.length = 0;
    const probe = await evaluate(`fetch('http://127.0.0.1:9/').then(() => 'fetched',
        (error) => 'refused')`);
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect('the policy refuses a connection', probe === 'refused' &&
      messages.some((m) => m.includes('Content Security Policy') && m.includes('connect-src')),
      probe + ' ' + messages.join(' | '));

    // A page that cannot run says why and what to use instead: without JavaScript, without
    // WebAssembly, and when its WebAssembly fails to start. Each in a page of its own.
    const cases = [
      ['without JavaScript', async (other) => browser.send('Emulation.setScriptExecutionDisabled',
        { value: true }, other),
      `document.getElementById('dump-hint').textContent === '' &&
       document.querySelector('noscript').textContent.includes('needs JavaScript') &&
       document.querySelector('noscript').textContent.includes('on the command line')`],
      ['without WebAssembly', async (other) => browser.send('Page.addScriptToEvaluateOnNewDocument',
        { source: 'delete window.WebAssembly;' }, other),
      `document.body.dataset.ready === 'failed' && document.getElementById('dump-hint')
        .textContent.startsWith('This page needs WebAssembly, which this browser does not run. ' +
        'Use a current Chrome')`],
      ['with WebAssembly that fails', async (other) => browser.send(
        'Page.addScriptToEvaluateOnNewDocument', { source: `WebAssembly.instantiate = () =>
          Promise.reject(new Error('refused here'));` }, other),
      `document.body.dataset.ready === 'failed' && document.getElementById('dump-hint')
        .textContent.startsWith('The page could not start its WebAssembly (') &&
        document.getElementById('dump-hint').textContent.includes('on the command line')`],
    ];
    for (const [label, prepare, holds] of cases) {
      const other = await browser.newPage();
      await browser.send('Page.enable', {}, other);
      await prepare(other);
      const otherLoaded = browser.waitFor((e) => e.method === 'Page.loadEventFired' &&
        e.sessionId === other, WAIT_MS, 'the page ' + label);
      await browser.send('Page.navigate', { url: pageUrl }, other);
      await otherLoaded;
      let said = false;
      for (const start = Date.now(); !said && Date.now() - start < 5000;) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        const { result } = await browser.send('Runtime.evaluate',
          { expression: holds, returnByValue: true }, other);
        said = result.value === true;
      }
      expect('the page ' + label + ' says why and what to use instead', said);
    }
  } finally {
    await browser.close();
  }

  if (failures.length > 0) {
    for (const failure of failures) console.error('FAILED ' + failure);
    console.error(failures.length + ' failure(s)');
    process.exit(1);
  }
  console.log('The page in Chromium gives the command line\'s bytes, makes no request, and ' +
    'keeps its limits.');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
