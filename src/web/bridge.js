// The two calls the dump module makes into the page (declared in web_front.h). Both only move
// bytes: the page's quorinOutput takes what the module writes, its quorinReadTable copies a
// table's bytes into the module's memory.
mergeInto(LibraryManager.library, {
  quorin_output: function (channel, data, n) {
    Module['quorinOutput'](channel, HEAPU8.subarray(data, data + n));
  },
  quorin_read_table: function (role, offset, dst, n) {
    return Module['quorinReadTable'](role, offset, HEAPU8.subarray(dst, dst + n));
  },
});
