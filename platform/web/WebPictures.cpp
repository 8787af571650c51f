/*
 * Runs PNG decoding in two browser workers and hands the finished pixels to the C++ side, which
 * falls back to frost::loadPng when there are none. Each path gets one entry in the page-side
 * table; a numbered request carries the file's bytes to a worker, and the number leads the reply
 * back to that entry. ready() asks whether the entry is settled, and decode() takes its pixels and
 * removes it. The workers reply through page events, so an entry can only settle between calls
 * into the game, never during one.
 */
#include "platform/web/WebPictures.h"

#include <emscripten.h>

// Module.snowbusPictures: path -> { done, w, h, rgba, opaque }, decoded by two workers from the
// file's bytes in the file system. Nothing here touches GL: a call that waits for the GPU would
// cost the frame whatever the GPU has still to draw.
EM_JS(int, js_pictures_init, (), {
    var p = { images: {}, byId: {}, next: 0, workers: [], started: 0, fromWorkers: 0, byGame: 0 };
    Module.snowbusPictures = p;
    // The decoding workers' own code: a PNG decoder that gives exactly what the game's decoder gives
    // (straight alpha, no colour or gamma change), the inflating done by the browser's
    // DecompressionStream. What it does not take (interlaced, 16-bit, a grey or RGB picture with a
    // transparent colour) it leaves to the game's decoder. Made into a worker from its own source
    // text, so it must use nothing outside itself.
    var work = function() {
        // Failure has three ways in: decode gives null, its promise rejects (a corrupt compressed
        // stream does this), or it throws at once. Each is answered with the same id, since an
        // entry without an answer would stay not done. The pixel buffer is transferred, not
        // copied.
        onmessage = function(e) {
            var m = e.data;
            var failed = function() { postMessage({ id: m.id, failed: true }); };
            try {
                decode(m.bytes).then(function(r) {
                    if (r) postMessage({ id: m.id, w: r.w, h: r.h, rgba: r.rgba, opaque: r.opaque }, [r.rgba.buffer]);
                    else failed();
                }, failed);
            } catch (err) { failed(); }
        };
        // The final >>> 0 makes the result unsigned. Without it a first byte of 128 or more would
        // give a negative length, which would pass the bounds check in decode.
        function be32(b, i) { return ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0; }
        function decode(b) {
            var sig = [137, 80, 78, 71, 13, 10, 26, 10];
            for (var i = 0; i < 8; i++) if (b[i] !== sig[i]) return Promise.resolve(null);
            var pos = 8, w = 0, h = 0, depth = 0, type = -1, interlace = 0, plte = null, trns = null, idat = [];
            // Twelve bytes is the least a chunk takes: four of length, four of type and four of
            // checksum, with the body between the last two.
            while (pos + 12 <= b.length) {
                var len = be32(b, pos);
                var kind = String.fromCharCode(b[pos + 4], b[pos + 5], b[pos + 6], b[pos + 7]);
                if (pos + 12 + len > b.length) return Promise.resolve(null);
                var body = b.subarray(pos + 8, pos + 8 + len);
                if (kind === "IHDR") { w = be32(body, 0); h = be32(body, 4); depth = body[8]; type = body[9]; interlace = body[12]; }
                else if (kind === "PLTE") plte = body;
                else if (kind === "tRNS") trns = body;
                else if (kind === "IDAT") idat.push(body);
                else if (kind === "IEND") break;
                pos += 12 + len;
            }
            var channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
            // An unknown colour type has no channel count and stops here. The limit of 67,108,864
            // pixels keeps the output at or below 256 MiB.
            if (!w || !h || w * h > (1 << 26) || interlace || !channels || !idat.length) return Promise.resolve(null);
            // Palette pictures may pack 1, 2, 4 or 8 bits a pixel but need their PLTE; the other
            // types must have 8 bits a channel and no tRNS.
            if (type === 3 ? [1, 2, 4, 8].indexOf(depth) < 0 || !plte : depth !== 8 || trns) return Promise.resolve(null);
            // The IDAT bodies are pieces of a single zlib stream, so they are joined in file order
            // before inflating.
            var stream = new Blob(idat).stream().pipeThrough(new DecompressionStream("deflate"));
            return new Response(stream).arrayBuffer().then(function(buffer) {
                var raw = new Uint8Array(buffer);
                // Bytes a row, rounded up, and the distance back to the same byte of the pixel to
                // the left. A 1-bit palette row 10 pixels wide has a stride of 2 and a bpp of 1;
                // 8-bit RGBA has a bpp of 4.
                var stride = Math.ceil(w * channels * depth / 8), bpp = Math.max(1, channels * depth / 8);
                // Each row is preceded by one filter byte, hence stride + 1.
                if (raw.length < h * (stride + 1)) return null;
                var out = new Uint8Array(w * h * 4), prev = new Uint8Array(stride), cur = new Uint8Array(stride);
                var pal = new Uint8Array(256 * 4);
                if (type === 3) {
                    for (var k = 0; k < 256; k++) {
                        if (k * 3 + 2 < plte.length) { pal[k * 4] = plte[k * 3]; pal[k * 4 + 1] = plte[k * 3 + 1]; pal[k * 4 + 2] = plte[k * 3 + 2]; }
                        // A tRNS shorter than the palette leaves the remaining entries solid.
                        // Indexes beyond PLTE come out as solid black.
                        pal[k * 4 + 3] = trns && k < trns.length ? trns[k] : 255;
                    }
                }
                var opaque = true;
                for (var y = 0; y < h; y++) {
                    var at = y * (stride + 1), filter = raw[at];
                    for (var x = 0; x < stride; x++) {
                        // The neighbours are already unfiltered bytes: left, above and above left.
                        // Outside the picture they count as 0, which is why prev starts out
                        // zeroed.
                        var v = raw[at + 1 + x], a = x >= bpp ? cur[x - bpp] : 0, up = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
                        if (filter === 1) v += a;
                        else if (filter === 2) v += up;
                        else if (filter === 3) v += (a + up) >> 1;
                        else if (filter === 4) {
                            // The Paeth filter picks the neighbour nearest to a + up - c, ties
                            // going to left, then above. With a = 10, up = 20 and c = 15, p is 15,
                            // the distances are 5, 5 and 0, and c is added.
                            var p = a + up - c, pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
                            v += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
                        } else if (filter !== 0) return null;
                        cur[x] = v & 255;
                    }
                    var o = y * w * 4;
                    for (var x = 0; x < w; x++, o += 4) {
                        if (type === 6) { out[o] = cur[x * 4]; out[o + 1] = cur[x * 4 + 1]; out[o + 2] = cur[x * 4 + 2]; out[o + 3] = cur[x * 4 + 3]; }
                        else if (type === 2) { out[o] = cur[x * 3]; out[o + 1] = cur[x * 3 + 1]; out[o + 2] = cur[x * 3 + 2]; out[o + 3] = 255; }
                        else if (type === 0) { out[o] = out[o + 1] = out[o + 2] = cur[x]; out[o + 3] = 255; }
                        else if (type === 4) { out[o] = out[o + 1] = out[o + 2] = cur[x * 2]; out[o + 3] = cur[x * 2 + 1]; }
                        else {
                            // Packed pixels start at the high bits of a byte. At depth 2, pixel 5
                            // begins at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked
                            // with 3.
                            var bit = x * depth, index = (cur[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
                            out[o] = pal[index * 4]; out[o + 1] = pal[index * 4 + 1]; out[o + 2] = pal[index * 4 + 2]; out[o + 3] = pal[index * 4 + 3];
                        }
                        if (out[o + 3] !== 255) opaque = false;
                    }
                    // The two row buffers swap roles. The old bytes left in cur do no harm, as
                    // each is written before it is read.
                    var t = prev; prev = cur; cur = t;
                }
                return { w: w, h: h, rgba: out, opaque: opaque };
            });
        }
    };
    try {
        // Returning here leaves p.able unset, so js_picture_start does nothing and every picture
        // goes to the game's decoder.
        if (typeof Worker !== "function" || typeof DecompressionStream !== "function" || typeof Blob !== "function")
            return 0;
        var code = work.toString();
        var url = URL.createObjectURL(new Blob(["(" + code + ")()"], { type: "text/javascript" }));
        for (var i = 0; i < 2; i++) {
            var worker = new Worker(url);
            worker.onmessage = function(e) {
                var m = e.data, entry = p.byId[m.id];
                delete p.byId[m.id];
                // After a worker error byId is emptied, so a late reply from the other worker
                // finds no entry and is dropped.
                if (!entry) return;
                if (!m.failed) { entry.w = m.w; entry.h = m.h; entry.rgba = m.rgba; entry.opaque = m.opaque; }
                entry.done = true;
            };
            // A worker that cannot run: what it was given is left to the game's decoder.
            worker.onerror = function() {
                p.able = false;
                for (var id in p.byId) p.byId[id].done = true;
                p.byId = {};
            };
            p.workers.push(worker);
        }
        p.able = true;
    } catch (e) {
        p.able = false;
    }
    return p.able ? 1 : 0;
});

// A path that already has an entry is not sent again, and an unreadable file is settled at once
// without pixels. Posting the bytes gives away their whole buffer, so a view of part of a larger
// one is copied first. Ids alternate between the workers: 1 goes to the second, 2 to the first.
EM_JS(void, js_picture_start, (const char* pathPtr), {
    var p = Module.snowbusPictures;
    var path = UTF8ToString(pathPtr);
    if (!p.able || p.images[path]) return;
    var entry = { done: false };
    p.images[path] = entry;
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { entry.done = true; return; }
    if (bytes.byteOffset !== 0 || bytes.byteLength !== bytes.buffer.byteLength) bytes = bytes.slice();
    var id = ++p.next;
    p.byId[id] = entry;
    p.started++;
    p.workers[id % p.workers.length].postMessage({ id: id, bytes: bytes }, [bytes.buffer]);
});

// Ready means there is nothing to wait for, not that there are pixels: a path never started or a
// failed picture also gives 1.
EM_JS(int, js_picture_ready, (const char* pathPtr), {
    var e = Module.snowbusPictures.images[UTF8ToString(pathPtr)];
    return !e || e.done ? 1 : 0;
});

// The decoded size (0 without pixels).
EM_JS(int, js_picture_width, (const char* pathPtr), {
    var e = Module.snowbusPictures.images[UTF8ToString(pathPtr)];
    return e && e.rgba ? e.w : 0;
});
EM_JS(int, js_picture_height, (const char* pathPtr), {
    var e = Module.snowbusPictures.images[UTF8ToString(pathPtr)];
    return e && e.rgba ? e.h : 0;
});

// Copies the pixels into the game's memory and forgets them; whether every texel is solid.
EM_JS(int, js_picture_take, (const char* pathPtr, unsigned char* out), {
    var p = Module.snowbusPictures;
    var path = UTF8ToString(pathPtr);
    var e = p.images[path];
    delete p.images[path];
    HEAPU8.set(e.rgba, out);
    p.fromWorkers++;
    return e.opaque ? 1 : 0;
});

EM_JS(void, js_picture_forget, (const char* pathPtr), {
    delete Module.snowbusPictures.images[UTF8ToString(pathPtr)];
});

EM_JS(void, js_picture_by_game, (), { Module.snowbusPictures.byGame++; });

namespace web {

// The page holds one table for the whole module, so making a second WebPictures would replace the
// first one's pictures and workers.
WebPictures::WebPictures() { js_pictures_init(); }

void WebPictures::start(const std::string& path) { js_picture_start(path.c_str()); }

bool WebPictures::ready(const std::string& path) { return js_picture_ready(path.c_str()) != 0; }

bool WebPictures::decode(const std::string& path, frost::Image& out, std::string* error) {
    const double start = emscripten_get_now();
    // The destructor adds the elapsed time on both return paths, the fallback decoding included.
    struct Timed {
        WebPictures& self;
        double start;
        ~Timed() { self.takingMs_ += emscripten_get_now() - start; }
    } timed{*this, start};
    const int w = js_picture_width(path.c_str()), h = js_picture_height(path.c_str());
    // The sizes are 0 unless pixels have arrived, so this one test covers unfinished, failed and
    // unknown pictures.
    if (w > 0 && h > 0) {
        frost::Image img;
        img.width = w;
        img.height = h;
        // js_picture_take writes width * height * 4 bytes with no size passed to it, so the buffer
        // must have its full size before the call.
        img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        img.opaque = js_picture_take(path.c_str(), img.rgba.data()) != 0;
        out = std::move(img);
        return true;
    }
    // Not done yet, or the workers could not: the game's own decoder.
    js_picture_forget(path.c_str());
    js_picture_by_game();
    ++decodedHere_;
    return frost::loadPng(path, out, error);
}

// This does not stop a worker that is still decoding; its reply fills an entry the path no longer
// leads to, and the pixels are dropped.
void WebPictures::forget(const std::string& path) { js_picture_forget(path.c_str()); }

}  // namespace web
