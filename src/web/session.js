// The page's link to the dump module, without the page itself: it hands the module the files the
// user chose and collects what the module writes, by channel. Every decision about the files and
// every sentence about them comes from the module (src/web/web_module.cpp); this only moves bytes.
// The page and the tests under node use it alike.
'use strict';

// The numbers of src/web/web_front.h.
const QUORIN_ROLES = { rom: 0, dumpTable: 1, introTable: 2 };
const QUORIN_CHANNELS = { console: 0, errors: 1, findings: 4, summary: 5, notice: 6 };
// The commands of quorin_run.
const QUORIN_COMMANDS = { dump: 0, update: 1, base: 2, check: 3 };
const QUORIN_DUMP_STOPPED = 1;
const QUORIN_DUMP_REFUSED = 2;
const QUORIN_JOBS = 2;

// The working folder as the module sees it: files by the tool's paths ("text//script.txt"), each
// its bytes in parts (Uint8Arrays, never changed once written) and whether the module marked it
// read-only. The module reads and writes them through the bridge (bridge.js); a file it removes
// stays at hand in `removed` until the next reset, for what a stopped run wrote; `written` names
// every path written to since then.
function createQuorinFolder() {
  let files = new Map();
  let removed = new Map();
  let written = new Set();
  let folders = new Set();
  let names = [];
  const entry = (parts) => ({ parts, size: parts.reduce((n, p) => n + p.length, 0),
    readOnly: false, at: 0, atStart: 0 });
  return {
    // Holds the files given ({ path, bytes }) and nothing else, in the folders named.
    reset(given, there = []) {
      files = new Map(given.map(({ path, bytes }) => [path, entry([bytes])]));
      folders = new Set(there);
      removed = new Map();
      written = new Set();
    },
    files: () => files,
    removed: () => removed,
    // The files written to since the last reset, by path.
    written: () => [...files].filter(([path]) => written.has(path)),
    // The size of the file at path; -1 when there is none, -2 when path names a folder.
    size(path) {
      if (folders.has(path)) return -2;
      const file = files.get(path);
      return file ? file.size : -1;
    },
    read(path, offset, dst) {
      const file = files.get(path);
      if (!file || offset >= file.size) return 0;
      // Reads go on mostly where the last one ended: the search starts from its part.
      if (file.atStart > offset) {
        file.at = 0;
        file.atStart = 0;
      }
      while (file.atStart + file.parts[file.at].length <= offset)
        file.atStart += file.parts[file.at++].length;
      let copied = 0;
      let at = file.at;
      let start = file.atStart;
      while (copied < dst.length && at < file.parts.length) {
        const part = file.parts[at];
        const piece = part.subarray(offset + copied - start, offset + copied - start +
          dst.length - copied);
        dst.set(piece, copied);
        copied += piece.length;
        start += part.length;
        at++;
      }
      return copied;
    },
    create(path) {
      files.set(path, entry([]));
      written.add(path);
    },
    write(path, bytes) {
      const file = files.get(path);
      written.add(path);
      file.parts.push(bytes.slice());
      file.size += bytes.length;
    },
    move(from, to) {
      files.set(to, files.get(from));
      files.delete(from);
      written.add(to);
    },
    copy(from, to) {
      files.set(to, entry(files.get(from).parts.slice()));
      written.add(to);
    },
    markReadOnly(path) {
      files.get(path).readOnly = true;
    },
    remove(path) {
      if (files.has(path)) removed.set(path, files.get(path));
      files.delete(path);
    },
    name(index) {
      if (index === 0) names = [...files.keys()];
      return index < names.length ? names[index] : null;
    },
  };
}

// The place of a path of the tool's in the working folder, as a person writes it: "text/script.txt".
const quorinPlace = (path) => path.replace(/\/+/g, '/');

// Makes a session over a new module. createModule is the module's factory (createQuorinModule).
// Resolves to the session.
async function createQuorinSession(createModule) {
  const tables = [null, null, null];
  const folder = createQuorinFolder();
  let collect = null;
  const module = await createModule({
    quorinOutput(channel, bytes) {
      collect(channel, bytes);
    },
    quorinReadTable(role, offset, dst) {
      const table = tables[role];
      const part = table.subarray(Math.min(offset, table.length), offset + dst.length);
      dst.set(part);
      return part.length;
    },
    quorinFolder: folder,
  });
  const decoder = new TextDecoder();

  // Runs call(), gathering what the module writes: returns the bytes of each text channel joined
  // (console and errors also in the order written).
  function gather(call) {
    const texts = {};
    const order = [];
    collect = (channel, bytes) => {
      (texts[channel] = texts[channel] || []).push(bytes.slice());
      if (channel === QUORIN_CHANNELS.console || channel === QUORIN_CHANNELS.errors)
        order.push(bytes.slice());
    };
    const status = call();
    collect = null;
    const joined = (parts) => {
      const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
      let at = 0;
      for (const p of parts) {
        all.set(p, at);
        at += p.length;
      }
      return all;
    };
    const bytesOf = (channel) => joined(texts[channel] || []);
    return { status, bytesOf, textOf: (channel) => decoder.decode(bytesOf(channel)),
      terminal: joined(order) };
  }

  // Puts a file's name where the module reads it.
  function setName(name) {
    const buffer = module._quorin_name_buffer();
    const room = module.HEAPU8.subarray(buffer, buffer + module._quorin_name_capacity() - 1);
    const { written } = new TextEncoder().encodeInto(name, room);
    module.HEAPU8[buffer + written] = 0;
  }

  function cString(pointer) {
    let end = pointer;
    while (module.HEAPU8[end] !== 0) end++;
    return decoder.decode(module.HEAPU8.subarray(pointer, end));
  }

  return {
    // The bytes of a file's start that placeOf looks at.
    headSize: module._quorin_head_capacity(),

    // Where a dropped file called name of size bytes goes, by its first bytes (head: at most
    // headSize of them, or null when they could not be read, which leaves its name to decide).
    // Returns its role (QUORIN_ROLES) and the module's sentence on where it went when its name
    // did not decide it ('' when it did).
    placeOf(name, size, head) {
      setName(name);
      if (head) module.HEAPU8.set(head.subarray(0, this.headSize), module._quorin_head_buffer());
      let role = QUORIN_ROLES.rom;
      const placed = gather(() => (role = module._quorin_drop_role(size,
        head ? Math.min(head.length, this.headSize) : -1)));
      return { role, notice: placed.textOf(QUORIN_CHANNELS.notice) };
    },

    // Offers a ROM file of size bytes called name. Returns null when it is taken, with
    // fill(bytes) to call with its bytes before the next dump; otherwise the module's sentence
    // that refuses it.
    offerRom(name, size) {
      setName(name);
      let pointer = 0;
      const refusal = gather(() => (pointer = module._quorin_place_rom(size)));
      if (pointer === 0) return { refusal: refusal.textOf(QUORIN_CHANNELS.notice) };
      return { fill: (bytes) => module.HEAPU8.set(bytes, pointer), refusal: null };
    },

    forgetRom() {
      module._quorin_forget_rom();
    },

    // Takes the bytes of the table for role (dumpTable or introTable) called name, or forgets the
    // table with bytes null. Returns the checker's findings (bytes and text) and the module's
    // sentence when it stopped the check, or null for a forgotten table.
    setTable(role, name, bytes) {
      tables[role] = bytes;
      module._quorin_set_table(role, bytes ? 1 : 0);
      if (!bytes) return null;
      setName(name);
      const check = gather(() => module._quorin_check_table(role));
      return {
        status: check.status,
        findings: check.bytesOf(QUORIN_CHANNELS.findings),
        findingsText: check.textOf(QUORIN_CHANNELS.findings),
        notice: check.textOf(QUORIN_CHANNELS.notice),
      };
    },

    // Brings the module back to the state a new process starts in, which the next dump would
    // otherwise do first: for when the page is idle.
    rest() {
      module._quorin_rest();
    },

    // The folders of the working folder a run reads from, by their names: '' (the folder itself),
    // then its folders.
    workFolders() {
      const names = [];
      for (let pointer; (pointer = module._quorin_work_folder(names.length)) !== 0;)
        names.push(cString(pointer));
      return names;
    },

    // The path a run reads or writes for a file called name in the work folder number folder
    // (workFolders), or '' for a file no run reads there.
    folderPlace(folder, name) {
      setName(name);
      return cString(module._quorin_folder_place(folder));
    },

    // The path of the table of role (dumpTable or introTable).
    tablePath(role) {
      return cString(module._quorin_table_path(role));
    },

    // The place in the working folder (a path of the tool's) of a file called name besides the ROM
    // and the dump's tables, or '' when it is none of the files the page takes.
    textPlaceOf(name) {
      setName(name);
      return cString(module._quorin_text_place());
    },

    // Offers a file of size bytes called name for the working folder. Returns its path there, or
    // the module's sentence that refuses it.
    offerText(name, size) {
      setName(name);
      let pointer = 0;
      const refusal = gather(() => (pointer = module._quorin_take_text(size)));
      if (pointer === 0) return { path: null, refusal: refusal.textOf(QUORIN_CHANNELS.notice) };
      return { path: cString(pointer), refusal: null };
    },

    // Runs a command (QUORIN_COMMANDS; set: UPDATE_TEXT's kept set, 0 for none) in a working folder
    // that holds the files given ({ path, bytes }, paths from offerText) and nothing else besides
    // the chosen tables. Returns its status (0, 1 for the check's findings, -1, stopped, or
    // refused: the ROM is no ROM), the console as a terminal shows it, each output channel, each
    // script's parts, download name and its base's name, with written telling whether the script
    // is whole, every file of the folder the run wrote ({ path, place, name, parts, readOnly },
    // in the order of their paths) and the places of the files given that it removed. The
    // working folder holds the folders named in there (all the work folders when left out).
    run(command, set, given, there = null) {
      folder.reset(given, there === null ? this.workFolders().filter((name) => name !== '')
        : there);
      const run = gather(() => module._quorin_run(command, set));
      const stopped = run.status === QUORIN_DUMP_STOPPED;
      const refused = run.status === QUORIN_DUMP_REFUSED;
      const scripts = Array.from({ length: QUORIN_JOBS }, (_, job) => {
        const path = cString(module._quorin_script_path(job));
        const written = !stopped && !refused && module._quorin_script_written(job) === 1;
        // A script the run did not finish: what it wrote of it.
        const unfinished = folder.removed().get(cString(module._quorin_new_script_path(job)));
        const file = written ? folder.files().get(path) : unfinished;
        return {
          name: cString(module._quorin_script_name(job)),
          baseName: cString(module._quorin_base_name(job)),
          parts: file ? file.parts : [],
          written,
        };
      });
      const files = folder.written().sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
        .map(([path, file]) => ({ path, place: quorinPlace(path),
          name: quorinPlace(path).replace(/^.*\//, ''), parts: file.parts,
          readOnly: file.readOnly }));
      const removed = given.filter(({ path }) => !folder.files().has(path))
        .map(({ path }) => quorinPlace(path));
      folder.reset([]);
      return {
        removed,
        status: run.status,
        stopped,
        refused,
        terminal: run.terminal,
        terminalText: decoder.decode(run.terminal),
        console: run.bytesOf(QUORIN_CHANNELS.console),
        errors: run.bytesOf(QUORIN_CHANNELS.errors),
        summary: run.bytesOf(QUORIN_CHANNELS.summary),
        summaryText: run.textOf(QUORIN_CHANNELS.summary),
        notice: run.textOf(QUORIN_CHANNELS.notice),
        scripts,
        files,
      };
    },

    // Runs DUMP_TEXT in a working folder that holds no scripts, as run does.
    dump() {
      return this.run(QUORIN_COMMANDS.dump, 0, []);
    },
  };
}

if (typeof module !== 'undefined') {
  module.exports = { createQuorinSession, QUORIN_ROLES, QUORIN_COMMANDS, quorinPlace };
}
