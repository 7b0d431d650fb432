// The page's link to the dump module, without the page itself: it hands the module the files the
// user chose and collects what the module writes, by channel. Every decision about the files and
// every sentence about them comes from the module (src/web/web_module.cpp); this only moves bytes.
// The page and the tests under node use it alike.
'use strict';

// The numbers of src/web/web_front.h.
const QUORIN_ROLES = { rom: 0, dumpTable: 1, introTable: 2 };
const QUORIN_CHANNELS = {
  console: 0, errors: 1, mainScript: 2, introScript: 3, findings: 4, summary: 5, notice: 6,
};
const QUORIN_DUMP_STOPPED = 1;
const QUORIN_DUMP_REFUSED = 2;
const QUORIN_JOBS = 2;

// Makes a session over a new module. createModule is the module's factory (createQuorinModule);
// keepPart(bytes) returns a copy of a block of script bytes to keep, such as a Blob, and is called
// while the block is still valid. Resolves to the session.
async function createQuorinSession(createModule, keepPart) {
  const tables = [null, null, null];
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
  });
  const decoder = new TextDecoder();

  // Runs call(), gathering what the module writes: returns the bytes of each text channel joined
  // (console and errors also in the order written) and the kept script parts.
  function gather(call) {
    const texts = {};
    const order = [];
    const scripts = [[], []];
    collect = (channel, bytes) => {
      const job = channel - QUORIN_CHANNELS.mainScript;
      if (job >= 0 && job < QUORIN_JOBS) {
        scripts[job].push(keepPart(bytes));
        return;
      }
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
      terminal: joined(order), scripts };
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

    // Runs the dump. Returns its status (0, -1, stopped, or refused: the ROM is no ROM), the
    // console as a terminal shows it, each output channel, and each script's kept parts, download
    // name and its base's name (its base holds the same bytes), with written telling whether the
    // script is whole.
    dump() {
      const run = gather(() => module._quorin_dump());
      const scripts = run.scripts.map((parts, job) => ({
        name: cString(module._quorin_script_name(job)),
        baseName: cString(module._quorin_base_name(job)),
        parts,
        written: run.status !== QUORIN_DUMP_STOPPED && run.status !== QUORIN_DUMP_REFUSED &&
          module._quorin_script_written(job) === 1,
      }));
      return {
        status: run.status,
        stopped: run.status === QUORIN_DUMP_STOPPED,
        refused: run.status === QUORIN_DUMP_REFUSED,
        terminal: run.terminal,
        terminalText: decoder.decode(run.terminal),
        console: run.bytesOf(QUORIN_CHANNELS.console),
        errors: run.bytesOf(QUORIN_CHANNELS.errors),
        summary: run.bytesOf(QUORIN_CHANNELS.summary),
        summaryText: run.textOf(QUORIN_CHANNELS.summary),
        notice: run.textOf(QUORIN_CHANNELS.notice),
        scripts,
      };
    },
  };
}

if (typeof module !== 'undefined') module.exports = { createQuorinSession, QUORIN_ROLES };
