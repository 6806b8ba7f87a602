// three.js's loaders and the Khronos glTF validator on zorv-shape's models, in Node.js. Prints
// one line per object: "lines NAME N" (N segments), "points NAME N", "mesh NAME N" (triangles),
// and for a glTF first "validator ERRORS WARNINGS INFOS HINTS" and each issue.
//
// usage: node three_loaders.mjs obj|gltf FILE
import { readFileSync } from 'node:fs';
import validator from 'gltf-validator';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';

// The one browser event three.js's file loader sends that Node.js does not have.
globalThis.ProgressEvent ??= class extends Event {
  constructor(type, init = {}) {
    super(type);
    Object.assign(this, init);
  }
};

function count(o) {
  const n = (g) => (g.index ? g.index.count : g.attributes.position.count);
  if (o.isLineSegments) console.log('lines', o.name, n(o.geometry) / 2, o.material.name || '');
  else if (o.isPoints) console.log('points', o.name, n(o.geometry), o.material.name || '');
  else if (o.isMesh) console.log('mesh', o.name, n(o.geometry) / 3, o.material.name || '');
}

const [kind, path] = process.argv.slice(2);
const bytes = new Uint8Array(readFileSync(path));
if (kind === 'obj') {
  new OBJLoader().parse(new TextDecoder().decode(bytes)).traverse(count);
} else {
  const report = await validator.validateBytes(bytes, { uri: path, maxIssues: 100 });
  const i = report.issues;
  console.log('validator', i.numErrors, i.numWarnings, i.numInfos, i.numHints);
  for (const m of i.messages) console.log('issue', m.code, m.message, m.pointer || '');
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  const gltf = await new Promise((resolve, reject) => new GLTFLoader().parse(buffer, '', resolve, reject));
  gltf.scene.traverse(count);
}
