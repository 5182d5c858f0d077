// PNG files as the game writes them (8-bit RGB or RGBA, not interlaced), read and written
// with node's zlib, and two pictures compared: `node png.mjs A.png B.png [TOLERANCE] [DIFF.png]`
// prints how far they differ and exits 1 when any channel of a pixel differs by more than
// TOLERANCE (default 0), after writing DIFF.png: the differing pixels red over a faded A.
import { readFileSync, writeFileSync } from "node:fs";
import { crc32, deflateSync, inflateSync } from "node:zlib";
import { pathToFileURL } from "node:url";

// { width, height, rgba: Uint8Array }.
export function readPng(path) {
  const b = readFileSync(path);
  if (b.readUInt32BE(0) !== 0x89504e47) throw new Error(`${path} is not a PNG file`);
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < b.length) {
    const len = b.readUInt32BE(at), kind = b.toString("latin1", at + 4, at + 8), body = b.subarray(at + 8, at + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0)
        throw new Error(`${path}: only 8-bit RGB or RGBA PNG files without interlacing`);
    } else if (kind === "IDAT") {
      idat.push(body);
    }
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp, raw = inflateSync(Buffer.concat(idat));
  const px = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = px.subarray(y * stride, (y + 1) * stride), up = y > 0 ? px.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? row[i - bpp] : 0, u = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
      let p;
      switch (f) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = u; break;
        case 3: p = (a + u) >> 1; break;
        case 4: {
          const q = a + u - c, pa = Math.abs(q - a), pb = Math.abs(q - u), pc = Math.abs(q - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? u : c;
          break;
        }
        default: throw new Error(`${path}: bad filter ${f}`);
      }
      row[i] = (src[i] + p) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0, j = 0; i < px.length; i += bpp, j += 4) {
    rgba[j] = px[i]; rgba[j + 1] = px[i + 1]; rgba[j + 2] = px[i + 2]; rgba[j + 3] = bpp === 4 ? px[i + 3] : 255;
  }
  return { width, height, rgba };
}

export function writePng(path, { width, height, rgba }) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  const chunk = (kind, body) => {
    const out = Buffer.alloc(12 + body.length);
    out.writeUInt32BE(body.length, 0);
    out.write(kind, 4, "latin1");
    body.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  writeFileSync(path, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10]), chunk("IHDR", ihdr),
                                     chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]));
}

// { same, maxDelta, over (pixels differing by more than TOLERANCE), diff (a picture) }.
export function compare(a, b, tolerance = 0) {
  if (a.width !== b.width || a.height !== b.height)
    return { same: false, maxDelta: 255, over: -1, why: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  let maxDelta = 0, over = 0;
  const diff = new Uint8Array(a.rgba.length);
  for (let i = 0; i < a.rgba.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 4; ++k) d = Math.max(d, Math.abs(a.rgba[i + k] - b.rgba[i + k]));
    maxDelta = Math.max(maxDelta, d);
    const bad = d > tolerance;
    if (bad) ++over;
    diff[i] = bad ? 255 : a.rgba[i] >> 2;
    diff[i + 1] = bad ? 0 : a.rgba[i + 1] >> 2;
    diff[i + 2] = bad ? 0 : a.rgba[i + 2] >> 2;
    diff[i + 3] = 255;
  }
  return { same: over === 0, maxDelta, over, diff: { width: a.width, height: a.height, rgba: diff } };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [pa, pb, tol = "0", diffPath] = process.argv.slice(2);
  const r = compare(readPng(pa), readPng(pb), Number(tol));
  console.log(`${pa} against ${pb}: ${r.why || `largest difference ${r.maxDelta}, ${r.over} pixels over ${tol}`}`);
  if (!r.same && diffPath && r.diff) writePng(diffPath, r.diff);
  process.exit(r.same ? 0 : 1);
}
