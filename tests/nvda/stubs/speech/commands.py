"""Stand-in for NVDA's speech.commands: the commands the driver supports."""


class IndexCommand:
    def __init__(self, index):
        self.index = index


class CharacterModeCommand:
    def __init__(self, state):
        self.state = state


class BreakCommand:
    def __init__(self, time=0):
        self.time = time


class _Prosody:
    def __init__(self, offset=0, multiplier=1):
        self.offset = offset
        self.multiplier = multiplier


class PitchCommand(_Prosody):
    pass


class RateCommand(_Prosody):
    pass


class VolumeCommand(_Prosody):
    pass
