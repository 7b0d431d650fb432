// The page's module under node against the native build, byte for byte: the console streams, both
// scripts, the checker's findings and the summary of the run, on the sample ROM, the realistic
// benchmark ROM and seeded random ROMs and tables, all in one module, one run after another as in
// a page that dumps again. Then the front end's own limits: the largest ROM taken and the first
// refused, a script that grows past its limit, findings past theirs, and where a dropped file goes.
// Then UPDATE_TEXT and CHECK_TEXT on a table of edited working folders, every file written and
// every console byte against the native build's in a copy of the same folder; which place in the
// working folder a file's name makes, and the files refused with a sentence.
//
// Usage: node node_test.js MODULE SESSION NATIVE_BUILD EXAMPLES WORK COUNT SEED
'use strict';

const fs = require('fs');
const path = require('path');
const { nativeBuild, run, dumpNatively, commandNatively, checkNatively, makeBenchRom } =
  require('./native.js');

const [modulePath, sessionPath, nativeDir, examplesDir, workDir, countText, seedText] =
  process.argv.slice(2);
const createModule = require(path.resolve(modulePath));
const { createQuorinSession, QUORIN_ROLES, QUORIN_COMMANDS } = require(path.resolve(sessionPath));
const native = nativeBuild(nativeDir);

const TABLES = [
  { role: QUORIN_ROLES.dumpTable, name: 'table_dump.txt' },
  { role: QUORIN_ROLES.introTable, name: 'table_intro.txt' },
];
const failures = [];
// The time review lists are dated by, in the page and on the command line.
const EPOCH = 1765584000;

// Where two byte strings first differ, with the bytes around it.
function difference(actual, expected) {
  const a = Buffer.from(actual);
  const e = Buffer.from(expected);
  let at = 0;
  while (at < a.length && at < e.length && a[at] === e[at]) at++;
  const around = (b) => JSON.stringify(b.subarray(Math.max(0, at - 40), at + 40).toString('latin1'));
  return 'differ at byte ' + at + ' (' + a.length + ' bytes, expected ' + e.length + '): ' +
    around(a) + ' expected ' + around(e);
}

function expectBytes(what, actual, expected) {
  if (!Buffer.from(actual).equals(Buffer.from(expected)))
    failures.push(what + ': ' + difference(actual, expected));
}

function expect(what, ok, detail = '') {
  if (!ok) failures.push(what + (detail ? ': ' + detail : ''));
}

const joined = (parts) => Buffer.concat(parts.map((part) => Buffer.from(part)));

// Gives the session the working folder dir's ROM and tables (a table file left out is left out)
// and checks the findings of each against quorin-table-check's.
function chooseFolder(session, label, dir, romName) {
  const rom = fs.readFileSync(path.join(dir, romName));
  const offer = session.offerRom(romName, rom.length);
  expect(label + ': ROM taken', offer.refusal === null, offer.refusal);
  if (offer.refusal === null) offer.fill(rom);
  for (const { role, name } of TABLES) {
    const file = path.join(dir, 'table', name);
    if (!fs.existsSync(file)) {
      session.setTable(role, name, null);
      continue;
    }
    const check = session.setTable(role, name, fs.readFileSync(file));
    const expected = checkNatively(native, path.join(dir, 'table'), name);
    expectBytes(label + ': findings of ' + name, check.findings, expected.out);
    expect(label + ': check status of ' + name, check.status === expected.status,
      check.status + ' expected ' + expected.status);
  }
}

// Dumps dir's ROM in the page's module and natively; both must give the same bytes.
function compareFolder(session, label, dir, romName) {
  chooseFolder(session, label, dir, romName);
  const page = session.dump();
  const cli = dumpNatively(native, dir, romName);
  const status = cli.status === 255 ? -1 : cli.status;
  expect(label + ': status', page.status === status, page.status + ' expected ' + status);
  expectBytes(label + ': standard output', page.console, cli.out);
  expectBytes(label + ': standard error', page.errors, cli.err);
  expectBytes(label + ': console', page.terminal, Buffer.concat([cli.out, cli.err]));
  expectBytes(label + ': summary', page.summary, cli.summary);
  page.scripts.forEach((script, job) => {
    const expected = cli.scripts[job];
    expect(label + ': ' + script.name + ' written', script.written === (expected !== null));
    if (expected !== null) expectBytes(label + ': ' + script.name, joined(script.parts), expected);
  });
  return page;
}

function copyExamples(dir) {
  fs.mkdirSync(path.join(dir, 'table'), { recursive: true });
  for (const { name } of TABLES)
    fs.copyFileSync(path.join(examplesDir, name), path.join(dir, 'table', name));
}

async function main() {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(workDir, { recursive: true });
  // Review lists are dated as the command line dates them with SOURCE_DATE_EPOCH.
  const session = await createQuorinSession((options) => createModule({ ...options,
    preRun: [(module) => { module.ENV.SOURCE_DATE_EPOCH = String(EPOCH); }] }));
  let compared = 0;

  // The sample ROM with the example tables, then without them: nothing of the first run stays.
  const sample = path.join(workDir, 'sample');
  copyExamples(sample);
  run(native.sampleRom, ['sample.gb'], sample);
  compareFolder(session, 'sample ROM', sample, 'sample.gb');
  fs.rmSync(path.join(sample, 'table'), { recursive: true });
  const untabled = compareFolder(session, 'sample ROM without tables', sample, 'sample.gb');
  compared += 2;
  // The summary names the files as the page offers and takes them: the scripts by their download
  // names, the tables by their own, each pair in the order of the jobs.
  const named = (text, first, second) => text.indexOf(first) >= 0 &&
    text.indexOf(first) < text.indexOf(second, text.indexOf(first) + first.length);
  expect('the summary names the scripts as downloaded', named(untabled.summaryText,
    'script.txt', 'script_intro.txt'), untabled.summaryText);
  expect('the summary names the tables by their names', named(untabled.summaryText,
    'table_dump.txt', 'table_intro.txt'), untabled.summaryText);

  // The realistic benchmark ROM with its table for the main script only.
  const realistic = path.join(workDir, 'realistic');
  makeBenchRom(native, realistic, 'realistic');
  compareFolder(session, 'realistic ROM', realistic, 'bench.gb');
  compared++;

  // Seeded random ROMs and tables.
  const cases = path.join(workDir, 'cases');
  const made = run(native.cases, [countText, seedText, cases], workDir);
  expect('make_web_cases', made.status === 0, made.err.toString());
  // A case whose ROM is no ROM by the native rule (its kind is neither a whole nor a short ROM) is
  // refused with its kind named, and nothing is dumped; every other is dumped as natively.
  const kindWords = { 2: 'is empty', 3: 'ZIP archive', 4: 'a picture', 5: 'a script',
    6: 'a text file', 7: 'is not a Game Boy ROM', 8: 'rich-text document' };
  let refusedCases = 0;
  for (const name of fs.readdirSync(cases).sort()) {
    const dir = path.join(cases, name);
    const kind = Number(fs.readFileSync(path.join(dir, 'rom.kind'), 'utf8'));
    if (kind <= 1) {
      compareFolder(session, name, dir, 'rom.gb');
      compared++;
      continue;
    }
    chooseFolder(session, name, dir, 'rom.gb');
    const refused = session.dump();
    expect(name + ': refused', refused.refused && refused.scripts.every((s) => !s.written) &&
      refused.console.length === 0 && refused.summary.length === 0, refused.status);
    expect(name + ': the refusal names the file and what it is', refused.notice.startsWith(
      'rom.gb ') && refused.notice.includes(kindWords[kind]), refused.notice);
    refusedCases++;
  }
  expect('random cases', compared + refusedCases === 3 + Number(countText),
    compared + ' compared, ' + refusedCases + ' refused');
  expect('most random cases are dumped', compared > refusedCases, compared + ' compared');

  // The largest ROM the page takes, of random bytes, is dumped as the command line does; a byte
  // more is refused with a sentence that gives its size and the limit, and the ROM chosen before
  // is forgotten: the dump then says what the command line says without a ROM.
  const largest = path.join(workDir, 'largest');
  copyExamples(largest);
  const maxRom = 8 << 20;
  const bytes = Buffer.alloc(maxRom);
  for (let i = 0; i < maxRom; i += 4) bytes.writeUInt32LE((Math.imul(i, 2654435761) >>> 0), i);
  // Its cartridge header passes, as a Game Boy checks it: the byte at 0x14D is 0 less each byte
  // from 0x134 to 0x14C and 1 more, modulo 256.
  let sum = 0;
  for (let at = 0x134; at <= 0x14C; at++) sum = (sum - bytes[at] - 1) & 0xFF;
  bytes[0x14D] = sum;
  fs.writeFileSync(path.join(largest, 'large.gb'), bytes);
  compareFolder(session, 'ROM of 8 MiB', largest, 'large.gb');
  const refused = session.offerRom('too-large.gb', maxRom + 1);
  expect('ROM of 8 MiB and a byte refused', refused.refusal !== null);
  expect('refusal names the file, its size and the limit', refused.refusal !== null &&
    refused.refusal.startsWith('too-large.gb is not taken: at 8.0 MiB (8,388,609 bytes) it is ' +
    'too large') && refused.refusal.includes('up to 8 MiB'), refused.refusal);
  // Its size in mebibytes to a tenth, rounded, and in bytes in groups of three.
  for (const [size, words] of [[9 << 20, '9.0 MiB (9,437,184 bytes)'],
    [0x1000000000, '65536.0 MiB (68,719,476,736 bytes)'], [12845056 + 104858, '12.4 MiB (12,949,914 bytes)'],
    [(8 << 20) + 52429, '8.1 MiB (8,441,037 bytes)'], [(8 << 20) + 52428, '8.0 MiB (8,441,036 bytes)']])
    expect('the size of ' + size + ' in words', session.offerRom('x.gb', size).refusal
      .includes('at ' + words + ' it'), session.offerRom('x.gb', size).refusal);
  const noRom = session.dump();
  const noRomCli = run(native.dump, ['DUMP_TEXT'], largest);
  expect('dump after a refused ROM', noRom.status === -1 && noRomCli.status === 255);
  expectBytes('dump after a refused ROM: standard error', noRom.errors, noRomCli.err);
  expectBytes('dump after a refused ROM: standard output', noRom.console, noRomCli.out);
  expect('dump after a refused ROM: no script', noRom.scripts.every((s) => !s.written));

  // The worst-case benchmark ROM writes more than a script may grow to in the page: the dump stops
  // with a sentence that gives the limit, offers no script, and what it wrote until then is the
  // command line's, console and script alike.
  const worst = path.join(workDir, 'worst');
  makeBenchRom(native, worst, 'worst');
  chooseFolder(session, 'worst-case ROM', worst, 'bench.gb');
  const stopped = session.dump();
  const worstCli = dumpNatively(native, worst, 'bench.gb');
  const maxScript = 256 << 20;
  const streamed = joined(stopped.scripts[0].parts);
  expect('worst case stops', stopped.stopped, 'status ' + stopped.status);
  expect('worst case offers no script', stopped.scripts.every((s) => !s.written));
  expect('worst case: the sentence gives the limit', stopped.notice.includes('256 MiB'),
    stopped.notice);
  expect('worst case: the summary is left out', stopped.summary.length === 0);
  expect('worst case: the script stops at the limit',
    streamed.length <= maxScript && streamed.length > maxScript - (1 << 20), streamed.length);
  expect('worst case: the command line writes more', worstCli.scripts[0].length > maxScript);
  expectBytes('worst case: the script so far', streamed, worstCli.scripts[0].subarray(0, streamed.length));
  expectBytes('worst case: the console so far', stopped.console,
    worstCli.out.subarray(0, stopped.console.length));
  expect('worst case: the console stops after a whole message',
    worstCli.out.subarray(stopped.console.length, stopped.console.length + 2).toString() === '\r\n');
  fs.rmSync(path.join(worst, 'text'), { recursive: true });
  // Then a dump of the sample ROM is whole again.
  compareFolder(session, 'sample ROM after a stopped dump', sample, 'sample.gb');

  // A table with far more findings than the page shows: the check stops with a sentence, and the
  // findings shown are the first of quorin-table-check's. Every finding starts with the file's
  // name, here a long path (as the command line may be given), so that even a checker that writes
  // few findings passes the limit.
  const noisy = path.join(workDir, 'noisy');
  const folders = Array.from({ length: 4 }, (_, i) => String(i).repeat(200));
  const noisyName = path.join(...folders, 'table_dump.txt');
  fs.mkdirSync(path.join(noisy, ...folders), { recursive: true });
  const lines = [];
  for (let i = 0; i < 40000; i++) lines.push((i % 256).toString(16).padStart(2, '0') + ' = A');
  fs.writeFileSync(path.join(noisy, noisyName), lines.join('\r\n'));
  const check = session.setTable(QUORIN_ROLES.dumpTable, noisyName,
    fs.readFileSync(path.join(noisy, noisyName)));
  const noisyCli = checkNatively(native, noisy, noisyName);
  const maxFindings = 4 << 20;
  expect('noisy table: the command line finds more than the page shows',
    noisyCli.out.length > maxFindings, noisyCli.out.length);
  expect('noisy table: the check stops', check.status === 2, check.status);
  expect('noisy table: the sentence gives the limit', check.notice.includes('4 MiB'), check.notice);
  expect('noisy table: the findings stop at the limit', check.findings.length <= maxFindings &&
    check.findings.length > 0, check.findings.length);
  expectBytes('noisy table: the findings so far', check.findings,
    noisyCli.out.subarray(0, check.findings.length));

  // What is no ROM is named and not dumped, whatever its name; a ROM is dumped again afterwards.
  const sampleRom = fs.readFileSync(path.join(sample, 'sample.gb'));
  const notRoms = [
    ['game.zip', Buffer.concat([Buffer.from('PK\x03\x04', 'latin1'), sampleRom]), 'ZIP archive'],
    ['game.gb', Buffer.from('\x89PNG\r\n\x1A\n' + 'x'.repeat(400), 'latin1'), 'a picture'],
    ['table_dump.gb', Buffer.from('41=A\r\n42=B\r\n'), 'a text file'],
    ['empty.gb', Buffer.alloc(0), 'is empty'],
    ['noise.gb', Buffer.alloc(0x8000, 0x01), 'is not a Game Boy ROM'],
    ['table_dump.rtf', Buffer.from('{\\rtf1\\ansi\n\\f0 41=A\\\n42=B}'), 'rich-text document'],
  ];
  for (const [name, bytes, words] of notRoms) {
    const offer = session.offerRom(name, bytes.length);
    offer.fill(bytes);
    const run = session.dump();
    expect(name + ' is refused as ' + words, run.refused && run.notice.startsWith(name + ' ') &&
      run.notice.includes(words) && run.scripts.every((s) => !s.written), run.notice);
  }

  // The summary of a run with tables names the page's own mistakes with their fixes, and says
  // "Done" (of scripts that are ready, not yet saved) only without them.
  const exampleDump = fs.readFileSync(path.join(examplesDir, 'table_dump.txt'));
  const exampleIntro = fs.readFileSync(path.join(examplesDir, 'table_intro.txt'));
  const rom = session.offerRom('sample.gb', sampleRom.length);
  rom.fill(sampleRom);
  const slots = [
    ['clean', 'table_dump.txt', exampleDump, 'table_intro.txt', exampleIntro,
      'Done: both scripts are ready, script.txt and script_intro.txt.\r\n'],
    ['swapped', 'table_intro.txt', exampleIntro, 'table_dump.txt', exampleDump,
      'Both scripts are ready, script.txt and script_intro.txt, but check them:\r\n' +
      '- table_intro.txt is chosen as the table for script.txt, whose table is table_dump.txt. ' +
      'Choose it as the table for script_intro.txt instead, and table_dump.txt here; then press ' +
      'Dump again.\r\n' +
      '- table_dump.txt is chosen as the table for script_intro.txt, whose table is ' +
      'table_intro.txt. Choose it as the table for script.txt instead, and table_intro.txt here; ' +
      'then press Dump again.\r\n'],
    ['one file in both', 'table_dump.txt', exampleDump, 'table_dump.txt', exampleDump,
      'Both scripts are ready, script.txt and script_intro.txt, but check them:\r\n' +
      '- One file, table_dump.txt, is chosen for both tables. Choose table_dump.txt as the table ' +
      'for script.txt and table_intro.txt as the table for script_intro.txt.\r\n'],
    ['one name, two files', 'table_dump.txt', exampleDump, 'table_dump.txt', exampleIntro,
      'Both scripts are ready, script.txt and script_intro.txt, but check them:\r\n' +
      '- table_dump.txt is chosen as the table for script_intro.txt, whose table is ' +
      'table_intro.txt. Choose it as the table for script.txt instead, and table_intro.txt here; ' +
      'then press Dump again.\r\n'],
  ];
  for (const [label, dumpName, dumpBytes, introName, introBytes, summary] of slots) {
    session.setTable(QUORIN_ROLES.dumpTable, dumpName, dumpBytes);
    session.setTable(QUORIN_ROLES.introTable, introName, introBytes);
    const run = session.dump();
    expect('tables ' + label + ': the summary', run.summaryText.startsWith(summary),
      JSON.stringify(run.summaryText));
  }
  // A table that is no table (here the ROM) ends in no "Done": the checker's error is named.
  session.setTable(QUORIN_ROLES.dumpTable, 'table_dump.txt', sampleRom);
  session.setTable(QUORIN_ROLES.introTable, 'table_intro.txt', exampleIntro);
  const romAsTable = session.dump();
  expect('the ROM as a table: named, no Done', !romAsTable.summaryText.startsWith('Done') &&
    romAsTable.summaryText.includes('- table_dump.txt has 1 error'), romAsTable.summaryText);

  // A table saved as rich text ends in no "Done": the checker's finding is named.
  const richText = Buffer.from('{\\rtf1\\ansi\n\\f0 41=A\\\n42=B}');
  session.setTable(QUORIN_ROLES.dumpTable, 'table_dump.txt', richText);
  const richRun = session.dump();
  expect('a rich-text table: named, no Done', !richRun.summaryText.startsWith('Done') &&
    richRun.summaryText.includes('saved as rich text (RTF)'), richRun.summaryText);

  // Where a dropped file goes: a ROM by its header whatever its name, a table by its name, other
  // text to a table (the intro's when its name holds "intro"), never to the ROM; and the sentence
  // that says where it went when its name did not decide it.
  const { rom: ROM, dumpTable: DUMP, introTable: INTRO } = QUORIN_ROLES;
  const table = Buffer.from('41=A\r\n42=B\r\n');
  const dumpTableWords = ' is a text file, not a ROM: it is taken as the table for script.txt. ' +
    'If it is the table for script_intro.txt, choose it there.\n';
  const introTableWords = ' is a text file, not a ROM, and its name holds "intro": it is taken ' +
    'as the table for script_intro.txt. If it is the table for script.txt, choose it there.\n';
  const places = [
    ['table_dump.txt', table, DUMP, ''], ['TABLE_Dump.TXT', table, DUMP, ''],
    ['table_intro.txt', table, INTRO, ''], ['Table_Intro.txt', table, INTRO, ''],
    ['game.gb', sampleRom, ROM, ''], ['Quorin (E).gb', sampleRom, ROM, ''],
    ['table_dump.txt', sampleRom, ROM,
      ' is a Game Boy ROM, so it is taken as the ROM, whatever its name says.\n'],
    ['table_dump (1).txt', table, DUMP, dumpTableWords],
    ['table_dump.txt.txt', table, DUMP, dumpTableWords],
    ['my table', table, DUMP, dumpTableWords],
    ['table_intro(1).txt', table, INTRO, introTableWords],
    ['Intro letters.tbl', table, INTRO, introTableWords],
    ['table.rtf', richText, DUMP, dumpTableWords],
    // A script under a name of its own (one named as a file of text/ goes to the translation).
    ['my script.txt', Buffer.from('#VAR(Table, TABLE)\r\n'), DUMP, dumpTableWords],
    // A table with a control byte is no text by its bytes, but its name makes it a table.
    ['letters.txt', Buffer.from('41=A\x01\r\n'), DUMP, dumpTableWords],
    ['noise.gb', Buffer.alloc(0x8000, 0x01), ROM, ''],
    ['game.zip', Buffer.from('PK\x03\x04\x14\0', 'latin1'), ROM, ''],
    ['empty.gb', Buffer.alloc(0), ROM, ''],
    ['table_intro.txt', Buffer.alloc(0), INTRO, ''],
  ];
  for (const [name, bytes, role, words] of places) {
    const placed = session.placeOf(name, bytes.length, bytes.subarray(0, session.headSize));
    const label = 'place of ' + JSON.stringify(name) + ' (' + bytes.length + ' bytes)';
    expect(label, placed.role === role, placed.role + ' expected ' + role);
    expect(label + ': what is said', placed.notice ===
      (words === '' ? '' : name + words.replace(/\n/g, '\r\n')),
      JSON.stringify(placed.notice));
  }
  // Bytes that could not be read leave the name to decide.
  for (const [name, role] of [['table_intro.txt', INTRO], ['my table.txt', ROM]]) {
    const placed = session.placeOf(name, 100, null);
    expect('place of unread ' + name, placed.role === role && placed.notice === '', placed.role);
  }


  // UPDATE_TEXT and CHECK_TEXT in the page's folder against the command line in a copy of the same
  // working folder: the status, the console, every file the run writes in text/ (carried scripts,
  // bases, kept sets, review lists) and, for an update, the summary. The folder is the sample ROM
  // dumped with the example tables, then edited as a translator would.
  const carry = path.join(workDir, 'carry');
  const prepareCarry = (edit) => {
    fs.rmSync(carry, { recursive: true, force: true });
    copyExamples(carry);
    run(native.sampleRom, ['sample.gb'], carry);
    fs.mkdirSync(path.join(carry, 'text'));
    run(native.dump, ['DUMP_TEXT', 'sample.gb'], carry);
    edit((file, from, to) => {
      const at = path.join(carry, file);
      const bytes = fs.readFileSync(at);
      const index = bytes.indexOf(Buffer.from(from, 'latin1'));
      if (index < 0) throw new Error(from + ' is not in ' + file);
      fs.writeFileSync(at, Buffer.concat([bytes.subarray(0, index), Buffer.from(to, 'latin1'),
        bytes.subarray(index + Buffer.from(from, 'latin1').length)]));
    }, (file) => fs.rmSync(path.join(carry, file)), (from, to) =>
      fs.copyFileSync(path.join(carry, from), path.join(carry, to)));
  };
  const utf8 = (text) => Buffer.from(text, 'utf8').toString('latin1');
  const translate = (change) => {
    change('text/script.txt', 'Welcome to Quorin![LINE]', utf8('Bienvenue à Quorin ![LINE]'));
    change('text/script_intro.txt', 'Long ago, the  ', 'Il y a fort   ');
  };
  const carryCases = [
    { label: 'a translated string carried', keyword: 'UPDATE_TEXT', edit: translate,
      shows: '1 translated string carried, 0 of them to review' },
    { label: 'one to review after a table change', keyword: 'UPDATE_TEXT',
      shows: '1 translated string carried, 1 of them to review',
      edit: (change) => {
        translate(change);
        change('table/table_dump.txt', '1F=e', '1F=E');
      } },
    { label: 'a review list and kept set 1 there', keyword: 'UPDATE_TEXT',
      shows: 'kept as text//script.2.txt',
      edit: (change, remove, copy) => {
        copy('text/script.txt', 'text/script.1.txt');
        translate(change);
        change('table/table_dump.txt', '1F=e', '1F=E');
        fs.writeFileSync(path.join(carry, 'text', 'script.review.txt'), 'done so far\r\n');
      } },
    { label: 'no base', keyword: 'UPDATE_TEXT', shows: 'script.dump.txt is not there',
      edit: (change, remove) => {
        translate(change);
        remove('text/script.dump.txt');
      } },
    { label: 'a Windows-1252 script', keyword: 'UPDATE_TEXT', shows: 'is not in the encoding',
      edit: (change) => change('text/script.txt', 'Welcome to', 'Bienvenue \xe0') },
    { label: 'a translation checked clean', keyword: 'CHECK_TEXT',
      shows: 'lines translated (2.9%), 0 to review, 0 errors, 0 warnings',
      edit: (change) => {
        change('text/script.txt', 'Welcome to Quorin!', 'Bienvenue a Quorin!');
        change('text/script_intro.txt', 'Long ago, the  ', 'Il y a fort    ');
      } },
    { label: 'mistakes checked', keyword: 'CHECK_TEXT', shows: '"<$1G>" is no token',
      edit: (change) => {
        change('text/script.txt', 'Welcome to Quorin![LINE]', 'Bienvenue a Quorin![LIEN]');
        change('text/script.txt', '<$12>', '<$1G>');
        change('text/script_intro.txt', 'Long ago, the  ', 'Il y a bien longtemps');
      } },
    { label: 'checked through an insertion table', keyword: 'CHECK_TEXT',
      shows: 'no entry of table//quorin_table.txt writes',
      edit: (change, remove, copy) => {
        translate(change);
        copy('table/table_dump.txt', 'table/quorin_table.txt');
        change('table/quorin_table.txt', '05=E', '05=É');
      } },
  ];
  const command = { UPDATE_TEXT: QUORIN_COMMANDS.update, CHECK_TEXT: QUORIN_COMMANDS.check };
  for (const { label, keyword, edit, shows } of carryCases) {
    prepareCarry(edit);
    // The page is given the ROM, the two tables and every file of text/ and the insertion tables.
    chooseFolder(session, label, carry, 'sample.gb');
    const given = [];
    for (const file of [...fs.readdirSync(path.join(carry, 'text')).map((n) => 'text/' + n),
      ...['table/quorin_table.txt', 'table/quorin_intro.txt']]) {
      const at = path.join(carry, file);
      if (!fs.existsSync(at)) continue;
      const bytes = fs.readFileSync(at);
      const offer = session.offerText(path.basename(file), bytes.length);
      expect(label + ': ' + file + ' taken', offer.refusal === null, offer.refusal);
      if (offer.refusal === null) given.push({ path: offer.path, bytes });
    }
    const page = session.run(command[keyword], 0, given);
    const cli = commandNatively(native, carry, keyword, 'sample.gb', EPOCH);
    const what = label + ' (' + keyword + ')';
    // The case is what its label says: the command line shows it.
    const shown = Buffer.concat([cli.out, cli.err]).toString();
    expect(what + ': the command line shows ' + shows, shown.includes(shows), shown);
    expect(what + ': status', page.status === cli.status, page.status + ' expected ' + cli.status);
    expectBytes(what + ': standard output', page.console, cli.out);
    expectBytes(what + ': standard error', page.errors, cli.err);
    expectBytes(what + ': console', page.terminal, Buffer.concat([cli.out, cli.err]));
    if (cli.summary !== null) expectBytes(what + ': summary', page.summary, cli.summary);
    // The files the run wrote: those of text/ that are new or changed on the command line.
    const written = [...cli.after].filter(([name, bytes]) => !cli.before.has(name) ||
      !cli.before.get(name).equals(bytes)).map(([name]) => 'text/' + name);
    const pageWritten = page.files.map((file) => file.place);
    expect(what + ': the files written', JSON.stringify(pageWritten) === JSON.stringify(written),
      JSON.stringify(pageWritten) + ' expected ' + JSON.stringify(written));
    for (const file of page.files) {
      const expected = cli.after.get(file.name);
      if (expected) expectBytes(what + ': ' + file.place, joined(file.parts), expected);
    }
    expect(what + ': a run that is refused writes nothing', cli.status !== -1 || written.length === 0);
  }

  // Which file of the working folder a name makes, and what is refused with a sentence.
  const textPlaces = [
    ['script.txt', 'text//script.txt'], ['script_intro.dump.txt', 'text//script_intro.dump.txt'],
    ['script.review.txt', 'text//script.review.txt'], ['script.3.dump.txt', 'text//script.3.dump.txt'],
    ['script_intro.12.txt', 'text//script_intro.12.txt'], ['quorin_table.txt', 'table//quorin_table.txt'],
    ['quorin_intro.txt', 'table//quorin_intro.txt'], ['script(1).txt', ''], ['notes.txt', ''],
    ['Script.txt', ''], ['script.0.txt', ''], ['table_dump.txt', ''],
  ];
  for (const [name, place] of textPlaces)
    expect('place of ' + name, session.textPlaceOf(name) === place, session.textPlaceOf(name));
  // Which file of a working folder a run reads, by its folder and name.
  expect('the work folders', JSON.stringify(session.workFolders()) === '["","table","text"]',
    JSON.stringify(session.workFolders()));
  const folderPlaces = [
    [0, 'quorin_table.txt', 'quorin_table.txt'], [1, 'quorin_intro.txt', 'table//quorin_intro.txt'],
    [1, 'table_dump.txt', session.tablePath(QUORIN_ROLES.dumpTable)],
    [1, 'table_intro.txt', 'table//table_intro.txt'], [2, 'script.txt', 'text//script.txt'],
    [2, 'script_intro.4.dump.txt', 'text//script_intro.4.dump.txt'], [0, 'script.txt', ''],
    [1, 'script.txt', ''], [2, 'table_dump.txt', ''], [2, 'quorin_table.txt', ''],
    [0, 'table_dump.txt', ''], [1, 'TABLE_DUMP.TXT', ''],
  ];
  for (const [folder, name, place] of folderPlaces) {
    expect('place of ' + name + ' in folder ' + folder, session.folderPlace(folder, name) === place,
      session.folderPlace(folder, name));
  }
  // A working folder without text/: the command line's error, nothing written.
  const noText = path.join(workDir, 'no-text');
  copyExamples(noText);
  run(native.sampleRom, ['sample.gb'], noText);
  chooseFolder(session, 'no text/', noText, 'sample.gb');
  const noTextPage = session.run(QUORIN_COMMANDS.dump, 0, [], ['table']);
  const noTextCli = run(native.dump, ['DUMP_TEXT', 'sample.gb'], noText);
  expect('no text/: status', noTextPage.status === -1 && noTextCli.status === 255);
  expectBytes('no text/: standard error', noTextPage.errors, noTextCli.err);
  expectBytes('no text/: standard output', noTextPage.console, noTextCli.out);
  expect('no text/: nothing written', noTextPage.files.length === 0);

  const renamed = session.offerText('script(1).txt', 100);
  expect('a name the browser gave is refused and explained', renamed.path === null &&
    renamed.refusal.startsWith('script(1).txt is not taken') &&
    renamed.refusal.includes('is the browser\'s'), renamed.refusal);
  const maxText = 256 * 1024 * 1024;
  expect('the largest script is taken', session.offerText('script.txt', maxText).path ===
    'text//script.txt');
  const large = session.offerText('script.txt', maxText + 1);
  expect('a script past the limit is refused for the command line', large.path === null &&
    large.refusal.startsWith('script.txt is not taken: at 256.0 MiB (268,435,457 bytes) it is ' +
    'larger than the 256 MiB') && large.refusal.includes('quorin-dump on the command line'),
    large.refusal);

  if (failures.length > 0) {
    for (const failure of failures.slice(0, 40)) console.error('FAILED ' + failure);
    console.error(failures.length + ' failure(s)');
    process.exit(1);
  }
  console.log('The module gives the command line\'s bytes on ' + compared +
    ' working folders (the sample, the realistic ROM and random ones), refuses ' + refusedCases +
    ' random files that are no ROM, and keeps its limits.');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
