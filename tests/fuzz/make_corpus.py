#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets to tests/fuzz/corpus/<target>/.

The seeds are real MAVLink 2 frames of the kinds the tools meet (HEARTBEAT,
MOUNT_ORIENTATION, the gimbal service message with its reports, an unlisted
message), laid out as each target reads its input. Run it again after
changing a target's input layout; the files are checked in.
"""
import os
import struct

CRC_EXTRA = {0: 50, 30: 39, 265: 26, 5000: 252, 5002: 224}


def crc_x25(data, extra):
    crc = 0xFFFF
    for b in bytes(data) + bytes([extra]):
        tmp = b ^ (crc & 0xFF)
        tmp = (tmp ^ (tmp << 4)) & 0xFF
        crc = ((crc >> 8) ^ (tmp << 8) ^ (tmp << 3) ^ (tmp >> 4)) & 0xFFFF
    return crc


def frame(msg_id, payload, seq=0, sys_id=1, comp_id=154):
    payload = bytes(payload).rstrip(b"\0") or b"\0"  # senders trim trailing zeros
    head = bytes([len(payload), 0, 0, seq, sys_id, comp_id]) + msg_id.to_bytes(3, "little")
    crc = crc_x25(head + payload, CRC_EXTRA.get(msg_id, 0))
    return b"\xfd" + head + payload + struct.pack("<H", crc)


def service(report_type, body):
    payload = bytearray(50)
    payload[0] = report_type
    payload[1 : 1 + len(body)] = body
    return frame(5002, payload, seq=7)


HEARTBEAT = frame(0, [0, 0, 0, 0, 26, 8, 0, 0, 3], seq=1)
ORIENTATION = frame(265, struct.pack("<I4f", 123456, 1.5, -22.5, 90.0, 90.0), seq=2)
TEMPERATURE = service(5, bytes(28) + struct.pack("<H", 4125))
POWER = service(6, bytes(4) + struct.pack("<HxxHhhh", 1210, 850, -300, 12, 4095))
TEXT_AT_9 = service(14, bytes(8) + b"Yaw encoder OK\r\n\x01\x7f")
TEXT_AT_1 = service(254, b"K75 firmware 2.31\n")
UNLISTED_TYPE = service(7, b"\x01\x02")
UNLISTED_ID = frame(30, struct.pack("<I6f", 1000, 0.1, 0.2, 0.3, 0, 0, 0), seq=3)
CONTROL = frame(5000, struct.pack("<16H", *([0] * 7 + [2048, 2106, 0, 830, 2100] + [0] * 4)))

ALL = [HEARTBEAT, ORIENTATION, TEMPERATURE, POWER, TEXT_AT_9, TEXT_AT_1, UNLISTED_TYPE,
       UNLISTED_ID, CONTROL]


def corrupted(f):
    b = bytearray(f)
    b[len(b) // 2] ^= 0x40
    return bytes(b)


def write(target, name, data):
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# frame_decoder: plan size, chunk sizes, then the stream.
write("frame_decoder", "one_piece", b"\x00" + HEARTBEAT + ORIENTATION + TEXT_AT_1)
write("frame_decoder", "byte_by_byte", b"\x01\x00" + ORIENTATION + POWER)
write("frame_decoder", "noise_and_damage",
      b"\x03\x04\x13\x00" + b"\x55\xaa\x00" + ORIENTATION + corrupted(ORIENTATION) + b"\x10"
      + TEMPERATURE + UNLISTED_ID)
write("frame_decoder", "cut_at_end", b"\x02\x05\x40" + CONTROL + ORIENTATION[:15])

# field_readers: Len, a position, then the frame.
write("field_readers", "orientation", struct.pack("<Hi", ORIENTATION[1], 10) + ORIENTATION)
write("field_readers", "power_end", struct.pack("<Hi", POWER[1], 10 + POWER[1] - 1) + POWER)
write("field_readers", "long_len", struct.pack("<Hi", 0xFFFF, 270) + TEXT_AT_9)

# gimbal_dispatch: a text offset, then the frame.
for name, f in [("heartbeat", HEARTBEAT), ("orientation", ORIENTATION),
                ("temperature", TEMPERATURE), ("power", POWER), ("text_at_9", TEXT_AT_9),
                ("text_at_1", TEXT_AT_1), ("unlisted_type", UNLISTED_TYPE),
                ("unlisted_id", UNLISTED_ID)]:
    write("gimbal_dispatch", name, struct.pack("<i", 3) + f)

# csv_row: connect time, elapsed ms, Len, then the frame.
write("csv_row", "orientation", struct.pack("<QQH", 5000, 61999, ORIENTATION[1]) + ORIENTATION)
write("csv_row", "service", struct.pack("<QQH", 0, 5, TEXT_AT_1[1]) + TEXT_AT_1)
write("csv_row", "long_len", struct.pack("<QQH", 2**63, 2**64 - 1, 0x1234) + HEARTBEAT)
