"""Stand-in for NVDA's synthDriverHandler: the base driver with its
settings properties, and the two notifications, which record what they are
told in LOG."""
LOG = []


class _Notification:
    def __init__(self, name):
        self.name = name

    def notify(self, **kwargs):
        LOG.append((self.name, kwargs.get("index")))


synthIndexReached = _Notification("index")
synthDoneSpeaking = _Notification("done")


class _Setting:
    def __init__(self, name):
        self.id = name


def _auto(name):
    # NVDA's drivers are AutoPropertyObjects: x reads _get_x, writes _set_x.
    return property(lambda self: getattr(self, "_get_" + name)(),
                    lambda self, value: getattr(self, "_set_" + name)(value))


class SynthDriver:
    rate = _auto("rate")
    pitch = _auto("pitch")
    volume = _auto("volume")

    @staticmethod
    def RateSetting():
        return _Setting("rate")

    @staticmethod
    def PitchSetting():
        return _Setting("pitch")

    @staticmethod
    def VolumeSetting():
        return _Setting("volume")
