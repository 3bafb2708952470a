#!/usr/bin/env python3
"""Seeds that cost the converter as much as they can, for the fuzzers to
start from: block placements that multiply (an empty block at the end of
the file, a block of ENDBLK alone, a block holding a long value, many faces
placed), a star-shaped face of many corners, PLY headers whose end or
counts the library reads otherwise than they look, a glTF whose nodes name
their child twice over.

    fuzz/adversarial_seeds.py CORPUS_DIR

writes CORPUS_DIR/dxf/adversarial-* and CORPUS_DIR/mesh/adversarial-*.
A fuzzer input is options, 0xFF 0x00, then the file; the first byte odd
adds -g. A mesh input's last byte picks its format (fuzz/fuzz_mesh.cpp).
"""
import math
import os
import sys


def drawing(pairs):
    return "".join(f"{code}\n{value}\n" for code, value in pairs).encode()


FACE = [(0, "3DFACE"), (8, "A"), (10, 0), (20, 0), (30, 0), (11, 1), (21, 0), (31, 0),
        (12, 1), (22, 1), (32, 0), (13, 0), (23, 1), (33, 0)]
ENTITIES = [(0, "SECTION"), (2, "ENTITIES")]
BLOCKS = [(0, "SECTION"), (2, "BLOCKS")]
END = [(0, "ENDSEC")]
EOF_ = [(0, "EOF")]


def array_insert(name, columns, rows, spacing):
    return [(0, "INSERT"), (2, name), (70, columns), (71, rows), (44, spacing), (45, spacing)]


def block(name):
    return [(0, "BLOCK"), (2, name), (10, 0), (20, 0), (30, 0)]


def instancing(depth):
    """A triangle's node named twice by each of `depth` nodes above it."""
    nodes = '{"mesh":0}' + "".join(f',{{"children":[{k},{k}]}}' for k in range(depth))
    return ('{"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[%d]}],"nodes":[%s],'
            '"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":36,'
            '"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],'
            '"bufferViews":[{"buffer":0,"byteLength":36}],'
            '"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",'
            '"min":[0,0,0],"max":[1,1,0]}]}' % (depth, nodes)).encode()


def main():
    corpus = sys.argv[1]
    pairs = b"g\xff\x00"  # the reading pair by pair
    drawings = {
        "empty-block-at-end": drawing(ENTITIES + FACE + array_insert("B", 46340, 46340, 1) + END + BLOCKS + block("B")),
        "endblk-only": drawing(BLOCKS + block("B") + [(0, "ENDBLK")] + END + ENTITIES + FACE +
                               array_insert("B", 32767, 32767, 1) + END + EOF_),
        "long-value": drawing(BLOCKS + block("B") + [(0, "LINE"), (1, "x" * 3000), (0, "ENDBLK")] + END + ENTITIES +
                              FACE + array_insert("B", 1000, 1000, 1) + END + EOF_),
        "many-faces": drawing(BLOCKS + block("B") + FACE + [(0, "ENDBLK")] + END + ENTITIES +
                              array_insert("B", 1000, 1000, 2) + END + EOF_),
    }
    os.makedirs(os.path.join(corpus, "dxf"), exist_ok=True)
    # Read pair by pair, where the placements are made; the default
    # reading's check reads them the same way (tests/e2e/adversarial_test.cpp).
    for name, text in drawings.items():
        with open(os.path.join(corpus, "dxf", f"adversarial-{name}"), "wb") as out:
            out.write(pairs + text)

    corners = 150
    star = [f"v {round(16000 * (1 if k % 2 == 0 else 0.5) * math.cos(2 * math.pi * k / corners))} "
            f"{round(16000 * (1 if k % 2 == 0 else 0.5) * math.sin(2 * math.pi * k / corners))} 0"
            for k in range(corners)]
    star.append("f " + " ".join(str(k + 1) for k in range(corners)))
    meshes = {
        "star.obj": ("\n".join(star) + "\n").encode(),  # '\n' picks OBJ
        "open-header.ply": b"ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nC",  # 'C' picks PLY
        # end_header hidden behind a NUL, an element inside a comment.
        "hidden-end.ply": b"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n\0end_header\n0\nC",
        "comment-element.ply": b"ply\nformat ascii 1.0\ncomment ab element vertex 1000000000\ncomment a\n"
                               b"element vertex 1\nproperty float x\nend_header\n0\nC",
        "instancing.gltf": instancing(20) + b"\t",  # '\t' picks glTF
    }
    os.makedirs(os.path.join(corpus, "mesh"), exist_ok=True)
    for name, data in meshes.items():
        with open(os.path.join(corpus, "mesh", "adversarial-" + name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
