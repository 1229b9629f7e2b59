#include "platform/windowsystem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr; // null off X11, and on the offscreen backend
}

xcb_window_t rootWindow(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The atoms looked up once: the filter below sees every event.
struct Atoms
{
    xcb_atom_t activeWindow, wmState, modal, fullScreen;
};

const Atoms &atoms(xcb_connection_t *c)
{
    static const Atoms found{atom(c, "_NET_ACTIVE_WINDOW"), atom(c, "_NET_WM_STATE"), atom(c, "_NET_WM_STATE_MODAL"),
        atom(c, "_NET_WM_STATE_FULLSCREEN")};
    return found;
}

std::vector<uint32_t> windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 64), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// A request to the window manager about one of the program's windows.
void sendToWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&event));
}

} // namespace
#endif

void preferX11OnWayland()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (!wayland) return;
    // Qt tries the backends in order: xcb fails without a reachable X server
    // and the next one is used. Without DISPLAY there is nothing to try.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb;wayland");
}

void bringToFront(QWidget *window)
{
    window->raise();
    window->activateWindow();
#if QT_CONFIG(xcb)
    xcb_connection_t *c = x11Connection();
    if (!c) return;
    // Source 2: a pager.
    sendToWindowManager(c, xcb_window_t(window->winId()), atoms(c).activeWindow, {2, XCB_CURRENT_TIME});
    xcb_flush(c);
#endif
}

void showWithoutActivating(QWidget *window)
{
    // Qt reads the attribute only when it makes the window; this property it
    // reads at every show of a window it has made.
    QWindow *handle = window->windowHandle();
    if (handle) handle->setProperty("_q_showWithoutActivating", true);
    window->show();
    if (handle) handle->setProperty("_q_showWithoutActivating", QVariant());
}

Interruption::Interruption(QWindow *window)
    : m_window(window)
{
    window->installEventFilter(this);
#if QT_CONFIG(xcb)
    m_x11 = x11Connection() != nullptr;
    if (m_x11) QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

Interruption::~Interruption()
{
    if (m_x11) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool Interruption::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Expose || !m_window->isExposed() || m_shown) return false;
    m_shown = true;
    if (!m_x11) {
        // Elsewhere the window manager is not asked by Qt once the window is up.
        m_window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        return false;
    }
#if QT_CONFIG(xcb)
    xcb_connection_t *c = x11Connection();
    const auto window = xcb_window_t(m_window->winId());
    // Qt's flag stays: Qt then never activates the window itself (it would,
    // whenever the window it blocks is clicked). The window manager is told
    // that it takes keys (ICCCM's input hint), and gives them on a click.
    std::vector<uint32_t> hints = windowProperty(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    hints.resize(std::max<size_t>(hints.size(), 9));
    hints[0] |= 1; // InputHint
    hints[1] = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints.data());
    // Modal to the window manager, the window would be given the keys
    // meant for a window it is transient for (see followFullScreen).
    sendToWindowManager(c, window, atoms(c).wmState, {0, atoms(c).modal, 0, 1}); // remove, asked by an application
    followFullScreen();
#endif
    return false;
}

void Interruption::followFullScreen()
{
#if QT_CONFIG(xcb)
    // A full-screen window, while active, stays above windows kept above
    // (openbox, KWin); a window transient for it is kept above it. So the
    // window is made transient for the active window while that is full
    // screen, and for none otherwise.
    xcb_connection_t *c = x11Connection();
    const auto window = xcb_window_t(m_window->winId());
    const std::vector<uint32_t> active = windowProperty(c, rootWindow(c), atoms(c).activeWindow, XCB_ATOM_WINDOW);
    const xcb_window_t over = active.empty() ? 0 : active[0];
    const std::vector<uint32_t> state = over ? windowProperty(c, over, atoms(c).wmState, XCB_ATOM_ATOM) : std::vector<uint32_t>();
    const bool fullScreen = std::count(state.begin(), state.end(), atoms(c).fullScreen) > 0;
    if (fullScreen && over != window)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &over);
    else
        xcb_delete_property(c, window, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(c);
#endif
}

bool Interruption::nativeEventFilter(const QByteArray &, void *message, qintptr *)
{
#if QT_CONFIG(xcb)
    xcb_connection_t *c = x11Connection();
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        // Qt sends its request to activate a modal window (as it maps it) to
        // the root window, where it listens itself, and takes its own request
        // for granted. Only the window manager grants it, by moving the focus.
        const auto *request = static_cast<const xcb_client_message_event_t *>(message);
        return request->window == xcb_window_t(m_window->winId()) && request->type == atoms(c).activeWindow;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (m_shown && change->window == rootWindow(c) && change->atom == atoms(c).activeWindow)
            followFullScreen();
        return false;
    }
    default:
        return false;
    }
#else
    Q_UNUSED(message);
    return false;
#endif
}
