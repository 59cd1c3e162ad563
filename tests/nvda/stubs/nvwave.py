"""Stand-in for NVDA's nvwave: a WavePlayer that plays at once, recording
the audio it is fed in synthDriverHandler.LOG and calling onDone as that
audio has played. ON_FEED, when set, runs after each feed (to cancel in
the middle of speech)."""
import synthDriverHandler

ON_FEED = None


class WavePlayer:
    def __init__(self, channels, samplesPerSec, bitsPerSample, **kwargs):
        assert (channels, samplesPerSec, bitsPerSample) == (1, 22050, 16)
        self.stops = 0
        self.paused = None

    def feed(self, data, size=None, onDone=None):
        synthDriverHandler.LOG.append(("audio", bytes(data)))
        if onDone is not None:
            onDone()
        if ON_FEED is not None:
            ON_FEED()

    def idle(self):
        pass

    def stop(self):
        self.stops += 1

    def pause(self, switch):
        self.paused = switch

    def close(self):
        pass
