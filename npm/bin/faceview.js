#!/usr/bin/env node
// faceview as WebAssembly, on the real file system: arguments, files, exit
// status and standard error as the native program's.
require("../lib/faceview.js");
