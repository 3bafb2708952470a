#!/usr/bin/env python3
"""A second, deliberately plain reading of the converter, used by the tests
to check the real program's output on drawings whose result is too long to
work out by hand. It follows the rules step by step with no shortcuts and
knows nothing of the C++ sources.

Usage: facetor_reference.py INPUT OUTPUT_NAME [options as for facetor]
Writes the object file to standard output (bytes), or exits with status 1
and the message on standard error. RND placeholders are written as "###".
Only what the tests need is here: the options, both DXF readers, the PLG
reader, clean-up, ordering and the writer.
"""
import math
import sys


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def s16(v):
    v &= 0xFFFF
    return v - 65536 if v & 0x8000 else v


class Fatal(Exception):
    pass


FOLD = bytes(0 if b in (10, 13) else (b - 32 if 97 <= b <= 122 else b) for b in range(256))


class Text:
    def __init__(self, data):
        self.data = data
        # The text as the keyword search compares it: folded, line ends as NUL.
        self.folded = data.translate(FOLD)

    def at(self, i):
        if i >= len(self.data):
            return 0
        b = self.data[i]
        return 0 if b in (10, 13) else b


def fold(b):
    return b - 32 if 97 <= b <= 122 else b


def pack_digits(t, p):
    v = 0
    while t.at(p) >= 48:
        d = t.at(p) - 48
        if d >= 10:
            d -= 7
        v = ((v << 4) & 0xFFFFFFFF) | d
        v &= 0xFFFFFFFF
        p += 1
    return v


def packed(v, groups):
    return sum(((v >> (4 * k)) & 15) * 10 ** k for k in range(groups))


def parse_integer(t, p):
    return packed(pack_digits(t, p), 8)


def parse_short(t, p):
    return packed(pack_digits(t, p), 5)


def parse_fixed(t, p):
    neg = t.at(p) == 45
    if neg:
        p += 1
    i = parse_short(t, p)
    while 48 <= t.at(p) <= 57:
        p += 1
    value = (i << 16) & 0xFFFFFFFF
    if t.at(p) == 46:
        p += 1
        digits = ""
        while len(digits) < 5 and 48 <= t.at(p) <= 57:
            digits += chr(t.at(p))
            p += 1
        f = int((digits + "00000")[:5])
        value |= f * 65536 // 100000
        if value & 0xFF:
            m = value
            if m & 0x80000000:
                m = (-m) & 0xFFFFFFFF
            q = (m & 65535) * 100000 // 65536
            if q % 10:
                value = (value + 1) & 0xFFFFFFFF
    if neg:
        value = (-value) & 0xFFFFFFFF
    return s32(value)


def is_token(b):
    return b in (45, 46, 35) or 48 <= b <= 57 or b >= 65


def skip_to_token(t, p):
    while p < len(t.data) and not is_token(t.at(p)):
        p += 1
    return min(p, len(t.data))


def skip_token(t, p):
    p = skip_to_token(t, p)
    while p < len(t.data) and is_token(t.at(p)):
        p += 1
    return skip_to_token(t, p)


def find_keyword(t, kw, start, end):
    if start >= end:
        return None
    # Far from the end, the first folded occurrence followed by a byte below
    # '0' is the answer; near the end the search gives up by the rule below.
    key = kw.encode()
    c = t.folded.find(key, start)
    while c >= 0 and c + len(key) + 1 < end:
        if t.at(c + len(key)) < 48:
            return c
        c = t.folded.find(key, c + 1)
    c = start if c < 0 else c
    c = max(start, min(c, end - len(key) - 2))
    while True:
        k = 0
        while True:
            if k == len(kw):
                if t.at(c + k) < 48:
                    return c
                q = c + k
                break
            if ord(kw[k]) == fold(t.at(c + k)):
                k += 1
                continue
            q = c + k
            break
        if q + 1 >= end:
            return None
        c += 1


def plane_of(points, a, b, c):
    p0, p1, p2 = points[a], points[b], points[c]
    A = [s32(p1[i] - p0[i]) for i in range(3)]
    B = [s32(p2[i] - p0[i]) for i in range(3)]
    n = [s32(A[1] * B[2] - A[2] * B[1]), s32(A[2] * B[0] - A[0] * B[2]), s32(A[0] * B[1] - A[1] * B[0])]
    while any(x >= 32768 or x <= -32768 for x in n):
        n = [x >> 1 for x in n]
    length = math.isqrt(sum(x * x for x in n))
    if length == 0:
        return (0, 0, 0, 0)
    # Truncated toward zero.
    n = [(abs(x) * 1024 // length) * (1 if x >= 0 else -1) for x in n]
    d = s32(p0[0] * n[0] + p0[1] * n[1] + p0[2] * n[2]) >> 2
    return (n[0], n[1], n[2], d)


class Options:
    def __init__(self, args):
        # Arguments one by one: only the first character marks an option.
        self.values = {}
        self.flags = set()
        self.words = []
        for a in args:
            if a.startswith("-") or (a.startswith("/") and "/" not in a[1:]):
                if len(a) >= 2:
                    letter = a[1]
                    self.flags.add(letter.lower())
                    if len(a) > 2:
                        self.values.setdefault(letter, a[2:])
            else:
                self.words.append(a)


class Converter:
    def __init__(self, text, materials, options):
        self.t = Text(text)
        self.m = Text(materials)
        self.o = options
        self.points = [(0, 0, 0)]
        self.point_index = {}
        self.surfaces = []  # [layer, [corner point indices], plane]
        self.layers = []
        ov = options.values
        fx = lambda k, d: parse_fixed(Text(ov[k].encode()), 0) if k in ov else d
        ix = lambda k: parse_integer(Text(ov[k].encode()), 0) if k in ov else 0
        self.scale = fx("s", 65536)
        self.pre = (fx("x", 0), fx("y", 0), fx("z", 0))
        self.post = (ix("u"), ix("v"), ix("w"))
        self.selective = "l" in options.flags
        self.negate = "q" in options.flags

    def transform(self, value, pre, post):
        t = s32(value + pre)
        r = (t * self.scale + (1 << 31)) >> 32
        return s32(s16(r) + post)

    def point(self, x, y, z):
        if (x, y, z) == (0, 0, 0):
            return 0
        known = self.point_index.get((x, y, z))
        if known is not None:
            return known
        if len(self.points) >= 3000:
            raise Fatal("Error:Too Many Points in File!")
        self.points.append((x, y, z))
        self.point_index[(x, y, z)] = len(self.points) - 1
        return len(self.points) - 1

    def drawing_point(self, x, y, z):
        mx = self.transform(x, self.pre[0], self.post[0])
        mz = self.transform(y, self.pre[1], self.post[2])
        my = self.transform(z, self.pre[2], self.post[1])
        if not self.negate:
            my = s32(-my)
        return self.point(mx, my, mz)

    def layer(self, p):
        e = p
        while self.t.at(e) >= 48:
            e += 1
        name = self.t.data[p:e]
        if name in self.layers:
            return self.layers.index(name)
        self.layers.append(name)
        return len(self.layers) - 1

    def material(self, n):
        """(text, found)"""
        default = (b"0,shade,0,colour,0", False)
        m = self.m
        if not m.data:
            return default
        name = self.layers[n]
        p = 0
        while True:
            p = skip_to_token(m, p)
            if p >= len(m.data):
                return default
            k = 0
            while k < len(name) and fold(name[k]) == fold(m.at(p + k)):
                k += 1
            stop = p + k
            q = m.at(stop)
            if k == len(name) and (q < 48 or 0x3A <= q <= 0x40):
                b = skip_to_token(m, stop)
                if b >= len(m.data):
                    return (b"0,shade,0,colour,0", True)
                e = b
                while m.at(e) != 0:
                    e += 1
                return (m.data[b:e], True)
            e = stop
            while e < len(m.data) and m.at(e) != 0:
                e += 1
            if e >= len(m.data):
                return default
            p = e

    def skipped(self, layer):
        return self.selective and not self.material(layer)[1]

    def add(self, layer, corners, plane):
        edges = sum(len(s[1]) for s in self.surfaces)
        if edges + len(corners) > 4000 or len(self.surfaces) >= 3000:
            raise Fatal("Error:Too Many Surfaces in File!")
        self.surfaces.append([layer, list(corners), plane])

    def read_value(self, code, end=None):
        f = find_keyword(self.t, code, self.cursor, len(self.t.data) if end is None else end)
        if f is None:
            return None
        self.cursor = skip_token(self.t, f)
        v = parse_fixed(self.t, self.cursor)
        self.cursor = skip_token(self.t, self.cursor)
        return v

    def need(self, code):
        v = self.read_value(code)
        if v is None:
            raise Fatal("Dont Know How To Handle Parts Of This DXF!")
        return v

    def faces(self):
        t = self.t
        end = len(t.data)
        self.cursor = 0
        while True:
            e = find_keyword(t, "3DFACE", self.cursor, end)
            if e is None:
                return
            l8 = find_keyword(t, "8", e, end)
            if l8 is None:
                return
            self.cursor = skip_token(t, l8)
            layer = self.layer(self.cursor)
            if self.skipped(layer):
                continue
            p = []
            for k in "0123":
                x = self.need("1" + k)
                y = self.need("2" + k)
                z = self.need("3" + k)
                p.append(self.drawing_point(x, y, z))
            if p[0] == p[2]:
                self.add(layer, [p[0]], (0, 0, 0, 0))
            elif p[3] == p[0] or p[3] == p[2]:
                self.add(layer, p[:3], plane_of(self.points, p[0], p[1], p[2]))
            else:
                self.add(layer, p, plane_of(self.points, p[0], p[1], p[2]))

    def bound(self, start):
        end = len(self.t.data)
        a = find_keyword(self.t, "VERTEX", start, end)
        b = find_keyword(self.t, "SEQEND", start, end)
        return min(x for x in (a, b, end) if x is not None)

    def meshes(self):
        t = self.t
        end = len(t.data)
        bad = Fatal("Dont Know How To Handle Parts Of This DXF!")
        self.cursor = 0
        while True:
            e = find_keyword(t, "POLYLINE", self.cursor, end)
            if e is None:
                return
            l8 = find_keyword(t, "8", e, end)
            if l8 is None:
                return
            self.cursor = skip_token(t, l8)
            layer = self.layer(self.cursor)
            if self.skipped(layer):
                continue
            h = skip_token(t, self.cursor)
            f = find_keyword(t, "70", h, end)
            if f is None:
                raise bad
            if parse_short(t, skip_token(t, f)) != 64:
                continue
            f = find_keyword(t, "71", h, end)
            if f is None:
                raise bad
            count = parse_integer(t, skip_token(t, f))
            f = find_keyword(t, "72", h, end)
            if f is None:
                raise bad
            self.cursor = skip_token(t, f)
            faces = parse_integer(t, self.cursor)
            if count > 2999:
                raise bad
            vl = [0] * 3000
            for i in range(1, count + 1):
                v = find_keyword(t, "VERTEX", self.cursor, end)
                if v is None:
                    raise bad
                self.cursor = v
                x = self.need("10")
                y = self.need("20")
                z = self.need("30")
                vl[i] = self.drawing_point(x, y, z)

            def num(v):
                return s16(v >> 16)

            def point(n):
                if n == 0 or n > count:
                    raise bad
                return vl[n]

            for _ in range(faces):
                if find_keyword(t, "VERTEX", self.cursor, end) is None:
                    raise bad
                first = abs(num(self.need("71")))
                ring = [point(first)]
                four = False

                def corner(n):
                    if abs(n) == 0 or abs(n) == first:
                        return False
                    ring.append(point(abs(n)))
                    return True

                while True:
                    n = num(self.need("72"))
                    if not corner(n) or n < 0:
                        break
                    v = self.read_value("73", self.bound(self.cursor))
                    if v is None:
                        break
                    n = num(v)
                    if not corner(n) or n < 0:
                        break
                    v = self.read_value("74", self.bound(self.cursor))
                    if v is None:
                        break
                    four = True
                    n = num(v)
                    while corner(n) and n < 0:
                        rec = find_keyword(t, "VERTEX", self.cursor, end)
                        if rec is None:
                            raise bad
                        v = self.read_value("73", self.bound(rec + 1))
                        if v is None:
                            raise bad
                        n = num(v)
                    break
                plane = plane_of(self.points, ring[0], ring[1], ring[2]) if four and len(ring) >= 3 else (0, 0, 0, 0)
                self.add(layer, ring, plane)

    def plg(self):
        t = self.t
        bad = Fatal("Error:Bad .PLG File!")

        def need(p):
            if p >= len(t.data):
                raise bad
            return p

        p = skip_to_token(t, 0)
        while t.at(p) > 57:
            p = skip_token(t, p)
        count = parse_integer(t, need(p))
        p = skip_token(t, p)
        polygons = parse_integer(t, need(p))
        c = skip_token(t, p)
        if count > 3000:
            raise bad
        vl = []
        for _ in range(count):
            v = []
            for _ in range(3):
                v.append(parse_fixed(t, need(c)))
                c = skip_token(t, c)
            x = self.transform(v[0], self.pre[0], self.post[0])
            y = self.transform(v[1], self.pre[1], self.post[1])
            if not self.negate:
                y = s32(-y)
            z = self.transform(v[2], self.pre[2], self.post[2])
            vl.append(self.point(x, y, z))
        for _ in range(polygons):
            layer = self.layer(need(c))
            c = skip_token(t, c)
            n = parse_integer(t, need(c))
            if n == 0:
                raise bad
            c = skip_token(t, c)
            f = parse_integer(t, need(c))
            if f >= count:
                raise bad
            ring = [vl[f]]
            closed = False
            for _ in range(n - 1):
                c = skip_token(t, c)
                need(c)
                if closed:
                    continue
                v = parse_integer(t, c)
                if v == f:
                    closed = True
                    continue
                if v >= count:
                    raise bad
                ring.append(vl[v])
            c = skip_token(t, c)
            plane = plane_of(self.points, ring[0], ring[1], ring[2]) if n > 2 and len(ring) >= 3 else (0, 0, 0, 0)
            self.add(layer, ring, plane)
            if self.skipped(layer):
                self.surfaces.pop()

    def finish(self):
        # Clean-up: unused points go, the rest keep their order.
        used = sorted({p for s in self.surfaces for p in s[1]} - {0})
        renumber = {0: 0}
        for i, p in enumerate(used):
            renumber[p] = i + 1
        self.points = [(0, 0, 0)] + [self.points[p] for p in used]
        for s in self.surfaces:
            s[1] = [renumber[p] for p in s[1]]
        if "i" not in self.o.flags:
            for s in self.surfaces:
                s[2] = s[2][:3] + (0,)
        sort = "i" in self.o.flags or "b" not in self.o.flags
        order = list(range(len(self.surfaces)))
        if sort and len(order) >= 2:
            key = lambda k: (self.surfaces[k][2][3], self.surfaces[k][2][2], self.surfaces[k][2][1], self.surfaces[k][2][0])
            for i in range(len(order) - 1):
                for j in range(i + 1, len(order)):
                    if key(order[j]) > key(order[i]):
                        order[i], order[j] = order[j], order[i]
        self.surfaces = [self.surfaces[k] for k in order]

    def write(self, output_name):
        base = output_name
        for sep in "/\\:":
            base = base.split(sep)[-1] if sep in base else base
        head8 = base[:8]
        if "." in head8:
            name, k = head8[: head8.index(".")], head8.index(".") + 1
        else:
            name, k = base[:7], 8
        sp = " " * (11 - k)
        ind = " " * 11
        out = []
        out.append(";FACETOR Converter V0.4 - This conversion conforms to version POLYKIT35")
        out.append("")
        out.append("h" + name + sp + "dd -1")
        out.append(ind + "dd offset o" + name + " - offset $ - 4")
        out.append("")
        out.append("o%s%sdw %d,%d" % (name, sp, (len(self.points) - 1) & 0xFFFF, len(self.surfaces) & 0xFFFF))
        out.append(ind + "dw 25 dup (0)")
        out.append("")
        f6 = lambda v: ("%d" % s16(v)).rjust(6)
        for n, p in enumerate(self.points[1:], 1):
            out.append(ind + "dw %s,%s,%s  ; point %d" % (f6(p[0]), f6(p[1]), f6(p[2]), n))
        out.append("")
        lines = [x.encode() for x in out]
        normals = "n" in self.o.flags
        for layer, ring, plane in self.surfaces:
            m = self.material(layer)[0]
            up = bytes(fold(b) for b in m)
            short = len(ring) <= 2
            if short and (b"SHADE" in up or b"GLOW" in up):
                m = b"0,0,0,colour,0"
            head, _, tail = m.partition(b":")
            uh = bytes(fold(b) for b in head)
            res = b""
            i = 0
            while i < len(head):
                if uh[i:i + 3] == b"RND":
                    res += b"###"
                    i += 3
                else:
                    res += head[i:i + 1]
                    i += 1
            rec = ind.encode() + b"dw " + res + b","
            if b"MAP" in uh:
                rec += str(ring[0]).encode()
            else:
                rec += ",".join(str(x) for x in ring + [ring[0]]).encode()
                if (b"SHADE" in uh or b"GLOW" in uh) and not short:
                    if normals:
                        rec += (",%d,%d,%d" % (s16(plane[0] >> 2), s16(plane[1] >> 2), s16(plane[2] >> 2))).encode()
                    else:
                        rec += b",0,0,0"
            rec += tail
            lines.append(rec)
        lines.append(b"")
        return b"".join(x + b"\r\n" for x in lines)


def main(argv):
    options = Options(argv[1:])
    inp, outname = options.words[0], options.words[1]
    data = open(inp, "rb").read()
    materials = open(options.values["m"], "rb").read() if "m" in options.values else b""
    c = Converter(data, materials, options)
    try:
        base = inp.split("/")[-1]
        dot = base.find(".")
        if dot >= 0 and base[dot + 1:dot + 4].upper() == "PLG":
            c.plg()
            if not c.surfaces:
                raise Fatal("Error:Nothing to do in .PLG!")
        else:
            c.faces()
            c.meshes()
            if not c.surfaces:
                raise Fatal("Error:No 3DFACEs or PFACEs Found in DXF!")
        c.finish()
    except Fatal as error:
        sys.stderr.write(str(error) + "\n")
        return 1
    sys.stdout.buffer.write(c.write(outname))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
