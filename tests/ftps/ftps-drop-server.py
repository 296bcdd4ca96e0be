#!/usr/bin/env python3
"""A small FTPS server (explicit TLS, passive mode) that breaks its downloads on purpose.

Any user and password log in. RETR of a name below sends the first DROP_AT bytes of a file of
FILE_SIZE bytes and then breaks the transfer in the named way; any other name answers 550.

  reset-426.bin   data connection reset (no TLS close), then 426 on the control connection
  reset-226.bin   data connection reset, then a false 226 (the 150 reply announced the size)
  close-226.bin   data connection closed without TLS close, then a false 226 (size announced)
  nosize-226.bin  as close-226.bin, but neither SIZE nor 150 tell the size
  ctrl-drop.bin   data and control connection closed together, no final reply

These two send the whole file and end well, each in a way that a server may choose:
  whole-noclose.bin  size announced, data connection closed without TLS close, then 226
  whole-nosize.bin   no size told, data connection ended with TLS close_notify, then 226
"""
import argparse
import socket
import ssl
import struct
import threading

FILE_SIZE = 1024 * 1024
DROP_AT = 200 * 1024
MODES = ("reset-426.bin", "reset-226.bin", "close-226.bin", "nosize-226.bin", "ctrl-drop.bin",
         "whole-noclose.bin", "whole-nosize.bin")
NO_SIZE = ("nosize-226.bin", "whole-nosize.bin")


def payload(n):
    return bytes((i * 7 + 3) & 0xFF for i in range(256)) * (n // 256)


DATA = payload(FILE_SIZE)


class Session(threading.Thread):
    def __init__(self, conn, ctx):
        super().__init__(daemon=True)
        self.conn = conn
        self.ctx = ctx
        self.pasv = None
        self.protected = False

    def reply(self, text):
        self.conn.sendall((text + "\r\n").encode())

    def readline(self):
        line = b""
        while not line.endswith(b"\r\n"):
            chunk = self.conn.recv(1)
            if not chunk:
                return None
            line += chunk
        return line[:-2].decode("latin-1")

    def open_pasv(self):
        if self.pasv:
            self.pasv.close()
        self.pasv = socket.socket()
        self.pasv.bind(("127.0.0.1", 0))
        self.pasv.listen(1)
        self.pasv.settimeout(30)
        return self.pasv.getsockname()[1]

    def retr(self, name):
        base = name.rsplit("/", 1)[-1]
        if base not in MODES or not self.pasv:
            self.reply("550 Failed to open file.")
            return True
        if base in NO_SIZE:
            self.reply("150 Opening BINARY mode data connection for %s." % base)
        else:
            self.reply("150 Opening BINARY mode data connection for %s (%d bytes)." % (base, FILE_SIZE))
        raw, _ = self.pasv.accept()
        self.pasv.close()
        self.pasv = None
        data = self.ctx.wrap_socket(raw, server_side=True) if self.protected else raw
        if base.startswith("whole"):
            data.sendall(DATA)
            if base == "whole-nosize.bin" and self.protected:
                data.settimeout(5)
                try:
                    data = data.unwrap()  # sends close_notify, then waits a little for the client's
                except (OSError, ssl.SSLError):
                    pass
            data.close()
            self.reply("226 Transfer complete.")
            return True
        data.sendall(DATA[:DROP_AT])
        if base.startswith("reset"):
            # Linger 0: the peer sees a reset, never a TLS close_notify.
            data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        data.close()
        if base == "ctrl-drop.bin":
            self.conn.close()
            return False
        if base == "reset-426.bin":
            self.reply("426 Failure writing network stream.")
        else:
            self.reply("226 Transfer complete.")
        return True

    def run(self):
        try:
            self.reply("220 drop server ready")
            while True:
                line = self.readline()
                if line is None:
                    return
                verb, _, arg = line.partition(" ")
                verb = verb.upper()
                if verb == "AUTH":
                    self.reply("234 Proceed with negotiation.")
                    self.conn = self.ctx.wrap_socket(self.conn, server_side=True)
                elif verb == "USER":
                    self.reply("331 Please specify the password.")
                elif verb == "PASS":
                    self.reply("230 Login successful.")
                elif verb == "PBSZ":
                    self.reply("200 PBSZ=0")
                elif verb == "PROT":
                    self.protected = arg.upper() == "P"
                    self.reply("200 PROT now %s." % ("Private" if self.protected else "Clear"))
                elif verb == "PWD":
                    self.reply('257 "/" is the current directory')
                elif verb == "CWD":
                    self.reply("250 Directory successfully changed.")
                elif verb == "TYPE":
                    self.reply("200 Switching to Binary mode.")
                elif verb == "SIZE":
                    base = arg.rsplit("/", 1)[-1]
                    if base in NO_SIZE:
                        self.reply("502 Command not implemented.")
                    elif base in MODES:
                        self.reply("213 %d" % FILE_SIZE)
                    else:
                        self.reply("550 Could not get file size.")
                elif verb == "MDTM":
                    self.reply("550 Could not get file modification time.")
                elif verb == "EPSV":
                    self.reply("229 Entering Extended Passive Mode (|||%d|)" % self.open_pasv())
                elif verb == "PASV":
                    port = self.open_pasv()
                    self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
                elif verb == "REST":
                    self.reply("350 Restart position accepted (%s)." % arg)
                elif verb == "RETR":
                    if not self.retr(arg):
                        return
                elif verb == "QUIT":
                    self.reply("221 Goodbye.")
                    return
                else:
                    self.reply("502 Command not implemented.")
        except (OSError, ssl.SSLError):
            pass
        finally:
            try:
                self.conn.close()
            except OSError:
                pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    args = ap.parse_args()
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", args.port))
    srv.listen(16)
    while True:
        conn, _ = srv.accept()
        conn.settimeout(60)
        Session(conn, ctx).start()


if __name__ == "__main__":
    main()
