"""python -m parlanox.batch MANIFEST OUTPUT [options]: see parlanox.batch."""
import argparse
import sys

from .._errors import ParlanoxError
from .manifest import FLAGS, Defaults, BatchError, manifest_format
from .run import Options, run


def _rate(text):
    try:
        return min(max(int(text, 10), 20), 200)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not a whole number") from None


def _switch(text):
    value = {"on": True, "off": False}.get(text.lower())
    if value is None:
        raise argparse.ArgumentTypeError(f"{text!r} is neither on nor off")
    return value


def _positive(text):
    try:
        value = int(text, 10)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a whole number from 1")
    return value


def parser():
    p = argparse.ArgumentParser(
        prog="python -m parlanox.batch",
        description="Speaks every line of a manifest into its own WAV file. By default text is "
                    "prepared (numbers, money, dates, symbols and other scripts read as a "
                    "listener expects) and the pieces of a long line are joined smoothly; "
                    "--preparation off (or a row's preparation column) reads text as the "
                    "library does, and the flag exact_joins joins the pieces exactly. "
                    "Phoneme rows are never prepared.",
        epilog="Exit status: 0 every line done, 1 some line failed (see the result manifest), "
               "2 a bad command line, a manifest that cannot be read, an output folder "
               "with a link where the batch keeps its files, or a cluster whose workers "
               "cannot import parlanox.")
    p.add_argument("manifest", help="CSV with a header row, or JSON lines; - for standard input")
    p.add_argument("output", help="the folder the files go to (made when missing)")
    p.add_argument("--format", choices=("csv", "jsonl"),
                   help="the manifest's form (default: csv for a .csv file, else jsonl)")
    p.add_argument("--timings", action="store_true",
                   help="also write each line's events as ID.timings.jsonl")
    p.add_argument("--results", metavar="FILE",
                   help="the result manifest (default: OUTPUT/results.jsonl)")
    p.add_argument("-j", "--jobs", type=_positive,
                   help="worker processes (default: every core)")
    p.add_argument("--scheduler", metavar="ADDRESS",
                   help="run on the Dask cluster of this scheduler (tcp://host:port)")
    p.add_argument("--shared-folder", action="store_true",
                   help="with --scheduler: every worker sees OUTPUT at the same path and "
                        "writes the files itself (else they are sent back and written here)")
    p.add_argument("--slice", type=_positive, default=16, dest="slice_lines", metavar="N",
                   help="lines per task (default 16)")
    p.add_argument("-r", "--rate", type=_rate, help="rate for rows that give none (20..200)")
    p.add_argument("-p", "--pitch", type=_rate, help="pitch for rows that give none (20..200)")
    p.add_argument("--flags", default="",
                   help=f"flags for rows that give none: {', '.join(FLAGS)} (default: none, "
                        "so joins are smooth)")
    p.add_argument("--preparation", type=_switch, metavar="on|off",
                   help="text preparation for rows that say nothing of it (default: on)")
    p.add_argument("--no-progress", action="store_true", help="no progress bar")
    return p


def main(argv=None):
    arguments = parser().parse_args(argv)
    flags = tuple(f.strip().lower().replace("-", "_")
                  for f in arguments.flags.replace(",", " ").split())
    unknown = [f for f in flags if f not in FLAGS]
    if arguments.shared_folder and not arguments.scheduler:
        parser().error("--shared-folder goes with --scheduler")
    if unknown:
        parser().error(f"unknown flag(s) {', '.join(unknown)} (known: {', '.join(FLAGS)})")
    options = Options(
        manifest=arguments.manifest,
        form=manifest_format(arguments.manifest, arguments.format),
        folder=arguments.output, results=arguments.results, timings=arguments.timings,
        jobs=arguments.jobs, scheduler=arguments.scheduler,
        shared_folder=arguments.shared_folder, slice_lines=arguments.slice_lines,
        defaults=Defaults(arguments.rate, arguments.pitch, flags, arguments.preparation),
        progress=not arguments.no_progress)
    try:
        summary = run(options)
    except (BatchError, ParlanoxError, OSError) as error:
        print(f"parlanox.batch: {error}", file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        print("parlanox.batch: interrupted; a rerun resumes where this one stopped",
              file=sys.stderr)
        return 130
    print(f"{summary.written} written, {summary.unchanged} unchanged, {summary.failed} failed; "
          f"results in {summary.results}", file=sys.stderr)
    return 1 if summary.failed else 0


if __name__ == "__main__":
    sys.exit(main())
