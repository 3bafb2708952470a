// The page in a real browser (Debian's chromium, headless, driven by
// puppeteer-core): conversions, a strip and the preview, each compared
// with what the native tools write; the page opened from file:// and on a
// phone-sized screen; the time of the largest model, reported.
//
//   node page_test.mjs PAGE_FOLDER NATIVE_BUILD SOURCE_FOLDER
// Exit status 0 when every check passes.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [pageFolder, nativeBuild, source] = process.argv.slice(2).map((p) => path.resolve(p));
const corpus = path.join(source, "..", "shared", "corpus");
const examples = path.join(source, "examples");
let failures = 0;
const fail = (what) => {
  failures += 1;
  console.log("FAIL " + what);
};
const pass = (what) => console.log("ok   " + what);

// Equal, but that digits may differ where both have one (random digits).
function sameButRandomDigits(a, b) {
  if (a.length !== b.length) return false;
  for (let k = 0; k < a.length; k += 1) {
    const digits = a[k] >= 48 && a[k] <= 57 && b[k] >= 48 && b[k] <= 57;
    if (a[k] !== b[k] && !digits) return false;
  }
  return true;
}

function native(tool, folder, args) {
  const program = path.join(nativeBuild, tool === "facestrip" ? "stripper" : "converter", tool);
  const started = process.hrtime.bigint();
  const result = spawnSync(program, args, { cwd: folder, encoding: "latin1" });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { status: result.status, out: result.stdout, err: result.stderr, seconds };
}

function serve(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((request, response) => {
    const file = path.join(folder, path.normalize(decodeURIComponent(request.url.split("?")[0])).replace(/^(\.\.[/\\])+/, ""));
    const name = file.endsWith(path.sep) ? path.join(file, "index.html") : file;
    fs.readFile(name, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function openPage(browser, url, errors) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("request", (request) => {
    if (!request.url().startsWith(url.split("/index.html")[0]) && !request.url().startsWith("blob:") &&
        !request.url().startsWith("data:")) {
      errors.push("a request outside the page: " + request.url());
    }
  });
  await page.goto(url);
  await page.waitForSelector("body[data-ready=yes]", { timeout: 20000 });
  return page;
}

// Chooses the files (a model, or a model and the files beside it, chosen
// together) and options, presses a button, and gives what the page made of
// it, with the time it took.
async function runInPage(page, button, drawing, materials, options) {
  const chosen = [drawing].flat();
  await page.evaluate(() => {
    document.getElementById("materials").value = "";
    page.materials = null;
    document.getElementById("drawing").value = "";
    page.drawing = null;
  });
  await (await page.$("#drawing")).uploadFile(...chosen);
  if (materials) await (await page.$("#materials")).uploadFile(materials);
  await page.waitForFunction(
    (d, m) => page.drawing && page.drawing.name === d && (m === null || (page.materials && page.materials.name === m)),
    {}, path.basename(chosen[0]), materials ? path.basename(materials) : null);
  await page.$eval("#options", (input, text) => { input.value = text; }, options);
  return page.evaluate((id) => {
    page.lastRun = null;
    const started = performance.now();
    document.getElementById(id).click();
    const seconds = (performance.now() - started) / 1000;
    const run = page.lastRun;
    const files = {};
    for (const [name, bytes] of Object.entries(run.files)) files[name] = Array.from(bytes);
    return { status: run.status, out: run.out, err: run.err, files, seconds, conversion: run.seconds };
  }, button);
}

// A binary STL of a tetrahedron (80-byte header, count, 50 bytes a facet).
function binaryStl() {
  const corners = [[0, 0, 0], [10, 0, 0], [0, 10, 0], [0, 0, 10]];
  const facets = [[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3]];
  const bytes = Buffer.alloc(84 + 50 * facets.length);
  bytes.writeUInt32LE(facets.length, 80);
  facets.forEach((facet, k) => {
    facet.forEach((corner, c) => corners[corner].forEach((v, a) => bytes.writeFloatLE(v, 84 + 50 * k + 12 + 12 * c + 4 * a)));
  });
  return bytes;
}

// A sphere of about 100,000 triangles as OBJ: far beyond the format.
function sphereObj() {
  const rings = 200, segments = 250, lines = [];
  for (let r = 1; r < rings; r += 1) {
    for (let s = 0; s < segments; s += 1) {
      const a = (Math.PI * r) / rings, b = (2 * Math.PI * s) / segments;
      lines.push(`v ${(Math.sin(a) * Math.cos(b)).toFixed(6)} ${Math.cos(a).toFixed(6)} ${(Math.sin(a) * Math.sin(b)).toFixed(6)}`);
    }
  }
  lines.push("v 0 1 0", "v 0 -1 0");
  const top = (rings - 1) * segments + 1, bottom = top + 1;
  const at = (r, s) => (r - 1) * segments + (s % segments) + 1;
  for (let s = 0; s < segments; s += 1) {
    lines.push(`f ${top} ${at(1, s + 1)} ${at(1, s)}`);
    lines.push(`f ${bottom} ${at(rings - 1, s)} ${at(rings - 1, s + 1)}`);
    for (let r = 1; r + 1 < rings; r += 1) {
      lines.push(`f ${at(r, s)} ${at(r, s + 1)} ${at(r + 1, s + 1)}`, `f ${at(r, s)} ${at(r + 1, s + 1)} ${at(r + 1, s)}`);
    }
  }
  return lines.join("\n") + "\n";
}

// The 3D view as drawn now, read back in the page.
const snapshotOf = (page) => page.evaluate(() => page.view && page.view.snapshot());

// Cells of two snapshots' grids whose colours differ, as a share.
const changed = (a, b) => a.grid.filter((colour, k) => colour !== b.grid[k]).length / a.grid.length;

// The 3D view of the cube, its top and bottom plain (filled as the engine
// fills them, unlit, in the colours of their legend rows: the top's is the
// second, #f28e2b, as the bottom comes first in the object) and its sides
// shaded: the object fills a fair part of the view, the top shows in its
// colour and the sides in at least two tones of the shaded grey; a `drag`
// turns it (the picture changes, the object still shows), an arrow key
// turns it, a `zoom` (the wheel, two fingers) zooms it in.
async function checkView3d(page, screen, drag, zoom) {
  const label = `3D view (${screen})`;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "facetor-page-view-"));
  const materials = path.join(folder, "view.mat");
  fs.writeFileSync(materials, "TOP 0,0,0,colour,2\nBOTTOM 0,0,0,colour,4\nsides 0,shade,7,colour,1\n");
  await runInPage(page, "convert", path.join(examples, "cube.dxf"), materials, "");
  fs.rmSync(folder, { recursive: true });
  await page.$eval("canvas.view3d", (canvas) => canvas.scrollIntoView({ block: "center" }));
  const first = await snapshotOf(page);
  if (!first) return fail(`${label}: no 3D view`);
  const tones = (shot, [r0, g0, b0]) => Object.entries(shot.colours).filter(([c, n]) => {
    const [r, g, b] = [1, 3, 5].map((k) => parseInt(c.slice(k, k + 2), 16));
    return n > 100 && Math.abs(r / r0 - b / b0) < 0.03 && Math.abs(g / g0 - b / b0) < 0.03 && r <= r0 + 2;
  }).map(([c]) => c);
  const top = tones(first, [0xf2, 0x8e, 0x2b]);
  const shaded = tones(first, [0xd8, 0xd2, 0xc4]);
  const exact = top.some((c) => [1, 3, 5].every((k, i) => Math.abs(parseInt(c.slice(k, k + 2), 16) - [0xf2, 0x8e, 0x2b][i]) <= 2));
  if (first.object < 0.05) fail(`${label}: the object covers ${(100 * first.object).toFixed(1)} % of it`);
  else if (top.length !== 1 || !exact) fail(`${label}: the plain top is drawn in ${top.join(" ") || "no colour"}, not #f28e2b`);
  else if (shaded.length < 2) fail(`${label}: the shaded sides are not lit (${shaded.join(" ")})`);
  else pass(`${label}: the object drawn (${(100 * first.object).toFixed(1)} % of ${first.width} x ${first.height}), ` +
            `the plain top in ${top[0]}, the shaded sides in ${shaded.length} tones`);
  const box = await (await page.$("canvas.view3d")).boundingBox();
  await drag(box);
  const turned = await snapshotOf(page);
  if (changed(first, turned) < 0.05 || turned.object < 0.05) {
    fail(`${label}: dragged, ${(100 * changed(first, turned)).toFixed(1)} % changed, the object covers ` +
         `${(100 * turned.object).toFixed(1)} %`);
  } else {
    pass(`${label}: a drag turns the object (${(100 * changed(first, turned)).toFixed(0)} % of the picture changed, ` +
         `the object still covers ${(100 * turned.object).toFixed(1)} %)`);
  }
  await page.focus("canvas.view3d");
  await page.keyboard.press("ArrowLeft");
  const keyed = await snapshotOf(page);
  if (changed(turned, keyed) < 0.02) fail(`${label}: the arrow key did not turn it`);
  else pass(`${label}: the arrow key turns it`);
  await zoom(box);
  const zoomed = await snapshotOf(page);
  if (!(zoomed.object > keyed.object * 1.2)) {
    fail(`${label}: not zoomed in (${(100 * keyed.object).toFixed(1)} % to ${(100 * zoomed.object).toFixed(1)} %)`);
  } else {
    pass(`${label}: zoomed in (${(100 * keyed.object).toFixed(1)} % to ${(100 * zoomed.object).toFixed(1)} %)`);
  }
}

async function main() {
  const server = await serve(pageFolder);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  const errors = [];
  const page = await openPage(browser, url, errors);
  await page.setViewport({ width: 1100, height: 900 });

  const cases = [
    { drawing: path.join(examples, "cube.dxf"), materials: path.join(examples, "cube.mat"), options: "" },
    { drawing: path.join(examples, "house.dxf"), materials: path.join(examples, "house.mat"), options: "-l -s4" },
    { drawing: path.join(examples, "wedge.plg"), materials: null, options: "-n" },
  ];
  for (const name of ["gdal/3dface.dxf", "libdxf/zcad-teapot_R2000.dxf"]) {
    const file = path.join(corpus, "dxf", name);
    if (fs.existsSync(file)) cases.push({ drawing: file, materials: null, options: "-g" });
    else console.log("skip " + name + ": no corpus at " + corpus);
  }
  // Mesh files: an OBJ with its .mtl, a binary STL, a model far beyond the
  // format, reduced, and every mesh file of the corpus (a GLB, a glTF with
  // its buffer, ...), chosen with the files beside it, as the native tests
  // convert them.
  const madeHere = fs.mkdtempSync(path.join(os.tmpdir(), "facetor-page-made-"));
  fs.writeFileSync(path.join(madeHere, "tetra.stl"), binaryStl());
  fs.writeFileSync(path.join(madeHere, "sphere.obj"), sphereObj());
  cases.push(
    { drawing: [path.join(examples, "obelisk.obj"), path.join(examples, "obelisk.mtl")],
      materials: path.join(examples, "obelisk.mat"), options: "" },
    { drawing: path.join(madeHere, "tetra.stl"), materials: null, options: "-s10" },
    { drawing: path.join(madeHere, "sphere.obj"), materials: null, options: "-r -f1000", timed: true });
  const meshCorpus = path.join(corpus, "mesh");
  if (fs.existsSync(meshCorpus)) {
    for (const name of fs.readdirSync(meshCorpus, { recursive: true }).sort()) {
      const file = path.join(meshCorpus, name);
      if (!fs.statSync(file).isFile() || file.endsWith(".bin")) continue;
      const folder = path.dirname(file);
      const beside = fs.readdirSync(folder).map((f) => path.join(folder, f)).filter((f) => f !== file && fs.statSync(f).isFile());
      cases.push({ drawing: [file, ...beside], materials: null, options: "-f1000 -r" });
    }
  } else {
    console.log("skip the mesh corpus: none at " + meshCorpus);
  }
  for (const c of cases) {
    const chosen = [c.drawing].flat();
    const model = chosen[0];
    const label = path.basename(model) + (c.options ? " " + c.options : "");
    const got = await runInPage(page, "convert", c.drawing, c.materials, c.options);
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "facetor-page-"));
    for (const file of chosen) fs.copyFileSync(file, path.join(folder, path.basename(file)));
    const args = [path.basename(model), path.basename(model).replace(/\.[^.]*$/, "") + ".inc"];
    if (c.materials) {
      fs.copyFileSync(c.materials, path.join(folder, path.basename(c.materials)));
      args.push("-m" + path.basename(c.materials));
    }
    args.push(...c.options.split(/\s+/).filter((w) => w));
    const want = native("facetor", folder, args);
    const object = fs.readFileSync(path.join(folder, args[1]));
    if (got.status !== want.status) fail(`${label}: status ${got.status}, the tool's ${want.status}`);
    else if (got.out !== want.out) fail(`${label}: console text differs:\n${JSON.stringify(got.out)}\n${JSON.stringify(want.out)}`);
    else if (got.err !== want.err) fail(`${label}: standard error differs:\n${got.err}\n${want.err}`);
    else if (!got.files[args[1]] || !sameButRandomDigits(Buffer.from(got.files[args[1]]), object)) fail(`${label}: object file differs`);
    else pass(`${label}: console text and object file as the tool's`);
    if (c.timed) {
      let best = want.seconds, inPage = got.conversion;
      for (let k = 0; k < 2; k += 1) {
        best = Math.min(best, native("facetor", folder, args).seconds);
        inPage = Math.min(inPage, (await runInPage(page, "convert", c.drawing, c.materials, c.options)).conversion);
      }
      console.log(`time: ${label} (100,000 triangles) in the page ${(inPage * 1000).toFixed(0)} ms, by the native ` +
                  `facetor ${(best * 1000).toFixed(0)} ms: ${(inPage / best).toFixed(2)} times`);
    }
    fs.rmSync(folder, { recursive: true });
  }
  fs.rmSync(madeHere, { recursive: true });

  // Stripping.
  {
    const drawing = path.join(examples, "cube.dxf");
    const got = await runInPage(page, "strip", drawing, null, "");
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "facetor-page-"));
    fs.copyFileSync(drawing, path.join(folder, "cube.dxf"));
    const want = native("facestrip", folder, ["cube.dxf", "cube-stripped.dxf"]);
    const bytes = fs.readFileSync(path.join(folder, "cube-stripped.dxf"));
    if (got.out !== want.out || got.status !== want.status) fail("strip: console text differs");
    else if (!Buffer.from(got.files["cube-stripped.dxf"] || []).equals(bytes)) fail("strip: stripped drawing differs");
    else pass("cube.dxf stripped as by facestrip");
    fs.rmSync(folder, { recursive: true });
  }

  // The preview of the house: drawn pixels in the preview area.
  await runInPage(page, "convert", path.join(examples, "house.dxf"), path.join(examples, "house.mat"), "");
  await page.waitForFunction(() => {
    const image = document.querySelector("#preview img");
    return image && image.complete && image.naturalWidth > 0;
  });
  await page.screenshot({ path: path.join(pageFolder, "..", "screenshot.png"), fullPage: true });
  const box = await (await page.$("#preview img")).boundingBox();
  const shot = await page.screenshot({ clip: box, encoding: "base64" });
  const drawn = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let marked = 0;
    for (let k = 0; k < pixels.length; k += 4) {
      if (pixels[k] < 200 || pixels[k + 1] < 200 || pixels[k + 2] < 200) marked += 1;
    }
    return marked / (pixels.length / 4);
  }, shot);
  if (drawn > 0.01) pass(`preview drawn (${(100 * drawn).toFixed(1)} % of its pixels)`);
  else fail(`the preview is blank (${(100 * drawn).toFixed(2)} % drawn)`);

  // The 3D view: each material in its colour, turned by a
  // drag, the keyboard and (below) a finger, zoomed by the wheel.
  await checkView3d(page, "desktop", async (box) => {
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (let k = 1; k <= 10; k += 1) await page.mouse.move(box.x + box.width / 2 + 15 * k, box.y + box.height / 2 + 4 * k);
    await page.mouse.up();
  }, async (box) => {
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: -150 });
  });

  // A phone-sized screen: nothing wider than the screen.
  await page.setViewport({ width: 390, height: 844 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  if (overflow > 0) fail(`on a phone-sized screen the page is ${overflow} px too wide`);
  else pass("fits a phone-sized screen");
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await checkView3d(page, "phone", async (box) => {
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    for (let k = 1; k <= 10; k += 1) await page.touchscreen.touchMove(box.x + box.width / 2 - 10 * k, box.y + box.height / 2);
    await page.touchscreen.touchEnd();
  }, async (box) => {
    // Two fingers moved apart.
    const session = await page.target().createCDPSession();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    const fingers = (apart) => [{ x: x - apart, y, id: 0 }, { x: x + apart, y, id: 1 }];
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(20) });
    for (let k = 1; k <= 10; k += 1) {
      await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(20 + 4 * k) });
    }
    await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await session.detach();
  });

  // The largest model of the benchmarks, timed (reported, not asserted).
  const torus = path.join(os.tmpdir(), "facetor-page-torus.dxf");
  const made = spawnSync("/usr/bin/python3", ["-c",
    `import sys; sys.path.insert(0, ${JSON.stringify(path.join(source, "bench"))}); import make_inputs as m; open(${JSON.stringify(torus)}, "w").write(m.torus_dxf())`]);
  if (made.status === 0) {
    await page.setViewport({ width: 1100, height: 900 });
    const got = await runInPage(page, "convert", torus, null, "");
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "facetor-page-"));
    fs.copyFileSync(torus, path.join(folder, "torus.dxf"));
    let best = Infinity;
    for (let k = 0; k < 5; k += 1) best = Math.min(best, native("facetor", folder, ["torus.dxf", "torus.inc"]).seconds);
    let inPage = got.conversion;
    let withPreview = got.seconds;
    for (let k = 0; k < 4; k += 1) {
      const again = await runInPage(page, "convert", torus, null, "");
      inPage = Math.min(inPage, again.conversion);
      withPreview = Math.min(withPreview, again.seconds);
    }
    console.log(`time: torus (1,000 quadrilaterals) converted in the page in ${(inPage * 1000).toFixed(1)} ms ` +
                `(${(withPreview * 1000).toFixed(1)} ms with its preview), by the native facetor in ` +
                `${(best * 1000).toFixed(1)} ms (its process start included): ${(inPage / best).toFixed(2)} times`);
    fs.rmSync(folder, { recursive: true });
  }

  if (errors.length > 0) fail("the page logged errors: " + errors.join("; "));
  else pass("the page logged no error and asked for nothing outside itself");
  await page.close();

  // From file://, with no server.
  const local = [];
  const offline = await openPage(browser, "file://" + path.join(pageFolder, "index.html"), local).catch((e) => {
    local.push(String(e));
    return null;
  });
  if (offline) {
    const got = await runInPage(offline, "convert", path.join(examples, "cube.dxf"), null, "");
    const shot = await snapshotOf(offline);
    if (got.status === 0 && local.length === 0 && shot && shot.object > 0.05) pass("works from file://, the 3D view too");
    else fail("from file://: " + (local.join("; ") || got.out));
  } else {
    fail("from file://: " + local.join("; "));
  }

  await browser.close();
  server.close();
  console.log(failures === 0 ? "page checked" : `${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log("FAIL " + (error.stack || error));
  process.exit(1);
});
