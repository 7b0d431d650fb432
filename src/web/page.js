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
  // The buttons of the commands, each with its command.
  const commandButtons = [[dumpButton, QUORIN_COMMANDS.dump],
    [byId('update-button'), QUORIN_COMMANDS.update], [byId('check-button'), QUORIN_COMMANDS.check]];
  const textsInput = byId('file-texts');
  const textsRemover = byId('remove-texts');
  const textsStatus = byId('status-texts');
  const dumpHint = byId('dump-hint');
  const consoleArea = byId('console');
  const result = byId('result');
  const downloads = byId('downloads');
  // The scripts' links, then their bases'; then one for each other file a run writes.
  const links = [0, 1, 2, 3].map((n) => byId('download-' + n));
  const linkNames = ['script.txt', 'script_intro.txt', 'script.dump.txt', 'script_intro.dump.txt'];
  const moreDownloads = byId('more-downloads');

  let session = null;
  const chosen = [null, null, null]; // per role, the File whose bytes the session holds
  const pending = [false, false, false]; // per role, a file is being read
  const choices = [0, 0, 0]; // per role, the number of the latest choice: older reads are dropped
  let offered = new Map(); // per link, its parts until its Blob is made
  let urls = new Map(); // per link, its object URL once made
  // The files of the working folder besides the tables, by their place there (a path of the
  // tool's, such as "text//script.txt"): the File whose bytes a run reads afresh.
  const texts = new Map();
  let textChoices = 0; // the number of the latest choice of them
  let dumping = false; // a dump reads its files afresh
  // The working folder the page works in, where the browser can open one for reading and writing
  // (File System Access): its handle, or null; and one whose writing waits for the user's leave.
  let workingFolder = null;
  let folderToAllow = null;
  const folderArea = byId('folder');
  const folderButton = byId('folder-button');
  const folderAllow = byId('folder-allow');
  const folderClose = byId('folder-close');
  const folderStatus = byId('folder-status');
  const held = [null, null, null]; // per role, the table bytes the session holds
  // What the notice says: per role of the file it is about, then of the page (a drop, a dump),
  // then of the files of the translation.
  const notices = ['', '', '', '', ''];
  const PAGE_NOTICE = 3;
  const TEXTS_NOTICE = 4;

  function say(which, text) {
    notices[which] = text;
    notice.textContent = notices.filter((line) => line !== '').join('\n');
  }

  // Clears the result of the last dump: it was made from other files.
  function clearResult() {
    urls.forEach((url) => URL.revokeObjectURL(url));
    urls = new Map();
    offered = new Map();
    consoleArea.textContent = '';
    result.textContent = '';
    downloads.hidden = true;
    links.forEach((link) => {
      link.removeAttribute('href');
      link.parentElement.hidden = true;
    });
    moreDownloads.textContent = '';
  }

  // Gives link the object URL of a Blob made from its file's parts, which it then no longer holds;
  // nothing when it has one or no file is offered.
  function makeDownload(link) {
    if (!offered.has(link)) return;
    const url = URL.createObjectURL(new Blob(offered.get(link), { type: 'text/plain' }));
    urls.set(link, url);
    offered.delete(link);
    link.href = url;
  }

  // Offers a file a run wrote ({ place, name, parts }) through link.
  function offerDownload(link, file) {
    offered.set(link, file.parts);
    link.href = '#' + file.name;
    link.download = file.name;
    link.textContent = 'Download ' + file.name;
    // Where it goes: its place in the working folder.
    let place = link.nextElementSibling;
    if (place === null) {
      place = document.createElement('span');
      link.after(place);
    }
    place.textContent = ', for ' + file.place + ' in your working folder';
    link.parentElement.hidden = false;
  }

  function updateDumpButton() {
    const ready = session !== null && chosen[QUORIN_ROLES.rom] !== null;
    const idle = ready && !dumping && !pending.some((reading) => reading);
    commandButtons.forEach(([button]) => (button.disabled = !idle));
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

  // Reads each chosen file afresh; resolves to their bytes by role (null for none), then those of
  // each file of the translation, or to null when the browser refuses one, which the notice then
  // names, or a choice came in meanwhile.
  async function readChosen() {
    const before = choices.slice();
    const textsBefore = textChoices;
    const changed = () => choices.some((n, r) => n !== before[r]) || textChoices !== textsBefore;
    const reads = [...roles.map((role) => chosen[role]), ...texts.values()].map(async (file) => {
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
  async function dump(command) {
    if (dumping) return;
    try {
      await dumpAfresh(command);
    } finally {
      document.dispatchEvent(new Event('quorin-dump-shown'));
    }
  }

  async function dumpAfresh(command) {
    dumping = true;
    clearResult();
    say(PAGE_NOTICE, '');
    updateDumpButton();
    if (workingFolder !== null && !(await loadFolder())) {
      dumping = false;
      updateDumpButton();
      return;
    }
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
    const given = [...texts.keys()].map((path, n) => ({ path, bytes: bytes[roles.length + n] }));
    const run = workingFolder === null ? session.run(command, 0, given)
      : session.run(command, 0, given, folderHas);
    consoleArea.textContent = run.terminalText;
    result.textContent = run.summaryText + run.notice;
    if (workingFolder !== null) {
      await writeFolder(workingFolder, run, new Set(given.map(({ path }) => quorinPlace(path))));
      return;
    }
    // Every file the run wrote, unless it stopped: the scripts and their bases first.
    const written = run.stopped ? [] : run.files;
    for (const file of written) {
      const fixed = linkNames.indexOf(file.name);
      let link = fixed >= 0 && file.place === 'text/' + file.name ? links[fixed] : null;
      if (link === null) {
        const item = document.createElement('li');
        link = document.createElement('a');
        link.id = 'download-' + (links.length + moreDownloads.children.length);
        link.addEventListener('click', () => makeDownload(link));
        item.append(link);
        moreDownloads.append(item);
      }
      offerDownload(link, file);
    }
    downloads.hidden = offered.size === 0;
    setTimeout(() => {
      [...offered.keys()].forEach(makeDownload);
      session.rest();
    }, 0);
  }

  // Shows which files of the translation the page holds, each with its place in the working folder.
  function showTexts() {
    textsStatus.textContent = [...texts].map(([path, file]) => describe(file) + ', for ' +
      quorinPlace(path)).join('; ');
    textsRemover.disabled = texts.size === 0;
  }

  // Takes files of the translation, each by its name at its place in the working folder (in place
  // of a file chosen there before); a file the module refuses is named in the notice. With files
  // null, forgets them all.
  function takeTexts(files) {
    textChoices++;
    clearResult();
    say(PAGE_NOTICE, '');
    if (files === null) texts.clear();
    const refusals = [];
    for (const file of files || []) {
      const { path, refusal } = session.offerText(file.name, file.size);
      if (refusal !== null) refusals.push(refusal.trimEnd());
      else texts.set(path, file);
    }
    say(TEXTS_NOTICE, refusals.join('\n'));
    showTexts();
    updateDumpButton();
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

  // A drop: a file of the translation (one of text/ or an insertion table, by its name) goes to
  // the translation; every other file to the role the module gives it by its first bytes and its
  // name, and the notice says where a file went when its name did not decide it; two files for one
  // role take neither.
  async function drop(files) {
    const list = [];
    const ofTexts = [];
    for (const file of Array.from(files)) {
      if (session.textPlaceOf(file.name) !== '') ofTexts.push(file);
      else list.push(file);
    }
    if (ofTexts.length > 0) takeTexts(ofTexts);
    if (list.length === 0) return;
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

  // --- The working folder (File System Access) ---

  let folderHas = []; // the work folders the working folder had at its last reading

  // Reads the working folder afresh: each table of table/ becomes the chosen table (none when it is
  // not there), the files of text/ and the insertion tables the translation. False, with the reason
  // in the notice, when the folder cannot be read or a file is refused.
  async function loadFolder() {
    const names = session.workFolders();
    const tables = [null, null, null];
    const found = [];
    folderHas = [];
    try {
      for (let folder = 0; folder < names.length; folder++) {
        let directory = workingFolder;
        if (names[folder] !== '') {
          try {
            directory = await workingFolder.getDirectoryHandle(names[folder]);
          } catch (error) {
            if (error.name === 'NotFoundError' || error.name === 'TypeMismatchError') continue;
            throw error;
          }
          folderHas.push(names[folder]);
        }
        for await (const entry of directory.values()) {
          if (entry.kind !== 'file') continue;
          const place = session.folderPlace(folder, entry.name);
          if (place === '') continue;
          const file = await entry.getFile();
          const role = [QUORIN_ROLES.dumpTable, QUORIN_ROLES.introTable]
            .find((table) => session.tablePath(table) === place);
          if (role === undefined) found.push([place, file]);
          else tables[role] = file;
        }
      }
    } catch (error) {
      say(PAGE_NOTICE, 'The page cannot read your working folder ' + workingFolder.name + ' (' +
        error.message + '). Open it again.');
      return false;
    }
    for (const role of [QUORIN_ROLES.dumpTable, QUORIN_ROLES.introTable]) {
      await take(role, tables[role]);
      say(role, '');
    }
    texts.clear();
    const refusals = [];
    for (const [place, file] of found) {
      const { refusal } = session.offerText(file.name, file.size);
      if (refusal !== null) refusals.push(refusal.trimEnd());
      else texts.set(place, file);
    }
    showTexts();
    if (refusals.length > 0) {
      say(PAGE_NOTICE, refusals.join('\n'));
      return false;
    }
    return true;
  }

  // Writes what the run wrote into the working folder, each file whole (the browser puts a file
  // in place once it is written), the files of new names first (a kept set), so that the
  // translator's work is kept before anything replaces it; removes the files given that the run
  // removed. Says in the result what was written, and what the page cannot do there.
  async function writeFolder(folder, run, given) {
    const written = [];
    const files = run.stopped ? [] : [...run.files].sort((a, b) =>
      Number(given.has(a.place)) - Number(given.has(b.place)));
    try {
      for (const file of files) {
        const steps = file.place.split('/');
        let directory = folder;
        for (const step of steps.slice(0, -1)) directory = await directory.getDirectoryHandle(step);
        const handle = await directory.getFileHandle(steps[steps.length - 1], { create: true });
        const writable = await handle.createWritable();
        for (const part of file.parts) await writable.write(part);
        await writable.close();
        written.push(file.place);
      }
      for (const place of run.stopped ? [] : run.removed) {
        const steps = place.split('/');
        let directory = folder;
        for (const step of steps.slice(0, -1)) directory = await directory.getDirectoryHandle(step);
        await directory.removeEntry(steps[steps.length - 1]);
      }
    } catch (error) {
      result.textContent += 'Writing into your working folder ' + folder.name + ' stopped (' +
        error.message + ')' + (written.length > 0 ? ' after ' + written.join(', ') : '') +
        '. The files not named here are as they were. quorin-dump on the command line writes ' +
        'them the safe way.\n';
      return;
    }
    if (written.length === 0) return;
    result.textContent += 'Written in your working folder ' + folder.name + ': ' +
      written.join(', ') + '.\n';
    if (files.some((file) => file.readOnly)) {
      result.textContent += 'The bases are not marked read-only, as the command line marks ' +
        'them: a browser cannot mark a file so, and your editor will not warn you before you ' +
        'save over one. Leave the .dump.txt files as they are.\n';
    }
  }

  // Works in the folder of handle from now on, once the browser lets the page write there; until
  // then, asks for the user's leave with a button.
  async function useFolder(handle) {
    const mode = { mode: 'readwrite' };
    folderToAllow = null;
    folderAllow.hidden = true;
    let permission = 'denied';
    try {
      permission = await handle.queryPermission(mode);
    } catch (error) {
      permission = 'denied';
    }
    if (permission === 'prompt') {
      folderToAllow = handle;
      folderAllow.textContent = 'Allow writing in ' + handle.name;
      folderAllow.hidden = false;
      folderStatus.textContent = 'The browser asks whether this page may write in ' +
        handle.name + ': press the button to allow it.';
      return;
    }
    if (permission !== 'granted') {
      folderStatus.textContent = 'The browser does not let this page write in ' + handle.name +
        ': the page downloads what it writes instead.';
      return;
    }
    workingFolder = handle;
    folderClose.hidden = false;
    clearResult();
    if (await loadFolder()) say(PAGE_NOTICE, '');
    folderStatus.textContent = 'Working in your folder ' + handle.name + ': the tables are read ' +
      'from table/ and your translation from text/ at each press of a button, and what a run ' +
      'writes goes into text/, as on the command line.';
    updateDumpButton();
  }

  // The browser can open a folder for reading and writing: the page offers to work in one.
  if (typeof window.showDirectoryPicker === 'function' ||
    (typeof DataTransferItem !== 'undefined' &&
     typeof DataTransferItem.prototype.getAsFileSystemHandle === 'function')) {
    folderArea.hidden = false;
    folderButton.hidden = typeof window.showDirectoryPicker !== 'function';
    folderButton.addEventListener('click', async () => {
      let handle;
      try {
        handle = await window.showDirectoryPicker({ mode: 'readwrite' });
      } catch (error) {
        return; // the user closed the picker
      }
      await useFolder(handle);
    });
    folderAllow.addEventListener('click', async () => {
      const handle = folderToAllow;
      if (handle === null) return;
      try {
        await handle.requestPermission({ mode: 'readwrite' });
      } catch (error) {
        // Then the page asks again below, and says what it can do.
      }
      await useFolder(handle);
    });
    folderClose.addEventListener('click', () => {
      workingFolder = null;
      folderClose.hidden = true;
      folderStatus.textContent = '';
      clearResult();
    });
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
  textsInput.addEventListener('change', () => {
    if (session === null) return;
    takeTexts([...textsInput.files]);
    // Emptied, so that choosing the same files again is a change too, and takes them again.
    textsInput.value = '';
  });
  textsRemover.addEventListener('click', () => {
    takeTexts(null);
    textsInput.focus();
  });
  commandButtons.forEach(([button, command]) => button.addEventListener('click',
    () => dump(command)));
  links.forEach((link) => link.addEventListener('click', () => makeDownload(link)));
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
    if (session === null || event.dataTransfer.files.length === 0) return;
    const files = [...event.dataTransfer.files];
    // A dropped folder is the working folder, where the browser gives it as one; its handles are
    // asked for during the event, which is the only time the browser gives them.
    const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
    if (folderArea.hidden || items.length !== files.length) {
      drop(files);
      return;
    }
    const handles = items.map((item) => item.getAsFileSystemHandle());
    Promise.all(handles.map((handle) => handle.catch(() => null))).then((got) => {
      const folders = got.filter((handle) => handle !== null && handle.kind === 'directory');
      const others = files.filter((_, n) => got[n] === null || got[n].kind !== 'directory');
      if (others.length > 0) drop(others);
      if (folders.length > 1) {
        say(PAGE_NOTICE, 'Only one working folder can be taken: drop the one that holds table/ ' +
          'and text/.');
      } else if (folders.length === 1) {
        useFolder(folders[0]);
      }
    });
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
  createQuorinSession(createQuorinModule).catch((error) => {
    cannotRun('The page could not start its WebAssembly (' + error.message + ').');
    return null;
  }).then((made) => {
    if (made === null) return;
    session = made;
    // A browser may keep the files chosen before a reload.
    inputs.forEach((input, role) => {
      if (input.files.length > 0) take(role, input.files[0]);
    });
    if (textsInput.files.length > 0) takeTexts([...textsInput.files]);
    updateDumpButton();
    document.body.dataset.ready = 'true';
  });
})();
