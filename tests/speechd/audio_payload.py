"""The 705 AUDIO payload's escaping undone, as Speech Dispatcher reads it:
0x7D followed by a byte stands for that byte with bit 5 flipped."""


def unescape(payload):
    decoded, i = bytearray(), 0
    while i < len(payload):
        if payload[i] == 0x7D and i + 1 < len(payload):
            decoded.append(payload[i + 1] ^ 0x20)
            i += 2
        else:
            decoded.append(payload[i])
            i += 1
    return bytes(decoded)
