// The calls the dump module makes into the page (declared in web_front.h). They only move bytes:
// the page's quorinOutput takes what the module writes, its quorinReadTable copies a table's bytes
// into the module's memory, and quorinFolder holds the working folder's files by their paths.
mergeInto(LibraryManager.library, {
  $quorinPath: function (pointer) {
    let end = pointer;
    while (HEAPU8[end] !== 0) end++;
    return String.fromCharCode.apply(null, HEAPU8.subarray(pointer, end));
  },
  quorin_output: function (channel, data, n) {
    Module['quorinOutput'](channel, HEAPU8.subarray(data, data + n));
  },
  quorin_read_table: function (role, offset, dst, n) {
    return Module['quorinReadTable'](role, offset, HEAPU8.subarray(dst, dst + n));
  },
  quorin_folder_size__deps: ['$quorinPath'],
  quorin_folder_size: function (path) {
    return Module['quorinFolder'].size(quorinPath(path));
  },
  quorin_folder_read__deps: ['$quorinPath'],
  quorin_folder_read: function (path, offset, dst, n) {
    return Module['quorinFolder'].read(quorinPath(path), offset, HEAPU8.subarray(dst, dst + n));
  },
  quorin_folder_create__deps: ['$quorinPath'],
  quorin_folder_create: function (path) {
    Module['quorinFolder'].create(quorinPath(path));
  },
  quorin_folder_write__deps: ['$quorinPath'],
  quorin_folder_write: function (path, data, n) {
    Module['quorinFolder'].write(quorinPath(path), HEAPU8.subarray(data, data + n));
  },
  quorin_folder_move__deps: ['$quorinPath'],
  quorin_folder_move: function (from, to) {
    Module['quorinFolder'].move(quorinPath(from), quorinPath(to));
  },
  quorin_folder_copy__deps: ['$quorinPath'],
  quorin_folder_copy: function (from, to) {
    Module['quorinFolder'].copy(quorinPath(from), quorinPath(to));
  },
  quorin_folder_mark_read_only__deps: ['$quorinPath'],
  quorin_folder_mark_read_only: function (path) {
    Module['quorinFolder'].markReadOnly(quorinPath(path));
  },
  quorin_folder_remove__deps: ['$quorinPath'],
  quorin_folder_remove: function (path) {
    Module['quorinFolder'].remove(quorinPath(path));
  },
  quorin_folder_name: function (index, dst, capacity) {
    const path = Module['quorinFolder'].name(index);
    if (path === null) return -1;
    if (path.length < capacity) {
      for (let i = 0; i < path.length; i++) HEAPU8[dst + i] = path.charCodeAt(i) & 0xFF;
      HEAPU8[dst + path.length] = 0;
    }
    return path.length;
  },
});
