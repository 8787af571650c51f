"""Sound recipes: our own small synthesiser, voice lines through Festival (or espeak-ng), tunes through fluidsynth.

Every recipe names a "synth" and its settings (see assets/sounds/*.sounds.json). Sounds are made
as 16-bit PCM at 44100 Hz and shipped as MP3 (lame) at a bitrate fit for their kind, whatever
their name says (.wav or .mp3): SDL_mixer and every browser's Web Audio tell the format from the
bytes. Loudness is evened out before any encoding: every sound is measured (integrated loudness, EBU R128 / ITU-R BS.1770) and brought to
the one target of its kind (effect, voice, music), its peaks held under a ceiling by a look-ahead
limiter where the gain would push them over.
"""

import array
import collections
import math
import os
import random
import re
import struct
import subprocess
import tempfile
import wave

RATE = 44100
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"


def midi_number(note):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58; plain numbers pass through (drum keys)."""
    if note.isdigit():
        return int(note)
    n = NOTE_NAMES[note[0].upper()]
    i = 1
    while i < len(note) and note[i] in "#b":
        n += 1 if note[i] == "#" else -1
        i += 1
    return n + 12 * (int(note[i:]) + 1)


def hz(note):
    return 440.0 * 2 ** ((midi_number(note) - 69) / 12.0)


# ---------------------------------------------------------------- building blocks

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(dst, src, at=0.0, gain=1.0):
    """Add src into dst starting at `at` seconds, growing dst as needed."""
    start = int(at * RATE)
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def tone(freq, seconds, partials=((1, 1.0, 1.0),), attack=0.004, decay=0.3, vibrato=0.0, glide=None):
    """Sum of sine partials (ratio, amplitude, decay scale) under an exponential decay.

    glide=(to_freq, seconds) slides the pitch; vibrato is in semitones at 6 Hz.
    """
    n = int(seconds * RATE)
    out = [0.0] * n
    phases = [0.0] * len(partials)
    two_pi = 2 * math.pi
    for i in range(n):
        t = i / RATE
        fq = freq
        if glide:
            k = min(1.0, t / glide[1])
            fq = freq * (glide[0] / freq) ** k
        if vibrato:
            fq *= 2 ** (vibrato * math.sin(two_pi * 6 * t) / 12)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        v = 0.0
        for j, (ratio, amp, dscale) in enumerate(partials):
            phases[j] += two_pi * fq * ratio / RATE
            v += amp * math.sin(phases[j]) * math.exp(-t / (decay * dscale))
        out[i] = v * env
    # A short release so a cut-off note never clicks.
    rel = min(n, int(0.01 * RATE))
    for i in range(rel):
        out[n - 1 - i] *= i / rel
    return out


BELL = ((1, 1.0, 1.0), (2.0, 0.5, 0.6), (3.01, 0.3, 0.4), (4.2, 0.22, 0.3), (5.43, 0.12, 0.2))
MARIMBA = ((1, 1.0, 1.0), (3.93, 0.25, 0.25), (10.2, 0.08, 0.1))
SOFT = ((1, 1.0, 1.0), (2, 0.25, 0.7), (3, 0.1, 0.5))


def noise(seconds, seed, decay=None, lowpass=None, highpass=None, attack=0.002):
    """White noise, optionally through a two-pole low-pass and a first-difference high-pass."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    lp1 = lp2 = 0.0
    prev = 0.0
    a = 1.0 if lowpass is None else 1 - math.exp(-2 * math.pi * lowpass / RATE)
    for i in range(n):
        t = i / RATE
        x = rnd.uniform(-1, 1)
        lp1 += a * (x - lp1)
        lp2 += a * (lp1 - lp2)
        y = lp2 if lowpass is not None else x
        if highpass is not None:
            y, prev = y - prev, y
        env = min(1.0, t / attack) if attack else 1.0
        if decay:
            env *= math.exp(-t / decay)
        out[i] = y * env
    return out


def sleigh(seconds, rate_hz, seed, level=0.5):
    """Sleigh bells: quick bursts of bright noise with a few high ringing partials."""
    out = silence(seconds)
    rnd = random.Random(seed)
    t = 0.0
    k = 0
    while t < seconds - 0.05:
        burst = noise(0.09, seed + k, decay=0.025, lowpass=9000, highpass=True)
        ring = tone(rnd.uniform(5200, 7400), 0.09, ((1, 1.0, 1.0), (1.37, 0.6, 0.8)), decay=0.03)
        b = [x * 0.6 + y * 0.4 for x, y in zip(burst, ring)]
        mix_into(out, b, t, level * (1.0 if k % 2 == 0 else 0.6))
        t += 1.0 / rate_hz
        k += 1
    return out[:int(seconds * RATE)]


# The voice of every spoken line. Festival's HTS voice "slt" and espeak-ng's Klatt voice
# "en-us+klatt4" are both heard right on all five finished lines by a speech recogniser
# (pocketsphinx, US English, a grammar of ten short phrases), and about as often under the
# game's own music at its volume of 0.3 (20 and 22 of 30 trials). espeak-ng holds up better under
# louder noise, but it is a buzzy formant voice; Festival's is a natural one, warmer for a small
# child, so it speaks. Every line is spoken at the synthesiser's own pitch and pace: shifting
# pitch or tempo afterwards smears the consonants a child needs to tell "bus stop" from "body
# shop". tools/check_assets.py runs the recogniser over the shipped lines.
VOICE_ENGINE = "festival"
ESPEAK_VOICE = "en-us+klatt4"
ESPEAK_PITCH = 55           # espeak-ng's 0..99
ESPEAK_SPEED = 135          # words a minute: unhurried, for a small child
FESTIVAL_VOICE = "voice_cmu_us_slt_arctic_hts"
VOICE_RATE = 0.92           # Festival's HTS speech rate: below 1 is slower
VOICE_LOUDNESS = -12.0      # LUFS of the words alone, before they meet the jingle
# Warmth and presence for Festival's voice: a little body at 180 Hz, a lift where consonants live.
VOICE_EQ = ["highpass", "70", "bass", "+2", "180", "equalizer", "3000", "1.2q", "+2"]


def voice(text, tmp, key, engine=VOICE_ENGINE, rate=VOICE_RATE, pitch=ESPEAK_PITCH, speed=ESPEAK_SPEED,
          voice_name=ESPEAK_VOICE):
    """A spoken line at our sample rate, its leading silence trimmed.

    engine "espeak" (the default) speaks with espeak-ng (pitch, speed, voice_name are its settings);
    engine "festival" with the HTS voice at speech rate `rate`.
    """
    raw = os.path.join(tmp, key + ".say.wav")
    conv = os.path.join(tmp, key + ".voice.wav")
    if engine == "festival":
        # The line goes through a file, never through a shell or Scheme string.
        txt = os.path.join(tmp, key + ".say.txt")
        with open(txt, "w", encoding="utf-8") as fh:
            fh.write(text + "\n")
        pace = "(set! hts_engine_params (append hts_engine_params '((\"-r\" %.3f))))" % float(rate)
        subprocess.run(["text2wave", "-eval", "(%s)" % FESTIVAL_VOICE, "-eval", pace, "-o", raw, txt],
                       check=True, capture_output=True)
        os.remove(txt)
        effects = list(VOICE_EQ)
    elif engine == "espeak":
        subprocess.run(["espeak-ng", "-v", voice_name, "-p", str(pitch), "-s", str(speed), "-w", raw, text],
                       check=True, capture_output=True)
        effects = []
    else:
        raise ValueError("unknown voice engine %r" % engine)
    subprocess.run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", conv] + effects + ["rate", str(RATE)],
                   check=True, capture_output=True)
    data = read_wav(conv)[0]
    os.remove(raw)
    os.remove(conv)
    # Trim the leading silence so the timing in the recipe is the timing heard.
    i = 0
    while i < len(data) and abs(data[i]) < 0.01:
        i += 1
    data = data[max(0, i - 200):]
    # Every voice at one loudness (Festival speaks far softer than espeak-ng, and with higher
    # peaks), so that the recipes' voice_gain means the same for either engine.
    lufs = measure([data])[0]
    if lufs != float("-inf"):
        g = 10 ** ((VOICE_LOUDNESS - lufs) / 20.0)
        data = [x * g for x in data]
    return data


def presence(data, before=0.06, after=0.2, floor=0.03):
    """0..1 for every sample: 1 while someone speaks (from `before` s ahead of a word to `after` s
    past it), gliding over 30 ms between; a word is any 10 ms whose level is over `floor` of the peak."""
    n = len(data)
    win = int(0.01 * RATE)
    peak = max((abs(x) for x in data), default=0.0) or 1.0
    on = [0.0] * n
    for s in range(0, n, win):
        seg = data[s:s + win]
        if math.sqrt(sum(x * x for x in seg) / len(seg)) > floor * peak:
            a, b = max(0, s - int(before * RATE)), min(n, s + win + int(after * RATE))
            on[a:b] = [1.0] * (b - a)
    ramp = int(0.03 * RATE)
    out = [0.0] * n
    level = 0.0
    for i in range(n):
        level = min(1.0, level + 1.0 / ramp) if on[i] else max(0.0, level - 1.0 / ramp)
        out[i] = level
    return out


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, n = w.getnchannels(), w.getsampwidth(), w.getnframes()
        if width != 2:
            raise ValueError("%s: expected 16-bit samples" % path)
        pcm = array.array("h", w.readframes(n))
    chans = [[pcm[i] / 32768.0 for i in range(c, len(pcm), ch)] for c in range(ch)]
    return chans


def write_wav(path, chans):
    n = len(chans[0])
    pcm = array.array("h", [0] * (n * len(chans)))
    for c, data in enumerate(chans):
        for i, v in enumerate(data):
            v = max(-1.0, min(1.0, v))
            pcm[i * len(chans) + c] = int(round(v * 32767))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(chans))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def fade_ends(data, ms=4):
    n = min(len(data) // 2, int(ms * RATE / 1000))
    for i in range(n):
        data[i] *= i / n
        data[-1 - i] *= i / n
    return data


# ---------------------------------------------------------------- effects

def s_click(r, ctx):
    out = tone(r.get("freq", 1800), 0.06, SOFT, attack=0.0005, decay=0.012)
    mix_into(out, noise(0.02, 1, decay=0.004, highpass=True), 0, 0.35)
    return out


def s_pop(r, ctx):
    f0 = r.get("freq", 620)
    out = tone(f0, 0.16, SOFT, attack=0.001, decay=0.05, glide=(f0 * 0.5, 0.08))
    return out


def s_notes(r, ctx):
    """A few pitched notes: bell, marimba or soft, each at its own time."""
    timbre = {"bell": BELL, "marimba": MARIMBA, "soft": SOFT}[r.get("timbre", "bell")]
    out = []
    step = r.get("step", 0.1)
    for i, n in enumerate(r["notes"]):
        for chord_note in (n.split("+") if n != "r" else []):
            mix_into(out, tone(hz(chord_note), r.get("length", 0.5), timbre, decay=r.get("decay", 0.2)),
                     i * step, r.get("gain", 0.5))
    return out


def s_sparkle(r, ctx):
    rnd = random.Random(r.get("seed", 7))
    length = r.get("length", 0.7)
    out = silence(length)
    count = r.get("count", 10)
    for k in range(count):
        at = (length - 0.3) * k / count + rnd.uniform(0, 0.03)
        f0 = rnd.choice([2093, 2349, 2637, 3136, 3520, 4186])
        mix_into(out, tone(f0, 0.28, BELL, decay=0.07), at, 0.5 * (1 - 0.5 * k / count))
    return out[:int(length * RATE)]


def s_whoosh(r, ctx):
    """Rising air and a bright pop: the Play button's puff of smoke."""
    length = r.get("length", 0.7)
    n = int(length * RATE)
    base = noise(length, 3, lowpass=2400)
    out = [0.0] * n
    for i in range(n):
        t = i / n
        out[i] = base[i] * math.sin(math.pi * min(1.0, t * 1.4)) ** 2 * 0.7
    mix_into(out, tone(523.25, 0.5, SOFT, decay=0.2, glide=(1046.5, 0.25)), 0.05, 0.5)
    mix_into(out, tone(hz("E6"), 0.3, BELL, decay=0.08), 0.32, 0.35)
    mix_into(out, tone(hz("G6"), 0.3, BELL, decay=0.08), 0.4, 0.35)
    return out[:n]


def s_firework(r, ctx):
    rnd = random.Random(r.get("seed", 11))
    length = r.get("length", 0.9)
    out = silence(length)
    for k in range(r.get("pops", 4)):
        at = 0.04 + k * 0.13 + rnd.uniform(0, 0.03)
        mix_into(out, noise(0.16, 20 + k, decay=0.03, lowpass=1800), at, 0.9)
        mix_into(out, tone(rnd.uniform(140, 220), 0.16, SOFT, decay=0.04), at, 0.4)
    for k in range(28):
        at = rnd.uniform(0.15, length - 0.1)
        mix_into(out, noise(0.012, 100 + k, decay=0.003, highpass=True), at, 0.5)
    mix_into(out, s_sparkle({"seed": 5, "length": length - 0.1, "count": 8}, ctx), 0.1, 0.5)
    return out[:int(length * RATE)]


def s_engine(r, ctx):
    """A friendly little diesel: putt-putt firing grains that rev up and settle, then two toots."""
    length = r.get("length", 2.0)
    n = int(length * RATE)
    out = [0.0] * n
    # One grain per firing: a few low resonances ringing briefly, with a breath of grit.
    grain_len = int(0.045 * RATE)
    grain = [0.0] * grain_len
    for i in range(grain_len):
        t = i / RATE
        grain[i] = (math.sin(2 * math.pi * 150 * t) + 0.6 * math.sin(2 * math.pi * 270 * t) +
                    0.3 * math.sin(2 * math.pi * 440 * t)) * math.exp(-t / 0.012) * min(1.0, t / 0.001)
    grit = noise(0.045, 21, decay=0.01, lowpass=900)
    grain = [g + 0.5 * q for g, q in zip(grain, grit)]
    rnd = random.Random(4)
    t = 0.02
    while t < length - 0.05:
        rev = 16 + 14 * math.sin(math.pi * min(1.0, t / 0.8)) ** 2 + 6 * (t / length)
        env = min(1.0, t / 0.15) * (1 if t < length - 0.35 else max(0.0, (length - t) / 0.35))
        mix_into(out, grain, t, env * rnd.uniform(0.8, 1.0))
        t += 1.0 / rev * rnd.uniform(0.95, 1.05)
    del out[n:]
    mix_into(out, noise(length, 9, lowpass=120), 0, 0.6)     # the low hum under it
    if r.get("horn", True):
        horn = ((1, 1.0, 1.0), (2, 0.5, 1.0), (3, 0.3, 1.0))
        for at in (length - 0.75, length - 0.45):
            h = tone(hz("A4"), 0.2, horn, attack=0.01, decay=5.0)
            h2 = tone(hz("C#5"), 0.2, horn, attack=0.01, decay=5.0)
            mix_into(out, [a + b for a, b in zip(h, h2)], at, 0.45)
    return out[:n]


def s_jingle(r, ctx):
    """Bells and sleigh bells, then a voice naming the place, with the bells ducked under the words."""
    music = []
    step = r.get("step", 0.12)
    start = r.get("music_at", 0.0)  # a line may speak first and ring after
    for i, n in enumerate(r.get("notes", [])):
        for chord_note in (n.split("+") if n != "r" else []):
            mix_into(music, tone(hz(chord_note), 0.7, BELL, decay=r.get("decay", 0.25)), start + i * step,
                     r.get("bell_gain", 0.14))
    if r.get("sleigh", True):
        mix_into(music, sleigh(r.get("sleigh_length", 0.8), 12, 3), start, r.get("sleigh_gain", 0.12))
    if "say" not in r:
        return music
    v = voice(r["say"], ctx["tmp"], ctx["key"], engine=r.get("voice_engine", VOICE_ENGINE),
              rate=r.get("voice_rate", VOICE_RATE), pitch=r.get("pitch", ESPEAK_PITCH),
              speed=r.get("speed", ESPEAK_SPEED), voice_name=r.get("voice", ESPEAK_VOICE))
    at = int(r.get("say_at", 0.5) * RATE)
    # The music glides down before the first word: presence() marks from 60 ms ahead of it.
    lead = int(0.09 * RATE)
    padded = [0.0] * lead + v
    duck = presence(padded)
    depth = r.get("duck_db", -20.0)
    start = at - lead
    if len(music) < start + len(padded):
        music.extend([0.0] * (start + len(padded) - len(music)))
    for i, p in enumerate(duck):
        if start + i >= 0:
            music[start + i] *= 10 ** (depth * p / 20.0)
    return mix_into(music, v, at / RATE, r.get("voice_gain", 1.0))


def s_swish(r, ctx):
    """Air through a band of noise that swells and fades (a broom, a tool flying), with an
    optional sliding tone under it (glide: [from_hz, to_hz])."""
    length = r.get("length", 0.35)
    n = int(length * RATE)
    base = noise(length, r.get("seed", 5), lowpass=r.get("lowpass", 3000), highpass=r.get("highpass"))
    peak = r.get("peak_at", 0.35)
    out = [0.0] * n
    for i in range(n):
        t = i / n
        env = (t / peak) if t < peak else max(0.0, (1 - t) / (1 - peak))
        out[i] = base[i] * env ** 1.5
    if "glide" in r:
        f0, f1 = r["glide"]
        mix_into(out, tone(f0, length, SOFT, decay=length, glide=(f1, length)), 0, r.get("tone_gain", 0.3))
    return out[:n]


def s_thuds(r, ctx):
    """Knocks at given times: a low body with a short noisy attack, and a metal ring if asked
    (hits: [[at, hz], ...])."""
    out = silence(r.get("length", 0.5))
    ring = r.get("ring")
    for k, (at, fq) in enumerate(r["hits"]):
        mix_into(out, tone(fq, 0.25, ((1, 1.0, 1.0), (1.6, 0.4, 0.5)), attack=0.001, decay=r.get("decay", 0.05)), at, 0.9)
        mix_into(out, noise(0.05, 30 + k, decay=0.01, lowpass=r.get("grit", 2500)), at, 0.5)
        if ring:
            mix_into(out, tone(ring, 0.35, BELL, attack=0.001, decay=0.08), at, r.get("ring_gain", 0.25))
    return out[:int(r.get("length", 0.5) * RATE)]


def s_scrub(r, ctx):
    """Rubbing back and forth: strokes of soft noise, evenly spaced so the sound loops."""
    length = r.get("length", 0.8)
    strokes = r.get("strokes", 4)
    n = int(length * RATE)
    out = [0.0] * n
    step = n // strokes
    for k in range(strokes):
        grain = noise(step / RATE, 40 + k, lowpass=r.get("lowpass", 1800 + 500 * (k % 2)), highpass=True)
        for i in range(len(grain)):
            t = i / len(grain)
            out[k * step + i] += grain[i] * math.sin(math.pi * t) ** 2
    return out


def s_steps(r, ctx):
    """Footsteps: soft padded thumps, evenly spaced so the sound loops."""
    length = r.get("length", 0.6)
    count = r.get("count", 2)
    out = silence(length)
    for k in range(count):
        at = length * k / count
        mix_into(out, noise(0.09, 30 + k, decay=0.025, lowpass=r.get("lowpass", 700)), at, 0.9)
        mix_into(out, tone(r.get("freq", 110) * (1.0 if k % 2 == 0 else 0.9), 0.08, SOFT, decay=0.02), at, 0.5)
    return out[:int(length * RATE)]


def s_creak(r, ctx):
    """A door swinging: a wobbling low creak, then a little bell on the door."""
    length = r.get("length", 0.8)
    out = tone(r.get("freq", 240), length * 0.6, ((1, 1.0, 1.0), (2.02, 0.6, 1.0), (3.1, 0.4, 1.0)),
               attack=0.05, decay=0.5, vibrato=1.2, glide=(r.get("freq", 240) * 1.5, length * 0.6))
    out = [v * 0.5 for v in out]
    for i, n in enumerate(r.get("bell", [])):
        mix_into(out, tone(hz(n), 0.6, BELL, decay=0.2), length * 0.35 + i * 0.09, 0.45)
    return out


def s_snip(r, ctx):
    """Paper folding and scissors: a rustle of paper, then quick metal snips."""
    length = r.get("length", 0.6)
    out = noise(length * 0.5, 40, decay=length * 0.25, lowpass=3500)
    out = [v * 0.6 for v in out]
    for k in range(r.get("snips", 2)):
        at = length * 0.3 + k * 0.12
        mix_into(out, noise(0.03, 50 + k, decay=0.008, highpass=True), at, 0.9)
        mix_into(out, tone(3200 + 400 * k, 0.05, BELL, decay=0.012), at, 0.35)
    return out[:int(length * RATE)]


def s_bubble(r, ctx):
    """Bubbles rising: quick pitch glides upwards."""
    out = []
    step = r.get("step", 0.09)
    for i, n in enumerate(r["notes"]):
        f0 = hz(n)
        mix_into(out, tone(f0, 0.12, SOFT, attack=0.003, decay=0.05, glide=(f0 * 1.9, 0.07)), i * step, 0.6)
    return out


def s_ratchet(r, ctx):
    """A ratchet or a screw: quick dry clicks, with a squeak if asked (squeak: hz)."""
    length = r.get("length", 0.5)
    count = r.get("count", 8)
    f0 = r.get("freq", 2400)
    out = silence(length)
    for k in range(count):
        at = (length - 0.05) * k / count
        mix_into(out, noise(0.018, 40 + k, decay=0.004, highpass=True), at, 0.7)
        mix_into(out, tone(f0 * (1 + 0.04 * (k % 3)), 0.03, SOFT, attack=0.0005, decay=0.006), at, 0.35)
    if r.get("squeak"):
        mix_into(out, tone(r["squeak"], 0.25, SOFT, decay=0.12, glide=(r["squeak"] * 1.5, 0.2)), 0.02, 0.3)
    return out[:int(length * RATE)]


# ---------------------------------------------------------------- tunes

def parse_tune(text):
    """Our tune notation: header lines, then 'voice' blocks of NOTE:BEATS tokens with | bar lines."""
    tune = {"tempo": 120, "beats": None, "tail": 3.0, "bar": 4, "voices": []}
    cur = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = re.sub(r"(^|\s)#.*", "", raw).strip()     # '#' after a space is a comment; F#4 is a note
        if not line:
            continue
        words = line.split()
        if words[0] in ("tempo", "beats", "tail", "bar"):
            tune[words[0]] = float(words[1])
            continue
        if words[0] == "voice":
            cur = {"name": words[1], "channel": 0, "program": 0, "velocity": 90, "pan": 64, "volume": 100,
                   "notes": [], "t": 0.0, "bar_t": 0.0, "line": lineno}
            it = iter(words[2:])
            for k in it:
                cur[k] = int(next(it))
            tune["voices"].append(cur)
            continue
        if cur is None:
            raise ValueError("line %d: notes before any voice" % lineno)
        for tok in words:
            if tok == "|":
                if abs(cur["t"] - cur["bar_t"] - tune["bar"]) > 1e-6:
                    raise ValueError("line %d: voice %s has a bar of %g beats" % (
                        lineno, cur["name"], cur["t"] - cur["bar_t"]))
                cur["bar_t"] = cur["t"]
                continue
            if ":" not in tok:
                raise ValueError("line %d: bad token %r" % (lineno, tok))
            note, dur = tok.split(":")
            dur = float(eval_beats(dur))
            if note != "r":
                for n in note.split("+"):
                    cur["notes"].append((cur["t"], dur, midi_number(n)))
            cur["t"] += dur
    for v in tune["voices"]:
        if tune["beats"] and abs(v["t"] - tune["beats"]) > 1e-6:
            raise ValueError("voice %s lasts %g beats, the loop is %g" % (v["name"], v["t"], tune["beats"]))
    return tune


def eval_beats(s):
    if "/" in s:
        a, b = s.split("/")
        return float(a) / float(b)
    return float(s)


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_midi(tune, path):
    tpq = 480
    events = []  # (tick, order, bytes)
    tempo_us = int(60_000_000 / tune["tempo"])
    events.append((0, 0, b"\xFF\x51\x03" + tempo_us.to_bytes(3, "big")))
    for v in tune["voices"]:
        ch = v["channel"]
        if ch != 9:
            events.append((0, 1, bytes([0xC0 | ch, v["program"]])))
        events.append((0, 1, bytes([0xB0 | ch, 7, v["volume"]])))
        events.append((0, 1, bytes([0xB0 | ch, 10, v["pan"]])))
        for start, dur, note in v["notes"]:
            on = int(round(start * tpq))
            off = int(round((start + dur * 0.95) * tpq))
            events.append((on, 3, bytes([0x90 | ch, note, v["velocity"]])))
            events.append((off, 2, bytes([0x80 | ch, note, 0])))
    # Keep the player running through the tail so the last notes ring out into the file.
    end = int(round((tune["beats"] + tune["tail"] * tune["tempo"] / 60.0) * tpq))
    events.append((end, 4, bytes([0xBF, 121, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    data = b""
    last = 0
    for tick, _, ev in events:
        data += vlq(tick - last) + ev
        last = tick
    data += vlq(0) + b"\xFF\x2F\x00"
    with open(path, "wb") as fh:
        fh.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, tpq))
        fh.write(b"MTrk" + struct.pack(">I", len(data)) + data)


def s_tune(r, ctx):
    with open(os.path.join(ctx["base"], r["tune"]), encoding="utf-8") as fh:
        tune = parse_tune(fh.read())
    mid = os.path.join(ctx["tmp"], ctx["key"] + ".mid")
    raw = os.path.join(ctx["tmp"], ctx["key"] + ".raw.wav")
    write_midi(tune, mid)
    subprocess.run(["fluidsynth", "-ni", "-q", "-F", raw, "-r", str(RATE), "-O", "s16", "-T", "wav",
                    "-g", str(r.get("gain", 0.6)), "-o", "synth.reverb.active=1", SOUNDFONT, mid],
                   check=True, capture_output=True)
    chans = read_wav(raw)
    os.remove(mid)
    os.remove(raw)
    return loop_seamless(chans, tune["beats"] * 60.0 / tune["tempo"])


def loop_seamless(chans, seconds):
    """Cut to exactly the loop length and wrap the ringing tail onto the start.

    The next time round, the start then carries the end's tail just as if the tune had gone on,
    so the loop point has no gap and no jump. Finally the loop is turned to start on a quiet
    sample near the downbeat, which keeps both ends at a zero crossing.
    """
    n = int(round(seconds * RATE))
    out = []
    for c in chans:
        c = c + [0.0] * max(0, n - len(c))
        body = c[:n]
        tail = c[n:]
        for i, v in enumerate(tail):
            body[i % n] += v
        out.append(body)
    # Both channels as close to zero as they get, on either side of the new seam, within 40 ms.
    best, best_i = None, 0
    for i in range(1, min(n - 1, int(0.04 * RATE))):
        score = sum(abs(c[i]) + abs(c[i - 1]) for c in out)
        if best is None or score < best:
            best, best_i = score, i
    return [c[best_i:] + c[:best_i] for c in out]


SYNTHS = {"click": s_click, "pop": s_pop, "notes": s_notes, "sparkle": s_sparkle, "whoosh": s_whoosh,
          "firework": s_firework, "engine": s_engine, "jingle": s_jingle, "tune": s_tune,
          "swish": s_swish, "thuds": s_thuds, "scrub": s_scrub,
          "steps": s_steps, "creak": s_creak, "snip": s_snip, "bubble": s_bubble,
          "ratchet": s_ratchet}


# ---------------------------------------------------------------- loudness

# One target for each kind of sound, in LUFS. Effects sit a little under the voices so that a
# spoken place name is never the quieter thing; the music file is as loud as a voice, and the game
# plays it at 0.3 under everything else.
LOUDNESS_TARGET = {"effect": -17.0, "voice": -15.0, "music": -16.0}
LOUDNESS_RANGE = 2.0      # every shipped sound is within this many LU of its kind's target
PEAK_LIMIT_DB = -1.0      # and no decoded sample of it peaks above this
LEVEL_CEILING_DB = -1.5   # what leveling aims under; encoders overshoot a little, and the encode
                          # step takes the gain down further if the decoded file still peaks over
BLOCK = 0.4               # the gating block, seconds, with 75 % overlap

# BS.1770's K-weighting at 48 kHz: a high shelf (the head), then a high-pass (RLB).
K_SHELF = ("1.53512485958697", "-2.69169618940638", "1.19839281085285",
           "1.0", "-1.69065929318241", "0.73248077421585")
K_HIGHPASS = ("1.0", "-2.0", "1.0", "1.0", "-1.99004745483398", "0.99007225036621")


def kind_of(recipe):
    """'music', 'voice' or 'effect': a recipe may say, else tunes are music and lines that speak are voices."""
    if "kind" in recipe:
        return recipe["kind"]
    if recipe.get("synth") == "tune":
        return "music"
    return "voice" if "say" in recipe else "effect"


def _sox_floats(args, data=None):
    r = subprocess.run(["sox"] + args, input=data, check=True, capture_output=True)
    out = array.array("f")
    out.frombytes(r.stdout[:len(r.stdout) // 4 * 4])
    return out


def _pcm_args(chans):
    return ["-t", "f32", "-r", str(RATE), "-c", str(len(chans)), "-"]


def _interleave(chans):
    out = array.array("f", [0.0]) * (len(chans[0]) * len(chans))
    for c, data in enumerate(chans):
        out[c::len(chans)] = array.array("f", data)
    return out.tobytes()


def _gated_loudness(k):
    """Integrated loudness of K-weighted stereo frames at 48 kHz (interleaved floats)."""
    frames = len(k) // 2
    if frames == 0:
        return float("-inf")
    # A sound shorter than a gating block is measured over its own length.
    block = min(int(BLOCK * 48000), frames)
    step = max(1, block // 4)
    squares = array.array("d", [0.0]) * (frames + 1)
    acc = 0.0
    for i in range(frames):
        acc += k[2 * i] * k[2 * i] + k[2 * i + 1] * k[2 * i + 1]
        squares[i + 1] = acc
    powers = [(squares[a + block] - squares[a]) / block for a in range(0, frames - block + 1, step)]

    def lufs(p):
        return -0.691 + 10 * math.log10(p) if p > 0 else float("-inf")
    kept = [p for p in powers if lufs(p) > -70.0]
    if not kept:
        return float("-inf")
    relative = lufs(sum(kept) / len(kept)) - 10.0
    kept = [p for p in kept if lufs(p) > relative]
    return lufs(sum(kept) / len(kept))


def _measure(input_args, data=None):
    """(integrated loudness in LUFS, sample peak in dBFS). A mono sound is heard on both
    speakers, so it is measured as two equal channels."""
    native = _sox_floats(input_args + ["-t", "f32", "-"], data)
    peak = max((abs(v) for v in native), default=0.0)
    # (sox would change rate and channels after the effects: they are asked for before the filters.)
    k = _sox_floats(input_args + ["-t", "f32", "-", "channels", "2", "rate", "48000",
                                  "biquad"] + list(K_SHELF) + ["biquad"] + list(K_HIGHPASS), data)
    return _gated_loudness(k), (20 * math.log10(peak) if peak > 0 else float("-inf"))


def is_mp3(data):
    """Whether the bytes are an MP3 stream (an ID3 tag or an MPEG audio frame first)."""
    return data[:3] == b"ID3" or (len(data) > 1 and data[0] == 0xFF and (data[1] & 0xE0) == 0xE0)


def decoded(path, tmp):
    """A PCM WAV of the sound as a player decodes it: MP3 through lame's decoder, which drops the
    encoder's delay and padding as SDL_mixer's and the browsers' decoders do (sox's does not, and
    goes by the file's name). Returns the path of that WAV, or `path` itself when it is PCM."""
    with open(path, "rb") as fh:
        head = fh.read(4)
    if not is_mp3(head):
        return path
    out = os.path.join(tmp, "decoded.wav")
    subprocess.run(["lame", "--quiet", "--decode", "--mp3input", path, out], check=True, capture_output=True)
    return out


def measure_file(path):
    """Loudness and peak of a sound file as it decodes."""
    with tempfile.TemporaryDirectory() as tmp:
        return _measure([decoded(path, tmp)])


def frames_of_file(path):
    """How many sample frames the file decodes to."""
    with tempfile.TemporaryDirectory() as tmp:
        r = subprocess.run(["soxi", "-s", decoded(path, tmp)], check=True, capture_output=True, text=True)
    return int(r.stdout.strip())


def measure(chans):
    """Loudness and peak of channels of floats at RATE."""
    return _measure(_pcm_args(chans), _interleave(chans))


def limit(chans, ceiling_db, lookahead=0.0015, release=0.25):
    """Holds every sample under the ceiling with a look-ahead limiter (the same rule as the game's
    output stage): each frame's gain is the mean of the lowest needs in the windows around it, so
    the gain glides down before a peak and comes back slowly after it."""
    ceiling = 10 ** (ceiling_db / 20.0)
    n = len(chans[0])
    la = max(1, int(lookahead * RATE))
    need = [1.0] * n
    for c in chans:
        for i, v in enumerate(c):
            a = abs(v)
            if a > ceiling and ceiling / a < need[i]:
                need[i] = ceiling / a
    # The lowest need in [i, i + la): a window minimum that looks ahead.
    ahead = [1.0] * n
    q = collections.deque()
    for i in range(n + la - 1, -1, -1):
        if i < n:
            while q and need[q[-1]] >= need[i]:
                q.pop()
            q.append(i)
        while q and q[0] >= i + la:
            q.popleft()
        if i < n and q:
            ahead[i] = need[q[0]]
    # Mean over the windows that hold frame i: [i - la + 1, i].
    gain = [1.0] * n
    total = float(la)   # windows before the start need nothing
    window = collections.deque([1.0] * la)
    g = 1.0
    coef = 1 - math.exp(-1.0 / (release * RATE))
    for i in range(n):
        total += ahead[i] - window.popleft()
        window.append(ahead[i])
        g = min(total / la, g + (1 - g) * coef)
        gain[i] = g
    return [[max(-ceiling, min(ceiling, v * gain[i])) for i, v in enumerate(c)] for c in chans]


def level(chans, kind, ceiling_db=LEVEL_CEILING_DB, lift=0.0):
    """Brings the sound to its kind's loudness target (plus `lift` LU) with its peaks under the ceiling.

    The gain is searched for in dB (secant steps): past the point where the limiter starts to
    hold the peaks, each dB of gain adds less than a dB of loudness."""
    target = LOUDNESS_TARGET[kind] + lift
    ceiling = 10 ** (ceiling_db / 20.0)
    lufs0, _ = measure(chans)
    if lufs0 == float("-inf"):
        raise ValueError("the sound is silent")

    def at(gain_db):
        g = 10 ** (gain_db / 20.0)
        out = [[v * g for v in c] for c in chans]
        if max(max(abs(v) for v in c) for c in out) > ceiling:
            # A quick release, so a click's tail is not held down after its attack.
            out = limit(out, ceiling_db, release=0.05)
        return out, measure(out)[0] - target

    g0 = target - lufs0
    out, e0 = at(g0)
    g1 = g0 - e0
    for _ in range(8):
        if abs(e0) < 0.2:
            break
        out1, e1 = at(g1)
        if abs(e1) < 0.2 or e1 == e0:
            return out1
        g0, e0, g1 = g1, e1, g1 - e1 * (g1 - g0) / (e1 - e0)
        g1 = min(g1, g0 + 12.0)  # a sound that only clips harder is left at the best found
        out = out1
    return out


# How each kind of sound is stored: MP3 at a constant bitrate fit for its use. The music (stereo,
# heard for minutes) keeps its highs to 17 kHz; effects (mono: bells, sparkles, clicks) to about
# 15.5 kHz; voices (mono words over soft bells) to about 13 kHz, well past what speech needs.
# A sound stays the length it was made: MP3's encoder delay and padding are written into the
# file's LAME header, and the decoders drop them (a loop loops without a gap).
BITRATE = {"music": 128, "effect": 96, "voice": 80}
LENGTH_SLACK = 2          # sample frames a decoded sound may differ from what was made


def encode(name, chans, out_path, tmp, key, kind="effect"):
    """Writes the sound as MP3 at its kind's bitrate (its name may say .wav: the bytes say MP3)."""
    if not name.endswith((".wav", ".mp3")):
        raise ValueError("%s: a sound must end in .wav or .mp3" % name)
    wav = os.path.join(tmp, key + ".lame.wav")
    write_wav(wav, chans)
    mode = ["-m", "m"] if len(chans) == 1 else ["-m", "j"]
    subprocess.run(["lame", "--quiet", "-b", str(BITRATE[kind]), "-q", "2"] + mode + [wav, out_path],
                   check=True, capture_output=True)
    os.remove(wav)


def render(name, recipe, base, out_path, tmp):
    ctx = {"base": base, "tmp": tmp, "key": name.replace(".", "_")}
    data = SYNTHS[recipe["synth"]](recipe, ctx)
    chans = data if isinstance(data[0], list) else [data]
    if recipe["synth"] != "tune":
        chans = [fade_ends(c) for c in chans]
    # Leveling works on the samples, before any encoding. An encoder may lift a peak a little
    # over the ceiling, or drop highs the loudness counted (MP3 at 128 kbit/s cuts above 17 kHz):
    # the decoded file is measured, and the samples leveled again for what the encoder did.
    kind = kind_of(recipe)
    ceiling, lift = LEVEL_CEILING_DB, 0.0
    for _ in range(6):
        encode(name, level(chans, kind, ceiling, lift), out_path, tmp, ctx["key"], kind)
        lufs, peak = measure_file(out_path)
        off = LOUDNESS_TARGET[kind] - lufs
        if peak <= PEAK_LIMIT_DB - 0.1 and abs(off) < 0.5:
            break
        lift += off
        if peak > PEAK_LIMIT_DB - 0.1:
            ceiling -= peak - (PEAK_LIMIT_DB - 0.4)
    made, got = len(chans[0]), frames_of_file(out_path)
    if abs(got - made) > LENGTH_SLACK:
        raise ValueError("%s decodes to %d sample frames, %d were made" % (name, got, made))
