"""An X server of one's own (Xvfb) and a connection to it through Xlib, for the window tests and
the idle measurement: screenshots, titles, the close button, fake keys, and the round trip after
which the server has handled everything asked of it before."""

import ctypes
import ctypes.util
import os
import select
import struct
import subprocess
import tempfile
import time


class Xvfb:
    """An X server of one's own, on a display it picks itself (-displayfd), so that it never
    meets another server or run, and open only to clients that hold its cookie (env()), so that
    nothing else on the machine types into its windows. -noreset: the server would otherwise start
    afresh whenever its last client leaves, and forget the keyboard map it was given."""

    def __init__(self, width, height, *options, timeout=60.0):
        fd, self.xauthority = tempfile.mkstemp(prefix="zorv-xauth-")
        with os.fdopen(fd, "wb") as f:
            # Any address, any display number: the number is not known yet.
            f.write(struct.pack(">H", 0xFFFF) + b"".join(struct.pack(">H", len(part)) + part for part in
                                                         (b"", b"", b"MIT-MAGIC-COOKIE-1", os.urandom(16))))
        ready_read, ready_write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(ready_write), "-auth", self.xauthority,
                                      "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset",
                                      *options],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(ready_write,))
        os.close(ready_write)
        number = b""
        deadline = time.monotonic() + timeout
        try:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([ready_read], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(ready_read, 16) if ready else b""
                if not chunk:
                    break
                number += chunk
        finally:
            os.close(ready_read)
        if not number.strip().isdigit():
            self.stop()
            raise RuntimeError("could not start Xvfb")
        self.display = f":{number.decode().strip()}"

    def env(self, base):
        """base with this server's display and cookie, and no other display."""
        env = dict(base, DISPLAY=self.display, XAUTHORITY=self.xauthority)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        os.remove(self.xauthority)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load(name, fallback, signatures):
    library = ctypes.CDLL(ctypes.util.find_library(name) or fallback)
    for function, (restype, argtypes) in signatures.items():
        getattr(library, function).restype = restype
        getattr(library, function).argtypes = argtypes
    return library


_p, _ul, _i, _ui = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
_X11 = {
    "XOpenDisplay": (_p, [ctypes.c_char_p]), "XCloseDisplay": (_i, [_p]), "XSync": (_i, [_p, _i]),
    "XSetErrorHandler": (_p, [ERROR_HANDLER]), "XFree": (_i, [_p]), "XDefaultRootWindow": (_ul, [_p]),
    "XGetGeometry": (_i, [_p, _ul, ctypes.POINTER(_ul), ctypes.POINTER(_i), ctypes.POINTER(_i),
                          ctypes.POINTER(_ui), ctypes.POINTER(_ui), ctypes.POINTER(_ui), ctypes.POINTER(_ui)]),
    "XGetImage": (ctypes.POINTER(XImage), [_p, _ul, _i, _i, _ui, _ui, _ul, _i]),
    "XFetchName": (_i, [_p, _ul, ctypes.POINTER(_p)]),
    "XInternAtom": (_ul, [_p, ctypes.c_char_p, _i]),
    "XSendEvent": (_i, [_p, _ul, _i, ctypes.c_long, ctypes.POINTER(XEvent)]),
    "XKeysymToKeycode": (ctypes.c_ubyte, [_p, _ul]),
    "XDisplayKeycodes": (_i, [_p, ctypes.POINTER(_i), ctypes.POINTER(_i)]),
    "XGetKeyboardMapping": (ctypes.POINTER(_ul), [_p, ctypes.c_ubyte, _i, ctypes.POINTER(_i)]),
    "XChangeKeyboardMapping": (_i, [_p, _i, _i, ctypes.POINTER(_ul), _i]),
    "XCreateGC": (_p, [_p, _ul, _ul, _p]), "XFreeGC": (_i, [_p, _p]), "XSetForeground": (_i, [_p, _p, _ul]),
    "XFillRectangle": (_i, [_p, _ul, _p, _i, _i, _ui, _ui]),
    "XSelectInput": (_i, [_p, _ul, ctypes.c_long]), "XPending": (_i, [_p]), "XFlush": (_i, [_p]),
    "XNextEvent": (_i, [_p, ctypes.POINTER(XEvent)]), "XConnectionNumber": (_i, [_p]),
}
_XTST = {"XTestFakeKeyEvent": (_i, [_p, _ui, _i, _ul])}


class XDisplay:
    def __init__(self, server):
        self.x11 = _load("X11", "libX11.so.6", _X11)
        self.xtst = _load("Xtst", "libXtst.so.6", _XTST)
        # Xlib's default handler ends the process; a window that has just gone or changed size
        # only makes that one request fail.
        self._handler = ERROR_HANDLER(lambda _display, _event: 0)
        self.x11.XSetErrorHandler(self._handler)
        saved = os.environ.get("XAUTHORITY")
        os.environ["XAUTHORITY"] = server.xauthority  # where Xlib looks for the cookie
        try:
            self.dpy = self.x11.XOpenDisplay(server.display.encode())
        finally:
            if saved is None:
                del os.environ["XAUTHORITY"]
            else:
                os.environ["XAUTHORITY"] = saved
        if not self.dpy:
            raise RuntimeError(f"cannot open the display {server.display}")
        self.root = self.x11.XDefaultRootWindow(self.dpy)
        self._pings = 0
        self._answered = 0

    def close(self):
        self.x11.XCloseDisplay(self.dpy)

    def sync(self):
        """A round trip: the server has handled every request made before, by anyone who has had
        its answer (xdotool waits for its own before it exits)."""
        self.x11.XSync(self.dpy, 0)

    def size(self, window):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x11.XGetGeometry(self.dpy, int(window), ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            return None
        return w.value, h.value

    def grab(self, window, area=None):
        """(width, height, RGB bytes) of the window's inside, or of area (x, y, width, height) of
        it; None when the window has gone or the area is not all inside it."""
        if area is None:
            size = self.size(window)
            if size is None:
                return None
            area = (0, 0, *size)
        x, y, width, height = area
        image = self.x11.XGetImage(self.dpy, int(window), x, y, width, height, ctypes.c_ulong(-1).value, 2)  # ZPixmap
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32 or im.byte_order != 0 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
                raise RuntimeError(f"unexpected screen format: {im.bits_per_pixel} bits, masks {im.red_mask:x}")
            data = ctypes.string_at(im.data, im.bytes_per_line * height)
            if im.bytes_per_line != width * 4:
                data = b"".join(data[r * im.bytes_per_line:r * im.bytes_per_line + width * 4] for r in range(height))
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return width, height, bytes(rgb)

    def paint(self, window, rgb):
        """Fills the window with one colour, behind its owner's back (the owner is not told)."""
        size = self.size(window)
        if size is None:
            return
        gc = self.x11.XCreateGC(self.dpy, int(window), 0, None)
        self.x11.XSetForeground(self.dpy, gc, rgb)
        self.x11.XFillRectangle(self.dpy, int(window), gc, 0, 0, *size)
        self.x11.XFreeGC(self.dpy, gc)
        self.sync()

    def title(self, window):
        name = ctypes.c_void_p()
        if not self.x11.XFetchName(self.dpy, int(window), ctypes.byref(name)) or not name.value:
            return None
        try:
            return ctypes.string_at(name.value).decode("latin-1")
        finally:
            self.x11.XFree(name)

    def _send_protocol(self, window, protocol, *data):
        """Sends the window's owner a WM_PROTOCOLS message, as a window manager does."""
        event = XEvent()
        event.message.type = 33  # ClientMessage
        event.message.window = int(window)
        event.message.message_type = self.x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        event.message.format = 32
        event.message.data[0] = self.x11.XInternAtom(self.dpy, protocol, 0)
        for i, value in enumerate(data, 1):
            event.message.data[i] = value
        self.x11.XSendEvent(self.dpy, int(window), 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.dpy)
        return event.message.message_type, event.message.data[0]

    def close_window(self, window):
        """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
        self._send_protocol(window, b"WM_DELETE_WINDOW", 0)  # CurrentTime
        self.sync()

    def send_ping(self, window):
        """Sends the window's owner a _NET_WM_PING; a token for answered(). The owner answers when
        it comes to the ping among its events, so by then it has been given every event before."""
        if self._pings == 0:
            self.x11.XSelectInput(self.dpy, self.root, 1 << 19)  # SubstructureNotify: where answers go
        self._pings += 1
        self._ping_atoms = self._send_protocol(window, b"_NET_WM_PING", self._pings, int(window))
        return self._pings

    def answered(self, token, timeout):
        """Whether the ping of token (or a later one) has been answered, waiting up to timeout."""
        deadline = time.monotonic() + timeout
        event = XEvent()
        while True:
            while self.x11.XPending(self.dpy):
                self.x11.XNextEvent(self.dpy, ctypes.byref(event))
                m = event.message
                if m.type == 33 and (m.message_type, m.data[0]) == self._ping_atoms:
                    self._answered = max(self._answered, m.data[1])
            left = deadline - time.monotonic()
            if self._answered >= token or left <= 0:
                return self._answered >= token
            select.select([self.x11.XConnectionNumber(self.dpy)], [], [], left)

    def key(self, keysym):
        """Presses and releases the key of keysym (one without a modifier)."""
        code = self.x11.XKeysymToKeycode(self.dpy, keysym)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.sync()

    def bind_keysym(self, keysym):
        """Puts keysym on a free key of the keyboard map for good, so that xdotool types it without
        remapping a key for each character (a client that reads the press after the map changed
        back would lose it)."""
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        self.x11.XDisplayKeycodes(self.dpy, ctypes.byref(low), ctypes.byref(high))
        table = self.x11.XGetKeyboardMapping(self.dpy, low.value, high.value - low.value + 1, ctypes.byref(per))
        free = next(code for code in range(high.value, low.value - 1, -1)
                    if all(table[(code - low.value) * per.value + k] == 0 for k in range(per.value)))
        self.x11.XFree(table)
        self.x11.XChangeKeyboardMapping(self.dpy, free, 1, (ctypes.c_ulong * 1)(keysym), 1)
        self.sync()
