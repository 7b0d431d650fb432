// The native build, as the web tests run it: quorin-dump in a working folder, quorin-table-check on
// a table, the page's summary of a run (summary_reference), and the ROM makers.
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

// The programs of a native build folder.
function nativeBuild(dir) {
  const program = (relative) => {
    const file = path.resolve(dir, relative);
    if (!fs.existsSync(file)) throw new Error('no ' + file + ': build the native programs first');
    return file;
  };
  return {
    dump: program('quorin-dump'),
    check: program('quorin-table-check'),
    sampleRom: program('tools/make_sample_rom'),
    benchRom: program('tools/make_bench_rom'),
    benchRunner: program('tools/bench_runner'),
    cases: program('tests/web/make_web_cases'),
    summary: program('tests/web/summary_reference'),
  };
}

// Runs a program; returns its status and both streams as bytes. Fails on a program that does not
// start.
function run(file, args, cwd, env = process.env) {
  const result = spawnSync(file, args, { cwd, maxBuffer: 1 << 30, env });
  if (result.error) throw result.error;
  return { status: result.status, out: result.stdout, err: result.stderr };
}

const MAIN_SCRIPT = path.join('text', 'script.txt');
const INTRO_SCRIPT = path.join('text', 'script_intro.txt');
const MAIN_BASE = path.join('text', 'script.dump.txt');
const INTRO_BASE = path.join('text', 'script_intro.dump.txt');

// Runs DUMP_TEXT in the working folder dir (holding the ROM romName and table/ as the user has
// it) as the command line and as the summary reference. Returns the exit status, the console
// streams, the scripts and their bases (null for one not written) and the page's summary of the
// run.
function dumpNatively(native, dir, romName) {
  const text = path.join(dir, 'text');
  const fresh = () => {
    fs.rmSync(text, { recursive: true, force: true });
    fs.mkdirSync(text);
  };
  fresh();
  const summary = run(native.summary, [romName], dir).out;
  fresh();
  const cli = run(native.dump, ['DUMP_TEXT', romName], dir);
  const read = (file) => (fs.existsSync(path.join(dir, file)) ? fs.readFileSync(path.join(dir, file)) : null);
  return {
    status: cli.status,
    out: cli.out,
    err: cli.err,
    scripts: [read(MAIN_SCRIPT), read(INTRO_SCRIPT)],
    bases: [read(MAIN_BASE), read(INTRO_BASE)],
    summary,
  };
}

// The files of dir/text, by name.
function textFiles(dir) {
  const text = path.join(dir, 'text');
  const files = new Map();
  if (!fs.existsSync(text)) return files;
  for (const name of fs.readdirSync(text).sort()) files.set(name, fs.readFileSync(path.join(text, name)));
  return files;
}

// Runs quorin-dump KEYWORD romName in a copy of the working folder dir (its text/ as the
// translator has it), dated by the epoch seconds given (SOURCE_DATE_EPOCH), and the page's summary
// of the run in another copy. Returns the exit status, the console streams, the files of text/
// before and after the run, by name, and the summary (for DUMP_TEXT and UPDATE_TEXT).
function commandNatively(native, dir, keyword, romName, epoch) {
  const env = { ...process.env, SOURCE_DATE_EPOCH: String(epoch) };
  const copy = (suffix) => {
    const to = dir + suffix;
    fs.rmSync(to, { recursive: true, force: true });
    fs.cpSync(dir, to, { recursive: true });
    return to;
  };
  const summaryDir = copy('.summary');
  const summary = keyword === 'CHECK_TEXT' ? null
    : run(native.summary, [romName, keyword], summaryDir, env).out;
  const cliDir = copy('.cli');
  const cli = run(native.dump, [keyword, romName], cliDir, env);
  return { status: cli.status === 255 ? -1 : cli.status, out: cli.out, err: cli.err,
    before: textFiles(dir), after: textFiles(cliDir), summary };
}

// quorin-table-check's findings for the table file `name` in dir, and its exit status.
function checkNatively(native, dir, name) {
  const result = run(native.check, [name], dir);
  return { status: result.status, out: result.out };
}

// Writes a benchmark ROM of kind into dir/bench.gb and its table into dir/table/table_dump.txt.
function makeBenchRom(native, dir, kind) {
  fs.mkdirSync(path.join(dir, 'table'), { recursive: true });
  const made = run(native.benchRom, [kind, 'bench.gb', path.join('table', 'table_dump.txt')], dir);
  if (made.status !== 0) throw new Error('make_bench_rom failed: ' + made.err);
}

module.exports = { nativeBuild, run, dumpNatively, commandNatively, checkNatively, makeBenchRom };
