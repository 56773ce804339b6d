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
write('fuzz_bootloader', 'block_size_odd', bytes([16, 0]) + connect[:-4] + rec(b'Y\x00\x21'))
write('fuzz_bootloader', 'eeprom_done', bytes([0, 1]) + connect + rec(b'\r') + rec() + rec(b'\r')
      + rec(b'\r') + rec(b'\xff' * 4))
write('fuzz_bootloader', 'erase_slow', bytes([16, 2]) + connect + rec(b'\r', 3) + flash[2:])
write('fuzz_bootloader', 'ack_not_cr', bytes([16, 2]) + connect + rec(b'\n'))
write('fuzz_bootloader', 'verify_differs', bytes([16, 0]) + connect + flash + rec(b'\r')
      + rec(image[0:32]) + rec(image[32:63] + b'\0'))
write('fuzz_bootloader', 'verify_late', bytes([16, 0]) + connect + flash + rec(b'\r')
      + rec(image[0:32], 2) + rec(image[32:64], 3))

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
    'linear': b':020000040001F9\n:0100000055AA\n:00000001FF\n',
    # 0xFFFF0000 + 0xFF80 + 0x90 runs past 32 bits.
    'linear_top': b':02000004FFFFFC\n:90FF8000' + b'11' * 0x90 + b'%02X\n' % ((-(0x90 + 0xFF + 0x80 + 0x11 * 0x90)) & 0xFF),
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
write('fuzz_cli', 'flash_no_backup', b'--flash\nfw.hex\n--port\nx\n--no-backup\n--force')
write('fuzz_cli', 'encode_link', b'--encode-hcx\nfw.hex\nlink.hex')
write('fuzz_cli', 'encode_fifo', b'--encode-hcx\nfifo\nout.hcx')
write('fuzz_cli', 'encode_empty', b'--encode-hcx\nempty\nout.hcx')
write('fuzz_cli', 'isp', b'--isp\nfw.hex\n--port\nttyUSB0')
write('fuzz_cli', 'isp_fails', b'--isp\nfw.hex\n--port\nfail')
write('fuzz_cli', 'isp_fifo', b'--isp\nfifo')
write('fuzz_cli', 'read_params', b'--read-params\n1\n--out\nset.fkp\n--port\nx')
write('fuzz_cli', 'read_all', b'--read-params\nall\n--out\nnew\n--port\nx')
write('fuzz_cli', 'read_into_zero', b'--read-params\n0\n--out\nzero\n--port\nx')
write('fuzz_cli', 'write_params', b'--write-params\n2\n--in\nset.fkp\n--port\nx')
write('fuzz_cli', 'write_from_fifo', b'--write-params\n3\n--in\nfifo\n--port\nx')
write('fuzz_cli', 'write_from_zero', b'--write-params\n3\n--in\nzero\n--port\nx')
write('fuzz_cli', 'write_from_dir', b'--write-params\n4\n--in\ndir\n--port\nx')
write('fuzz_cli', 'diff_params', b'--diff-params\n1\n--in\nset.fkp\n--port\nx')

# fuzz_paramfile: 65 bytes of a set, then the file already there.
pset = bytes([3, 4, 1, 2, 5, 6, 7, 8, 0x21, 30, 90, 251, 10, 2, 15, 4, 8, 16, 15, 250, 26, 128, 120,
              150, 90, 35, 20, 7, 5, 0, 0, 0, 0, 252, 100, 0, 250, 50, 70, 90, 60, 100, 100, 100,
              100, 8, 10, 0, 1, 9, 9, 9, 9]) + b'Acro\0\0\0\0\0\0\0\0'
ini = (b'[Setup]\r\nName=Alt\r\nGlobalConfig=0x21\r\n\r\n; kept\r\n[Channels]\r\ngas = 3\r\n'
       b'[Other]\r\nkey=value\r\n[Camera]\r\nServoNickInvert=-1\r\n')
write('fuzz_paramfile', 'new', pset)
write('fuzz_paramfile', 'over', pset + ini)
write('fuzz_paramfile', 'name_blanks', pset[:53] + b' A\r"b" \0\0\0\0\0\0' + b'[SETUP]\nname="\'x\'"\n')
write('fuzz_paramfile', 'numbers', bytes(65) + b'[Stick]\nNick_Roll-P=$1F\nGier-P=+4294967296\n'
      b'Nick_Roll-D=-1\n[stick]\nGier-P=9\n[Gyro\nP=1')

# fuzz_scopecsv: bit 0 of the first byte picks the decimal comma.
write('fuzz_scopecsv', 'export', b'\0"Index";"Nick";"Roll";"Gas"\r\n0;1;-2;3\r\n1;"";4.5;1e20\r\n')
write('fuzz_scopecsv', 'comma', b'\1Index;a;b\n0;1,5;-0,25\n1;3,4028234e38;1,4e-45\n2;x\n')
write('fuzz_scopecsv', 'wide', b'\0' + b','.join(b'c%d' % i for i in range(40)) + b'\n'
      + b','.join(b'%d' % (i * 1000) for i in range(40)) + b'\n')
write('fuzz_scopecsv', 'ragged', b'\0I;"";"a"\r\r\n;;,;\n1;16777217;-16777216;nan;inf\n')

write('fuzz_avrdude', 'plain', b'[avrdude-config]\r\nProgrammer=avr109\r\nPort=/dev/ttyUSB1\r\n'
      b'Parameter=-b 57600 -B 10\r\n')
write('fuzz_avrdude', 'quotes', b'\xef\xbb\xbf[AVRDUDE-CONFIG]\nparameter = "-C \'C:\\\\avr dude\\\\a.conf\' '
      b'-x \\"y\\" a\\ b"\nport=\'COM3\'\n')
write('fuzz_avrdude', 'twice', b'[avrdude-config]\nPort=a\n[other]\nPort=b\n[avrdude-config]\n'
      b'Programmer=x\n[avrdude-config\nParameter="unclosed \'q\n')
write('fuzz_avrdude', 'cp1252', b'[avrdude-config]\nParameter=-U eeprom:w:\xe4\x80.hex\t"" \\\\\n')

# fuzz_paramtransfer: request and visibility, set number, then chunks as in fuzz_frames.
chan = bytes([0, 0]) + b''.join((v & 0xFFFF).to_bytes(2, 'little') for v in (-512, 0, 511, 100, -1, 2, 3, 4))
write('fuzz_paramtransfer', 'read', bytes([1, 2]) + chunked(frame('M', 0, pset + bytes(1))))
write('fuzz_paramtransfer', 'headless', bytes([2, 3]) + chunked(frame('L', 0, pset)
                                                               + frame('N', 0, pset), 2))
write('fuzz_paramtransfer', 'write', bytes([3, 1]) + chunked(frame('4', 0, chan)))
write('fuzz_paramtransfer', 'channels', bytes([4, 0]) + chunked(frame('4', 0, chan) + frame('4', 0, chan[:6])))
write('fuzz_paramtransfer', 'no_reply', bytes([1, 0xFF]) + chunked(b'#aM==\r', 3))
