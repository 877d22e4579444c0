// SPDX-License-Identifier: MIT
// Small libwebp tool for scripts/pick-emoji: shrinks animated WebP faces (composited frames, exact
// durations), and dumps single frames for a visual check. ImageMagick 6 composites animated WebP
// wrongly, and Debian's webp package has no anim_dump, hence this.
//
//   pick-emoji-webp info   IN                         prints "frames width height duration_ms"
//   pick-emoji-webp shrink IN OUT SIZE STEP QUALITY   every STEP-th frame, scaled to SIZE px
//   pick-emoji-webp still  IN OUT SIZE QUALITY        first frame, scaled, as a still WebP
//   pick-emoji-webp frame  IN INDEX OUT               one frame as a lossless still WebP
//
// Build: cc -O2 -o pick-emoji-webp pick-emoji-webp.c -lwebpdemux -lwebpmux -lwebp

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

// Loads a whole WebP animation into memory, then prints its figures, shrinks it or writes one
// frame as a still, depending on the mode. Control runs from main through decode, which fills an
// Anim with full-canvas frames and their durations, then through scale where a target size is
// given, and last into encode or encodeStill. Both encoders take square pictures described by one
// side length.
typedef struct {
    int width, height, count;
    uint8_t** frames;  // RGBA, not premultiplied
    int* durations;    // milliseconds
} Anim;

static int readFile(const char* path, WebPData* data) {
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    uint8_t* bytes = malloc(size > 0 ? size : 1);
    // An empty file counts as a failure, as does a short read. On success the buffer belongs to
    // the caller.
    int ok = size > 0 && fread(bytes, 1, size, f) == (size_t)size;
    fclose(f);
    data->bytes = bytes;
    data->size = size;
    return ok;
}

static int writeFile(const char* path, const uint8_t* bytes, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    int ok = fwrite(bytes, 1, size, f) == size;
    // The close comes first so that it also happens after a short write, and because buffered
    // bytes may fail to reach the disk only here.
    return fclose(f) == 0 && ok;
}

// Succeeds once at least one frame is decoded, so an animation that breaks off later still yields
// the frames before the break.
static int decode(const char* path, Anim* anim) {
    WebPData data;
    if (!readFile(path, &data)) return 0;
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
    if (!dec) return 0;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(dec, &info);
    anim->width = info.canvas_width;
    anim->height = info.canvas_height;
    anim->count = 0;
    anim->frames = calloc(info.frame_count, sizeof(uint8_t*));
    anim->durations = calloc(info.frame_count, sizeof(int));
    size_t bytes = (size_t)anim->width * anim->height * 4;
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(dec) && anim->count < (int)info.frame_count) {
        uint8_t* pixels;
        int timestamp;
        if (!WebPAnimDecoderGetNext(dec, &pixels, &timestamp)) break;
        // The decoder owns the canvas behind `pixels` and reuses it for the next frame, so each
        // frame needs its own copy.
        anim->frames[anim->count] = malloc(bytes);
        memcpy(anim->frames[anim->count], pixels, bytes);
        // libwebp reports when a frame ends, so its duration is the distance from the previous
        // end: ends at 40, 80 and 140 give 40, 40 and 60.
        anim->durations[anim->count] = timestamp - previous;
        previous = timestamp;
        anim->count++;
    }
    // The decoder reads from the bytes in `data` without copying them, so it has to go first.
    WebPAnimDecoderDelete(dec);
    WebPDataClear(&data);
    return anim->count > 0;
}

// Area-weighted downscale in premultiplied alpha, so transparent edges keep no dark fringe.
static uint8_t* scale(const uint8_t* src, int sw, int sh, int dw, int dh) {
    uint8_t* dst = malloc((size_t)dw * dh * 4);
    // Each target pixel averages the box of source pixels it covers. From 5 columns to 2, fx is
    // 2.5: target column 0 takes source columns 0 and 1 whole and half of column 2, and target
    // column 1 takes the other half with columns 3 and 4.
    double fx = (double)sw / dw, fy = (double)sh / dh;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            double acc[4] = {0, 0, 0, 0}, total = 0;
            double y0 = y * fy, y1 = (y + 1) * fy, x0 = x * fx, x1 = (x + 1) * fx;
            for (int sy = (int)y0; sy < sh && sy < y1; ++sy) {
                double wy = (sy + 1 < y1 ? sy + 1 : y1) - (sy > y0 ? sy : y0);
                for (int sx = (int)x0; sx < sw && sx < x1; ++sx) {
                    double wx = (sx + 1 < x1 ? sx + 1 : x1) - (sx > x0 ? sx : x0);
                    const uint8_t* p = src + ((size_t)sy * sw + sx) * 4;
                    double w = wx * wy, a = p[3] / 255.0;
                    acc[0] += p[0] * a * w;
                    acc[1] += p[1] * a * w;
                    acc[2] += p[2] * a * w;
                    acc[3] += p[3] * w;
                    total += w;
                }
            }
            uint8_t* q = dst + ((size_t)y * dw + x) * 4;
            double alpha = acc[3] / total;
            for (int c = 0; c < 3; ++c) {
                // Dividing by the coverage undoes the premultiplication. An opaque pixel of red
                // 255 beside a clear one averages to 127.5 in red and in alpha; 127.5 / 0.5
                // restores red 255, while alpha rounds to 128. A fully clear box gets colour 0,
                // which avoids a division by zero.
                double v = alpha > 0 ? acc[c] / total / (alpha / 255.0) : 0;
                q[c] = (uint8_t)(v > 255 ? 255 : v + 0.5);
            }
            q[3] = (uint8_t)(alpha + 0.5);
        }
    }
    return dst;
}

static int importPicture(WebPPicture* pic, const uint8_t* rgba, int w, int h, int lossless) {
    if (!WebPPictureInit(pic)) return 0;
    // Lossless WebP works on ARGB samples and lossy on YUV; the import below converts to whichever
    // is chosen here.
    pic->use_argb = lossless;
    pic->width = w;
    pic->height = h;
    return WebPPictureImportRGBA(pic, rgba, w * 4);
}

static int encode(const char* out, uint8_t** frames, const int* durations, int count, int size, float quality,
                  int lossless) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = 0;
    WebPAnimEncoder* enc = WebPAnimEncoderNew(size, size, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless;
    config.quality = quality;
    config.method = 6;
    config.alpha_quality = 90;
    // The encoder wants start times: durations of 40, 40 and 60 add frames at 0, 40 and 80.
    int timestamp = 0, ok = enc != NULL;
    for (int i = 0; ok && i < count; ++i) {
        WebPPicture pic;
        ok = importPicture(&pic, frames[i], size, size, lossless) &&
             WebPAnimEncoderAdd(enc, &pic, timestamp, &config);
        WebPPictureFree(&pic);
        timestamp += durations[i];
    }
    WebPData data = {NULL, 0};
    // The closing NULL frame carries the end time, 140 in that example, which tells the encoder
    // how long the last frame lasts. The output file is opened only after assembly, so a failed
    // encode leaves an existing file alone.
    ok = ok && WebPAnimEncoderAdd(enc, NULL, timestamp, NULL) && WebPAnimEncoderAssemble(enc, &data) &&
         writeFile(out, data.bytes, data.size);
    if (!ok && enc) fprintf(stderr, "pick-emoji-webp: %s\n", WebPAnimEncoderGetError(enc));
    WebPDataClear(&data);
    WebPAnimEncoderDelete(enc);
    return ok;
}

static int encodeStill(const char* out, const uint8_t* rgba, int size, float quality, int lossless) {
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless;
    config.quality = quality;
    config.method = 6;
    config.alpha_quality = 90;
    WebPPicture pic;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    int ok = importPicture(&pic, rgba, size, size, lossless);
    // The compressed bytes gather in memory, and the file is written only once encoding has
    // succeeded.
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &writer;
    ok = ok && WebPEncode(&config, &pic) && writeFile(out, writer.mem, writer.size);
    WebPPictureFree(&pic);
    WebPMemoryWriterClear(&writer);
    return ok;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: pick-emoji-webp info|shrink|still|frame IN ...\n");
        return 2;
    }
    const char* mode = argv[1];
    Anim anim;
    if (!decode(argv[2], &anim)) {
        fprintf(stderr, "pick-emoji-webp: cannot decode %s\n", argv[2]);
        return 1;
    }
    int total = 0;
    for (int i = 0; i < anim.count; ++i) total += anim.durations[i];
    if (!strcmp(mode, "info")) {
        printf("%d %d %d %d\n", anim.count, anim.width, anim.height, total);
        return 0;
    }
    if (!strcmp(mode, "shrink") && argc == 7) {
        int size = atoi(argv[4]), step = atoi(argv[5]);
        // atoi gives 0 for text that is no number, so that is refused here too. A step of 0 would
        // never advance the loop below.
        if (size <= 0 || step <= 0) return 2;
        int kept = 0;
        uint8_t** frames = calloc(anim.count, sizeof(uint8_t*));
        int* durations = calloc(anim.count, sizeof(int));
        for (int i = 0; i < anim.count; i += step) {
            frames[kept] = scale(anim.frames[i], anim.width, anim.height, size, size);
            // A kept frame takes over the time of the dropped ones after it, so the total stays
            // the same: 7 frames of 40 ms at step 3 keep frames 0, 3 and 6 with 120, 120 and 40
            // ms.
            for (int j = i; j < i + step && j < anim.count; ++j) durations[kept] += anim.durations[j];
            kept++;
        }
        return encode(argv[3], frames, durations, kept, size, (float)atof(argv[6]), 0) ? 0 : 1;
    }
    if (!strcmp(mode, "still") && argc == 6) {
        int size = atoi(argv[4]);
        if (size <= 0) return 2;
        uint8_t* pixels = scale(anim.frames[0], anim.width, anim.height, size, size);
        return encodeStill(argv[3], pixels, size, (float)atof(argv[5]), 0) ? 0 : 1;
    }
    if (!strcmp(mode, "frame") && argc == 5) {
        int index = atoi(argv[3]);
        if (index < 0 || index >= anim.count) return 2;
        // encodeStill takes one side length and this mode does not scale, so the canvas itself
        // must be square.
        if (anim.width != anim.height) return 2;
        return encodeStill(argv[4], anim.frames[index], anim.width, 100, 1) ? 0 : 1;
    }
    fprintf(stderr, "pick-emoji-webp: bad arguments\n");
    return 2;
}
