#!/usr/bin/env python3
"""usage: same-samples.py EXPECTED.wav HOST.wav

Exits 0 when the two 32-bit float WAV files hold the same samples bit for
bit, except that a -0.0 expected may be +0.0 in HOST (Qtractor's bus sum
turns -0 into +0); otherwise prints how many samples differ, and the first
ones, and exits 1.
"""
import struct
import sys

NEGATIVE_ZERO = 0x80000000


def samples(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[0:4] != b'RIFF' or data[8:12] != b'WAVE':
        sys.exit(f'{path}: not a WAV file')
    pos = 12
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if cid == b'data':
            body = data[pos + 8:pos + 8 + size]
            return struct.unpack('<%dI' % (len(body) // 4), body[:len(body) // 4 * 4])
        pos += 8 + size + (size & 1)
    sys.exit(f'{path}: no data chunk')


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    expected, host = samples(sys.argv[1]), samples(sys.argv[2])
    if len(expected) != len(host):
        print(f'{len(expected)} samples expected, {len(host)} in {sys.argv[2]}')
        return 1
    differ = [i for i, (e, h) in enumerate(zip(expected, host)) if e != h and not (e == NEGATIVE_ZERO and h == 0)]
    zeros = sum(1 for e, h in zip(expected, host) if e == NEGATIVE_ZERO and h == 0)
    if differ:
        shown = ', '.join(f'#{i}: {expected[i]:08x} vs {host[i]:08x}' for i in differ[:5])
        print(f'{len(differ)} of {len(expected)} samples differ ({shown})')
        return 1
    print(f'{len(expected)} samples the same ({zeros} -0 as +0)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
