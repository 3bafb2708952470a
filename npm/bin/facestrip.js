#!/usr/bin/env node
// facestrip as WebAssembly, on the real file system: arguments, files, exit
// status and standard error as the native program's.
require("../lib/facestrip.js");
