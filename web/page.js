// The page: reads the chosen files, runs the tools' WebAssembly build on
// them with the options typed, shows the console text as the tool prints
// it, the preview, and links to download what was written.
"use strict";

const page = {
  tools: null,
  toolsLoaded: null,  // a promise of the tools
  drawing: null,    // {name, bytes}: the model chosen (a drawing, a PLG or a mesh file)
  beside: [],       // the other files chosen with it: the files a mesh file names
  materials: null,  // {name, bytes}
  urls: [],
  lastRun: null,    // for tests: {tool, status, out, err, files, seconds (facetor's run)}
  view: null,       // the 3D view of the object converted last
};

// Bytes as text, one character a byte, so that the console text keeps its
// exact bytes (CR LF included).
function bytesToText(bytes) {
  let text = "";
  for (let k = 0; k < bytes.length; k += 8192) text += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
  return text;
}

function put(name, bytes) {
  const t = page.tools;
  const at = t._malloc(Math.max(bytes.length, 1));
  t.HEAPU8.set(bytes, at);
  t.ccall("tools_put", null, ["string", "number", "number"], [name, at, bytes.length]);
  t._free(at);
}

function readBack(pointer, size) {
  return size < 0 ? null : page.tools.HEAPU8.slice(pointer, pointer + size);
}

function fileOf(name) {
  const t = page.tools;
  const size = t.ccall("tools_file_size", "number", ["string"], [name]);
  return readBack(t.ccall("tools_file", "number", ["string"], [name]), size);
}

// One run of a tool as on the command line; gives its status and texts.
function run(tool, args) {
  const t = page.tools;
  const status = t.ccall("tools_run", "number", ["string", "string"], [tool, args.join("\n")]);
  const out = bytesToText(readBack(t.ccall("tools_out", "number", [], []), t.ccall("tools_out_size", "number", [], [])));
  const err = bytesToText(readBack(t.ccall("tools_err", "number", [], []), t.ccall("tools_err_size", "number", [], [])));
  return { tool, status, out, err };
}

function baseName(name) {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

function typedOptions() {
  return document.getElementById("options").value.split(/\s+/).filter((word) => word.length > 0);
}

function clearResults() {
  for (const url of page.urls) URL.revokeObjectURL(url);
  page.urls = [];
  document.getElementById("downloads").textContent = "";
  document.getElementById("preview").textContent = "";
  page.view = null;
}

function showConsole(runs) {
  const box = document.getElementById("console");
  box.textContent = "";
  for (const r of runs) {
    box.append(document.createTextNode(r.out));
    if (r.err) {
      const err = document.createElement("span");
      err.className = "err";
      err.textContent = r.err;
      box.append(err);
    }
  }
}

function offerDownload(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  page.urls.push(url);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.textContent = "Download " + name;
  document.getElementById("downloads").append(link);
  return url;
}

function loadInputs() {
  page.tools.ccall("tools_clear", null, [], []);
  for (const file of page.beside) put(file.name, file.bytes);
  put(page.drawing.name, page.drawing.bytes);
  if (page.materials) put(page.materials.name, page.materials.bytes);
}

function convert() {
  clearResults();
  loadInputs();
  const output = baseName(page.drawing.name) + ".inc";
  const args = [page.drawing.name, output];
  if (page.materials) args.push("-m" + page.materials.name);
  args.push(...typedOptions());
  const started = performance.now();
  const converted = run("facetor", args);
  converted.seconds = (performance.now() - started) / 1000;
  const runs = [converted];
  const files = {};
  const object = converted.status === 0 ? fileOf(output) : null;
  if (object) {
    files[output] = object;
    offerDownload(output, object, "text/plain");
    // An object converted with -q is drawn upright too.
    const upright = typedOptions().includes("-q") ? ["-q"] : [];
    // What faceview makes of the object as `name`: its bytes, or null where
    // it fails (its run is shown then).
    const view = (name) => {
      const viewed = run("faceview", [output, name, ...upright]);
      if (viewed.status !== 0) runs.push(viewed);
      const bytes = viewed.status === 0 ? fileOf(name) : null;
      if (bytes) files[name] = bytes;
      return bytes;
    };
    const model = baseName(page.drawing.name) + ".glb";
    const glb = view(model);
    if (glb) page.view = view3d.create(document.getElementById("preview"), glb);
    const picture = baseName(page.drawing.name) + ".svg";
    const svg = view(picture);
    if (svg) {
      const image = document.createElement("img");
      image.alt = "Preview of " + output;
      image.src = offerDownload(picture, svg, "image/svg+xml");
      document.getElementById("preview").append(image);
    }
    if (glb) offerDownload(model, glb, "model/gltf-binary");
  }
  showConsole(runs);
  page.lastRun = { ...converted, files };
}

function strip() {
  clearResults();
  loadInputs();
  const output = baseName(page.drawing.name) + "-stripped.dxf";
  const stripped = run("facestrip", [page.drawing.name, output, ...typedOptions().filter((o) => o === "-g")]);
  const files = {};
  const bytes = stripped.status === 0 ? fileOf(output) : null;
  if (bytes) {
    files[output] = bytes;
    offerDownload(output, bytes, "application/dxf");
  }
  showConsole([stripped]);
  page.lastRun = { ...stripped, files };
}

async function readFile(file) {
  return { name: file.name.replace(/[\\/]/g, "_"), bytes: new Uint8Array(await file.arrayBuffer()) };
}

async function readChosen(input) {
  const file = input.files && input.files[0];
  return file ? readFile(file) : null;
}

// Whether a file of this name is a model: a PLG or a mesh file as the tools
// themselves tell them, or a drawing named so (the tools read every other
// name as a drawing too, a .mtl or a .bin among them).
function isModelName(tools, name) {
  const kind = tools.ccall("tools_input_kind", "string", ["string"], [name]);
  return kind !== "drawing" || name.toLowerCase().endsWith(".dxf");
}

// Several files chosen at once: the first model among them is converted,
// the others lie beside it (a glTF's .bin, an OBJ's .mtl).
async function readModelAndBeside(input) {
  const files = Array.from(input.files || []);
  const tools = await page.toolsLoaded;
  const chosen = files.find((file) => isModelName(tools, file.name)) || files[0];
  if (!chosen) return { model: null, beside: [] };
  const beside = [];
  for (const file of files) if (file !== chosen) beside.push(await readFile(file));
  return { model: await readFile(chosen), beside };
}

function ready() {
  const canRun = page.tools !== null && page.drawing !== null;
  document.getElementById("convert").disabled = !canRun;
  document.getElementById("strip").disabled = !canRun;
}

function setUp() {
  const drawingInput = document.getElementById("drawing");
  const drop = document.getElementById("drop");
  drawingInput.addEventListener("change", async () => {
    const { model, beside } = await readModelAndBeside(drawingInput);
    page.drawing = model;
    page.beside = beside;
    const names = model ? [model.name, ...beside.map((file) => file.name)].join(", ") : "Choose or drop a model";
    document.getElementById("drawing-name").textContent = names;
    ready();
  });
  const materialsInput = document.getElementById("materials");
  materialsInput.addEventListener("change", async () => {
    page.materials = await readChosen(materialsInput);
  });
  drop.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", async (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    drawingInput.files = event.dataTransfer.files;
    drawingInput.dispatchEvent(new Event("change"));
  });
  document.getElementById("convert").addEventListener("click", convert);
  document.getElementById("strip").addEventListener("click", strip);
  page.toolsLoaded = createTools();
  page.toolsLoaded.then((tools) => {
    page.tools = tools;
    const extensions = tools.UTF8ToString(tools.ccall("tools_mesh_extensions", "number", [], []));
    // ".obj", ".stl", ...: what the tools read besides drawings and PLG files.
    const meshExtensions = extensions.split(" ").filter((word) => word.length > 0);
    // The models, and the files they name: materials, buffers, pictures.
    const accepted = [".dxf", ".plg", ...meshExtensions, ".mtl", ".bin"];
    drawingInput.accept = [...accepted, ...accepted.map((extension) => extension.toUpperCase()), "image/*"].join(",");
    document.body.dataset.ready = "yes";
    ready();
  });
}

setUp();
