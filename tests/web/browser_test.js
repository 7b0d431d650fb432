// The page itself, opened from disk, in one of three engines (engines.js): headless Chromium,
// headless Firefox ESR and WebKitGTK. Files given through the file inputs and by a drop, the
// checker's findings, the console and the summary as the page shows them, and every download, each
// compared byte for byte with the native build; a ROM that is not whole, a table left out, a table
// in UTF-16, a file too large to be a ROM, a dump that stops at the script limit, a choice whose
// read ends after a later choice's and a table edited after it was chosen; a translation carried
// through the file inputs, and (in Chromium, the one with File System Access) the working folder
// dropped on the page; the focus order and the labels. All along, nothing but the page's own file
// and the page's blob: URLs may be loaded, and no console message or exception may appear: as the
// browser's own log shows it (Chromium's network log and console, Firefox's BiDi network and log
// events, WebKit's console while the page loads), and in every engine as the page itself sees it
// (the policy's violation events, the resources it loaded, its console and uncaught errors). The
// page's footer names the project's version, and the page carries the change log as it stands.
// Tables dropped under other names go to their places by what they are (not in WebKit, which has
// no drops); the findings' marks.
//
// Every scenario runs in every engine, except where an engine's protocol cannot drive it:
// - drops: Chromium drops files through the browser's own drag events; WebDriver BiDi has no drag
//   of files, so in Firefox the files go through an input of the test's own into drag events made
//   in the page; WebKit's WebDriver has neither, so there the files go through the file inputs, as
//   a user of Safari chooses them;
// - the notice's contrast: in both colour schemes in Chromium, which emulates them; in Firefox and
//   WebKit, whose protocols do not, in the scheme the browser runs in;
// - the screenshot and the page's speed against the command line: Chromium only (the screenshot
//   is the documentation's; the speed target is set for one engine, and timing it in three would
//   triple the longest part of the test);
// - the page without JavaScript: in every engine (Firefox and WebKit, whose protocols cannot turn
//   scripts off, start a second browser with the page's scripts turned off); without WebAssembly
//   and with WebAssembly that fails: Chromium and Firefox, whose protocols run a script before the
//   page's own; WebKit's WebDriver cannot;
// - the browser's own logs: Chromium's and Firefox's for the whole run; WebKit's WebDriver has
//   none, so there a plain MiniBrowser beside the driven one writes its console while it loads the
//   page (the page's own watch starts right after the load, and sees the rest).
// The browsers run in UTC (TZ), as the command line dates a review list by SOURCE_DATE_EPOCH.
// A table edited after it was chosen is refused by Chromium and WebKit (the page asks for it
// again) and read afresh by Firefox (the page dumps its new bytes); the test takes either and
// checks what follows.
//
// Usage: node browser_test.js PAGE NATIVE_BUILD EXAMPLES WORK VERSION CHANGELOG ENGINE ENGINE_ARGS...
//   ENGINE chromium: CHROMIUM SCREENSHOT
//   ENGINE firefox:  FIREFOX
//   ENGINE webkit:   WEBKITWEBDRIVER MINIBROWSER XVFB
'use strict';

const fs = require('fs');
const path = require('path');
const { launchChromium, launchFirefox, launchWebKit } = require('./engines.js');
const { nativeBuild, run, dumpNatively, commandNatively, checkNatively, makeBenchRom } =
  require('./native.js');

const [pagePath, nativeDir, examplesDir, workDir, version, changelogPath, engineName,
  ...engineArgs] = process.argv.slice(2);
const native = nativeBuild(nativeDir);
// The page dates a review list in the browser's local time: every engine started from here runs in
// UTC, the command line's SOURCE_DATE_EPOCH.
process.env.TZ = 'UTC';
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
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts the engine the command line names, with its downloads in downloadDir.
function launch(downloadDir) {
  if (engineName === 'chromium') return launchChromium(engineArgs[0], downloadDir);
  if (engineName === 'firefox') return launchFirefox(engineArgs[0], downloadDir);
  if (engineName === 'webkit') {
    return launchWebKit(engineArgs[0], engineArgs[1], engineArgs[2], downloadDir);
  }
  throw new Error('no engine ' + engineName + ': chromium, firefox or webkit');
}

async function main() {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(workDir, { recursive: true });
  const downloadDir = path.join(workDir, 'downloads');
  fs.mkdirSync(downloadDir);

  const engine = await launch(downloadDir);
  const { can } = engine;
  try {
    // DevTools commands, in Chromium only.
    const send = engine.send;
    // Evaluates an expression in the page, as a user's action with gesture where the engine can;
    // resolves to its value.
    const evaluate = (expression, gesture = false) => engine.evaluate(expression, gesture);
    // Resolves once the expression holds in the page.
    async function waitUntil(expression, what) {
      const start = Date.now();
      while (!(await evaluate(expression))) {
        if (Date.now() - start > WAIT_MS) throw new Error('timed out waiting until ' + what);
        await sleep(20);
      }
    }
    const text = (id) => evaluate(`document.getElementById(${JSON.stringify(id)}).textContent`);

    await engine.open(pageUrl);
    await waitUntil('document.body.dataset.ready === "true"', 'the module is ready');

    // Gives the page files through a file input.
    const choose = (role, file) => engine.setFiles('file-' + role, [file]);
    // Leaves a role without a file, as the Remove button does.
    async function remove(role) {
      await evaluate(`document.getElementById('remove-${role}').click()`);
    }
    // The role the page gives a dropped file by its name.
    const roleOf = (file) => ['table_dump.txt', 'table_intro.txt'].indexOf(path.basename(file)) + 1;
    // Drops files onto the page, where the engine can; elsewhere (WebKit) each goes through the
    // file input of the role its name gives it, as there a user chooses them.
    async function drop(files) {
      if (can.drop !== '') {
        await engine.drop(files);
        return;
      }
      for (const file of files) await choose(roleOf(file), file);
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
    // Runs start(), which starts a download; resolves to the downloaded bytes and the name the
    // page gave them.
    // A click that a busy machine loses (the page still laying itself out) is made again; a
    // download the second click starts as well is let finish before the next one is awaited.
    async function downloadBy(start, what) {
      const before = engine.downloads();
      await start();
      const since = Date.now();
      let clicked = since;
      let again = false;
      for (;;) {
        if (engine.downloads() > before) {
          const got = await engine.download(before);
          if (got !== null) {
            if (again) await sleep(CLICK_AGAIN_MS);
            return got;
          }
        }
        if (Date.now() - since > WAIT_MS) throw new Error('timed out waiting for ' + what);
        if (engine.downloads() === before && Date.now() - clicked > CLICK_AGAIN_MS) {
          await start();
          clicked = Date.now();
          again = true;
        }
        await sleep(20);
      }
    }
    // Downloads the script of job through its link.
    const download = (job) => downloadBy(() => engine.click('download-' + job), 'download ' + job);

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
    const hurried = await downloadBy(() => evaluate(`(() => {
        document.addEventListener('quorin-dump-shown',
          () => document.getElementById('download-0').click(), { once: true });
        document.getElementById('dump-button').click(); })()`, true), 'the download used at once');
    expect('a download used at once is the script byte for byte', hurried.name === 'script.txt' &&
      hurried.bytes.equals(dumpNatively(native, sample, 'sample.gb').scripts[0]));

    // The focus order with every control present: the files, the findings, the commands, the
    // console, the downloads.
    await evaluate(`document.getElementById('file-0').focus()`);
    const order = [await evaluate('document.activeElement.id')];
    for (let i = 1; i < 18; i++) {
      await engine.pressTab();
      order.push(await evaluate('document.activeElement.id'));
    }
    expectText('focus order', order.join(' '), 'file-0 remove-0 file-1 remove-1 file-2 remove-2 ' +
      'file-texts findings-1 findings-2 dump-button update-button check-button console ' +
      'download-0 download-1 download-2 download-3 changes-toggle');

    // Each Remove button names what it removes.
    expectText('the Remove buttons\' names', await evaluate(`[0, 1, 2].map((role) =>
        document.getElementById('remove-' + role).getAttribute('aria-label')).join(' | ')`),
    'Remove the ROM | Remove table_dump.txt | Remove table_intro.txt');
    // The notice's red keeps a contrast of 4.5:1 or more in the dark scheme, on the browser's dark
    // canvas (#121212), and in the light one on white: both where the engine can emulate the
    // scheme, else the one the browser runs in.
    const running = (await evaluate(`matchMedia('(prefers-color-scheme: dark)').matches`)) ? 'dark'
      : 'light';
    for (const [scheme, canvas] of [['dark', [18, 18, 18]], ['light', [255, 255, 255]]]) {
      if (can.colorScheme) await engine.setColorScheme(scheme);
      else if (scheme !== running) continue;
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
    if (can.colorScheme) await engine.setColorScheme('');

    // The version the build names, and the change log byte for byte as a text.
    const footer = await evaluate(`document.querySelector('footer').textContent.trim()`);
    expect('the footer names the version', footer.startsWith('quorin-dump ' + version + '. '),
      footer);
    expectText('change log', await evaluate(`document.getElementById('changes').textContent`),
      fs.readFileSync(changelogPath, 'utf8'));

    // The screenshot of the page after a dump, the whole page, nothing focused.
    if (can.screenshot) {
      await evaluate('document.activeElement.blur()');
      await engine.screenshot(engineArgs[1]);
    }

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

    // 1c. A table edited on disk after it was chosen is never dumped stale: either the browser
    // reads it afresh and the page dumps its new bytes, or the browser refuses to read it again
    // (Chromium does) and the page names it and asks for it again; chosen again, the same file is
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
    if (stale === '') {
      await expectNativeResult('the edited table read afresh', edited, 'sample.gb',
        [[1, 'table_dump.txt'], [2, null]]);
    } else {
      expect('an edited table is named and asked for again', stale.startsWith('table_dump.txt ' +
        'cannot be read again') && stale.includes('Choose it again'), stale);
      expect('an edited table is not dumped', await evaluate(
        `document.getElementById('downloads').hidden && document.getElementById('result').textContent === ''`));
    }
    console.log(engine.name + ': a table edited after it was chosen is ' +
      (stale === '' ? 'read afresh' : 'refused, and asked for again'));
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
    // WebKit has no drops: its files go through the inputs, where their names decide nothing.
    if (can.drop !== '') {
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
      // A file of text/ dropped goes to the translation by its name, not to a table.
      fs.mkdirSync(path.join(placedDir, 'mine'));
      fs.writeFileSync(path.join(placedDir, 'mine', 'script.txt'), '#VAR(Table, TABLE)\r\n');
      await drop([path.join(placedDir, 'mine', 'script.txt')]);
      await waitUntil(`document.getElementById('status-texts').textContent.includes('script.txt')`,
        'the dropped script is held as the translation');
      await waitForFiles(['sample.gb', 'letters.txt', 'Intro letters.txt']);
      await remove('texts');
    }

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
    if (can.speed) {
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
    }

    // A working folder called name: the example tables in table/, the sample ROM and its native
    // dump; edit(file, from, to) changes a file of it as a translator does.
    function dumpedFolder(name) {
      const dir = path.join(workDir, name);
      fs.mkdirSync(path.join(dir, 'table'), { recursive: true });
      fs.mkdirSync(path.join(dir, 'text'));
      for (const table of ['table_dump.txt', 'table_intro.txt'])
        fs.copyFileSync(path.join(examplesDir, table), path.join(dir, 'table', table));
      run(native.sampleRom, ['sample.gb'], dir);
      run(native.dump, ['DUMP_TEXT', 'sample.gb'], dir);
      const edit = (file, from, to) => {
        const at = path.join(dir, file);
        fs.chmodSync(at, 0o644);
        fs.writeFileSync(at, fs.readFileSync(at, 'utf8').replace(from, to));
      };
      return { dir, edit };
    }

    // 9. A translation carried through the file inputs: the sample ROM dumped natively, a string
    // and an intro line translated, a letter of the table changed, then Update in the page; the
    // console, the summary and every file the command line's UPDATE_TEXT writes in a copy of the
    // same folder, downloaded byte for byte under its name. The page dates the review list by the
    // clock, in UTC here (TZ): the command line is dated by the minute of the click.
    {
      const { dir: carried, edit } = dumpedFolder('carried');
      edit('text/script.txt', 'Welcome to Quorin![LINE]', 'Bienvenue à Quorin ![LINE]');
      edit('text/script_intro.txt', 'Long ago, the  ', 'Il y a fort    ');
      edit('table/table_dump.txt', '1F=e', '1F=E');
      await choose(0, path.join(carried, 'sample.gb'));
      await choose(1, path.join(carried, 'table', 'table_dump.txt'));
      await choose(2, path.join(carried, 'table', 'table_intro.txt'));
      const given = ['script.txt', 'script.dump.txt', 'script_intro.txt', 'script_intro.dump.txt'];
      for (const name of given) await choose('texts', path.join(carried, 'text', name));
      await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
      await waitUntil(`document.getElementById('status-texts').textContent.split('; ').length ===
        ${given.length}`, 'the page holds the translation');
      const held = await text('status-texts');
      expect('each file of the translation is named with its place', given.every((name) =>
        held.includes(name + ', ') && held.includes('for text/' + name)), held);
      const clicked = Math.floor(Date.now() / 1000);
      const shown = await evaluate(`new Promise((resolve) => {
          document.addEventListener('quorin-dump-shown', () => resolve(true), { once: true });
          setTimeout(() => resolve(false), ${WAIT_MS});
          document.getElementById('update-button').click(); })`);
      expect('the update ends', shown);
      const ended = Math.floor(Date.now() / 1000);
      const offered = await evaluate(`[...document.querySelectorAll('#downloads a[href]')]
          .filter((link) => link.offsetParent !== null).map((link) => link.id)`);
      const got = [];
      for (const id of offered) got.push(await download(id.slice('download-'.length)));
      // The command line at the minute of the click, or of the end when the minute turned
      // meanwhile and the page's review list is of that one.
      let cli = commandNatively(native, carried, 'UPDATE_TEXT', 'sample.gb', clicked);
      const pageReview = got.find((file) => file.name === 'script.review.txt');
      if (pageReview && cli.after.get('script.review.txt') &&
        !pageReview.bytes.equals(cli.after.get('script.review.txt')))
        cli = commandNatively(native, carried, 'UPDATE_TEXT', 'sample.gb', ended);
      expect('the update carries and lists one to review', decode(cli.out).includes(
        '1 translated string carried, 1 of them to review'), decode(cli.out));
      expectText('carry: console', await text('console'), decode(Buffer.concat([cli.out, cli.err])));
      expectText('carry: summary', await text('result'), decode(cli.summary));
      const written = [...cli.after].filter(([name, bytes]) => !cli.before.has(name) ||
        !cli.before.get(name).equals(bytes)).map(([name]) => name);
      expect('carry: a kept set, the new script, its base and a review list', written.length === 5,
        written.join(' '));
      expectText('carry: one download for each file written',
        got.map((file) => file.name).sort().join(' '), written.join(' '));
      for (const file of got) {
        expect('carry: ' + file.name + ' byte for byte', cli.after.has(file.name) &&
          file.bytes.equals(cli.after.get(file.name)), file.bytes.length + ' bytes');
      }
      console.log('Carried in the page as on the command line: ' + got.map((file) => file.name)
        .join(', ') + '.');
      // Then Check on the same files: the findings and lines of progress of CHECK_TEXT, and
      // nothing to download.
      const checked = await evaluate(`new Promise((resolve) => {
          document.addEventListener('quorin-dump-shown', () => resolve(true), { once: true });
          setTimeout(() => resolve(false), ${WAIT_MS});
          document.getElementById('check-button').click(); })`);
      expect('the check ends', checked);
      const check = commandNatively(native, carried, 'CHECK_TEXT', 'sample.gb', clicked);
      expect('the check tells progress', decode(check.out).includes('translated'),
        decode(check.out));
      expectText('check: console', await text('console'),
        decode(Buffer.concat([check.out, check.err])));
      expect('check: nothing to download', await evaluate(
        `document.getElementById('downloads').hidden`));
    }

    // 10. The working folder, dropped on the page (Chromium: the others have no File System
    // Access). The real drop gives the page Chromium's handle
    // of the folder, which may read but asks the user's leave to write: the page must ask for it
    // with a button. Headless Chromium cannot give that leave (no switch or DevTools call grants
    // File System Access), so the page's folder code then gets, for the next drop of the same
    // folder, an in-page implementation of the handle interface whose every read and write is
    // done on the real files by this test (a binding). Update, then Dump, in the folder must leave
    // text/ as the command line leaves it in a copy, file for file.
    if (can.folder) {
      const { dir: work, edit } = dumpedFolder('workfolder');
      edit('text/script.txt', 'Welcome to Quorin![LINE]', 'Bienvenue à Quorin ![LINE]');
      edit('table/table_dump.txt', '1F=e', '1F=E');
      fs.copyFileSync(path.join(examplesDir, 'table_dump.txt'), path.join(work, 'quorin_table.txt'));
      await remove('texts');
      await remove(1);
      await remove(2);

      // The real handle: readable, and the page asks for the leave to write.
      await drop([work]);
      await waitUntil(`!document.getElementById('folder-allow').hidden`, 'the page asks to write');
      expectText('the page asks for the leave to write', await text('folder-allow'),
        'Allow writing in workfolder');

      // The test's handle over the real files.
      await send('Runtime.addBinding', { name: 'quorinTestFolder' });
      engine.onEvent(async (event) => {
        if (event.method !== 'Runtime.bindingCalled' || event.params.name !== 'quorinTestFolder')
          return;
        const { id, op, at, data } = JSON.parse(event.params.payload);
        let value = null;
        let error = null;
        try {
          const kind = () => (!fs.existsSync(at) ? null
            : fs.statSync(at).isDirectory() ? 'directory' : 'file');
          if (op === 'kind') value = kind();
          if (op === 'list') value = fs.readdirSync(at).sort().map((name) =>
            [name, fs.statSync(path.join(at, name)).isDirectory() ? 'directory' : 'file']);
          if (op === 'read') value = fs.readFileSync(at).toString('base64');
          if (op === 'write') {
            // Put in place whole, as the browser does when a writable stream is closed.
            fs.writeFileSync(at + '.swap', Buffer.from(data, 'base64'));
            fs.renameSync(at + '.swap', at);
          }
          if (op === 'remove') fs.rmSync(at);
        } catch (failure) {
          error = failure.message;
        }
        await send('Runtime.evaluate', { expression:
          `window.quorinTestReply(${id}, ${JSON.stringify(value)}, ${JSON.stringify(error)})` });
      });
      await evaluate(`(() => {
        const waiting = new Map();
        let next = 0;
        window.quorinTestReply = (id, value, error) => {
          const { resolve, reject } = waiting.get(id);
          waiting.delete(id);
          if (error === null) resolve(value); else reject(new DOMException(error, 'NotReadableError'));
        };
        const call = (op, at, data) => new Promise((resolve, reject) => {
          waiting.set(++next, { resolve, reject });
          quorinTestFolder(JSON.stringify({ id: next, op, at, data }));
        });
        const missing = (name, kind) => new DOMException(name + ' is not there',
          kind === null ? 'NotFoundError' : 'TypeMismatchError');
        const file = (at, name) => ({ kind: 'file', name,
          async getFile() {
            const text = atob(await call('read', at));
            return new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name);
          },
          async createWritable() {
            const parts = [];
            return { async write(part) { parts.push(new Uint8Array(part)); },
              async close() {
                let text = '';
                for (const part of parts) for (const byte of part) text += String.fromCharCode(byte);
                await call('write', at, btoa(text));
              } };
          } });
        const folder = (at, name) => ({ kind: 'directory', name,
          async queryPermission() { return 'granted'; },
          async requestPermission() { return 'granted'; },
          async getDirectoryHandle(child) {
            const kind = await call('kind', at + '/' + child);
            if (kind !== 'directory') throw missing(child, kind);
            return folder(at + '/' + child, child);
          },
          async getFileHandle(child, options = {}) {
            const kind = await call('kind', at + '/' + child);
            if (kind === 'directory' || (kind === null && !options.create)) throw missing(child, kind);
            return file(at + '/' + child, child);
          },
          async *values() {
            for (const [child, kind] of await call('list', at))
              yield kind === 'directory' ? folder(at + '/' + child, child) : file(at + '/' + child, child);
          },
          async removeEntry(child) { await call('remove', at + '/' + child); } });
        const real = DataTransferItem.prototype.getAsFileSystemHandle;
        DataTransferItem.prototype.getAsFileSystemHandle = function () {
          const given = this.getAsFile();
          return given !== null && given.name === 'workfolder'
            ? Promise.resolve(folder(${JSON.stringify(work)}, 'workfolder')) : real.call(this);
        };
      })()`);
      await drop([work]);
      await waitUntil(`document.getElementById('folder-status').textContent.startsWith(
        'Working in your folder workfolder')`, 'the page works in the folder');
      await choose(0, path.join(work, 'sample.gb'));
      await waitForFiles(['sample.gb', 'table_dump.txt', 'table_intro.txt']);
      const held = await text('status-texts');
      expect('the folder\'s translation is held', ['text/script.txt', 'text/script.dump.txt',
        'text/script_intro.txt', 'text/script_intro.dump.txt', 'quorin_table.txt']
        .every((place) => held.includes('for ' + place)), held);

      // Each command in the folder, against the command line in a copy of the folder as it was.
      for (const [button, keyword] of [['update-button', 'UPDATE_TEXT'], ['dump-button', 'DUMP_TEXT'],
        ['check-button', 'CHECK_TEXT']]) {
        const before = work + '.before';
        fs.rmSync(before, { recursive: true, force: true });
        fs.cpSync(work, before, { recursive: true });
        const clicked = Math.floor(Date.now() / 1000);
        const shown = await evaluate(`new Promise((resolve) => {
            document.addEventListener('quorin-dump-shown', () => resolve(true), { once: true });
            setTimeout(() => resolve(false), ${WAIT_MS});
            document.getElementById(${JSON.stringify(button)}).click(); })`);
        expect('folder ' + keyword + ' ends', shown);
        const cli = commandNatively(native, before, keyword, 'sample.gb', clicked);
        const label = 'folder ' + keyword;
        expectText(label + ': console', await text('console'),
          decode(Buffer.concat([cli.out, cli.err])));
        const result = await text('result');
        if (cli.summary !== null) {
          expect(label + ': the summary first', result.startsWith(decode(cli.summary)), result);
          expect(label + ': what was written', result.includes(
            'Written in your working folder workfolder: text/'), result);
          // A base written anew is not marked read-only, and the page says so.
          const based = [...cli.after].some(([name, bytes]) => /^script(_intro)?\.dump\.txt$/
            .test(name) && !(cli.before.get(name) || Buffer.alloc(0)).equals(bytes));
          expect(label + ': the bases not read-only said when one is written', based ===
            result.includes('The bases are not marked read-only'), result);
        }
        const names = (files) => [...files.keys()].join(' ');
        const pageText = new Map(fs.readdirSync(path.join(work, 'text')).sort().map((name) =>
          [name, fs.readFileSync(path.join(work, 'text', name))]));
        expectText(label + ': the files of text/', names(pageText), names(cli.after));
        for (const [name, bytes] of cli.after) {
          expect(label + ': text/' + name + ' byte for byte', pageText.has(name) &&
            pageText.get(name).equals(bytes));
        }
        expect(label + ': nothing to download', await evaluate(
          `document.getElementById('downloads').hidden`));
      }
      expect('the folder holds a kept set 2 after Update and Dump',
        fs.existsSync(path.join(work, 'text', 'script.2.txt')));
      await evaluate(`document.getElementById('folder-close').click()`);
    }

    // Nothing but the page's own file and its blob: URLs went through the network stack, as the
    // browser's network log shows where the protocol has one, and as the page itself saw it in
    // every engine: the resources it loaded, and no violation of its policy. Firefox's log also
    // holds the font it draws list bullets with, a data: URL of its own style sheet (any list
    // shows it), which makes no connection; the page's policy would refuse a font of the page's.
    if (engine.requests !== null) {
      const others = engine.requests.filter((url) => url !== pageUrl && !url.startsWith('blob:') &&
        !(engine.name === 'Firefox' && url.startsWith('data:font/woff2;')));
      expect('the network log holds the page and blob: URLs only', others.length === 0,
        others.join(' ').slice(0, 2000));
      // Firefox's log leaves out file: URLs.
      if (engine.name === 'Chromium') {
        expect('the page was loaded once',
          engine.requests.filter((url) => url === pageUrl).length === 1);
      }
    }
    const seen = await evaluate(`({ resources: performance.getEntriesByType('resource')
        .map((entry) => entry.name), violations: quorinWatch.violations,
      messages: quorinWatch.messages })`);
    const loaded = seen.resources.filter((url) => url !== pageUrl && !url.startsWith('blob:'));
    expect('the page loaded nothing but itself and blob: URLs', loaded.length === 0, loaded.join(' '));
    expect('the page saw no violation of its policy', seen.violations.length === 0,
      seen.violations.join(' | '));
    const logged = [...engine.messages, ...seen.messages];
    expect('no console message, log entry or exception', logged.length === 0,
      logged.join(' | ').slice(0, 2000));

    // Last, the policy itself: a connection the page's own script tried would be refused, the page
    // is told so, and the browser logs it where the protocol shows its log.
    engine.messages.length = 0;
    const probe = await evaluate(`fetch('http://127.0.0.1:9/').then(() => 'fetched',
        (error) => 'refused')`);
    await sleep(200);
    const violations = await evaluate('quorinWatch.violations');
    expect('the policy refuses a connection, and the page sees the violation',
      probe === 'refused' && violations.some((v) => v.startsWith('connect-src ')),
      probe + ' ' + violations.join(' | '));
    if (can.log) {
      expect('the browser logs the refused connection', engine.messages.some((m) =>
        /Content.Security.Policy/.test(m) && m.includes('connect-src')), engine.messages.join(' | '));
    }

    // A page that cannot run says why and what to use instead: without JavaScript, without
    // WebAssembly, and when its WebAssembly fails to start. Each in a page of its own, where the
    // engine's protocol can open one so.
    const cases = [
      ['javascript', 'without JavaScript',
        `document.getElementById('dump-hint').textContent === '' &&
         document.querySelector('noscript').textContent.includes('needs JavaScript') &&
         document.querySelector('noscript').textContent.includes('on the command line')`],
      ['webassembly', 'without WebAssembly',
        `document.body.dataset.ready === 'failed' && document.getElementById('dump-hint')
          .textContent.startsWith('This page needs WebAssembly, which this browser does not run. ' +
          'Use a current Chrome')`],
      ['failing webassembly', 'with WebAssembly that fails',
        `document.body.dataset.ready === 'failed' && document.getElementById('dump-hint')
          .textContent.startsWith('The page could not start its WebAssembly (') &&
          document.getElementById('dump-hint').textContent.includes('on the command line')`],
    ];
    for (const [without, label, holds] of cases) {
      if (!can[without === 'javascript' ? 'javascript' : 'webassembly']) continue;
      const inOther = await engine.openWithout(without);
      let said = false;
      for (const start = Date.now(); !said && Date.now() - start < 5000;) {
        await sleep(100);
        said = (await inOther(holds)) === true;
      }
      expect('the page ' + label + ' says why and what to use instead', said);
    }
  } finally {
    await engine.close();
  }

  if (failures.length > 0) {
    for (const failure of failures) console.error('FAILED ' + engine.name + ': ' + failure);
    console.error(failures.length + ' failure(s)');
    process.exit(1);
  }
  console.log('The page in ' + engine.name + ' gives the command line\'s bytes, makes no request, and ' +
    'keeps its limits.');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
