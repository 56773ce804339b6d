#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/ (run from this folder)."""
import os


def frame_body(cmd, addr, payload):
    """Packet text of a frame: address, command, groups, check characters."""
    out = [0x61 + addr & 0xFF, ord(cmd)]
    for off in range(0, len(payload), 3):
        b = list(payload[off:off + 3]) + [0, 0]
        b0, b1, b2 = b[0], b[1], b[2]
        out += [(b0 >> 2) + 61, (((b0 & 3) << 4) | (b1 >> 4)) + 61,
                (((b1 & 15) << 2) | (b2 >> 6)) + 61, (b2 & 63) + 61]
    s = (0x23 + sum(out)) % 4096
    out += [s // 64 + 61, s % 64 + 61]
    return bytes(out)


def frame(cmd, addr, payload):
    return b'#' + frame_body(cmd, addr, payload) + b'\r'


def chunked(stream, gap_class=1):
    """The fuzz_frames input format: control byte, then up to 64 bytes."""
    out = b''
    for i in range(0, len(stream), 64):
        piece = stream[i:i + 64]
        out += bytes([(gap_class << 6) | (len(piece) - 1)]) + piece
    return out


def write(target, name, data):
    os.makedirs(f'corpus/{target}', exist_ok=True)
    with open(f'corpus/{target}/{name}', 'wb') as f:
        f.write(data)


record = bytes([1, 0]) + b''.join(((v * 37) & 0xFFFF).to_bytes(2, 'little', signed=False)
                                  for v in range(32))
write('fuzz_frames', 'handshake', chunked(frame('G', 0, b'\0') + frame('V', 0, bytes([0, 70, 6]))
                                          + frame('D', 0, record) + frame('0', 0, b'--= Flugkreisel  =--')))
write('fuzz_frames', 'incompatible', chunked(frame('G', 0, b'\0') + frame('V', 0, bytes([0, 69, 5]))))
write('fuzz_frames', 'display', chunked(b''.join(frame(str(n), 3, bytes(range(0xDF, 0xF3)))
                                                for n in range(4)) + frame('I', 0, b'\1')))
write('fuzz_frames', 'settings', chunked(frame('4', 0, bytes(range(18))) + frame('P', 0, bytes(65))
                                         + frame('L', 0, bytes(range(65)))))
write('fuzz_frames', 'noise', chunked(b'#aD==\r#\x80\xc1xx\r' + frame('D', 0, record[:3]) + b'#' * 5
                                      + b'x' * 201 + b'\r', 0))
write('fuzz_frames', 'long', chunked(b'#' + frame_body('D', 0, bytes(147)) + b'\r'
                                     + b'#' + frame_body('D', 0, bytes(150)) + b'\r', 2))

# fuzz_bootloader: set-up, then one answer record per write of the tool.
def rec(answer=b'', delay=0):
    return bytes([(delay << 6) | len(answer)]) + answer


image = bytes((k * 7 + 3) & 0xFF for k in range(512))
connect = rec() + rec() + rec(b'FKBL') + rec(b't\0') + rec() + rec(b'\r') + rec(b'12') + rec(b'Y\x00\x20')
flash = rec(b'\r') + rec(b'\r') + rec() + rec(b'\r') + rec() + rec(b'\r')
verify = rec(b'\r') + rec(image[0:32]) + rec(image[32:64])
write('fuzz_bootloader', 'update', bytes([16, 0]) + connect + flash + verify)
write('fuzz_bootloader', 'no_verify', bytes([16, 2]) + connect + flash)
write('fuzz_bootloader', 'eeprom', bytes([0, 1]) + connect + rec() + rec())
write('fuzz_bootloader', 'foreign', bytes([16, 0]) + rec() + rec() + rec(b'AVRSCHX'))
write('fuzz_bootloader', 'late_ack', bytes([16, 0]) + connect + rec(b'\r', 3) + rec(b'\r', 2))
write('fuzz_bootloader', 'write_fails', bytes([16, 0]) + connect + rec(b'\r') + bytes([0xFF]))
write('fuzz_bootloader', 'block_size_0', bytes([16, 0]) + connect[:-4] + rec(b'Y\x00\x00'))

write('fuzz_terminal', 'colours', b'\x10\x1b[31mrot\x1b[0m \x1b[1;32mgruen\x1b[44m blau\r\n\x1b[2J\x1b[H')
write('fuzz_terminal', 'cursor', b'\x05\x1b[10;70Hx\x1b[5A\x1b[3C\x1b[s\x1b[u\x1b[K\x1b[1J\x1b[r\x1b[3;20r\n\n\x1bM')
write('fuzz_terminal', 'scroll', b'\x80' + b''.join(b'line %d\r\n' % i for i in range(60)))
write('fuzz_terminal', 'wrap', b'\x00' + b'x' * 200 + b'\t\tend\x08\x08\x07')
write('fuzz_terminal', 'high', b'\x03' + bytes(range(0x80, 0x100)) + b'\x1b]0;title\x07\x1bc')

hexfiles = {
    'simple': b':0300100011223387\r\n:00000001FF\r\n',
    'segment': b':020000021000EC\n:0400000001020304F2\n:00000001FF\n',
    'after_eof': b':00000001FF\r\n:02000000AABB99\r\n',
    'bad_checksum': b':0300000011223300\r\n',
    'type03': b':0400000300003800C1\r\n:0100000055AA\r\n',
    'top_of_image': b':020000021000EC\n:1000F000000102030405060708090A0B0C0D0E0F08\n',
    'past_image': b':020000024000BA\n:01000000AA55\n',
    'short': b':10000000\n',
    'no_colon': b'\n',
}
for name, text in hexfiles.items():
    write('fuzz_hex', name, text)

write('fuzz_hcx', 'base64', b'\x08keystrngSGVsbG8gV2VsdA==\r\nQUJD\r\n')
write('fuzz_hcx', 'hex', b'\x00' + hexfiles['simple'])
write('fuzz_hcx', 'odd', b'\x48' + bytes(range(256)))

write('fuzz_legend', 'crlf', b''.join(b'Kanal %d\r\n' % i for i in range(32)))
write('fuzz_legend', 'gaps', b'Nick\n\nRoll\r\n\r\nGas\n')
write('fuzz_legend', 'cp1252', b'H\xf6he\r\n\x80uro\r\n\x81\x8d\x8f\x90\x9d\r\n\xff')
write('fuzz_legend', 'long', b'\n'.join(b'n%d' % i for i in range(40)))

write('fuzz_cli', 'encode', b'--encode-hcx\nfw.hex\nout.hcx')
write('fuzz_cli', 'encode_self', b'--encode-hcx\nfw.hex\nfw.hex')
write('fuzz_cli', 'flash_sim', b'--flash\nfw.hex\n--port\nSIM')
write('fuzz_cli', 'flash_hcx', b'--flash\nfw.hcx\n--port\nttyUSB0\n--no-verify')
write('fuzz_cli', 'eeprom', b'--init-eeprom\n--port\nSIM')
write('fuzz_cli', 'usage', b'--flash\n--port')
write('fuzz_cli', 'both', b'--flash\nfw.hex\n--init-eeprom\n--port\nx')
