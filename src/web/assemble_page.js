// Builds quorin-dump.html: the page's template with its style, its script (the module, the session
// and the page's own script, in this order), the change log and the project's version written in,
// and a
// Content-Security-Policy that allows exactly that style and that script by their SHA-256 hashes,
// the compiling of the module's WebAssembly, and nothing else: no connection, no other file.
//
// Usage: node assemble_page.js TEMPLATE STYLE MODULE SESSION PAGE CHANGELOG VERSION MAX_BYTES OUTPUT
'use strict';

const crypto = require('crypto');
const fs = require('fs');

function fail(message) {
  process.stderr.write('assemble_page: ' + message + '\n');
  process.exit(1);
}

const args = process.argv.slice(2);
if (args.length !== 9) {
  fail('usage: TEMPLATE STYLE MODULE SESSION PAGE CHANGELOG VERSION MAX_BYTES OUTPUT');
}
const [templatePath, stylePath, modulePath, sessionPath, pagePath, changelogPath, version, maxBytes,
  output] = args;
const read = (path) => fs.readFileSync(path, 'utf8');

const style = read(stylePath);
// The module's code sees neither fetch nor XMLHttpRequest: it compiles the WebAssembly it carries
// and cannot try to fetch it, or anything else.
const moduleCode = '// The dump module (quorin-module.js), built by emscripten.\n' +
  'var createQuorinModule = (function (fetch, XMLHttpRequest) {\n' + read(modulePath) +
  '\nreturn createQuorinModule;\n})();\n';
const script = [moduleCode, read(sessionPath), read(pagePath)].join('\n');
// Inline text ends at the first closing tag of its element, whatever stands around it.
if (/<\/style/i.test(style)) fail(stylePath + ' holds a closing style tag');
if (/<\/script|<!--/i.test(script)) fail('the script holds a closing script tag or "<!--"');

const hash = (text) => "'sha256-" + crypto.createHash('sha256').update(text, 'utf8')
  .digest('base64') + "'";
const policy = [
  "default-src 'none'",
  "script-src " + hash(script) + " 'wasm-unsafe-eval'",
  "style-src " + hash(style),
  "connect-src 'none'",
  "form-action 'none'",
  "base-uri 'none'",
].join('; ');

// The change log as the text of a <pre> element: every character as it is, markup escaped.
const changelog = read(changelogPath).replace(/&/g, '&amp;').replace(/</g, '&lt;')
  .replace(/>/g, '&gt;');

const fields = {
  '@QUORIN_CSP@': policy,
  '@QUORIN_VERSION@': version,
  '@QUORIN_CHANGELOG@': changelog,
  '@QUORIN_STYLE@': style,
  '@QUORIN_SCRIPT@': script,
};
let page = read(templatePath);
for (const [field, value] of Object.entries(fields)) {
  if (page.split(field).length !== 2) fail(templatePath + ' must hold ' + field + ' once');
  page = page.split(field).join(value);
}
const size = Buffer.byteLength(page, 'utf8');
if (size > Number(maxBytes)) fail(output + ' would be ' + size + ' bytes, over ' + maxBytes);
fs.writeFileSync(output, page);
