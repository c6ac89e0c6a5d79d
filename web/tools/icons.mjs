// The web game's icon: the lane running to a low sun, in the colours of the main scene (the
// loading screen's night, the title's gold, the PLAY button's green). One list of shapes on a
// unit square becomes both the SVG favicon and the PNG icons of the installed app, which are
// drawn here with 4 x 4 samples a pixel and written as plain RGBA PNG files.
import { deflateSync } from 'node:zlib';

// The colour of the first component of `type` on the object at `objectPath` of a scene.
export function sceneColour(scene, sceneName, objectPath, type) {
  let objects = scene.objects;
  let object;
  for (const name of objectPath.split('/').filter(Boolean)) {
    object = objects?.find((o) => o.name === name);
    objects = object?.children;
  }
  const colour = object?.components?.find((c) => c.type === type)?.color;
  if (!Array.isArray(colour) || colour.length < 3 || colour.some((v) => typeof v !== 'number'))
    throw new Error(`${sceneName}: ${objectPath}: ${type}: no colour for the icon`);
  return colour.slice(0, 3);
}

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);

// Shapes on the unit square, y down, drawn in order: rectangles, circles and polygons.
export function iconShapes(scene, sceneName) {
  const night = sceneColour(scene, sceneName, '/Canvas/Loading_Screen', 'ui_image');
  const gold = sceneColour(scene, sceneName, '/Canvas/Home_Screen/Title', 'ui_text');
  const green = sceneColour(scene, sceneName, '/Canvas/Home_Screen/Play_Button', 'ui_image');
  const horizon = 0.6;
  const stripe = (y0, y1) => {
    const half = (y) => 0.012 + 0.05 * ((y - horizon) / (1 - horizon));
    return { polygon: [[0.5 - half(y0), y0], [0.5 + half(y0), y0], [0.5 + half(y1), y1], [0.5 - half(y1), y1]] };
  };
  return [
    { rect: [0, 0, 1, 1], colour: night },
    { circle: [0.5, horizon, 0.36], colour: mix(night, gold, 0.15) },
    { circle: [0.5, horizon, 0.29], colour: mix(night, gold, 0.35) },
    { circle: [0.5, horizon, 0.22], colour: gold },
    { rect: [0, horizon, 1, 1], colour: mix(green, night, 0.35) },
    { polygon: [[0.47, horizon], [0.53, horizon], [0.86, 1], [0.14, 1]], colour: mix(night, [1, 1, 1], 0.3) },
    { ...stripe(0.66, 0.72), colour: [1, 1, 1] },
    { ...stripe(0.78, 0.87), colour: [1, 1, 1] },
  ];
}

const hex = (colour) =>
  '#' + colour.map((v) => Math.round(Math.min(1, Math.max(0, v)) * 255).toString(16).padStart(2, '0')).join('');

export function iconSvg(shapes) {
  const size = 64;
  const at = (v) => +(v * size).toFixed(2);
  const parts = shapes.map(({ rect, circle, polygon, colour }) => {
    const fill = `fill="${hex(colour)}"`;
    if (rect) return `<rect x="${at(rect[0])}" y="${at(rect[1])}" width="${at(rect[2] - rect[0])}" height="${at(rect[3] - rect[1])}" ${fill}/>`;
    if (circle) return `<circle cx="${at(circle[0])}" cy="${at(circle[1])}" r="${at(circle[2])}" ${fill}/>`;
    return `<polygon points="${polygon.map(([x, y]) => `${at(x)},${at(y)}`).join(' ')}" ${fill}/>`;
  });
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${size} ${size}">${parts.join('')}</svg>\n`;
}

function inside(shape, x, y) {
  if (shape.rect) {
    const [x0, y0, x1, y1] = shape.rect;
    return x >= x0 && x < x1 && y >= y0 && y < y1;
  }
  if (shape.circle) {
    const [cx, cy, r] = shape.circle;
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
  }
  // Even-odd crossings of a ray to the right.
  let hit = false;
  const p = shape.polygon;
  for (let i = 0, j = p.length - 1; i < p.length; j = i++) {
    const [xi, yi] = p[i];
    const [xj, yj] = p[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) hit = !hit;
  }
  return hit;
}

const samples = 4;

// RGBA pixels of the shapes drawn on a square of `size` pixels, top row first.
export function drawIcon(shapes, size) {
  const pixels = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; ++py)
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy)
        for (let sx = 0; sx < samples; ++sx) {
          const x = (px + (sx + 0.5) / samples) / size;
          const y = (py + (sy + 0.5) / samples) / size;
          const top = shapes.findLast((shape) => inside(shape, x, y));
          top.colour.forEach((v, i) => (sum[i] += v));
        }
      const at = (py * size + px) * 4;
      sum.forEach((v, i) => (pixels[at + i] = Math.round(Math.min(1, Math.max(0, v / samples ** 2)) * 255)));
      pixels[at + 3] = 255;
    }
  return pixels;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A PNG file of RGBA pixels: 8 bits a channel, no filtering, one IDAT.
export function encodePng(pixels, width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) pixels.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
