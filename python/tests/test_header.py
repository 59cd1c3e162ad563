"""The binding's numbers against the C headers they are copied from.

ctypes cannot read a header, so the sample rate and the reader's setting,
result and event numbers are written out in the binding; this keeps them
from drifting when a header changes one.
"""
import os
import re
import unittest

import parlanox
from parlanox import _reader

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENGINE_HEADER = os.path.join(SOURCE_DIR, "include", "parlanox.h")
READER_HEADER = os.path.join(SOURCE_DIR, "include", "parlanox_reader.h")


def header_numbers(path):
    """Every `#define PARLANOX_... <integer>` of a header, by name."""
    with open(path, encoding="utf-8") as header:
        return {name: int(value) for name, value in
                re.findall(r"^#\s*define\s+(PARLANOX_\w+)\s+(-?\d+)\s*$", header.read(), re.M)}


@unittest.skipUnless(os.path.exists(ENGINE_HEADER), "the engine's header is not beside the binding")
class EngineHeaderTest(unittest.TestCase):
    def test_the_sample_rate_is_the_headers(self):
        self.assertEqual(header_numbers(ENGINE_HEADER)["PARLANOX_SAMPLE_RATE"], parlanox.SAMPLE_RATE)


@unittest.skipUnless(os.path.exists(READER_HEADER), "the reader's header is not beside the binding")
class HeaderNumbersTest(unittest.TestCase):
    def setUp(self):
        self.numbers = header_numbers(READER_HEADER)

    def test_every_setting_has_the_headers_number(self):
        for name, number in _reader.READER_SETTINGS.items():
            with self.subTest(name=name):
                self.assertEqual(self.numbers.get(f"PARLANOX_READER_{name.upper()}"), number)

    def test_results_and_event_types_match(self):
        self.assertEqual(self.numbers["PARLANOX_READER_STOPPED"], _reader._STOPPED)
        for number, name in _reader._EVENT_TYPES.items():
            with self.subTest(event=name):
                self.assertEqual(self.numbers.get(f"PARLANOX_EVENT_{name.upper()}"), number)


if __name__ == "__main__":
    unittest.main()
