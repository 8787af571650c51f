"""What a player who knows the game would do next, read from a dump of the scene.

plan(view, rnd, memory) gives the script lines of one move that makes progress in the scene the
dump shows: drag what can be dragged onto where it belongs, tap what pulses or what a hint
points at, close what stands in the way. Moves are picked at random among those that make
sense, so that runs differ; `memory` keeps what a run has learnt (which places it has been to).
The monkey's goal-seeking mode mixes them with random input.
"""
import re

PLACES = {"giftshop": "gift shop", "busstop": "bus stop", "servicecenter": "service centre",
          "bodyshop": "body shop"}
PAYMENTS = ["customerCoins[%d]" % i for i in range(3)] + ["customerNotes[%d]" % i for i in range(3)]


class View:
    """One dump: nodes by name, the scene's layer, and design points for the script."""

    def __init__(self, dump, size):
        self.dump = dump
        self.w, self.h = size
        self.by = {}
        for n in dump:
            self.by.setdefault(n["name"], n)
        self.layer = next((n["name"] for n in dump if n.get("parent") == "" and n.get("type") == "layer"), None)

    def get(self, name):
        return self.by.get(name)

    def shown(self, name):
        """Visible, and some of it on the screen."""
        n = self.by.get(name)
        if not n or not n["visible"] or n["opacity"] == 0:
            return False
        x0, y0, x1, y1 = n["box"]
        return x1 > 0 and y1 > 0 and x0 < self.w and y0 < self.h

    def on_screen(self, name):
        """The box on the screen, shown or not (hidden markers, hidden items)."""
        n = self.by.get(name)
        if not n:
            return False
        x0, y0, x1, y1 = n["box"]
        return x1 > 0 and y1 > 0 and x0 < self.w and y0 < self.h

    def design(self, x, y):
        return (x * 1024.0 / self.w, y * 768.0 / self.h)

    def at(self, name):
        """The middle of the node's box, as a design point."""
        x0, y0, x1, y1 = self.by[name]["box"]
        return self.design((x0 + x1) / 2, (y0 + y1) / 2)

    def where(self, name):
        """The node's own position (its anchor), as a design point."""
        n = self.by[name]
        return self.design(n["x"], n["y"])

    def covers(self, name, p):
        """Whether the node's box holds the design point p."""
        x0, y0, x1, y1 = self.by[name]["box"]
        x, y = p[0] * self.w / 1024.0, p[1] * self.h / 768.0
        return x0 <= x <= x1 and y0 <= y <= y1

    def overlap(self, a, b):
        ax0, ay0, ax1, ay1 = self.by[a]["box"]
        bx0, by0, bx1, by1 = self.by[b]["box"]
        return ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1


def fmt(p):
    return "%.1f %.1f" % p


def tap(p, after=0.3):
    return ["tap " + fmt(p), "wait %g" % after]


def path(a, b, speed=700.0):
    """Moves from a to b, one a frame."""
    n = max(1, int(((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5 / speed * 60))
    return ["move %.1f %.1f" % (a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(1, n + 1)]


def drag(a, b, hold=0, after=0.5, speed=700.0):
    """Down on a, along to b (held `hold` frames there), up."""
    lines = ["down " + fmt(a), "frames 2"] + path(a, b, speed)
    if hold:
        lines.append("frames %d" % hold)
    return lines + ["up " + fmt(b), "wait %g" % after]


def rub(p, frames, r=6):
    """Small moves around p, one a frame."""
    steps = [(r, 0), (0, r), (-r, 0), (0, -r)]
    return ["move %.1f %.1f" % (p[0] + steps[i % 4][0], p[1] + steps[i % 4][1]) for i in range(frames)]


def with_tool(tool, stops, frames, after=1.3, offset=(0, 0)):
    """Picks up the tool, goes to each stop (the finger `offset` from it) and rubs there."""
    lines = ["down " + fmt(tool), "frames 3"]
    at = tool
    for p in stops:
        q = (p[0] + offset[0], p[1] + offset[1])
        lines += path(at, q) + rub(q, frames)
        at = q
    return lines + ["up " + fmt(at), "wait %g" % after]


# ---- the scenes ----------------------------------------------------------------------------------

def title(v, rnd, mem):
    if v.shown("playButton"):
        return tap(v.at("playButton"), 3.2)
    return ["wait 0.5"]


def town_map(v, rnd, mem):
    visits = mem.setdefault("visits", {k: 0 for k in PLACES})
    fewest = min(visits.values())
    place = rnd.choice(sorted(k for k, n in visits.items() if n == fewest))
    visits[place] += 1
    return tap(v.where(place), 1.5)


def ride(v, rnd, mem):
    return ["wait 1"]


def shop_door(v, rnd, mem):
    menu = v.get("doorMenu")
    if menu and menu["visible"]:
        return tap(v.where("doorButton"), 1.0)
    m = re.match(r"gift_(\d+)\.png$", v.get("wishedGift")["image"] or "")
    gift = "gifts[%s]" % m.group(1) if m else None
    if gift and v.on_screen(gift):
        return drag(v.at(gift), v.at("table"), after=1.0)
    return ["wait 0.5"]


WRAPPING = [("wrapThumbs", "wrapLayer", 8), ("ribbonThumbs", "ribbonLayer", 6),
            ("decorThumbs", "decorLayer", 8), ("cardThumbs", "cardLayer", 8)]


def wrapping(v, rnd, mem):
    gift = v.get("chosenGift")
    if gift and v.shown("chosenGift") and v.where("chosenGift")[0] < 400:
        return tap(v.at("chosenGift"), 1.0)
    if v.shown("tickButton"):
        return tap(v.at("tickButton"), 2.0)
    if not v.get("categoryMenu")["visible"]:
        return ["wait 0.5"]
    todo = [i for i, (_, layer, _) in enumerate(WRAPPING) if v.get(layer)["image"].endswith("_hidden.png")]
    i = rnd.choice(todo or range(4))
    thumbs, _, count = WRAPPING[i]
    shown = [t for t in ("%s[%d]" % (thumbs, k) for k in range(1, count + 1)) if v.shown(t)]
    if shown:
        return tap(v.at(rnd.choice(shown)), 1.1)
    return tap(v.at("categoryButtons[%d]" % (i + 1)), 0.3)


def checkout(v, rnd, mem):
    if v.get("payNowSign")["visible"] or not v.shown("wrappedGift"):
        return ["wait 0.5"]
    gift = v.where("wrappedGift")
    if gift[0] > 300:  # on the scale already, or on its way
        return ["wait 0.5"]
    beam = v.where("scanRays")
    return ["down " + fmt(gift), "frames 2"] + path(gift, beam) + ["frames 40", "up " + fmt(beam), "wait 1"]


def grip(v, name, names):
    """A design point on `name` where it lies on top of every other of `names` (the dump is in
    drawing order: later nodes lie above), or None."""
    order = {n["name"]: i for i, n in enumerate(v.dump)}
    x0, y0, x1, y1 = v.get(name)["box"]
    for fy in (0.5, 0.25, 0.75, 0.1, 0.9):
        for fx in (0.5, 0.25, 0.75, 0.1, 0.9):
            p = v.design(x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy)
            above = [o for o in names if o != name and order.get(o, -1) > order[name] and v.covers(o, p)]
            if not above:
                return p
    return None


def till(v, rnd, mem):
    if v.shown("okButton") and v.get("thanksShade")["x"] == 0:
        return tap(v.at("okButton"), 1.5)
    unsorted = []
    for name in PAYMENTS:
        n = v.get(name)
        m = re.match(r"(coin|note)_([123])\.png$", n["image"] or "")
        if not m or not v.shown(name):
            continue
        slot = ("coinSlots[%d]" if m.group(1) == "coin" else "noteSlots[%d]") % (int(m.group(2)) - 1)
        if not v.overlap(name, slot):
            unsorted.append((name, slot))
    if unsorted:
        rnd.shuffle(unsorted)
        for name, slot in unsorted:
            p = grip(v, name, PAYMENTS)
            if p:
                return drag(p, v.where(slot), after=0.3)
    if v.shown("drawerKey") and all(v.shown(p) for p in PAYMENTS):
        return tap(v.at("drawerKey"), 4.5)
    return ["wait 0.5"]


def bus_stop(v, rnd, mem):
    if v.shown("okButton") and v.get("doneShade")["x"] == 0 and v.get("doneShade")["y"] == 0:
        return tap(v.at("okButton"), 1.5)
    if v.shown("benchZoom") and v.get("benchShade")["y"] == 0:
        for b in (1, 2):
            if v.get("looseBolt%d" % b)["visible"]:
                bolt = v.at("looseBolt%d" % b)
                finger = (bolt[0] - 75, bolt[1] - 20)  # the hammer strikes 75, 20 ahead of it
                start = v.at("zoomHammer")
                side = (start[0], finger[1])
                return (["down " + fmt(start), "frames 3"] + path(start, side, 400) + path(side, finger, 400)
                        + rub(finger, 12, r=2) + ["wait 1.2", "up " + fmt(finger), "wait 0.5"])
        return tap(v.at("closeButton"), 1.5)
    if v.on_screen("tickButton") and v.where("tickButton")[1] > 400:
        if rnd.random() < 0.3 and v.on_screen("decorButton"):
            return tap(v.at("decorButton"), 0.5)
        return tap(v.at("tickButton"), 2.5)
    tasks = []
    if v.get("garbagePile")["visible"]:
        tasks.append(drag(v.at("garbagePile"), v.at("binTarget"), after=1.6, speed=400))
    pieces = sorted(v.at(n) for n in ("garbageItems[%d]" % k for k in range(7)) if v.shown(n))
    if pieces and v.shown("cleaner"):
        # The sweeping end rides 180 points below the finger.
        lift = 180 * 768.0 / v.h
        tasks.append(with_tool(v.at("cleaner"), pieces, 4, offset=(0, lift)))
    marks = [v.at(n) for n in ("scratches[%d]" % k for k in range(4)) if v.get(n)["opacity"] > 0]
    if marks and v.shown("brush"):
        tasks.append(with_tool(v.at("brush"), marks, 80))
    marks = [v.at(n) for n in ["stains[%d]" % k for k in range(6)] + ["sticker"] if v.get(n)["opacity"] > 0]
    if marks and v.shown("cloth"):
        tasks.append(with_tool(v.at("cloth"), marks, 80))
    if v.get("bench")["image"] == "bench.png" and v.shown("hammer"):
        tasks.append(drag(v.at("hammer"), v.at("bench"), after=1.8))
    return rnd.choice(tasks) if tasks else ["wait 0.5"]


def service(v, rnd, mem):
    def parked(name):
        return not v.on_screen(name)

    if not parked("doneShade") and v.get("doneShade")["y"] == 0:
        return tap(v.at("okButton"), 1.5)
    if v.get("gearArrow")["visible"]:
        return tap(v.at("gearUpTarget"), 12)
    if not parked("musicPopup") and v.get("musicPopup")["y"] == 0:
        case = v.where("musicTarget")
        for k in (0, 1, 2, 3):
            part = "musicParts[%d]" % k
            at = v.where(part)
            if abs(at[0] - case[0]) > 4 or abs(at[1] - case[1]) > 4:
                if k == 3 and any(abs(v.where("musicParts[%d]" % j)[0] - 513) > 4 for j in range(3)):
                    continue  # part 3 goes in last
                return ["down " + fmt(at), "frames 2"] + path(at, case) + ["up " + fmt(case), "wait 0.6"]
        return ["wait 0.5"]
    for menu, thumbs, close in (("panelMenu", "panelThumbs", "panelMenuClose"),
                                ("wheelMenu", "wheelThumbs", "wheelMenuClose")):
        if not parked(menu) and v.get(menu)["y"] == 0:
            if rnd.random() < 0.2:
                return tap(v.at(close), 3.5)
            return tap(v.at("%s[%d]" % (thumbs, rnd.randrange(4))), 3.5)
    if v.shown("magnifier") and v.where("magnifier")[0] > 0:
        return drag(v.at("magnifier"), v.where("playerTarget"), after=1.8)
    tasks = []
    spots = [v.at("dirt[%d]" % k) for k in range(6) if v.get("dirt[%d]" % k)["visible"]]
    if spots and v.shown("cleaner"):
        tasks.append(with_tool(v.at("cleaner"), spots, 52, after=3.2))
    if v.get("brokenGlass")["visible"] and v.shown("glassIcon"):
        tasks.append(drag(v.at("glassIcon"), v.where("glassTarget"), after=3.2))
    bolts = [v.at("bolts[%d]" % k) for k in range(4) if v.get("bolts[%d]" % k)["visible"]]
    if bolts and v.shown("screwdriver"):
        # The working tip is 40 right of and 45 below the finger.
        s = v.at("screwdriver")
        lines = ["down " + fmt(s), "frames 2"]
        at = s
        for b in bolts:
            finger = (b[0] - 40 * 1024.0 / v.w, b[1] + 45)
            lines += path(at, finger) + ["wait 0.6"]
            at = finger
        tasks.append(lines + ["wait 2.5", "up " + fmt(at), "wait 0.5"])
    if v.shown("steeringTool"):
        spot = v.where("steeringTarget")
        tasks.append(drag(v.at("steeringTool"), (spot[0], spot[1] + 71), after=2.6))
    return rnd.choice(tasks) if tasks else ["wait 0.5"]


BODY = [("backButton", "backThumbs", "backPart"), ("frontButton", "frontThumbs", "frontPart"),
        ("tyreButton", "tyreThumbs", "tyres"), ("windowButton", "windowThumbs", "windows")]


def body_shop(v, rnd, mem):
    if v.shown("okButton") and v.get("doneShade")["x"] == 0 and v.get("doneShade")["y"] == 0:
        return tap(v.at("okButton"), 1.5)
    if v.shown("tickButton") and v.where("tickButton")[0] < 1000:
        return tap(v.at("tickButton"), 3.0)
    todo = [c for c in BODY if v.get(c[2])["image"].endswith("_0.png")]
    button, thumbs, _ = rnd.choice(todo or BODY)
    shown = [t for t in ("%s[%d]" % (thumbs, k) for k in range(1, 5)) if v.shown(t)]
    if shown:
        return tap(v.at(rnd.choice(shown)), 0.9)
    return tap(v.at(button), 0.3)


SCENES = {"HelloWorld": title, "SelectionScene": town_map, "BusScene": ride, "GiftLayer1": shop_door,
          "GiftLayer2": wrapping, "GiftLayer3": checkout, "GiftLayer4": till, "CleaningLayer": bus_stop,
          "RepairingScene": service, "BodyPartsScene": body_shop}


def plan(v, rnd, mem):
    """One move that makes progress in the scene of the view (script lines)."""
    # The exit popup stands in the way: not now.
    if v.get("exitBox") and v.covers("exitBox", (512, 384)):
        return tap(v.at("notNowButton"), 0.5)
    scene = SCENES.get(v.layer)
    return scene(v, rnd, mem) if scene else ["wait 0.5"]
