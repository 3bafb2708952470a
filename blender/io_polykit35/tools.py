"""Finding facetor and faceview, and running them: what the add-on asks of
the programs, apart from Blender."""

import contextlib
import os
import shutil
import subprocess
import tempfile


class Run:
    def __init__(self, status, out, err):
        self.status = status
        self.out = out
        self.err = err


def find_program(name, setting):
    """The program the setting names (a file), else the one on the PATH."""
    if setting:
        path = os.path.abspath(os.path.expanduser(setting))
        return path if os.path.isfile(path) and os.access(path, os.X_OK) else None
    return shutil.which(name)


def not_found(name):
    return (f"{name} was not found: install it (its folder on the PATH), or name the program in the "
            f"add-on's preferences (Edit > Preferences > Add-ons > POLYKIT35)")


def failure(name, run):
    """The message a failed run ends with (the first line of its console
    text after the layers, where facetor prints it before its usage), and
    the reasons on standard error."""
    out = [line.strip() for line in run.out.splitlines() if line.strip()]
    message = [line for line in out if line.startswith("Error") or line.endswith("!")][:1]
    reasons = [line.strip() for line in run.err.splitlines() if line.strip().startswith(name + ":")]
    return f"{name} failed (exit {run.status}): " + " ".join(message + reasons or out[-1:])


def run(arguments):
    """The program's exit status, standard output and standard error; its
    console text is 8-bit, read as Latin-1 so that every byte shows."""
    done = subprocess.run(arguments, stdin=subprocess.DEVNULL, capture_output=True)
    return Run(done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1"))


@contextlib.contextmanager
def scratch_folder():
    folder = tempfile.mkdtemp(prefix="polykit35-")
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def decimal(value):
    """A plain decimal, as facetor's decimal options are written (no exponent)."""
    text = f"{value:.6f}".rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def facetor_options(size=0, scale=1.0, reduce=False, reduce_target=0, materials="", keep_listed_layers=False,
                    normals=False, order=True, name=""):
    """facetor's options for the export panel's settings, in its own terms."""
    options = []
    if size > 0:
        options.append(f"-f{size}")
    elif scale != 1.0:
        options.append("-s" + decimal(scale))
    if reduce:
        options.append(f"-r{reduce_target}" if reduce_target > 0 else "-r")
    if materials:
        options.append("-m" + materials)
    if keep_listed_layers:
        options.append("-l")
    if normals:
        options.append("-n")
    if not order:
        options.append("-b")
    if name:
        options.append("-o" + name)
    return options
