"""Files through Morvanta on a Dask cluster, one task per file.

    from morvanta.batch import render
    results = render(["a.wav", "b.flac"], "wet", drive=0.6)

Without a client, an embedded distributed.LocalCluster of worker processes
(one per core, or workers=N) does the work; with one, its cluster does. Each
file renders as morvanta.render_file renders it, into output_dir under its
own name: the output appears only whole, a failed file leaves nothing
there (and a file already there as it was), and a task whose worker dies
runs again on another. The command line of the same is morvanta-batch.
"""

import argparse
import collections
import os
import sys
import uuid

from . import _engine

Result = collections.namedtuple("Result", "input output line error")
Result.__doc__ = """One file's outcome: line is morvanta-render's summary line, or error
the reason it failed (and line None)."""

_NAMES = ("drive", "lfo_rate", "lfo_depth", "lfo_offset", "gain", "oversample")


def _render_one(source, target, shown, block_size, preset, settings):
    line = _engine.render_file(source, target, block_size=block_size, preset=preset, **settings)
    return shown + line[len(target):]


def _outputs(inputs, output_dir):
    if not os.path.isdir(output_dir):
        raise ValueError(f"--output-dir {output_dir}: no such directory")
    outputs, seen = [], {}
    for source in inputs:
        name = os.path.basename(source)
        if name in seen:
            raise ValueError(f"{seen[name]} and {source} would both be rendered to {name}")
        seen[name] = source
        outputs.append(os.path.join(output_dir, name))
    return outputs


def _check(block_size, preset, settings):
    """What every task would refuse, refused once before any starts."""
    if isinstance(block_size, bool) or not isinstance(block_size, int) or not 1 <= block_size <= _engine.MAX_BLOCK_SIZE:
        raise ValueError(f"block size {block_size!r}: it must be from 1 to {_engine.MAX_BLOCK_SIZE}")
    effect = _engine.Effect.from_preset(preset) if preset is not None else _engine.Effect(44100)
    for name, value in settings.items():
        effect[name] = value


def render(inputs, output_dir, client=None, *, workers=None, block_size=512, preset=None, on_result=None,
           on_progress=None, **settings):
    """Renders each input into output_dir; returns a Result per input, in order.

    on_result, when given, is called with each Result in input order as soon
    as it and those before it are done; on_progress with (files done, files)
    whenever one is done. Settings are raw values by name, as
    Effect takes them, applied after the preset (a .fxp path). Bad settings,
    a bad preset or two inputs of one name raise before anything renders.
    """
    inputs = [os.fspath(source) for source in inputs]
    output_dir = os.fspath(output_dir)
    preset = None if preset is None else os.path.abspath(os.fspath(preset))
    _check(block_size, preset, settings)
    outputs = _outputs(inputs, output_dir)
    results = [None] * len(inputs)
    if not inputs:
        return results

    import distributed

    cluster = None
    if client is None:
        cluster = distributed.LocalCluster(n_workers=workers or os.cpu_count() or 1, threads_per_worker=1,
                                           processes=True, dashboard_address=None)
        client = distributed.Client(cluster)
    try:
        batch = uuid.uuid4().hex
        futures, indices = [], {}
        for index, (source, target) in enumerate(zip(inputs, outputs)):
            future = client.submit(_render_one, os.path.abspath(source), os.path.abspath(target), target,
                                   block_size, preset, settings, key=f"morvanta-render-{batch}-{index}",
                                   pure=False)
            futures.append(future)
            indices[future.key] = index
        reported = done = 0
        for future in distributed.as_completed(futures):
            index = indices[future.key]
            try:
                results[index] = Result(inputs[index], outputs[index], future.result(), None)
            except Exception as error:  # the file's failure, reported with the others' results
                reason = str(error) or type(error).__name__
                if inputs[index] not in reason:
                    reason = f"{inputs[index]}: {reason}"
                results[index] = Result(inputs[index], outputs[index], None, reason)
            done += 1
            if on_progress:
                on_progress(done, len(results))
            while reported < len(results) and results[reported] is not None:
                if on_result:
                    on_result(results[reported])
                reported += 1
    finally:
        if cluster is not None:
            client.close()
            cluster.close()
    return results



class _ProgressBar:
    """Files done out of all, on stderr when it is a terminal."""

    def __init__(self, total, shown):
        self.total, self.done, self.shown = total, 0, shown and total > 0

    def show(self, done, total):
        self.done, self.total = done, total
        self.draw()

    def draw(self):
        if self.shown:
            width = 30
            filled = width * self.done // self.total
            sys.stderr.write(f"\r[{'#' * filled}{' ' * (width - filled)}] {self.done}/{self.total} files")
            sys.stderr.flush()

    def clear(self):
        if self.shown:
            sys.stderr.write("\r" + " " * 60 + "\r")
            sys.stderr.flush()


def _setting(text):
    name, equals, value = text.rpartition("=")
    name = name.strip()
    if not equals or not name:
        raise argparse.ArgumentTypeError(f"{text}: expected NAME=VALUE")
    if name.isdigit() and int(name) < len(_NAMES):
        name = _NAMES[int(name)]
    try:
        number = float(value)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text}: '{value.strip()}' is not a number") from None
    if not (0.0 <= number <= 1.0):
        raise argparse.ArgumentTypeError(f"{text}: the value must be from 0 to 1")
    return name, number


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="morvanta-batch",
        description="Render audio files through Morvanta on a Dask cluster, one task per file: an embedded "
        "one of worker processes, or the cluster of --scheduler. Each output goes to DIR under its input's "
        "name and appears only complete; one line per file on stdout, failures on stderr. Exit status 0 when "
        "every file rendered, 1 when one failed, 2 for a wrong command line.")
    parser.add_argument("inputs", nargs="+", metavar="INPUT", help="audio files, mono or stereo")
    parser.add_argument("--output-dir", required=True, metavar="DIR",
                        help="where each output goes, under its input's name (the directory must exist)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="a running Dask scheduler, e.g. tcp://alpha:8786")
    parser.add_argument("--workers", type=int, metavar="N",
                        help="worker processes of the embedded cluster; default one per core")
    parser.add_argument("--preset", metavar="FILE", help="a Morvanta program file (.fxp), loaded first")
    parser.add_argument("--set", dest="settings", action="append", type=_setting, default=[],
                        metavar="NAME=VALUE", help="a parameter's raw value from 0 to 1; repeatable")
    parser.add_argument("--block", type=int, default=512, metavar="N", help="frames per block, 1 to 65536; default 512")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress bar")
    parser.add_argument("--version", action="version", version=f"morvanta-batch {_engine.__version__}")
    arguments = parser.parse_args(argv)
    if not 1 <= arguments.block <= _engine.MAX_BLOCK_SIZE:
        parser.error(f"--block {arguments.block}: it must be from 1 to {_engine.MAX_BLOCK_SIZE}")
    if arguments.workers is not None and arguments.workers < 1:
        parser.error(f"--workers {arguments.workers}: at least 1")
    return arguments


def main(argv=None):
    """morvanta-batch: exit status 0 when every file rendered, 1 when one failed, 2 for a wrong command line."""
    arguments = _arguments(argv)
    settings = dict(arguments.settings)
    progress = _ProgressBar(len(arguments.inputs), not arguments.quiet and sys.stderr.isatty())

    def on_result(result):
        progress.clear()
        if result.error is None:
            print(result.line, flush=True)
        else:
            print(f"morvanta-batch: {result.error}", file=sys.stderr, flush=True)
        progress.draw()

    client = None
    try:
        if arguments.scheduler:
            import distributed

            client = distributed.Client(arguments.scheduler)
        results = render(arguments.inputs, arguments.output_dir, client, workers=arguments.workers,
                         block_size=arguments.block, preset=arguments.preset, on_result=on_result,
                         on_progress=progress.show, **settings)
    except (ValueError, OSError, _engine.RenderError) as error:
        progress.clear()
        print(f"morvanta-batch: {error}", file=sys.stderr)
        return 1
    finally:
        if client is not None:
            client.close()
    progress.clear()
    return 0 if all(result.error is None for result in results) else 1


if __name__ == "__main__":
    sys.exit(main())
