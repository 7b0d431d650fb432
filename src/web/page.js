// The page: takes the files the user chooses or drops, hands them to the session (session.js) and
// shows what the module says. It decides nothing about the files itself.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const roles = [QUORIN_ROLES.rom, QUORIN_ROLES.dumpTable, QUORIN_ROLES.introTable];
  const inputs = roles.map((role) => byId('file-' + role));
  const removers = roles.map((role) => byId('remove-' + role));
  const statuses = roles.map((role) => byId('status-' + role));
  const notice = byId('file-notice');
  const dumpButton = byId('dump-button');
  const dumpHint = byId('dump-hint');
  const consoleArea = byId('console');
  const result = byId('result');
  const downloads = byId('downloads');
  // The scripts' links, then their bases' (the same bytes).
  const links = [0, 1, 2, 3].map((n) => byId('download-' + n));

  let session = null;
  const chosen = [null, null, null]; // per role, the File whose bytes the session holds
  const pending = [false, false, false]; // per role, a file is being read
  const choices = [0, 0, 0]; // per role, the number of the latest choice: older reads are dropped
  let offered = [null, null, null, null]; // per link, its parts until its Blob is made
  let urls = [null, null, null, null]; // per link, its object URL once made
  let dumping = false; // a dump reads its files afresh
  const held = [null, null, null]; // per role, the table bytes the session holds
  // What the notice says: per role of the file it is about, then of the page (a drop, a dump).
  const notices = ['', '', '', ''];
  const PAGE_NOTICE = 3;

  function say(which, text) {
    notices[which] = text;
    notice.textContent = notices.filter((line) => line !== '').join('\n');
  }

  // Clears the result of the last dump: it was made from other files.
  function clearResult() {
    urls.forEach((url) => url !== null && URL.revokeObjectURL(url));
    urls = [null, null, null, null];
    offered = [null, null, null, null];
    consoleArea.textContent = '';
    result.textContent = '';
    downloads.hidden = true;
    links.forEach((link) => link.removeAttribute('href'));
  }

  // Gives link job (a script's, or its base's) the object URL of a Blob made from the script's parts, which it
  // then no longer holds; nothing when it has one or no script is offered.
  function makeDownload(job) {
    if (offered[job] === null) return;
    urls[job] = URL.createObjectURL(new Blob(offered[job], { type: 'text/plain' }));
    offered[job] = null;
    links[job].href = urls[job];
  }

  function updateDumpButton() {
    const ready = session !== null && chosen[QUORIN_ROLES.rom] !== null;
    dumpButton.disabled = !ready || dumping || pending.some((busy) => busy);
    dumpHint.textContent = session === null ? 'The page is starting.'
      : ready ? '' : 'Choose the ROM first.';
  }

  function describe(file) {
    return file.name + ', ' + file.size.toLocaleString('en') + ' bytes';
  }

  // Shows the checker's findings for the table called name, as it wrote them: the same text, each
  // line of a finding marked by its severity (the word the checker writes, made to stand out) and
  // the summary line too, for the eye; a screen reader reads the words themselves.
  function showFindings(role, text, name = '') {
    const box = byId('findings-' + role);
    box.textContent = '';
    for (const line of text.match(/[^\n]*\n|[^\n]+$/g) || []) {
      const rest = name !== '' && line.startsWith(name) ? line.slice(name.length) : '';
      const severity = rest.match(/^(?::[0-9]+)?: (error|warning): /);
      const end = line.endsWith('\r\n') ? line.length - 2 : line.length;
      if (severity !== null) {
        const at = name.length + severity[0].length - severity[1].length - 2;
        const span = document.createElement('span');
        span.className = 'finding-' + severity[1];
        const word = document.createElement('strong');
        word.textContent = line.slice(at, at + severity[1].length);
        span.append(line.slice(0, at), word, line.slice(at + severity[1].length, end));
        box.append(span, line.slice(end));
      } else if (/^: [0-9]+ entr(y|ies), [0-9]+ errors?, [0-9]+ warnings?\r?\n?$/.test(rest)) {
        const span = document.createElement('span');
        span.className = 'findings-summary';
        span.textContent = line.slice(0, end);
        box.append(span, line.slice(end));
      } else {
        box.append(line);
      }
    }
  }

  // Ends a choice for role: file is taken (null: none is).
  function settle(role, file) {
    chosen[role] = file;
    pending[role] = false;
    removers[role].disabled = file === null;
    statuses[role].textContent = file === null ? '' : describe(file);
    if (file === null) inputs[role].value = '';
    updateDumpButton();
  }

  // Takes file for role (null: leaves the role without a file), as chosen or dropped.
  async function take(role, file) {
    const choice = ++choices[role];
    clearResult();
    say(role, '');
    say(PAGE_NOTICE, '');
    chosen[role] = null;
    pending[role] = file !== null;
    statuses[role].textContent = file === null ? '' : 'Reading ' + describe(file) + '...';
    updateDumpButton();
    if (role === QUORIN_ROLES.rom) {
      session.forgetRom();
    } else {
      held[role] = null;
      session.setTable(role, '', null);
      showFindings(role, 'No table chosen.');
    }
    if (file === null) {
      settle(role, null);
      return;
    }
    let fill = null;
    if (role === QUORIN_ROLES.rom) {
      const offer = session.offerRom(file.name, file.size);
      if (offer.refusal !== null) {
        say(role, offer.refusal);
        settle(role, null);
        return;
      }
      fill = offer.fill;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      if (choice !== choices[role]) return;
      if (role === QUORIN_ROLES.rom) session.forgetRom();
      say(role, 'The browser could not read ' + file.name + ' (' + error.message +
        '). Choose it again, or copy it to another folder first.');
      settle(role, null);
      return;
    }
    if (choice !== choices[role]) return;
    if (fill !== null) {
      fill(bytes);
    } else {
      held[role] = bytes;
      const check = session.setTable(role, file.name, bytes);
      showFindings(role, check.findingsText + check.notice, file.name);
    }
    settle(role, file);
  }

  // Reads each chosen file afresh; resolves to their bytes by role (null for none), or to null
  // when the browser refuses one, which the notice then names, or a choice came in meanwhile.
  async function readChosen() {
    const before = choices.slice();
    const changed = () => choices.some((n, r) => n !== before[r]);
    const reads = roles.map(async (role) => {
      const file = chosen[role];
      if (file === null) return null;
      try {
        return new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        if (!changed()) {
          say(PAGE_NOTICE, file.name + ' cannot be read again (' + error.message + '): it ' +
            'changed on disk since it was chosen, or was moved. Choose it again, then press Dump.');
        }
        throw error;
      }
    });
    try {
      const bytes = await Promise.all(reads);
      return changed() ? null : bytes;
    } catch (error) {
      return null;
    }
  }

  const sameBytes = (a, b) => a !== null && b !== null && a.length === b.length &&
    a.every((byte, i) => byte === b[i]);

  // Runs the dump over the chosen files as they are now and shows it. Each script whole is
  // offered at once; its Blob and object URL are made right after, while the page is idle, or when
  // its link is used first, whichever comes first. The module is brought back to its start-up
  // state then too. The document gets the event quorin-dump-shown once what the dump ends in shows
  // (the tests wait for it).
  async function dump() {
    if (dumping) return;
    try {
      await dumpAfresh();
    } finally {
      document.dispatchEvent(new Event('quorin-dump-shown'));
    }
  }

  async function dumpAfresh() {
    dumping = true;
    clearResult();
    say(PAGE_NOTICE, '');
    updateDumpButton();
    const bytes = await readChosen();
    // The tests time the dump from here on, apart from the reads.
    performance.mark('quorin-files-read');
    dumping = false;
    updateDumpButton();
    if (bytes === null) return;
    const romFile = chosen[QUORIN_ROLES.rom];
    const offer = session.offerRom(romFile.name, bytes[QUORIN_ROLES.rom].length);
    if (offer.refusal !== null) {
      say(PAGE_NOTICE, offer.refusal);
      return;
    }
    offer.fill(bytes[QUORIN_ROLES.rom]);
    for (const role of [QUORIN_ROLES.dumpTable, QUORIN_ROLES.introTable]) {
      if (chosen[role] === null || sameBytes(held[role], bytes[role])) continue;
      held[role] = bytes[role];
      const check = session.setTable(role, chosen[role].name, bytes[role]);
      showFindings(role, check.findingsText + check.notice, chosen[role].name);
    }
    const run = session.dump();
    consoleArea.textContent = run.terminalText;
    result.textContent = run.summaryText + run.notice;
    run.scripts.forEach((script, job) => {
      if (!script.written) return;
      [[job, script.name], [job + QUORIN_JOBS, script.baseName]].forEach(([link, name]) => {
        offered[link] = script.parts;
        links[link].href = '#' + name;
        links[link].download = name;
        links[link].textContent = 'Download ' + name;
      });
    });
    downloads.hidden = offered.every((parts) => parts === null);
    setTimeout(() => {
      links.forEach((_, job) => makeDownload(job));
      session.rest();
    }, 0);
  }

  // Shows a dropped file in its file input, where the browser allows it.
  function showInInput(role, file) {
    try {
      const transfer = new DataTransfer();
      transfer.items.add(file);
      inputs[role].files = transfer.files;
    } catch (error) {
      // Then only the status line names the file.
    }
  }

  // A drop: each file goes to the role the module gives it by its first bytes and its name, and
  // the notice says where a file went when its name did not decide it; two files for one role
  // take neither.
  async function drop(files) {
    const list = Array.from(files);
    const heads = await Promise.all(list.map((file) => file.slice(0, session.headSize)
      .arrayBuffer().then((bytes) => new Uint8Array(bytes), () => null)));
    const placed = list.map((file, i) => session.placeOf(file.name, file.size, heads[i]));
    const byRole = [[], [], []];
    list.forEach((file, i) => byRole[placed[i].role].push(file));
    const doubled = byRole.filter((files) => files.length > 1).flat();
    if (doubled.length > 0) {
      say(PAGE_NOTICE, 'Only one of these files can be taken: ' +
        doubled.map((file) => file.name).join(', ') +
        '. Drop one ROM at a time, and the tables under their names.');
      return;
    }
    byRole.forEach((files, role) => {
      if (files.length === 0) return;
      showInInput(role, files[0]);
      take(role, files[0]);
    });
    say(PAGE_NOTICE, placed.map((place) => place.notice).join('').trimEnd());
  }

  roles.forEach((role) => {
    inputs[role].addEventListener('change', () => {
      // Before the module is ready, the files stay in their input until it is.
      if (session === null) return;
      take(role, inputs[role].files.length > 0 ? inputs[role].files[0] : null);
      // Emptied, so that choosing the same file again is a change too, and is taken again.
      inputs[role].value = '';
    });
    removers[role].addEventListener('click', () => {
      take(role, null);
      inputs[role].focus();
    });
  });
  dumpButton.addEventListener('click', dump);
  links.forEach((link, job) => link.addEventListener('click', () => makeDownload(job)));
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (session !== null && event.dataTransfer.files.length > 0) drop(event.dataTransfer.files);
  });

  updateDumpButton();
  // The page cannot run without WebAssembly (missing, or turned off as in a locked-down or jitless
  // browser): it says so instead of starting for ever.
  const cannotRun = (why) => {
    dumpHint.textContent = why + ' Use a current Chrome, Edge, Firefox or Safari with ' +
      'WebAssembly allowed, or quorin-dump on the command line (the README tells how).';
    document.body.dataset.ready = 'failed';
  };
  if (typeof WebAssembly !== 'object') {
    cannotRun('This page needs WebAssembly, which this browser does not run.');
    return;
  }
  // Each block of a script goes into a Blob of its own as it comes: the browser keeps its bytes,
  // out of the page's memory, and a script's Blob made of them later is ready at once.
  createQuorinSession(createQuorinModule, (bytes) => new Blob([bytes])).catch((error) => {
    cannotRun('The page could not start its WebAssembly (' + error.message + ').');
    return null;
  }).then((made) => {
    if (made === null) return;
    session = made;
    // A browser may keep the files chosen before a reload.
    inputs.forEach((input, role) => {
      if (input.files.length > 0) take(role, input.files[0]);
    });
    updateDumpButton();
    document.body.dataset.ready = 'true';
  });
})();
