"""Voice.stream: chunks with their events as they are made, fed line by line,
and a reader that stops and is freed when the consumer stops."""
import unittest

import parlanox

from .support import ReaderSpy, make_book, reader_threads, samples_digest


class StreamTest(unittest.TestCase):
    def setUp(self):
        self.voice = parlanox.Voice()
        self.addCleanup(self.voice.close)

    def test_a_generator_of_lines_speaks_as_the_joined_text(self):
        lines = make_book(2000).splitlines()
        joined = "\n".join(lines) + "\n"
        taken = []

        def source():
            for line in lines:
                taken.append(line)
                yield line

        first_chunk_after = None
        chunks = []
        for chunk in self.voice.stream(source()):
            if first_chunk_after is None:
                first_chunk_after = len(taken)
            chunks.append(chunk)
        # Fed as it yields: speech came out long before the last line was taken.
        self.assertLess(first_chunk_after, len(lines) // 2)
        whole = list(self.voice.stream(joined))
        self.assertEqual(samples_digest(c.samples for c in chunks),
                         samples_digest(self.voice.speak(joined)))
        self.assertEqual([c.events for c in chunks], [c.events for c in whole])

    def test_flush_speaks_each_line_before_the_next_is_taken(self):
        lines = ["Hello there, how are you", "today? I am well."]
        for flush, texts_before_second in ((True, ["Hello there, how are you\n"]), (False, [])):
            with self.subTest(flush=flush):
                seen, before = [], None

                def source():
                    nonlocal before
                    yield lines[0]
                    before = list(seen)
                    yield lines[1]

                for chunk in self.voice.stream(source(), flush=flush):
                    seen.append(chunk.text)
                self.assertEqual(before, texts_before_second)

    def test_events_name_their_text_and_phonemes(self):
        text = "Café au lait, please.\nThank you."
        data = text.encode("utf-8")
        chunks = list(self.voice.stream(text))
        events = [e for c in chunks for e in c.events]
        self.assertEqual([e.text for e in events if e.type == "word"],
                         ["Café", "au", "lait", "please", "Thank", "you"])
        self.assertEqual([e.type for e in events if e.type != "phoneme"],
                         ["sentence", "word", "word", "word", "word", "sentence", "word", "word"])
        for chunk in chunks:
            end = chunk.first_sample + chunk.length_samples
            for e in chunk.events:
                self.assertTrue(chunk.first_sample <= e.sample <= end)
                self.assertEqual(e.seconds, e.sample / parlanox.SAMPLE_RATE)
                if e.type == "phoneme":
                    self.assertEqual((e.offset, e.length, e.text), (-1, 0, ""))
                    self.assertTrue(e.phoneme)
                    self.assertTrue(0 <= e.viseme < 22)
                else:
                    # Offsets count bytes of the UTF-8 input.
                    self.assertEqual(data[e.offset:e.offset + e.length].decode("utf-8"), e.text)
                    self.assertEqual((e.phoneme, e.stress, e.viseme), ("", 0, 0))
        phonemes = [(e.phoneme, e.stress) for e in events if e.type == "phoneme"]
        self.assertIn(("EY", 1), phonemes)  # the stressed vowel of "Café"

    def test_stopping_early_stops_the_reader_and_frees_it(self):
        book = make_book(20000)

        def by_break(chunks):
            for _ in chunks:
                break

        ways = {
            "break": by_break,
            "close": lambda chunks: (next(chunks), chunks.close()),
            "drop": lambda chunks: next(chunks),
        }
        for threads in (None, 4):
            for way, stop in ways.items():
                with self.subTest(way=way, threads=threads):
                    spy = ReaderSpy(self)
                    # The whole book is one push: stopping ends that push
                    # from inside its callback.
                    stop(self.voice.stream(book, threads=threads))
                    self.assertTrue(spy.all_freed())
                    self.assertEqual(len(spy.created), 1)
                    # One chunk taken, at most one waiting and one in the making.
                    self.assertLessEqual(spy.chunks, 3)
                    self.assertEqual(reader_threads(), [])

    def test_stopping_between_lines_takes_no_more_lines(self):
        spy = ReaderSpy(self)
        taken = []

        def source():
            for n in range(1000):
                taken.append(n)
                yield f"Line number {n}."

        chunks = self.voice.stream(source(), flush=True)
        for chunk in chunks:
            if chunk.text.startswith("Line number 3."):
                break
        chunks.close()
        self.assertEqual(taken, [0, 1, 2, 3])
        self.assertTrue(spy.all_freed())
        self.assertEqual(reader_threads(), [])

    def test_a_failing_source_is_raised_and_the_reader_freed(self):
        spy = ReaderSpy(self)

        def source():
            yield "A first line."
            raise KeyError("the source broke")

        with self.assertRaisesRegex(KeyError, "the source broke"):
            list(self.voice.stream(source()))
        self.assertTrue(spy.all_freed())
        self.assertEqual(reader_threads(), [])

    def test_bad_items_are_refused(self):
        cases = [(["fine", 42], TypeError), (["fine", "nul\0inside"], ValueError)]
        for items, error in cases:
            with self.subTest(items=items):
                with self.assertRaises(error):
                    list(self.voice.stream(items))
        self.assertEqual(reader_threads(), [])

    def test_nothing_to_say_gives_no_chunks(self):
        self.assertEqual(list(self.voice.stream("   ")), [])
        self.assertEqual(list(self.voice.stream([])), [])


if __name__ == "__main__":
    unittest.main()
