#!/usr/bin/env python3
"""The Windows build of termsim (termsim.exe under Wine) as a client meets it
over TCP: the device record options, each fault, line pacing, a second client
refused, the store's commit and start-up repair, the option it leaves out, and
a clean stop on Ctrl+C.

Usage: termsim_exe_test.py WINE_RUN BUILD_DIR ARCH TERMSIM.exe
"""
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

WINE_RUN, BUILD_DIR, ARCH, TERMSIM = sys.argv[1:5]
# The first start may boot the build tree's Wine prefix.
START_TIMEOUT_S = 120
REPLY_TIMEOUT_S = 10

READ, WRITE_BEGIN, WRITE_DATA, WRITE_END, COMMAND = 0x01, 0x02, 0x03, 0x04, 0x05
DEVICE_INFO, WAVE_PACKAGE = 19, 25
WAVE_WRITE_END = 28


def frame(kind, sequence, payload):
    body = struct.pack("<HBI", len(payload), kind, sequence) + payload
    return b"\xa5\x5a" + body + struct.pack("<I", zlib.crc32(body))


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return source.read()


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def wave_package(blocks):
    """Six flags, six lengths and the blocks of the present slots (None: absent)."""
    flags = bytes(1 if block is not None else 0 for block in blocks)
    lengths = struct.pack("<6H", *(len(block or b"") for block in blocks))
    return flags + lengths + b"".join(block or b"" for block in blocks)


class Reply:
    def __init__(self, raw):
        self.raw = raw
        self.type = raw[4]
        self.sequence = struct.unpack_from("<I", raw, 5)[0]
        self.payload = raw[9:-4]
        self.status = struct.unpack_from("<H", self.payload)[0]
        self.intact = struct.unpack_from("<I", raw, len(raw) - 4)[0] == zlib.crc32(raw[2:-4])


def receive_exactly(link, count):
    data = b""
    while len(data) < count:
        chunk = link.recv(count - len(data))
        if not chunk:
            raise ConnectionError(f"link closed after {len(data)} of {count} bytes")
        data += chunk
    return data


def receive_reply(link):
    header = receive_exactly(link, 9)
    length = struct.unpack_from("<H", header, 2)[0]
    return Reply(header + receive_exactly(link, length + 4))


def closed_by_peer(link):
    """True when the peer closed: an orderly end, or a reset for unread input."""
    try:
        return link.recv(64) == b""
    except ConnectionResetError:
        return True


class Termsim:
    """termsim.exe started with `options`, stopped by its pid."""

    def __init__(self, options):
        self.folder = tempfile.mkdtemp(prefix="termsim-exe.")
        self.ready = os.path.join(self.folder, "ready")
        self.output = os.path.join(self.folder, "out.txt")
        with open(self.output, "wb") as out:
            self.process = subprocess.Popen(
                [WINE_RUN, BUILD_DIR, ARCH, TERMSIM, "--listen", "127.0.0.1:0",
                 "--ready-file", windows_path(self.ready),
                 "--store", windows_path(os.path.join(self.folder, "store"))] + options,
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + START_TIMEOUT_S
        while not (os.path.exists(self.ready) and read_text(self.ready).endswith("\n")):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"termsim.exe not ready: {self.text()}")
            time.sleep(0.05)
        self.port = int(read_text(self.ready))

    def connect(self):
        link = socket.create_connection(("127.0.0.1", self.port), timeout=REPLY_TIMEOUT_S)
        link.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return link

    def text(self):
        return read_text(self.output)

    def stop(self):
        """Ctrl+C, as Wine delivers SIGINT; the exit status, or None if it had to be killed."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=15)
            return None


class TermsimExeTest(unittest.TestCase):
    def start(self, options=()):
        terminal = Termsim(list(options))
        self.addCleanup(shutil.rmtree, terminal.folder, True)
        self.addCleanup(terminal.stop)
        return terminal

    def read_device_info(self, terminal):
        with terminal.connect() as link:
            link.sendall(frame(READ, 1, struct.pack("<II", DEVICE_INFO, 48)))
            return receive_reply(link)

    def test_device_record_follows_the_options(self):
        cases = [
            ([], (0x0102, 0x0101, 2)),
            (["--hw-revision", "0x0200", "--hw-kind", "7", "--wave-support", "3"], (0x0200, 7, 3)),
        ]
        for options, (revision, kind, support) in cases:
            with self.subTest(options=options):
                reply = self.read_device_info(self.start(options))
                record = reply.payload[2:]
                self.assertEqual((reply.type, reply.status, len(record)), (0x81, 0, 48))
                self.assertEqual(struct.unpack_from("<H", record, 0)[0], revision)
                self.assertEqual(struct.unpack_from("<H", record, 12)[0], kind)
                self.assertEqual(record[42], support)

    def test_faults_shape_the_replies(self):
        for options, check in [
            (["--refuse", "read:19"], lambda r: self.assertEqual(r.status, 1)),
            (["--corrupt-every", "reply:1"], lambda r: self.assertFalse(r.intact)),
        ]:
            with self.subTest(options=options):
                check(self.read_device_info(self.start(options)))

    def test_delay_holds_each_reply_back(self):
        terminal = self.start(["--delay-ms", "400"])
        began = time.monotonic()
        self.assertEqual(self.read_device_info(terminal).status, 0)
        self.assertGreaterEqual(time.monotonic() - began, 0.4)

    def test_silent_terminal_answers_nothing(self):
        with self.start(["--silent"]).connect() as link:
            link.settimeout(1.0)
            link.sendall(frame(READ, 1, struct.pack("<II", DEVICE_INFO, 48)))
            self.assertRaises(socket.timeout, link.recv, 1)

    def test_line_rate_paces_a_block(self):
        # 4096 bytes and the framing at 19200 baud take 2.1 s on the line.
        with self.start(["--line-rate", "19200"]).connect() as link:
            link.sendall(frame(WRITE_BEGIN, 1, struct.pack("<IIH", WAVE_PACKAGE, 4096, 4096)))
            self.assertEqual(receive_reply(link).status, 0)
            began = time.monotonic()
            link.sendall(frame(WRITE_DATA, 1, struct.pack("<I", 0) + bytes(4096)))
            ack = receive_reply(link)
            self.assertEqual((ack.type, ack.status), (0x83, 0))
            self.assertGreaterEqual(time.monotonic() - began, 2.1)

    def test_drop_after_closes_the_link_mid_write(self):
        terminal = self.start(["--drop-after", "100"])
        with terminal.connect() as link:
            link.sendall(frame(WRITE_BEGIN, 1, struct.pack("<IIH", WAVE_PACKAGE, 200, 100)))
            self.assertEqual(receive_reply(link).status, 0)
            link.sendall(frame(WRITE_DATA, 1, struct.pack("<I", 0) + bytes(100)))
            self.assertTrue(closed_by_peer(link))
        with terminal.connect() as link:  # the next client is served again
            link.sendall(frame(READ, 2, struct.pack("<II", DEVICE_INFO, 48)))
            self.assertEqual(receive_reply(link).status, 0)

    def test_second_client_is_refused_while_the_first_is_served(self):
        terminal = self.start()
        with terminal.connect() as first, terminal.connect() as second:
            refusal = receive_reply(second)
            self.assertEqual((refusal.type, refusal.status), (0xE1, 4))
            first.sendall(frame(READ, 1, struct.pack("<II", DEVICE_INFO, 48)))
            self.assertEqual(receive_reply(first).status, 0)
        self.assertIn('"op":"refused-client","status":"busy"',
                      read_text(os.path.join(terminal.folder, "store", "requests.jsonl")))

    def test_store_commits_and_repairs_leftovers_at_start(self):
        folder = tempfile.mkdtemp(prefix="termsim-exe-store.")
        self.addCleanup(shutil.rmtree, folder, True)
        store = os.path.join(folder, "store")
        os.makedirs(os.path.join(store, "package.bin.tmp"))
        with open(os.path.join(store, "package.bin.tmp", "inner"), "wb") as leftover:
            leftover.write(b"x")
        with open(os.path.join(store, "slot3.raw.tmp"), "wb") as leftover:
            leftover.write(b"half a slot")
        with open(os.path.join(store, "slot4.wav"), "wb") as stray:
            stray.write(b"a slot nothing committed")
        terminal = self.start(["--store", windows_path(store)])
        self.assertEqual(sorted(os.listdir(store)), ["requests.jsonl"])

        package = wave_package([bytes(range(200)), None, None, None, None, b"\x80" * 300])
        with terminal.connect() as link:
            link.sendall(frame(WRITE_BEGIN, 1, struct.pack("<IIH", WAVE_PACKAGE, len(package),
                                                           1024)))
            self.assertEqual(receive_reply(link).status, 0)
            link.sendall(frame(WRITE_DATA, 1, struct.pack("<I", 0) + package))
            self.assertEqual(receive_reply(link).status, 0)
            link.sendall(frame(WRITE_END, 2, struct.pack("<I", len(package))))
            self.assertEqual(receive_reply(link).status, 0)
            link.sendall(frame(COMMAND, 3, struct.pack("<IIII", WAVE_WRITE_END, 0, len(package),
                                                       zlib.crc32(package))))
            self.assertEqual(receive_reply(link).status, 0)
        self.assertEqual(sorted(os.listdir(store)),
                         ["package.bin", "requests.jsonl", "slot0.raw", "slot0.wav", "slot5.raw",
                          "slot5.wav"])
        with open(os.path.join(store, "package.bin"), "rb") as committed:
            self.assertEqual(committed.read(), package)
        with open(os.path.join(store, "slot0.raw"), "rb") as slot:
            self.assertEqual(slot.read(), bytes(range(200)))

    def test_store_it_cannot_take_stops_it_with_status_one(self):
        folder = tempfile.mkdtemp(prefix="termsim-exe-store.")
        self.addCleanup(shutil.rmtree, folder, True)
        os.makedirs(os.path.join(folder, "store", "package.bin"))
        result = subprocess.run([WINE_RUN, BUILD_DIR, ARCH, TERMSIM, "--listen", "127.0.0.1:0",
                                 "--store", windows_path(os.path.join(folder, "store"))],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=START_TIMEOUT_S)
        self.assertEqual(result.returncode, 1)
        self.assertIn("package.bin is not a regular file", result.stderr)

    def test_ctrl_c_stops_cleanly(self):
        terminal = self.start()
        self.assertEqual(self.read_device_info(terminal).status, 0)
        self.assertEqual(terminal.stop(), 0)
        self.assertTrue(terminal.text().rstrip().endswith("termsim: stopped"), terminal.text())

    def test_serial_port_is_refused_with_a_reason(self):
        result = subprocess.run([WINE_RUN, BUILD_DIR, ARCH, TERMSIM, "--serial", "COM1"],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=START_TIMEOUT_S)
        self.assertEqual(result.returncode, 2)
        self.assertIn("--serial is not available in the Windows build", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
