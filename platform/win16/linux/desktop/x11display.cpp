// The layer's xcb connection, its atoms and property reads, and the
// deadline of each operation.
#include "x11display.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace zv::x11 {
namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t *connection = nullptr;
xcb_window_t root = XCB_WINDOW_NONE;
int screen = 0;
std::map<std::string, xcb_atom_t> atoms;
// Broken connections, freed once no operation can hold them.
std::vector<xcb_connection_t *> lost;

// The deadline of one operation: ZVEXT_DISPLAY_DEADLINE_MS, a whole number of
// milliseconds from 1 to a day; anything else leaves the 2 s.
std::chrono::milliseconds DeadlineSetting() {
    static const std::chrono::milliseconds setting = [] {
        constexpr long long kDay = 24LL * 3600 * 1000;
        const char *text = secure_getenv("ZVEXT_DISPLAY_DEADLINE_MS");
        char *end = nullptr;
        long long ms = text && *text ? std::strtoll(text, &end, 10) : 0;
        if (!text || !*text || *end || ms < 1) return std::chrono::milliseconds(2000);
        return std::chrono::milliseconds(ms < kDay ? ms : kDay);
    }();
    return setting;
}

// Shuts the watched connection's socket down when an operation outlives its
// deadline: every wait of xcb on it then ends, and xcb marks it broken.
class Watchdog {
public:
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // A forked child has no copy of the thread to wait for.
        if (thread_.joinable() && owner_ == getpid())
            thread_.join();
        else if (thread_.joinable())
            thread_.detach();
    }
    void Arm(Clock::time_point deadline) {
        std::lock_guard<std::mutex> hold(mutex_);
        deadline_ = deadline;
        armed_ = true;
        if (!thread_.joinable()) {
            owner_ = getpid();
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void Disarm() {
        std::lock_guard<std::mutex> hold(mutex_);
        armed_ = false;
    }
    // The socket to shut down; -1 for none (before its connection is freed).
    void Watch(int fd) {
        std::lock_guard<std::mutex> hold(mutex_);
        fd_ = fd;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> hold(mutex_);
        while (!stop_) {
            if (!armed_) {
                wake_.wait(hold);
                continue;
            }
            wake_.wait_until(hold, deadline_);
            if (armed_ && !stop_ && Clock::now() >= deadline_) {
                if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
                armed_ = false;
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    pid_t owner_ = 0;
    Clock::time_point deadline_;
    bool armed_ = false, stop_ = false;
    int fd_ = -1;
};

Watchdog watchdog;
int depth = 0;                   // Calls open
Clock::time_point callDeadline;  // the outermost one's
sigset_t savedMask;
bool pipePending = false;  // a SIGPIPE was pending before the Call

// A connection being set up, on a thread of its own: xcb_connect waits for
// the server's answer without a deadline. An operation that gives up leaves
// the attempt to finish whenever the server answers; the next takes it.
struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    xcb_connection_t *connection = nullptr;
    int screen = 0;
};
std::shared_ptr<Attempt> pending;

// A connect left waiting runs this library's code after the call gave up, so
// from then on the library stays loaded: unloading it must never take that
// code away from under the thread.
void KeepLoaded() {
    static bool kept = false;
    Dl_info info{};
    if (kept || !dladdr(reinterpret_cast<void *>(&KeepLoaded), &info) || !info.dli_fname) return;
    kept = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

xcb_connection_t *Connect(const std::string &name) {
    if (!pending) {
        auto attempt = std::make_shared<Attempt>();
        std::thread([attempt, name] {
            int screen = 0;
            xcb_connection_t *c = xcb_connect(name.c_str(), &screen);
            std::lock_guard<std::mutex> hold(attempt->mutex);
            attempt->connection = c;
            attempt->screen = screen;
            attempt->finished = true;
            attempt->done.notify_all();
        }).detach();
        pending = attempt;
    }
    Clock::time_point until = depth > 0 ? callDeadline : Clock::now() + DeadlineSetting();
    std::unique_lock<std::mutex> hold(pending->mutex);
    if (!pending->done.wait_until(hold, until, [&] { return pending->finished; })) {
        KeepLoaded();
        return nullptr;
    }
    xcb_connection_t *c = pending->connection;
    int screenNumber = pending->screen;
    hold.unlock();
    pending.reset();
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    root = it.data->root;
    screen = screenNumber;
    watchdog.Watch(xcb_get_file_descriptor(c));
    return c;
}

// A broken connection is forgotten, not freed: a caller in the middle of an
// operation may still hold it, and xcb answers every request on it with a
// failure. It is freed when the next operation begins.
void Drop() {
    if (connection) lost.push_back(connection);
    connection = nullptr;
    root = XCB_WINDOW_NONE;
    atoms.clear();
}

// Errors of requests whose answers nobody waits for arrive as events; the
// layer selects no events, so everything queued can go.
void DrainQueue() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) std::free(event);
}

// A process that starts without DISPLAY never gets one later.
const std::string &DisplayName() {
    static const std::string name = [] {
        const char *d = std::getenv("DISPLAY");
        return std::string(d ? d : "");
    }();
    return name;
}

bool PipePending() {
    sigset_t set;
    sigpending(&set);
    return sigismember(&set, SIGPIPE) == 1;
}

}  // namespace

bool DisplayNamed() { return !DisplayName().empty(); }

Call::Call() {
    if (depth++ > 0) return;
    // A write to a socket shut down under the operation raises SIGPIPE, which
    // is the host's: it is held back for the Call and taken away after.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &savedMask);
    pipePending = PipePending();
    if (connection && xcb_connection_has_error(connection)) Drop();
    if (!connection) watchdog.Watch(-1);
    for (xcb_connection_t *c : lost) xcb_disconnect(c);
    lost.clear();
    callDeadline = Clock::now() + DeadlineSetting();
    watchdog.Arm(callDeadline);
}

Call::~Call() {
    if (--depth > 0) return;
    watchdog.Disarm();
    if (!pipePending && PipePending()) {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec now{0, 0};
        sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
}

bool Lost() { return !connection || xcb_connection_has_error(connection); }

xcb_connection_t *Connection() {
    const std::string &name = DisplayName();
    if (name.empty()) return nullptr;
    if (connection && xcb_connection_has_error(connection)) Drop();
    if (!connection) {
        connection = Connect(name);
        if (!connection) return nullptr;
    }
    DrainQueue();
    return connection;
}

xcb_connection_t *Current() { return connection; }

xcb_window_t Root() { return connection ? root : xcb_window_t{XCB_WINDOW_NONE}; }

int ScreenNumber() { return screen; }

xcb_atom_t Atom(const char *name) {
    if (!connection) return XCB_ATOM_NONE;
    auto it = atoms.find(name);
    if (it != atoms.end()) return it->second;
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    atoms.emplace(name, atom);
    return atom;
}

std::vector<uint32_t> Property::Items() const {
    std::vector<uint32_t> items;
    if (format != 32) return items;
    items.resize(bytes.size() / 4);
    if (!items.empty()) std::memcpy(items.data(), bytes.data(), items.size() * 4);
    return items;
}

xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t name, uint32_t maxItems) {
    return xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, maxItems);
}

bool TakeProperty(xcb_get_property_cookie_t cookie, Property &out) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return false;
    bool present = reply->type != XCB_ATOM_NONE;
    if (present) {
        out.type = reply->type;
        out.format = reply->format;
        const uint8_t *data = static_cast<const uint8_t *>(xcb_get_property_value(reply));
        int length = xcb_get_property_value_length(reply);
        out.bytes.assign(data, data + (length > 0 ? length : 0));
    }
    std::free(reply);
    return present;
}

bool ReadProperty(xcb_window_t window, const char *name, Property &out) {
    if (!connection) return false;
    xcb_atom_t atom = Atom(name);
    return atom != XCB_ATOM_NONE && TakeProperty(AskProperty(window, atom), out);
}

bool Exists(xcb_window_t window) {
    if (!connection || window == XCB_WINDOW_NONE) return false;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    std::free(reply);
    return reply != nullptr;
}

bool Sync() {
    if (!connection) return false;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return !xcb_connection_has_error(connection);
}

}  // namespace zv::x11
