"""Draws TUMBLO's UI pictures with PIL: supersampled shapes, scaled down for
smooth edges. Run through scripts/make_ui_art."""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
WHITE = (255, 255, 255, 255)
INK = (24, 28, 38, 255)
ORANGE = (255, 153, 28, 255)
AMBER = (255, 196, 40, 255)


class Pic:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [x * SS for x in v]

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.d.ellipse(self.s(cx - r, cy - r, cx + r, cy + r), fill=fill, outline=outline,
                       width=int(width * SS))

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        self.d.rounded_rectangle(self.s(x0, y0, x1, y1), radius=radius * SS, fill=fill,
                                 outline=outline, width=int(width * SS))

    def glaze(self, x0, y0, x1, y1, fill, radius=0):
        """A translucent rectangle blended over what is drawn (plain drawing replaces pixels)."""
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).rounded_rectangle(self.s(x0, y0, x1, y1), radius=radius * SS, fill=fill)
        self.img.alpha_composite(layer)

    def poly(self, pts, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill)

    def line(self, pts, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=int(width * SS),
                    joint="curve")
        for x, y in (pts[0], pts[-1]):
            self.circle(x, y, width / 2, fill=fill)

    def arc(self, cx, cy, r, a0, a1, fill, width):
        self.d.arc(self.s(cx - r, cy - r, cx + r, cy + r), a0, a1, fill=fill, width=int(width * SS))

    def text(self, cx, cy, s, size, fill, stroke=0, stroke_fill=None):
        f = ImageFont.truetype(FONT, int(size * SS))
        self.d.text((cx * SS, cy * SS), s, font=f, fill=fill, anchor="mm",
                    stroke_width=int(stroke * SS), stroke_fill=stroke_fill)

    def gradient(self, x0, y0, x1, y1, top, bottom, radius=0):
        """A vertical gradient clipped to a rounded rectangle."""
        g = Image.new("RGBA", (int((x1 - x0) * SS), int((y1 - y0) * SS)))
        gd = ImageDraw.Draw(g)
        for y in range(g.height):
            t = y / max(1, g.height - 1)
            gd.line([(0, y), (g.width, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
        mask = Image.new("L", g.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, g.width - 1, g.height - 1), radius=radius * SS, fill=255)
        self.img.paste(g, (int(x0 * SS), int(y0 * SS)), mask)

    def save(self, folder, name):
        out = self.img.resize((self.w, self.h), Image.LANCZOS)
        out.save(os.path.join(folder, name + ".png"), optimize=True)


# ---- icons: white glyphs on a clear 128 square, drawn over coloured buttons

def icon(draw_fn):
    p = Pic(128, 128)
    draw_fn(p)
    return p


def horn(p):
    p.poly([(22, 50), (46, 50), (88, 24), (88, 104), (46, 78), (22, 78)], WHITE)
    for r in (18, 30):
        p.arc(88, 64, r + 6, -40, 40, WHITE, 7)


def music(p):
    p.rect(50, 24, 58, 92, WHITE)
    p.rect(88, 16, 96, 80, WHITE)
    p.poly([(50, 24), (96, 14), (96, 32), (50, 42)], WHITE)
    p.circle(42, 94, 14, WHITE)
    p.circle(80, 82, 14, WHITE)


def controls(p):
    p.rect(14, 40, 114, 92, WHITE, radius=24)
    p.rect(30, 60, 54, 70, INK, radius=2)
    p.rect(37, 53, 47, 77, INK, radius=2)
    p.circle(84, 58, 7, INK)
    p.circle(98, 72, 7, INK)


def camera(p):
    p.rect(14, 38, 114, 100, WHITE, radius=14)
    p.rect(44, 26, 84, 44, WHITE, radius=6)
    p.circle(64, 69, 22, INK)
    p.circle(64, 69, 14, WHITE)


def pause(p):
    p.rect(34, 24, 56, 104, WHITE, radius=6)
    p.rect(72, 24, 94, 104, WHITE, radius=6)


def play(p):
    p.poly([(40, 20), (104, 64), (40, 108)], WHITE)


def gauge(p, needle):
    p.arc(64, 72, 44, 150, 390, WHITE, 12)
    a = math.radians(needle)
    p.line([(64, 72), (64 + math.cos(a) * 36, 72 + math.sin(a) * 36)], WHITE, 10)
    p.circle(64, 72, 10, WHITE)


def cruise(p):
    gauge(p, -45)
    p.poly([(44, 104), (84, 104), (64, 122)], WHITE)


def normal(p):
    gauge(p, -150)


def settings(p):
    for i in range(8):
        a = math.radians(i * 45)
        c, s = math.cos(a), math.sin(a)
        pts = [(64 + c * 30 - s * 10, 64 + s * 30 + c * 10), (64 + c * 52 - s * 9, 64 + s * 52 + c * 9),
               (64 + c * 52 + s * 9, 64 + s * 52 - c * 9), (64 + c * 30 + s * 10, 64 + s * 30 - c * 10)]
        p.poly(pts, WHITE)
    p.circle(64, 64, 38, WHITE)
    p.circle(64, 64, 16, (0, 0, 0, 0))


def exit_door(p):
    p.rect(24, 16, 76, 112, WHITE, radius=6)
    p.rect(34, 26, 66, 102, (0, 0, 0, 0))
    p.poly([(70, 64), (96, 40), (96, 54), (116, 54), (116, 74), (96, 74), (96, 88)], WHITE)


def back(p):
    p.poly([(14, 64), (58, 22), (58, 48), (112, 48), (112, 80), (58, 80), (58, 106)], WHITE)


def forward(p):
    p.poly([(114, 64), (70, 22), (70, 48), (16, 48), (16, 80), (70, 80), (70, 106)], WHITE)


def home(p):
    p.poly([(64, 14), (118, 62), (102, 62), (102, 112), (26, 112), (26, 62), (10, 62)], WHITE)
    p.rect(52, 76, 76, 112, INK, radius=3)


def restart(p):
    p.arc(64, 66, 40, 200, 500, WHITE, 14)
    p.poly([(12, 50), (44, 26), (52, 66)], WHITE)


def next_level(p):
    p.poly([(20, 20), (78, 64), (20, 108)], WHITE)
    p.rect(86, 20, 104, 108, WHITE, radius=4)


def share(p):
    pts = [(94, 28), (34, 64), (94, 100)]
    p.line([pts[0], pts[1], pts[2]], WHITE, 9)
    for x, y in pts:
        p.circle(x, y, 17, WHITE)


def star_pts(cx, cy, r0, r1, n=5):
    pts = []
    for i in range(n * 2):
        a = math.radians(-90 + i * 180 / n)
        r = r0 if i % 2 == 0 else r1
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


def star(p):
    p.poly(star_pts(64, 68, 54, 23), WHITE)


def more(p):
    for x in (22, 70):
        for y in (22, 70):
            p.rect(x, y, x + 36, y + 36, WHITE, radius=8)


def shield(p):
    p.poly([(64, 12), (108, 28), (104, 74), (64, 116), (24, 74), (20, 28)], WHITE)
    p.line([(44, 64), (58, 80), (86, 48)], INK, 10)


def left(p):
    p.poly([(18, 64), (90, 16), (90, 112)], WHITE)


def right(p):
    p.poly([(110, 64), (38, 16), (38, 112)], WHITE)


def pedal(p, ribs):
    p.rect(30, 12, 98, 116, WHITE, radius=16)
    for i in range(ribs):
        y = 28 + i * (76 / max(1, ribs - 1))
        p.rect(42, y - 3, 86, y + 3, INK, radius=3)


def cart(p):
    p.line([(10, 24), (28, 24), (42, 84), (100, 84)], WHITE, 9)
    p.poly([(30, 34), (116, 34), (104, 72), (38, 72)], WHITE)
    p.circle(48, 102, 10, WHITE)
    p.circle(94, 102, 10, WHITE)


def video(p):
    p.rect(10, 30, 88, 98, WHITE, radius=12)
    p.poly([(92, 56), (120, 36), (120, 92), (92, 72)], WHITE)
    p.poly([(38, 48), (66, 64), (38, 80)], INK)


def check(p):
    p.line([(22, 66), (52, 96), (108, 36)], WHITE, 18)


def edit(p):
    p.poly([(84, 14), (114, 44), (48, 110), (18, 110), (18, 80)], WHITE)
    p.poly([(74, 28), (100, 54), (92, 62), (66, 36)], INK)


def lock_glyph(p, fill=WHITE, hole=INK):
    p.arc(64, 52, 28, 180, 360, fill, 14)
    p.rect(36, 50, 42, 58, fill)
    p.rect(86, 50, 92, 58, fill)
    p.rect(24, 56, 104, 116, fill, radius=12)
    p.circle(64, 80, 9, hole)
    p.rect(60, 82, 68, 100, hole, radius=3)


def wheel(p):
    p.circle(64, 64, 52, outline=WHITE, width=14)
    p.circle(64, 64, 14, WHITE)
    p.line([(14, 60), (50, 64)], WHITE, 12)
    p.line([(114, 60), (78, 64)], WHITE, 12)
    p.line([(64, 76), (64, 114)], WHITE, 12)


def tilt(p):
    p.rect(40, 14, 88, 114, WHITE, radius=10)
    p.rect(46, 26, 82, 98, INK, radius=2)
    p.arc(64, 64, 58, 200, 240, WHITE, 7)
    p.arc(64, 64, 58, 300, 340, WHITE, 7)


def buttons_glyph(p):
    left(p) if False else None
    p.poly([(10, 64), (50, 34), (50, 94)], WHITE)
    p.poly([(118, 64), (78, 34), (78, 94)], WHITE)


def clock(p):
    p.circle(64, 68, 48, outline=WHITE, width=12)
    p.line([(64, 68), (64, 40)], WHITE, 10)
    p.line([(64, 68), (84, 80)], WHITE, 10)
    p.rect(52, 6, 76, 18, WHITE, radius=4)


def trophy(p):
    p.poly([(30, 16), (98, 16), (92, 60), (64, 80), (36, 60)], WHITE)
    p.arc(30, 38, 20, 90, 270, WHITE, 8)
    p.arc(98, 38, 20, 270, 450, WHITE, 8)
    p.rect(56, 76, 72, 98, WHITE)
    p.rect(36, 98, 92, 114, WHITE, radius=4)


def cross(p):
    p.line([(30, 30), (98, 98)], WHITE, 18)
    p.line([(98, 30), (30, 98)], WHITE, 18)


def copy_glyph(p):
    p.rect(18, 36, 82, 112, WHITE, radius=10)
    p.rect(44, 14, 108, 90, WHITE, radius=10, outline=INK, width=6)


# ---- the settings' glyphs, shown on the Challenges list's level buttons

def anchor(p):
    p.circle(64, 24, 11, outline=WHITE, width=7)
    p.rect(59, 34, 69, 100, WHITE, radius=3)
    p.rect(38, 46, 90, 55, WHITE, radius=4)
    p.arc(64, 66, 40, 20, 160, WHITE, 9)
    p.poly([(14, 74), (34, 68), (26, 88)], WHITE)
    p.poly([(114, 74), (94, 68), (102, 88)], WHITE)


def snowflake(p):
    for i in range(6):
        a = math.radians(i * 60 + 90)
        ca, sa = math.cos(a), math.sin(a)
        p.line([(64, 64), (64 + ca * 48, 64 - sa * 48)], WHITE, 8)
        for at, arm in ((28, 14), (40, 10)):
            bx, by = 64 + ca * at, 64 - sa * at
            for side in (-1, 1):
                b = a + side * math.radians(45)
                p.line([(bx, by), (bx + math.cos(b) * arm, by - math.sin(b) * arm)], WHITE, 6)


def night_rain(p):
    p.circle(58, 46, 32, WHITE)
    p.circle(76, 34, 28, (0, 0, 0, 0))
    for x, y in ((34, 92), (62, 104), (90, 88), (108, 60)):
        p.line([(x, y), (x - 7, y + 16)], WHITE, 7)


def rocks(p):
    p.poly([(8, 112), (36, 70), (54, 84), (76, 58), (120, 112)], WHITE)
    p.poly([(50, 112), (66, 94), (80, 112)], (0, 0, 0, 0))
    p.line([(52, 52), (92, 12)], WHITE, 8)  # a pick over the heap
    p.arc(92, 40, 34, 220, 320, WHITE, 9)


ICONS = {
    "icon_horn": horn, "icon_music": music, "icon_controls": controls, "icon_camera": camera,
    "icon_pause": pause, "icon_play": play, "icon_cruise": cruise, "icon_normal": normal,
    "icon_settings": settings, "icon_exit": exit_door, "icon_back": back, "icon_forward": forward,
    "icon_home": home, "icon_restart": restart, "icon_next": next_level, "icon_share": share,
    "icon_star": star, "icon_more": more, "icon_privacy": shield, "icon_left": left,
    "icon_right": right, "icon_gas": lambda p: pedal(p, 5), "icon_brake": lambda p: pedal(p, 3),
    "icon_cart": cart, "icon_video": video, "icon_check": check, "icon_edit": edit,
    "icon_lock": lock_glyph, "icon_wheel": wheel, "icon_tilt": tilt, "icon_buttons": buttons_glyph,
    "icon_clock": clock, "icon_trophy": trophy, "icon_cross": cross, "icon_copy": copy_glyph,
    "setting_port": anchor, "setting_snow": snowflake, "setting_night": night_rain, "setting_quarry": rocks,
}


# ---- pictures

def coin(folder):
    p = Pic(128, 128)
    p.circle(64, 64, 60, fill=(196, 128, 10, 255))
    p.circle(64, 60, 56, fill=(255, 200, 40, 255))
    p.circle(64, 60, 42, fill=(240, 170, 20, 255))
    p.poly(star_pts(64, 62, 30, 13), (255, 232, 120, 255))
    p.arc(64, 60, 52, 200, 260, (255, 244, 190, 255), 6)
    p.save(folder, "coin")


def loading_ring(folder):
    p = Pic(256, 256)
    p.arc(128, 128, 108, 0, 360, (255, 255, 255, 60), 26)
    for i in range(12):
        a0 = -90 + i * 30
        shade = 120 + i * 11
        p.arc(128, 128, 108, a0 + 3, a0 + 27, (255, min(255, shade), 28, 255), 26)
    p.save(folder, "loading_ring")


def minimap(folder):
    p = Pic(256, 256)
    p.rect(4, 4, 252, 252, (14, 26, 22, 235), radius=26, outline=(255, 255, 255, 210), width=6)
    for i in range(1, 4):
        p.rect(4 + i * 62, 10, 5 + i * 62, 246, (255, 255, 255, 22))
        p.rect(10, 4 + i * 62, 246, 5 + i * 62, (255, 255, 255, 22))
    p.save(folder, "minimap")


def arrow(folder):
    p = Pic(192, 128)
    p.poly([(96, 10), (170, 84), (126, 84), (126, 120), (66, 120), (66, 84), (22, 84)], (30, 30, 30, 140))
    p.poly([(96, 4), (164, 76), (120, 76), (120, 112), (72, 112), (72, 76), (28, 76)], AMBER)
    p.save(folder, "arrow")


def tile(folder, name, top, bottom, edge):
    p = Pic(240, 120)
    p.rect(2, 6, 238, 118, (0, 0, 0, 90), radius=22)
    p.gradient(2, 2, 238, 112, top, bottom, radius=22)
    p.rect(2, 2, 238, 112, None, radius=22, outline=edge, width=4)
    p.glaze(14, 10, 226, 40, (255, 255, 255, 40), radius=14)
    p.save(folder, name)


def lock_badge(folder):
    p = Pic(128, 128)
    p.circle(64, 64, 60, fill=(20, 24, 34, 230))
    q = Pic(128, 128)
    lock_glyph(q, fill=(255, 200, 60, 255), hole=(20, 24, 34, 255))
    small = q.img.resize((96 * SS, 96 * SS), Image.LANCZOS)
    p.img.alpha_composite(small, (16 * SS, 14 * SS))
    p.save(folder, "lock")


def newest_mark(folder):
    p = Pic(160, 80)
    p.rect(4, 8, 156, 72, (220, 40, 60, 255), radius=30)
    p.text(80, 40, "NEW", 34, WHITE)
    p.save(folder, "level_newest_mark")


# Shaped like the level tiles, which are drawn fitted into their place, so
# the shade covers a locked tile and not a square in its middle.
def shade(folder):
    p = Pic(240, 120)
    p.rect(2, 2, 238, 112, (10, 12, 20, 150), radius=22)
    p.save(folder, "shade")


def brake(folder):
    p = Pic(160, 160)
    p.circle(80, 80, 76, fill=(200, 40, 40, 235))
    q = Pic(128, 128)
    pedal(q, 3)
    p.img.alpha_composite(q.img.resize((96 * SS, 96 * SS), Image.LANCZOS), (32 * SS, 32 * SS))
    p.save(folder, "brake")


def fade(folder):
    Image.new("RGBA", (8, 8), (0, 0, 0, 255)).save(os.path.join(folder, "fade.png"))


def logo(folder):
    p = Pic(800, 240)
    # A road swoosh behind the word, a truck riding it.
    p.poly([(20, 200), (780, 150), (780, 185), (20, 232)], (40, 44, 56, 255))
    for i in range(8):
        x = 60 + i * 90
        y = 212 - (x - 20) * 50 / 760
        p.poly([(x, y), (x + 44, y - 3), (x + 44, y + 3), (x, y + 6)], AMBER)
    p.text(404, 106, "TUMBLO", 150, (120, 50, 0, 255))
    p.text(400, 100, "TUMBLO", 150, ORANGE, stroke=8, stroke_fill=(255, 255, 255, 255))
    p.text(400, 100, "TUMBLO", 150, ORANGE)
    p.save(folder, "logo")


def avatar(folder, name, skin, hair, shirt, extra):
    p = Pic(256, 256)
    p.circle(128, 128, 124, fill=(70, 130, 200, 255))
    p.circle(128, 128, 116, fill=(110, 170, 230, 255))
    mask = Image.new("L", (256 * SS, 256 * SS), 0)
    ImageDraw.Draw(mask).ellipse((12 * SS, 12 * SS, 244 * SS, 244 * SS), fill=255)
    body = Pic(256, 256)
    body.circle(128, 280, 110, fill=shirt)
    body.rect(108, 150, 148, 190, skin, radius=10)
    body.circle(128, 118, 56, fill=skin)
    body.circle(108, 116, 7, fill=INK)
    body.circle(148, 116, 7, fill=INK)
    body.arc(128, 132, 22, 20, 160, (150, 60, 50, 255), 5)
    body.d.chord(body.s(70, 54, 186, 150), 180, 360, fill=hair)
    extra(body)
    p.img.paste(body.img, (0, 0), Image.composite(body.img, Image.new("RGBA", body.img.size), mask))
    p.save(folder, name)


def cap(b):
    b.d.chord(b.s(66, 46, 190, 140), 180, 360, fill=(220, 50, 50, 255))
    b.rect(120, 80, 210, 96, (180, 30, 30, 255), radius=8)


def helmet(b):
    b.d.chord(b.s(60, 40, 196, 150), 180, 360, fill=(250, 200, 40, 255))
    b.rect(56, 90, 200, 102, (220, 160, 20, 255), radius=6)


def beard(b):
    b.d.chord(b.s(78, 100, 178, 184), 0, 180, fill=(90, 55, 30, 255))
    b.circle(108, 116, 7, fill=INK)
    b.circle(148, 116, 7, fill=INK)


def glasses(b):
    for x in (106, 150):
        b.circle(x, 116, 16, outline=INK, width=5)
    b.line([(122, 114), (134, 114)], INK, 5)


def scarf(b):
    b.rect(80, 160, 176, 190, (60, 170, 90, 255), radius=12)
    b.rect(140, 176, 162, 230, (50, 150, 80, 255), radius=8)


def none(_):
    pass


def flag(folder, name, draw_fn):
    p = Pic(192, 128)
    body = Pic(192, 128)
    draw_fn(body)
    mask = Image.new("L", (192 * SS, 128 * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, 192 * SS - 1, 128 * SS - 1), radius=14 * SS, fill=255)
    p.img.paste(body.img, (0, 0), mask)
    p.rect(1, 1, 191, 127, None, radius=14, outline=(255, 255, 255, 200), width=3)
    p.save(folder, name)


def flag_gb(b):
    blue, red = (1, 33, 105, 255), (200, 16, 46, 255)
    b.rect(0, 0, 192, 128, blue)
    b.line([(0, 0), (192, 128)], WHITE, 26)
    b.line([(192, 0), (0, 128)], WHITE, 26)
    b.line([(0, 0), (192, 128)], red, 9)
    b.line([(192, 0), (0, 128)], red, 9)
    b.rect(78, 0, 114, 128, WHITE)
    b.rect(0, 46, 192, 82, WHITE)
    b.rect(84, 0, 108, 128, red)
    b.rect(0, 52, 192, 76, red)


def flag_us(b):
    for i in range(13):
        b.rect(0, i * 128 / 13, 192, (i + 1) * 128 / 13, (178, 34, 52, 255) if i % 2 == 0 else WHITE)
    b.rect(0, 0, 84, 69, (60, 59, 110, 255))
    for r in range(5):
        for c in range(6):
            b.poly(star_pts(8 + c * 14, 8 + r * 13, 4.5, 2), WHITE)


def flag_de(b):
    for i, col in enumerate([(0, 0, 0, 255), (221, 0, 0, 255), (255, 206, 0, 255)]):
        b.rect(0, i * 128 / 3, 192, (i + 1) * 128 / 3 + 1, col)


def flag_in(b):
    for i, col in enumerate([(255, 153, 51, 255), WHITE, (19, 136, 8, 255)]):
        b.rect(0, i * 128 / 3, 192, (i + 1) * 128 / 3 + 1, col)
    navy = (0, 0, 128, 255)
    b.circle(96, 64, 17, outline=navy, width=3)
    for i in range(24):
        a = math.radians(i * 15)
        b.line([(96, 64), (96 + math.cos(a) * 16, 64 + math.sin(a) * 16)], navy, 1.2)


def flag_br(b):
    b.rect(0, 0, 192, 128, (0, 156, 59, 255))
    b.poly([(96, 12), (180, 64), (96, 116), (12, 64)], (255, 223, 0, 255))
    b.circle(96, 64, 30, fill=(0, 39, 118, 255))
    b.arc(96, 76, 34, 220, 320, WHITE, 5)


def flag_jp(b):
    b.rect(0, 0, 192, 128, WHITE)
    b.circle(96, 64, 38, fill=(188, 0, 45, 255))


def badge_ad(folder):
    p = Pic(96, 56)
    p.rect(2, 2, 94, 54, (255, 214, 0, 255), radius=14, outline=(120, 70, 0, 255), width=3)
    p.text(48, 29, "AD", 32, (40, 24, 0, 255))
    p.save(folder, "badge_ad")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, fn in ICONS.items():
        icon(fn).save(folder, name)
    coin(folder)
    loading_ring(folder)
    minimap(folder)
    arrow(folder)
    tile(folder, "level_open", (90, 190, 110, 255), (40, 130, 70, 255), (200, 255, 210, 255))
    tile(folder, "level_newest", (255, 190, 60, 255), (230, 120, 20, 255), (255, 245, 200, 255))
    tile(folder, "level_locked", (90, 96, 110, 255), (56, 60, 72, 255), (150, 156, 170, 255))
    lock_badge(folder)
    newest_mark(folder)
    shade(folder)
    brake(folder)
    fade(folder)
    logo(folder)
    badge_ad(folder)
    skin = [(241, 194, 160, 255), (198, 134, 90, 255), (141, 85, 50, 255)]
    hair = [(60, 40, 20, 255), (20, 20, 20, 255), (160, 90, 40, 255)]
    shirts = [(40, 90, 180, 255), (200, 60, 60, 255), (250, 160, 30, 255), (60, 150, 90, 255),
              (120, 70, 170, 255), (40, 40, 60, 255)]
    looks = [("avatar_driver", none), ("avatar_cap", cap), ("avatar_helmet", helmet),
             ("avatar_beard", beard), ("avatar_glasses", glasses), ("avatar_scarf", scarf)]
    for i, (name, extra) in enumerate(looks):
        avatar(folder, name, skin[i % 3], hair[(i + 1) % 3], shirts[i], extra)
    for name, fn in [("flag_gb", flag_gb), ("flag_us", flag_us), ("flag_de", flag_de),
                     ("flag_in", flag_in), ("flag_br", flag_br), ("flag_jp", flag_jp)]:
        flag(folder, name, fn)
    print("make_ui_art: wrote", len(os.listdir(folder)), "pictures to", folder)


if __name__ == "__main__":
    main()
