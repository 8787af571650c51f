#include "platform/web/WebPictures.h"

#include <emscripten.h>

// Module.snowbusPictures: path -> { bitmap, failed }. The decode starts from the file's bytes in
// the file system; the bitmap keeps its colours unpremultiplied and unconverted, as the file has them.
EM_JS(int, js_pictures_init, (), {
    var p = { images: {}, started: 0, fromBrowser: 0, byGame: 0 };
    Module.snowbusPictures = p;
    p.able = typeof createImageBitmap === "function" && typeof Blob === "function";
    return p.able ? 1 : 0;
});

EM_JS(void, js_picture_start, (const char* pathPtr), {
    var p = Module.snowbusPictures;
    var path = UTF8ToString(pathPtr);
    if (!p.able || p.images[path]) return;
    var entry = { bitmap: null, done: false };
    p.images[path] = entry;
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { entry.done = true; return; }
    p.started++;
    createImageBitmap(new Blob([bytes], { type: "image/png" }),
                      { premultiplyAlpha: "none", colorSpaceConversion: "none" })
        .then(function(b) {
            if (p.images[path] !== entry) { b.close(); return; }
            entry.bitmap = b;
            entry.done = true;
        }, function() { entry.done = true; });
});

EM_JS(int, js_picture_ready, (const char* pathPtr), {
    var e = Module.snowbusPictures.images[UTF8ToString(pathPtr)];
    return !e || e.done ? 1 : 0;
});

// The bitmap's size (0 without one).
EM_JS(int, js_picture_width, (const char* pathPtr), {
    var e = Module.snowbusPictures.images[UTF8ToString(pathPtr)];
    return e && e.bitmap ? e.bitmap.width : 0;
});
EM_JS(int, js_picture_height, (const char* pathPtr), {
    var e = Module.snowbusPictures.images[UTF8ToString(pathPtr)];
    return e && e.bitmap ? e.bitmap.height : 0;
});

// Reads the bitmap's texels into the game's memory: up into a scratch texture, back through a
// framebuffer (WebGL gives the bytes exactly as uploaded). The GL state the renderer keeps is left
// as it was: no texture or framebuffer bound.
EM_JS(int, js_picture_pixels, (const char* pathPtr, unsigned char* out), {
    var p = Module.snowbusPictures;
    var path = UTF8ToString(pathPtr);
    var e = p.images[path];
    delete p.images[path];
    var gl = Module.ctx || (typeof GLctx !== "undefined" ? GLctx : null);
    if (!e || !e.bitmap || !gl || gl.isContextLost()) { if (e && e.bitmap) e.bitmap.close(); return 0; }
    var b = e.bitmap, w = b.width, h = b.height, ok = 0;
    // (Made again after a lost context: the old ones are void.)
    if (!p.tex || !gl.isTexture(p.tex)) { p.tex = gl.createTexture(); p.fbo = gl.createFramebuffer(); }
    gl.bindTexture(gl.TEXTURE_2D, p.tex);
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, b);
    gl.bindFramebuffer(gl.FRAMEBUFFER, p.fbo);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, p.tex, 0);
    if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE) {
        gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
        gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, HEAPU8.subarray(out, out + w * h * 4));
        ok = gl.getError() === gl.NO_ERROR ? 1 : 0;
    }
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, null, 0);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    // A small texture keeps the scratch one from holding a big picture's memory.
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.bindTexture(gl.TEXTURE_2D, null);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
    // No error of ours is left for the renderer to take for one of its own.
    for (var i = 0; i < 8 && gl.getError() !== gl.NO_ERROR; i++) {}
    b.close();
    if (ok) p.fromBrowser++;
    return ok;
});

EM_JS(void, js_picture_forget, (const char* pathPtr), {
    var p = Module.snowbusPictures;
    var path = UTF8ToString(pathPtr);
    var e = p.images[path];
    if (e && e.bitmap) e.bitmap.close();
    delete p.images[path];
});

EM_JS(void, js_picture_by_game, (), { Module.snowbusPictures.byGame++; });

namespace web {

WebPictures::WebPictures() { js_pictures_init(); }

void WebPictures::start(const std::string& path) { js_picture_start(path.c_str()); }

bool WebPictures::ready(const std::string& path) { return js_picture_ready(path.c_str()) != 0; }

bool WebPictures::decode(const std::string& path, frost::Image& out, std::string* error) {
    const int w = js_picture_width(path.c_str()), h = js_picture_height(path.c_str());
    if (w > 0 && h > 0) {
        frost::Image img;
        img.width = w;
        img.height = h;
        img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        if (js_picture_pixels(path.c_str(), img.rgba.data())) {
            img.opaque = true;
            for (std::size_t i = 3; i < img.rgba.size(); i += 4)
                if (img.rgba[i] != 255) {
                    img.opaque = false;
                    break;
                }
            out = std::move(img);
            return true;
        }
    }
    // Not done yet, or the browser could not: the game's own decoder.
    js_picture_forget(path.c_str());
    js_picture_by_game();
    return frost::loadPng(path, out, error);
}

void WebPictures::forget(const std::string& path) { js_picture_forget(path.c_str()); }

}  // namespace web
