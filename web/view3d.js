// The 3D view: the object the page just converted, as faceview's GLB holds
// it, drawn with WebGL 2 the way the pictures draw it: a shaded material
// lit by one light from above, the front and the right, every other
// material flat in its own colour. It turns with a drag of the mouse or a
// finger and with the arrow keys, and zooms with the wheel, two fingers or
// the + and - keys; Home or a double click brings back the first view.
"use strict";

const view3d = (() => {
  // As faceview's pictures: the light in glTF's axes (right, up, front),
  // the light a surface gets that faces away from it, the background.
  const kLight = [1 / Math.sqrt(14), 3 / Math.sqrt(14), 2 / Math.sqrt(14)];
  const kAmbient = 0.35;
  const kBackground = [0xf4 / 255, 0xf4 / 255, 0xf4 / 255];
  const kFirstView = { yaw: -Math.PI / 4, pitch: Math.PI / 6, zoom: 1 };
  const kFieldOfView = Math.PI / 5;

  // sRGB from glTF's linear colour factor.
  const srgb = (c) => (c <= 0.0031308 ? c * 12.92 : 1.055 * Math.pow(c, 1 / 2.4) - 0.055);

  // The scene of a GLB as faceview writes it: one buffer, float positions,
  // 32-bit indices, each primitive with its material's colour.
  function readGlb(bytes) {
    const words = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.length < 20 || words.getUint32(0, true) !== 0x46546c67) throw new Error("not a GLB file");
    const jsonLength = words.getUint32(12, true);
    const json = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + jsonLength)));
    const binary = bytes.subarray(20 + jsonLength + 8);
    const accessorData = (index, Type) => {
      const accessor = json.accessors[index];
      const view = json.bufferViews[accessor.bufferView];
      const width = accessor.type === "VEC3" ? 3 : 1;
      const start = binary.byteOffset + (view.byteOffset || 0) + (accessor.byteOffset || 0);
      return new Type(binary.buffer.slice(start, start + accessor.count * width * 4));
    };
    const parts = [];
    let positions = null, low = [0, 0, 0], high = [0, 0, 0];
    for (const node of json.scenes[json.scene || 0].nodes) {
      const mesh = json.meshes[json.nodes[node].mesh];
      for (const primitive of mesh.primitives) {
        if (positions === null) {
          positions = accessorData(primitive.attributes.POSITION, Float32Array);
          const accessor = json.accessors[primitive.attributes.POSITION];
          if (accessor.min) [low, high] = [accessor.min, accessor.max];
        }
        const material = json.materials[primitive.material];
        const factor = material.pbrMetallicRoughness.baseColorFactor;
        parts.push({
          mode: primitive.mode,
          indices: accessorData(primitive.indices, Uint32Array),
          colour: factor.slice(0, 3).map(srgb),
          lit: !(material.extensions && "KHR_materials_unlit" in material.extensions),
        });
      }
    }
    return { positions: positions || new Float32Array(0), parts, low, high };
  }

  const vertexShader = `#version 300 es
    uniform mat4 transform;
    uniform float pointSize;
    in vec3 position;
    out vec3 place;
    void main() {
      place = position;
      gl_Position = transform * vec4(position, 1.0);
      gl_PointSize = pointSize;
    }`;
  // A triangle's normal from the change of its object position across the
  // screen, turned towards the eye: each surface flat, whichever way round
  // its points run.
  const fragmentShader = `#version 300 es
    precision highp float;
    uniform vec3 colour, light, eye;
    uniform float lit, ambient, isSurface;
    in vec3 place;
    out vec4 pixel;
    void main() {
      float brightness = 1.0;
      if (lit > 0.5) {
        brightness = ambient;
        if (isSurface > 0.5) {
          vec3 normal = normalize(cross(dFdx(place), dFdy(place)));
          if (dot(normal, eye - place) < 0.0) normal = -normal;
          brightness = ambient + (1.0 - ambient) * max(dot(normal, light), 0.0);
        }
      }
      pixel = vec4(colour * brightness, 1.0);
    }`;

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }

  // 4 x 4 matrices, column by column as WebGL takes them.
  function multiply(a, b) {
    const out = new Float32Array(16);
    for (let column = 0; column < 4; column += 1) {
      for (let row = 0; row < 4; row += 1) {
        let sum = 0;
        for (let k = 0; k < 4; k += 1) sum += a[k * 4 + row] * b[column * 4 + k];
        out[column * 4 + row] = sum;
      }
    }
    return out;
  }
  const perspective = (fieldOfView, aspect, near, far) => {
    const f = 1 / Math.tan(fieldOfView / 2);
    return new Float32Array([f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
      0, 0, (2 * far * near) / (near - far), 0]);
  };
  const translation = (x, y, z) => new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]);
  const turnAboutX = (a) => new Float32Array([1, 0, 0, 0, 0, Math.cos(a), Math.sin(a), 0, 0, -Math.sin(a), Math.cos(a), 0,
    0, 0, 0, 1]);
  const turnAboutY = (a) => new Float32Array([Math.cos(a), 0, -Math.sin(a), 0, 0, 1, 0, 0, Math.sin(a), 0, Math.cos(a), 0,
    0, 0, 0, 1]);

  // The canvas and its WebGL 2 context in `host`, with a line of help; null
  // where the browser has none (the host then says so).
  function makeCanvas(host) {
    const canvas = document.createElement("canvas");
    canvas.className = "view3d";
    canvas.tabIndex = 0;
    canvas.setAttribute("role", "img");
    canvas.setAttribute("aria-label", "The object in 3D: drag or use the arrow keys to turn it, the wheel or + and - to zoom");
    const gl = canvas.getContext("webgl2", { antialias: true });
    if (!gl) {
      const note = document.createElement("p");
      note.textContent = "This browser has no WebGL 2: the pictures below show the object.";
      host.append(note);
      return null;
    }
    const help = document.createElement("p");
    help.className = "view3d-help";
    help.textContent = "Drag or use the arrow keys to turn the object; the wheel, two fingers or + and - zoom; " +
      "Home or a double click brings back the first view.";
    host.append(canvas, help);
    return { canvas, gl };
  }

  // The shaders linked, and where their uniforms are.
  function makeProgram(gl) {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, vertexShader));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    const at = (name) => gl.getUniformLocation(program, name);
    const uniforms = { transform: at("transform"), pointSize: at("pointSize"), colour: at("colour"), light: at("light"),
      eye: at("eye"), lit: at("lit"), ambient: at("ambient"), isSurface: at("isSurface") };
    return { program, uniforms };
  }

  // The scene's positions and each part's indices in the GPU's buffers; the
  // surfaces first, so that lines and points are drawn over their edges.
  function upload(gl, program, scene) {
    const vertexArray = gl.createVertexArray();
    gl.bindVertexArray(vertexArray);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, scene.positions, gl.STATIC_DRAW);
    const position = gl.getAttribLocation(program, "position");
    gl.enableVertexAttribArray(position);
    gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 0, 0);
    const parts = scene.parts.map((part) => {
      const buffer = gl.createBuffer();
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, buffer);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, part.indices, gl.STATIC_DRAW);
      return { ...part, buffer, count: part.indices.length };
    });
    parts.sort((a, b) => (a.mode === 4 ? 0 : 1) - (b.mode === 4 ? 0 : 1));
    return { vertexArray, parts };
  }

  // The matrices of the view `state` of a scene about `centre` within
  // `radius`, on a canvas of this aspect: the whole transform, and the eye
  // in the object's axes.
  function viewOf(state, centre, radius, aspect) {
    // Far enough back that the whole object fits across the narrower side.
    const fit = radius / Math.sin(kFieldOfView / 2) / Math.min(1, aspect);
    const distance = fit * state.zoom;
    const turn = multiply(turnAboutX(state.pitch), turnAboutY(state.yaw));
    const model = multiply(turn, translation(-centre[0], -centre[1], -centre[2]));
    const near = Math.max(distance - 1.5 * radius, distance / 100);
    const transform = multiply(perspective(kFieldOfView, aspect, near, distance + 1.5 * radius),
      multiply(translation(0, 0, -distance), model));
    // The turn undone from (0, 0, distance).
    const eye = [turn[2] * distance + centre[0], turn[6] * distance + centre[1], turn[10] * distance + centre[2]];
    return { transform, eye };
  }

  // A drag turns the object, two fingers apart or together zoom it, and so
  // do the wheel and the keys; Home or a double click brings back the first
  // view.
  function attachControls(canvas, state, redraw) {
    const turnBy = (yaw, pitch) => {
      state.yaw += yaw;
      state.pitch = Math.max(-Math.PI / 2, Math.min(Math.PI / 2, state.pitch + pitch));
      redraw();
    };
    const zoomBy = (factor) => {
      state.zoom = Math.max(0.05, Math.min(20, state.zoom * factor));
      redraw();
    };
    const firstView = () => {
      Object.assign(state, kFirstView);
      redraw();
    };
    const pointers = new Map();
    const spread = () => {
      const [a, b] = [...pointers.values()];
      return Math.hypot(a.x - b.x, a.y - b.y);
    };
    canvas.addEventListener("pointerdown", (event) => {
      canvas.setPointerCapture(event.pointerId);
      pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      canvas.focus({ preventScroll: true });
    });
    canvas.addEventListener("pointermove", (event) => {
      const last = pointers.get(event.pointerId);
      if (!last) return;
      if (pointers.size === 1) {
        const scale = Math.PI / Math.max(200, Math.min(canvas.clientWidth, canvas.clientHeight));
        turnBy((event.clientX - last.x) * scale, (event.clientY - last.y) * scale);
        pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      } else if (pointers.size === 2) {
        const before = spread();
        pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
        const after = spread();
        if (before > 0 && after > 0) zoomBy(before / after);
      }
    });
    const release = (event) => pointers.delete(event.pointerId);
    canvas.addEventListener("pointerup", release);
    canvas.addEventListener("pointercancel", release);
    canvas.addEventListener("wheel", (event) => {
      event.preventDefault();
      zoomBy(Math.exp(Math.max(-1, Math.min(1, event.deltaY * (event.deltaMode === 1 ? 0.05 : 0.002)))));
    }, { passive: false });
    canvas.addEventListener("dblclick", firstView);
    const step = Math.PI / 12;
    const keys = {
      ArrowLeft: () => turnBy(-step, 0), ArrowRight: () => turnBy(step, 0),
      ArrowUp: () => turnBy(0, -step), ArrowDown: () => turnBy(0, step),
      "+": () => zoomBy(1 / 1.25), "=": () => zoomBy(1 / 1.25), "-": () => zoomBy(1.25),
      Home: firstView,
    };
    canvas.addEventListener("keydown", (event) => {
      if (keys[event.key]) {
        event.preventDefault();
        keys[event.key]();
      }
    });
  }

  // For tests: the picture on the canvas read back; `grid` is the colour at
  // the centre of each of 32 x 24 cells.
  function readPicture(gl, canvas) {
    const [width, height] = [canvas.width, canvas.height];
    const pixels = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const background = kBackground.map((c) => Math.round(c * 255));
    let object = 0;
    const colours = {};
    for (let k = 0; k < pixels.length; k += 4) {
      if (pixels[k] === background[0] && pixels[k + 1] === background[1] && pixels[k + 2] === background[2]) continue;
      object += 1;
      const hex = "#" + [0, 1, 2].map((c) => pixels[k + c].toString(16).padStart(2, "0")).join("");
      colours[hex] = (colours[hex] || 0) + 1;
    }
    const grid = [];
    for (let row = 0; row < 24; row += 1) {
      for (let column = 0; column < 32; column += 1) {
        const k = 4 * (Math.floor(((row + 0.5) * height) / 24) * width + Math.floor(((column + 0.5) * width) / 32));
        grid.push((pixels[k] << 16) | (pixels[k + 1] << 8) | pixels[k + 2]);
      }
    }
    return { width, height, object: object / (width * height), colours, grid };
  }

  // A view of the object (a glb's bytes) in `host`, or null where the
  // browser has no WebGL 2.
  function create(host, glb) {
    const made = makeCanvas(host);
    if (!made) return null;
    const { canvas, gl } = made;
    const scene = readGlb(glb);
    const { program, uniforms } = makeProgram(gl);
    const { vertexArray, parts } = upload(gl, program, scene);
    const centre = [0, 1, 2].map((k) => (scene.low[k] + scene.high[k]) / 2);
    const radius = Math.max(1, Math.hypot(...[0, 1, 2].map((k) => (scene.high[k] - scene.low[k]) / 2)));
    const state = { ...kFirstView };
    let pending = false;

    function draw() {
      pending = false;
      const ratio = Math.min(window.devicePixelRatio || 1, 2);
      const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
      const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
      if (canvas.width !== width || canvas.height !== height) [canvas.width, canvas.height] = [width, height];
      gl.viewport(0, 0, width, height);
      gl.clearColor(...kBackground, 1);
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      gl.enable(gl.DEPTH_TEST);
      const { transform, eye } = viewOf(state, centre, radius, width / height);
      gl.useProgram(program);
      gl.uniformMatrix4fv(uniforms.transform, false, transform);
      gl.uniform1f(uniforms.pointSize, 5 * ratio);
      gl.uniform3fv(uniforms.light, kLight);
      gl.uniform3fv(uniforms.eye, eye);
      gl.uniform1f(uniforms.ambient, kAmbient);
      gl.bindVertexArray(vertexArray);
      for (const part of parts) {
        gl.uniform3fv(uniforms.colour, part.colour);
        gl.uniform1f(uniforms.lit, part.lit ? 1 : 0);
        gl.uniform1f(uniforms.isSurface, part.mode === 4 ? 1 : 0);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, part.buffer);
        gl.drawElements(part.mode, part.count, gl.UNSIGNED_INT, 0);
      }
    }
    const redraw = () => {
      if (!pending) {
        pending = true;
        requestAnimationFrame(draw);
      }
    };
    attachControls(canvas, state, redraw);
    new ResizeObserver(redraw).observe(canvas);
    draw();
    const snapshot = () => {
      draw();
      return { ...readPicture(gl, canvas), state: { ...state } };
    };
    return { canvas, snapshot };
  }

  return { create, readGlb };
})();
