#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// On a Wayland session, asks Qt for its X11 backend (through XWayland) while
// an X server can be reached, and for Wayland only when none can: under
// Wayland a window cannot place itself, and minimising is never reported.
// A backend chosen explicitly (QT_QPA_PLATFORM, or Qt's -platform argument)
// stays. Must run before the QApplication is made.
void preferX11OnWayland();

class QWidget;
class QWindow;

// Raises and activates a window for a request the user made elsewhere (a
// second start). On X11 it asks as a pager does: a window manager that
// refuses the program's own request, its user time being old, grants that.
void bringToFront(QWidget *window);

// Shows a window without taking the keyboard from the window the user works in.
void showWithoutActivating(QWidget *window);

// A window that comes unasked while the user works, in this program or in
// another: it shows above every other window, a full-screen one included,
// and takes the keyboard only from the user, who clicks it or switches to
// it. Made for a window with Qt::WindowDoesNotAcceptFocus before it is
// shown, and kept while it is up.
class Interruption : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit Interruption(QWindow *window);
    ~Interruption() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void followFullScreen();

    QWindow *m_window;
    bool m_x11 = false;
    bool m_shown = false;
};
