// Draws symbols with bwip-js for the peer tests. Reads a JSON array of jobs on standard input:
//   [{"encoder": "datamatrix", "text": "...", "options": {"columns": "5"}, "scale": 2, "out": "/tmp/x"}]
// and prints one line per job: "ok PATH" (a PGM for matrix symbols, drawn module by module at
// `scale` pixels per module; a PNG from bwip-js's own renderer otherwise) or "error MESSAGE".
'use strict';
const fs = require('fs');
const bwipjs = require('bwip-js');

function optionObject(options) {
  const o = {};
  for (const [k, v] of Object.entries(options || {})) o[k] = v === '' ? true : v;
  return o;
}

function optionString(options) {
  return Object.entries(options || {}).map(([k, v]) => (v === '' ? k : `${k}=${v}`)).join(' ');
}

async function run(job) {
  const scale = Math.max(1, job.scale | 0);
  let raw;
  try {
    raw = bwipjs.raw(job.encoder, job.text, optionString(job.options))[0];
  } catch (e) {
    return 'error ' + String(e.message || e).replace(/\s+/g, ' ');
  }
  if (raw && raw.pixx && raw.pixy && raw.pixs) {
    // A module grid: draw it ourselves so one module is exactly `scale` pixels.
    const w = raw.pixx * scale, h = raw.pixy * scale;
    const body = Buffer.alloc(w * h, 255);
    for (let y = 0; y < raw.pixy; y++)
      for (let x = 0; x < raw.pixx; x++)
        if (raw.pixs[y * raw.pixx + x])
          for (let dy = 0; dy < scale; dy++) body.fill(0, (y * scale + dy) * w + x * scale, (y * scale + dy) * w + (x + 1) * scale);
    const path = job.out + '.pgm';
    fs.writeFileSync(path, Buffer.concat([Buffer.from(`P5\n${w} ${h}\n255\n`), body]));
    return 'ok ' + path;
  }
  try {
    // An opaque white background: the test images are read as grey, where a transparent one
    // would turn black.
    const png = await bwipjs.toBuffer(
        Object.assign({bcid: job.encoder, text: job.text, scale, backgroundcolor: 'FFFFFF'}, optionObject(job.options)));
    const path = job.out + '.png';
    fs.writeFileSync(path, png);
    return 'ok ' + path;
  } catch (e) {
    return 'error ' + String(e.message || e).replace(/\s+/g, ' ');
  }
}

(async () => {
  const jobs = JSON.parse(fs.readFileSync(0, 'utf8'));
  const lines = [];
  for (const job of jobs) lines.push(await run(job));
  process.stdout.write(lines.join('\n') + '\n');
})();
