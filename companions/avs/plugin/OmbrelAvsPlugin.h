/*
 * The frame server's plug-in interface: what a shared object must export so that a script can
 * load it with LoadPlugin("<file>") or LoadVirtualDubPlugin("<file>", "<name>", <preroll>) and
 * call its filters. Plain C so that a plug-in may be built with any compiler.
 *
 * A plug-in exports one function, OMBREL_AVS_PLUGIN_ENTRY, which returns a description that
 * stays valid while the library is loaded. Each filter described there draws on the pictures of
 * the clip it is applied to, in place: it keeps the size, format and number of frames.
 *
 * - LoadPlugin registers every filter of the plug-in under the filter's own name.
 * - LoadVirtualDubPlugin registers the plug-in's first filter under the name the script gives,
 *   and, as VirtualDub filters do, it only accepts RGB32 clips (scripts write ConvertToRGB()
 *   before it). The preroll argument asks for frames to be run through the filter before a
 *   seek; the filters here keep no state between frames, so none is needed.
 *
 * Scripts call a filter with the clip first (or the implicit `last`) and then the arguments
 * that its parameter list declares; the frame server binds and checks them (types, missing
 * ones, names) before create() sees them.
 *
 * Threads: one instance is used by one thread at a time; different instances may run at once.
 * Nothing may throw or longjmp across this interface.
 */
#ifndef OMBREL_AVS_PLUGIN_H
#define OMBREL_AVS_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OMBREL_AVS_PLUGIN_ABI_VERSION 1
#define OMBREL_AVS_PLUGIN_ENTRY "ombrel_avs_plugin"

/* Pixel formats, as bits of OmbrelAvsFilter.formats. */
enum {
    /* Planar Y, U, V; U and V at half width and half height (even sizes only). */
    OMBREL_AVS_YUV420P = 1,
    /* Packed B, G, R, A bytes, top row first. */
    OMBREL_AVS_RGB32 = 2
};

typedef enum {
    OMBREL_AVS_ARG_INT = 1,
    OMBREL_AVS_ARG_FLOAT = 2, /* an integer argument is accepted and handed over as a float */
    OMBREL_AVS_ARG_STRING = 3,
    OMBREL_AVS_ARG_BOOL = 4
} OmbrelAvsArgType;

typedef struct {
    const char* name;
    OmbrelAvsArgType type;
    int optional; /* non-zero: the script may leave it out */
} OmbrelAvsParam;

/* One argument as the script gave it; `present` is zero for an optional one left out. */
typedef struct {
    int present;
    long long int_value;
    double float_value;
    const char* string_value; /* UTF-8, valid during create() only */
    int bool_value;
} OmbrelAvsArg;

typedef struct {
    int width;
    int height;
    int format; /* OMBREL_AVS_YUV420P or OMBREL_AVS_RGB32 */
    int frame_count;
    long long fps_numerator;
    long long fps_denominator;
    /* The folder of the script, to resolve relative paths the script gives (may be ""). */
    const char* script_folder;
} OmbrelAvsClipInfo;

/* One picture to draw on. RGB32 uses planes[0] only. */
typedef struct {
    uint8_t* planes[3];
    int strides[3];
} OmbrelAvsPicture;

typedef struct {
    const char* name;
    const OmbrelAvsParam* params;
    int param_count;
    int formats; /* bits of the pixel formats it accepts */

    /*
     * Makes an instance for a clip. `args` has param_count entries in the order of `params`.
     * On failure returns NULL with a message in `error` (error_size bytes, NUL-terminated) that
     * names what is wrong, e.g. the file that cannot be read.
     */
    void* (*create)(const OmbrelAvsClipInfo* clip, const OmbrelAvsArg* args, char* error,
                    size_t error_size);

    /* Draws on frame number `frame`. Returns 0, or non-zero with a message in `error`. */
    int (*render)(void* instance, int frame, OmbrelAvsPicture* picture, char* error,
                  size_t error_size);

    void (*destroy)(void* instance);
} OmbrelAvsFilter;

typedef struct {
    int abi_version; /* OMBREL_AVS_PLUGIN_ABI_VERSION */
    const char* description;
    int filter_count;
    const OmbrelAvsFilter* filters;
} OmbrelAvsPluginInfo;

typedef const OmbrelAvsPluginInfo* (*OmbrelAvsPluginEntry)(void);

#ifdef __cplusplus
}
#endif

#endif
