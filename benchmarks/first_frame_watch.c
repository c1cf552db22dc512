/* Watches the display for the first frame of a new window that shows a page, for the start-up
 * benchmark: from outside the program, as a user sees it.
 *
 *     first_frame_watch [--top PX] [--save FILE.ppm] [--timeout S]
 *
 * Prints "ready" once it watches, then waits for a client window that was not there at its
 * start (from the window manager's client list), viewable and at least 400 x 300, whose page
 * area (the window less --top pixels at its top, default 0, and 8 at the other edges) is no
 * longer one flat colour on screen. It then prints "<CLOCK_MONOTONIC seconds> <window id>
 * <width>x<height>" and ends with 0; with --save it also writes that grab of the whole window.
 * The screen is grabbed whenever the server reports damage to it, and every 10 ms besides. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#define MAX_WINDOWS 256
#define EDGE 8

static double monotonic_now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* The window manager's client list; returns how many ids it wrote. */
static int client_list(Display* display, Window root, Window* out, int capacity) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = NULL;
    Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    if (XGetWindowProperty(display, root, list, 0, capacity, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) != Success ||
        !data) {
        return 0;
    }
    int n = (int)count < capacity ? (int)count : capacity;
    for (int i = 0; i < n; ++i) {
        out[i] = ((Window*)data)[i];
    }
    XFree(data);
    return n;
}

static int contains(const Window* windows, int count, Window window) {
    for (int i = 0; i < count; ++i) {
        if (windows[i] == window) {
            return 1;
        }
    }
    return 0;
}

typedef struct {
    XImage* image;
    XShmSegmentInfo segment;
    int width, height;
} Grab;

static void drop_grab(Display* display, Grab* grab) {
    if (!grab->image) {
        return;
    }
    XShmDetach(display, &grab->segment);
    XDestroyImage(grab->image);
    shmdt(grab->segment.shmaddr);
    grab->image = NULL;
}

static int grab_area(Display* display, Window root, Grab* grab, int x, int y, int width,
                     int height) {
    if (grab->image && (grab->width != width || grab->height != height)) {
        drop_grab(display, grab);
    }
    if (!grab->image) {
        int screen = DefaultScreen(display);
        grab->image =
            XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                            ZPixmap, NULL, &grab->segment, width, height);
        grab->segment.shmid =
            shmget(IPC_PRIVATE, (size_t)grab->image->bytes_per_line * height, IPC_CREAT | 0600);
        grab->segment.shmaddr = grab->image->data = shmat(grab->segment.shmid, NULL, 0);
        grab->segment.readOnly = False;
        XShmAttach(display, &grab->segment);
        XSync(display, False);
        shmctl(grab->segment.shmid, IPC_RMID, NULL);
        grab->width = width;
        grab->height = height;
    }
    return XShmGetImage(display, root, grab->image, x, y, AllPlanes);
}

static int is_flat(const XImage* image, int top) {
    uint32_t first = 0;
    int have_first = 0;
    for (int y = top; y < image->height - EDGE; ++y) {
        const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
        for (int x = EDGE; x < image->width - EDGE; ++x) {
            uint32_t pixel = row[x] & 0xffffffu;
            if (!have_first) {
                first = pixel;
                have_first = 1;
            } else if (pixel != first) {
                return 0;
            }
        }
    }
    return 1;
}

static void save_ppm(const XImage* image, const char* path) {
    FILE* file = fopen(path, "wb");
    if (!file) {
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
        for (int x = 0; x < image->width; ++x) {
            unsigned char rgb[3] = {(unsigned char)(row[x] >> 16), (unsigned char)(row[x] >> 8),
                                    (unsigned char)row[x]};
            fwrite(rgb, 1, 3, file);
        }
    }
    fclose(file);
}

/* A window may go away between the list and the grab: that grab fails, the next one tells. */
static int ignore_error(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char** argv) {
    int top = 0;
    const char* save = NULL;
    double timeout = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--top")) {
            top = atoi(argv[i + 1]);
        } else if (!strcmp(argv[i], "--save")) {
            save = argv[i + 1];
        } else if (!strcmp(argv[i], "--timeout")) {
            timeout = atof(argv[i + 1]);
        }
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fputs("first_frame_watch: cannot open the display\n", stderr);
        return 2;
    }
    int damage_event, damage_error, major, minor;
    Bool pixmaps;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
        !XShmQueryVersion(display, &major, &minor, &pixmaps)) {
        fputs("first_frame_watch: the display lacks DAMAGE or MIT-SHM\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignore_error);
    Window root = DefaultRootWindow(display);
    int screen_width = DisplayWidth(display, DefaultScreen(display));
    int screen_height = DisplayHeight(display, DefaultScreen(display));
    Window known[MAX_WINDOWS];
    int known_count = client_list(display, root, known, MAX_WINDOWS);
    Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
    XSync(display, False);
    puts("ready");
    fflush(stdout);

    Grab grab = {0};
    double deadline = monotonic_now() + timeout;
    struct pollfd connection = {.fd = ConnectionNumber(display), .events = POLLIN};
    while (monotonic_now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage_event + XDamageNotify) {
                XDamageSubtract(display, damage, None, None);
            }
        }
        Window clients[MAX_WINDOWS];
        int count = client_list(display, root, clients, MAX_WINDOWS);
        for (int i = 0; i < count; ++i) {
            if (contains(known, known_count, clients[i])) {
                continue;
            }
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, clients[i], &attributes) ||
                attributes.map_state != IsViewable || attributes.width < 400 ||
                attributes.height < 300) {
                continue;
            }
            int x, y;
            Window child;
            XTranslateCoordinates(display, clients[i], root, 0, 0, &x, &y, &child);
            if (x < 0 || y < 0 || x + attributes.width > screen_width ||
                y + attributes.height > screen_height) {
                continue; /* only what is wholly on screen can be seen whole */
            }
            double moment = monotonic_now();
            if (!grab_area(display, root, &grab, x, y, attributes.width, attributes.height) ||
                is_flat(grab.image, top > EDGE ? top : EDGE)) {
                continue;
            }
            printf("%.6f 0x%lx %dx%d\n", moment, clients[i], attributes.width, attributes.height);
            fflush(stdout);
            if (save) {
                save_ppm(grab.image, save);
            }
            return 0;
        }
        poll(&connection, 1, 10);
    }
    fputs("first_frame_watch: no window painted in time\n", stderr);
    return 1;
}
